// The editor's Windows window in a host window of the test's own (under Wine on Xvfb in the test command).
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "IGraphicsWin.h"
#include "RecordingGraphics.h"

namespace ig = iplug::igraphics;
using testsupport::RecordingDelegate;
using testsupport::TestControl;

namespace {

// Editor size used by most tests. The host window below is made 40 wider and 60 taller than this,
// so the editor's client area can be checked against these exact numbers.
constexpr int kWidth = 200;
constexpr int kHeight = 120;

// A top-level window standing in for the host's editor view.
class HostWindowFixture : public ::testing::Test
{
protected:
  // Creates a visible top-level STATIC window to act as the parent that each editor opens into. An
  // ASSERT here ends the test before its body runs if creation fails.
  void SetUp() override
  {
    mHost = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 60,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(mHost, nullptr);
  }
  // Editors are released before the host window is destroyed, so each editor is torn down while
  // its parent window still exists.
  void TearDown() override
  {
    mGraphics.clear();
    if (mHost)
      DestroyWindow(mHost);
  }

  // The editor is owned by mGraphics, so it lives until TearDown. Its heap address stays fixed
  // when the vector grows, which keeps the returned reference valid across later calls to Make.
  // The resource module is the test executable's own.
  ig::IGraphicsWin& Make(int w = kWidth, int h = kHeight)
  {
    auto g = std::make_unique<ig::IGraphicsWin>(mDelegate, w, h, 60);
    g->SetResourceModule(GetModuleHandleW(nullptr));
    mGraphics.push_back(std::move(g));
    return *mGraphics.back();
  }

  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
  // returns a reference. A failed open is recorded and the test carries on.
  ig::IGraphicsWin& Open()
  {
    ig::IGraphicsWin& graphics = Make();
    EXPECT_NE(graphics.OpenWindow(mHost), nullptr);
    return graphics;
  }

  // Adds a control covering the whole editor area to g and hands back a reference, so a test can
  // read the events it recorded. paramIdx links it to one of the delegate's parameters, or to
  // none.
  TestControl& AttachTestControl(ig::IGraphicsWin& g, int paramIdx = ig::kNoParameter)
  {
    auto* control = new TestControl(ig::IRect(0.f, 0.f, kWidth, kHeight), paramIdx);
    g.AttachControl(control);
    return *control;
  }

