/*
 * Opens the system file browser on a path, optionally selecting it, by starting explorer.exe
 * through ShellExecuteW with the system directory as its working directory and the path in double
 * quotes.
 */
#include "IGraphicsWin_Services.h"

#include <shellapi.h>

namespace iplug::igraphics::win {

namespace {

// the shell reports success with a value above 32
bool ShellSucceeded(HINSTANCE result)
{
  return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace

bool RevealPathInExplorer(const char* path, bool select)
{
  if (!path || !*path)
    return false;
  wchar_t systemDir[MAX_PATH];
  const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
  // A zero means the call failed, and MAX_PATH or more means the directory did not fit the buffer.
  if (length == 0 || length >= MAX_PATH)
    return false;
  // With select, a path C:\a b.txt gives /select,"C:\a b.txt"; without it, just "C:\a b.txt".
  const std::wstring arguments = (select ? L"/select,\"" : L"\"") + UTF8ToUTF16(path) + L"\"";
  return ShellSucceeded(ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), systemDir, SW_SHOWNORMAL));
}

} // namespace iplug::igraphics::win
