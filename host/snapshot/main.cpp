// talven-snapshot: draws the editor's drawing stack headless (no display needed) and
// writes the window's pixels as PNG.
#include <cstdio>

#include "CardMode.h"
#include "EditorMode.h"
#include "SnapshotOptions.h"

int main(int argc, char** argv)
{
  snapshot::SnapshotOptions options;
  std::string error;
  if (!snapshot::ParseSnapshotOptions(argc, argv, options, error))
  {
    std::fprintf(stderr, "talven-snapshot: %s\n%s", error.c_str(), snapshot::kUsage);
    return 2;
  }
  return options.card ? snapshot::RunCardMode(options) : snapshot::RunEditorMode(options);
}
