/*
 * Runs the editor's Windows child window. OpenWindow registers the shared window class, creates
 * the window and its WGL context, and sets up the view; CloseWindow undoes these steps in reverse.
 * Frames come from OnDisplayTick, driven either by the vertical-blank thread's posted messages or
 * by a window timer. A tick invalidates the dirty areas, and Paint then draws the update region
 * through DrawFrame. Activate and DeactivateDrawContext nest, and the outermost pair saves and
 * restores whatever context was current on the thread. Mouse helpers convert between client device
 * pixels and editor units by the backing scale.
 */
#include "IGraphicsWin.h"

#include <GL/gl.h>
#include <versionhelpers.h>
#include <windowsx.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "IGraphicsEditorDelegate.h"
#include "IGraphicsWin_FontTables.h"
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics {

namespace {

constexpr wchar_t kWindowClassName[] = L"IPlugWndClass";
// StopFrameClock waits at most this long for the vertical-blank thread to finish.
constexpr DWORD kVBlankThreadStopWaitMs = 10000;
constexpr DWORD kVBlankFallbackSleepMs = 16;
// After the adapter fails to open, ticks come from sleeping until this much time has passed, and
// only then is opening tried again.
constexpr DWORD kAdapterRetryMs = 1000;
// Region data larger than this (a 32-byte header plus 16 bytes per rectangle, so at most 62
// rectangles) falls back to the region's bounding box.
constexpr int kMaxRegionBytes = 1024;

// all editor windows live on the user-interface thread, so the count needs no lock
int gWindowClassUses = 0;

bool RegisterWindowClass(HINSTANCE module)
{
  // The count goes up even when registration fails, so every failed call must still be matched by
  // ReleaseWindowClass, as OpenWindow does.
  if (gWindowClassUses++ > 0)
    return true;
  WNDCLASSW wc{};
  wc.style = CS_OWNDC | CS_DBLCLKS;
  wc.lpfnWndProc = &IGraphicsWin::WndProc;
  wc.hInstance = module;
  wc.lpszClassName = kWindowClassName;
  return RegisterClassW(&wc) != 0;
}

void ReleaseWindowClass(HINSTANCE module)
{
  // Only the last release unregisters the class; releases at a count of 0 are ignored.
  if (gWindowClassUses > 0 && --gWindowClassUses == 0)
    UnregisterClassW(kWindowClassName, module);
}

// the system cursor of each shape, in shape order (the IDC_ identifiers)
constexpr WORD kSystemCursors[] = {
  32512, // arrow
  32513, // I-beam
  32514, // wait
  32515, // cross
  32516, // up arrow
  32642, // sizing north-west/south-east
  32643, // sizing north-east/south-west
  32644, // sizing west/east
  32645, // sizing north/south
  32646, // sizing all directions
  32648, // not allowed
  32649, // hand
  32650, // application starting
  32651, // help
};

LPCWSTR SystemCursor(ECursor shape)
{
  const int index = static_cast<int>(shape);
  const bool known = index >= 0 && index < static_cast<int>(std::size(kSystemCursors));
  // Shapes outside the table fall back to the arrow.
  return MAKEINTRESOURCEW(kSystemCursors[known ? index : 0]);
}

} // namespace

// --- construction and the window class ---

IGraphicsWin::IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphicsNanoVG(dlg, w, h, fps, scale)
  , mUseVBlankThread(IsWindows8OrGreater())
{
  // Counts this instance as a sharer of the process-wide font tables while the lock is held.
  const win::FontTablesLock lock;
  win::AcquireFontTablesShare();
}

IGraphicsWin::~IGraphicsWin()
{
  const win::FontTablesLock lock;
  win::ReleaseFontTablesShare();
  // The edit window is destroyed before the main window is closed.
  DestroyEditWindow();
  CloseWindow();
}

int IGraphicsWin::WindowClassUseCount()
{
  return gWindowClassUses;
}

float IGraphicsWin::WindowScale(HWND window)
{
  using GetDpiForWindowFunc = UINT(WINAPI*)(HWND);
  static GetDpiForWindowFunc getDpi = nullptr;
  if (!getDpi)
  {
    // older systems have no per-window query: asked again each time, scale 1 meanwhile
    if (HMODULE user32 = LoadLibraryA("user32.dll"))
      getDpi = reinterpret_cast<GetDpiForWindowFunc>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (!getDpi)
      return 1.f;
  }
  return ScaleOfDpi(getDpi(window));
}

float IGraphicsWin::ScaleOfDpi(unsigned dpi)
{
  // For example, 144 dpi gives 1.5.
  if (dpi == 0 || dpi == USER_DEFAULT_SCREEN_DPI)
    return 1.f;
  return static_cast<float>(dpi) / static_cast<float>(USER_DEFAULT_SCREEN_DPI);
}

// --- opening and closing ---

void* IGraphicsWin::OpenWindow(void* parent)
{
  mParentWnd = static_cast<HWND>(parent);
  // The factor is truncated to a whole number of at least 1: a scale of 1.5 gives 1 and 2 gives 2.
  const int k = std::max(1, static_cast<int>(WindowScale(mParentWnd)));
  int x = 0, y = 0;
  int w = WindowWidth() * k, h = WindowHeight() * k;
  // When the window is reopened, it keeps the old window's position and size, mapped from screen
  // coordinates into the parent's coordinates.
  if (mWnd)
  {
    RECT r{};
    GetWindowRect(mWnd, &r);
    MapWindowPoints(HWND_DESKTOP, mParentWnd, reinterpret_cast<POINT*>(&r), 2);
    x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    CloseWindow();
  }

  // Both failure paths release the class so the use count stays balanced.
  if (!RegisterWindowClass(mResourceModule))
  {
    ReleaseWindowClass(mResourceModule);
    return nullptr;
  }
  mWnd = CreateWindowW(kWindowClassName, L"IPlug", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, w,
                       h, mParentWnd, nullptr, mResourceModule, this);
  if (!mWnd)
  {
    ReleaseWindowClass(mResourceModule);
    return nullptr;
  }
  mDC = GetDC(mWnd);
  // CloseWindow releases the device context, the window and the class use.
  if (!CreateGLContext())
  {
    CloseWindow();
    return nullptr;
  }
  // CreateGLContext left the context current, so view setup, layout and dirtying all run inside
  // that single activation, which ends at DeactivateDrawContext below.
  OnViewInitialized(mGLContext);
  SetScreenScale(static_cast<float>(k));
  GetDelegate()->LayoutEditor(this);
  if (MultiTouchEnabled() && SupportsMultiTouch())
    RegisterTouchWindow(mWnd, 0);
  MarkAllDirty();
  if (TooltipsEnabled())
    CreateTooltipWindow();
  DeactivateDrawContext();
  GetDelegate()->OnEditorOpened();
  return mWnd;
}

bool IGraphicsWin::CreateGLContext()
{
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 8;
  const int format = ChoosePixelFormat(mDC, &pfd);
  if (format == 0 || !SetPixelFormat(mDC, format, &pfd))
    return false;
  mGLContext = wglCreateContext(mDC);
  if (!mGLContext)
    return false;
  ActivateDrawContext();
  // Drains any errors left over from context creation, so later checks see only their own errors.
  while (glGetError() != GL_NO_ERROR)
  {
  }
  return true;
}

void IGraphicsWin::DestroyGLContext()
{
  if (!mGLContext)
    return;
  // The context is only released from the thread if it is current there.
  if (wglGetCurrentContext() == mGLContext)
    wglMakeCurrent(nullptr, nullptr);
  // The nesting count is reset because the context is gone; the saved previous pair is not
  // restored here.
  mActivations = 0;
  wglDeleteContext(mGLContext);
  mGLContext = nullptr;
}

void IGraphicsWin::CloseWindow()
{
  if (!mWnd)
    return;
  // The clock is stopped first, so no tick draws during teardown.
  StopFrameClock();
  if (mGLContext)
  {
    // Controls are removed and the view is destroyed while the context is current, so that their
    // GL objects are freed inside it.
    ActivateDrawContext();
    RemoveAllControls();
    OnViewDestroyed();
    DeactivateDrawContext();
  }
  DestroyGLContext();
  if (mDC)
  {
    ReleaseDC(mWnd, mDC);
    mDC = nullptr;
  }
  DestroyTooltipWindow();
  HWND window = mWnd;
  // mWnd and the user data are cleared before DestroyWindow, so messages sent during destruction
  // no longer reach this instance.
  mWnd = nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  ReleaseWindowClass(mResourceModule);
}

void IGraphicsWin::ActivateDrawContext()
{
  if (!mGLContext)
    return;
  // Only the outermost activation records what was current before.
  if (mActivations++ == 0)
  {
    mPreviousDC = wglGetCurrentDC();
    mPreviousGLContext = wglGetCurrentContext();
  }
  wglMakeCurrent(mDC, mGLContext);
}

void IGraphicsWin::DeactivateDrawContext()
{
  // Only the outermost deactivation restores the previous pair; unmatched calls do nothing.
  if (!mGLContext || mActivations == 0 || --mActivations > 0)
    return;
  // a host sharing this thread gets its own context back
  wglMakeCurrent(mPreviousDC, mPreviousGLContext);
  mPreviousDC = nullptr;
  mPreviousGLContext = nullptr;
}

// --- frame clock ---

void IGraphicsWin::StartFrameClock()
{
  if (mUseVBlankThread)
  {
    mVBlankStop = false;
    mVBlankWindow = mWnd;
    mVBlankThread = CreateThread(nullptr, 0, VBlankThreadProc, this, 0, nullptr);
    if (mVBlankThread)
    {
      SetThreadPriority(mVBlankThread, THREAD_PRIORITY_TIME_CRITICAL);
      return;
    }
    // If the thread cannot be created, this instance uses the timer from then on.
    mUseVBlankThread = false;
  }
  // At 60 fps the timer interval is 15 ms.
  SetTimer(mWnd, kRedrawTimerId, static_cast<UINT>(platform::RedrawTimerIntervalMs(FPS())), nullptr);
}

void IGraphicsWin::StopFrameClock()
{
  if (mVBlankThread)
  {
    mVBlankStop = true;
    // The handle is closed even if the wait timed out.
    WaitForSingleObject(mVBlankThread, kVBlankThreadStopWaitMs);
    CloseHandle(mVBlankThread);
    mVBlankThread = nullptr;
    mVBlankWindow = nullptr;
  }
  else if (mWnd)
  {
    KillTimer(mWnd, kRedrawTimerId);
  }
}

DWORD WINAPI IGraphicsWin::VBlankThreadProc(LPVOID self)
{
  static_cast<IGraphicsWin*>(self)->VBlankLoop();
  return 0;
}

void IGraphicsWin::VBlankLoop()
{
  using OpenAdapterFunc = LONG(APIENTRY*)(void*);
  using CloseAdapterFunc = LONG(APIENTRY*)(const void*);
  using WaitFunc = LONG(APIENTRY*)(const void*);
  struct OpenFromHdc { HDC hDc; UINT hAdapter; LUID luid; UINT vidPnSourceId; };
  struct CloseAdapter { UINT hAdapter; };
  struct WaitForVBlank { UINT hAdapter; UINT hDevice; UINT vidPnSourceId; };

  HMODULE gdi = LoadLibraryA("gdi32.dll");
  const auto open = reinterpret_cast<OpenAdapterFunc>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTOpenAdapterFromHdc")));
  const auto close = reinterpret_cast<CloseAdapterFunc>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTCloseAdapter")));
  const auto wait = reinterpret_cast<WaitFunc>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTWaitForVerticalBlankEvent")));
  // Each tick carries its counter value, so OnDisplayTick can tell stale messages from the newest
  // one.
  const auto tick = [this] {
    const unsigned count = ++mVBlankCount;
    PostMessageW(mVBlankWindow.load(), kVBlankMessage, count, 0);
  };

  if (open && close && wait)
  {
    bool adapterOpen = false;
    WaitForVBlank waitArgs{};
    DWORD failedAt = 0;
    bool failed = false;
    while (!mVBlankStop)
    {
      if (!adapterOpen)
      {
        // Within a second of a failure, the loop sleeps and ticks instead of retrying the adapter.
        if (failed && GetTickCount() - failedAt < kAdapterRetryMs)
        {
          Sleep(kVBlankFallbackSleepMs);
          tick();
          continue;
        }
        HWND window = mVBlankWindow.load();
        HDC dc = GetDC(window);
        OpenFromHdc args{dc, 0, {}, 0};
        // A return value of 0 counts as success.
        const bool opened = dc && open(&args) == 0;
        if (dc)
          ReleaseDC(window, dc);
        if (!opened)
        {
          failed = true;
          failedAt = GetTickCount();
          Sleep(kVBlankFallbackSleepMs);
          tick();
          continue;
        }
        adapterOpen = true;
        failed = false;
        waitArgs = {args.hAdapter, 0, args.vidPnSourceId};
      }
      // A failed wait closes the adapter so that the next pass reopens it, and the sleep keeps the
      // loop from spinning.
      if (wait(&waitArgs) != 0)
      {
        CloseAdapter closeArgs{waitArgs.hAdapter};
        close(&closeArgs);
        adapterOpen = false;
        Sleep(kVBlankFallbackSleepMs);
      }
      tick();
    }
    if (adapterOpen)
    {
      CloseAdapter closeArgs{waitArgs.hAdapter};
      close(&closeArgs);
    }
  }
  else
  {
    while (!mVBlankStop)
    {
      Sleep(kVBlankFallbackSleepMs);
      tick();
    }
  }
  if (gdi)
    FreeLibrary(gdi);
}

void IGraphicsWin::OnDisplayTick(unsigned count)
{
  if (mUseVBlankThread)
  {
    // For example, if tick 5 paints for so long that the counter reaches 7, skipUntil becomes 8.
    // Messages 6 and 7 are then dropped, and message 8 draws.
    if (mVBlankSkipUntil != 0 && mVBlankCount.load() < mVBlankSkipUntil)
      return;
    mVBlankSkipUntil = 0;
    // a backlogged message: a newer one is on its way
    if (count != mVBlankCount.load())
      return;
  }
  // Any state other than none uses up this tick, and nothing is drawn. Commit reads the text back
  // and completes the entry, cancel clears it, and editing or refreshed are only reset to none.
  if (mEditWnd && mEditState != platform::eTextEntryNone)
  {
    if (mEditState == platform::eTextEntryCommit)
    {
      wchar_t wide[kMaxEntryTextChars + 1] = {};
      GetWindowTextW(mEditWnd, wide, kMaxEntryTextChars + 1);
      std::string text;
      win::UTF16ToUTF8(wide, text);
      DestroyEditWindow();
      CompleteTextEntry(text.c_str());
    }
    else if (mEditState == platform::eTextEntryCancel)
    {
      DestroyEditWindow();
      ClearInTextEntryControl();
    }
    mEditState = platform::eTextEntryNone;
    return;
  }
  // While the mouse is captured, the scale is not rechecked, so it never changes in the middle of
  // a drag.
  if (!GetCapture())
  {
    const float scale = WindowScale(mWnd);
    if (scale != mScreenScale)
      SetScreenScale(scale);
  }
  mDirtyRects.Clear();
  if (!CollectDirtyAreas(mDirtyRects))
    return;
  // Controls are marked clean before invalidating; Paint later draws from the window's update
  // region, not from mDirtyRects.
  MarkAllClean();
  const float s = Scale();
  for (int i = 0; i < mDirtyRects.Size(); ++i)
  {
    const IRect d = platform::ToDeviceRect(mDirtyRects.Get(i), s);
    const RECT r{static_cast<LONG>(d.L), static_cast<LONG>(d.T), static_cast<LONG>(d.R), static_cast<LONG>(d.B)};
    InvalidateRect(mWnd, &r, FALSE);
  }
  if (mEditWnd)
  {
    const IRect d = platform::ToDeviceRect(mEditRect, s);
    const RECT r{static_cast<LONG>(d.L), static_cast<LONG>(d.T), static_cast<LONG>(d.R), static_cast<LONG>(d.B)};
    // The edit control's area is validated, so the frame does not paint over the native edit
    // window.
    ValidateRect(mWnd, &r);
    UpdateWindow(mWnd);
    mEditState = platform::eTextEntryRefreshed;
    return;
  }
  UpdateWindow(mWnd);
  // If the counter moved while painting, the ticks already queued are skipped.
  if (mUseVBlankThread && mVBlankCount.load() != count)
    mVBlankSkipUntil = mVBlankCount.load() + 1;
}

// --- painting ---

void IGraphicsWin::Paint(HWND hWnd)
{
  const float s = Scale();
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetUpdateRgn(hWnd, region, FALSE);
  if (kind != NULLREGION && kind != ERROR)
  {
    IRectList rects;
    const auto add = [&](const RECT& r) {
      rects.Add(platform::ToEditorRect(IRect(static_cast<float>(r.left), static_cast<float>(r.top),
                                             static_cast<float>(r.right), static_cast<float>(r.bottom)), s));
    };
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    // A complex region is drawn rectangle by rectangle; a simple region, an oversized one or a
    // failed read falls back to the bounding box.
    if (kind == COMPLEXREGION && bytes > 0 && bytes <= kMaxRegionBytes)
    {
      alignas(RGNDATA) char buffer[kMaxRegionBytes];
      auto* data = reinterpret_cast<RGNDATA*>(buffer);
      if (GetRegionData(region, bytes, data) == bytes)
      {
        const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
          add(r[i]);
      }
    }
    if (rects.Size() == 0)
    {
      RECT box{};
      GetRgnBox(region, &box);
      add(box);
    }
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    ActivateDrawContext();
    DrawFrame(rects);
    SwapBuffers(mDC);
    DeactivateDrawContext();
    EndPaint(hWnd, &ps);
  }
  // The whole window is validated even when the region was empty or could not be read, so that
  // WM_PAINT is not sent again.
  ValidateRect(hWnd, nullptr);
  DeleteObject(region);
}

void IGraphicsWin::PrintClient(HDC dc)
{
  if (!mGLContext || !dc)
    return;
  const int w = WindowPixelWidth(), h = WindowPixelHeight();
  if (w <= 0 || h <= 0)
    return;
  IRectList all;
  all.Add(GetBounds());
  // Four bytes per pixel, in BGRA order.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  ActivateDrawContext();
  // drawn into the back buffer and read from there, never shown
  DrawFrame(all);
  glReadBuffer(GL_BACK);
  // With 4-byte pixels and an alignment of 4, rows are packed with no padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
  DeactivateDrawContext();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h; // OpenGL's rows run bottom-up, as a bitmap's do
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                    pixels.data(), &info, DIB_RGB_COLORS);
}

