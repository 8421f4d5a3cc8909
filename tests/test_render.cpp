/*
 * Tests the talven-render command line and the two render functions behind it. The RenderCommand
 * fixture runs the built executable in a temporary directory for each test and captures stdout and
 * stderr to files, which the test reads afterwards. The RenderJob tests call RenderWithEngine and
 * RenderWithModule directly and compare their samples. MakeSine feeds both paths, and RmsDb
 * measures level after a settling point. ProgressLine is driven by hand with frame counts and
 * elapsed seconds, so its output is checked without a real render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <sndfile.h>

#include "AudioFile.h"
#include "EngineRender.h"
#include "ModuleFrontEnd.h"
#include "ProgressLine.h"
#include "RenderCommand.h"
#include "RenderJob.h"
#include "TestSignal.h"

using namespace talvenhost;
namespace fs = std::filesystem;

namespace {

class RenderCommand : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The name joins the process id with the current test's name, so concurrent test processes and
    // successive tests write to separate directories. SetUp must run before Path is used.
    mDir = fs::temp_directory_path() / ("talven-render-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
  }
  // Removes the directory together with everything the executable wrote into it.
  void TearDown() override { fs::remove_all(mDir); }

  std::string Path(const std::string& name) const { return (mDir / name).string(); }

  // runs the executable; returns its exit status, stdout in out
  int Run(const std::string& args, std::string* out = nullptr) const
  {
    const std::string stdoutPath = Path("stdout.txt");
    // The shell redirects both streams into the test directory. Each Run overwrites the previous
    // captures, so Stderr() reads only the stderr of the most recent Run.
    const std::string cmd = std::string(TALVEN_RENDER_EXE) + " " + args + " >" + stdoutPath + " 2>" + Path("stderr.txt");
    const int status = std::system(cmd.c_str());
    if (out)
    {
      std::ifstream f(stdoutPath);
      out->assign(std::istreambuf_iterator<char>(f), {});
    }
    // std::system returns a wait status. A child that does not exit normally, for example one
    // killed by a signal, reports -1 here instead of an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Stderr() const
  {
    std::ifstream f(Path("stderr.txt"));
    return {std::istreambuf_iterator<char>(f), {}};
  }

  fs::path mDir;
};

// Every channel gets the same sine, starting at phase zero. The frame count truncates
// seconds*sampleRate: 0.1 s at 48000 Hz gives 4800 frames.
AudioBuffer MakeSine(int sampleRate, int channels, double seconds, double hz, double amplitude)
{
  AudioBuffer b;
  b.sampleRate = sampleRate;
  const int frames = static_cast<int>(seconds * sampleRate);
  b.channels.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (auto& ch : b.channels)
    for (int i = 0; i < frames; ++i)
      ch[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / sampleRate));
  return b;
}

// Mean-square level in decibels over v from index from to the end, used to skip the settling part
// of a render. The from index must be below v.size() or the mean divides by zero. A 0.1-amplitude
// sine has a mean square of 0.005, about -23 dB.
double RmsDb(const std::vector<float>& v, size_t from)
{
  double sum = 0.0;
  for (size_t i = from; i < v.size(); ++i)
    sum += double(v[i]) * v[i];
  return 10.0 * std::log10(sum / double(v.size() - from));
}

} // namespace

TEST_F(RenderCommand, DefaultSignalRendersToAValidFloatWav)
{
  std::string out;
  // With no -i the tool renders its built-in signal; the file is expected to hold 2 seconds of
  // stereo at 48 kHz as float WAV. The stdout line carries the latency for the default settings.
  ASSERT_EQ(Run("-o " + Path("out.wav"), &out), 0);
  EXPECT_EQ(out, "latency=16\n");

  SF_INFO info{};
  SNDFILE* f = sf_open(Path("out.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.frames, 96000);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

TEST_F(RenderCommand, OversamplingReportsItsLatency)
{
  std::string out;
  // No -o is given, yet the render still runs and reports its latency. Turning oversampling on
  // moves the expected latency from 16 to 80 frames, whatever the 100-frame block size.
  ASSERT_EQ(Run("--set \"Oversampling=Oversampling On\" --block 100", &out), 0);
  EXPECT_EQ(out, "latency=80\n");
}

TEST_F(RenderCommand, BadInputExitsTwoAndWritesNothing)
{
  // Three bad input files: a path that does not exist, a file that is not audio, and a valid WAV
  // with three channels.
  std::ofstream(Path("text.wav")) << "not audio at all";
  std::string error;
  ASSERT_TRUE(WriteAudioFile(Path("three.wav"), MakeSine(48000, 3, 0.1, 100, 0.1), error)) << error;

  // Covered here: an unknown parameter, a non-numeric value, a display text that differs only in
  // case, a setting without '=', a zero or non-numeric block size, unreadable or unsupported
  // input, an unknown option, and a module path that is absent or missing.
  const std::string cases[] = {
    "--set \"Loudness=3\"",
    "--set \"Low Gain=loud\"",
    "--set \"Oversampling=Oversampling on\"", // display texts match exactly
    "--set \"Low Gain\"",
    "--block 0",
    "--block many",
    "-i " + Path("missing.wav"),
    "-i " + Path("text.wav"),
    "-i " + Path("three.wav"),
    "--frobnicate",
    "--module " + Path("missing.aaxplugin"),
    "--module",
  };
  for (const std::string& args : cases)
  {
    EXPECT_EQ(Run(args + " -o " + Path("out.wav")), kExitUsage) << args;
    // out.wav is shared by every case, so this check holds only as long as no case succeeds.
    EXPECT_FALSE(fs::exists(Path("out.wav"))) << args;
  }
}

TEST_F(RenderCommand, ValuesOutsideTheRangeAreClampedWithAWarningNamingTheRange)
{
  // Out-of-range values exit 0 rather than failing: each is clamped, with a warning that states
  // the range in display units. '0.5 kHz' shows that a value with a unit suffix is compared in
  // that unit.
  ASSERT_EQ(Run("-o " + Path("clamped.wav") + " --set \"Low Gain=99\" --set \"High Frequency=0.5 kHz\""), 0);
  const std::string warnings = Stderr();
  EXPECT_NE(warnings.find("'Low Gain=99' is outside the range -12.00dB to 12.00dB; clamped to 12.00dB"),
            std::string::npos) << warnings;
  EXPECT_NE(warnings.find("'High Frequency=0.5 kHz' is outside the range 2.50kHz to 25.00kHz; clamped to 2.50kHz"),
            std::string::npos) << warnings;
  // Values exactly on the edges, and '2.5' without a unit, must pass quietly. They must also
  // render the same samples as the clamped run, which the channel comparison below checks.
  ASSERT_EQ(Run("-o " + Path("edge.wav") + " --set \"Low Gain=12\" --set \"High Frequency=2.5\""), 0);
  EXPECT_EQ(Stderr(), "") << "values inside the range, edges included, pass quietly";

  std::string error;
  AudioBuffer clamped, edge;
  ASSERT_TRUE(ReadAudioFile(Path("clamped.wav"), clamped, error)) << error;
  ASSERT_TRUE(ReadAudioFile(Path("edge.wav"), edge, error)) << error;
  EXPECT_EQ(clamped.channels, edge.channels);

  // Mid Q=3 together with oversampling on is expected to render with no warning at all.
  ASSERT_EQ(Run("--set \"Oversampling=Oversampling On\" --set \"Mid Q=3\""), 0);
  EXPECT_EQ(Stderr(), "");
}

// The line a long render draws on a terminal, fed frames and wall-clock seconds by hand.
TEST(ProgressLine, StaysQuietForShortRendersThenRedrawsInPlaceAndClearsAtTheEnd)
{
  // Each step gives the frames done, the elapsed wall-clock seconds, and exactly the text that
  // Update must append.
  struct Step
  {
    int64_t done;
    double elapsed;
    const char* drawn; // what this update adds
  };
  const Step steps[] = {
    {12000, 0.5, ""},                                              // still within the first seconds
    {48000, 2.5, "\rrender: 25% (1.0 s of 4.0 s of audio)"},
    {48100, 2.6, ""},                                              // the percentage has not moved
    {192000, 3.0, "\rrender: 100% (4.0 s of 4.0 s of audio)"},
  };
  std::ostringstream out;
  // 48000.0 converts frames to seconds of audio, so 192000 total frames print as 4.0 s. Passing
  // true makes the line draw as it would on a terminal.
  ProgressLine line(out, "render", true, 48000.0);
  for (const Step& step : steps)
  {
    const std::string before = out.str();
    line.Update(step.done, 192000, step.elapsed);
    // Only the suffix written by this update is compared. This shows that each redraw starts with
    // a carriage return and not a newline.
    EXPECT_EQ(out.str().substr(before.size()), step.drawn) << step.done;
  }
  const std::size_t drawn = out.str().size();
  line.Finish();
  const std::string cleared = out.str().substr(drawn);
  // Finish blanks the last drawn text with the same number of spaces between two carriage returns,
  // leaving the cursor at the start of the line.
  EXPECT_EQ(cleared, "\r" + std::string(std::strlen("render: 100% (4.0 s of 4.0 s of audio)"), ' ') + "\r");

  std::ostringstream quiet;
  ProgressLine disabled(quiet, "render", false, 48000.0);
  // Even past the quiet period and halfway through the render, a disabled line writes nothing, and
  // Finish writes nothing either.
  disabled.Update(96000, 192000, 10.0);
  disabled.Finish();
  EXPECT_EQ(quiet.str(), "") << "not a terminal";
}

TEST_F(RenderCommand, LowGainRaisesALowSineBySixDecibels)
{
  std::string error;
  // A 10 Hz sine lasting 6 s, so a large settled stretch remains after the first seconds are
  // skipped.
  ASSERT_TRUE(WriteAudioFile(Path("sine.wav"), MakeSine(48000, 1, 6.0, 10.0, 0.1), error)) << error;
  ASSERT_EQ(Run("-i " + Path("sine.wav") + " -o " + Path("flat.wav")), 0);
  ASSERT_EQ(Run("-i " + Path("sine.wav") + " -o " + Path("boost.wav") + " --set \"Low Gain=6\""), 0);

  AudioBuffer flat, boost;
  ASSERT_TRUE(ReadAudioFile(Path("flat.wav"), flat, error)) << error;
  ASSERT_TRUE(ReadAudioFile(Path("boost.wav"), boost, error)) << error;
  ASSERT_EQ(boost.NumChannels(), 1);
  // Skips the first 2 seconds (96000 frames) of both renders, so smoothing and filter start-up do
  // not count toward the level difference.
  const size_t settled = 48000 * 2;
  EXPECT_NEAR(RmsDb(boost.channels[0], settled) - RmsDb(flat.channels[0], settled), 6.0, 0.75);
}

namespace {

struct Renderer
{
  const char* mName;
  // Both front ends share this signature, which lets the loops below call either one.
  RenderFunction mRender;
};

// the module front end renders through the TALVEN module of this tree
const Renderer kRenderers[] = {{"engine", RenderWithEngine}, {"module", RenderWithModule}};

// Builds options for the direct render calls. modulePath always points at the module, so
// RenderWithModule can load it; the engine path receives the same options.
RenderOptions Options(std::vector<std::string> settings, int blockSize = 512, bool raw = false)
{
  RenderOptions options;
  options.settings = std::move(settings);
  options.blockSize = blockSize;
  options.raw = raw;
  options.modulePath = TALVEN_MODULE;
  return options;
}

} // namespace

TEST(RenderJob, AlignedOutputLinesUpWithTheInputAndRawKeepsTheLatency)
{
  const AudioBuffer input = MakeSine(44100, 2, 0.5, 440.0, 0.5);
  for (const Renderer& renderer : kRenderers)
    for (bool raw : {false, true})
    {
      RenderResult result;
      std::string error;
      // Drive=-24 with a 333-frame block; the final empty argument passes no state bytes.
      ASSERT_EQ(renderer.mRender(input, Options({"Drive=-24"}, 333, raw), result, error, {}), 0) << error;
      ASSERT_EQ(result.latency, 16) << renderer.mName;
      ASSERT_EQ(result.output.NumFrames(), input.NumFrames()) << renderer.mName;
      // Aligned output compensates the 16-frame latency, so output sample i matches input i. Raw
      // output keeps the delay, so sample i matches input i - 16. Starting at sample 8000 keeps i
      // - 16 in range and skips the drive smoother's glide.
      const int shift = raw ? 16 : 0;
      // after the drive smoother has settled the chain is the identity up to its delay
      for (int i = 8000; i < input.NumFrames(); ++i)
        ASSERT_NEAR(result.output.channels[1][size_t(i)], input.channels[1][size_t(i - shift)], 1e-6)
          << renderer.mName << " sample " << i;
    }
}

TEST(RenderJob, SettingsTakeNumbersLabelsAndDisplayTexts)
{
  const AudioBuffer input = MakeSine(48000, 1, 0.05, 1000.0, 0.1);
  // The settings mix a value with a unit, a bare number, a display text and a numeric switch. The
  // 80-frame latency shows that the Oversampling display text took effect.
  const RenderOptions options =
    Options({"Low Frequency=110 Hz", "High Frequency=9.3", "Oversampling=Oversampling On", "All Bypass=1"});
  for (const Renderer& renderer : kRenderers)
  {
    RenderResult result;
    std::string error;
    EXPECT_EQ(renderer.mRender(input, options, result, error, {}), 0) << renderer.mName << ": " << error;
    EXPECT_EQ(result.latency, 80) << renderer.mName;
  }
}

// Up to the binding's prepared block size nothing resets the engine, so a host plays exactly what the
// plug-in class computes on its own.
TEST(RenderJob, ModuleFrontEndRendersTheEngineRenderersSamplesForBlocksUpTo512)
{
  // The built-in signal is cut to 12000 frames per channel for each of the 16 pairs of renders.
  AudioBuffer input = MakeDefaultTestSignal();
  for (auto& channel : input.channels)
    channel.resize(12000);
  const std::vector<std::string> settingsTable[] = {
    {},
    {"Low Gain=6", "Mid Frequency=1200 Hz", "High Mid Q=1.5", "Drive=12", "Trim=-2.5"},
    {"Oversampling=Oversampling On", "High Gain=-4", "Low Mid Gain=5", "High Frequency=9.3"},
    {"LF/HF Bypass=0", "Mid Gain=-7.5", "Low Frequency=110 Hz", "Oversampling=1"},
  };
  for (const int blockSize : {1, 64, 333, 512})
    for (const std::vector<std::string>& settings : settingsTable)
    {
      // Only the 333-frame case renders raw, so the comparison covers both alignment modes.
      const RenderOptions options = Options(settings, blockSize, blockSize == 333);
      RenderResult engine, module;
      std::string error;
      ASSERT_EQ(RenderWithEngine(input, options, engine, error), 0) << error;
      ASSERT_EQ(RenderWithModule(input, options, module, error), 0) << error;
      // The settings index is taken from the reference's position in settingsTable and labels any
      // failure.
      const std::string what = "block " + std::to_string(blockSize) + ", settings " + std::to_string(&settings - settingsTable);
      EXPECT_EQ(module.latency, engine.latency) << what;
      // The saved state must compare equal as well as the samples.
      EXPECT_EQ(module.state, engine.state) << what;
      ASSERT_EQ(module.output.NumChannels(), 2) << what;
      for (int c = 0; c < 2; ++c)
      {
        const std::vector<float>& expected = engine.output.channels[size_t(c)];
        const std::vector<float>& got = module.output.channels[size_t(c)];
        ASSERT_EQ(got.size(), expected.size()) << what;
        // std::mismatch finds the first sample that is not exactly equal, so a failure reports
        // where the two renders diverge.
        const auto differs = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_EQ(differs.first, got.end()) << what << ": channel " << c << " first differs at sample "
                                            << differs.first - got.begin();
      }
    }
}

// Hosts grow their buffers during playback: blocks longer than the prepared size run in pieces of it, so a
// render with varying blocks is the render with 512-frame blocks, sample for sample.
TEST(RenderJob, VaryingBlocksThroughTheModuleEqualSteady512FrameBlocks)
{
  const AudioBuffer input = MakeSine(48000, 2, 0.5, 100.0, 0.5);
  for (const char* oversampling : {"Oversampling=0", "Oversampling=1"})
  {
    plughost::ModuleRenderJob steady;
    steady.mModulePath = TALVEN_MODULE;
    steady.mSettings = {"Low Gain=12", oversampling};
    // varying copies the module path and settings from steady and changes only the block sizes it
    // plays; steady keeps its default block sizes.
    plughost::ModuleRenderJob varying = steady;
    varying.mBlockSizes = {512, 1024, 512, 2048};
    plughost::ModuleRenderResult a, b;
    std::string error;
    ASSERT_EQ(plughost::RenderThroughModule(input, steady, a, error), 0) << error;
    ASSERT_EQ(plughost::RenderThroughModule(input, varying, b, error), 0) << error;
    ASSERT_EQ(a.mOutput.size(), 2u);
    // Each channel must be identical, not merely close, for both oversampling settings.
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(a.mOutput[size_t(c)], b.mOutput[size_t(c)]) << oversampling << ", channel " << c;
  }
}

TEST_F(RenderCommand, ASavedStateRestoresTheSameOutput)
{
  const std::string set = " --set \"Mid Gain=-7.5\" --set \"Drive=18\" --set \"Oversampling=Oversampling On\"";
  ASSERT_EQ(Run("-o " + Path("set.wav") + " --state-out " + Path("state.bin") + set), 0);
  EXPECT_EQ(fs::file_size(Path("state.bin")), 188u);
  std::string out;
  // The restore passes no --set flags, so the 80-frame latency and the identical samples must come
  // from the state alone.
  ASSERT_EQ(Run("-o " + Path("restored.wav") + " --state-in " + Path("state.bin"), &out), 0);
  EXPECT_EQ(out, "latency=80\n");

  AudioBuffer a, b;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(Path("set.wav"), a, error)) << error;
  ASSERT_TRUE(ReadAudioFile(Path("restored.wav"), b, error)) << error;
  EXPECT_EQ(a.channels, b.channels);
}

// A cut state used to load half and render on; now it is bad input like any other, and nothing is written.
TEST_F(RenderCommand, ADamagedStateExitsTwoAndWritesNothing)
{
  ASSERT_EQ(Run("--state-out " + Path("state.bin") + " --set \"Low Gain=4\""), 0);
  std::string bytes;
  {
    std::ifstream f(Path("state.bin"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  // cut.bin keeps the first 100 bytes of the state, while long.bin holds the whole state followed
  // by four extra bytes.
  std::ofstream(Path("cut.bin"), std::ios::binary) << bytes.substr(0, 100);
  std::ofstream(Path("long.bin"), std::ios::binary) << bytes << "tail";
  // A restore that fails also suppresses --state-out, so neither out.wav nor again.bin may appear.
  EXPECT_EQ(Run("-o " + Path("out.wav") + " --state-in " + Path("cut.bin") + " --state-out " + Path("again.bin")),
            kExitUsage);
  std::ifstream err(Path("stderr.txt"));
  const std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("cut.bin: the state is damaged"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(Path("out.wav")));
  EXPECT_FALSE(fs::exists(Path("again.bin")));

  // A state file that does not exist is rejected with the same usage exit status.
  EXPECT_EQ(Run("-o " + Path("none.wav") + " --state-in " + Path("missing.bin")), kExitUsage);
  EXPECT_FALSE(fs::exists(Path("none.wav")));

  // bytes beyond the state are only noted
  ASSERT_EQ(Run("-o " + Path("long.wav") + " --state-in " + Path("long.bin")), 0);
  EXPECT_TRUE(fs::exists(Path("long.wav")));

  // the engine renderer holds to the same rule
  RenderOptions options = Options({});
  options.stateInPath = Path("cut.bin");
  RenderResult result;
  std::string error;
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 100);
  // The 100 cut bytes are passed directly alongside stateInPath, and the error text must name the
  // damage.
  EXPECT_EQ(RenderWithEngine(MakeSine(48000, 2, 0.01, 100.0, 0.5), options, result, error, cut), kExitUsage);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}
