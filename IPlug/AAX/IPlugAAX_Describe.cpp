/*
 * Registers the plug-in with the AAX host. DescribeEffect creates one effect descriptor and gives
 * it the names from a newline-separated list and its category. It then adds one component per
 * parsed channel configuration and the two factory procedures, and adds the effect to the
 * collection only if every checked step succeeded. FillSetup turns each configuration into an
 * AAX_SIPlugSetup, which AAX_CIPlugParameters::DescribeComponent then declares. Results are OR-ed
 * into one AAX_Result, and the factories turn any exception into a null object.
 */
#include "IPlugAAX_Describe.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "AAX_StemFormat.h"
#include "AAX_VDescription.h"
#include "AAX_VHostServices.h"
#include "IPlugAAX.h"
#include "IPlugAAX_Parameters.h"
#include "IPlugProcessor.h"

namespace iplug {

namespace {

// Source name passed with every assertion report from this file.
constexpr const char* kSourcePath = "IPlug\\AAX\\IPlugAAX_Describe";
// Channel mask shared by the input and the output MIDI node.
constexpr uint32_t kMidiChannelMask = 1;
constexpr int kMaxStemNameLength = 32;

using StemNames = std::array<std::array<char, kMaxStemNameLength + 1>, kMaxAuxOutputStems>;

// One line per name; the list ends at the first empty line.
void AddNames(AAX_VCollection& collection, AAX_VEffectDescriptor& effect, std::string_view names, AAX_Result& err)
{
  // Example: "Alpha\nAl\n" adds "Alpha", then "Al", then ends with nothing left; "Alpha\n\nAl"
  // stops at the empty line and never adds "Al".
  while (!names.empty())
  {
    const std::size_t end = names.find('\n');
    const std::string line(names.substr(0, end));
    if (line.empty())
      return;
    // Each line becomes both an effect name and a package name; only the effect-name result
    // reaches err.
    err |= effect.AddName(line.c_str());
    collection.AddPackageName(line.c_str());
    // With no newline left, end is npos and the whole rest is consumed, which ends the loop.
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  }
}

// names: storage for the auxiliary stem names, alive until the component is described
void FillSetup(const AAX_SIPlugDescription& description, const IIOConfig& config, std::size_t configIdx,
               AAX_SIPlugSetup& setup, StemNames& names)
{
  setup.mInputStemFormat = AAX_StemFormatForChannels(config.NChansOnBus(eRouteInput, 0));
  setup.mOutputStemFormat = AAX_StemFormatForChannels(config.NChansOnBus(eRouteOutput, 0));

  // Every output bus after the first is an aux stem, and zero output buses give 0 rather than -1.
  // The stored count is not capped; only the loop below is.
  setup.mNumAuxOutputStems = std::max(config.NBuses(eRouteOutput) - 1, 0);
  const int auxStems = std::min(setup.mNumAuxOutputStems, kMaxAuxOutputStems);
  for (int k = 0; k < auxStems; ++k)
  {
    const auto slot = static_cast<std::size_t>(k);
    setup.mAuxOutputStemFormats[slot] = AAX_StemFormatForChannels(config.NChansOnBus(eRouteOutput, k + 1));
    // Aux stem k is bus k+1, named as the (k+2)th output: three output buses give two aux stems,
    // "Output 2" and "Output 3".
    std::snprintf(names[slot].data(), names[slot].size(), "Output %i", k + 2);
    // The setup keeps only a pointer into names, so that storage must outlive the
    // DescribeComponent call.
    setup.mAuxOutputStemNames[slot] = names[slot].data();
  }

  setup.mManufacturerID = description.mManufacturerID;
  setup.mProductID = description.mProductID;
  // configIdx picks this configuration's own native and AudioSuite IDs; the caller keeps it below
  // both list sizes.
  setup.mPluginID = description.mNativeIDs[configIdx];
  setup.mAudiosuiteID = description.mAudioSuiteIDs[configIdx];

  setup.mCanBypass = true;
  // A second input bus is taken as the side-chain input.
  setup.mWantsSideChain = config.NBuses(eRouteInput) > 1;
  setup.mNeedsInputMIDI = description.mDoesMidiIn;
  setup.mInputMIDINodeName = description.mMidiNodeName;
  setup.mInputMIDIChannelMask = kMidiChannelMask;
  setup.mNeedsOutputMIDI = description.mDoesMidiOut;
  setup.mOutputMIDINodeName = description.mMidiNodeName;
  setup.mOutputMIDIChannelMask = kMidiChannelMask;
  setup.mNeedsTransport = true;
  setup.mLatency = 0;
}

// A configuration with a second input bus is described with the side-chain input. A configuration without
// its own pair of IDs cannot be told apart by the host, so it is left out.
void DescribeComponents(AAX_VEffectDescriptor& effect, const AAX_SIPlugDescription& description, AAX_Result& err)
{
  std::vector<IIOConfig> configs;
  int maxInputs = 0, maxOutputs = 0, maxInBuses = 0, maxOutBuses = 0;
  IPlugProcessor::ParseChannelIO(description.mChannelIO ? description.mChannelIO : "", configs, maxInputs,
                                 maxOutputs, maxInBuses, maxOutBuses);
  // Each configuration needs an entry in both ID lists, so the shorter list bounds how many are
  // described.
  const std::size_t numIDs = std::min(description.mNativeIDs.size(), description.mAudioSuiteIDs.size());
  // The check only reports; configurations beyond numIDs are dropped by the loop bound.
  AAX_Check(configs.size() <= numIDs, kSourcePath, "numConfigs <= numPluginIDs");

  for (std::size_t i = 0; i < std::min(configs.size(), numIDs); ++i)
  {
    AAX_SIPlugSetup setup;
    StemNames names{};
    FillSetup(description, configs[i], i, setup, names);
    // A failing host call inside DescribeComponent raises an exception rather than returning an
    // error.
    err |= AAX_CIPlugParameters::DescribeComponent(effect, setup);
    AAX_Check(err == AAX_SUCCESS, kSourcePath, "err == AAX_SUCCESS");
  }
}

} // namespace

IACFUnknown* CreateEffectInstance()
{
  // Any exception while building the plug-in becomes a null object for the host.
  try
  {
    IPlugAAX* plug = MakePlugin(InstanceInfo{});
    // The cast picks the AAX_IEffectParameters base as the route to IACFUnknown; a null plug-in
    // stays null.
    return plug ? static_cast<AAX_IEffectParameters*>(plug) : nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

IACFUnknown* CreateEditorInstance()
{
  try
  {
    return static_cast<AAX_IEffectGUI*>(new AAX_CEffectGUI_IPLUG());
  }
  catch (...)
  {
    return nullptr;
  }
}

AAX_Result DescribeEffect(AAX_VCollection& collection, const AAX_SIPlugDescription& description)
{
  AAX_VEffectDescriptor* effect = collection.NewDescriptor();
  if (!effect)
    return AAX_ERROR_NULL_OBJECT;
  AAX_Result err = AAX_SUCCESS;

  // A null name list is treated as empty and adds no names.
  AddNames(collection, *effect, description.mEffectNames ? description.mEffectNames : "", err);
  err |= effect->AddCategory(description.mCategory);

  DescribeComponents(*effect, description, err);

  err |= effect->AddProcPtr(&CreateEffectInstance, AAX_eProcPtrID_CreateEffectParameters);
  err |= effect->AddProcPtr(&CreateEditorInstance, AAX_eProcPtrID_CreateEffectGUI);

  // a host that refused the effect has not registered it: success would leave it with nothing to load
  if (err != AAX_SUCCESS)
    AAX_ReportAssertion(kSourcePath, "err == AAX_SUCCESS");
  else if ((err = collection.AddEffect(description.mEffectID, effect)) != AAX_SUCCESS)
    AAX_ReportAssertion(kSourcePath, "err == AAX_SUCCESS");

  // Manufacturer name and package version are set even when the effect was not added.
  collection.SetManufacturerName(description.mManufacturerName);
  collection.SetPackageVersion(description.mPackageVersion);
  return err;
}

AAX_Result DescribeEffect(AAX_VCollection& collection)
{
  return DescribeEffect(collection, GetAAXDescription());
}

} // namespace iplug
