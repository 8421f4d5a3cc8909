// X events of the editor window: pointer, wheel, keys, hover, exposure, resizing and the
// clipboard's selection requests; the cursor.
#include <X11/Xutil.h>

#include <cmath>

#include "IGraphicsLinux.h"
#include "IGraphicsLinux_X11.h"

namespace iplug::igraphics {

namespace {

// X reports wheel notches as presses of buttons 4 to 7.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
constexpr unsigned kWheelLeft = 6;
constexpr unsigned kWheelRight = 7;

// Maps buttons 1 to 3 to bits 2, 4 and 8 of the buttonsDown set; any other button gives 0 and is
// ignored.
unsigned ButtonBit(unsigned button) { return button >= 1 && button <= 3 ? 1u << button : 0u; }

} // namespace

// Drains every queued event without blocking; it stops at once if the window state is gone.
void IGraphicsLinux::ProcessEvents()
{
  while (mX && XPending(mX->display) > 0)
  {
    XEvent event;
    XNextEvent(mX->display, &event);
    HandleEvent(&event);
  }
}

// Parent resizes and clipboard traffic are handled before the window filter, because those events
// name other windows.
void IGraphicsLinux::HandleEvent(void* xevent)
{
  XEvent& e = *static_cast<XEvent*>(xevent);
  if (e.type == ConfigureNotify && e.xconfigure.window == mX->parent)
  {
    HandleParentResized(e.xconfigure.width, e.xconfigure.height);
    return;
  }
  if (e.type == SelectionRequest)
  {
    HandleSelectionRequest(xevent);
    return;
  }
  if (e.type == SelectionClear)
  {
    mX->clipboardText.clear();
    return;
  }
  // Events for any window other than the editor's, such as other parent notifications, are dropped
  // here.
  if (e.xany.window != mX->window)
    return;
  switch (e.type)
  {
    case Expose:
      // count is the number of Expose events still to come in this series, so only the last one
      // repaints, once for the whole series.
      if (e.xexpose.count == 0)
        Composite();
      break;
    case ButtonPress:
      HandleButton(xevent, true);
      break;
    case ButtonRelease:
      HandleButton(xevent, false);
      break;
    case MotionNotify:
      HandleMotion(xevent);
      break;
    case KeyPress:
      HandleKey(xevent, true);
      break;
    case KeyRelease:
      HandleKey(xevent, false);
      break;
    case EnterNotify:
      mX->pointerInside = true;
      break;
    case LeaveNotify:
      // the implicit grab of a drag reports leaving; that is no leave for the editor
      if (e.xcrossing.mode == NotifyNormal && mX->buttonsDown == 0)
      {
        mX->pointerInside = false;
        OnMouseLeave();
      }
      break;
    default:
      break;
  }
}

// Converts device pixels to editor units by dividing by the backing scale: at scale 2, device x
// 300 gives 150. It also updates mLastX and mLastY as a side effect.
IMouseEvent IGraphicsLinux::MakeMouseEvent(int deviceX, int deviceY, unsigned state)
{
  const float s = GetBackingPixelScale();
  IMouseEvent event;
  event.x = static_cast<float>(deviceX) / s;
  event.y = static_cast<float>(deviceY) / s;
  event.mods.L = (state & Button1Mask) != 0;
  event.mods.R = (state & Button3Mask) != 0;
  event.mods.S = (state & ShiftMask) != 0;
  event.mods.C = (state & ControlMask) != 0;
  event.mods.A = (state & Mod1Mask) != 0;
  mLastX = event.x;
  mLastY = event.y;
  return event;
}

// Tracks the pressed buttons in buttonsDown, so a release is reported only for a press the editor
// accepted.
void IGraphicsLinux::HandleButton(void* xevent, bool press)
{
  const XButtonEvent& b = static_cast<XEvent*>(xevent)->xbutton;
  // Releases of wheel buttons, and presses of the horizontal ones, produce nothing.
  if (b.button >= kWheelUp && b.button <= kWheelRight)
  {
    // one notch a press; horizontal wheels have no meaning for the editor
    if (press && (b.button == kWheelUp || b.button == kWheelDown))
    {
      const IMouseEvent e = MakeMouseEvent(b.x, b.y, b.state);
      OnMouseWheel(e.x, e.y, e.mods, b.button == kWheelUp ? 1.f : -1.f);
    }
    return;
  }
  // Buttons beyond 7 have no bit and are ignored.
  const unsigned bit = ButtonBit(b.button);
  if (!bit)
    return;
  // the event's state is from before this button changed
  const unsigned stateNow = press ? b.state | (Button1Mask << (b.button - 1)) : b.state & ~(Button1Mask << (b.button - 1));
  IMouseEvent e = MakeMouseEvent(b.x, b.y, stateNow);
  mX->lastDeviceX = b.x;
  mX->lastDeviceY = b.y;
  // A release without a recorded press is dropped. This covers presses that began outside the
  // window and double clicks the editor declined.
  if (!press)
  {
    if (!(mX->buttonsDown & bit))
      return;
    mX->buttonsDown &= ~bit;
    // the middle button only moves and presses, as on the other platforms
    if (b.button != 2)
      OnMouseUp({e});
    return;
  }
  // Takes keyboard focus on any press so that the following key events reach this window.
  XSetInputFocus(mX->display, mX->window, RevertToParent, CurrentTime);
  // A press is a double click when it repeats the same button within kDoubleClickMs and within
  // kDoubleClickDistance pixels on both axes. The middle button never counts.
  const bool doubleClick = b.button == mX->lastPressButton && b.time - mX->lastPressTime <= kDoubleClickMs &&
                           std::abs(b.x - mX->lastPressX) <= kDoubleClickDistance &&
                           std::abs(b.y - mX->lastPressY) <= kDoubleClickDistance && b.button != 2;
  // a third press starts a new pair
  mX->lastPressButton = doubleClick ? 0 : b.button;
  mX->lastPressTime = b.time;
  mX->lastPressX = b.x;
  mX->lastPressY = b.y;
  if (doubleClick)
  {
    // A double click sends no OnMouseDown. The button is marked down only when the editor accepts
    // it, so the release is reported only in that case.
    if (OnMouseDoubleClick(e.x, e.y, e.mods))
      mX->buttonsDown |= bit;
    return;
  }
  mX->buttonsDown |= bit;
  OnMouseDown({e});
}

// Computes drag deltas in device pixels from the last known position, then scales them to editor
// units.
void IGraphicsLinux::HandleMotion(void* xevent)
{
  const XMotionEvent& m = static_cast<XEvent*>(xevent)->xmotion;
  size_t made = 0;
  // Warp requests are queued with the request serial at which they were sent. A motion event with
  // a serial at or past one was generated after that warp.
  while (made < mX->warps.size() && mX->warps[made].serial <= m.serial)
    ++made;
  if (made > 0)
  {
    // the pointer was put at the last of these targets before it moved to here; the warp's own
    // report therefore measures zero and counts as no drag
    mX->lastDeviceX = mX->warps[made - 1].x;
    mX->lastDeviceY = mX->warps[made - 1].y;
    mX->warps.erase(mX->warps.begin(), mX->warps.begin() + static_cast<std::ptrdiff_t>(made));
  }
  // Example: with the pointer locked at 100, a move to 105 gives dx 5, and the pointer is warped
  // back to 100. The motion event at 100 then measures 0 from the warp target and is not sent.
  const int dx = m.x - mX->lastDeviceX;
  const int dy = m.y - mX->lastDeviceY;
  mX->lastDeviceX = m.x;
  mX->lastDeviceY = m.y;
  // Only the left and right buttons drag; with only the middle button held, the editor sees hover.
  if (mX->buttonsDown & (ButtonBit(1) | ButtonBit(3)))
  {
    IMouseEvent e = MakeMouseEvent(m.x, m.y, m.state);
    // The event is still built first, so mLastX and mLastY follow the pointer even when nothing is
    // sent.
    if (dx == 0 && dy == 0)
      return;
    const float s = GetBackingPixelScale();
    e.dX = static_cast<float>(dx) / s;
    e.dY = static_cast<float>(dy) / s;
    OnMouseDrag({e});
    // mX is checked again because the drag callback may have closed the window.
    if (mCursorLocked && mX)
      WarpPointer(mLockX, mLockY);
    return;
  }
  const IMouseEvent e = MakeMouseEvent(m.x, m.y, m.state);
  OnMouseHover(e.x, e.y, e.mods);
  // A control may change the wanted cursor during hover, so the cursor is updated only when the
  // shape differs from the one shown.
  if (mX && GetCursorShape() != mCursorShapeShown)
    SetMouseCursor(GetCursorShape());
}

void IGraphicsLinux::HandleKey(void* xevent, bool press)
{
  XKeyEvent& k = static_cast<XEvent*>(xevent)->xkey;
  char latin[8] = {};
  KeySym keysym = NoSymbol;
  // XLookupString applies Shift and Caps Lock to pick the key symbol. The latin buffer is filled
  // but not used.
  XLookupString(&k, latin, sizeof latin - 1, &keysym, nullptr);
  IKeyPress key;
  key.VK = linuxsvc::VirtualKeyFromKeySym(keysym);
  linuxsvc::KeySymToUTF8(keysym, key.utf8);
  key.S = (k.state & ShiftMask) != 0;
  key.C = (k.state & ControlMask) != 0;
  key.A = (k.state & Mod1Mask) != 0;
  const float s = GetBackingPixelScale();
  const float x = static_cast<float>(k.x) / s;
  const float y = static_cast<float>(k.y) / s;
  // Keys with neither a virtual key nor a character are not offered to the editor at all.
  const bool handled = (key.VK != 0 || key.HasCharacter()) && (press ? OnKeyDown(x, y, key) : OnKeyUp(x, y, key));
  // Handled keys, and keys when there is no parent window, stop here.
  if (handled || !mX || !mX->parent)
    return;
  // the host's shortcuts keep working while the editor has the focus
  Window root = 0, parent = 0, top = mX->parent;
  Window* children = nullptr;
  unsigned count = 0;
  // Climbs from the parent until the next window up is the root, so top ends as the host's
  // top-level window. If the first query fails, top stays the parent.
  for (Window w = mX->parent; XQueryTree(mX->display, w, &root, &parent, &children, &count);)
  {
    if (children)
      XFree(children);
    if (!parent || parent == root)
      break;
    top = w = parent;
  }
  // The event is sent on to that window as if it had been typed there.
  k.window = top;
  XSendEvent(mX->display, top, True, press ? KeyPressMask : KeyReleaseMask, static_cast<XEvent*>(xevent));
}

// --- pointer and cursor ---

void IGraphicsLinux::GetPointerPosition(float& x, float& y)
{
  // Falls back to the last event position when there is no window or the pointer query fails.
  x = mLastX;
  y = mLastY;
  if (!mX)
    return;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  // XQueryPointer fails when the pointer is on another screen, and then the last event position is
  // kept.
  if (XQueryPointer(mX->display, mX->window, &root, &child, &rootX, &rootY, &winX, &winY, &mask))
  {
    const float s = GetBackingPixelScale();
    x = static_cast<float>(winX) / s;
    y = static_cast<float>(winY) / s;
  }
}

// Hiding stores the lock point from the last pointer position. Showing first puts the pointer back
// at that point if it was locked, then restores the shape.
void IGraphicsLinux::HideMouseCursor(bool hide, bool lock)
{
  // Repeating the current state does nothing, so a second hide cannot move the saved lock point.
  if (!mX || hide == mX->cursorHidden)
    return;
  if (hide)
  {
    mLockX = mLastX;
    mLockY = mLastY;
    XDefineCursor(mX->display, mX->window, mX->blankCursor);
    mX->cursorHidden = true;
    mCursorLocked = lock;
  }
  else
  {
    if (mCursorLocked)
      MoveMouseCursor(mLockX, mLockY);
    XDefineCursor(mX->display, mX->window, mX->cursors[static_cast<size_t>(mCursorShapeShown)]);
    mX->cursorHidden = false;
    mCursorLocked = false;
  }
  XFlush(mX->display);
}

// Also moves the lock point, so a locked drag is snapped back to the new place.
void IGraphicsLinux::MoveMouseCursor(float x, float y)
{
  if (!mX)
    return;
  WarpPointer(x, y);
  mLastX = mLockX = x;
  mLastY = mLockY = y;
}

// Converts editor units to device pixels with rounding: x 10.3 at scale 1.5 gives 15.45, which
// rounds to 15.
void IGraphicsLinux::WarpPointer(float x, float y)
{
  const float s = GetBackingPixelScale();
  const int deviceX = static_cast<int>(std::lround(x * s));
  const int deviceY = static_cast<int>(std::lround(y * s));
  // Skips a warp to the place the pointer already is, because that warp would queue an entry with
  // no motion to match it.
  if (mX->warps.empty() && deviceX == mX->lastDeviceX && deviceY == mX->lastDeviceY)
    return;
  // NextRequest is read before XWarpPointer, so the stored serial is that of the warp request
  // itself.
  mX->warps.push_back({NextRequest(mX->display), deviceX, deviceY});
  XWarpPointer(mX->display, None, mX->window, 0, 0, 0, 0, deviceX, deviceY);
  XFlush(mX->display);
}

ECursor IGraphicsLinux::SetMouseCursor(ECursor cursor)
{
  // An out-of-range cursor falls back to index 0 before the base class sees it.
  const int index = cursor >= 0 && cursor < kNumCursorShapes ? static_cast<int>(cursor) : 0;
  const ECursor previous = IGraphics::SetMouseCursor(static_cast<ECursor>(index));
  // Recorded even while the cursor is hidden, so that showing it again restores the latest shape.
  mCursorShapeShown = static_cast<ECursor>(index);
  if (mX && !mX->cursorHidden)
  {
    XDefineCursor(mX->display, mX->window, mX->cursors[static_cast<size_t>(index)]);
    XFlush(mX->display);
  }
  return previous;
}

} // namespace iplug::igraphics
