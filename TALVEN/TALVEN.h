#pragma once
// TALVEN: a five-band equaliser with a drive stage, by Brasswick.
#include "EngineTargets.h"
#include "IPlugBinding.h"
#include "IPlugConfig.h"
#include "IPlugParameter.h"
#include "IEngine.h"
#include "TALVEN_Params.h"

namespace talven {

// Identity, shared by the configuration record and the host description.
inline constexpr const char* kPluginName = "TALVEN";
inline constexpr const char* kMakerName = "Brasswick";
inline constexpr int32_t kPluginVersion = 0x00040000; // 4.0.0
inline constexpr int32_t kUniqueID = 0x544C5631;      // 'TLV1'
inline constexpr int32_t kMakerID = 0x4277636B;       // 'Bwck'
inline constexpr const char* kChannelIO = "1-1 2-2";

// The configuration record every instance is built from.
iplug::IPluginConfig MakeConfig();

// The binding is the build target's (IPlugBinding.h of IPlug/AAX or IPlug/LV2): one source, one module per binding.
class TALVEN : public iplug::PluginBinding
{
public:
  static constexpr int kMaxLatency = kMaxLatencySamples;

  // without a host (tests, the offline renderer)
  TALVEN();
  explicit TALVEN(const iplug::InstanceInfo& info);
  ~TALVEN() override;

  using iplug::IPlugAPIBase::OnParamChange;
  // [any thread, lock-free] recomputes the engine targets of one parameter
  void OnParamChange(int index) override;
  // [host thread] editor block (12 bytes), then one float64 per parameter: 188 bytes
  bool SaveState(iplug::IDataChunk& chunk) const override;
  // [host thread] returns the position after the state, or -1
  int LoadState(const iplug::IDataChunk& chunk, int startPos) override;
  // [audio thread] or initialisation: prepares the engine for the rate and block size, clears its
  // half-band lines, snaps its smoothers
  void ResetProcessing() override;
  // [audio thread]
  void ProcessAudio(double** inputs, double** outputs, int nFrames) override;

  const EngineTargets& Targets() const { return mTargets; }

protected:
  // the parameter block follows the editor block
  int StateParamBlockPosition() const override;

private:
  TALVEN(const iplug::IPluginConfig& config, const iplug::InstanceInfo& info);
  void DefineParameters();
  // the make-graphics and layout functions of the editor (TALVEN_Editor.cpp)
  void RegisterEditorFunctions();
  int ProcessingChannels() const;

  EngineTargets mTargets;
  IEngine mEngine{mTargets};
};

} // namespace talven
