#pragma once
// talven-render --plot: the magnitude response of the current settings, measured through the renderer from an
// impulse after the settings have settled, and laid out as a picture: log frequency from 10 Hz to Nyquist with
// labelled decades, a labelled dB axis, a grid, the settings in the title, and one curve per channel when the
// channels differ. The layout is plain data, so it is tested without drawing.
#include <string>
#include <vector>

#include "AudioFile.h"

namespace talvenhost {

struct MagnitudeResponse
{
  double sampleRate = 48000.0;
  double binHz = 0.0;                  // frequency step between bins, from 0 Hz
  std::vector<std::vector<double>> db; // per channel, per bin
};

// The probe: silence while the settings settle, then one impulse of kProbeAmplitude, then silence to let the
// response ring out; kProbeFrames(rate) frames of it are measured from the impulse on.
inline constexpr double kProbeAmplitude = 1e-3; // small enough that the drive stage stays linear
inline constexpr double kProbeSettleSeconds = 1.0;
int ProbeFrames(double sampleRate); // a power of two, about a second
int ProbeImpulseFrame(double sampleRate);
AudioBuffer MakeProbe(double sampleRate, int channels);

// the response in dB from the rendered probe (latency already removed); false when it holds no impulse response
bool MeasureMagnitude(const AudioBuffer& rendered, MagnitudeResponse& response, std::string& error);

struct PlotLine
{
  float x1, y1, x2, y2;
  bool major; // decade and 0 dB lines are drawn stronger
};

struct PlotLabel
{
  float x, y; // the point the text hangs from: axis labels centre on it
  std::string text;
};

struct PlotCurve
{
  std::vector<float> xs, ys; // one point per pixel column of the plot area
};

struct PlotLayout
{
  int width = 1000, height = 500;
  float left = 0, top = 0, right = 0, bottom = 0; // the plot area
  double minDb = -12.0, maxDb = 12.0;
  double minHz = 10.0, maxHz = 24000.0;
  std::string title;
  std::vector<PlotLine> grid;
  std::vector<PlotLabel> frequencyLabels, dbLabels;
  std::vector<PlotCurve> curves;        // one, or one per channel when they differ
  std::vector<std::string> curveNames;  // "Left", "Right" when there are two
};

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 500;

// the picture's geometry for a response; title is the settings as the user gave them
PlotLayout LayoutPlot(const MagnitudeResponse& response, const std::string& title);

// "TALVEN: Low Gain=6, Mid Frequency=800 (48 kHz)", or "TALVEN: default settings (48 kHz)"
std::string PlotTitle(const std::vector<std::string>& settings, const std::string& stateFile, double sampleRate);

// draws the layout and writes it as PNG; false with the reason (no display, no font, unwritable file)
bool WritePlotPng(const PlotLayout& layout, const std::string& path, std::string& error);

} // namespace talvenhost