// --- pointer and cursor ---

IMouseEvent IGraphicsWin::MakeMouseEvent(LPARAM lParam, WPARAM wParam)
{
  const float s = Scale();
  IMouseEvent e;
  // Client device pixels are divided by the scale to give editor units. The last position is kept
  // for HideMouseCursor's lock.
  e.x = static_cast<float>(GET_X_LPARAM(lParam)) / s;
  e.y = static_cast<float>(GET_Y_LPARAM(lParam)) / s;
  e.mods = IMouseModifiers((wParam & MK_LBUTTON) != 0, (wParam & MK_RBUTTON) != 0, (wParam & MK_SHIFT) != 0,
                           (wParam & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0);
  mLastX = e.x;
  mLastY = e.y;
  return e;
}

void IGraphicsWin::GetPointerPosition(float& x, float& y)
{
  POINT p{};
  GetCursorPos(&p);
  if (mWnd)
    ScreenToClient(mWnd, &p);
  x = static_cast<float>(p.x) / Scale();
  y = static_cast<float>(p.y) / Scale();
}

void IGraphicsWin::HideMouseCursor(bool hide, bool lock)
{
  // Repeated calls with the same state are ignored, which keeps ShowCursor's display counter
  // balanced.
  if (hide == mCursorHiddenNative)
    return;
  if (hide)
  {
    mLockX = mLastX;
    mLockY = mLastY;
    ShowCursor(FALSE);
    mCursorHiddenNative = true;
    // The cursor is never locked for tablet input, in line with MoveMouseCursor refusing to move
    // it then.
    mCursorLocked = lock && !mTabletInput;
  }
  else
  {
    if (mCursorLocked)
      MoveMouseCursor(mLockX, mLockY);
    ShowCursor(TRUE);
    mCursorHiddenNative = false;
    mCursorLocked = false;
  }
  SetCursorHidden(mCursorHiddenNative);
}

void IGraphicsWin::MoveMouseCursor(float x, float y)
{
  if (mTabletInput || !mWnd)
    return;
  const float s = Scale();
  POINT p{static_cast<LONG>(std::round(x * s)), static_cast<LONG>(std::round(y * s))};
  ClientToScreen(mWnd, &p);
  if (!SetCursorPos(p.x, p.y))
    return;
  // The position is read back, so the stored values match where the cursor actually went.
  GetCursorPos(&p);
  ScreenToClient(mWnd, &p);
  mLastX = mLockX = static_cast<float>(p.x) / s;
  mLastY = mLockY = static_cast<float>(p.y) / s;
}

ECursor IGraphicsWin::SetMouseCursor(ECursor cursor)
{
  const ECursor previous = mCursor;
  SetCursor(LoadCursorW(nullptr, SystemCursor(cursor)));
  mCursor = cursor;
  IGraphics::SetMouseCursor(cursor);
  return previous;
}

// --- resizing ---

void IGraphicsWin::ResizeWindow(bool hostResized)
{
  if (!mWnd)
    return;
  int deviceW = 0, deviceH = 0;
  // For example, 400 by 300 at draw scale 1 and screen scale 2 gives a target of 800 by 600.
  platform::DeviceSize(Width(), Height(), GetDrawScale(), mScreenScale, deviceW, deviceH);
  RECT r{};
  GetWindowRect(mWnd, &r);
  const int dW = deviceW - (r.right - r.left);
  const int dH = deviceH - (r.bottom - r.top);
  if (dW == 0 && dH == 0)
    return;
  // Each window grows by the same difference, which keeps any difference between its size and the
  // editor's size.
  const auto grow = [&](HWND window) {
    RECT wr{};
    GetWindowRect(window, &wr);
    SetWindowPos(window, nullptr, 0, 0, wr.right - wr.left + dW, wr.bottom - wr.top + dH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const auto isChild = [](HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // MDI children are not treated as child windows, so the walk up stops at them.
    return (style & WS_CHILD) && !(exStyle & WS_EX_MDICHILD);
  };
  // At most two ancestors are grown, and only through child windows; when the host resized, only
  // the editor window itself changes.
  HWND parent = isChild(mWnd) ? GetParent(mWnd) : nullptr;
  HWND grandparent = parent && isChild(parent) ? GetParent(parent) : nullptr;
  grow(mWnd);
  if (!hostResized)
  {
    if (parent)
      grow(parent);
    if (grandparent)
      grow(grandparent);
  }
}

} // namespace iplug::igraphics
