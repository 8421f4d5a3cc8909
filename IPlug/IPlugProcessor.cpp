/*
 * Implements the audio side of a plug-in. The constructor parses the channel-I/O text into bus
 * configurations and sizes each direction's channel arrays to the largest total any configuration
 * needs. Each IChannelData holds the address of its slot in mChannelPointers, and that slot points
 * at the channel's double scratch buffer. For each block, ConnectChannels sets which channels are
 * live and AttachHostBuffers converts float host input into scratch and records the output host
 * buffers. RunBlock or RunBypassed then works only on scratch, and WriteHostOutputs converts the
 * result back to float. Until ChangeBlockSize sets a size, ClampFrames yields 0 and every block is
 * only silenced.
 */
#include "IPlugProcessor.h"

#include "IPlugSampleConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace iplug {

namespace {

// Used until SetSampleRate accepts a finite, positive rate.
constexpr double kDefaultSampleRate = 48000.0;
// Lets every per-direction loop visit input, then output, through the same arrays.
constexpr std::array<ERouteDirection, kNumRouteDirections> kDirections = {eRouteInput, eRouteOutput};

// Guards every per-direction array index; any other value reads as having no buses or channels.
bool ValidDirection(ERouteDirection dir) { return dir == eRouteInput || dir == eRouteOutput; }

// "*" is a wildcard; otherwise the leading decimal digits, 0 when there are none
int ParseBusCount(std::string_view token)
{
  if (token == "*")
    return kAnyChannels;
  int count = 0;
  // Digits stop at the first non-digit, so "12abc" gives 12. "" and "abc" give an empty range,
  // which from_chars rejects, and so does a number too large for int; all of these return 0.
  const auto digitsEnd = std::find_if_not(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto res = std::from_chars(token.data(), token.data() + (digitsEnd - token.begin()), count);
  return res.ec == std::errc() ? count : 0;
}

// Appends one side's buses; returns the side's channel total.
int ParseBuses(std::string_view side, ERouteDirection dir, std::vector<IBusInfo>& buses)
{
  // Buses are dot-separated, so "2.1" appends a 2-channel and a 1-channel bus and returns 3. A
  // count of 0 (such as "", "0" or "x") adds no bus, and a wildcard adds kAnyChannels to the total
  // unchanged.
  int total = 0;
  while (true)
  {
    const size_t dot = side.find('.');
    const int count = ParseBusCount(side.substr(0, dot));
    total += count;
    if (count != 0)
      buses.push_back({dir, count});
    if (dot == std::string_view::npos)
      return total;
    side.remove_prefix(dot + 1);
  }
}

void FormatLabel(char* dest, size_t size, const char* format, int value)
{
  // the format comes from the plug-in's own code, never from the host
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(dest, size, format, value);
#pragma GCC diagnostic pop
}

} // namespace

// ---------------------------------------------------------------- IIOConfig

int IIOConfig::NBuses(ERouteDirection dir) const
{
  // Returns 0 for an invalid direction, so the bus loops below never index with it.
  return ValidDirection(dir) ? static_cast<int>(mBusInfo[dir].size()) : 0;
}

int IIOConfig::NChansOnBus(ERouteDirection dir, int busIdx) const
{
  // An out-of-range bus reads as 0 channels rather than failing.
  if (busIdx < 0 || busIdx >= NBuses(dir))
    return 0;
  return mBusInfo[dir][busIdx].mNChans;
}

int IIOConfig::TotalNChannels(ERouteDirection dir) const
{
  // Sums the declared channels, so a wildcard bus contributes the kAnyChannels value itself.
  int total = 0;
  for (int b = 0; b < NBuses(dir); ++b)
    total += mBusInfo[dir][b].mNChans;
  return total;
}

bool IIOConfig::ContainsWildcard(ERouteDirection dir) const
{
  for (int b = 0; b < NBuses(dir); ++b)
    if (mBusInfo[dir][b].mNChans == kAnyChannels)
      return true;
  return false;
}

// ---------------------------------------------------------------- construction

IPlugProcessor::IPlugProcessor(const IPluginConfig& config)
  : mPlugKind(config.plugType)
  , mDoesMidiIn(config.plugDoesMidiIn)
  , mDoesMidiOut(config.plugDoesMidiOut)
  , mDoesMpe(config.plugDoesMPE)
  , mLatency(std::max(config.latency, 0))
  , mSampleRate(kDefaultSampleRate)
{
  // Filled by ParseChannelIO with the largest totals over all configurations; these size the
  // channel arrays below.
  std::array<int, kNumRouteDirections> maxChannels{};
  std::array<int, kNumRouteDirections> maxBuses{};
  ParseChannelIO(config.channelIOStr, mIOConfigs, maxChannels[eRouteInput], maxChannels[eRouteOutput],
                 maxBuses[eRouteInput], maxBuses[eRouteOutput]);

  // Each direction's pointer vector is sized before any slot address is taken and is never resized
  // afterwards, so each stored address stays valid. The slots start null and first get scratch
  // pointers in ChangeBlockSize, ConnectChannels or AttachHostBuffers.
  for (ERouteDirection dir : kDirections)
  {
    mChannelPointers[dir].assign(maxChannels[dir], nullptr);
    mChannelData[dir].resize(maxChannels[dir]);
    for (int ch = 0; ch < maxChannels[dir]; ++ch)
      mChannelData[dir][ch].mSlot = &mChannelPointers[dir][ch];
  }
}

IPlugProcessor::~IPlugProcessor() = default;

// ---------------------------------------------------------------- hooks

void IPlugProcessor::ProcessAudio(double** inputs, double** outputs, int nFrames)
{
  // With 1 input and 2 outputs, output 0 copies input 0 and output 1 is zeroed.
  const int nIn = NChannels(eRouteInput);
  const int nOut = NChannels(eRouteOutput);
  for (int ch = 0; ch < nOut; ++ch)
  {
    if (ch < nIn)
      std::copy_n(inputs[ch], nFrames, outputs[ch]);
    else
      std::fill_n(outputs[ch], nFrames, 0.0);
  }
}

void IPlugProcessor::HandleMidiMessage(const IMidiMessage& msg) { EmitMidiMessage(msg); }

void IPlugProcessor::HandleSysEx(const ISysexMessage&) {}

void IPlugProcessor::ResetProcessing() {}

void IPlugProcessor::ActivationChanged(bool) {}

bool IPlugProcessor::EmitMidiMessages(std::span<const IMidiMessage> msgs)
{
  // EmitMidiMessage is evaluated before allSent, so a failure does not stop the later messages
  // from being attempted.
  bool allSent = true;
  for (const IMidiMessage& msg : msgs)
    allSent = EmitMidiMessage(msg) && allSent;
  return allSent;
}

bool IPlugProcessor::EmitSysEx(const ISysexMessage&) { return false; }

void IPlugProcessor::BusName(ERouteDirection dir, int busIdx, int nBuses, std::string& name) const
{
  // snprintf truncates the label to kMaxChannelLabelLength characters.
  char text[kMaxChannelLabelLength + 1] = {};
  // Numbering is zero-based: three input buses give "Input 0", "Input 1", "Input 2"; exactly two
  // give "Main" and "Aux".
  if (dir == eRouteInput)
  {
    if (nBuses == 1)
      name = "Input";
    else if (nBuses == 2)
      name = busIdx == 0 ? "Main" : "Aux";
    else
    {
      std::snprintf(text, sizeof(text), "Input %i", busIdx);
      name = text;
    }
  }
  else
  {
    if (nBuses == 1)
      name = "Output";
    else
    {
      std::snprintf(text, sizeof(text), "Output %i", busIdx);
      name = text;
    }
  }
}

void IPlugProcessor::ApplyLatency(int samples)
{
  // A negative latency is ignored. The delay line is resized only when CreateLatencyDelay has made
  // one; otherwise only the reported value changes.
  if (samples < 0)
    return;
  mLatency = samples;
  if (mLatencyDelay)
    ResizeLatencyDelay(samples);
}

// ---------------------------------------------------------------- configuration queries

int IPlugProcessor::ParseChannelIO(std::string_view text, std::vector<IIOConfig>& configs, int& maxNInputs,
                                   int& maxNOutputs, int& maxNInBuses, int& maxNOutBuses)
{
  // Out-parameters are reset first, so empty text yields no configurations and all maxima 0.
  configs.clear();
  maxNInputs = maxNOutputs = maxNInBuses = maxNOutBuses = 0;

  while (!text.empty())
  {
    // Configurations are space-separated: "1-1 2.2-2" gives two configurations, the second with
    // two 2-channel input buses and one 2-channel output bus.
    const size_t space = text.find(' ');
    const std::string_view token = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    if (token.empty()) // doubled or trailing spaces
      continue;

    const size_t dash = token.find('-');
    const std::string_view ins = token.substr(0, dash);
    // A token without '-' declares inputs only: "2" is 2 inputs and no outputs.
    const std::string_view outs = dash == std::string_view::npos ? std::string_view() : token.substr(dash + 1);

    // Every non-empty token adds a configuration, even one like "0-0" that has no buses.
    IIOConfig& config = configs.emplace_back();
    const int nIn = ParseBuses(ins, eRouteInput, config.mBusInfo[eRouteInput]);
    const int nOut = ParseBuses(outs, eRouteOutput, config.mBusInfo[eRouteOutput]);
    maxNInputs = std::max(maxNInputs, nIn);
    maxNOutputs = std::max(maxNOutputs, nOut);
    maxNInBuses = std::max(maxNInBuses, config.NBuses(eRouteInput));
    maxNOutBuses = std::max(maxNOutBuses, config.NBuses(eRouteOutput));
  }
  return static_cast<int>(configs.size());
}

bool IPlugProcessor::LegalIO(int nInputs, int nOutputs) const
{
  // With configurations "1-1 2-2", LegalIO(2, -1) is true and LegalIO(1, 2) is false.
  return std::any_of(mIOConfigs.begin(), mIOConfigs.end(), [&](const IIOConfig& config) {
    return (nInputs < 0 || config.TotalNChannels(eRouteInput) == nInputs) &&
           (nOutputs < 0 || config.TotalNChannels(eRouteOutput) == nOutputs);
  });
}

int IPlugProcessor::MostBuses(ERouteDirection dir, int* configIdx) const
{
  int most = 0;
  int mostIdx = -1;
  for (int c = 0; c < NIOConfigs(); ++c)
  {
    const int n = mIOConfigs[c].NBuses(dir);
    // The >= comparison lets a later configuration win a tie. With no configurations the result is
    // 0 and configIdx receives -1.
    if (n >= most)
    {
      most = n;
      mostIdx = c;
    }
  }
  if (configIdx)
    *configIdx = mostIdx;
  return most;
}

int IPlugProcessor::MostChannelsOnBus(ERouteDirection dir, int busIdx) const
{
  if (mIOConfigs.empty())
    return 0;
  // Only the first configuration is checked for a wildcard.
  if (mIOConfigs.front().ContainsWildcard(dir))
    return -1;
  // A bus index beyond the largest bus count of any configuration reads as 0.
  if (busIdx < 0 || busIdx >= MostBuses(dir))
    return 0;
  int most = 0;
  for (const IIOConfig& config : mIOConfigs)
    most = std::max(most, config.NChansOnBus(dir, busIdx));
  return most;
}

int IPlugProcessor::FindConfigForBuses(std::span<const int> inChansPerBus, std::span<const int> outChansPerBus) const
{
  const auto matches = [](const IIOConfig& config, ERouteDirection dir, std::span<const int> chansPerBus) {
    // Requires the same bus count and an equal channel count on every bus; a wildcard bus matches
    // only when the caller passes the kAnyChannels value.
    if (config.NBuses(dir) != static_cast<int>(chansPerBus.size()))
      return false;
    for (int b = 0; b < config.NBuses(dir); ++b)
      if (config.NChansOnBus(dir, b) != chansPerBus[b])
        return false;
    return true;
  };
  for (int c = 0; c < NIOConfigs(); ++c)
    if (matches(mIOConfigs[c], eRouteInput, inChansPerBus) && matches(mIOConfigs[c], eRouteOutput, outChansPerBus))
      return c;
  return -1;
}

const IIOConfig* IPlugProcessor::GetIOConfig(int idx) const
{
  return idx >= 0 && idx < NIOConfigs() ? &mIOConfigs[idx] : nullptr;
}

// ---------------------------------------------------------------- channels

int IPlugProcessor::NChannels(ERouteDirection dir) const
{
  // Counts are the construction-time maxima, not the channels of any one configuration.
  return ValidDirection(dir) ? static_cast<int>(mChannelData[dir].size()) : 0;
}

IChannelData* IPlugProcessor::Channel(ERouteDirection dir, int chIdx)
{
  return chIdx >= 0 && chIdx < NChannels(dir) ? &mChannelData[dir][chIdx] : nullptr;
}

const IChannelData* IPlugProcessor::Channel(ERouteDirection dir, int chIdx) const
{
  return chIdx >= 0 && chIdx < NChannels(dir) ? &mChannelData[dir][chIdx] : nullptr;
}

int IPlugProcessor::ConnectedChannelCount(ERouteDirection dir) const
{
  if (!ValidDirection(dir))
    return 0;
  return static_cast<int>(std::count_if(mChannelData[dir].begin(), mChannelData[dir].end(),
                                        [](const IChannelData& ch) { return ch.mConnected; }));
}

bool IPlugProcessor::IsChannelConnected(ERouteDirection dir, int chIdx) const
{
  const IChannelData* ch = Channel(dir, chIdx);
  return ch && ch->mConnected;
}

void IPlugProcessor::ConnectChannels(ERouteDirection dir, int first, int count, bool connected)
{
  const int begin = std::max(first, 0);
  // The sum is taken as long long so that first + count cannot overflow int. For example, first =
  // 1 and count = INT_MAX simply stop at NChannels.
  const int end = static_cast<int>(std::min<long long>(static_cast<long long>(first) + count, NChannels(dir)));
  for (int i = begin; i < end; ++i)
  {
    IChannelData& ch = mChannelData[dir][i];
    ch.mConnected = connected;
    // Connecting only sets the flag; the buffers are set up by the next AttachHostBuffers.
    if (connected)
      continue;
    // an input that drops out must read silence, not its last block
    if (dir == eRouteInput)
      std::fill(ch.mScratch.begin(), ch.mScratch.end(), 0.0);
    // A disconnected output no longer writes to the host, and its slot falls back to scratch.
    ch.mHostBuffer = nullptr;
    ch.mHostFrames = 0;
    *ch.mSlot = ch.mScratch.data();
  }
}

void IPlugProcessor::AttachHostBuffers(ERouteDirection dir, int first, int count, float* const* hostBuffers,
                                       int nFrames)
{
  // Input conversion is limited to the block size. An output still records the full nFrames so
  // that WriteHostOutputs can silence the rest.
  const int frames = ClampFrames(nFrames);
  const int begin = std::max(first, 0);
  const int end = static_cast<int>(std::min<long long>(static_cast<long long>(first) + count, NChannels(dir)));
  // The host array is compacted: it holds one entry per connected channel only. With channels 0 to
  // 3 and channel 1 disconnected, host[0] goes to channel 0, host[1] to channel 2 and host[2] to
  // channel 3.
  int hostIdx = 0;
  for (int i = begin; i < end; ++i)
  {
    IChannelData& ch = mChannelData[dir][i];
    if (!ch.mConnected)
      continue;
    float* host = hostBuffers ? hostBuffers[hostIdx] : nullptr;
    ++hostIdx;
    *ch.mSlot = ch.mScratch.data();
    if (dir == eRouteOutput)
    {
      ch.mHostBuffer = host;
      ch.mHostFrames = host ? std::max(nFrames, 0) : 0;
    }
    else if (host)
      ConvertToDouble(host, ch.mScratch.data(), frames);
    else
      std::fill_n(ch.mScratch.begin(), frames, 0.0);
  }
}

int IPlugProcessor::ClampFrames(int nFrames) const { return std::clamp(nFrames, 0, mBlockSize); }

void IPlugProcessor::RunBlock(int nFrames)
{
  // Only frames within the block size reach ProcessAudio; the rest are silenced when written back.
  const int frames = ClampFrames(nFrames);
  ProcessAudio(mChannelPointers[eRouteInput].data(), mChannelPointers[eRouteOutput].data(), frames);
  // The bypass line hears every block, so engaging bypass plays the recent input, never an older period's.
  // Fed after processing: a latency the block reports has already resized (and cleared) the line.
  if (HasLatencyDelay())
    FeedLatencyDelay(frames);
  WriteHostOutputs(frames, nFrames);
}

void IPlugProcessor::RunBypassed(int nFrames)
{
  const int frames = ClampFrames(nFrames);
  // In bypass, the output lags the input by the reported latency when a delay line exists;
  // otherwise input is copied straight through.
  if (HasLatencyDelay())
    RunLatencyDelay(frames);
  else
    CopyInputsToOutputs(frames);
  WriteHostOutputs(frames, nFrames);
}

void IPlugProcessor::CopyInputsToOutputs(int nFrames)
{
  double** inputs = mChannelPointers[eRouteInput].data();
  double** outputs = mChannelPointers[eRouteOutput].data();
  for (int ch = 0; ch < NChannels(eRouteOutput); ++ch)
  {
    if (ch < NChannels(eRouteInput))
      std::copy_n(inputs[ch], nFrames, outputs[ch]);
    else
      std::fill_n(outputs[ch], nFrames, 0.0);
  }
}

void IPlugProcessor::RunLatencyDelay(int nFrames)
{
  // The buffer is interleaved, one frame of mNInputs values per position. Each position is read
  // before it is overwritten, which delays by mLength samples: with a length of 3, a sample stored
  // at s = 0 comes out at s = 3.
  IDelayLine& delay = *mLatencyDelay;
  const int stride = delay.mNInputs;
  const int nChans = std::min({delay.mNInputs, delay.mNOutputs, NChannels(eRouteInput), NChannels(eRouteOutput)});
  double** inputs = mChannelPointers[eRouteInput].data();
  double** outputs = mChannelPointers[eRouteOutput].data();
  double* buffer = delay.mBuffer.data();
  for (int s = 0; s < nFrames; ++s)
  {
    double* frame = buffer + static_cast<size_t>(delay.mWritePos) * stride;
    for (int ch = 0; ch < nChans; ++ch)
    {
      const double in = inputs[ch][s];
      outputs[ch][s] = frame[ch];
      frame[ch] = in;
    }
    if (++delay.mWritePos == delay.mLength)
      delay.mWritePos = 0;
  }
  // outputs the delay line does not cover would otherwise repeat a stale block
  for (int ch = nChans; ch < NChannels(eRouteOutput); ++ch)
    std::fill_n(outputs[ch], nFrames, 0.0);
}

bool IPlugProcessor::HasLatencyDelay() const
{
  // A zero latency, a missing line or a zero-length line all mean no delay.
  return mLatency != 0 && mLatencyDelay && mLatencyDelay->mLength > 0;
}

void IPlugProcessor::FeedLatencyDelay(int nFrames)
{
  IDelayLine& delay = *mLatencyDelay;
  const int stride = delay.mNInputs;
  const int nChans = std::min(delay.mNInputs, NChannels(eRouteInput));
  double** inputs = mChannelPointers[eRouteInput].data();
  double* buffer = delay.mBuffer.data();
  // Runs on every processed block: frames the block itself would overwrite are skipped, and the
  // frames go in at most two runs, one to the end of the line and one from its start.
  const int first = std::max(0, nFrames - delay.mLength);
  int pos = (delay.mWritePos + first % delay.mLength) % delay.mLength;
  for (int s = first; s < nFrames;)
  {
    // Each run stops at the end of the line, so there are at most two runs per channel.
    const int run = std::min(nFrames - s, delay.mLength - pos);
    for (int ch = 0; ch < nChans; ++ch)
    {
      const double* in = inputs[ch] + s;
      double* out = buffer + static_cast<size_t>(pos) * stride + ch;
      for (int i = 0; i < run; ++i)
        out[static_cast<size_t>(i) * stride] = in[i];
    }
    s += run;
    pos += run;
    if (pos == delay.mLength)
      pos = 0;
  }
  // Keeps RunLatencyDelay aligned with the frames just stored.
  delay.mWritePos = pos;
}

void IPlugProcessor::WriteHostOutputs(int nProcessed, int nRequested)
{
  for (IChannelData& ch : mChannelData[eRouteOutput])
  {
    if (!ch.mConnected || !ch.mHostBuffer)
      continue;
    // With a block size of 256 and a request for 512 frames into a 512-frame host buffer, frames 0
    // to 255 are converted and frames 256 to 511 are zeroed. The host buffer's own length caps
    // both counts.
    const int written = std::min(nProcessed, ch.mHostFrames);
    const int silenced = std::min(nRequested, ch.mHostFrames);
    ConvertToFloat(ch.mScratch.data(), ch.mHostBuffer, written);
    if (silenced > written)
      std::fill(ch.mHostBuffer + written, ch.mHostBuffer + silenced, 0.0f);
  }
}

void IPlugProcessor::ChangeBlockSize(int nFrames)
{
  // Repeating the current size does nothing, so no reallocation happens.
  if (nFrames < 0 || nFrames == mBlockSize)
    return;
  for (ERouteDirection dir : kDirections)
  {
    for (IChannelData& ch : mChannelData[dir])
    {
      // New scratch starts as silence.
      ch.mScratch.assign(nFrames, 0.0);
      // the old storage may be gone: never leave a slot pointing at it
      *ch.mSlot = ch.mScratch.data();
    }
  }
  mBlockSize = nFrames;
}

void IPlugProcessor::ClearScratch()
{
  for (ERouteDirection dir : kDirections)
    for (IChannelData& ch : mChannelData[dir])
      std::fill_n(ch.mScratch.begin(), std::min<size_t>(mBlockSize, ch.mScratch.size()), 0.0);
}

// ---------------------------------------------------------------- latency delay

bool IPlugProcessor::CreateLatencyDelay(int reserveSamples)
{
  // With no input channels, there is nothing to delay and no line is made.
  if (NChannels(eRouteInput) == 0)
    return false;
  mLatencyDelay = std::make_unique<IDelayLine>();
  mLatencyDelay->mNInputs = NChannels(eRouteInput);
  mLatencyDelay->mNOutputs = NChannels(eRouteOutput);
  // The reservation covers the larger of reserveSamples and the current latency, so
  // ResizeLatencyDelay up to that length reuses the capacity.
  mLatencyDelay->mBuffer.reserve(static_cast<size_t>(std::max({reserveSamples, mLatency, 0})) *
                                 mLatencyDelay->mNInputs);
  ResizeLatencyDelay(mLatency);
  return true;
}

void IPlugProcessor::ResizeLatencyDelay(int samples)
{
  // allocates only beyond the capacity reserved at creation; latency changes are rare
  // and announced to the host, so a single allocation here is accepted
  IDelayLine& delay = *mLatencyDelay;
  delay.mLength = samples;
  // assign zeroes the whole history and the write position restarts, so old audio is never
  // replayed after a latency change.
  delay.mBuffer.assign(static_cast<size_t>(samples) * delay.mNInputs, 0.0);
  delay.mWritePos = 0;
}

// ---------------------------------------------------------------- labels and values

void IPlugProcessor::LabelChannels(ERouteDirection dir, int chIdx, const char* format, bool zeroBased)
{
  IChannelData* ch = Channel(dir, chIdx);
  if (!ch || !format)
    return;
  // With format "In %i", channel 0 is labelled "In 1" when zeroBased is false and "In 0" when it
  // is true.
  FormatLabel(ch->mLabel.data(), ch->mLabel.size(), format, zeroBased ? chIdx : chIdx + 1);
}

const char* IPlugProcessor::GetChannelLabel(ERouteDirection dir, int chIdx) const
{
  const IChannelData* ch = Channel(dir, chIdx);
  // An out-of-range channel yields "" instead of null.
  return ch ? ch->mLabel.data() : "";
}

void IPlugProcessor::SetSampleRate(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
}

double IPlugProcessor::SamplesPerBeat() const
{
  // At 48000 Hz and 120 BPM, this gives 48000 * 60 / 120 = 24000 samples per beat.
  return mTimeInfo.mTempo > 0.0 ? mSampleRate * 60.0 / mTimeInfo.mTempo : 0.0;
}

} // namespace iplug
