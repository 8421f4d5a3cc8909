#pragma once
// The Windows window's platform services as plain functions of the user32/shell layer, so that the
// window class only forwards to them: text conversion, native menus, the clipboard and the shell.
// [ui thread]
#include <windows.h>

#include <string>

#include "IPopupMenu.h"

namespace iplug::igraphics::win {

// UTF-8 into a caller buffer of capacity wide characters (terminator included); a text that would not
// fit, or that is not UTF-8, gives the empty text. Returns false in that case (a null text is empty).
bool UTF8ToUTF16(const char* text, wchar_t* buffer, int capacity);
std::wstring UTF8ToUTF16(const char* text);
// false (and text empty) for text that is not UTF-16
bool UTF16ToUTF8(const wchar_t* wide, std::string& text);

// The native menu of menu and its submenus, numbered depth first from counter (which it advances);
// null when the system refuses a menu. The caller destroys it.
HMENU CreateNativeMenu(IPopupMenu& menu, int& counter);

// Unicode text of the clipboard as UTF-8; false and "" when there is none
bool ReadClipboardUTF8(std::string& text);
// replaces the clipboard's content (empties it for an empty text); true when text was put there
bool WriteClipboardUTF8(const char* text, HWND owner);

// shows path in the file browser, selected when select; false for an empty path or a failed start
bool RevealPathInExplorer(const char* path, bool select);

} // namespace iplug::igraphics::win
