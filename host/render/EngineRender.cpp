/*
 * Renders audio through a TALVEN object created in this process. RenderWithEngine checks the
 * channel count and resolves the settings before preparing sample rate, channel routing, latency
 * delay and block size. It then loads an optional state, applies the settings as host changes and
 * runs the input block by block. Unless raw output is asked for, a run of silence as long as the
 * reported latency flushes the tail, and the first latency frames are dropped, so the output lines
 * up with the input and keeps its length. The state is saved after the main run, before the tail.
 */
#include "EngineRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <strings.h>

#include "TALVEN.h"

namespace talvenhost {

namespace {

using iplug::ERouteDirection;
using iplug::IParam;
using talven::TALVEN;

// Mono or stereo only; Prepare connects the channels in use and disconnects the rest up to this
// count.
constexpr int kMaxChannels = 2;

std::string Trim(const std::string& s)
{
  const size_t b = s.find_first_not_of(" \t");
  const size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Parameters of kind eKindNone are skipped; the match is exact and case-sensitive, and the first
// one wins.
int FindParamByName(const TALVEN& plug, const std::string& name)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam* p = plug.GetParam(i);
    if (p->GetKind() != iplug::eKindNone && name == p->Name())
      return i;
  }
  return -1;
}

// A value is a display text, or a number optionally followed by the unit label.
bool ParseSettingValue(const IParam& param, const std::string& text, double& value)
{
  double fromText = 0.0;
  // Display texts come first, so named values such as enum entries parse.
  if (param.ValueForDisplayText(text.c_str(), fromText))
  {
    value = fromText;
    return true;
  }
  // Bool and enum parameters take only display texts, never bare numbers.
  if (param.GetKind() == iplug::eKindBool || param.GetKind() == iplug::eKindEnum)
    return false;

  const char* start = text.c_str();
  char* end = nullptr;
  const double number = std::strtod(start, &end);
  // Infinite and NaN numbers are refused.
  if (end == start || !std::isfinite(number))
    return false;
  const std::string rest = Trim(end);
  // Text after the number must be the unit label, ignoring case: with the label "ms", "250 ms" and
  // "250" pass but "250 Hz" is refused.
  if (!rest.empty() && strcasecmp(rest.c_str(), param.Label()) != 0)
    return false;
  value = param.ParseValue(text.c_str());
  return true;
}

void Prepare(TALVEN& plug, int sampleRate, int numChannels, int blockSize)
{
  plug.SetSampleRate(sampleRate);
  for (ERouteDirection dir : {ERouteDirection::eRouteInput, ERouteDirection::eRouteOutput})
  {
    // Mono, for example, connects channel 0 and disconnects channel 1 in each direction.
    plug.ConnectChannels(dir, 0, numChannels, true);
    plug.ConnectChannels(dir, numChannels, kMaxChannels - numChannels, false);
  }
  // The delay line is sized for the plug-in's maximum latency.
  plug.CreateLatencyDelay(TALVEN::kMaxLatency);
  plug.ChangeBlockSize(blockSize);
  // Reset after the block size is set, so processing starts from a cleared state.
  plug.ResetProcessing();
}

// Renders `frames` frames starting at `offset` of the input (silence past its end).
void RenderFrames(TALVEN& plug, const AudioBuffer& input, int totalFrames, int blockSize, AudioBuffer& output)
{
  const int nch = input.NumChannels();
  // One input block per channel is reused for every block and zero-padded past the end of the
  // input, which is how a run over an empty buffer gives silence.
  std::vector<std::vector<float>> inBlock(static_cast<size_t>(nch), std::vector<float>(static_cast<size_t>(blockSize)));
  std::vector<float*> inPtrs(static_cast<size_t>(nch));
  std::vector<float*> outPtrs(static_cast<size_t>(nch));
  // The output is sized once, and the plug-in writes straight into it at each block's position.
  output.channels.assign(static_cast<size_t>(nch), std::vector<float>(static_cast<size_t>(totalFrames)));

  for (int pos = 0; pos < totalFrames; pos += blockSize)
  {
    // The last block may be short: 1000 frames in blocks of 512 run as 512 then 488.
    const int n = std::min(blockSize, totalFrames - pos);
    for (int c = 0; c < nch; ++c)
    {
      const std::vector<float>& src = input.channels[static_cast<size_t>(c)];
      float* dst = inBlock[static_cast<size_t>(c)].data();
      for (int i = 0; i < n; ++i)
        dst[i] = pos + i < input.NumFrames() ? src[static_cast<size_t>(pos + i)] : 0.0f;
      inPtrs[static_cast<size_t>(c)] = dst;
      outPtrs[static_cast<size_t>(c)] = output.channels[static_cast<size_t>(c)].data() + pos;
    }
    plug.AttachHostBuffers(ERouteDirection::eRouteInput, 0, nch, inPtrs.data(), n);
    plug.AttachHostBuffers(ERouteDirection::eRouteOutput, 0, nch, outPtrs.data(), n);
    plug.RunBlock(n);
  }
}

void SaveStateBytes(const TALVEN& plug, std::vector<std::uint8_t>& bytes)
{
  // On a failed save, bytes is left as it was.
  iplug::IDataChunk chunk;
  if (!plug.SaveState(chunk))
    return;
  bytes.assign(chunk.Data(), chunk.Data() + chunk.Size());
}

} // namespace

