// The editor window's message procedure: frame ticks, painting, pointer, wheel, keys, touch and drops.
#include "IGraphicsWin.h"
#include "IGraphicsWin_Services.h"

#include <shellapi.h>
#include <windowsx.h>

namespace iplug::igraphics {

namespace {

constexpr LPARAM kPenSignatureMask = 0xFFFFFF00;
constexpr LPARAM kPenSignature = 0xFF515700;
constexpr int kMaxDropPathChars = 1024;
constexpr LRESULT kWantAllKeys = DLGC_WANTALLKEYS; // 4

bool IsPointerMessage(UINT msg)
{
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSEHOVER || msg == WM_MOUSELEAVE;
}

} // namespace

LRESULT CALLBACK IGraphicsWin::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_CREATE)
  {
    // WM_CREATE carries the instance passed at creation. Storing it in GWLP_USERDATA is how every
    // later message finds that instance.
    auto* self = static_cast<IGraphicsWin*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->mWnd = hWnd;
    self->StartFrameClock();
    SetFocus(hWnd);
    DragAcceptFiles(hWnd, TRUE);
    return 0;
  }
  auto* self = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // Messages before WM_CREATE, or for a window that is not this instance's mWnd, go to the default
  // procedure.
  if (!self || self->mWnd != hWnd)
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  return self->HandleMessage(hWnd, msg, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (IsPointerMessage(msg))
  {
    // Pen input marks its mouse messages with a signature in the extra info. While the flag is
    // set, move, press and double-click messages are ignored below, and cursor locking is turned
    // off.
    mTabletInput = (GetMessageExtraInfo() & kPenSignatureMask) == kPenSignature;
    if (mTabletInput)
      mCursorLocked = false;
  }
  // while the entry has the focus only a click in the editor reaches us, and cancels it
  if (mEditWnd && mEditState == platform::eTextEntryEditing)
  {
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
      mEditState = platform::eTextEntryCancel;
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  switch (msg)
  {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND:
      // Returning 0 for erase leaves every pixel to Paint, and focus changes need no handling
      // here.
      return 0;
    case WM_PAINT:
      Paint(hWnd);
      return 0;
    case WM_PRINTCLIENT:
      PrintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_CLOSE:
      CloseWindow();
      return 0;
    case WM_SETCURSOR:
      SetMouseCursor(GetCursorShape());
      // TRUE tells Windows the cursor has been set for this message.
      return TRUE;
    case WM_GETDLGCODE:
      // Asking for every key keeps a dialog host from taking Tab, arrows or Enter before the
      // editor sees them.
      return kWantAllKeys;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (HandleKey(hWnd, msg, wParam, lParam))
        return 0;
      // the host sees what the editor leaves
      SendMessageW(GetAncestor(hWnd, GA_ROOT), msg, wParam, lParam);
      return DefWindowProcW(hWnd, msg, wParam, lParam);
    case WM_TIMER:
      if (wParam == kRedrawTimerId)
        OnDisplayTick(0);
      return 0;
    case kVBlankMessage:
      OnDisplayTick(static_cast<unsigned>(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    {
      if (!mEditWnd)
        return DefWindowProcW(hWnd, msg, wParam, lParam);
      HDC dc = reinterpret_cast<HDC>(wParam);
      const IColor& bg = mEditStyle.mTextEntryBGColor;
      const IColor& fg = mEditStyle.mTextEntryFGColor;
      SetBkColor(dc, RGB(bg.R, bg.G, bg.B));
      SetTextColor(dc, RGB(fg.R, fg.G, fg.B));
      SetBkMode(dc, OPAQUE);
      SetDCBrushColor(dc, RGB(bg.R, bg.G, bg.B));
      // DC_BRUSH paints with the colour just set through SetDCBrushColor, so the entry's
      // background matches bg.
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_TOUCH:
      HandleTouch(hWnd, wParam, lParam);
      return 0;
    case WM_DROPFILES:
    {
      auto drop = reinterpret_cast<HDROP>(wParam);
      wchar_t path[kMaxDropPathChars + 1] = {};
      // a longer path is refused rather than cut into another file's name
      const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
      POINT point{};
      DragQueryPoint(drop, &point);
      // Only the first dropped file is used. A length of 1024 is accepted into the 1025-character
      // buffer, and the second query must return that same length.
      if (length > 0 && length <= kMaxDropPathChars && DragQueryFileW(drop, 0, path, kMaxDropPathChars + 1) == length)
      {
        std::string utf8;
        if (win::UTF16ToUTF8(path, utf8))
          OnFileDrop(utf8.c_str(), static_cast<float>(point.x), static_cast<float>(point.y));
      }
      // DragFinish runs whether or not the path was used, which releases the drop.
      DragFinish(drop);
      return 0;
    }
    default:
      break;
  }
  if (HandleMouseMessage(msg, wParam, lParam))
    return 0;
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

bool IGraphicsWin::HandleMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
  switch (msg)
  {
    case WM_MOUSEMOVE:
    {
      if (mTabletInput)
        return true;
      // A drag needs the left or right button held and the capture belonging to this window; any
      // other move is a hover.
      if ((wParam & (MK_LBUTTON | MK_RBUTTON)) && GetCapture() == mWnd)
      {
        // Drags are swallowed while a control's text entry is pending without an entry control.
        if (GetControlInTextEntry() && !GetTextEntryControl())
          return true;
        const float lastX = mLastX, lastY = mLastY;
        IMouseEvent e = MakeMouseEvent(lParam, wParam);
        e.dX = e.x - lastX;
        e.dY = e.y - lastY;
        // Deltas are measured from the last stored position, and a move of zero sends no drag.
        if (e.dX != 0.f || e.dY != 0.f)
        {
          OnMouseDrag({e});
          if (mCursorLocked)
            MoveMouseCursor(mLockX, mLockY);
        }
        return true;
      }
      const IMouseEvent e = MakeMouseEvent(lParam, wParam);
      if (OnMouseHover(e.x, e.y, e.mods))
        TrackHover();
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (mTabletInput)
        return true;
      HideTooltip();
      // A press while an entry window exists commits the entry and goes no further.
      if (mEditWnd)
      {
        mEditState = platform::eTextEntryCommit;
        return true;
      }
      SetFocus(mWnd);
      SetCapture(mWnd);
      OnMouseDown({MakeMouseEvent(lParam, wParam)});
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Button-up is handled even for pen input, so a capture taken earlier is always released.
      ReleaseCapture();
      OnMouseUp({MakeMouseEvent(lParam, wParam)});
      return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    {
      if (mTabletInput)
        return true;
      const IMouseEvent e = MakeMouseEvent(lParam, wParam);
      if (OnMouseDoubleClick(e.x, e.y, e.mods))
        SetCapture(mWnd);
      return true;
    }
    case WM_MOUSEWHEEL:
    {
      if (mEditWnd)
      {
        // The wheel cancels an open text entry instead of scrolling.
        mEditState = platform::eTextEntryCancel;
        return true;
      }
      // the wheel's position comes in screen coordinates
      RECT r{};
      GetWindowRect(mWnd, &r);
      const float s = Scale();
      const IMouseEvent e = MakeMouseEvent(lParam, wParam);
      // With the window's left edge at 100, a screen x of 250 and a scale of 1.5, x is (250 - 100)
      // / 1.5 = 100.
      const float x = static_cast<float>(GET_X_LPARAM(lParam) - r.left) / s;
      const float y = static_cast<float>(GET_Y_LPARAM(lParam) - r.top) / s;
      OnMouseWheel(x, y, e.mods, platform::WheelDelta(GET_WHEEL_DELTA_WPARAM(wParam)));
      return true;
    }
    case WM_MOUSEHOVER:
      ShowTooltip();
      return true;
    case WM_MOUSELEAVE:
      HideTooltip();
      OnMouseLeave();
      return true;
    default:
      return false;
  }
}

bool IGraphicsWin::HandleKey(HWND, UINT msg, WPARAM wParam, LPARAM lParam)
{
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(mWnd, &p);
  const float s = Scale();
  BYTE keyboard[256] = {};
  GetKeyboardState(keyboard);
  WORD chars[2] = {};
  // The scan code is held in bits 16 to 23 of lParam.
  const UINT scanCode = (static_cast<UINT>(lParam) >> 16) & 0xFF;
  const int n = ToAscii(static_cast<UINT>(wParam), scanCode, keyboard, chars, 0);
  // A result of -1 or 2 (a dead key or two characters) returns false, so the key goes on to the
  // host.
  if (n != 0 && n != 1)
    return false;
  // Only the low byte of the character is kept, and a key with no character gives an empty string.
  const char utf8[2] = {n == 1 ? static_cast<char>(chars[0] & 0xFF) : '\0', '\0'};
  const IKeyPress key(utf8, static_cast<int>(wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                      GetKeyState(VK_MENU) < 0);
  const float x = static_cast<float>(p.x) / s, y = static_cast<float>(p.y) / s;
  return msg == WM_KEYDOWN ? OnKeyDown(x, y, key) : OnKeyUp(x, y, key);
}

} // namespace iplug::igraphics

namespace iplug::igraphics {

void IGraphicsWin::TranslateTouches(const TOUCHINPUT* inputs, int count, POINT clientOrigin, float s,
                                    std::map<uintptr_t, IMouseEvent>& touches, TouchLists& lists)
{
  for (int i = 0; i < count; ++i)
  {
    const TOUCHINPUT& point = inputs[i];
    const uintptr_t id = point.dwID;
    // the contact width stays in the system's hundredths of a pixel
    const float radius = (point.dwMask & TOUCHINPUTMASKF_CONTACTAREA) ? static_cast<float>(point.cxContact) : 0.f;
    IMouseEvent e;
    // Touch coordinates come in hundredths of a screen pixel. x = 50000 with a client origin of
    // 300 and a scale of 2 gives (500 - 300) / 2 = 100.
    e.x = static_cast<float>(point.x / 100 - clientOrigin.x) / s;
    e.y = static_cast<float>(point.y / 100 - clientOrigin.y) / s;
    e.mods = IMouseModifiers(false, false, false, false, false, id, radius);
    if (point.dwFlags & TOUCHEVENTF_DOWN)
    {
      lists.down.push_back(e);
      // Each down contact is stored by ID, so that later moves can measure their deltas from it.
      touches[id] = e;
    }
    else if (point.dwFlags & TOUCHEVENTF_UP)
    {
      touches.erase(id);
      lists.up.push_back(e);
    }
    else if (point.dwFlags & TOUCHEVENTF_MOVE)
    {
      // A move with no recorded contact gets zero deltas and is then stored.
      if (const auto previous = touches.find(id); previous != touches.end())
      {
        e.dX = e.x - previous->second.x;
        e.dY = e.y - previous->second.y;
      }
      lists.move.push_back(e);
      touches[id] = e;
    }
  }
}

void IGraphicsWin::HandleTouch(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
  // The low word of wParam is the number of touch points.
  const UINT count = LOWORD(wParam);
  auto touchInput = reinterpret_cast<HTOUCHINPUT>(lParam);
  std::vector<TOUCHINPUT> inputs(count);
  if (count > 0 && GetTouchInputInfo(touchInput, count, inputs.data(), sizeof(TOUCHINPUT)))
  {
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    TouchLists lists;
    TranslateTouches(inputs.data(), static_cast<int>(count), origin, Scale(), mTouches, lists);
    // Batches are delivered in a fixed order: downs first, then ups, then moves.
    if (!lists.down.empty())
      OnMouseDown(lists.down);
    if (!lists.up.empty())
      OnMouseUp(lists.up);
    if (!lists.move.empty())
      OnMouseDrag(lists.move);
  }
  // The handle is closed even when no points were read.
  CloseTouchInputHandle(touchInput);
}

bool IGraphicsWin::SupportsMultiTouch() const
{
  return (GetSystemMetrics(SM_DIGITIZER) & NID_MULTI_INPUT) != 0;
}

} // namespace iplug::igraphics