  // Dispatches every message already queued for this thread and returns without waiting for more.
  static void Pump()
  {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Shared by every editor a test makes, so counters such as mLayouts add up across all of them.
  RecordingDelegate mDelegate;
  HWND mHost = nullptr;
  std::vector<std::unique_ptr<ig::IGraphicsWin>> mGraphics;
};

// Reads the whole font file into memory. If the file cannot be opened, the iterators meet at once
// and the vector comes back empty, which callers check.
std::vector<char> FontFileBytes()
{
  std::ifstream in(TALVEN_FONT_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks the tooltip control for the text of the tool registered under the editor window, using its
// handle as both window and id. If no text is set, the zeroed 80-byte buffer gives an empty
// string.
std::string TooltipText(HWND tooltip, HWND tool)
{
  char text[80] = {};
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = tool;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
  return text;
}

// the name of some TrueType family the system has (Wine takes the host's fonts)
std::string AnyInstalledFamily()
{
  // DEFAULT_CHARSET with an empty face name lists every family the system has.
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::wstring family;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
    dc, &query,
    [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) -> int {
      // Returning 1 skips families that are not TrueType and vertical '@' variants. Returning 0
      // stops the enumeration at the first usable family, whose name was just stored. If none is
      // found, family stays empty.
      if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@')
        return 1;
      *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
      return 0;
    },
    reinterpret_cast<LPARAM>(&family), 0);
  ReleaseDC(nullptr, dc);
  // Narrows each wide character to a char, which keeps ASCII family names intact.
  return std::string(family.begin(), family.end());
}

// True while the editors' window class is registered for this executable's module.
bool ClassRegistered()
{
  WNDCLASSW wc{};
  return GetClassInfoW(GetModuleHandleW(nullptr), L"IPlugWndClass", &wc) != 0;
}

} // namespace

// Two editors share one window class, which is counted per open window and unregistered only when
// the last editor closes.
TEST_F(HostWindowFixture, ChildWindowOfTheClassLivesWhileAnyEditorUsesIt)
{
  ig::IGraphicsWin& first = Open();
  auto* child = static_cast<HWND>(first.GetWindow());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), mHost);
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  EXPECT_STREQ(className, L"IPlugWndClass");
  RECT r{};
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, kWidth);
  EXPECT_EQ(r.bottom, kHeight);
  EXPECT_STREQ(first.PlatformName(), "win32");

  ig::IGraphicsWin& second = Open();
  EXPECT_EQ(ig::IGraphicsWin::WindowClassUseCount(), 2);
  first.CloseWindow();
  EXPECT_EQ(ig::IGraphicsWin::WindowClassUseCount(), 1);
  EXPECT_TRUE(ClassRegistered());
  // open and close again: the controls are laid out anew
  EXPECT_NE(first.OpenWindow(mHost), nullptr);
  // The delegate is shared, so this counts three layouts: the first open, the second editor's
  // open, and the reopen of the first.
  EXPECT_EQ(mDelegate.mLayouts, 3);
  first.CloseWindow();
  second.CloseWindow();
  EXPECT_EQ(ig::IGraphicsWin::WindowClassUseCount(), 0);
  EXPECT_FALSE(ClassRegistered());
}

TEST_F(HostWindowFixture, WheelCountsWholeNotchesAtItsScreenPosition)
{
  ig::IGraphicsWin& g = Open();
  TestControl& control = AttachTestControl(g);
  auto* child = static_cast<HWND>(g.GetWindow());
  POINT p{10, 10};
  // WM_MOUSEWHEEL carries screen coordinates, so the client point (10, 10) is converted before
  // sending.
  ClientToScreen(child, &p);
  // The wheel delta travels as a signed 16-bit value in the high word. 60 is half of a 120-unit
  // notch and reports "wheel 0"; -240 reports "wheel -2".
  for (int raw : {60, -240})
    SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(raw))), MAKELPARAM(p.x, p.y));
  std::vector<std::string> wheels;
  // rfind from position 0 is a prefix test, keeping only events that start with "wheel".
  for (const std::string& e : control.mEvents)
    if (e.rfind("wheel", 0) == 0)
      wheels.push_back(e);
  EXPECT_EQ(wheels, (std::vector<std::string>{"wheel 0", "wheel -2"}));
}

