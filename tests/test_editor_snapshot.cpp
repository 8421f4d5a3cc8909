// The editor drawn headless (EGL surfaceless) exactly as its pictures say: every control
// shows its film-strip frame over the panel, and a host change redraws only its control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

#include "Controls/IBitmapControl.h"
#include "EditorMode.h"
#include "IGraphicsHeadless.h"
#include "ModuleResources.h"
#include "TALVEN.h"
#include "TALVEN_Editor.h"
#include "TestPlatform.h"
#include "Timer.h"

using namespace iplug::igraphics;

namespace {

// The window is read back at twice the editor's size, so every placement coordinate is multiplied
// by kScale before it indexes a window pixel.
constexpr int kScale = 2;
constexpr int kWidth = talven::kEditorWidth * kScale;
constexpr int kHeight = talven::kEditorHeight * kScale;
// premultiplying on upload and blending in 8 bits
constexpr int kTolerance = 3;

// A decoded image, always four bytes per pixel; it stays 0 × 0 and empty when the resource is
// missing or does not decode.
struct Picture
{
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// a picture as stored in the program's resources
Picture StoredPicture(const talven::EditorAsset& asset)
{
  // The lookup key is the asset's resource name lowered character by character; the unsigned char
  // cast keeps tolower defined for bytes above 127.
  std::string name = asset.resourceName;
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int size = 0;
  // ModuleHandleOf is given this function's own address to name the module whose resources are
  // searched.
  const void* data = LoadModuleResource(name.c_str(), "png", size, ModuleHandleOf(reinterpret_cast<const void*>(&StoredPicture)));
  Picture p;
  int channels = 0;
  // stb_image is asked for four channels whatever the file holds, so rgba is always width × height
  // × 4 bytes; channels receives the file's own count and is not used.
  stbi_uc* pixels = data ? stbi_load_from_memory(static_cast<const stbi_uc*>(data), size, &p.width, &p.height, &channels, 4) : nullptr;
  if (pixels)
    p.rgba.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(pixels);
  return p;
}

// Each test gets one editor session: Open draws a first frame and keeps its pixels, and Pixels
// reads whatever the session shows at that moment.
struct SnapshotFixture : ::testing::Test
{
  snapshot::EditorSession session;
  std::vector<uint8_t> pixels;

  // Settings are "name=value" strings. The ASSERTs return only from this helper, so a failed open
  // lets the test go on with pixels left as they were.
  void Open(std::vector<std::string> settings = {})
  {
    snapshot::SnapshotOptions options;
    options.scale = kScale;
    options.settings = std::move(settings);
    std::string error;
    ASSERT_EQ(session.Open(options, error), snapshot::EditorSession::eOpened) << error;
    ASSERT_TRUE(session.RunFrame());
    pixels = Pixels();
  }

  // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function returning void;
  // a wrong size is reported and the buffer is still returned.
  std::vector<uint8_t> Pixels()
  {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(session.ReadPixels(rgba, w, h));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    return rgba;
  }
};

// The window as the pictures make it: the panel, each control's frame composited over it.
std::vector<uint8_t> ExpectedEditor(const talven::TALVEN& plug)
{
  // The panel's pixels are the starting image, so the stored panel must already be kWidth ×
  // kHeight: nothing is resampled, and each write below indexes the output with kWidth.
  const Picture panel = StoredPicture(*talven::FindEditorAsset(talven::kBackgroundFile));
  std::vector<uint8_t> out = panel.rgba;
  for (const talven::ControlPlacement& p : talven::kControlPlacements)
  {
    const talven::EditorAsset& asset = *talven::FindEditorAsset(p.bitmap);
    const Picture strip = StoredPicture(asset);
    // Frames are stacked vertically in the strip, so a strip 600 pixels high with 10 frames has
    // frames 60 pixels high.
    const int frameHeight = strip.height / asset.frames;
    // FrameForValue counts from 1 (1.0 over 101 frames gives 101), so one is taken off to get the
    // strip row for the parameter's current normalized value.
    const int frame = FrameForValue(plug.GetParam(p.param)->NormalizedValue(), asset.frames) - 1;
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < strip.width; ++x)
      {
        const uint8_t* s = &strip.rgba[(static_cast<size_t>(frame * frameHeight + y) * strip.width + x) * 4];
        uint8_t* d = &out[(static_cast<size_t>(p.y * kScale + y) * kWidth + static_cast<size_t>(p.x * kScale + x)) * 4];
        // Each colour channel is blended over the panel by the strip pixel's alpha and rounded to
        // nearest: s = 255, alpha 128, d = 0 gives (32640 + 127) / 255 = 128. The panel's alpha
        // byte is left as it was.
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
      }
  }
  return out;
}

// the control (1-based table row), or 0 for the panel, whose rectangle holds window pixel (x, y)
int ControlAt(int x, int y)
{
  // Rows are numbered in table order and the first rectangle holding the pixel wins, so where
  // controls overlap the pixel is charged to the earlier one.
  int row = 0;
  for (const talven::ControlPlacement& p : talven::kControlPlacements)
  {
    ++row;
    const talven::EditorAsset& asset = *talven::FindEditorAsset(p.bitmap);
    const int l = static_cast<int>(p.x) * kScale, t = static_cast<int>(p.y) * kScale;
    // Left and top are scaled to window pixels, while pixelWidth and the per-frame height from
    // pixelHeight are used as they stand.
    if (x >= l && x < l + asset.pixelWidth && y >= t && y < t + asset.pixelHeight / asset.frames)
      return row;
  }
  return 0;
}

// The bytes are promoted to int before subtracting, so 10 − 250 gives 240 instead of wrapping; the
// result is the largest of the four channel differences, alpha included.
int MaxDifference(const uint8_t* a, const uint8_t* b)
{
  int d = 0;
  for (int c = 0; c < 4; ++c)
    d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

// window pixels that differ by more than tolerance, by the control holding them
std::vector<int> DifferencesByControl(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance)
{
  // Slot 0 counts panel pixels and slot n the control in table row n, matching ControlAt. Both
  // buffers must hold kWidth × kHeight RGBA pixels; nothing checks their sizes.
  std::vector<int> counts(std::size(talven::kControlPlacements) + 1, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
    {
      const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
      if (MaxDifference(&a[i], &b[i]) > tolerance)
        ++counts[static_cast<size_t>(ControlAt(x, y))];
    }
  return counts;
}

// A timer whose Stop does nothing, so OnTimerTick can be handed one without any timer running.
struct NoTimer : iplug::Timer
{
  void Stop() override {}
};

} // namespace

TEST_F(SnapshotFixture, EveryControlShowsItsFrameOverThePanelAtScaleTwo)
{
  // The settings mix a bare number, a frequency with its unit, a switch given by its display text
  // and a negative value. Every row, the panel included, must match the composite within
  // kTolerance.
  Open({"Low Gain=6", "Mid Frequency=1000 Hz", "Oversampling=Oversampling On", "LF/HF Bypass=0", "Drive=-24"});
  const std::vector<uint8_t> expected = ExpectedEditor(session.Plugin());
  ASSERT_EQ(expected.size(), pixels.size());
  const std::vector<int> wrong = DifferencesByControl(pixels, expected, kTolerance);
  for (size_t row = 0; row < wrong.size(); ++row)
    EXPECT_EQ(wrong[row], 0) << (row == 0 ? "panel" : talven::kControlPlacements[row - 1].bitmap) << " row " << row;
}

TEST_F(SnapshotFixture, ChangingOneParameterChangesOnlyItsControl)
{
  Open();
  const std::vector<uint8_t> before = pixels;
  // A second session opened with one setting changed is compared with the default one exactly
  // (tolerance 0). High Mid Q's row must differ in more than 100 pixels, and every other row, the
  // panel included, in none.
  snapshot::EditorSession other;
  snapshot::SnapshotOptions options;
  options.scale = kScale;
  options.settings = {"High Mid Q=4.5"};
  std::string error;
  ASSERT_EQ(other.Open(options, error), snapshot::EditorSession::eOpened) << error;
  other.RunFrame();
  std::vector<uint8_t> after;
  int w = 0, h = 0;
  ASSERT_TRUE(other.ReadPixels(after, w, h));

  const std::vector<int> changed = DifferencesByControl(before, after, 0);
  for (size_t row = 0; row < changed.size(); ++row)
  {
    const bool isHighMidQ = row > 0 && talven::kControlPlacements[row - 1].param == talven::kParamHighMidQ;
    if (isHighMidQ)
      EXPECT_GT(changed[row], 100);
    else
      EXPECT_EQ(changed[row], 0) << "row " << row;
  }
}

TEST_F(SnapshotFixture, HostValueRedrawsOnlyThatKnobInTheNextFrame)
{
  Open();
  const std::vector<uint8_t> before = pixels;
  talven::TALVEN& plug = session.Plugin();
  plug.SetParamFromHost(talven::kParamLowGain, 6.0, false);
  NoTimer timer;
  plug.OnTimerTick(timer); // the idle tick hands the value to the editor

  IGraphicsHeadless& g = session.Graphics();
  IRectList dirty;
  // Before any frame is drawn, exactly one dirty rectangle must be pending: the Low Gain knob's
  // bounds grown by kDirtyPadding.
  ASSERT_TRUE(g.CollectDirtyAreas(dirty));
  IControl* knob = nullptr;
  g.ForControlWithParam(talven::kParamLowGain, [&knob](IControl& c) { knob = &c; });
  ASSERT_NE(knob, nullptr);
  ASSERT_EQ(dirty.Size(), 1);
  EXPECT_EQ(dirty.Get(0), knob->GetRECT().Padded(kDirtyPadding));

  // Comparing exactly against the first frame shows that the partial redraw touched only the
  // knob's row.
  ASSERT_TRUE(session.RunFrame());
  const std::vector<uint8_t> after = Pixels();
  const std::vector<int> changed = DifferencesByControl(before, after, 0);
  int row = 0;
  for (const talven::ControlPlacement& p : talven::kControlPlacements)
  {
    ++row;
    if (p.param == talven::kParamLowGain)
      EXPECT_GT(changed[static_cast<size_t>(row)], 100);
    else
      EXPECT_EQ(changed[static_cast<size_t>(row)], 0) << p.param;
  }
  EXPECT_EQ(changed[0], 0);
  // and the partial redraw is what a full drawing of the new value shows
  const std::vector<int> wrong = DifferencesByControl(after, ExpectedEditor(plug), kTolerance);
  for (const int n : wrong)
    EXPECT_EQ(n, 0);
}

namespace {

namespace fs = std::filesystem;

// talven-snapshot run as a program, without DISPLAY, its files in a directory of its own
struct SnapshotProgram : ::testing::Test
{
  // The directory name carries the process id, so runs in separate processes neither share nor
  // delete each other's files.
  fs::path dir = fs::temp_directory_path() / ("talven-editor-snapshot-" + std::to_string(testsupport::CurrentProcessId()));

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // env -u removes DISPLAY and WAYLAND_DISPLAY from the child's environment, so the program has to
  // draw with no display server. Both output streams go to files in the directory, and the shell's
  // status is turned into an exit code.
  int Run(const std::string& args) const
  {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(TALVEN_SNAPSHOT_EXE) + " " + args +
                            " >" + Path("stdout.txt") + " 2>" + Path("stderr.txt");
    return testsupport::CommandExitCode(std::system(cmd.c_str()));
  }
};

} // namespace

TEST_F(SnapshotProgram, DrawsTheEditorAtScalesOneAndTwoWithoutADisplay)
{
  for (const int scale : {1, 2})
  {
    const std::string out = Path("editor" + std::to_string(scale) + ".png");
    // The setting carries its unit. stbi_info reads only the image header to check the size, which
    // is 790 × 213 times the scale.
    ASSERT_EQ(Run("-o " + out + " --scale " + std::to_string(scale) + " --set \"Low Gain=6 dB\""), 0);
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(out.c_str(), &w, &h, &channels)) << out;
    EXPECT_EQ(w, 790 * scale);
    EXPECT_EQ(h, 213 * scale);
  }
}

TEST_F(SnapshotProgram, BadSettingsAndStatesExitTwoAndWriteNothing)
{
  std::ofstream(Path("short.state"), std::ios::binary) << "abc";
  const std::string out = Path("editor.png");
  const std::string cases[] = {
    "--set \"Loudness=3\"",          // no such parameter
    "--set \"Low Gain=loud\"",       // no number
    "--set \"Low Gain=3 Hz\"",       // another unit
    "--set \"Oversampling=Maybe\"",  // no such display text
    "--state-in " + Path("missing.state"),
    "--state-in " + Path("short.state"), // too short for this plug-in
    "--card --set \"Low Gain=3\"",
  };
  for (const std::string& args : cases)
  {
    // Each bad case must exit with status 2 and leave no image. The same output path is reused, so
    // a file written by one case would also fail every later case.
    EXPECT_EQ(Run("-o " + out + " " + args), 2) << args;
    EXPECT_FALSE(fs::exists(out)) << args;
  }
}
