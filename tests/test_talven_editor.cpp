/*
 * Builds the TALVEN plug-in's editor on a recording graphics backend and checks its layout, first
 * frame, value bubbles and redraws after a host change. The subclass registers every editor asset
 * and the font with the recorder before the editor opens, so each control loads its bitmap at the
 * stored size. The fixture opens the editor once per test, finds controls by parameter, and drives
 * them through mouse events. Frame tests read back the bitmap draws and dirty regions that the
 * recorder collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls/IBitmapControl.h"
#include "Controls/IBubbleControl.h"
#include "Controls/ICornerResizerControl.h"
#include "RecordingGraphics.h"
#include "TALVEN.h"
#include "TALVEN_Editor.h"
#include "Timer.h"

using namespace iplug::igraphics;
using testsupport::DrawCall;
using testsupport::RecordingGraphics;

namespace {

// The plug-in with its editor drawn by the recording backend, which finds every asset
// at its stored double-resolution size.
class RecordedTALVEN : public talven::TALVEN
{
public:
  IGraphics* CreateGraphics() override
  {
    // Each asset's resource name loses its first and last character and is lowercased, and it is
    // registered under that key with its stored pixel size; the font file is registered too, so
    // that the editor's font load finds it.
    auto* g = new RecordingGraphics(*this, talven::kEditorWidth, talven::kEditorHeight);
    for (const talven::EditorAsset& asset : talven::kEditorAssets)
    {
      std::string name = asset.resourceName;
      name = name.substr(1, name.size() - 2);
      for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      g->mResources[name] = {asset.pixelWidth, asset.pixelHeight};
    }
    g->mFontFiles.insert(talven::kFontFile);
    return g;
  }
};

// Gives OnTimerTick the Timer it requires; Stop does nothing because no real timer runs.
struct NoTimer : iplug::Timer
{
  void Stop() override {}
};

struct EditorFixture : ::testing::Test
{
  RecordedTALVEN plug;
  RecordingGraphics* g = nullptr;

  void SetUp() override
  {
    // There is no parent window, and GetUI returns the RecordingGraphics made by CreateGraphics,
    // which makes the static_cast below valid.
    plug.OpenEditor(nullptr);
    g = static_cast<RecordingGraphics*>(plug.GetUI());
    ASSERT_NE(g, nullptr);
  }

  IControl* ControlFor(int param)
  {
    // The search starts at 1 because control 0 is the background, which has no parameter; the
    // first match is returned, and nullptr if no control has the parameter.
    for (int i = 1; i < g->NumControls(); ++i)
      if (g->GetControl(i)->GetParamIdx() == param)
        return g->GetControl(i);
    return nullptr;
  }

  void Click(IControl* c)
  {
    const IRect& r = c->GetRECT();
    // A press and release at the centre of the control's rectangle.
    g->MouseDown(r.MW(), r.MH());
    g->MouseUp(r.MW(), r.MH());
  }
};

} // namespace

TEST_F(EditorFixture, OpensWithTheBackgroundThenTheTwentyOneControlsOfTheTable)
{
  EXPECT_EQ(g->Width(), 790);
  EXPECT_EQ(g->Height(), 213);
  ASSERT_EQ(g->NumControls(), 22);
  EXPECT_NE(dynamic_cast<IBitmapControl*>(g->GetControl(0)), nullptr);
  EXPECT_EQ(g->GetControl(0)->GetRECT(), IRect(0, 0, 790, 213));
  EXPECT_EQ(g->GetControl(0)->GetParamIdx(), kNoParameter);

  int row = 1;
  for (const talven::ControlPlacement& p : talven::kControlPlacements)
  {
    IControl* c = g->GetControl(row++);
    const talven::EditorAsset* asset = talven::FindEditorAsset(p.bitmap);
    ASSERT_NE(asset, nullptr);
    // Assets are stored at double resolution, so one frame is half the pixel width by half the
    // pixel height divided by the frame count.
    const float w = static_cast<float>(asset->pixelWidth / 2);
    const float h = static_cast<float>(asset->pixelHeight / 2 / asset->frames);
    EXPECT_EQ(c->GetRECT(), IRect(p.x, p.y, p.x + w, p.y + h)) << p.param;
    EXPECT_EQ(c->GetParamIdx(), p.param);
    if (p.kind == talven::EControlKind::eKnob)
    {
      auto* knob = dynamic_cast<IBKnobControl*>(c);
      ASSERT_NE(knob, nullptr) << p.param;
      EXPECT_EQ(knob->GetGearing(), 4.0);
      EXPECT_EQ(knob->GetBitmap().N(), 101);
    }
    else
    {
      auto* sw = dynamic_cast<IBSwitchControl*>(c);
      ASSERT_NE(sw, nullptr) << p.param;
      EXPECT_EQ(sw->GetBitmap().N(), 2);
    }
    // Only controls placed with a value bubble get an action function.
    EXPECT_EQ(static_cast<bool>(c->GetActionFunction()), p.valueBubble) << p.param;
  }

  // held apart from the list
  ASSERT_NE(g->GetCornerResizer(), nullptr);
  EXPECT_EQ(g->GetCornerResizer()->GetRECT(), IRect(770, 193, 790, 213));
  EXPECT_EQ(g->NumBubbles(), 1);
  EXPECT_TRUE(g->MouseOverEnabled());
  EXPECT_EQ(g->mFontEvents, (std::vector<std::string>{"file Roboto-Regular", "api Roboto-Regular",
                                                      "cache Roboto-Regular"}));
}

TEST_F(EditorFixture, TrimDriveAndOversamplingSitWhereThePanelPrintsThem)
{
  EXPECT_EQ(ControlFor(talven::kParamTrim)->GetRECT(), IRect(72, 114, 131, 173));
  EXPECT_EQ(ControlFor(talven::kParamDrive)->GetRECT(), IRect(23, 129, 53, 159));
  EXPECT_EQ(ControlFor(talven::kParamOversampling)->GetRECT(), IRect(355, 191, 488, 207));
  EXPECT_EQ(ControlFor(talven::kParamReserved), nullptr);
}

TEST_F(EditorFixture, FirstFrameShowsEveryControlAtItsParameterValue)
{
  g->RunFrame();
  const std::vector<DrawCall> draws = g->Draws("bitmap");
  // The background and the 21 controls are each drawn once, in control order, so draws[i] belongs
  // to control i.
  ASSERT_EQ(draws.size(), 22u);
  for (int i = 1; i < g->NumControls(); ++i)
  {
    const auto* strip = dynamic_cast<IBitmapBase*>(g->GetControl(i));
    const iplug::IParam* param = plug.GetParam(g->GetControl(i)->GetParamIdx());
    const IBitmap& b = strip->GetBitmap();
    const int frame = FrameForValue(param->NormalizedValue(), b.N());
    // FrameForValue counts frames from 1, so frame 1 starts at source y 0.
    EXPECT_EQ(draws[static_cast<size_t>(i)].srcY, (frame - 1) * b.H() / b.N()) << i;
  }
}

TEST_F(EditorFixture, OversamplingSwitchShowsItsDisplayTextInTheBubble)
{
  IBubbleControl* bubble = g->GetBubble(0);
  Click(ControlFor(talven::kParamOversampling));
  EXPECT_EQ(plug.GetParam(talven::kParamOversampling)->RealValue(), 1.0);
  EXPECT_STREQ(bubble->GetText(), "Oversampling On");
  EXPECT_EQ(bubble->GetFadeState(), eFadingIn);
  Click(ControlFor(talven::kParamOversampling));
  EXPECT_STREQ(bubble->GetText(), "Oversampling Off");
}

TEST_F(EditorFixture, KnobsShowValueAndUnitAndEngageSwitchesShowNoBubble)
{
  IBubbleControl* bubble = g->GetBubble(0);
  Click(ControlFor(talven::kParamAllIn));
  EXPECT_EQ(plug.GetParam(talven::kParamAllIn)->RealValue(), 0.0);
  EXPECT_EQ(bubble->GetFadeState(), eHidden);

  IControl* lowFreq = ControlFor(talven::kParamLowFreq);
  const IRect r = lowFreq->GetRECT();
  g->MouseDown(r.MW(), r.MH());
  g->MouseDrag(r.MW(), r.MH() - 1.f, 0.f, -1.f); // 110 Hz and 1/236 of the range
  EXPECT_STREQ(bubble->GetText(), "111 Hz");
  // centred on the knob; no room above it at the panel's top edge, so it hangs below
  EXPECT_EQ(bubble->GetArrowDir(), eArrowNorth);
  EXPECT_FLOAT_EQ(bubble->GetBubbleBounds().MW(), r.MW());
  EXPECT_FLOAT_EQ(bubble->GetBubbleBounds().T, r.B);
  g->MouseUp(r.MW(), r.MH());
}

TEST_F(EditorFixture, HostValueRedrawsOnlyItsKnobInTheNextFrame)
{
  g->RunFrame();
  // The first frame's regions and draws are cleared, so that only the frame after the host change
  // is checked.
  g->mRegions.clear();
  g->mDraws.clear();

  plug.SetParamFromHost(talven::kParamLowGain, 6.0, false);
  NoTimer timer;
  // The host change reaches the editor on this tick, before the next frame is drawn.
  plug.OnTimerTick(timer);
  g->RunFrame();

  const IRect knob = ControlFor(talven::kParamLowGain)->GetRECT();
  // Each redrawn region must lie within the knob's rectangle, padded by kDirtyPadding and aligned
  // to whole pixels.
  const IRect area = knob.Padded(kDirtyPadding).PixelAligned(1.f);
  ASSERT_FALSE(g->mRegions.empty());
  for (const IRect& region : g->mRegions)
    EXPECT_TRUE(area.Contains(region)) << region.L << "," << region.T << " " << region.R << "," << region.B;
  // the panel under it, then the knob at its new frame
  const std::vector<DrawCall> draws = g->Draws("bitmap");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].bounds, knob);
  // The knob's source y is traced from its normalized value 0.75 through a 101-frame strip.
  EXPECT_EQ(draws[1].srcY, (FrameForValue(0.75, 101) - 1) * 5959 / 101);
}
