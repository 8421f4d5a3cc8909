/*
 * Implements plughost's describe, render and editor commands. Each command builds an option table
 * over a local arguments struct, and ParseOptions fills that struct and the single module path.
 * The Run function then loads the module and does the work, while Usage builds the same tables
 * over throwaway structs only to print their help. Render goes through RenderFiles, which reads
 * the input and state, runs RenderThroughModule under a progress line, and writes the state and
 * the output. Errors print with a "plughost: " prefix and return their exit status.
 */
#include "Commands.h"

#include <cstdlib>
#include <ostream>

#include "AudioFile.h"
#include "CommandLine.h"
#include "ProgressLine.h"
#include "Describe.h"
#include "EditorCommand.h"
#include "Instance.h"
#include "ParameterThread.h"
#include "RenderCommand.h"
#include "TestSignal.h"

namespace plughost {

namespace {

using aaxhost::Instance;
using aaxhost::Module;

using talvenhost::CommandOption;

CommandOption Flag(const char* name, const char* help, bool& target)
{
  // The value is ignored because a flag never receives one; the bool must outlive the option.
  return {name, nullptr, help, [&target](const std::string&, std::string&) {
            target = true;
            return true;
          }};
}

// options in any order around one positional MODULE; false with a message
bool ParseOptions(const std::vector<std::string>& args, const std::vector<CommandOption>& options, std::string& module,
                  std::string& error)
{
  // Any word that is not an option is the module; a second such word is refused rather than
  // replacing the first.
  const auto takeModule = [&module](const std::string& arg, std::string& message) {
    if (!module.empty())
    {
      message = "more than one module: '" + module + "' and '" + arg + "'";
      return false;
    }
    module = arg;
    return true;
  };
  if (!talvenhost::ParseCommandLine(args, options, takeModule, error))
    return false;
  // Parsing can succeed with no positional word at all, so a missing module is reported here.
  if (module.empty())
    error = "no module given";
  return !module.empty();
}

int Fail(std::ostream& err, const std::string& message, int status)
{
  err << "plughost: " << message << "\n";
  return status;
}

// the loaded module, or null after printing why
std::shared_ptr<Module> LoadModule(const std::string& path, bool verbose, std::ostream& err)
{
  aaxhost::LoadOptions options;
  // A second reference to the services is kept because options is moved into Load, and the
  // diagnostics printed on failure come from those services.
  options.mServices = aaxhost::HostRef<aaxhost::HostServices>(new aaxhost::HostServices);
  const aaxhost::HostRef<aaxhost::HostServices> services = options.mServices;
  std::string error;
  std::shared_ptr<Module> module = Module::Load(path, error, std::move(options));
  if (!module)
  {
    err << "plughost: " << error << "\n";
    if (verbose)
      PrintDiagnostics(*services.Get(), err);
  }
  return module;
}

bool ParseCount(const std::string& text, const char* option, int low, int high, int& count, std::string& error)
{
  char* end = nullptr;
  // With bounds 0 to N, "3" passes and "3.5" stops at '.'; text that overflows clamps to LONG_MAX
  // and fails the upper bound.
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high)
  {
    error = std::string(option) + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds, std::string& error)
{
  // 86400 seconds, one day.
  constexpr double kLongest = 24.0 * 3600.0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The range test is negated so that NaN, which fails every comparison, is rejected too; strtod
  // also accepts forms such as "1e2".
  if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= kLongest))
  {
    error = "--seconds needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kLongest));
    return false;
  }
  seconds = value;
  return true;
}

bool ParseBlockSizes(const std::string& text, std::vector<int32_t>& sizes, std::string& error)
{
  // Clearing first means a repeated --blocks replaces the earlier list instead of extending it.
  sizes.clear();
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t comma = text.find(',', start);
    int size = 0;
    // When no comma is left, comma - start is huge and substr takes the rest; "512,,64" or a
    // trailing comma gives an empty piece, which fails.
    if (!talvenhost::ParseBlockSize(text.substr(start, comma - start), size, error))
    {
      // This replaces ParseBlockSize's message so that the error names --blocks.
      error = "--blocks needs comma-separated whole numbers from 1 to " + std::to_string(talvenhost::kMaxBlockSize);
      return false;
    }
    sizes.push_back(size);
    if (comma == std::string::npos)
      return true;
    start = comma + 1;
  }
}

