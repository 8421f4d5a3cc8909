#pragma once
// A progress line for long renders, on a terminal only: nothing for the first seconds (a short render stays
// quiet), then "PREFIX: 42% (5.0 s of 12.0 s of audio)" redrawn in place when the percentage moves, and
// cleared at the end so that what follows starts on a clean line.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace talvenhost {

class ProgressLine
{
public:
  // enabled false (output not a terminal) draws nothing; sampleRate turns frames into seconds of audio
  ProgressLine(std::ostream& out, std::string prefix, bool enabled, double sampleRate, double delaySeconds = 2.0);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // [host main thread] done of total frames rendered, elapsedSeconds of wall-clock time since the start
  void Update(int64_t done, int64_t total, double elapsedSeconds);
  // clears the line if one was drawn; the destructor does it too
  void Finish();
  // Update with the wall-clock time since this call, for a renderer's progress hook; the line must outlive it
  std::function<void(int64_t done, int64_t total)> Callback();

private:
  std::ostream& mOut;
  std::string mPrefix;
  bool mEnabled;
  double mSampleRate;
  double mDelaySeconds;
  int mShownPercent = -1;
  std::size_t mShownLength = 0;
};

// [any thread] whether standard error is an interactive terminal
bool StderrIsTerminal();

} // namespace talvenhost
