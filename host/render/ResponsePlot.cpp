/*
 * Builds the response plot's probe and turns a measured magnitude response into a PlotLayout of
 * plain coordinates. LayoutPlot samples each channel's dB curve at one log-spaced frequency per
 * pixel column (Columns, DbAt) and collapses identical channels to a single curve. It then picks
 * the smallest symmetric dB scale that holds the curves (ScaleFor), adds the frequency and dB
 * grids with their labels, and maps each value to a y inside the plot area (YOf). MakeProbe places
 * the impulse using ProbeFrames and ProbeImpulseFrame, and the measurement must read it back with
 * the same two functions.
 */
#include "ResponsePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvenhost {

namespace {

// Left end of the frequency axis and the first decade of the grid.
constexpr double kLowestHz = 10.0;
constexpr float kMarginLeft = 80.f, kMarginRight = 30.f, kMarginTop = 50.f, kMarginBottom = 50.f;
// Channels whose columns all lie within this many dB of the first channel are drawn as one curve.
constexpr double kChannelsDifferDb = 0.01;

struct DbScale
{
  // Position 0 to 1 along the log axis. For example, from 10 Hz to 24 kHz, 1 kHz sits at (3 - 1) /
  // (4.380 - 1) ≈ 0.59.
  double reach; // the axis runs from -reach to +reach
  double step;  // between grid lines
};

// the smallest scale that holds the curves, from +-12 dB up; deeper notches run off the bottom
constexpr DbScale kDbScales[] = {{12.0, 3.0}, {24.0, 6.0}, {48.0, 12.0}};

double Log10Position(double hz, double minHz, double maxHz)
{
  return (std::log10(hz) - std::log10(minHz)) / (std::log10(maxHz) - std::log10(minHz));
}

// linear between bins, in dB
double DbAt(const std::vector<double>& db, double binHz, double hz)
{
  // at is the fractional bin index, clamped to the last bin, so frequencies past the final bin
  // repeat its value. For example, 100 Hz with binHz = 48000/65536 ≈ 0.732 gives at ≈ 136.5,
  // mixing bins 136 and 137 about half and half.
  const double at = std::clamp(hz / binHz, 0.0, static_cast<double>(db.size() - 1));
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, db.size() - 1);
  const double t = at - static_cast<double>(below);
  return db[below] * (1.0 - t) + db[above] * t;
}

std::string FrequencyText(double hz)
{
  char text[32];
  // %g drops trailing zeros, so 1000 Hz prints as "1 kHz" and 20000 Hz as "20 kHz".
  if (hz >= 1000.0)
    std::snprintf(text, sizeof(text), "%g kHz", hz / 1000.0);
  else
    std::snprintf(text, sizeof(text), "%g Hz", hz);
  return text;
}

std::string DbText(double db)
{
  char text[32];
  // Positive values get an explicit plus sign; zero and negative values print as %g gives them.
  std::snprintf(text, sizeof(text), db > 0.0 ? "+%g dB" : "%g dB", db);
  return text;
}

// the columns' values of every channel between the lowest frequency and Nyquist
std::vector<std::vector<double>> Columns(const MagnitudeResponse& response, const PlotLayout& layout)
{
  // One column per pixel of the plot area, both edges included. With the default margins the area
  // is 1000 - 80 - 30 = 890 wide, giving 891 columns.
  const int columns = static_cast<int>(layout.right - layout.left) + 1;
  std::vector<std::vector<double>> values(response.db.size(), std::vector<double>(static_cast<std::size_t>(columns)));
  for (int c = 0; c < columns; ++c)
  {
    // Position 0 is minHz and position 1 is maxHz, spaced geometrically, so each decade gets an
    // equal share of the columns.
    const double position = static_cast<double>(c) / (columns - 1);
    const double hz = layout.minHz * std::pow(layout.maxHz / layout.minHz, position);
    for (std::size_t ch = 0; ch < response.db.size(); ++ch)
      values[ch][static_cast<std::size_t>(c)] = DbAt(response.db[ch], response.binHz, hz);
  }
  return values;
}

bool ChannelsDiffer(const std::vector<std::vector<double>>& columns)
{
  // Every channel is compared to the first, column by column; a single channel never differs.
  for (std::size_t ch = 1; ch < columns.size(); ++ch)
    for (std::size_t i = 0; i < columns[ch].size(); ++i)
      if (std::abs(columns[ch][i] - columns[0][i]) > kChannelsDifferDb)
        return true;
  return false;
}

DbScale ScaleFor(const std::vector<std::vector<double>>& columns)
{
  // reach is the largest finite |dB| across all curves. Infinite or NaN values are skipped here,
  // and YOf places them later.
  double reach = 0.0;
  for (const std::vector<double>& channel : columns)
    for (double db : channel)
      if (std::isfinite(db))
        reach = std::max(reach, std::abs(db));
  for (const DbScale& scale : kDbScales)
    if (reach <= scale.reach - 1.0)
      return scale;
  return kDbScales[std::size(kDbScales) - 1];
}

float YOf(const PlotLayout& layout, double db)
{
  // t is 0 at maxDb (the top) and 1 at minDb (the bottom). For example, on ±12 dB, -6 dB gives t =
  // 18/24 = 0.75.
  const double t = (layout.maxDb - db) / (layout.maxDb - layout.minDb);
  const double y = layout.top + t * (layout.bottom - layout.top);
  // Non-finite results, such as from a -inf dB value, go to the bottom edge, and every y is
  // clamped inside the plot area.
  return static_cast<float>(std::clamp(std::isfinite(y) ? y : layout.bottom, double(layout.top), double(layout.bottom)));
}

