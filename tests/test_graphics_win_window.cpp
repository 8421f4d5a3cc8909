// The editor's Windows window in a host window of the test's own (under Wine on Xvfb in the test command).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "IGraphicsWin.h"
#include "RecordingGraphics.h"

namespace ig = iplug::igraphics;
using testsupport::RecordingDelegate;
using testsupport::TestControl;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// A top-level window standing in for the host's editor view.
class HostWindowFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHost = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 60,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(mHost, nullptr);
  }
  void TearDown() override
  {
    mGraphics.clear();
    if (mHost)
      DestroyWindow(mHost);
  }

  ig::IGraphicsWin& Open()
  {
    auto g = std::make_unique<ig::IGraphicsWin>(mDelegate, kWidth, kHeight, 60);
    g->SetResourceModule(GetModuleHandleW(nullptr));
    mGraphics.push_back(std::move(g));
    ig::IGraphicsWin& graphics = *mGraphics.back();
    EXPECT_NE(graphics.OpenWindow(mHost), nullptr);
    return graphics;
  }

  TestControl& AttachTestControl(ig::IGraphicsWin& g, int paramIdx = ig::kNoParameter)
  {
    auto* control = new TestControl(ig::IRect(0.f, 0.f, kWidth, kHeight), paramIdx);
    g.AttachControl(control);
    return *control;
  }

  static void Pump()
  {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  RecordingDelegate mDelegate;
  HWND mHost = nullptr;
  std::vector<std::unique_ptr<ig::IGraphicsWin>> mGraphics;
};

bool ClassRegistered()
{
  WNDCLASSW wc{};
  return GetClassInfoW(GetModuleHandleW(nullptr), L"IPlugWndClass", &wc) != 0;
}

} // namespace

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
  ClientToScreen(child, &p);
  for (int raw : {60, -240})
    SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(raw))), MAKELPARAM(p.x, p.y));
  std::vector<std::string> wheels;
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
  EXPECT_EQ(typed(edit), L"2-");
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(g.GetTextEntryState(), 3);
  g.OnDisplayTick(0);
  EXPECT_EQ(g.GetTextEntryWindow(), nullptr);
  EXPECT_TRUE(mDelegate.mEvents.empty());

  // a continuous parameter also takes the decimal point; Return commits at the next tick
  g.CreateTextEntry(freq, ig::ITextStyle(), bounds, "", 0);
  edit = g.GetTextEntryWindow();
  ASSERT_NE(edit, nullptr);
  for (wchar_t c : {L'2', L'5', L'e', L'.', L'5'})
    SendMessageW(edit, WM_CHAR, c, 0);
  EXPECT_EQ(typed(edit), L"25.5");
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(g.GetTextEntryState(), 4);
  g.OnDisplayTick(0);
  EXPECT_EQ(g.GetTextEntryWindow(), nullptr);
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
  EXPECT_EQ(g.OpenPlatformMenu(menu, ig::IRect(0.f, 0.f, 10.f, 10.f), isAsync), nullptr);
  EXPECT_FALSE(isAsync);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
}
