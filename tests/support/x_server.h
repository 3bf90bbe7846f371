#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// An X server of the test's own (Xvfb, with a free display number it picks), so
// that a test may end it under the game. Not started when Xvfb is missing. Its
// first screen is width x height at `depth` bits (24 unless told); extra arguments
// go to the server as they are (e.g. "-extension", "RENDER" for a server without
// it, or "-screen", "1", "800x600x24" for a second screen).
class cXServer {
 public:
  explicit cXServer(int width = 1280, int height = 1024, const std::vector<std::string>& extra = {},
                    int depth = 24);
  ~cXServer();  // ends the server when it still runs
  cXServer(const cXServer&) = delete;
  cXServer& operator=(const cXServer&) = delete;

  bool Running() const { return m_pid > 0; }
  // ":N", for DISPLAY.
  const std::string& Display() const { return m_display; }
  // Ends the server with the signal and waits for it; its socket does not outlive it.
  void End(int signal);

 private:
  int m_pid = -1;
  std::string m_display;
  std::string m_socket;  // its socket in /tmp/.X11-unix, told by device and inode
  dev_t m_socketDevice = 0;
  ino_t m_socketInode = 0;
};
