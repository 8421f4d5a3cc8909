#pragma once
// talven-render's job: its options, what a render gives back, and the command around a renderer (read, render,
// write, report). Two renderers take the same job: the module front end, which loads the built TALVEN module
// through our AAX host, and the engine renderer, which links the plug-in class and drives its processing frame.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "CommandLine.h"

namespace talvenhost {

// The render options both tools take (states here are the plug-in's own bytes), and talven-render's own.
struct RenderOptions : RenderArguments
{
  std::string modulePath; // the module to render through
  std::string plotPath;   // a PNG of the settings' magnitude response, or empty
  std::function<void(int64_t done, int64_t total)> progress; // frames of the input rendered, if wanted
};

struct RenderResult
{
  AudioBuffer output;
  int latency = 0; // as last reported by the plug-in
  std::vector<std::uint8_t> state; // the plug-in's state after rendering
  std::string warning;             // a state with bytes beyond what the plug-in reads
  std::vector<std::string> notes;  // what else the user should hear of (a clamped setting), a line each
};

// Exit status for bad arguments, files or settings; 1 when rendering or writing fails.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailed = 1;

inline constexpr const char* kDamagedStateMessage = "the state is damaged (too short for this plug-in); nothing loaded";

// Renders input as the options say; 0, or the exit status with a message in error. stateIn, when the options
// name a state file, is loaded after initialisation and before the settings; a damaged one is refused whole
// (kExitUsage, kDamagedStateMessage), and bytes beyond what the plug-in reads are noted in result.warning.
using RenderFunction = int (*)(const AudioBuffer& input, const RenderOptions& options, RenderResult& result,
                               std::string& error, const std::vector<std::uint8_t>& stateIn);

// returns 0, or kExitUsage with a message in error; help is set for -h/--help
int ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options, bool& help, std::string& error);

// The whole command: read, render, write, report "latency=N" on out; returns the exit status.
int RunRenderCommand(const RenderOptions& options, RenderFunction render, std::ostream& out, std::ostream& err);

// talven-render's main: the arguments, then the command; options.modulePath starts as defaultModule, and a
// build without a module ("") refuses --module.
int RunRenderTool(int argc, const char* const* argv, RenderFunction render, const std::string& defaultModule);

std::string RenderUsage();

} // namespace talvenhost
