/*
 * Checks the pure rules a native window layer applies, with no window or display needed. The rules
 * cover redraw timer intervals, wheel notches, scaling between editor and device pixels, and which
 * characters text entry accepts for each parameter kind. They also cover file dialog patterns and
 * how popup menu items are labelled, split into columns and found by number. Each test feeds a
 * table of cases to one free function and compares the results.
 */
#include <gtest/gtest.h>

#include "IGraphicsPlatformRules.h"

using namespace iplug;
using namespace iplug::igraphics;
using namespace iplug::igraphics::platform;

TEST(PlatformRules, RedrawTimerFallsBackTo15MsBelow20)
{
  // The interval is 1000 / fps truncated, so 25 gives 40 and 50 gives 20. Rates of 51 and above,
  // zero and negative rates all use 15.
  const struct { int fps; int ms; } cases[] = {{60, 15}, {25, 40}, {50, 20}, {51, 15}, {1, 1000}, {0, 15}, {-5, 15}};
  for (const auto& c : cases)
    EXPECT_EQ(RedrawTimerIntervalMs(c.fps), c.ms) << "fps " << c.fps;
}

TEST(PlatformRules, WheelCountsWholeNotchesOnly)
{
  // One notch is 120 raw units, and partial notches are dropped toward zero: 239 gives 1, 60 and
  // -60 give 0, and -240 gives -2.
  const struct { int raw; float notches; } cases[] = {{60, 0.f}, {-240, -2.f}, {120, 1.f}, {-60, 0.f}, {239, 1.f}};
  for (const auto& c : cases)
    EXPECT_EQ(WheelDelta(c.raw), c.notches) << "raw " << c.raw;
}

TEST(PlatformRules, DeviceRectanglesRoundOutwardsBothWays)
{
  // At scale 1.5 the rect 1..3 becomes 1.5..4.5, which rounds outwards to 1..5. Back in editor
  // units, 1..5 is about 0.67..3.33, which rounds outwards to 0..4.
  const IRect device = ToDeviceRect(IRect(1.f, 1.f, 3.f, 3.f), 1.5f);
  EXPECT_EQ(device, IRect(1.f, 1.f, 5.f, 5.f));
  EXPECT_EQ(ToEditorRect(device, 1.5f), IRect(0.f, 0.f, 4.f, 4.f));
}

TEST(PlatformRules, DeviceSizeTruncatesEachStep)
{
  int w = 0, h = 0;
  // 790 x 1.5 is exactly 1185, and 213 x 1.5 = 319.5 truncates to 319.
  DeviceSize(790, 213, 1.f, 1.5f, w, h);
  EXPECT_EQ(w, 1185);
  EXPECT_EQ(h, 319);
  // 101 x 0.75 is cut to 75 before the screen scale doubles it
  DeviceSize(101, 101, 0.75f, 2.f, w, h);
  EXPECT_EQ(w, 150);
}

