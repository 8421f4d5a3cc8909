/*
 * Tests the bitmap-strip controls against a recording graphics context that logs draw calls
 * instead of rendering pixels. The fixture registers each strip's pixel size as a resource before
 * loading it, attaches controls to one shared context, and reads back the single bitmap draw of a
 * forced frame, so the chosen frame shows up as a source offset. Mouse and wheel input go through
 * the context, and the delegate's event log records the begin, value and end sequence that a drag
 * produces. Expected numbers come from frame sizes: a 40 x 120 strip of 3 frames has 40-pixel
 * frames, so frame n starts at srcY 40 * (n - 1).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls/IBitmapControl.h"
#include "RecordingGraphics.h"

using namespace iplug::igraphics;
using testsupport::RecordingDelegate;
using testsupport::DrawCall;
using testsupport::RecordingGraphics;

namespace {

// Strips by name, in pixels at scale 1. Names are unique to this file because the
// bitmap cache outlives a context.
struct Strip
{
  const char* name;
  // Sizes are for the whole strip. Frame size is the length along the strip's direction divided by
  // frames, so kKnob101 has 4040 / 101 = 40 x 40 frames.
  int width, height, frames;
  bool horizontal;
};
constexpr Strip kKnob3{"bc-knob3.png", 40, 120, 3, false};
constexpr Strip kKnob101{"bc-knob101.png", 40, 4040, 101, false};
constexpr Strip kHorizontal4{"bc-strip4h.png", 100, 25, 4, true};
constexpr Strip kSwitch2{"bc-switch2.png", 20, 40, 2, false};
constexpr Strip kSwitch5{"bc-switch5.png", 20, 100, 5, false};
constexpr Strip kSingle{"bc-single.png", 30, 30, 1, false};

struct BitmapFixture : ::testing::Test
{
  RecordingDelegate dlg;
  RecordingGraphics g{dlg, 400, 200};

  // Registers the strip's pixel size under its name so the recording context can answer the load,
  // then loads it with the strip's frame count and direction.
  IBitmap Load(const Strip& s)
  {
    g.mResources[s.name] = {s.width, s.height};
    return g.LoadBitmap(s.name, s.frames, s.horizontal);
  }

  template <class T>
  T* Attach(T* control)
  {
    g.AttachControl(control);
    return control;
  }

  // the single bitmap draw of the next frame
  DrawCall DrawnFrame()
  {
    // Clearing the log and marking every control dirty makes the next frame redraw everything and
    // leaves only that frame's calls in the log.
    g.mDraws.clear();
    g.MarkAllDirty();
    g.RunFrame();
    const std::vector<DrawCall> draws = g.Draws("bitmap");
    EXPECT_EQ(draws.size(), 1u);
    // When the count is wrong, the expectation above has already reported it, and returning an
    // empty DrawCall avoids indexing an empty vector.
    return draws.empty() ? DrawCall{} : draws[0];
  }
};

} // namespace

TEST(FrameSelection, ValueRoundsToTheNearestFrameAndStaysInsideTheStrip)
{
  struct Case
  {
    double value;
    int frames, expected;
  };
  // The expected frame is value * (frames - 1), rounded to the nearest whole number, plus one,
  // then kept within 1..frames. For example, 0.4999 of 3 gives 0.9998, which is frame 2; 0.005 of
  // 101 gives 0.5, which rounds up to frame 2; -0.3 and 1.7 of 5 clamp to 1 and 5.
  const Case cases[] = {
    {0.4999, 3, 2}, {0.24, 3, 1}, {0.0, 101, 1},    {0.5, 101, 51}, {1.0, 101, 101},
    {0.005, 101, 2}, {0.7, 1, 1},  {-0.3, 5, 1},    {1.7, 5, 5},    {0.99, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameForValue(c.value, c.frames), c.expected) << c.value << " of " << c.frames;
}

TEST_F(BitmapFixture, KnobDrawsItsFrameFromTheStripCentredInItsRectangle)
{
  // The knob's rectangle is one frame in size at the given corner: 40 x 40 from (10, 20) gives
  // (10, 20, 50, 60).
  IBKnobControl* knob = Attach(new IBKnobControl(10.f, 20.f, Load(kKnob3), RecordingDelegate::kGain));
  EXPECT_EQ(knob->GetRECT(), IRect(10, 20, 50, 60));

  // 0.4999 selects frame 2, whose top is 1 * 40 = 40 pixels down the vertical strip. 1.0 selects
  // frame 3 at 80, and 0.24 selects frame 1 at 0.
  knob->SetValue(0.4999);
  DrawCall d = DrawnFrame();
  EXPECT_EQ(d.bounds, IRect(10, 20, 50, 60));
  EXPECT_EQ(d.srcX, 0);
  EXPECT_EQ(d.srcY, 40);

  knob->SetValue(1.0);
  EXPECT_EQ(DrawnFrame().srcY, 80);
  knob->SetValue(0.24);
  EXPECT_EQ(DrawnFrame().srcY, 0);
}

TEST_F(BitmapFixture, HorizontalStripTakesFramesSideBySide)
{
  const IBitmap strip = Load(kHorizontal4);
  // Four frames side by side in 100 x 25 pixels give 25 x 25 frames.
  EXPECT_EQ(strip.FW(), 25);
  EXPECT_EQ(strip.FH(), 25);
  IBKnobControl* knob = Attach(new IBKnobControl(0.f, 0.f, strip, kNoParameter, eHorizontal));
  knob->SetValue(0.67); // frame 3
  const DrawCall d = DrawnFrame();
  // 0.67 * 3 = 2.01 rounds to frame index 2, which starts 2 * 25 = 50 pixels along the strip.
  EXPECT_EQ(d.srcX, 50);
  EXPECT_EQ(d.srcY, 0);
}

TEST_F(BitmapFixture, SingleFrameBitmapAlwaysDrawsItsOnlyFrame)
{
  IBitmapControl* picture = Attach(new IBitmapControl(5.f, 5.f, Load(kSingle), RecordingDelegate::kGain));
  for (const double v : {0.0, 0.5, 1.0})
  {
    picture->SetValue(v);
    const DrawCall d = DrawnFrame();
    // A one-frame strip has no other offset, so every value draws from (0, 0) at its own 30 x 30
    // size.
    EXPECT_EQ(d.srcX, 0);
    EXPECT_EQ(d.srcY, 0);
    EXPECT_EQ(d.bounds, IRect(5, 5, 35, 35));
  }
}

TEST_F(BitmapFixture, SwitchGivenBoundsCentresOneFrameInThem)
{
  IBSwitchControl* sw = Attach(new IBSwitchControl(IRect(0, 0, 100, 50), Load(kSwitch2), RecordingDelegate::kOn));
  // A 20 x 20 frame centred in 100 x 50 sits (100 - 20) / 2 = 40 and (50 - 20) / 2 = 15 in from
  // the corner, and the hit area shrinks to match.
  EXPECT_EQ(sw->GetRECT(), IRect(40, 15, 60, 35));
  EXPECT_EQ(sw->GetHitRect(), IRect(40, 15, 60, 35));
}

TEST_F(BitmapFixture, KnobDragOfOneDragAreaHeightMovesAQuarterAtGearingFour)
{
  IBKnobControl* knob = Attach(new IBKnobControl(10.f, 20.f, Load(kKnob101), RecordingDelegate::kGain));
  knob->SetValue(0.5);
  g.MouseDown(30.f, 40.f);
  // Dragging up 40 pixels over a 40-pixel frame at gearing 4 moves the value by 40 / (40 * 4) =
  // 0.25, from 0.5 to 0.75.
  g.MouseDrag(30.f, 0.f, 0.f, -40.f);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.75);

  // fine adjustment: ten times the travel
  g.MouseDrag(30.f, 0.f, 0.f, 40.f, IMouseModifiers(true, false, false, true));
  // Both modifier sets used here give the fine rate, so 40 pixels down moves the value by 0.025
  // instead of 0.25.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.725);
  g.MouseDrag(30.f, 0.f, 0.f, 40.f, IMouseModifiers(true, false, true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.7);
  g.MouseUp(30.f, 0.f);

  // One cursor-hide call is recorded at the press and one at the release. The delegate sees one
  // begin, one value for each of the three drags, and one end.
  EXPECT_EQ(g.mCursorHides, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
  EXPECT_EQ(dlg.mEvents, (std::vector<std::string>{"begin 0", "value 0 0.750", "value 0 0.725", "value 0 0.700",
                                                    "end 0"}));
  EXPECT_FALSE(knob->IsMouseDown());
}

TEST_F(BitmapFixture, DragValueIsClampedSoTheWayBackStartsAtTheEnd)
{
  IBKnobControl* knob = Attach(new IBKnobControl(10.f, 20.f, Load(kKnob101), RecordingDelegate::kGain));
  knob->SetValue(0.9);
  g.MouseDown(30.f, 40.f);
  g.MouseDrag(30.f, 0.f, 0.f, -400.f);
  // 0.9 plus 2.5 is clamped to exactly 1.0.
  EXPECT_EQ(knob->GetValue(), 1.0);
  g.MouseDrag(30.f, 0.f, 0.f, 40.f);
  // This drag starts from the clamped 1.0, not from an unclamped 3.4, so 40 pixels down gives
  // 0.75.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.75);
  g.MouseDrag(30.f, 0.f, 0.f, 4000.f);
  EXPECT_EQ(knob->GetValue(), 0.0);
  g.MouseUp(30.f, 0.f);
}

TEST_F(BitmapFixture, HorizontalKnobFollowsTheMouseToTheRight)
{
  IBKnobControl* knob =
    Attach(new IBKnobControl(0.f, 0.f, Load(kHorizontal4), RecordingDelegate::kGain, eHorizontal, 2.0));
  g.MouseDown(10.f, 10.f);
  g.MouseDrag(20.f, 10.f, 25.f, 0.f);
  // At gearing 2, a 25-pixel drag to the right across a 25-pixel frame moves the value by 25 / (25
  // * 2) = 0.5.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
  g.MouseUp(20.f, 10.f);
}

TEST_F(BitmapFixture, SteppedParameterSnapsDragsToItsSteps)
{
  // "Mode": Low/Mid/High
  IBKnobControl* knob = Attach(new IBKnobControl(10.f, 20.f, Load(kKnob101), RecordingDelegate::kMode));
  g.MouseDown(30.f, 40.f);
  g.MouseDrag(30.f, 0.f, 0.f, -30.f); // 0.1875: nearer Low than Mid
  EXPECT_EQ(knob->GetValue(), 0.0);
  g.MouseDrag(30.f, 0.f, 0.f, -30.f); // 0.375
  // The second 30 pixels add to the unsnapped 0.1875, not to the snapped 0.0, and 0.375 is nearer
  // Mid at 0.5.
  EXPECT_EQ(knob->GetValue(), 0.5);
  g.MouseUp(30.f, 0.f);
}

TEST_F(BitmapFixture, WheelMovesByHundredthsOrOneParameterStep)
{
  struct Case
  {
    int param;
    double start;
    float delta;
    bool fine;
    double expected;
  };
  // Continuous parameters move 0.01 per wheel unit, or 0.001 with the fine flag, and clamp to
  // 0..1: 0.5 + 3 * 0.01 = 0.53 and 0.5 - 2 * 0.001 = 0.498. Stepped parameters move one step by
  // the sign of the delta alone, so 7 and -0.1 each move one step and 0 moves none.
  const Case cases[] = {
    {RecordingDelegate::kGain, 0.5, 3.f, false, 0.53},
    {RecordingDelegate::kGain, 0.5, -2.f, true, 0.498},
    {RecordingDelegate::kGain, 0.99, 3.f, false, 1.0},
    {RecordingDelegate::kGain, 0.01, -3.f, false, 0.0},
    {RecordingDelegate::kMode, 0.5, 7.f, false, 1.0},
    {RecordingDelegate::kMode, 0.5, -0.1f, false, 0.0},
    {RecordingDelegate::kMode, 0.5, 0.f, false, 0.5},
    {RecordingDelegate::kMode, 1.0, 1.f, false, 1.0},
  };
  for (const Case& c : cases)
  {
    auto* knob = new IBKnobControl(10.f, 20.f, Load(kKnob101), c.param);
    g.AttachControl(knob);
    knob->SetValue(c.start);
    g.OnMouseWheel(30.f, 40.f, IMouseModifiers(false, false, c.fine), c.delta);
    EXPECT_NEAR(knob->GetValue(), c.expected, 1e-12) << c.param << " from " << c.start << " by " << c.delta;
    // Removing the knob stops later cases from hitting an earlier knob at the same point.
    g.RemoveAllControls();
  }
}

TEST_F(BitmapFixture, TwoFrameSwitchTogglesAndFiveFrameSwitchStepsThenWraps)
{
  IBSwitchControl* two = Attach(new IBSwitchControl(0.f, 0.f, Load(kSwitch2), RecordingDelegate::kOn));
  two->SetValue(1.0);
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i)
  {
    g.MouseDown(10.f, 10.f);
    g.MouseUp(10.f, 10.f);
    seen.push_back(two->GetValue());
  }
  // Starting from 1.0, each click toggles the two-frame switch: down to 0, up, and down again.
  EXPECT_EQ(seen, (std::vector<double>{0.0, 1.0, 0.0}));
  EXPECT_EQ(DrawnFrame().srcY, 0);
  g.MouseDown(10.f, 10.f);
  // The press alone changes what is drawn: frame 2, 20 pixels down the strip.
  EXPECT_EQ(DrawnFrame().srcY, 20);
  g.MouseUp(10.f, 10.f);

  IBSwitchControl* five = Attach(new IBSwitchControl(100.f, 0.f, Load(kSwitch5)));
  seen.clear();
  for (int i = 0; i < 6; ++i)
  {
    g.MouseDown(110.f, 10.f);
    g.MouseUp(110.f, 10.f);
    seen.push_back(five->GetValue());
  }
  // Five frames give four steps of 0.25, and a click at 1.0 wraps to 0.0.
  EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 0.0, 0.25}));
  // Double clicks count as presses, so quick repeated clicks keep stepping.
  EXPECT_TRUE(five->GetDoubleClickAsDown());
}

TEST_F(BitmapFixture, SwitchBaseTakesItsStatesFromTheBoundParameter)
{
  struct Switch : ISwitchControlBase
  {
    using ISwitchControlBase::ISwitchControlBase;
    void Draw(IGraphics&) override {}
  };
  Switch* mode = Attach(new Switch(IRect(0, 0, 10, 10), RecordingDelegate::kMode));
  // The three-state Mode parameter sets the state count, so each click steps by 1 / (3 - 1) = 0.5
  // and wraps after 1.0.
  EXPECT_EQ(mode->GetNumStates(), 3);
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i)
  {
    g.MouseDown(5.f, 5.f);
    g.MouseUp(5.f, 5.f);
    seen.push_back(mode->GetValue());
  }
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 0.0}));

  mode->SetStateDisabled(2, true);
  // Index 3 is past the last state (0..2), so it is ignored; -1 reads as not disabled.
  mode->SetStateDisabled(3, true);
  EXPECT_TRUE(mode->IsStateDisabled(2));
  EXPECT_FALSE(mode->IsStateDisabled(3));
  EXPECT_FALSE(mode->IsStateDisabled(-1));
}

TEST_F(BitmapFixture, ButtonPressesToOneAndSpringsBackWhenItsAnimationEnds)
{
  int actions = 0;
  IBButtonControl* button = Attach(new IBButtonControl(0.f, 0.f, Load(kSwitch2), [&actions](IControl* c) {
    ++actions;
    // The action starts an animation of duration 100, and the button's value depends on that
    // animation.
    c->SetAnimation([](IControl*) {}, 100.0);
  }));
  g.MouseDown(10.f, 10.f);
  EXPECT_EQ(button->GetValue(), 1.0);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(button->IsAnimating());
  // Ending the animation returns the value to 0, so the button stays at 1 only while its animation
  // runs.
  button->EndAnimation();
  EXPECT_EQ(button->GetValue(), 0.0);
  EXPECT_FALSE(button->IsAnimating());
}

TEST_F(BitmapFixture, ScreenScaleChangeReloadsTheStripAtTheNewScale)
{
  // Only the @2x resource's size is registered. After the scale change the knob reloads from it,
  // and 80 x 240 pixels at scale 2 report 40 units wide with 40-unit frames and still 3 frames.
  g.mResources["bc-knob3@2x.png"] = {80, 240};
  IBKnobControl* knob = Attach(new IBKnobControl(0.f, 0.f, Load(kKnob3), RecordingDelegate::kGain));
  g.SetScreenScale(2.f);
  const IBitmap& reloaded = knob->GetBitmap();
  EXPECT_EQ(reloaded.GetScale(), 2.f);
  EXPECT_EQ(reloaded.W(), 40);
  EXPECT_EQ(reloaded.FH(), 40);
  EXPECT_EQ(reloaded.N(), 3);
}
