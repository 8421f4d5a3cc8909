/*
 * Renders the test card at options.scale and writes it to options.out as PNG. It then prints the
 * path and size on stdout and returns 0; on failure it prints one message on stderr and returns 1.
 */
#include "CardMode.h"

#include <cstdio>

#include "PngFile.h"
#include "TestCard.h"

namespace snapshot {

int RunCardMode(const SnapshotOptions& options)
{
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  if (!iplug::igraphics::RenderTestCard(options.scale, rgba, width, height, error) ||
      !talvenhost::WritePng(options.out, rgba, width, height, error))
  {
    std::fprintf(stderr, "talven-snapshot: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s %dx%d\n", options.out.c_str(), width, height);
  return 0;
}

} // namespace snapshot
