/*
 * Renders through a TALVEN module loaded as a plug-in by mapping RenderOptions onto a plughost
 * ModuleRenderJob. The plug-in's state bytes travel in and out as the single chunk with the 'TLV1'
 * identifier. After the render, that chunk becomes result.state, and a module without it is
 * refused as not TALVEN. A refused input state is reported with the same damaged-state message the
 * engine renderer uses.
 */
#include "ModuleFrontEnd.h"

#include <algorithm>

#include "AAX.h"
#include "RenderCommand.h"

namespace talvenhost {

namespace {

constexpr AAX_CTypeID kStateChunkID = AAX_FourCC("TLV1");

const aaxhost::HostChunk* FindChunk(const std::vector<aaxhost::HostChunk>& chunks, AAX_CTypeID id)
{
  const auto found = std::find_if(chunks.begin(), chunks.end(), [id](const aaxhost::HostChunk& c) { return c.mID == id; });
  return found == chunks.end() ? nullptr : &*found;
}

// The module refuses a damaged state; one it took may still carry bytes it does not read.
std::string StateWarning(std::size_t given, std::size_t held)
{
  // Compares the bytes given with the size of the chunk saved after the render: 120 given and 100
  // held gives a warning about 20.
  if (given > held)
    return "the state has " + std::to_string(given - held) + " bytes more than the plug-in reads";
  return {};
}

} // namespace

int RenderWithModule(const AudioBuffer& input, const RenderOptions& options, RenderResult& result, std::string& error,
                     const std::vector<std::uint8_t>& stateIn)
{
  plughost::ModuleRenderJob job;
  job.mModulePath = options.modulePath;
  job.mSettings = options.settings;
  job.mBlockSize = options.blockSize;
  job.mRaw = options.raw;
  if (!options.stateInPath.empty())
    job.mStateIn = std::vector<aaxhost::HostChunk>{{kStateChunkID, stateIn}};
  // Chunks are always saved, since the 'TLV1' check and result.state depend on them.
  job.mSaveState = true;
  job.mProgress = options.progress;

  plughost::ModuleRenderResult rendered;
  if (const int status = plughost::RenderThroughModule(input, job, rendered, error); status != 0)
  {
    // A refused state replaces the module's own message with the shared one, prefixed by the state
    // path.
    if (rendered.mStateRefused)
      error = options.stateInPath + ": " + kDamagedStateMessage;
    return status;
  }
  const aaxhost::HostChunk* state = FindChunk(rendered.mState, kStateChunkID);
  if (!state)
  {
    error = "the module keeps no 'TLV1' chunk: not a TALVEN module";
    return kExitUsage;
  }
  result.state = state->mData;
  if (!options.stateInPath.empty())
    result.warning = StateWarning(stateIn.size(), state->mData.size());
  result.latency = rendered.mLatency;
  result.notes = std::move(rendered.mNotes);
  result.output.sampleRate = input.sampleRate;
  result.output.channels = std::move(rendered.mOutput);
  return 0;
}

} // namespace talvenhost
