/*
 * A set of stateless free functions used by the platform windows. It converts rectangles and sizes
 * between editor units and device pixels, picks the frame timer's interval, and turns raw wheel
 * deltas into notches. It also filters characters typed into text entries, builds the file
 * chooser's filter strings, and works out native menu item texts and column breaks.
 * FindNativeMenuItem maps a native menu number back to its menu with a depth-first walk, so
 * numbers must be assigned in that same order.
 */
#include "IGraphicsPlatformRules.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace iplug::igraphics::platform {

IRect ToDeviceRect(const IRect& r, float scale)
{
  // The result always covers the editor rectangle: at scale 1.5, L 3.3 gives floor(4.95) = 4 and R
  // 10.1 gives ceil(15.15) = 16.
  return {std::floor(r.L * scale), std::floor(r.T * scale), std::ceil(r.R * scale), std::ceil(r.B * scale)};
}

IRect ToEditorRect(const IRect& deviceRect, float scale)
{
  return {std::floor(deviceRect.L / scale), std::floor(deviceRect.T / scale), std::ceil(deviceRect.R / scale),
          std::ceil(deviceRect.B / scale)};
}

void DeviceSize(int width, int height, float drawScale, float screenScale, int& deviceWidth, int& deviceHeight)
{
  // Each product is truncated on its own: width 101 at drawScale 1.5 gives 151.5, truncated to
  // 151, then times screenScale 2 gives 302.
  deviceWidth = static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(width) * drawScale)) * screenScale);
  deviceHeight = static_cast<int>(static_cast<float>(static_cast<int>(static_cast<float>(height) * drawScale)) * screenScale);
}

int RedrawTimerIntervalMs(int fps)
{
  constexpr int kFallbackMs = 15;
  constexpr int kShortestMs = 20;
  if (fps <= 0)
    return kFallbackMs;
  // This is integer division: 60 fps gives 16, which is below 20, so 15 is returned; 30 fps gives
  // 33.
  const int ms = 1000 / fps;
  return ms < kShortestMs ? kFallbackMs : ms;
}

float WheelDelta(int rawDelta)
{
  constexpr int kNotch = 120;
  // Integer division truncates towards zero: 240 gives 2, 119 gives 0 and -130 gives -1.
  return static_cast<float>(rawDelta / kNotch);
}

bool TextEntryAcceptsChar(bool hasParam, EParamKind kind, uint32_t ch)
{
  if (!hasParam)
    return true;
  // Each character is checked alone, so a sign is accepted at any position in the text.
  const bool digitOrSign = (ch >= '0' && ch <= '9') || ch == '+' || ch == '-';
  switch (kind)
  {
    case eKindBool:
    case eKindInt:
    case eKindEnum:
      return digitOrSign;
    case eKindDouble:
      return digitOrSign || ch == '.';
    default:
      return true;
  }
}

std::string FileFilterPattern(const char* extensions)
{
  std::istringstream words(extensions ? extensions : "");
  std::string pattern, extension;
  while (words >> extension)
    pattern += (pattern.empty() ? "*." : ";*.") + extension;
  return pattern.size() <= kMaxFileFilterChars ? pattern : std::string();
}

std::string DefaultFileExtension(const char* extensions)
{
  std::istringstream words(extensions ? extensions : "");
  std::string first;
  words >> first;
  return first;
}

std::string NativeMenuItemText(const IPopupMenu& menu, int index)
{
  const IPopupMenu::Item* item = menu.GetItem(index);
  if (!item)
    return {};
  std::string text;
  static constexpr const char* kPrefixFormats[] = {"%1d: ", "%02d: ", "%03d: "};
  if (menu.GetPrefix() >= 1 && menu.GetPrefix() <= IPopupMenu::kMaxPrefix)
  {
    char prefix[16];
    // With prefix mode 2, index 4 gives "05: ".
    std::snprintf(prefix, sizeof prefix, kPrefixFormats[menu.GetPrefix() - 1], index + 1);
    text = prefix;
  }
  for (const char* c = item->GetText(); *c; ++c)
  {
    text += *c;
    if (*c == '&')
      text += '&';
  }
  return text;
}

bool NativeMenuItemStartsColumn(const IPopupMenu& menu, int index)
{
  const int columns = menu.GetColumns();
  // Item 0 never starts a column; with 3 columns, items 3, 6 and so on do.
  if (columns <= 0 || menu.NumItems() >= IPopupMenu::kMaxItemsForColumns || index <= 0)
    return false;
  return index % columns == 0;
}

namespace {

// walks the numbering from first; returns the holder of number, or null with first moved past this menu's tree
IPopupMenu* FindInTree(IPopupMenu& menu, int number, int& first, int& itemIndex)
{
  // For a root with 3 items whose item 1 has a 2-item submenu, searching 4 misses the root (0–2),
  // moves first to 3, and the submenu returns itemIndex 1.
  const int n = menu.NumItems();
  if (number >= first && number < first + n)
  {
    itemIndex = number - first;
    return &menu;
  }
  first += n;
  for (int i = 0; i < n; ++i)
  {
    IPopupMenu* submenu = menu.GetItem(i)->GetSubmenu();
    if (!submenu)
      continue;
    if (IPopupMenu* found = FindInTree(*submenu, number, first, itemIndex))
      return found;
  }
  return nullptr;
}

} // namespace

IPopupMenu* FindNativeMenuItem(IPopupMenu& root, int number, int& itemIndex)
{
  int first = 0;
  itemIndex = -1;
  return number < 0 ? nullptr : FindInTree(root, number, first, itemIndex);
}

} // namespace iplug::igraphics::platform
