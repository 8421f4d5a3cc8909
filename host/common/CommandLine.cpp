/*
 * Parses argument lists against tables of CommandOption entries, and prints the same tables as
 * help. ParseCommandLine walks the arguments once and matches each one against the option names
 * exactly. A value option takes the next argument, and any other word goes to the positional
 * callback. The apply lambdas built by Text and RenderOptionTable write straight into fields the
 * caller owns, so the help and the accepted options come from one list.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace talvenhost {

namespace {

CommandOption Text(const char* name, const char* value, const char* help, std::string& target)
{
  // The lambda holds target by reference, so the string it names must outlive the returned option.
  return {name, value, help, [&target](const std::string& text, std::string&) {
            target = text;
            return true;
          }};
}

std::string Synopsis(const CommandOption& option)
{
  // A flag's synopsis is its bare name; a value option reads like "--block N".
  return option.mValue ? std::string(option.mName) + " " + option.mValue : std::string(option.mName);
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, const std::vector<CommandOption>& options,
                      const std::function<bool(const std::string& arg, std::string& error)>& positional,
                      std::string& error)
{
  for (std::size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    // Names match whole arguments only, so "--block=512" matches nothing; if two entries share a
    // name, the first one in the table wins.
    const auto option = std::find_if(options.begin(), options.end(), [&arg](const CommandOption& o) { return arg == o.mName; });
    if (option == options.end())
    {
      // A lone "-" has size 1, so it goes to positional like any other word.
      if (arg.size() > 1 && arg[0] == '-')
      {
        error = "unknown option '" + arg + "'";
        return false;
      }
      if (!positional(arg, error))
        return false;
      continue;
    }
    // The next argument is taken as the value even if it begins with '-', so "-o --raw" sets the
    // output path to "--raw".
    if (option->mValue && i + 1 >= args.size())
    {
      error = "missing value after " + arg;
      return false;
    }
    // Flags get an empty string; ++i consumes the value so the loop does not see it again.
    if (!option->mApply(option->mValue ? args[++i] : std::string(), error))
      return false;
  }
  return true;
}

std::string OptionHelp(const std::vector<CommandOption>& options)
{
  // Width is the longest synopsis, for example 16 for "--state-out FILE", so every help column
  // starts at the same place with at least two spaces before it.
  std::size_t width = 0;
  for (const CommandOption& option : options)
    width = std::max(width, Synopsis(option).size());
  std::string help;
  for (const CommandOption& option : options)
  {
    const std::string synopsis = Synopsis(option);
    help += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + option.mHelp + "\n";
  }
  return help;
}

bool ParseBlockSize(const std::string& text, int& size, std::string& error)
{
  char* end = nullptr;
  // strtol skips leading spaces and clamps out-of-range text to LONG_MAX, which the upper bound
  // then rejects; "512x" fails because end stops at 'x'.
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > kMaxBlockSize)
  {
    error = "--block needs a whole number from 1 to " + std::to_string(kMaxBlockSize);
    return false;
  }
  size = static_cast<int>(value);
  return true;
}

std::vector<CommandOption> RenderOptionTable(RenderArguments& arguments)
{
  return {
    Text("-i", "IN.wav", "mono or stereo input at any rate (default: built-in 2 s stereo 48 kHz test signal)",
         arguments.inputPath),
    Text("-o", "OUT.wav", "32-bit float output at the input's rate and channel count", arguments.outputPath),
    {"--set", "NAME=VALUE", "a parameter by name, the value as a number or display text (repeatable, in order)",
     [&arguments](const std::string& value, std::string&) {
       // Each --set appends, so repeats keep their command-line order, whereas Text options keep
       // only the last value given.
       arguments.settings.push_back(value);
       return true;
     }},
    {"--block", "N", "block size in frames (default 512)",
     [&arguments](const std::string& value, std::string& error) { return ParseBlockSize(value, arguments.blockSize, error); }},
    {"--raw", nullptr, "keep the plug-in's latency instead of aligning the output with the input",
     [&arguments](const std::string&, std::string&) {
       arguments.raw = true;
       return true;
     }},
    Text("--state-in", "FILE", "load a state saved by --state-out before the settings", arguments.stateInPath),
    Text("--state-out", "FILE", "save the state after rendering", arguments.stateOutPath),
  };
}

} // namespace talvenhost