// the files around a render: input, state in and out, output. Returns the exit status.
int RenderFiles(ModuleRenderJob& job, const talvenhost::RenderArguments& files, std::ostream& out, std::ostream& err)
{
  const std::string& inputPath = files.inputPath;
  const std::string& outputPath = files.outputPath;
  const std::string& stateIn = files.stateInPath;
  const std::string& stateOut = files.stateOutPath;
  std::string error;
  talvenhost::AudioBuffer input;
  // No input path means the built-in test signal; an input file that cannot be read is a usage
  // error, not a render failure.
  if (inputPath.empty())
    input = talvenhost::MakeDefaultTestSignal();
  else if (!talvenhost::ReadAudioFile(inputPath, input, error))
    return Fail(err, error, kExitUsage);
  if (!stateIn.empty())
  {
    // The optional is engaged before reading so the chunks load straight into the job.
    job.mStateIn.emplace();
    if (!aaxhost::ReadChunkFile(stateIn, *job.mStateIn, error))
      return Fail(err, error, kExitUsage);
  }
  job.mSaveState = !stateOut.empty();

  ModuleRenderResult result;
  // The progress line uses the input's rate, so its seconds are seconds of audio.
  talvenhost::ProgressLine progress(err, "plughost", talvenhost::StderrIsTerminal(), input.sampleRate);
  job.mProgress = progress.Callback();
  const int status = RenderThroughModule(input, job, result, error);
  // The line is cleared before any note or error is printed, so those start on a clean line.
  progress.Finish();
  if (status != 0)
    return Fail(err, error, status);
  for (const std::string& note : result.mNotes)
    err << "plughost: " << note << "\n";
  // State is written before the audio, so a state failure returns before any output file is
  // written.
  if (!stateOut.empty() && !aaxhost::WriteChunkFile(stateOut, result.mState, error))
    return Fail(err, error, kExitFailed);
  talvenhost::AudioBuffer output;
  output.sampleRate = input.sampleRate;
  // The channels are moved out of the result and paired with the input's rate.
  output.channels = std::move(result.mOutput);
  if (!outputPath.empty() && !talvenhost::WriteAudioFile(outputPath, output, error))
    return Fail(err, error, kExitFailed);
  // Latency is printed even when no output file is written.
  out << "latency=" << result.mLatency << "\n";
  return 0;
}

// the options of each command, filling what it reads
struct DescribeArguments
{
  bool json = false;
  bool verbose = false;
};

std::vector<CommandOption> DescribeOptionTable(DescribeArguments& arguments)
{
  return {Flag("--json", "describe as JSON (keys effect, components, parameters)", arguments.json),
          Flag("--verbose", "print the module's assertion reports and traces", arguments.verbose)};
}

struct RenderCommandArguments
{
  talvenhost::RenderArguments files;
  ModuleRenderJob job;
  bool verbose = false;
};

std::vector<CommandOption> RenderCommandOptionTable(RenderCommandArguments& arguments)
{
  // The shared render options come first, so the help lists them before the options only plughost
  // takes.
  std::vector<CommandOption> table = talvenhost::RenderOptionTable(arguments.files);
  ModuleRenderJob& job = arguments.job;
  // These lambdas hold job by reference, so arguments must outlive the table, as it must for the
  // shared options.
  table.push_back({"--blocks", "LIST", "block sizes used in turn and repeated, as a host with varying buffers (512,1024,64)",
                   [&job](const std::string& value, std::string& e) { return ParseBlockSizes(value, job.mBlockSizes, e); }});
  table.push_back(Flag("--bypass", "switch the effect's master bypass on", job.mBypass));
  table.push_back({"--automate", "FILE", "lines \"SAMPLE NAME VALUE\", applied before the block containing SAMPLE",
                   [&job](const std::string& value, std::string&) {
                     job.mAutomate = value;
                     return true;
                   }});
  table.push_back(Flag("--verbose", "print the module's assertion reports and traces", arguments.verbose));
  return table;
}

CommandOption Text(const char* name, const char* value, const char* help, std::string& target)
{
  return {name, value, help, [&target](const std::string& text, std::string&) {
            target = text;
            return true;
          }};
}