void FrequencyGrid(PlotLayout& layout)
{
  // Walks 10, 20 … 90, then 100, 200 … up to maxHz. Only the decade starts (m == 1) are major
  // lines and get labels.
  for (double decade = kLowestHz; decade <= layout.maxHz; decade *= 10.0)
  {
    for (int m = 1; m <= 9; ++m)
    {
      const double hz = decade * m;
      // Breaking here also ends the outer loop, because the next decade is at least this hz and so
      // already past maxHz.
      if (hz > layout.maxHz)
        break;
      const float x = layout.left + static_cast<float>(Log10Position(hz, layout.minHz, layout.maxHz)) *
                                      (layout.right - layout.left);
      layout.grid.push_back({x, layout.top, x, layout.bottom, m == 1});
      if (m == 1)
        layout.frequencyLabels.push_back({x, layout.bottom + 8.f, FrequencyText(hz)});
    }
  }
}

void DbGrid(PlotLayout& layout, double step)
{
  // Runs from minDb to maxDb inclusive; the 1e-9 slack keeps the top line if the repeated
  // additions round just past maxDb.
  for (double db = layout.minDb; db <= layout.maxDb + 1e-9; db += step)
  {
    const float y = YOf(layout, db);
    // The 0 dB line is major, and values within 1e-9 of zero print as 0, so rounding never shows
    // as a tiny or negative zero.
    layout.grid.push_back({layout.left, y, layout.right, y, std::abs(db) < 1e-9});
    layout.dbLabels.push_back({layout.left - 8.f, y, DbText(std::abs(db) < 1e-9 ? 0.0 : db)});
  }
}

} // namespace

int ProbeFrames(double sampleRate)
{
  // Returns the smallest power of two at or above the sample rate, but at least 4096 and at most
  // 2^22. For example, 48000 and 44100 both give 65536, and 8000 gives 8192.
  int frames = 1 << 12;
  while (frames < sampleRate && frames < (1 << 22))
    frames <<= 1;
  return frames;
}

// The impulse follows kProbeSettleSeconds of silence: at 48 kHz that is frame 48000.
int ProbeImpulseFrame(double sampleRate) { return static_cast<int>(std::lround(kProbeSettleSeconds * sampleRate)); }

AudioBuffer MakeProbe(double sampleRate, int channels)
{
  AudioBuffer probe;
  // The sample rate is truncated to an int for the buffer.
  probe.sampleRate = static_cast<int>(sampleRate);
  const int impulse = ProbeImpulseFrame(sampleRate);
  // Each channel holds the settling silence plus ProbeFrames, so the measured window starts at the
  // impulse and runs exactly to the end.
  probe.channels.assign(static_cast<std::size_t>(channels),
                        std::vector<float>(static_cast<std::size_t>(impulse + ProbeFrames(sampleRate)), 0.0f));
  for (std::vector<float>& channel : probe.channels)
    channel[static_cast<std::size_t>(impulse)] = static_cast<float>(kProbeAmplitude);
  return probe;
}

PlotLayout LayoutPlot(const MagnitudeResponse& response, const std::string& title)
{
  PlotLayout layout;
  layout.width = kPlotWidth;
  layout.height = kPlotHeight;
  layout.left = kMarginLeft;
  layout.top = kMarginTop;
  layout.right = static_cast<float>(kPlotWidth) - kMarginRight;
  layout.bottom = static_cast<float>(kPlotHeight) - kMarginBottom;
  layout.minHz = kLowestHz;
  // The frequency axis ends at Nyquist.
  layout.maxHz = response.sampleRate / 2.0;
  layout.title = title;
  // With no usable response, the layout keeps its frame and title but gets no grid, labels or
  // curves.
  if (response.db.empty() || response.binHz <= 0.0 || layout.maxHz <= layout.minHz)
    return layout;

  std::vector<std::vector<double>> columns = Columns(response, layout);
  if (!ChannelsDiffer(columns))
    columns.resize(1);
  else
    layout.curveNames = {"Left", "Right"};
  // The scale must be set before the grids and curves, because YOf reads minDb and maxDb.
  const DbScale scale = ScaleFor(columns);
  layout.minDb = -scale.reach;
  layout.maxDb = scale.reach;
  FrequencyGrid(layout);
  DbGrid(layout, scale.step);
  for (const std::vector<double>& channel : columns)
  {
    PlotCurve curve;
    for (std::size_t i = 0; i < channel.size(); ++i)
    {
      // Each column becomes one point at its own pixel x.
      curve.xs.push_back(layout.left + static_cast<float>(i));
      curve.ys.push_back(YOf(layout, channel[i]));
    }
    layout.curves.push_back(std::move(curve));
  }
  return layout;
}

// The state file comes first, then each setting as typed, comma-separated. For example, state
// a.bin with Low Gain=6 at 44100 gives "TALVEN: state a.bin, Low Gain=6 (44.1 kHz)".
std::string PlotTitle(const std::vector<std::string>& settings, const std::string& stateFile, double sampleRate)
{
  std::string what;
  if (!stateFile.empty())
    what = "state " + stateFile;
  for (const std::string& setting : settings)
    what += (what.empty() ? "" : ", ") + setting;
  char rate[32];
  std::snprintf(rate, sizeof(rate), " (%g kHz)", sampleRate / 1000.0);
  return "TALVEN: " + (what.empty() ? std::string("default settings") : what) + rate;
}

} // namespace talvenhost
