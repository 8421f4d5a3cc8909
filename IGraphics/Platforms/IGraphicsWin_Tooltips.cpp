// Tooltips of the editor window: one system tooltip over the whole window whose text follows the
// hovered control. Texts go to the tooltip in the system's ANSI form.
#include "IGraphicsWin.h"

#include <commctrl.h>

#include <string>

#include "IControl.h"
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics {

namespace {

constexpr int kMaxTooltipWidth = 250;

TOOLINFOA WholeWindowTool(HWND window, const char* text)
{
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  tool.lpszText = const_cast<char*>(text);
  return tool;
}

// the system's ANSI form of a UTF-8 text (characters it lacks become its default character)
std::string AnsiText(const char* utf8)
{
  const std::wstring wide = win::UTF8ToUTF16(utf8);
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1)
    return {};
  std::string ansi(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.resize(static_cast<size_t>(size - 1));
  return ansi;
}

} // namespace

void IGraphicsWin::CreateTooltipWindow()
{
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  mTooltipWnd = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mWnd, nullptr, mResourceModule, nullptr);
  if (!mTooltipWnd)
  {
    EnableTooltips(false);
    return;
  }
  SetWindowPos(mTooltipWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TOOLINFOA tool = WholeWindowTool(mWnd, "");
  SendMessageA(mTooltipWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(mTooltipWnd, TTM_SETMAXTIPWIDTH, 0, kMaxTooltipWidth);
}

void IGraphicsWin::DestroyTooltipWindow()
{
  if (mTooltipWnd)
    DestroyWindow(mTooltipWnd);
  mTooltipWnd = nullptr;
  mShowingTooltip = false;
  mTooltipIdx = -1;
}

// after a hover that found a control: the window's leave, and its hover when another control is under
// the pointer, whose tip is then pending
void IGraphicsWin::TrackHover()
{
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, mWnd, HOVER_DEFAULT};
  if (TooltipsEnabled() && mTooltipWnd)
  {
    const int idx = GetMouseOverIdx();
    if (idx != mTooltipIdx)
    {
      if (idx >= 0)
        track.dwFlags |= TME_HOVER;
      mTooltipIdx = idx;
      HideTooltip();
    }
  }
  TrackMouseEvent(&track);
}

void IGraphicsWin::ShowTooltip()
{
  if (!mTooltipWnd || mTooltipIdx < 0)
    return;
  const IControl* control = GetControl(mTooltipIdx);
  const std::string text = AnsiText(control ? control->GetTooltip() : "");
  TOOLINFOA tool = WholeWindowTool(mWnd, text.c_str());
  SendMessageA(mTooltipWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  mShowingTooltip = true;
}

void IGraphicsWin::HideTooltip()
{
  if (!mTooltipWnd || !mShowingTooltip)
    return;
  // a tip with no text is not shown
  TOOLINFOA tool = WholeWindowTool(mWnd, "");
  SendMessageA(mTooltipWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  mShowingTooltip = false;
}

} // namespace iplug::igraphics