std::vector<CommandOption> EditorOptionTable(EditorJob& job)
{
  return {
    {"--seconds", "N", "close the editors after N seconds (default: when their windows are closed)",
     [&job](const std::string& value, std::string& e) { return ParseSeconds(value, job.mSeconds, e); }},
    {"--cycles", "N", "first open and close each editor N times",
     [&job](const std::string& value, std::string& e) {
       return ParseCount(value, "--cycles", 0, kMaxEditorCycles, job.mCycles, e);
     }},
    {"--instances", "N", "stereo instances, each with its editor in a window of its own (default 1)",
     [&job](const std::string& value, std::string& e) {
       return ParseCount(value, "--instances", 1, kMaxEditorInstances, job.mInstances, e);
     }},
    Text("--screenshot", "FILE", "the first editor's pixels as PNG once its first frames are drawn", job.mScreenshot),
    {"--set", "NAME=VALUE", "a parameter by name, sent to the open editors as host automation (repeatable)",
     [&job](const std::string& value, std::string&) {
       job.mSettings.push_back(value);
       return true;
     }},
    Text("--state-in", "FILE", "chunks saved by --state-out, sent to the open editors", job.mStateIn),
    Text("--state-out", "FILE", "save the effect's chunks at the end", job.mStateOut),
    Flag("--verbose", "print the module's assertion reports and traces", job.mVerbose),
  };
}

} // namespace

std::string Usage()
{
  DescribeArguments describe;
  RenderCommandArguments render;
  std::string usage = "usage: plughost describe MODULE [--json] [--verbose]\n"
                      "       plughost render MODULE [-i IN.wav] [-o OUT.wav] [--set \"NAME=VALUE\"]... [--block N]\n"
                      "                      [--blocks LIST] [--raw] [--state-in FILE] [--state-out FILE] [--bypass]\n"
                      "                      [--automate FILE] [--verbose]\n"
                      "  MODULE  a module binary or its NAME.aaxplugin bundle directory\n"
                      "describe:\n";
  // These tables exist only to print help, so whatever they would fill goes into the unused local
  // structs.
  usage += talvenhost::OptionHelp(DescribeOptionTable(describe));
  usage += "render (picks the component with as many inputs as the input has channels; states hold every chunk):\n";
  usage += talvenhost::OptionHelp(RenderCommandOptionTable(render));
  EditorJob editor;
  usage += "       plughost editor MODULE [--seconds N] [--cycles N] [--instances N] [--screenshot FILE.png]\n"
           "                      [--set \"NAME=VALUE\"]... [--state-in FILE] [--state-out FILE] [--verbose]\n"
           "editor (prints \"begin ID\", \"set ID VALUE\" and \"end ID\" for every parameter gesture of an editor):\n";
  return usage + talvenhost::OptionHelp(EditorOptionTable(editor));
}

int RunDescribe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  DescribeArguments arguments;
  // These references read the fields the table fills, so they hold the parsed values once
  // ParseOptions returns.
  const bool& json = arguments.json;
  const bool& verbose = arguments.verbose;
  std::string path;
  std::string error;
  if (!ParseOptions(args, DescribeOptionTable(arguments), path, error))
  {
    err << "plughost: " << error << "\n" << Usage();
    return kExitUsage;
  }
  // A module that fails to load counts as a bad argument; the reason has already been printed.
  const std::shared_ptr<Module> module = LoadModule(path, verbose, err);
  if (!module)
    return kExitUsage;
  int status = 0;
  {
    aaxhost::ParameterThread parameterThread;
    const std::unique_ptr<Instance> instance = Instance::Create(module, parameterThread, {}, error);
    if (instance)
      out << (json ? DescribeJson(*module, *instance) : DescribeText(*module, *instance));
    else
      status = Fail(err, error, kExitFailed);
  }
  if (verbose)
    PrintDiagnostics(module->Services(), err);
  return status;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  RenderCommandArguments arguments;
  std::string error;
  if (!ParseOptions(args, RenderCommandOptionTable(arguments), arguments.job.mModulePath, error))
  {
    err << "plughost: " << error << "\n" << Usage();
    return kExitUsage;
  }
  ModuleRenderJob& job = arguments.job;
  // The shared table fills RenderArguments, so the settings, block size and raw flag are copied
  // into the job after parsing.
  job.mSettings = arguments.files.settings;
  job.mBlockSize = arguments.files.blockSize;
  job.mRaw = arguments.files.raw;
  // Diagnostics go to err only with --verbose.
  if (arguments.verbose)
    job.mDiagnostics = &err;
  return RenderFiles(job, arguments.files, out, err);
}

int RunEditor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  EditorJob job;
  std::string error;
  if (!ParseOptions(args, EditorOptionTable(job), job.mModulePath, error))
  {
    err << "plughost: " << error << "\n" << Usage();
    return kExitUsage;
  }
  return RunEditorJob(job, out, err);
}

} // namespace plughost
