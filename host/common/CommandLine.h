#pragma once
// The command lines of our host tools: options as a table (name, value, help, what it sets), one parser over
// it, and the render options that talven-render and `plughost render` both take, so that the two read them
// the same way and print the same help.
#include <functional>
#include <string>
#include <vector>

namespace talvenhost {

struct CommandOption
{
  const char* mName;  // "-i", "--set"
  const char* mValue; // the value's name in the help ("IN.wav"), or null for a flag
  const char* mHelp;  // one line
  std::function<bool(const std::string& value, std::string& error)> mApply; // false with a message
};

// [any thread] options in any order; any other argument goes to positional, which may refuse it. Returns false
// with a message in error ("unknown option '-x'", "missing value after --set", or what an option said).
bool ParseCommandLine(const std::vector<std::string>& args, const std::vector<CommandOption>& options,
                      const std::function<bool(const std::string& arg, std::string& error)>& positional,
                      std::string& error);

// one line per option: name and value, then the help, in two columns
std::string OptionHelp(const std::vector<CommandOption>& options);

inline constexpr int kMaxBlockSize = 1 << 20;

// false with "--block needs a whole number from 1 to ..." unless text is one
bool ParseBlockSize(const std::string& text, int& size, std::string& error);

// What both tools' renders take from the command line.
struct RenderArguments
{
  std::string inputPath;             // empty: the built-in test signal
  std::string outputPath;            // empty: render without writing
  std::vector<std::string> settings; // "NAME=VALUE", applied in order
  int blockSize = 512;
  bool raw = false;          // keep the plug-in's latency in the output
  std::string stateInPath;   // state loaded before any setting
  std::string stateOutPath;  // state saved after rendering
};

// the options that fill `arguments`; it must outlive the table
std::vector<CommandOption> RenderOptionTable(RenderArguments& arguments);

} // namespace talvenhost
