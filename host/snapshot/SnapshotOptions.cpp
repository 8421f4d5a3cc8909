/*
 * Parses talven-snapshot's argv into SnapshotOptions in one pass from left to right, then checks
 * the combination: the card refuses settings and state, and an output file is required. The first
 * bad argument stops parsing with its reason in error, and options may already be partly filled by
 * then. A repeated -o or --scale keeps the last value, while each --set adds one more setting.
 */
#include "SnapshotOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace snapshot {

namespace {

bool ParseScale(const char* text, float& scale)
{
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // Rejects empty text, trailing characters such as "2x", inf and nan, and values outside
  // kMinScale..kMaxScale; scale is left untouched on failure.
  if (end == text || *end != '\0' || !std::isfinite(value) || value < kMinScale || value > kMaxScale)
    return false;
  scale = value;
  return true;
}

} // namespace

bool ParseSnapshotOptions(int argc, const char* const* argv, SnapshotOptions& options, std::string& error)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--card")
    {
      options.card = true;
    }
    else if (arg == "-o" || arg == "--scale" || arg == "--set" || arg == "--state-in")
    {
      if (!hasValue)
      {
        error = arg + " needs a value";
        return false;
      }
      // The next argument is always taken as the value, so "--set --card" stores "--card" as a
      // setting.
      const char* value = argv[++i];
      if (arg == "-o")
        options.out = value;
      else if (arg == "--set")
        options.settings.emplace_back(value);
      else if (arg == "--state-in")
        options.stateIn = value;
      else if (!ParseScale(value, options.scale))
      {
        error = std::string("--scale must be a number from 0.25 to 8, not \"") + value + "\"";
        return false;
      }
    }
    else
    {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
  }
  if (options.card && (!options.settings.empty() || !options.stateIn.empty()))
  {
    error = "the test card takes no --set or --state-in";
    return false;
  }
  if (options.out.empty())
  {
    error = "no output file (-o OUT.png)";
    return false;
  }
  return true;
}

} // namespace snapshot
