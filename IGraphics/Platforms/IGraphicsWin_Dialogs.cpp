// The window's dialogs: file, folder and colour choosers, and opening a web address after asking.
#include "IGraphicsWin.h"
#include "IGraphicsWin_Services.h"

#include <commdlg.h>
#include <shlobj.h>
#include <wininet.h>

namespace iplug::igraphics {

namespace {

// Both path buffers are this size, and nMaxFile gives the dialog the same count so that it stays
// inside file.
constexpr int kMaxDialogPathChars = MAX_PATH; // 260
constexpr int kMaxUrlChars = 4096;

// the folder part of a full path, with its trailing separator
std::string FolderOf(const std::string& path)
{
  const size_t slash = path.find_last_of("\\/");
  // The separator is kept: C:\a\b.txt gives C:\a\, and a bare name with no separator gives an
  // empty folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// the chooser's custom colours live as long as the process
COLORREF gCustomColours[16] = {};

} // namespace

void IGraphicsWin::ChooseFile(std::string& fileName, std::string& directory, EFileAction action,
                              const char* extensions, IFileDialogCompletionHandlerFunc completion)
{
  // With no window there is no owner for the dialog, so the function returns at once with an empty
  // name and never calls the completion.
  if (!mWnd)
  {
    fileName.clear();
    return;
  }
  wchar_t file[kMaxDialogPathChars] = {};
  wchar_t folder[kMaxDialogPathChars] = {};
  // a name or folder longer than the dialog's buffers starts it empty
  win::UTF8ToUTF16(fileName.c_str(), file, kMaxDialogPathChars);
  win::UTF8ToUTF16(directory.c_str(), folder, kMaxDialogPathChars);
  const std::wstring pattern = win::UTF8ToUTF16(platform::FileFilterPattern(extensions).c_str());
  const std::wstring defaultExtension = win::UTF8ToUTF16(platform::DefaultFileExtension(extensions).c_str());
  // display text and pattern, each ended by a null, and one more null at the end
  std::wstring filter;
  if (!pattern.empty())
    filter = pattern + L'\0' + pattern + L'\0';
  filter += L'\0';

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = mWnd;
  // With no pattern the filter holds only a lone null and is not passed, so the dialog shows no
  // filter list.
  ofn.lpstrFilter = pattern.empty() ? nullptr : filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = kMaxDialogPathChars;
  // An empty starting folder is passed as null, which lets the dialog pick its own starting place.
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  ofn.Flags = action == eFileSave ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  const BOOL chosen = action == eFileSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  std::string path;
  // Cancel, a dialog error or a failed conversion all end with an empty fileName, while directory
  // keeps the value the caller passed in.
  if (chosen && win::UTF16ToUTF8(file, path))
  {
    fileName = path;
    directory = FolderOf(path);
  }
  else
  {
    fileName.clear();
  }
  if (completion)
    completion(fileName, directory);
  ReleaseMouseCapture();
}

void IGraphicsWin::ChooseDirectory(std::string& directory, IFileDialogCompletionHandlerFunc completion)
{
  // The new-style folder dialog needs OLE on this thread; it is uninitialised below only when this
  // call succeeded, which keeps the calls balanced.
  const HRESULT ole = OleInitialize(nullptr);
  BROWSEINFOW info{};
  info.hwndOwner = mWnd;
  info.lpszTitle = L"Choose a Directory";
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  directory.clear();
  if (chosen)
  {
    wchar_t path[kMaxDialogPathChars] = {};
    std::string utf8;
    if (SHGetPathFromIDListW(chosen, path) && win::UTF16ToUTF8(path, utf8))
      directory = utf8 + "\\";
    CoTaskMemFree(chosen);
  }
  if (SUCCEEDED(ole))
    OleUninitialize();
  if (completion)
    completion("", directory);
  ReleaseMouseCapture();
}

bool IGraphicsWin::ChooseColour(IColor& colour, const char* title, IColorPickerHandlerFunc completion)
{
  // Capture is released before the modal dialog opens, and also when there is no window to open it
  // in.
  ReleaseMouseCapture();
  if (!mWnd)
    return false;
  struct Caption
  {
    std::wstring text;
    COLORREF start;
  } caption{win::UTF8ToUTF16(title), RGB(colour.R, colour.G, colour.B)};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = mWnd;
  cc.rgbResult = caption.start;
  cc.lpCustColors = gCustomColours;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT | CC_ENABLEHOOK;
  cc.lCustData = reinterpret_cast<LPARAM>(&caption);
  // A lambda with no captures converts to the plain function pointer the hook needs. At
  // WM_INITDIALOG it reads the caption back through lCustData, sets the dialog's title and selects
  // the starting colour. Returning 0 lets the dialog's default handling carry on.
  cc.lpfnHook = [](HWND dialog, UINT msg, WPARAM, LPARAM lParam) -> UINT_PTR {
    if (msg == WM_INITDIALOG)
    {
      const auto* c = reinterpret_cast<const Caption*>(reinterpret_cast<const CHOOSECOLORW*>(lParam)->lCustData);
      SetWindowTextW(dialog, c->text.c_str());
      const UINT setRgb = RegisterWindowMessageW(SETRGBSTRINGW);
      SendMessageW(dialog, setRgb, 0, static_cast<LPARAM>(c->start));
    }
    return 0;
  };
  // Cancel leaves colour unchanged and skips the completion.
  if (!ChooseColorW(&cc))
    return false;
  colour.R = GetRValue(cc.rgbResult);
  colour.G = GetGValue(cc.rgbResult);
  colour.B = GetBValue(cc.rgbResult);
  if (completion)
    completion(colour);
  return true;
}

bool IGraphicsWin::OpenWebAddress(const char* url, const char* title, const char* confirmText, const char* failureText)
{
  // When confirmText is given, any answer but Yes stops here; without it the address opens without
  // asking.
  if (confirmText && ShowMessageDialog(confirmText, title ? title : "", MB_YESNO) != IDYES)
    return false;
  DWORD state = 0;
  if (InternetGetConnectedState(&state, 0))
  {
    wchar_t wide[kMaxUrlChars];
    // an address too long for the buffer is refused, never cut into another one
    if (!win::UTF8ToUTF16(url, wide, kMaxUrlChars) || !wide[0])
      return false;
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(mWnd, L"open", wide, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32, and lower values are error codes.
    return result > 32;
  }
  // The failure text is shown only when no connection is reported, not when the launch itself
  // fails.
  if (failureText)
    ShowMessageDialog(failureText, title ? title : "", MB_OK);
  return false;
}

} // namespace iplug::igraphics
