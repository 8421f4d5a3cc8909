/*
 * Draws and clears one progress line that is redrawn in place with a carriage return. Update
 * decides whether to redraw, Callback wraps Update with wall-clock timing, and Finish erases the
 * line.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace talvenhost {

ProgressLine::ProgressLine(std::ostream& out, std::string prefix, bool enabled, double sampleRate, double delaySeconds)
  : mOut(out), mPrefix(std::move(prefix)), mEnabled(enabled), mSampleRate(sampleRate > 0.0 ? sampleRate : 1.0),
    mDelaySeconds(delaySeconds)
{
}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Update(int64_t done, int64_t total, double elapsedSeconds)
{
  if (!mEnabled || total <= 0 || elapsedSeconds < mDelaySeconds)
    return;
  // The percent is an integer: 240000 of 576000 frames gives 41, and the line is redrawn only when
  // this number changes.
  const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
  if (percent == mShownPercent)
    return;
  char text[160];
  std::snprintf(text, sizeof(text), "%s: %d%% (%.1f s of %.1f s of audio)", mPrefix.c_str(), percent,
                static_cast<double>(std::min(done, total)) / mSampleRate, static_cast<double>(total) / mSampleRate);
  const std::string line = text;
  // pad over a longer line drawn before
  mOut << '\r' << line << std::string(mShownLength > line.size() ? mShownLength - line.size() : 0, ' ') << std::flush;
  mShownPercent = percent;
  // Keeping the longest length lets Finish blank everything that was ever drawn.
  mShownLength = std::max(mShownLength, line.size());
}

std::function<void(int64_t, int64_t)> ProgressLine::Callback()
{
  // Elapsed time counts from this call, not from construction, so the delay starts when rendering
  // does.
  const auto start = std::chrono::steady_clock::now();
  return [this, start](int64_t done, int64_t total) {
    Update(done, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  };
}

void ProgressLine::Finish()
{
  if (mShownLength == 0)
    return;
  mOut << '\r' << std::string(mShownLength, ' ') << '\r' << std::flush;
  // Resetting both fields lets a later Update draw again, and makes repeated calls, including the
  // destructor's, do nothing.
  mShownLength = 0;
  mShownPercent = -1;
}

} // namespace talvenhost