bool ResolveSettings(const TALVEN& plug, const std::vector<std::string>& settings, std::vector<ParamSetting>& out,
                     std::string& error)
{
  for (const std::string& s : settings)
  {
    // Without '=', substr(0, npos) takes the whole text as the name, and the error below calls it
    // an unknown parameter.
    const size_t eq = s.find('=');
    const std::string name = Trim(s.substr(0, eq));
    const int index = FindParamByName(plug, name);
    if (eq == std::string::npos || index < 0)
    {
      error = "unknown parameter '" + name + "' in --set \"" + s + "\"";
      return false;
    }
    const std::string valueText = Trim(s.substr(eq + 1));
    double value = 0.0;
    if (!ParseSettingValue(*plug.GetParam(index), valueText, value))
    {
      error = "parameter '" + name + "': cannot parse value '" + valueText + "'";
      return false;
    }
    // Settings keep their order; a parameter named twice is added twice, and the later one is
    // applied last.
    out.push_back({index, value});
  }
  return true;
}

bool LoadStateBytes(TALVEN& plug, const std::vector<std::uint8_t>& bytes, std::string& warning, std::string& error)
{
  iplug::IDataChunk chunk;
  chunk.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
  // The state is checked before it is loaded, so a damaged state leaves the plug-in untouched.
  if (plug.CheckState(chunk, 0) < 0)
  {
    error = kDamagedStateMessage;
    return false;
  }
  const int end = plug.LoadState(chunk, 0);
  // Given 120 bytes of which LoadState reads 100, the warning names the 20 left over.
  if (end != chunk.Size())
    warning = "the state has " + std::to_string(chunk.Size() - end) + " bytes more than the plug-in reads";
  return true;
}

int RenderWithEngine(const AudioBuffer& input, const RenderOptions& options, RenderResult& result, std::string& error,
                     const std::vector<std::uint8_t>& stateIn)
{
  const int nch = input.NumChannels();
  if (nch < 1 || nch > kMaxChannels)
  {
    error = "the plug-in takes mono or stereo, not " + std::to_string(nch) + " channels";
    return kExitUsage;
  }

  auto plug = std::make_unique<TALVEN>();
  std::vector<ParamSetting> settings;
  // Settings are resolved before Prepare, so a usage error returns before any processing is set
  // up.
  if (!ResolveSettings(*plug, options.settings, settings, error))
    return kExitUsage;

  Prepare(*plug, input.sampleRate, nch, options.blockSize);
  // stateIn is read only when a state path was given.
  if (!options.stateInPath.empty() && !LoadStateBytes(*plug, stateIn, result.warning, error))
  {
    error = options.stateInPath + ": " + error;
    return kExitUsage;
  }
  // As host parameter changes after initialisation: the smoothers glide from the defaults.
  for (const ParamSetting& s : settings)
    plug->SetParamFromHost(s.index, s.value, false);

  const int frames = input.NumFrames();
  AudioBuffer rendered;
  RenderFrames(*plug, input, frames, options.blockSize, rendered);
  // The latency is read after the main run, as the plug-in last reports it.
  result.latency = plug->GetLatency();
  SaveStateBytes(*plug, result.state);

  result.output.sampleRate = input.sampleRate;
  // Raw output, or a plug-in without latency, keeps the rendered frames as they are.
  if (options.raw || result.latency <= 0)
  {
    result.output.channels = std::move(rendered.channels);
    return 0;
  }

  // Flush the tail through a continuation of the same run, then drop the latency.
  AudioBuffer tail;
  AudioBuffer silence;
  silence.sampleRate = input.sampleRate;
  // Empty channels with zero frames make RenderFrames feed pure zeros.
  silence.channels.assign(static_cast<size_t>(nch), {});
  RenderFrames(*plug, silence, result.latency, options.blockSize, tail);
  result.output.channels.assign(static_cast<size_t>(nch), {});
  for (int c = 0; c < nch; ++c)
  {
    std::vector<float>& dst = result.output.channels[static_cast<size_t>(c)];
    const std::vector<float>& head = rendered.channels[static_cast<size_t>(c)];
    const std::vector<float>& rest = tail.channels[static_cast<size_t>(c)];
    dst.reserve(static_cast<size_t>(frames));
    // With 1000 frames and a latency of 64, the first 64 frames of the head are dropped and 64
    // tail frames are appended, giving 1000. min covers a latency longer than the input: with 30
    // frames and a latency of 64, the head gives nothing and the first 30 tail frames make the
    // output.
    dst.insert(dst.end(), head.begin() + std::min(result.latency, frames), head.end());
    dst.insert(dst.end(), rest.begin(), rest.begin() + (frames - static_cast<int>(dst.size())));
  }
  return 0;
}

} // namespace talvenhost
