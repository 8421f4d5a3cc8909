/*
 * Builds a Win32 popup menu from an IPopupMenu tree. Each item's flags come from its separator,
 * enabled, title and checked states and from the platform's column-break rule. Items with a
 * submenu become MF_POPUP entries built recursively. Command IDs come from a running counter that
 * the caller seeds and reads back afterwards.
 */
#include "IGraphicsPlatformRules.h"
#include "IGraphicsWin_Services.h"

namespace iplug::igraphics::win {

namespace {

UINT ItemFlags(const IPopupMenu& menu, int index)
{
  // GetItem is dereferenced without a check, so index must be within NumItems.
  const IPopupMenu::Item& item = *menu.GetItem(index);
  if (item.GetIsSeparator())
    return MF_SEPARATOR;
  UINT flags = MF_STRING;
  if (!item.GetEnabled())
    flags |= MF_GRAYED;
  if (item.GetIsTitle())
    flags |= MF_DISABLED;
  if (item.GetChecked())
    flags |= MF_CHECKED;
  if (platform::NativeMenuItemStartsColumn(menu, index))
    flags |= MF_MENUBARBREAK;
  return flags;
}

} // namespace

HMENU CreateNativeMenu(IPopupMenu& menu, int& counter)
{
  HMENU native = CreatePopupMenu();
  if (!native)
    return nullptr;
  // the items take their numbers before any submenu, so that numbering runs depth first
  const int first = counter;
  const int n = menu.NumItems();
  // All n numbers are reserved before any recursion. With counter 0 and three items, where item 1
  // has a two-item submenu, the items get 0 to 2 and the submenu gets 3 and 4.
  counter += n;
  for (int i = 0; i < n; ++i)
  {
    const UINT flags = ItemFlags(menu, i);
    const UINT_PTR id = static_cast<UINT_PTR>(first + i);
    if (flags & MF_SEPARATOR)
    {
      AppendMenuW(native, flags, id, nullptr);
      continue;
    }
    const std::wstring text = UTF8ToUTF16(platform::NativeMenuItemText(menu, i).c_str());
    IPopupMenu* submenu = menu.GetItem(i)->GetSubmenu();
    HMENU nativeSub = submenu ? CreateNativeMenu(*submenu, counter) : nullptr;
    // A submenu that cannot be created leaves the item as a plain command with its own ID.
    if (nativeSub)
      AppendMenuW(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(nativeSub), text.c_str());
    else
      AppendMenuW(native, flags, id, text.c_str());
  }
  return native;
}

} // namespace iplug::igraphics::win
