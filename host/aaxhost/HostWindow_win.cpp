// Host windows on Windows: normal top-level windows of the host's own class; the user closing one only
// marks it closed, so the editor inside is closed before the window goes.
#include <windows.h>

#include <algorithm>

#include "HostWindow.h"

namespace aaxhost {

namespace {

constexpr wchar_t kClassName[] = L"TalvenHostWindow";
// The same style is used by OuterSize and by Create, so the computed outer size gives the
// requested client size.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

// The first call asks for the length including the terminator, and the final resize drops it.
// Empty text gives n = 1, and a failed conversion gives n = 0, which max turns into 1; both end as
// an empty string.
std::wstring Wide(const std::string& text)
{
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(n, 1)), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

// the outer size of a window whose client area is width x height
SIZE OuterSize(int width, int height)
{
  // AdjustWindowRect grows the client rectangle by the frame and caption of kStyle without a menu.
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, kStyle, FALSE);
  return {r.right - r.left, r.bottom - r.top};
}

class HostWindowWin final : public HostWindow
{
public:
  explicit HostWindowWin(HWND window) : mWindow(window)
  {
    // Proc finds this object through GWLP_USERDATA.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~HostWindowWin() override
  {
    if (!mDestroyed)
    {
      // The user data is cleared first, so the WM_DESTROY sent during DestroyWindow no longer
      // reaches this object.
      SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
      DestroyWindow(mWindow);
    }
  }

  void* NativeParent() const override { return mWindow; }
  void Resize(int width, int height) override
  {
    if (mDestroyed || width <= 0 || height <= 0)
      return;
    const SIZE outer = OuterSize(width, height);
    SetWindowPos(mWindow, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Size(int& width, int& height) const override
  {
    RECT r{};
    const bool ok = !mDestroyed && GetClientRect(mWindow, &r);
    width = ok ? r.right : 0;
    height = ok ? r.bottom : 0;
  }
  bool IsOpen() const override { return !mClosed && !mDestroyed; }
  bool CapturePixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) override;

  // WM_CLOSE returns 0 without DefWindowProcW, so the window is not destroyed; it is only marked
  // closed and stays until its owner deletes it. WM_DESTROY marks it destroyed, then goes to the
  // default handling.
  static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    auto* self = reinterpret_cast<HostWindowWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && msg == WM_CLOSE)
    {
      self->mClosed = true;
      return 0;
    }
    if (self && msg == WM_DESTROY)
      self->mDestroyed = true;
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }

private:
  HWND mWindow;
  bool mClosed = false;
  bool mDestroyed = false;
};

// The editor's child window prints itself: its OpenGL pixels are in no GDI surface to copy from.
bool HostWindowWin::CapturePixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error)
{
  width = height = 0;
  rgba.clear();
  if (!IsOpen())
  {
    error = "the window is closed";
    return false;
  }
  // The first child window is taken as the editor view, falling back to the host window itself.
  HWND view = GetWindow(mWindow, GW_CHILD);
  if (!view)
    view = mWindow;
  RECT r{};
  GetClientRect(view, &r);
  const int w = r.right, h = r.bottom;
  if (w <= 0 || h <= 0)
  {
    error = "the editor's window is not shown";
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h; // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const bool ok = bitmap && memory;
  if (ok)
  {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The view paints its client area into the memory DC's bitmap. GdiFlush completes GDI's
    // pending drawing before bits is read.
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    SelectObject(memory, previous);
    width = w;
    height = h;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    // A 32-bit DIB row has no padding, so byte i of the output matches byte i of the bitmap; blue
    // and red are swapped.
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
      rgba[i] = bgra[i + 2];
      rgba[i + 1] = bgra[i + 1];
      rgba[i + 2] = bgra[i];
      rgba[i + 3] = 255;
    }
  }
  else
  {
    error = "no bitmap for the editor's image";
  }
  // Both GDI objects and the screen DC are released on success and on failure alike.
  if (bitmap)
    DeleteObject(bitmap);
  if (memory)
    DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool RegisterHostClass()
{
  // A static local's initialiser runs once, so the class is registered once per process, and a
  // failed registration stays failed.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &HostWindowWin::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::Create(const std::string& title, int width, int height, std::string& error)
{
  if (width <= 0 || height <= 0)
  {
    error = "no window of size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  if (!RegisterHostClass())
  {
    error = "the window class could not be registered";
    return nullptr;
  }
  const SIZE outer = OuterSize(width, height);
  HWND window = CreateWindowExW(0, kClassName, Wide(title).c_str(), kStyle | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window)
  {
    error = "the system made no window (is there a display?)";
    return nullptr;
  }
  // The object is made before ShowWindow, so messages sent while showing the window already find
  // it.
  auto host = std::make_unique<HostWindowWin>(window);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return host;
}

void PumpHostWindows(int waitMs)
{
  // With no handles, this waits up to waitMs for any input and returns at once if messages are
  // already queued. Negative waits become 0.
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max(waitMs, 0)), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

} // namespace aaxhost
