/*
 * Starts an Xvfb server for the tests and lets them act on its windows. The constructor spawns
 * Xvfb with its output discarded and reads, through a pipe, the display number the server reports
 * once it listens. Only after that does it record the pid and point DISPLAY at the server, keeping
 * any earlier DISPLAY for the destructor to put back. RunX and CloseWindowsTitled reach the server
 * only through DISPLAY, so they work against it while a started XvfbServer is alive.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace testsupport {

namespace {

// Bounds each wait for more output, not the whole read, so a server that sends its digits in
// pieces can take longer in total.
constexpr int kStartTimeoutMs = 20000;

// the display number Xvfb writes to the descriptor once it listens
std::string ReadDisplayNumber(int fd)
{
  std::string text;
  pollfd p{fd, POLLIN, 0};
  // Stops at a newline, at a timeout, or when read reports end of file or an error, for example
  // because the server exited.
  while (text.find('\n') == std::string::npos && poll(&p, 1, kStartTimeoutMs) > 0)
  {
    char buffer[32];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    text.append(buffer, static_cast<size_t>(n));
  }
  // No newline, or an empty line, gives an empty string, which the constructor treats as a failed
  // start; "1\n" gives "1".
  const size_t end = text.find('\n');
  return end == std::string::npos || end == 0 ? std::string() : text.substr(0, end);
}

} // namespace

XvfbServer::XvfbServer()
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return;
  // above the descriptor the server is told to write to, and not inherited by anything else
  int fds[2] = {fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10), fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10)};
  close(pipeFds[0]);
  close(pipeFds[1]);
  if (fds[0] < 0 || fds[1] < 0)
  {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // the server writes its display number to descriptor 3
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        "-noreset", nullptr};
  pid_t pid = -1;
  const int spawned =
    posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed before reading, so a server that exits without writing gives
  // end of file instead of the full timeout.
  close(fds[1]);
  const std::string number = spawned == 0 ? ReadDisplayNumber(fds[0]) : std::string();
  close(fds[0]);
  if (number.empty())
  {
    // A spawned server that reported no number is stopped and reaped, so no child outlives the
    // failed start.
    if (spawned == 0)
    {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    return;
  }
  // mPid is set only on success, and both Running() and the destructor test it.
  mPid = pid;
  mDisplay = ":" + number;
  if (const char* previous = std::getenv("DISPLAY"))
  {
    mHadDisplay = true;
    mPreviousDisplay = previous;
  }
  setenv("DISPLAY", mDisplay.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
  if (mPid <= 0)
    return;
  // The server is reaped before DISPLAY is restored or removed.
  kill(mPid, SIGTERM);
  waitpid(mPid, nullptr, 0);
  if (mHadDisplay)
    setenv("DISPLAY", mPreviousDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

bool RunX(const std::string& command)
{
  const int result = std::system(command.c_str());
  // -1 means no shell could be run; otherwise only a normal exit with code 0 counts, not death by
  // a signal.
  return result != -1 && WIFEXITED(result) && WEXITSTATUS(result) == 0;
}

int CloseWindowsTitled(const std::string& title)
{
  // Each call opens its own connection on DISPLAY; with no server it asks nothing and returns 0.
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int asked = 0;
  // Only direct children of the root whose WM_NAME equals title exactly are asked.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children)
  {
    for (unsigned i = 0; i < count; ++i)
    {
      char* name = nullptr;
      if (!XFetchName(display, children[i], &name) || !name)
        continue;
      const bool match = title == name;
      XFree(name);
      if (!match)
        continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(deleteWindow);
      event.xclient.data.l[1] = CurrentTime;
      // With an empty event mask the event goes to the client that created the window.
      XSendEvent(display, children[i], False, NoEventMask, &event);
      ++asked;
    }
    XFree(children);
  }
  // Waits until the server has processed the requests before the connection closes.
  XSync(display, False);
  XCloseDisplay(display);
  return asked;
}

} // namespace testsupport
