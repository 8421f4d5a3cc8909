// The window's platform services: native menus, the clipboard, the message box and the shell.
#include "IGraphicsWin.h"
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics {

IPopupMenu* IGraphicsWin::OpenPlatformMenu(IPopupMenu& menu, const IRect& bounds, bool& isAsync)
{
  isAsync = false;
  if (!mWnd)
    return nullptr;
  // Numbering starts at 0, so the id that comes back in the command message is looked up in menu
  // by FindNativeMenuItem.
  int counter = 0;
  HMENU native = win::CreateNativeMenu(menu, counter);
  if (!native)
    return nullptr;
  const float s = Scale();
  // The menu opens at the bottom-left of bounds, in device pixels: L 10 and B 40 at scale 1.5 give
  // client point (15, 60).
  POINT p{static_cast<LONG>(bounds.L * s), static_cast<LONG>(bounds.B * s)};
  ClientToScreen(mWnd, &p);
  // the choice arrives as a command message; item 0 is a choice too, so its presence is what tells
  const BOOL tracked = TrackPopupMenu(native, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, mWnd, nullptr);
  MSG command{};
  // Without TPM_RETURNCMD the choice is posted as WM_COMMAND. Removing it here keeps the window
  // procedure from handling it again.
  const bool chosen = tracked && PeekMessageW(&command, mWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE);
  DestroyMenu(native);
  int deviceW = 0, deviceH = 0;
  platform::DeviceSize(Width(), Height(), GetDrawScale(), mScreenScale, deviceW, deviceH);
  const RECT all{0, 0, deviceW, deviceH};
  // The whole client area is repainted after the menu closes; FALSE leaves the background
  // unerased.
  InvalidateRect(mWnd, &all, FALSE);
  int index = -1;
  IPopupMenu* holder = chosen ? platform::FindNativeMenuItem(menu, LOWORD(command.wParam), index) : nullptr;
  if (!holder)
    return nullptr;
  holder->SetChosenItemIdx(index);
  // The function runs after the index is set, so it can read the choice.
  if (holder->GetFunction())
    holder->ExecFunction();
  return holder;
}

bool IGraphicsWin::ReadClipboardText(std::string& text)
{
  return win::ReadClipboardUTF8(text);
}

bool IGraphicsWin::WriteClipboardText(const char* text)
{
  // The clipboard owner is the top-level window, or none when there is no window.
  return win::WriteClipboardUTF8(text, mWnd ? GetAncestor(mWnd, GA_ROOT) : nullptr);
}

int IGraphicsWin::ShowMessageDialog(const char* text, const char* caption, int type,
                                    IMsgBoxCompletionHandlerFunc completion)
{
  // The capture is released before the modal box runs its own message loop.
  ReleaseMouseCapture();
  HWND owner = mWnd ? GetAncestor(mWnd, GA_ROOT) : nullptr;
  const int result = MessageBoxW(owner, win::UTF8ToUTF16(text).c_str(), win::UTF8ToUTF16(caption).c_str(),
                                 static_cast<UINT>(type));
  // The completion is called at once with the same result that is returned.
  if (completion)
    completion(result);
  return result;
}

bool IGraphicsWin::RevealPath(const char* path, bool select)
{
  return win::RevealPathInExplorer(path, select);
}

} // namespace iplug::igraphics
