/*
 * Drives an instance over a whole input in cycling block sizes, and parses automation text into
 * timed lines. A BlockRenderer walks the timeline. Before each block it sends every pending
 * parameter change inside that block and waits for the parameter thread. It then copies the input
 * into its own buffers and aims the output pointers straight into the result vectors.
 * RenderOffline runs it over the input, then runs the same renderer on for the latency tail, so
 * the position, block cycle and change cursor carry over.
 */
#include "OfflineRender.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "Instance.h"

namespace aaxhost {

namespace {

// Renders `frames` frames of the timeline starting at `position`; input past its end is silence.
class BlockRenderer
{
public:
  // The input buffers are sized to the largest block, so every block fits without allocating
  // inside the render loop; their channel pointers are set once here and never move.
  BlockRenderer(Instance& instance, const std::vector<std::vector<float>>& input, const OfflineJob& job)
    : mInstance(instance), mInput(input), mJob(job),
      mBlockSizes(job.mBlockSizes.empty() ? std::vector<int32_t>{job.mBlockSize} : job.mBlockSizes),
      mInputBlock(static_cast<std::size_t>(instance.NumInputChannels()),
                  std::vector<float>(static_cast<std::size_t>(*std::max_element(mBlockSizes.begin(), mBlockSizes.end())))),
      mInputPointers(mInputBlock.size()), mOutputPointers(static_cast<std::size_t>(instance.NumOutputChannels()))
  {
    for (std::size_t c = 0; c < mInputBlock.size(); ++c)
      mInputPointers[c] = mInputBlock[c].data();
  }

  // progress, if given, hears of each block
  void Render(int64_t frames, std::vector<std::vector<float>>& output, OfflineResult& result,
              const std::function<void(int64_t, int64_t)>& progress = {})
  {
    output.assign(mOutputPointers.size(), std::vector<float>(static_cast<std::size_t>(frames)));
    for (int64_t done = 0; done < frames;)
    {
      // A block is clipped to the frames still wanted, but the cycle still advances: sizes {256,
      // 100} over 300 frames give blocks of 256 then 44, and the next Render call starts with 256.
      const auto n = static_cast<int32_t>(std::min<int64_t>(NextBlockSize(), frames - done));
      ApplyChangesBefore(mPosition + n, result);
      FillInput(n);
      for (std::size_t c = 0; c < mOutputPointers.size(); ++c)
        mOutputPointers[c] = output[c].data() + done;
      mInstance.Render(mInputPointers.data(), mOutputPointers.data(), n);
      done += n;
      mPosition += n;
      if (progress)
        progress(done, frames);
    }
  }

private:
  int32_t NextBlockSize()
  {
    const int32_t size = mBlockSizes[mNextBlock];
    mNextBlock = (mNextBlock + 1) % mBlockSizes.size();
    return size;
  }

  void ApplyChangesBefore(int64_t end, OfflineResult& result)
  {
    const std::size_t first = mNextChange;
    // Each change before the block's end goes out now: for a block over 512..1023, a change at
    // 1000 is sent and one at 1024 waits. The cursor only advances, so each change is sent once.
    while (mNextChange < mJob.mChanges.size() && mJob.mChanges[mNextChange].mSample < end)
    {
      const ParameterChange& change = mJob.mChanges[mNextChange++];
      mInstance.SendHostUpdate(change.mID, change.mValue);
    }
    if (mNextChange == first)
      return;
    // The updates run on the parameter thread, so rendering waits until they reach the effect;
    // blocks without changes return above and skip this wait.
    mInstance.WaitForParameterThread();
    result.mChangesApplied += mNextChange - first;
  }

  void FillInput(int32_t n)
  {
    for (std::size_t c = 0; c < mInputBlock.size(); ++c)
    {
      const std::vector<float>& source = mInput[c];
      for (int32_t i = 0; i < n; ++i)
      {
        // The read uses the absolute timeline position, so the latency tail rendered past the
        // input's end gets silence.
        const int64_t at = mPosition + i;
        mInputBlock[c][static_cast<std::size_t>(i)] =
          at < static_cast<int64_t>(source.size()) ? source[static_cast<std::size_t>(at)] : 0.0f;
      }
    }
  }

