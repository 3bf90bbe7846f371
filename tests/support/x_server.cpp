#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

cXServer::cXServer(int width, int height, const std::vector<std::string>& extra, int depth) {
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
                                   "-nolisten", "tcp", "-noreset"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // The server writes its display number to descriptor 3 once it takes clients.
    dup2(ready[1], 3);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  // A sanitizer build on a loaded machine starts slowly; the server itself does not.
  while (pid > 0 && poll(&p, 1, 30000) == 1) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (pid > 0 && number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return;
  }
  m_pid = pid;
  m_display = ":" + number;
  m_socket = "/tmp/.X11-unix/X" + number;
  struct stat st {};
  if (stat(m_socket.c_str(), &st) == 0) {
    m_socketDevice = st.st_dev;
    m_socketInode = st.st_ino;
  }
}

cXServer::~cXServer() { End(SIGKILL); }

void cXServer::End(int signal) {
  if (m_pid <= 0) return;
  kill(m_pid, signal);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
  // A server ended in order removes its socket; one killed leaves it in the
  // system's temporary folder. It is removed while it is still the one this
  // server made: a server started since on the same number made its own.
  struct stat st {};
  if (m_socketInode != 0 && stat(m_socket.c_str(), &st) == 0 && st.st_dev == m_socketDevice &&
      st.st_ino == m_socketInode)
    unlink(m_socket.c_str());
}
