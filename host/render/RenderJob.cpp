/*
 * Wraps a render function in the talven-render command line. RunRenderTool parses arguments
 * through ParseRenderArguments, then RunRenderCommand reads the input and any state bytes, calls
 * the renderer with a progress callback, writes output audio and state, and may run PlotResponse.
 * PlotResponse renders a probe through the same renderer, state and settings and draws its
 * spectrum. Every message goes to err with a "talven-render: " prefix; bad input returns
 * kExitUsage and failed writes kExitFailed. The table from ToolOptionTable serves both parsing and
 * the usage text, so the two list the same options.
 */
#include "RenderJob.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "ProgressLine.h"
#include "ResponsePlot.h"
#include "TestSignal.h"

namespace talvenhost {

namespace {

// Reads the whole file into bytes. Returns false only when the file cannot be opened or a read
// error sets badbit; an empty file gives true and an empty vector.
bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
  std::ifstream f(path, std::ios::binary);
  if (!f)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(f), {});
  return !f.bad();
}

// Creates or truncates the file and writes every byte. The stream's state after the write is the
// result, so a file that failed to open also yields false.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

} // namespace

namespace {

// talven-render's options beyond the shared ones; help is set for -h/--help
std::vector<CommandOption> ToolOptionTable(RenderOptions& options, bool& help)
{
  // Starts from the shared render options and appends this tool's own. The handlers capture
  // options and help by reference, so the table must not outlive them.
  std::vector<CommandOption> table = RenderOptionTable(options);
  table.push_back({"--plot", "FILE.png", "also draw the magnitude response of the settings, measured through the module",
                   [&options](const std::string& value, std::string&) {
                     options.plotPath = value;
                     return true;
                   }});
  table.push_back({"--module", "PATH", "the TALVEN module to render through (default: the installed or built one)",
                   [&options](const std::string& value, std::string&) {
                     options.modulePath = value;
                     return true;
                   }});
  // Both spellings share one handler, which only sets help.
  for (const char* name : {"-h", "--help"})
    table.push_back({name, nullptr, "print this help", [&help](const std::string&, std::string&) {
                       help = true;
                       return true;
                     }});
  return table;
}

// An impulse through the same renderer and settings, after they have settled; its spectrum drawn as PNG.
int PlotResponse(const AudioBuffer& input, const RenderOptions& options, RenderFunction render,
                 const std::vector<std::uint8_t>& stateIn, std::ostream& err)
{
  // The probe renders on a copy with raw turned off and no progress callback, so it draws no
  // second progress line. Settings, block size and module stay as given.
  RenderOptions probeOptions = options;
  probeOptions.raw = false;
  probeOptions.progress = {};
  RenderResult result;
  std::string error;
  MagnitudeResponse response;
  // The probe has the input's sample rate and channel count, and stateIn is loaded again, so the
  // measured response belongs to the same state and settings as the main render.
  const int status = render(MakeProbe(input.sampleRate, input.NumChannels()), probeOptions, result, error, stateIn);
  // A failure in any of the three steps prints error. A render failure keeps its own status; a
  // measuring or drawing failure returns kExitFailed.
  if (status != 0 || !MeasureMagnitude(result.output, response, error) ||
      !WritePlotPng(LayoutPlot(response, PlotTitle(options.settings, options.stateInPath, input.sampleRate)),
                    options.plotPath, error))
  {
    err << "talven-render: --plot: " << error << "\n";
    return status != 0 ? status : kExitFailed;
  }
  return 0;
}

} // namespace

// The option table is built on throwaway options only to list its help lines.
std::string RenderUsage()
{
  RenderOptions options;
  bool help = false;
  return "usage: talven-render [-i IN.wav] [-o OUT.wav] [--set \"NAME=VALUE\"]... [--block N] [--raw]\n"
         "                     [--state-in FILE] [--state-out FILE] [--plot FILE.png] [--module PATH]\n" +
         OptionHelp(ToolOptionTable(options, help)) +
         "Renders through the module as an AAX host does; blocks longer than 512 frames run in pieces of 512.\n"
         "States are the plug-in's own bytes; a damaged state file is refused: exit status 2, nothing written.\n";
}