TEST_F(HostWindowFixture, TextEntryFiltersCharactersAndCommitsOrCancelsAtTheNextTick)
{
  ig::IGraphicsWin& g = Open();
  TestControl& mode = AttachTestControl(g, RecordingDelegate::kMode);
  TestControl& freq = AttachTestControl(g, RecordingDelegate::kFreq);
  const ig::IRect bounds(10.f, 10.f, 110.f, 40.f);
  const auto typed = [](HWND edit) {
    wchar_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    return std::wstring(text);
  };

  // an enumeration (like an integer) takes digits and signs only; Escape closes at the next tick, unchanged
  g.CreateTextEntry(mode, ig::ITextStyle(), bounds, "", 0);
  HWND edit = g.GetTextEntryWindow();
  ASSERT_NE(edit, nullptr);
  for (wchar_t c : {L'a', L'.', L'2', L'x', L'-'})
    SendMessageW(edit, WM_CHAR, c, 0);
  // 'a', '.' and 'x' are dropped, leaving only the digit and the sign.
  EXPECT_EQ(typed(edit), L"2-");
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  // Escape only records the outcome; the edit window is still open until the display tick that
  // follows.
  EXPECT_EQ(g.GetTextEntryState(), 3);
  g.OnDisplayTick(0);
  EXPECT_EQ(g.GetTextEntryWindow(), nullptr);
  // A cancelled entry sends the delegate nothing.
  EXPECT_TRUE(mDelegate.mEvents.empty());

  // a continuous parameter also takes the decimal point; Return commits at the next tick
  g.CreateTextEntry(freq, ig::ITextStyle(), bounds, "", 0);
  edit = g.GetTextEntryWindow();
  ASSERT_NE(edit, nullptr);
  for (wchar_t c : {L'2', L'5', L'e', L'.', L'5'})
    SendMessageW(edit, WM_CHAR, c, 0);
  // 'e' is refused even for a continuous parameter; the decimal point is kept.
  EXPECT_EQ(typed(edit), L"25.5");
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(g.GetTextEntryState(), 4);
  g.OnDisplayTick(0);
  EXPECT_EQ(g.GetTextEntryWindow(), nullptr);
  // The control holds 0.0255 rather than the typed 25.5.
  EXPECT_NEAR(freq.GetValue(), 0.0255, 1e-9);
  EXPECT_FALSE(mDelegate.mEvents.empty());
}

TEST_F(HostWindowFixture, NativeMenuClosedWithoutAChoiceReturnsNothing)
{
  ig::IGraphicsWin& g = Open();
  ig::IPopupMenu menu("", 2);
  menu.AddItem("Low");
  // the menu is dismissed as soon as it tracks
  SetTimer(static_cast<HWND>(g.GetWindow()), 77, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
  });
  bool isAsync = true;
  // The menu is tracked synchronously: the call returns only after the menu has closed, clears
  // isAsync, and returns null because no item was chosen.
  EXPECT_EQ(g.OpenPlatformMenu(menu, ig::IRect(0.f, 0.f, 10.f, 10.f), isAsync), nullptr);
  EXPECT_FALSE(isAsync);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
}

