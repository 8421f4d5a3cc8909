#pragma once
// The X11 and GLX handles of one open editor window, shared by the window's source files.
// [ui thread]
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

#include "IGraphicsTypes.h"

namespace iplug::igraphics {

constexpr int kNumCursorShapes = 14;
// two presses of a button this close in time (ms) and space (device pixels) are a double click
constexpr unsigned long kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 4;

struct IGraphicsLinux::X11State
{
  Display* display = nullptr;
  Window parent = 0;
  Window window = 0;
  Colormap colormap = 0;
  GLXContext context = nullptr;
  GLXWindow glxWindow = 0;

  // what was current before our context, restored on deactivation (a host may share the thread)
  Display* savedDisplay = nullptr;
  GLXDrawable savedDraw = 0;
  GLXDrawable savedRead = 0;
  GLXContext savedContext = nullptr;
  int activeDepth = 0;

  std::array<Cursor, kNumCursorShapes> cursors{};
  Cursor blankCursor = 0;
  bool cursorHidden = false;

  Atom clipboard = 0;
  Atom utf8String = 0;
  Atom targets = 0;
  Atom transferProperty = 0;
  Atom deleteWindow = 0;
  std::string clipboardText; // what we offer while we own the selection

  // pointer
  unsigned buttonsDown = 0; // bit per button 1-3
  unsigned long lastPressTime = 0;
  int lastPressX = -1000, lastPressY = -1000;
  unsigned lastPressButton = 0;
  bool pointerInside = false;
  // Warps in flight, oldest first. Motion reported after the server made a warp is measured from
  // its target; motion reported before it (queued while we were busy) from the previous report.
  struct PendingWarp
  {
    unsigned long serial;
    int x, y;
  };
  std::vector<PendingWarp> warps;
  int lastDeviceX = 0, lastDeviceY = 0;

  int parentWidth = 0, parentHeight = 0;
};

} // namespace iplug::igraphics
