/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls, each asking for the size first
 * with no output buffer and then converting. The buffer form rejects invalid UTF-8 and texts that
 * don't fit, leaving the buffer empty. The string forms return text without the terminator that
 * the size count includes.
 */
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics::win {

bool UTF8ToUTF16(const char* text, wchar_t* buffer, int capacity)
{
  if (!buffer || capacity <= 0)
    return false;
  buffer[0] = L'\0';
  if (!text || !*text)
    return true;
  // the count includes the terminator; a text of capacity or more characters does not fit
  const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  // A capacity of 32 holds 31 characters plus the terminator; "abc" needs 4.
  if (needed <= 0 || needed > capacity)
    return false;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, buffer, capacity) != needed)
  {
    buffer[0] = L'\0';
    return false;
  }
  return true;
}

std::wstring UTF8ToUTF16(const char* text)
{
  if (!text || !*text)
    return {};
  // There is no MB_ERR_INVALID_CHARS here, so invalid bytes do not make this form fail.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (needed <= 0)
    return {};
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), needed);
  // Drops the counted terminator: "ab" gives needed 3 and a length of 2.
  wide.resize(static_cast<size_t>(needed - 1));
  return wide;
}

bool UTF16ToUTF8(const wchar_t* wide, std::string& text)
{
  text.clear();
  if (!wide || !*wide)
    return true;
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0)
    return false;
  text.resize(static_cast<size_t>(needed));
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, text.data(), needed, nullptr, nullptr);
  text.resize(static_cast<size_t>(needed - 1));
  return true;
}

} // namespace iplug::igraphics::win