  Instance& mInstance;
  const std::vector<std::vector<float>>& mInput;
  const OfflineJob& mJob;
  const std::vector<int32_t> mBlockSizes;
  std::size_t mNextBlock = 0;
  std::vector<std::vector<float>> mInputBlock;
  std::vector<float*> mInputPointers;
  std::vector<float*> mOutputPointers;
  int64_t mPosition = 0;
  std::size_t mNextChange = 0;
};

std::string Trim(const std::string& text)
{
  // Only space, tab and carriage return are trimmed, so lines with CRLF endings lose their
  // trailing carriage return.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// the parameter name at the start of `rest`; false when none of the names (nor a quoted one) is there
bool TakeName(const std::string& rest, const std::vector<std::string>& names, std::string& name, std::string& after)
{
  // A quoted name is taken up to the next quote without being checked against names.
  if (!rest.empty() && rest.front() == '"')
  {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string::npos)
      return false;
    name = rest.substr(1, close - 1);
    after = rest.substr(close + 1);
    return true;
  }
  std::size_t best = 0;
  for (const std::string& candidate : names)
  {
    // A candidate must be strictly shorter than the rest and followed by white space, so a name
    // with nothing after it never matches. With the names Gain and Gain Boost, the rest Gain Boost
    // 0.5 picks Gain Boost and leaves 0.5 as the value.
    const bool fits = !candidate.empty() && candidate.size() < rest.size() && rest.compare(0, candidate.size(), candidate) == 0 &&
                      std::isspace(static_cast<unsigned char>(rest[candidate.size()]));
    if (fits && candidate.size() > best)
    {
      best = candidate.size();
      name = candidate;
    }
  }
  after = rest.substr(best);
  return best > 0;
}

bool ParseLine(const std::string& text, const std::vector<std::string>& names, AutomationLine& line,
               std::string& error)
{
  const char* start = text.c_str();
  char* end = nullptr;
  const long long sample = std::strtoll(start, &end, 10);
  // The number must be followed by a space or tab, so 12x, or a lone 12, is rejected.
  if (end == start || sample < 0 || (*end != ' ' && *end != '\t'))
  {
    error = "expected a sample position (a whole number from 0) first";
    return false;
  }
  const std::string rest = Trim(end);
  std::string after;
  if (!TakeName(rest, names, line.mName, after))
  {
    error = "no parameter name in '" + rest + "'";
    return false;
  }
  line.mValue = Trim(after);
  if (line.mValue.empty())
  {
    error = "no value for '" + line.mName + "'";
    return false;
  }
  line.mSample = sample;
  return true;
}

} // namespace

bool RenderOffline(Instance& instance, const std::vector<std::vector<float>>& input, const OfflineJob& job,
                   OfflineResult& result, std::string& error)
{
  if (static_cast<int>(input.size()) != instance.NumInputChannels())
  {
    error = "the component takes " + std::to_string(instance.NumInputChannels()) + " input channels, not " +
            std::to_string(input.size());
    return false;
  }
  if (job.mBlockSize < 1 || std::any_of(job.mBlockSizes.begin(), job.mBlockSizes.end(), [](int32_t n) { return n < 1; }))
  {
    error = "every block size must be at least 1";
    return false;
  }
  const int64_t frames = input.empty() ? 0 : static_cast<int64_t>(input.front().size());
  BlockRenderer renderer(instance, input, job);
  std::vector<std::vector<float>> rendered;
  renderer.Render(frames, rendered, result, job.mProgress);
  // The latency is read after the main render, so a value the effect reports during rendering sets
  // the tail length.
  result.mLatency = instance.Latency();
  if (job.mRaw || result.mLatency <= 0)
  {
    result.mOutput = std::move(rendered);
    return true;
  }
  // the tail comes from a continuation of the same run; then the latency is dropped
  std::vector<std::vector<float>> tail;
  // Example: 1000 input frames with latency 64 render 64 more frames. The output keeps rendered
  // frames 64..999 and appends the first 64 tail frames, giving 1000 frames aligned with the
  // input. Changes timed inside the tail are applied during this call too.
  renderer.Render(result.mLatency, tail, result);
  result.mOutput.assign(rendered.size(), {});
  const auto skip = static_cast<std::size_t>(std::min<int64_t>(result.mLatency, frames));
  for (std::size_t c = 0; c < rendered.size(); ++c)
  {
    std::vector<float>& out = result.mOutput[c];
    out.assign(rendered[c].begin() + static_cast<std::ptrdiff_t>(skip), rendered[c].end());
    out.insert(out.end(), tail[c].begin(), tail[c].begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frames) - out.size()));
  }
  return true;
}

bool ParseAutomation(const std::string& text, const std::vector<std::string>& names, std::vector<AutomationLine>& lines,
                     std::string& error)
{
  std::istringstream in(text);
  std::string raw;
  // Lines collect here and reach the caller only after the whole text parses, so on failure the
  // caller's vector is unchanged.
  std::vector<AutomationLine> parsed;
  // The line number counts every line, skipped ones included, so error messages and mLine match
  // the file's own numbering.
  for (int number = 1; std::getline(in, raw); ++number)
  {
    const std::string trimmed = Trim(raw);
    if (trimmed.empty() || trimmed.front() == '#')
      continue;
    AutomationLine line;
    line.mLine = number;
    std::string reason;
    if (!ParseLine(trimmed, names, line, reason))
    {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    parsed.push_back(std::move(line));
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const AutomationLine& a, const AutomationLine& b) { return a.mSample < b.mSample; });
  lines = std::move(parsed);
  return true;
}

} // namespace aaxhost
