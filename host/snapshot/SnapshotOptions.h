#pragma once
// talven-snapshot's command line: the mode, the output file, the draw scale and, for the
// editor, the plug-in's settings and state.
#include <string>
#include <vector>

namespace snapshot {

constexpr float kMinScale = 0.25f;
constexpr float kMaxScale = 8.f;

struct SnapshotOptions
{
  bool card = false;  // the test card instead of the editor
  std::string out;    // PNG file
  float scale = 1.f;  // draw scale
  std::vector<std::string> settings; // "NAME=VALUE", as talven-render takes them
  std::string stateIn;               // the plug-in's state bytes, loaded before the settings
};

inline constexpr char kUsage[] =
  "usage: talven-snapshot -o OUT.png [--scale S] [--set \"NAME=VALUE\"]... [--state-in FILE]\n"
  "       talven-snapshot --card -o OUT.png [--scale S]\n";

// false, with the reason in error, for anything that is not a complete, valid command line
bool ParseSnapshotOptions(int argc, const char* const* argv, SnapshotOptions& options, std::string& error);

} // namespace snapshot
