#pragma once
// A private X server for window tests: Xvfb on a display number it picks itself (-displayfd), made the
// process's DISPLAY while it runs and killed by its pid at the end. Linux only.
#include <string>
#include <sys/types.h>

namespace testsupport {

class XvfbServer
{
public:
  // starts the server and waits until it accepts connections; Running() tells whether that worked
  XvfbServer();
  // kills the server and restores DISPLAY
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return mPid > 0; }
  // ":N"
  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
  std::string mPreviousDisplay;
  bool mHadDisplay = false;
};

// runs a shell command with DISPLAY set to the server's; true when it exited with 0
bool RunX(const std::string& command);

// asks every top-level window of that title to close, as a window manager's close button does
// (WM_DELETE_WINDOW); returns how many were asked. Destroying the window from outside instead would
// pull the drawable from under a GL context that may be drawing into it.
int CloseWindowsTitled(const std::string& title);

} // namespace testsupport
