// The Windows window's services against the real user32 and shell (under Wine in the test command).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IGraphicsWin_FontFile.h"
#include "IGraphicsWin_Services.h"

using namespace iplug::igraphics;
using namespace iplug::igraphics::win;

namespace {

// Exercises the Windows services against real user32 and shell calls. FontFileBuilder assembles
// minimal TrueType faces and collections in memory for the font-file reader. NativeMenu wraps
// CreateNativeMenu and destroys the menu it returns, and MenuText reads an item's label back by
// position. The menu tests compare labels, states, ids and column breaks of a converted
// IPopupMenu. The text tests push UTF-8 through fixed and growing UTF-16 buffers, and the
// clipboard and shell tests call those wrappers directly.
std::wstring MenuText(HMENU menu, int position)
{
  wchar_t text[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
  return text;
}

struct NativeMenu
{
  // mCounter is declared before mMenu, so it is initialized first. This matters because
  // CreateNativeMenu receives it by reference in mMenu's initializer.
  explicit NativeMenu(IPopupMenu& model) : mCounter(0), mMenu(CreateNativeMenu(model, mCounter)) {}
  ~NativeMenu()
  {
    if (mMenu)
      DestroyMenu(mMenu);
  }
  // After creation this counts the entries converted, for example four for three items and a
  // separator.
  int mCounter;
  HMENU mMenu;
};

// A TrueType face with only the tables naming it ("head", "name"), its tables placed after base.
class FontFileBuilder
{
public:
  // Values are written big-endian, as TrueType stores them.
  void U16(uint32_t v) { mBytes.push_back(static_cast<uint8_t>(v >> 8)), mBytes.push_back(static_cast<uint8_t>(v)); }
  void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
  void Tag(const char* t) { mBytes.insert(mBytes.end(), t, t + 4); }

  // name records: (platform, encoding, language, text) with 16-bit text for platform 3
  struct Name
  {
    uint16_t platform, encoding, language;
    // Text for platform 3 is stored as two big-endian bytes per character. For other platforms it
    // is stored as its low byte only.
    std::u16string text;
  };
  // The layout is a 12-byte header, two 16-byte table entries (44 bytes), a 54-byte head table and
  // then the name table. Table offsets are absolute, which is why base is added to them.
  void Face(uint32_t base, uint16_t macStyle, const std::vector<Name>& names)
  {
    constexpr uint32_t kDirectory = 12 + 2 * 16, kHead = 54;
    std::vector<uint8_t> strings;
    for (const Name& n : names)
      for (char16_t c : n.text)
      {
        if (n.platform == 3)
          strings.push_back(static_cast<uint8_t>(c >> 8));
        strings.push_back(static_cast<uint8_t>(c));
      }
    // The size is a 6-byte header, 12 bytes per record and the strings. For example, one record
    // "Mac Only" on platform 1 gives 6 + 12 + 8 = 26.
    const uint32_t nameSize = 6 + 12 * static_cast<uint32_t>(names.size()) + static_cast<uint32_t>(strings.size());
    U32(0x00010000), U16(2), U16(32), U16(1), U16(0);
    // Each table entry is a tag, a zero checksum, an offset and a length.
    Tag("head"), U32(0), U32(base + kDirectory), U32(kHead);
    Tag("name"), U32(0), U32(base + kDirectory + kHead), U32(nameSize);
    for (uint32_t i = 0; i < kHead; i += 2)
      U16(i == 44 ? macStyle : 0);
    // The name table header holds format 0, the record count and the offset of the string storage.
    U16(0), U16(static_cast<uint32_t>(names.size())), U16(6 + 12 * static_cast<uint32_t>(names.size()));
    uint32_t offset = 0;
    for (const Name& n : names)
    {
      const uint32_t length = static_cast<uint32_t>(n.text.size()) * (n.platform == 3 ? 2 : 1);
      // Each record holds name id 1, the family, with its length and offset in bytes within the
      // string storage.
      U16(n.platform), U16(n.encoding), U16(n.language), U16(1), U16(length), U16(offset);
      offset += length;
    }
    mBytes.insert(mBytes.end(), strings.begin(), strings.end());
  }
  std::vector<uint8_t> mBytes;
};

std::vector<uint8_t> SingleFace(uint16_t macStyle, const std::vector<FontFileBuilder::Name>& names)
{
  FontFileBuilder b;
  // A lone face starts at byte 0 of the file.
  b.Face(0, macStyle, names);
  return b.mBytes;
}

} // namespace

TEST(GraphicsWinFontFile, FamilyAndStyleComeFromTheNameAndHeadTables)
{
  win::FontFileFace face;
  // the Windows US English name wins over a Macintosh one and another language
  const auto font = SingleFace(1 | 2 | 4, {{1, 0, 0, u"Mac Name"}, {3, 1, 0x407, u"Deutsch"}, {3, 1, 0x409, u"Brass Sans"}});
  ASSERT_EQ(FontFileFaceCount(font.data(), font.size()), 1);
  ASSERT_TRUE(ReadFontFileFace(font.data(), font.size(), 0, face));
  EXPECT_EQ(face.family, u"Brass Sans");
  EXPECT_TRUE(face.bold && face.italic && face.underline);

  const auto mac = SingleFace(2, {{1, 0, 0, u"Mac Only"}});
  ASSERT_TRUE(ReadFontFileFace(mac.data(), mac.size(), 0, face));
  EXPECT_EQ(face.family, u"Mac Only");
  EXPECT_FALSE(face.bold);
  EXPECT_TRUE(face.italic);
  // Index 1 is past the only face.
  EXPECT_FALSE(ReadFontFileFace(font.data(), font.size(), 1, face)); // a single font has one face
}

TEST(GraphicsWinFontFile, CollectionFacesAreReadByIndex)
{
  FontFileBuilder b;
  // The collection header is 'ttcf', a version and a count of 2, followed by two offset slots left
  // zero until the faces' starts are known.
  b.Tag("ttcf"), b.U32(0x00010000), b.U32(2);
  const size_t offsets = b.mBytes.size();
  b.U32(0), b.U32(0);
  std::vector<uint32_t> starts;
  for (const char16_t* family : {u"First", u"Second"})
  {
    const auto start = static_cast<uint32_t>(b.mBytes.size());
    starts.push_back(start);
    b.Face(start, 0, {{3, 1, 0x409, family}});
  }
  for (size_t i = 0; i < starts.size(); ++i)
    for (int k = 0; k < 4; ++k)
      b.mBytes[offsets + 4 * i + static_cast<size_t>(k)] = static_cast<uint8_t>(starts[i] >> (24 - 8 * k));
  win::FontFileFace face;
  ASSERT_EQ(FontFileFaceCount(b.mBytes.data(), b.mBytes.size()), 2);
  ASSERT_TRUE(ReadFontFileFace(b.mBytes.data(), b.mBytes.size(), 1, face));
  EXPECT_EQ(face.family, u"Second");
  EXPECT_FALSE(ReadFontFileFace(b.mBytes.data(), b.mBytes.size(), 2, face));
  // Indexes at or past the count and negative indexes are refused.
  EXPECT_FALSE(ReadFontFileFace(b.mBytes.data(), b.mBytes.size(), -1, face));
}

TEST(GraphicsWinFontFile, TruncatedOrGarbageDataIsRefused)
{
  const auto font = SingleFace(0, {{3, 1, 0x409, u"Brass Sans"}});
  win::FontFileFace face;
  // every cut of the file loses a table or the name; none may read past the end
  for (size_t size = 0; size < font.size(); ++size)
    EXPECT_FALSE(ReadFontFileFace(font.data(), size, 0, face)) << size;
  EXPECT_FALSE(ReadFontFileFace(nullptr, 100, 0, face));
  const std::vector<uint8_t> garbage(300, 0xFF);
  EXPECT_FALSE(ReadFontFileFace(garbage.data(), garbage.size(), 0, face));
  // a collection claiming more faces than its data holds
  const std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(FontFileFaceCount(collection.data(), collection.size()), 0);
  EXPECT_FALSE(ReadFontFileFace(collection.data(), collection.size(), 5, face));
  // an empty family names nothing
  const auto unnamed = SingleFace(0, {{3, 1, 0x409, u""}});
  EXPECT_FALSE(ReadFontFileFace(unnamed.data(), unnamed.size(), 0, face));
}

TEST(GraphicsWinMenu, NativeItemsShowPrefixesAndLiteralAmpersandsWithTheirStates)
{
  // Labels are expected to gain a numbered prefix such as "01: ".
  IPopupMenu model("", 2);
  model.AddItem("Low");
  model.AddItem("A&B")->SetChecked(true);
  model.AddItem("Off")->SetEnabled(false);
  model.AddSeparator();
  NativeMenu native(model);
  ASSERT_NE(native.mMenu, nullptr);

  ASSERT_EQ(GetMenuItemCount(native.mMenu), 4);
  EXPECT_EQ(MenuText(native.mMenu, 0), L"01: Low");
  // A literal ampersand is doubled so that Windows shows it instead of taking it as a mnemonic.
  EXPECT_EQ(MenuText(native.mMenu, 1), L"02: A&&B");
  EXPECT_TRUE(GetMenuState(native.mMenu, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(native.mMenu, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(native.mMenu, 3, MF_BYPOSITION) & MF_SEPARATOR);
  // The separator is counted too, giving 4.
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
  // The parent's items are numbered first, Sub as 0 and Plain as 1, and the submenu's Inner
  // follows as 2.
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
  // With two columns and three items, the break falls on the third item and not the second.
  ASSERT_TRUE(GetMenuItemInfoW(native.mMenu, 2, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_MENUBARBREAK);
  ASSERT_TRUE(GetMenuItemInfoW(native.mMenu, 1, TRUE, &info));
  EXPECT_FALSE(info.fType & MFT_MENUBARBREAK);
}

TEST(GraphicsWinText, FixedBuffersTakeWhatFitsAndRefuseTheRest)
{
  wchar_t buffer[32];
  const std::string fits(31, 'x');
  // Thirty-one characters plus the terminator exactly fill 32 wide characters.
  EXPECT_TRUE(UTF8ToUTF16(fits.c_str(), buffer, 32));
  EXPECT_EQ(std::wstring(buffer).size(), 31u);

  const std::string tooLong(32, 'x');
  EXPECT_FALSE(UTF8ToUTF16(tooLong.c_str(), buffer, 32));
  // On refusal the buffer is left as an empty string.
  EXPECT_STREQ(buffer, L"");

  EXPECT_FALSE(UTF8ToUTF16("\xC3\x28", buffer, 32)); // not UTF-8
  EXPECT_STREQ(buffer, L"");

  EXPECT_TRUE(UTF8ToUTF16("\xC3\xBC", buffer, 32));
  EXPECT_STREQ(buffer, L"\u00FC");
}

TEST(GraphicsWinText, WideTextRoundTripsThroughUTF8)
{
  // The four-byte sequence at the end becomes a surrogate pair in UTF-16, so the round trip covers
  // it.
  const char* utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE9\x9F\xB3 \xF0\x9F\x8E\xB5";
  std::string back;
  ASSERT_TRUE(UTF16ToUTF8(UTF8ToUTF16(utf8).c_str(), back));
  EXPECT_EQ(back, utf8);
  const wchar_t lonelySurrogate[] = {0xD800, 0};
  EXPECT_FALSE(UTF16ToUTF8(lonelySurrogate, back));
  // A failed conversion empties the output.
  EXPECT_EQ(back, "");
}

TEST(GraphicsWinClipboard, NonAsciiTextRoundTripsAndEmptyTextClearsIt)
{
  const char* utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE9\x9F\xB3";
  // The write is made with a null window handle.
  ASSERT_TRUE(WriteClipboardUTF8(utf8, nullptr));
  std::string read;
  ASSERT_TRUE(ReadClipboardUTF8(read));
  EXPECT_EQ(read, utf8);

  EXPECT_FALSE(WriteClipboardUTF8("", nullptr));
  // After the empty write the clipboard holds no text, so the read fails and leaves an empty
  // string.
  EXPECT_FALSE(ReadClipboardUTF8(read));
  EXPECT_EQ(read, "");
}

TEST(GraphicsWinShell, RevealingNoPathStartsNothing)
{
  EXPECT_FALSE(RevealPathInExplorer("", true));
  // Both an empty path and a null path are refused.
  EXPECT_FALSE(RevealPathInExplorer(nullptr, false));
}