TEST_F(HostWindowFixture, MemoryFontIsRegisteredOncePerNameAndReleasedWithTheLastEditor)
{
  const std::vector<char> bytes = FontFileBytes();
  ASSERT_FALSE(bytes.empty());
  // Other editors may already share the static font tables, so counts are compared with this
  // baseline. Each constructed editor adds one share.
  const int shares = ig::IGraphicsWin::FontTableShares();
  auto first = std::make_unique<ig::IGraphicsWin>(mDelegate, kWidth, kHeight);
  auto second = std::make_unique<ig::IGraphicsWin>(mDelegate, kWidth, kHeight);
  EXPECT_EQ(ig::IGraphicsWin::FontTableShares(), shares + 2);

  ig::PlatformFontPtr font = first->LoadFontFromMemory("Roboto-Regular", bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsSystem());
  EXPECT_EQ(static_cast<ig::IGraphicsWin::Font&>(*font).GetStyle(), "");
  // the backend gets the file GDI holds for the font
  const ig::IFontDataPtr data = font->GetFontData();
  ASSERT_TRUE(data->IsValid());
  EXPECT_EQ(data->GetFaceIdx(), 0);
  // The font data holds exactly the bytes that were loaded.
  EXPECT_EQ(std::vector<char>(data->Get(), data->Get() + data->GetSize()), bytes);

  first->CacheFontHandle("Roboto-Regular", font);
  // Caching one name three times across two editors, and loading it twice, leaves one memory font
  // and one cache entry.
  first->CacheFontHandle("Roboto-Regular", font);
  ig::PlatformFontPtr again = second->LoadFontFromMemory("Roboto-Regular", bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(again, nullptr);
  second->CacheFontHandle("Roboto-Regular", again);
  EXPECT_EQ(ig::IGraphicsWin::MemoryFontCount(), 1);
  EXPECT_EQ(ig::IGraphicsWin::CachedFontCount(), 1);

  first.reset();
  // The second editor still holds a share, so the font survives the first one's destruction.
  EXPECT_EQ(ig::IGraphicsWin::MemoryFontCount(), 1);
  second.reset();
  EXPECT_EQ(ig::IGraphicsWin::FontTableShares(), shares);
  // Only when this test held the sole shares can the tables be expected to be empty now.
  if (shares == 0)
  {
    EXPECT_EQ(ig::IGraphicsWin::MemoryFontCount(), 0);
    EXPECT_EQ(ig::IGraphicsWin::CachedFontCount(), 0);
  }
}

TEST_F(HostWindowFixture, FontsLoadFromFilesAndSystemFontsMustExist)
{
  ig::IGraphicsWin& g = Make();
  ig::PlatformFontPtr file = g.LoadFontFromFile("file font", TALVEN_FONT_FILE);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->GetFontData()->IsValid());
  EXPECT_EQ(g.LoadFontFromFile("missing", "no-such-font.ttf"), nullptr);
  const std::vector<char> garbage(4096, 'x');
  // Bytes that are not a font, and a null pointer with zero length, both fail and return null.
  EXPECT_EQ(g.LoadFontFromMemory("garbage", garbage.data(), static_cast<int>(garbage.size())), nullptr);
  EXPECT_EQ(g.LoadFontFromMemory("empty", nullptr, 0), nullptr);

  const std::string family = AnyInstalledFamily();
  ASSERT_FALSE(family.empty());
  // Passing 1 as the last argument asks for the bold style. It is checked below through the style
  // name and the GDI weight 700.
  ig::PlatformFontPtr bold = g.LoadSystemFont("sans bold", family.c_str(), 1);
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->IsSystem());
  EXPECT_EQ(static_cast<ig::IGraphicsWin::Font&>(*bold).GetStyle(), "Bold");
  LOGFONTW logical{};
  ASSERT_EQ(GetObjectW(static_cast<ig::IGraphicsWin::Font&>(*bold).GetFont(), sizeof logical, &logical),
            static_cast<int>(sizeof logical));
  EXPECT_EQ(logical.lfWeight, 700);
  EXPECT_TRUE(bold->GetFontData()->IsValid());
  EXPECT_EQ(g.LoadSystemFont("missing", "No Such Family Anywhere", 0), nullptr);
  // a name too long for GDI is refused, not cut into another family's
  EXPECT_EQ(g.LoadSystemFont("long", (family + std::string(32, ' ')).c_str(), 0), nullptr);
  EXPECT_EQ(g.LoadSystemFont("null", nullptr, 0), nullptr);
}

TEST_F(HostWindowFixture, TextEntryTakesACopyOfTheCachedFontAtTheDeviceSize)
{
  ig::IGraphicsWin& g = Open();
  ASSERT_TRUE(g.LoadFont("entry font", TALVEN_FONT_FILE));
  TestControl& freq = AttachTestControl(g, RecordingDelegate::kFreq);
  const ig::ITextStyle style(17.f, ig::kColorBlack, "entry font");
  g.CreateTextEntry(freq, style, ig::IRect(10.f, 10.f, 110.f, 40.f), "", 0);
  HWND edit = g.GetTextEntryWindow();
  ASSERT_NE(edit, nullptr);
  auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW logical{};
  ASSERT_EQ(GetObjectW(font, sizeof logical, &logical), static_cast<int>(sizeof logical));
  // The edit control's font is a GDI font built at the style's size 17, with the face name taken
  // from the loaded file.
  EXPECT_EQ(logical.lfHeight, 17);
  EXPECT_STREQ(logical.lfFaceName, L"Roboto");
  g.CancelPlatformTextEntry();
  g.OnDisplayTick(0);
  EXPECT_EQ(g.GetTextEntryWindow(), nullptr);
}

