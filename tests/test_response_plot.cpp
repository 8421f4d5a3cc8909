// talven-render --plot: the response measured through the module, the picture's geometry, and the PNG the tool
// writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fstream>

#include "ModuleFrontEnd.h"
#include "ResponsePlot.h"

using namespace talvenhost;
namespace fs = std::filesystem;

namespace {

// Renders the MakeProbe signal through the module with the given settings, then measures the
// magnitude per channel. Failures are recorded with EXPECT, so the caller still receives whatever
// response came back.
MagnitudeResponse Measure(const std::vector<std::string>& settings, double rate = 48000.0)
{
  RenderOptions options;
  options.modulePath = TALVEN_MODULE;
  options.settings = settings;
  RenderResult result;
  std::string error;
  MagnitudeResponse response;
  EXPECT_EQ(RenderWithModule(MakeProbe(rate, 2), options, result, error, {}), 0) << error;
  EXPECT_TRUE(MeasureMagnitude(result.output, response, error)) << error;
  return response;
}

double DbAt(const MagnitudeResponse& response, int channel, double hz)
{
  // Reads the bin nearest to hz by rounding hz/binHz. With a binHz of 48000/4096, about 11.72 Hz,
  // 1000 Hz reads bin 85.
  return response.db[static_cast<std::size_t>(channel)][static_cast<std::size_t>(std::lround(hz / response.binHz))];
}

// a response of every bin at db[channel]
MagnitudeResponse Flat(std::vector<double> db, double rate = 48000.0)
{
  MagnitudeResponse response;
  response.sampleRate = rate;
  // This bin width and the 2049 bins per channel match a 4096-point spectrum from 0 Hz to Nyquist,
  // since 4096/2 + 1 = 2049.
  response.binHz = rate / 4096.0;
  for (double level : db)
    response.db.emplace_back(2049, level);
  return response;
}

// a PNG's size from its header; false when the file is no PNG
bool PngSize(const std::string& path, int& width, int& height)
{
  std::ifstream f(path, std::ios::binary);
  unsigned char header[24] = {};
  // Checks the letters PNG at bytes 1 to 3 and the IHDR chunk type at offset 12. Width and height
  // follow as big-endian 32-bit values at offsets 16 and 20.
  if (!f.read(reinterpret_cast<char*>(header), sizeof(header)) || header[1] != 'P' || header[2] != 'N' ||
      header[3] != 'G' || std::string(reinterpret_cast<char*>(header) + 12, 4) != "IHDR")
    return false;
  const auto be32 = [&header](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  width = be32(16);
  height = be32(20);
  return true;
}

std::vector<std::string> Texts(const std::vector<PlotLabel>& labels)
{
  std::vector<std::string> texts;
  for (const PlotLabel& label : labels)
    texts.push_back(label.text);
  return texts;
}

} // namespace

// The settings reach the measurement: each band where it was set, flat where nothing was, after the
// smoothers have glided to their targets.
TEST(ResponsePlot, MeasuresTheSettingsThroughTheModule)
{
  struct Point
  {
    double hz, db, tolerance;
  };
  struct Case
  {
    std::vector<std::string> settings;
    std::vector<Point> points;
  };
  const Case cases[] = {
    {{}, {{30.0, 0.0, 0.1}, {1000.0, 0.0, 0.1}, {15000.0, 0.0, 0.1}}},
    {{"Low Gain=6"}, {{20.0, 6.0, 1.0}, {5000.0, 0.0, 0.2}}},
    {{"Mid Gain=-8", "Mid Frequency=800"}, {{800.0, -8.0, 0.5}, {30.0, 0.0, 0.3}, {15000.0, 0.0, 0.3}}},
  };
  for (const Case& c : cases)
  {
    const MagnitudeResponse response = Measure(c.settings);
    ASSERT_EQ(response.db.size(), 2u);
    for (const Point& p : c.points)
      for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(DbAt(response, channel, p.hz), p.db, p.tolerance)
          << testing::PrintToString(c.settings) << " at " << p.hz << " Hz";
  }
}

TEST(ResponsePlot, LayoutSpansTenHertzToNyquistWithDecadesAndADbScaleThatHoldsTheCurve)
{
  struct Case
  {
    std::vector<double> levels; // per channel
    double rate;
    double reach;
    std::size_t curves;
    std::vector<std::string> frequencyLabels;
  };
  const Case cases[] = {
    {{0.0, 0.0}, 48000.0, 12.0, 1, {"10 Hz", "100 Hz", "1 kHz", "10 kHz"}},
    {{20.0, 17.0}, 44100.0, 24.0, 2, {"10 Hz", "100 Hz", "1 kHz", "10 kHz"}},
    {{-40.0}, 96000.0, 48.0, 1, {"10 Hz", "100 Hz", "1 kHz", "10 kHz"}},
  };
  for (const Case& c : cases)
  {
    const PlotLayout layout = LayoutPlot(Flat(c.levels, c.rate), "title");
    SCOPED_TRACE(c.rate);
    EXPECT_GE(layout.width, 800);
    EXPECT_GE(layout.height, 400);
    EXPECT_DOUBLE_EQ(layout.minHz, 10.0);
    EXPECT_DOUBLE_EQ(layout.maxHz, c.rate / 2.0);
    EXPECT_EQ(Texts(layout.frequencyLabels), c.frequencyLabels);
    EXPECT_DOUBLE_EQ(layout.maxDb, c.reach);
    EXPECT_DOUBLE_EQ(layout.minDb, -c.reach);
    EXPECT_EQ(layout.dbLabels.front().text, "-" + std::to_string(static_cast<int>(c.reach)) + " dB");
    EXPECT_EQ(layout.dbLabels.back().text, "+" + std::to_string(static_cast<int>(c.reach)) + " dB");
    ASSERT_EQ(layout.curves.size(), c.curves);
    // Two channels get curve names for a legend, while a single curve gets none.
    EXPECT_EQ(layout.curveNames.size(), c.curves == 2 ? 2u : 0u);
    for (std::size_t i = 0; i < layout.curves.size(); ++i)
    {
      const PlotCurve& curve = layout.curves[i];
      EXPECT_EQ(curve.xs.front(), layout.left);
      EXPECT_EQ(curve.xs.back(), layout.right);
      // a flat curve at its level, on the scale between the plot's top and bottom
      const float expected =
        layout.top + static_cast<float>((layout.maxDb - c.levels[i]) / (layout.maxDb - layout.minDb)) * (layout.bottom - layout.top);
      EXPECT_NEAR(curve.ys[curve.ys.size() / 2], expected, 0.01f);
    }
    // one decade from 10 Hz takes the share of the axis a log scale gives it
    const float decade = layout.frequencyLabels[1].x - layout.frequencyLabels[0].x;
    // On a log axis from 10 Hz to Nyquist, one decade takes 1/log10(nyquist/10) of the width. At
    // 48 kHz, log10(2400) is about 3.38, so one decade takes about 0.296 of the width.
    EXPECT_NEAR(decade / (layout.right - layout.left), 1.0 / std::log10(c.rate / 2.0 / 10.0), 1e-4);
  }
}

TEST(ResponsePlot, TitleNamesTheSettingsOrSaysThereAreNone)
{
  // The rate prints in kHz with trailing zeros dropped, and a state file's name comes before the
  // settings.
  EXPECT_EQ(PlotTitle({}, "", 48000.0), "TALVEN: default settings (48 kHz)");
  EXPECT_EQ(PlotTitle({"Low Gain=6", "Mid Q=2"}, "", 44100.0), "TALVEN: Low Gain=6, Mid Q=2 (44.1 kHz)");
  EXPECT_EQ(PlotTitle({"Trim=-3"}, "mix.state", 96000.0), "TALVEN: state mix.state, Trim=-3 (96 kHz)");
}

// The tool end to end: a PNG of the plot's size, and a clear failure for a place it cannot write.
TEST(ResponsePlot, TalvenRenderWritesThePlotAsPngOrFailsClearly)
{
  // There is no fixture here, so the directory is keyed only by the process id and removed at the
  // end.
  const fs::path dir = fs::temp_directory_path() / ("talven-plot-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string png = (dir / "plot.png").string();
  const auto run = [&dir](const std::string& args) {
    const std::string cmd = std::string(TALVEN_RENDER_EXE) + " " + args + " >/dev/null 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("--set \"Low Gain=6\" --plot " + png), 0);
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(png, width, height));
  EXPECT_EQ(width, kPlotWidth);
  EXPECT_EQ(height, kPlotHeight);

  // The tool does not create the missing parent directory; writing there fails with exit status 1.
  EXPECT_EQ(run("--plot " + (dir / "missing" / "plot.png").string()), 1);
  fs::remove_all(dir);
}
