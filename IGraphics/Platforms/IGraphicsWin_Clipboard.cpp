/*
 * Moves text between the Windows clipboard and UTF-8 strings in CF_UNICODETEXT form. Reading locks
 * the clipboard's block, bounds it by the block's allocated size and converts it to UTF-8. Writing
 * converts to UTF-16, copies the text into a movable global block and hands that block to the
 * clipboard. Both functions close the clipboard on every path they take after opening it.
 */
#include <cstring>

#include "IGraphicsWin_Services.h"

namespace iplug::igraphics::win {

bool ReadClipboardUTF8(std::string& text)
{
  // The string is cleared first, so a false result never leaves the caller's old text behind.
  text.clear();
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
    return false;
  bool converted = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
  {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data)))
    {
      // another program's data need not end where its size says: convert no further than the block
      const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      const std::wstring bounded(wide, wcsnlen(wide, capacity));
      converted = UTF16ToUTF8(bounded.c_str(), text);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return converted;
}

bool WriteClipboardUTF8(const char* text, HWND owner)
{
  if (!OpenClipboard(owner))
    return false;
  // Emptying comes before the text check, so writing null or an empty string still clears the
  // clipboard and then reports false.
  EmptyClipboard();
  if (!text || !*text)
  {
    CloseClipboard();
    return false;
  }
  const std::wstring wide = UTF8ToUTF16(text);
  // The +1 copies the terminating null as well: "ab" needs 3 wide characters, which is 6 bytes.
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  void* locked = memory ? GlobalLock(memory) : nullptr;
  if (!locked)
  {
    if (memory)
      GlobalFree(memory);
    CloseClipboard();
    return false;
  }
  std::memcpy(locked, wide.c_str(), bytes);
  GlobalUnlock(memory);
  // the clipboard owns the memory once it takes it
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!put)
    GlobalFree(memory);
  CloseClipboard();
  return put;
}

} // namespace iplug::igraphics::win
