#pragma once
// `plughost render` without its files: loads a module, makes an instance of its first effect for the input's
// channel count and rate, restores chunks, applies settings (values as the effect parses them) and renders
// block by block as a host with delay compensation plays back. Other tools drive a module through this too.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "HostChunk.h"

namespace aaxhost {
class HostServices;
class Instance;
struct EffectDescription;
} // namespace aaxhost

namespace plughost {

struct ModuleRenderJob
{
  std::string mModulePath;            // a module binary or its bundle directory
  std::vector<std::string> mSettings; // "NAME=VALUE", applied in order as host updates
  int32_t mBlockSize = 512;
  std::vector<int32_t> mBlockSizes;   // when given, used in turn and repeated instead of mBlockSize
  bool mRaw = false;                  // keep the effect's latency in the output
  bool mBypass = false;               // the master bypass on
  std::string mAutomate;              // an automation file, or empty
  std::optional<std::vector<aaxhost::HostChunk>> mStateIn; // restored before the settings
  bool mSaveState = false;            // fill ModuleRenderResult::mState after rendering
  std::ostream* mDiagnostics = nullptr; // where the module's assertion reports and traces go, if anywhere
  std::function<void(int64_t done, int64_t total)> mProgress; // frames of the input rendered, after each block
};

struct ModuleRenderResult
{
  std::vector<std::vector<float>> mOutput; // one vector per output channel, as long as the input
  int32_t mLatency = 0;                    // as last reported by the effect
  std::vector<aaxhost::HostChunk> mState;  // the effect's chunks after rendering
  std::vector<std::string> mNotes;         // what the caller should tell the user, a line each
  bool mStateRefused = false;              // the effect refused a chunk of ModuleRenderJob::mStateIn
};

// [host main thread] 0, or the exit status with a message in error: kExitUsage for a module, setting, state,
// automation file or input the effect cannot take, kExitFailed when the effect fails
int RenderThroughModule(const talvenhost::AudioBuffer& input, const ModuleRenderJob& job, ModuleRenderResult& result,
                        std::string& error);

// [host main thread] each "NAME=VALUE" as a host update, the value parsed by the effect; false with a message in
// error for a setting it cannot take. The updates are queued on the parameter thread, not waited for. notes, if
// given, gets a line for each number outside its parameter's range, which the effect clamps.
bool SendSettings(aaxhost::Instance& instance, const std::vector<std::string>& settings, std::string& error,
                  std::vector<std::string>* notes = nullptr);
// the first component of the effect that takes `channels` inputs, or -1
int FindComponent(const aaxhost::EffectDescription& effect, int channels);

// [any thread] the module's assertion reports and traces, one "plughost: " line each
void PrintDiagnostics(const aaxhost::HostServices& services, std::ostream& out);

} // namespace plughost
