/*
 * Builds the plug-in instance: its configuration, its parameters, and the engine targets derived
 * from each parameter's real value. Construction defines the parameters, registers the editor
 * functions, then runs every parameter through OnParamChange. State is the editor block followed
 * by the parameter block, and loading reads them in that order.
 */
#include "TALVEN.h"

#include <cmath>

namespace talven {

namespace {

double DbToAmp(double dB) { return std::pow(10.0, dB / 20.0); }
// Worked values: v = 0 gives -24 dB (about 0.063), v = 12 gives 0 dB (1.0), and v = 24 gives +24
// dB (about 15.85).
double DriveGain(double v)
{
  // 0..24 on the knob maps to -24..+24 dB into the saturator; the knob's lower half
  // reaches down to -72 dB, where the stage is linear.
  const double d = (v - 0.0) / (24.0 - 0.0) * (24.0 - (-24.0)) + (-24.0);
  return DbToAmp(d);
}

// A switch value from a host may be anything; only whole 0/1 positions count.
int TruncateToInt(double v)
{
  if (!std::isfinite(v) || v > 1e9 || v < -1e9)
    return 0;
  // Truncates toward zero, so 0.9 and -0.5 both count as 0; the ±1e9 bound keeps the cast within
  // int range.
  return static_cast<int>(v);
}

} // namespace

iplug::IPluginConfig MakeConfig()
{
  iplug::IPluginConfig c;
  c.nParams = kParamCount;
  c.nPresets = 1;
  c.channelIOStr = kChannelIO;
  c.pluginName = kPluginName;
  c.productName = kPluginName;
  c.mfrName = kMakerName;
  c.vendorVersion = kPluginVersion;
  c.uniqueID = kUniqueID;
  c.mfrID = kMakerID;
  c.latency = 0;
  c.plugDoesMidiIn = false;
  c.plugDoesMidiOut = false;
  c.plugDoesMPE = false;
  c.plugDoesChunks = true;
  c.plugType = iplug::eEffect;
  c.plugHasUI = true;
  c.plugWidth = 790;
  c.plugHeight = 213;
  c.plugMinWidth = 395;
  c.plugMaxWidth = 1580;
  c.plugMinHeight = 106;
  c.plugMaxHeight = 426;
  c.plugHostResize = false;
  c.bundleID = "";
  return c;
}

TALVEN::TALVEN() : TALVEN(iplug::InstanceInfo{}) {}

TALVEN::TALVEN(const iplug::InstanceInfo& info) : TALVEN(MakeConfig(), info) {}

TALVEN::TALVEN(const iplug::IPluginConfig& config, const iplug::InstanceInfo& info)
  : iplug::PluginBinding(config, info, kMaxLatency)
{
  // Parameters must be defined before the loop below reads their real values.
  DefineParameters();
  RegisterEditorFunctions();

  // The engine is defined before any reset or block: the host may reset before
  // it delivers a single value.
  for (int i = 0; i < kParamCount; ++i)
    OnParamChange(i);
}

TALVEN::~TALVEN() = default;

void TALVEN::DefineParameters()
{
  for (const ContinuousParamDef& d : kContinuousParams)
    GetParam(d.index)->DefineContinuous(d.name, d.defaultValue, d.min, d.max, d.step, d.label);
  for (const SwitchParamDef& d : kSwitchParams)
    GetParam(d.index)->DefineInteger(d.name, d.defaultValue, 0, 1);
  for (const DisplayTextDef& d : kDisplayTexts)
    GetParam(d.index)->AddDisplayText(d.value, d.text);
}

void TALVEN::OnParamChange(int index)
{
  const iplug::IParam* param = GetParam(index);
  // The reserved slot has no engine target, and an index without a parameter is ignored.
  if (!param || index == kParamReserved)
    return;
  const double v = param->RealValue();

  switch (index)
  {
  case kParamTrim: Store(mTargets.trim, DbToAmp(v)); return;
  case kParamDrive: Store(mTargets.driveGain, DriveGain(v)); return;
  case kParamAllIn: Store(mTargets.allIn, TruncateToInt(v)); return;
  case kParamOversampling:
    // A value other than 0 or 1 leaves stage count and latency as they were, so the pair always
    // changes together.
    if (const int on = TruncateToInt(v); on == 0 || on == 1)
    {
      Store(mTargets.stageCount, on ? kOversamplingStages : 0);
      Store(mTargets.latencyValue, on ? kLatencyOversampled : kLatencyPlain);
    }
    return;
  default: break;
  }

  // the shelves share one switch, so a parameter may feed more than one band
  for (int b = 0; b < kNumBands; ++b)
  {
    const BandDef& def = kBandDefs[b];
    BandTargets& t = mTargets.band[b];
    // Worked example: the low shelf divides by 5, so a displayed 100 gives a 20 Hz corner, while
    // the high-mid band multiplies by 1000. Q is the parameter over qValue, so 3.0 over 3.0 gives
    // 1.0.
    if (index == def.gainParam)
      Store(t.gain, v);
    else if (index == def.frequencyParam)
      Store(t.frequency, v * def.hzMultiplier / def.hzDivisor);
    else if (index == def.qParam)
      Store(t.q, v / def.qValue);
    else if (index == def.engageParam)
      Store(t.engaged, TruncateToInt(v));
  }
}

bool TALVEN::SaveState(iplug::IDataChunk& chunk) const
{
  // Both parts are written even if the editor block fails, and the result is true only if both
  // succeed.
  const bool editorSaved = SaveEditorState(chunk);
  const bool paramsSaved = SerializeParams(chunk);
  return editorSaved && paramsSaved;
}

int TALVEN::LoadState(const iplug::IDataChunk& chunk, int startPos)
{
  // The editor block is read first, and the parameter block is read from the position where it
  // ended.
  return UnserializeParams(chunk, LoadEditorState(chunk, startPos));
}

int TALVEN::StateParamBlockPosition() const
{
  iplug::IDataChunk editorBlock;
  // Measures the editor block by writing it to a scratch chunk; its size is where the parameter
  // block begins.
  return SaveEditorState(editorBlock) ? editorBlock.Size() : -1;
}

void TALVEN::ResetProcessing()
{
  // Prepare comes first so that Reset works on the engine as set for the current rate and block
  // size.
  mEngine.Prepare(GetSampleRate(), GetBlockSize());
  mEngine.Reset();
}

} // namespace talven
