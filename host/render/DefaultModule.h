#pragma once
// Where talven-render finds its TALVEN module when none is named: relative to its own executable, first in the
// installed layout (bin/ beside lib/aax/), then, only when run from its build tree, at the tree's root. No
// absolute path is built in, so an installed or moved tree still finds its own module.
#include <string>

namespace talvenhost {

struct ModuleCandidate
{
  const char* mModule; // the bundle, relative to the executable's directory
  const char* mMarker; // must exist too for the candidate to count (the build tree's CMakeCache.txt)
};

// [any thread] the directory holding the running executable, or "" when the platform cannot tell
std::string ExecutableDirectory();

// returns the first candidate whose module and marker exist under dir; else the first candidate's module, so
// that loading it names the place an installed tool looks
std::string FindDefaultModule(const std::string& dir, const ModuleCandidate* candidates, int count);

} // namespace talvenhost
