// The plot's measurement through FFTW and its picture through our renderer on the headless layer.
#include <fftw3.h>

#include <cmath>
#include <memory>

#include "IControl.h"
#include "IGraphicsEditorDelegate.h"
#include "IGraphicsHeadless.h"
#include "PngFile.h"
#include "ResponsePlot.h"

namespace talvenhost {

namespace {

using namespace iplug::igraphics;

// The name the text styles use to find the font loaded from kFontFile.
constexpr char kFontID[] = "Roboto-Regular";
constexpr char kFontFile[] = "Roboto-Regular.ttf";
// The only resource directory given to the plot's graphics; without the font file there,
// WritePlotPng fails.
constexpr char kFontDir[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"; // Debian's fonts-roboto-unhinted

constexpr IColor kBackground{255, 255, 255, 255};
constexpr IColor kMinorGrid{255, 228, 228, 228};
constexpr IColor kMajorGrid{255, 170, 170, 170};
constexpr IColor kFrame{255, 90, 90, 90};
constexpr IColor kText{255, 30, 30, 30};
// Curve colours by channel index, repeating after two. The legend uses the same index, so each
// swatch matches its curve.
constexpr IColor kCurveColors[] = {{255, 20, 90, 200}, {255, 220, 110, 20}};
constexpr float kCurveThickness = 2.f;

// These deleters let unique_ptr release FFTW plans and buffers on every return path, including
// MeasureMagnitude's early returns.
struct FftwPlanDeleter
{
  void operator()(fftw_plan_s* plan) const { fftw_destroy_plan(plan); }
};
struct FftwDeleter
{
  void operator()(void* p) const { fftw_free(p); }
};

// A delegate without parameters: the plot binds and edits nothing.
class PlotDelegate : public IGEditorDelegate
{
public:
  // Zero parameters.
  PlotDelegate() : IGEditorDelegate(0) {}
  void BeginUIParamChange(int) override {}
  void EndUIParamChange(int) override {}
};

// Each curve becomes one path: a move to its first point, lines through the rest, then a single
// stroke.
void DrawCurves(IGraphics& g, const PlotLayout& layout)
{
  for (std::size_t c = 0; c < layout.curves.size(); ++c)
  {
    const PlotCurve& curve = layout.curves[c];
    for (std::size_t i = 0; i < curve.xs.size(); ++i)
      i == 0 ? g.PathMoveTo(curve.xs[i], curve.ys[i]) : g.PathLineTo(curve.xs[i], curve.ys[i]);
    g.PathStroke(kCurveColors[c % std::size(kCurveColors)], kCurveThickness);
  }
  // the legend, top right inside the plot area, only when there are two curves
  for (std::size_t c = 0; c < layout.curveNames.size(); ++c)
  {
    // Legend rows sit 20 px apart, starting 14 px below the plot's top, each with a 30 px line and
    // the name to its right.
    const float y = layout.top + 14.f + 20.f * static_cast<float>(c);
    const IColor& color = kCurveColors[c % std::size(kCurveColors)];
    g.DrawLine(color, layout.right - 90.f, y, layout.right - 60.f, y, nullptr, kCurveThickness);
    g.DrawText(ITextStyle(14.f, kText, kFontID, eAlignNear, eAlignMiddle), layout.curveNames[c].c_str(),
               IRect(layout.right - 54.f, y - 9.f, layout.right - 4.f, y + 9.f));
  }
}

void DrawPlot(IGraphics& g, const PlotLayout& layout)
{
  // Paint order is background, grid, frame, labels, title, axis name, and curves last, so the
  // curves lie over the grid.
  g.FillRect(kBackground, IRect(0.f, 0.f, static_cast<float>(layout.width), static_cast<float>(layout.height)));
  for (const PlotLine& line : layout.grid)
    g.DrawLine(line.major ? kMajorGrid : kMinorGrid, line.x1, line.y1, line.x2, line.y2);
  g.DrawRect(kFrame, IRect(layout.left, layout.top, layout.right, layout.bottom));

  const ITextStyle below(14.f, kText, kFontID, eAlignCentre, eAlignTop);
  for (const PlotLabel& label : layout.frequencyLabels)
    g.DrawText(below, label.text.c_str(), IRect(label.x - 40.f, label.y, label.x + 40.f, label.y + 18.f));
  const ITextStyle beside(14.f, kText, kFontID, eAlignFar, eAlignMiddle);
  for (const PlotLabel& label : layout.dbLabels)
    g.DrawText(beside, label.text.c_str(), IRect(label.x - 70.f, label.y - 9.f, label.x, label.y + 9.f));
  g.DrawText(ITextStyle(18.f, kText, kFontID, eAlignCentre, eAlignMiddle), layout.title.c_str(),
             IRect(0.f, 0.f, static_cast<float>(layout.width), layout.top));
  g.DrawText(ITextStyle(14.f, kText, kFontID, eAlignCentre, eAlignBottom), "Frequency",
             IRect(layout.left, layout.bottom, layout.right, static_cast<float>(layout.height) - 4.f));
  DrawCurves(g, layout);
}

// A control that covers the whole window and draws the layout.
class PlotControl : public IControl
{
public:
  explicit PlotControl(const PlotLayout& layout)
    : IControl(IRect(0.f, 0.f, static_cast<float>(layout.width), static_cast<float>(layout.height))), mLayout(layout)
  {
  }
  void Draw(IGraphics& g) override { DrawPlot(g, mLayout); }

private:
  // Held by reference, so the layout must outlive the control. WritePlotPng meets this because the
  // graphics, and with it the control, lives only within that call.
  const PlotLayout& mLayout;
};

} // namespace

bool MeasureMagnitude(const AudioBuffer& rendered, MagnitudeResponse& response, std::string& error)
{
  const double rate = rendered.sampleRate;
  // Uses the same ProbeFrames and ProbeImpulseFrame as MakeProbe, so the window starts at the
  // impulse, provided the renderer has already removed its latency.
  const int frames = ProbeFrames(rate);
  const int start = ProbeImpulseFrame(rate);
  // A buffer shorter than the impulse position plus the window is refused before anything is read.
  if (rendered.NumChannels() == 0 || rendered.NumFrames() < start + frames)
  {
    error = "the rendered probe is shorter than the response it should hold";
    return false;
  }
  std::unique_ptr<double, FftwDeleter> in(fftw_alloc_real(static_cast<std::size_t>(frames)));
  std::unique_ptr<fftw_complex, FftwDeleter> out(fftw_alloc_complex(static_cast<std::size_t>(frames / 2 + 1)));
  // FFTW_ESTIMATE plans without trial transforms, so planning leaves the buffers untouched. The
  // one plan is reused for every channel.
  const std::unique_ptr<fftw_plan_s, FftwPlanDeleter> plan(fftw_plan_dft_r2c_1d(frames, in.get(), out.get(), FFTW_ESTIMATE));
  response = {};
  response.sampleRate = rate;
  // Bin k lies at k * rate / frames Hz; for example, 48 kHz over 65536 frames puts bins about
  // 0.732 Hz apart.
  response.binHz = rate / frames;
  for (const std::vector<float>& channel : rendered.channels)
  {
    for (int i = 0; i < frames; ++i)
    {
      // Dividing by the probe amplitude scales the output to a unit impulse's, so a plug-in at
      // unity gain reads 0 dB.
      in.get()[i] = channel[static_cast<std::size_t>(start + i)] / kProbeAmplitude;
      // A single NaN or infinite sample fails the whole measurement.
      if (!std::isfinite(in.get()[i]))
      {
        error = "the plug-in's response is not finite";
        return false;
      }
    }
    fftw_execute(plan.get());
    std::vector<double> db(static_cast<std::size_t>(frames / 2 + 1));
    for (std::size_t k = 0; k < db.size(); ++k)
      db[k] = 20.0 * std::log10(std::max(std::hypot(out.get()[k][0], out.get()[k][1]), 1e-12));
    response.db.push_back(std::move(db));
  }
  return true;
}

bool WritePlotPng(const PlotLayout& layout, const std::string& path, std::string& error)
{
  PlotDelegate delegate;
  // Drawn at scale 1 with a frame rate of 60.
  IGraphicsHeadless g(delegate, layout.width, layout.height, 60, 1.f);
  // The directory must be added before LoadFont looks for the file in it.
  g.AddResourceDirectory(kFontDir);
  // InitSurface writes its own reason into error on failure.
  if (!g.InitSurface(&error))
    return false;
  if (!g.LoadFont(kFontID, kFontFile))
  {
    error = std::string("no font for the plot's labels: ") + kFontDir + "/" + kFontFile + " (Debian's fonts-roboto-unhinted)";
    return false;
  }
  // The new control is handed to the graphics, which owns attached controls. A single RunFrame
  // draws it before the pixels are read.
  g.AttachControl(new PlotControl(layout));
  g.RunFrame();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!g.ReadWindowPixels(rgba, width, height))
  {
    error = "the plot's pixels could not be read back";
    return false;
  }
  // WritePng's own message is replaced by one naming the path.
  if (!WritePng(path, rgba, width, height, error))
  {
    error = "cannot write the plot '" + path + "'";
    return false;
  }
  return true;
}

} // namespace talvenhost
