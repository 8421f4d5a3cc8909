// The plug-in's side of processing: the engine does the chain, the plug-in
// reports the latency it leaves behind.
#include <algorithm>

#include "TALVEN.h"

namespace talven {

int TALVEN::ProcessingChannels() const
{
  return std::min(ConnectedChannelCount(iplug::ERouteDirection::eRouteOutput), kNumEngineChannels);
}

void TALVEN::ProcessAudio(double** inputs, double** outputs, int nFrames)
{
  // a host may change the rate without a reset; preparing allocates nothing
  if (GetSampleRate() != mEngine.SampleRate())
    mEngine.Prepare(GetSampleRate(), GetBlockSize());
  mEngine.Process(inputs, outputs, ProcessingChannels(), nFrames);
  if (mEngine.Latency() != GetLatency())
    ApplyLatency(mEngine.Latency());
}

} // namespace talven