TEST(PlatformRules, TextEntryFilterFollowsTheParameterKind)
{
  // Integer kinds take digits and signs but no point. Doubles take a point but not an exponent
  // letter. Enums reject typed text. With no parameter, or with kind none, any character passes.
  const struct { bool hasParam; EParamKind kind; char ch; bool accepted; } cases[] = {
    {true, eKindInt, '7', true},    {true, eKindInt, '-', true},    {true, eKindInt, '+', true},
    {true, eKindInt, 'a', false},   {true, eKindInt, '.', false},   {true, eKindEnum, ' ', false},
    {true, eKindBool, '1', true},   {true, eKindDouble, '.', true}, {true, eKindDouble, 'e', false},
    {true, eKindNone, 'x', true},   {false, eKindInt, 'x', true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextEntryAcceptsChar(c.hasParam, c.kind, static_cast<uint32_t>(c.ch)), c.accepted)
      << "kind " << c.kind << " char " << c.ch;
  EXPECT_FALSE(TextEntryAcceptsChar(true, eKindDouble, 0x00B2)); // superscript two is no digit
}

TEST(PlatformRules, FileFilterJoinsExtensionPatternsAndRefusesAnOverlongOne)
{
  // Extensions are split on runs of spaces, each becomes *.ext, and they are joined with
  // semicolons. The default extension is the first one.
  EXPECT_EQ(FileFilterPattern("txt wav"), "*.txt;*.wav");
  EXPECT_EQ(FileFilterPattern("  fxp   fxb "), "*.fxp;*.fxb");
  EXPECT_EQ(DefaultFileExtension("  fxp fxb"), "fxp");
  EXPECT_EQ(FileFilterPattern(nullptr), "");
  // 60 five-letter extensions make a 479-character pattern
  std::string many;
  for (int i = 0; i < 60; ++i)
    many += "abcde ";
  // An overlong pattern gives an empty result rather than a truncated one.
  EXPECT_EQ(FileFilterPattern(many.c_str()), "");
}

TEST(PlatformRules, MenuTextsCarryThePrefixAndDoubleEveryAmpersand)
{
  // A non-zero prefix sets the digit count of the one-based item number, zero-padded and followed
  // by a colon and a space. Prefix 0 leaves the text unnumbered, and each & is doubled.
  const struct { int prefix; int index; const char* text; const char* shown; } cases[] = {
    {2, 0, "Low", "01: Low"}, {1, 9, "Ten", "10: Ten"}, {3, 1, "Two", "002: Two"},
    {0, 0, "A&B", "A&&B"},    {0, 0, "&&", "&&&&"},
  };
  for (const auto& c : cases)
  {
    IPopupMenu menu("", c.prefix);
    // Filler items move the tested item to its index, since the number follows the position.
    for (int i = 0; i <= c.index; ++i)
      menu.AddItem(i == c.index ? c.text : "filler");
    EXPECT_EQ(NativeMenuItemText(menu, c.index), c.shown);
  }
}

TEST(PlatformRules, MenuColumnsBreakEveryCItemsUnlessTheMenuIsLong)
{
  IPopupMenu menu;
  menu.SetColumns(3);
  for (int i = 0; i < 7; ++i)
    menu.AddItem("item");
  std::vector<int> breaks;
  for (int i = 0; i < menu.NumItems(); ++i)
    if (NativeMenuItemStartsColumn(menu, i))
      breaks.push_back(i);
  // With 3 columns over 7 items, items 3 and 6 begin new columns.
  EXPECT_EQ(breaks, (std::vector<int>{3, 6}));

  IPopupMenu longMenu;
  longMenu.SetColumns(3);
  for (int i = 0; i < IPopupMenu::kMaxItemsForColumns; ++i)
    longMenu.AddItem("item");
  // A menu of kMaxItemsForColumns items gets no column break.
  EXPECT_FALSE(NativeMenuItemStartsColumn(longMenu, 3));
}

// root: A, B > (B1, B2 > (X)), C > (C1): items 0-2, B's 3-4, B2's 5, C's 6
TEST(PlatformRules, MenuNumbersRunDepthFirstAfterEachMenusOwnItems)
{
  IPopupMenu root;
  root.AddItem("A");
  auto* b = new IPopupMenu;
  b->AddItem("B1");
  auto* b2 = new IPopupMenu;
  b2->AddItem("X");
  b->AddItem("B2", b2);
  root.AddItem("B", b);
  auto* c = new IPopupMenu;
  c->AddItem("C1");
  root.AddItem("C", c);

  // Number 7 lies past the last item and -1 is negative, so neither finds a holder.
  const struct { int number; IPopupMenu* holder; int index; } cases[] = {
    {0, &root, 0}, {2, &root, 2}, {3, b, 0}, {4, b, 1}, {5, b2, 0}, {6, c, 0}, {7, nullptr, -1}, {-1, nullptr, -1},
  };
  for (const auto& k : cases)
  {
    int index = -2;
    EXPECT_EQ(FindNativeMenuItem(root, k.number, index), k.holder) << "number " << k.number;
    // The index is checked only when an item is found.
    if (k.holder)
    {
      EXPECT_EQ(index, k.index) << "number " << k.number;
    }
  }
}
