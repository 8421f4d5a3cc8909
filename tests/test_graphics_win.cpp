// The Windows window's services against the real user32 and shell (under Wine in the test command).
#include <gtest/gtest.h>

#include <string>

#include "IGraphicsWin_Services.h"

using namespace iplug::igraphics;
using namespace iplug::igraphics::win;

namespace {

std::wstring MenuText(HMENU menu, int position)
{
  wchar_t text[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
  return text;
}

struct NativeMenu
{
  explicit NativeMenu(IPopupMenu& model) : mCounter(0), mMenu(CreateNativeMenu(model, mCounter)) {}
  ~NativeMenu()
  {
    if (mMenu)
      DestroyMenu(mMenu);
  }
  int mCounter;
  HMENU mMenu;
};

} // namespace

TEST(GraphicsWinMenu, NativeItemsShowPrefixesAndLiteralAmpersandsWithTheirStates)
{
  IPopupMenu model("", 2);
  model.AddItem("Low");
  model.AddItem("A&B")->SetChecked(true);
  model.AddItem("Off")->SetEnabled(false);
  model.AddSeparator();
  NativeMenu native(model);
  ASSERT_NE(native.mMenu, nullptr);

  ASSERT_EQ(GetMenuItemCount(native.mMenu), 4);
  EXPECT_EQ(MenuText(native.mMenu, 0), L"01: Low");
  EXPECT_EQ(MenuText(native.mMenu, 1), L"02: A&&B");
  EXPECT_TRUE(GetMenuState(native.mMenu, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(native.mMenu, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(native.mMenu, 3, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(native.mCounter, 4);
}

TEST(GraphicsWinMenu, SubmenuItemsAreNumberedAfterTheirParentsItems)
{
  IPopupMenu model;
  auto* sub = new IPopupMenu;
  sub->AddItem("Inner");
  model.AddItem("Sub", sub);
  model.AddItem("Plain");
  NativeMenu native(model);
  ASSERT_NE(native.mMenu, nullptr);

  HMENU nativeSub = GetSubMenu(native.mMenu, 0);
  ASSERT_NE(nativeSub, nullptr);
  EXPECT_EQ(GetMenuItemID(native.mMenu, 1), 1u);
  EXPECT_EQ(GetMenuItemID(nativeSub, 0), 2u);
  EXPECT_EQ(MenuText(nativeSub, 0), L"Inner");
}

TEST(GraphicsWinMenu, ColumnsBreakAtTheirItems)
{
  IPopupMenu model;
  model.SetColumns(2);
  for (const char* text : {"a", "b", "c"})
    model.AddItem(text);
  NativeMenu native(model);
  ASSERT_NE(native.mMenu, nullptr);

  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(native.mMenu, 2, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_MENUBARBREAK);
  ASSERT_TRUE(GetMenuItemInfoW(native.mMenu, 1, TRUE, &info));
  EXPECT_FALSE(info.fType & MFT_MENUBARBREAK);
}

TEST(GraphicsWinText, FixedBuffersTakeWhatFitsAndRefuseTheRest)
{
  wchar_t buffer[32];
  const std::string fits(31, 'x');
  EXPECT_TRUE(UTF8ToUTF16(fits.c_str(), buffer, 32));
  EXPECT_EQ(std::wstring(buffer).size(), 31u);

  const std::string tooLong(32, 'x');
  EXPECT_FALSE(UTF8ToUTF16(tooLong.c_str(), buffer, 32));
  EXPECT_STREQ(buffer, L"");

  EXPECT_FALSE(UTF8ToUTF16("\xC3\x28", buffer, 32)); // not UTF-8
  EXPECT_STREQ(buffer, L"");

  EXPECT_TRUE(UTF8ToUTF16("\xC3\xBC", buffer, 32));
  EXPECT_STREQ(buffer, L"\u00FC");
}

TEST(GraphicsWinText, WideTextRoundTripsThroughUTF8)
{
  const char* utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE9\x9F\xB3 \xF0\x9F\x8E\xB5";
  std::string back;
  ASSERT_TRUE(UTF16ToUTF8(UTF8ToUTF16(utf8).c_str(), back));
  EXPECT_EQ(back, utf8);
  const wchar_t lonelySurrogate[] = {0xD800, 0};
  EXPECT_FALSE(UTF16ToUTF8(lonelySurrogate, back));
  EXPECT_EQ(back, "");
}

TEST(GraphicsWinClipboard, NonAsciiTextRoundTripsAndEmptyTextClearsIt)
{
  const char* utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE9\x9F\xB3";
  ASSERT_TRUE(WriteClipboardUTF8(utf8, nullptr));
  std::string read;
  ASSERT_TRUE(ReadClipboardUTF8(read));
  EXPECT_EQ(read, utf8);

  EXPECT_FALSE(WriteClipboardUTF8("", nullptr));
  EXPECT_FALSE(ReadClipboardUTF8(read));
  EXPECT_EQ(read, "");
}

TEST(GraphicsWinShell, RevealingNoPathStartsNothing)
{
  EXPECT_FALSE(RevealPathInExplorer("", true));
  EXPECT_FALSE(RevealPathInExplorer(nullptr, false));
}
