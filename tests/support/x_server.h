#pragma once
#include <string>

// An X server of the test's own (Xvfb, with a free display number it picks), so
// that a test may end it under the game. Not started when Xvfb is missing.
class cXServer {
 public:
  cXServer();
  ~cXServer();  // ends the server when it still runs
  cXServer(const cXServer&) = delete;
  cXServer& operator=(const cXServer&) = delete;

  bool Running() const { return m_pid > 0; }
  // ":N", for DISPLAY.
  const std::string& Display() const { return m_display; }
  // Ends the server with the signal and waits for it.
  void End(int signal);

 private:
  int m_pid = -1;
  std::string m_display;
};
