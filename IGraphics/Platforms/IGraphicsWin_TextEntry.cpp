// The native text entry: an "EDIT" window over the editor whose commit or cancel the next frame tick acts on.
#include "IGraphicsEditorDelegate.h"
#include "IGraphicsWin.h"
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics {

namespace {

// Near maps to left, far to right, and any other alignment is centred.
DWORD AlignmentStyle(ETextAlign align)
{
  switch (align)
  {
    case eAlignNear:
      return ES_LEFT;
    case eAlignFar:
      return ES_RIGHT;
    default:
      return ES_CENTER;
  }
}

// for a style whose font was never loaded: the style's face at the device size, which GDI substitutes
// with its default when the system has no such face
HFONT MakeDefaultEntryFont(const ITextStyle& style, int height)
{
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  // A face name of LF_FACESIZE characters or more leaves the face empty, so GDI picks its default.
  win::UTF8ToUTF16(style.mFont, font.lfFaceName, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

} // namespace

void IGraphicsWin::OpenPlatformTextEntry(int paramIdx, const ITextStyle& style, const IRect& bounds, int maxLength,
                                         const char* text)
{
  // Only one entry exists at a time; opening another while one is up does nothing.
  if (mEditWnd || !mWnd)
    return;
  const float s = Scale();
  const IRect d = platform::ToDeviceRect(IRect(bounds.L, bounds.T, bounds.R, bounds.B), s);
  const int w = static_cast<int>(d.R - d.L), h = static_cast<int>(d.B - d.T);
  wchar_t initial[kMaxEditChars];
  win::UTF8ToUTF16(text, initial, kMaxEditChars); // a text too long for the entry starts it empty
  const DWORD styleBits = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_MULTILINE | ES_AUTOHSCROLL |
                          AlignmentStyle(style.mAlign);
  mEditWnd = CreateWindowW(L"EDIT", initial, styleBits, static_cast<int>(d.L), static_cast<int>(d.T), w + 1, h + 1,
                           mWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditControlId)), mResourceModule,
                           nullptr);
  if (!mEditWnd)
    return;
  const int fontHeight = static_cast<int>(s * style.mSize);
  // The entry owns mEditFont, and DestroyEditWindow deletes it. The fallback covers a style whose
  // font was never cached.
  mEditFont = CopyCachedFont(style.mFont, fontHeight);
  if (!mEditFont)
    mEditFont = MakeDefaultEntryFont(style, fontHeight);
  // An out-of-range index leaves no parameter, and the character filter is then told there is
  // none.
  mEditParam = paramIdx >= 0 && paramIdx < GetDelegate()->NParams() ? GetDelegate()->GetParam(paramIdx) : nullptr;
  mEditStyle = style;
  mEditRect = bounds;

  // A negative maxLength is clamped to 0 before it becomes an unsigned WPARAM.
  SendMessageW(mEditWnd, EM_LIMITTEXT, static_cast<WPARAM>(std::max(maxLength, 0)), 0);
  if (mEditFont)
    SendMessageW(mEditWnd, WM_SETFONT, reinterpret_cast<WPARAM>(mEditFont), FALSE);
  // Selects all the text, so typing replaces it.
  SendMessageW(mEditWnd, EM_SETSEL, 0, -1);
  if (style.mVAlign == eAlignMiddle)
  {
    // one line, centred vertically
    const LONG top = static_cast<LONG>((static_cast<float>(h) - s * style.mSize) / 2.f);
    RECT format{0, top, w + 1, h + 1};
    SendMessageW(mEditWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  }
  SetFocus(mEditWnd);
  // SetWindowLongPtrW returns the EDIT class procedure. It is kept for CallWindowProcW and
  // restored in DestroyEditWindow.
  mDefEditProc = reinterpret_cast<WNDPROC>(
    SetWindowLongPtrW(mEditWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IGraphicsWin::EditProc)));
  // Until this is set, EditProc finds no owner and sends messages to DefWindowProcW.
  SetWindowLongPtrW(mEditWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // the focus came before the procedure: the entry is being edited from here on
  if (GetFocus() == mEditWnd)
    mEditState = platform::eTextEntryEditing;
}

void IGraphicsWin::DestroyEditWindow()
{
  if (!mEditWnd)
    return;
  HWND edit = mEditWnd;
  // mEditWnd is cleared and the procedure restored before DestroyWindow. Messages sent while the
  // window is destroyed, such as WM_KILLFOCUS, then cannot mark a commit.
  mEditWnd = nullptr;
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mDefEditProc));
  DestroyWindow(edit);
  if (mEditFont)
    DeleteObject(mEditFont);
  mEditFont = nullptr;
  mDefEditProc = nullptr;
  mEditParam = nullptr;
}

LRESULT CALLBACK IGraphicsWin::EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  auto* self = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // A message arriving with no owner, or for an entry that is no longer current, goes to
  // DefWindowProcW.
  if (!self || self->mEditWnd != hWnd)
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  return self->HandleEditMessage(hWnd, msg, wParam, lParam);
}

LRESULT IGraphicsWin::HandleEditMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // Any message to the entry hides the tooltip.
  HideTooltip();
  switch (msg)
  {
    case WM_SETFOCUS:
      mEditState = platform::eTextEntryEditing;
      break;
    case WM_KILLFOCUS:
      mEditState = platform::eTextEntryCommit;
      break;
    case WM_GETDLGCODE:
    {
      LRESULT code = CallWindowProcW(mDefEditProc, hWnd, msg, wParam, lParam);
      const auto* queried = reinterpret_cast<const MSG*>(lParam);
      // Asks for all keys when the key is Return, so a dialog host delivers it as WM_KEYDOWN
      // instead of using it itself.
      if (queried && queried->message == WM_KEYDOWN && queried->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN)
      {
        mEditState = platform::eTextEntryCommit;
        // Returning 0 keeps the edit control from seeing the key; only the state changes.
        return 0;
      }
      if (wParam == VK_ESCAPE)
      {
        mEditState = platform::eTextEntryCancel;
        return 0;
      }
      break;
    case WM_CHAR:
    {
      // Backspace always passes, whatever the parameter's kind.
      if (wParam == VK_BACK)
        break;
      // Return and Escape are acted on at key down; their characters would beep or add a line
      if (wParam == VK_RETURN || wParam == VK_ESCAPE)
        return 0;
      const EParamKind kind = mEditParam ? mEditParam->GetKind() : eKindNone;
      // Characters the filter rejects are dropped before the edit control sees them.
      if (!platform::TextEntryAcceptsChar(mEditParam != nullptr, kind, static_cast<uint32_t>(wParam)))
        return 0;
      break;
    }
    case WM_COMMAND:
      // A WM_COMMAND whose high word of wParam is 1 commits the entry, as Return does.
      if (HIWORD(wParam) == 1)
      {
        mEditState = platform::eTextEntryCommit;
        return 0;
      }
      break;
    default:
      break;
  }
  // Every message not consumed above goes to the saved EDIT procedure.
  return CallWindowProcW(mDefEditProc, hWnd, msg, wParam, lParam);
}

} // namespace iplug::igraphics