int ParseRenderArguments(int argc, const char* const* argv, RenderOptions& options, bool& help, std::string& error)
{
  help = false;
  // argv[0], the program name, is skipped.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Every positional argument is refused, so inputs come only through options.
  const auto refuse = [](const std::string& arg, std::string& message) {
    message = "unexpected argument '" + arg + "'";
    return false;
  };
  // ParseCommandLine fills options and help through the table's handlers.
  return ParseCommandLine(args, ToolOptionTable(options, help), refuse, error) ? 0 : kExitUsage;
}

int RunRenderCommand(const RenderOptions& options, RenderFunction render, std::ostream& out, std::ostream& err)
{
  AudioBuffer input;
  std::string error;
  // Without -i the built-in test signal is rendered, so a bare run still produces output.
  if (options.inputPath.empty())
    input = MakeDefaultTestSignal();
  else if (!ReadAudioFile(options.inputPath, input, error))
  {
    err << "talven-render: " << error << "\n";
    return kExitUsage;
  }

  std::vector<std::uint8_t> stateIn;
  // A state file that cannot be read is a usage error. Whether its content is damaged is judged
  // later by the renderer.
  if (!options.stateInPath.empty() && !ReadBytes(options.stateInPath, stateIn))
  {
    err << "talven-render: cannot read state '" << options.stateInPath << "'\n";
    return kExitUsage;
  }

  RenderResult result;
  // Progress is shown only when err is the process's stderr and that is a terminal, so callers
  // passing their own stream get no progress text. Finish runs before any later message, whatever
  // the status.
  ProgressLine progress(err, "talven-render", &err == &std::cerr && StderrIsTerminal(), input.sampleRate);
  RenderOptions withProgress = options;
  withProgress.progress = progress.Callback();
  const int status = render(input, withProgress, result, error, stateIn);
  progress.Finish();
  if (status != 0)
  {
    err << "talven-render: " << error << "\n";
    return status;
  }
  // Notes and the state warning are reported but never fail the command.
  for (const std::string& note : result.notes)
    err << "talven-render: " << note << "\n";
  if (!result.warning.empty())
    err << "talven-render: " << options.stateInPath << ": " << result.warning << "\n";
  // Output audio is written first, then the state, then the plot. A failure stops the later steps,
  // and "latency=" reaches out only when all of them succeed.
  if (!options.outputPath.empty() && !WriteAudioFile(options.outputPath, result.output, error))
  {
    err << "talven-render: " << error << "\n";
    return kExitFailed;
  }
  if (!options.stateOutPath.empty() && !WriteBytes(options.stateOutPath, result.state))
  {
    err << "talven-render: cannot write state '" << options.stateOutPath << "'\n";
    return kExitFailed;
  }
  if (!options.plotPath.empty())
    if (const int plotted = PlotResponse(input, options, render, stateIn, err); plotted != 0)
      return plotted;
  out << "latency=" << result.latency << "\n";
  return 0;
}

int RunRenderTool(int argc, const char* const* argv, RenderFunction render, const std::string& defaultModule)
{
  RenderOptions options;
  // modulePath starts at the default, so a --module given later overrides it.
  options.modulePath = defaultModule;
  bool help = false;
  std::string error;
  // With no default module, this build renders through the linked engine. A non-empty modulePath
  // can then only come from --module, and it is refused.
  if (ParseRenderArguments(argc, argv, options, help, error) == 0 && defaultModule.empty() &&
      !options.modulePath.empty())
    error = "--module: this build renders through the linked engine, not through a module";
  // error is non-empty both for a parse failure and for a refused --module; help is then ignored
  // and the usage goes to stderr.
  if (!error.empty())
  {
    std::cerr << "talven-render: " << error << "\n" << RenderUsage();
    return kExitUsage;
  }
  // Help goes to stdout and returns 0 without rendering.
  if (help)
  {
    std::cout << RenderUsage();
    return 0;
  }
  return RunRenderCommand(options, render, std::cout, std::cerr);
}

} // namespace talvenhost
