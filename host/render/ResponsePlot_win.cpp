// The Windows build has neither FFTW nor the headless drawing layer: the plot is made on Linux.
#include "ResponsePlot.h"

namespace talvenhost {

bool MeasureMagnitude(const AudioBuffer&, MagnitudeResponse&, std::string& error)
{
  error = "--plot is not available in the Windows build";
  return false;
}

bool WritePlotPng(const PlotLayout&, const std::string&, std::string& error)
{
  error = "--plot is not available in the Windows build";
  return false;
}

} // namespace talvenhost
