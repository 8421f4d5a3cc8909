#pragma once
// Rules every platform window honours, whatever its system: the rounding between editor units
// and device pixels, the frame clock's timer interval, wheel steps, the native text entry's
// states and character filter, and the native menu's numbering and item texts.
// [ui thread]
#include <cstdint>
#include <string>

#include "IGraphicsStructs.h"
#include "IPlugParameter.h"
#include "IPopupMenu.h"

namespace iplug::igraphics::platform {

// an editor rectangle covered in device pixels: left and top floored, right and bottom ceiled
IRect ToDeviceRect(const IRect& r, float scale);
// a device rectangle in editor units, rounded outwards the same way
IRect ToEditorRect(const IRect& deviceRect, float scale);
// the editor's size in device pixels, every step truncating
void DeviceSize(int width, int height, float drawScale, float screenScale, int& deviceWidth, int& deviceHeight);

// The interval of the timer that drives frames without a vertical-blank clock: floor(1000 / fps),
// 15 ms when that is below 20 (or for no frame rate).
int RedrawTimerIntervalMs(int fps);

// Wheel notches from the system's raw delta (120 a notch), whole notches only.
float WheelDelta(int rawDelta);

// Native text entry: what the next frame tick does with it.
enum ETextEntryState : int
{
  eTextEntryNone = 0,
  eTextEntryEditing = 1,   // the entry has the focus
  eTextEntryRefreshed = 2, // a frame was drawn around the open entry
  eTextEntryCancel = 3,
  eTextEntryCommit = 4
};

// Whether a typed character reaches an entry editing a parameter of this kind (hasParam false:
// an entry for no parameter, which takes everything).
bool TextEntryAcceptsChar(bool hasParam, EParamKind kind, uint32_t ch);

// The file chooser's one filter from a blank-separated extension list ("txt wav" gives "*.txt;*.wav"), and
// its default extension (the first). A pattern longer than the system's 255 characters is refused: empty.
constexpr size_t kMaxFileFilterChars = 255;
std::string FileFilterPattern(const char* extensions);
std::string DefaultFileExtension(const char* extensions);

// Native menus number their items with one running counter from 0: a menu takes the next n
// numbers for its n items, then its submenus are numbered, in item order (depth first).

// the text a native menu shows for item index: the numbering prefix of the menu's prefix mode,
// and every "&" doubled so that none becomes a mnemonic
std::string NativeMenuItemText(const IPopupMenu& menu, int index);
// whether item index opens a new column (column count set, fewer than the column limit of items)
bool NativeMenuItemStartsColumn(const IPopupMenu& menu, int index);
// the (sub)menu holding the item of that number and the item's index in it; null when no item has it
IPopupMenu* FindNativeMenuItem(IPopupMenu& root, int number, int& itemIndex);

} // namespace iplug::igraphics::platform