TEST_F(HostWindowFixture, TooltipWindowFollowsTheHoveredControlAndClosesWithTheEditor)
{
  ig::IGraphicsWin& plain = Open();
  // Without EnableTooltips before OpenWindow, no tooltip window is created.
  EXPECT_EQ(plain.GetTooltipWindow(), nullptr); // tooltips are off unless the layout turns them on
  plain.CloseWindow();

  ig::IGraphicsWin& g = Make();
  g.EnableTooltips(true);
  ASSERT_NE(g.OpenWindow(mHost), nullptr);
  auto* editor = static_cast<HWND>(g.GetWindow());
  HWND tooltip = g.GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  wchar_t className[64] = {};
  GetClassNameW(tooltip, className, 64);
  EXPECT_STREQ(className, L"tooltips_class32");
  // a popup's owner is the top-level window of the child it was created for
  EXPECT_EQ(GetWindow(tooltip, GW_OWNER), GetAncestor(editor, GA_ROOT));
  // One tool, registered for the editor window itself; its text changes with the hovered control.
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

  // Attached first, so the two half-width controls attached after it are the ones hit at (20, 20)
  // and (150, 20).
  g.AttachControl(new TestControl(ig::IRect(0.f, 0.f, kWidth, kHeight))); // the background takes no hover
  auto* left = new TestControl(ig::IRect(0.f, 0.f, 100.f, kHeight));
  // The UTF-8 bytes for ü are converted, so the tooltip reads back the single ANSI byte 0xFC.
  left->SetTooltip("Gain \xC3\xBC"); // shown in the ANSI code page
  g.AttachControl(left);
  g.AttachControl(new TestControl(ig::IRect(100.f, 0.f, kWidth, kHeight)));
  // Moving only picks the control; the text is set when WM_MOUSEHOVER arrives.
  SendMessageW(editor, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  SendMessageW(editor, WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(TooltipText(tooltip, editor), "Gain \xFC");
  // another control hides the tip until the system reports a hover there
  SendMessageW(editor, WM_MOUSEMOVE, 0, MAKELPARAM(150, 20));
  EXPECT_EQ(TooltipText(tooltip, editor), "");
  SendMessageW(editor, WM_MOUSEHOVER, 0, MAKELPARAM(150, 20));
  EXPECT_EQ(TooltipText(tooltip, editor), ""); // it has no tip
  SendMessageW(editor, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  SendMessageW(editor, WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
  // Leaving the editor clears the text, even after a hover had shown it.
  SendMessageW(editor, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(TooltipText(tooltip, editor), "");

  g.CloseWindow();
  // Closing the editor destroys its tooltip window and clears the handle.
  EXPECT_FALSE(IsWindow(tooltip));
  EXPECT_EQ(g.GetTooltipWindow(), nullptr);
}

TEST(GraphicsWinTouch, PointsBecomeDownUpAndMoveListsInEditorUnits)
{
  const auto point = [](DWORD id, LONG x, LONG y, DWORD flags, DWORD width = 0) {
    TOUCHINPUT t{};
    // The comma operator sets all four fields in one statement.
    t.dwID = id, t.x = x, t.y = y, t.dwFlags = flags;
    if (width)
      t.dwMask = TOUCHINPUTMASKF_CONTACTAREA, t.cxContact = width;
    return t;
  };
  std::map<uintptr_t, ig::IMouseEvent> touches;
  const POINT origin{100, 50};
  ig::IGraphicsWin::TouchLists down;
  // hundredths of a screen pixel, less the window's origin, over the combined scale 2
  const TOUCHINPUT first[] = {point(7, 12345, 6789, TOUCHEVENTF_DOWN, 850), point(8, 20000, 10000, TOUCHEVENTF_DOWN)};
  ig::IGraphicsWin::TranslateTouches(first, 2, origin, 2.f, touches, down);
  ASSERT_EQ(down.down.size(), 2u);
  EXPECT_FLOAT_EQ(down.down[0].x, 11.5f);
  EXPECT_FLOAT_EQ(down.down[0].y, 8.5f);
  EXPECT_EQ(down.down[0].mods.touchId, 7u);
  // The contact width is passed through unscaled as the radius; a touch without a contact area
  // gets 0.
  EXPECT_FLOAT_EQ(down.down[0].mods.touchRadius, 850.f);
  EXPECT_FLOAT_EQ(down.down[1].mods.touchRadius, 0.f);
  EXPECT_EQ(touches.size(), 2u);

  ig::IGraphicsWin::TouchLists later;
  const TOUCHINPUT second[] = {point(7, 12545, 6789, TOUCHEVENTF_MOVE), point(9, 20000, 10000, TOUCHEVENTF_MOVE),
                               point(8, 20000, 10000, TOUCHEVENTF_UP)};
  ig::IGraphicsWin::TranslateTouches(second, 3, origin, 2.f, touches, later);
  ASSERT_EQ(later.move.size(), 2u);
  // Touch 7 moves to 12545 / 100 = 125 - 100 = 25, divided by 2 gives 12.5. That is 1 past its
  // stored 11.5.
  EXPECT_FLOAT_EQ(later.move[0].dX, 1.f);
  EXPECT_FLOAT_EQ(later.move[0].dY, 0.f);
  EXPECT_FLOAT_EQ(later.move[1].dX, 0.f); // a touch never seen going down moves from where it is
  ASSERT_EQ(later.up.size(), 1u);
  EXPECT_EQ(later.up[0].mods.touchId, 8u);
  EXPECT_TRUE(later.down.empty());
  // A touch that goes up leaves the map, a moved touch keeps its new position, and an unknown
  // moving touch is added.
  EXPECT_EQ(touches.count(8), 0u);
  EXPECT_FLOAT_EQ(touches.at(7).x, 12.5f);
  EXPECT_EQ(touches.count(9), 1u);
}

TEST(GraphicsWinScale, DotsPerInchOver96WithOneForTheDefaultAndAFailedQuery)
{
  // Scale is dpi / 96, so 120 gives 1.25. A dpi of 0 falls back to 1.
  const std::pair<unsigned, float> cases[] = {{96, 1.f}, {0, 1.f}, {120, 1.25f}, {144, 1.5f}, {192, 2.f}};
  for (const auto& [dpi, scale] : cases)
    EXPECT_EQ(ig::IGraphicsWin::ScaleOfDpi(dpi), scale) << dpi;
}

// Runs where the display is at 144 dpi (scripts/test-windows.sh gives it a Wine prefix of its own).
TEST_F(HostWindowFixture, At144DpiTheEditorOpensAtScaleOneAndTheFirstTickAppliesOneAndAHalf)
{
  // Without this call, the host window's dpi reads 96 and the test skips.
  SetProcessDPIAware(); // an unaware process is told 96 whatever the display
  if (GetDpiForWindow(mHost) != 144)
    GTEST_SKIP() << "the display is at " << GetDpiForWindow(mHost) << " dpi";
  ig::IGraphicsWin& g = Make(790, 213);
  ASSERT_NE(g.OpenWindow(mHost), nullptr);
  auto* child = static_cast<HWND>(g.GetWindow());
  RECT r{};
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 790);
  EXPECT_EQ(r.bottom, 213);
  EXPECT_EQ(g.GetWindowScale(), 1.f);

  // the frame clock's next tick finds the window's scale
  for (int i = 0; i < 1000 && g.GetWindowScale() != 1.5f; ++i)
  {
    Pump();
    Sleep(10);
  }
  EXPECT_EQ(g.GetWindowScale(), 1.5f);
  GetClientRect(child, &r);
  // 790 × 1.5 = 1185 exactly, while 213 × 1.5 = 319.5 ends up as 319.
  EXPECT_EQ(r.right, 1185);
  EXPECT_EQ(r.bottom, 319);
}
