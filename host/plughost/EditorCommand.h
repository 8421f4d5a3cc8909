#pragma once
// `plughost editor`: instances of a module's first effect with their editors open in windows of the host, the
// host's user-interface loop (window events, the host timer and idle calls), and every parameter gesture the
// editors send to the host printed as it arrives. The same on every platform; the windows are HostWindow's.
#include <iosfwd>
#include <string>
#include <vector>

#include "Controller.h"

namespace plughost {

struct EditorJob
{
  std::string mModulePath;
  double mSeconds = -1.0;              // run until the windows are closed when negative
  int mCycles = 0;                     // opening and closing of every editor before the run
  int mInstances = 1;
  std::string mScreenshot;             // PNG of the first editor once its first frames are drawn
  std::vector<std::string> mSettings;  // "NAME=VALUE", sent to every instance once the editors are open
  std::string mStateIn;
  std::string mStateOut;               // the first instance's chunks at the end
  bool mVerbose = false;
};

inline constexpr int kMaxEditorInstances = 16;
inline constexpr int kMaxEditorCycles = 1000;
// the host's idle calls come at least this often, so that a 60 fps editor keeps its pace
inline constexpr int kIdleIntervalMs = 5;
// a screenshot waits for this many idle calls and this long after opening: the first frames are drawn by then
inline constexpr int kScreenshotTicks = 20;
inline constexpr int kScreenshotDelayMs = 400;

// [ui thread] runs the job; returns the exit status of Commands.h
int RunEditorJob(const EditorJob& job, std::ostream& out, std::ostream& err);

// the line for a parameter event an editor sent: "begin ID", "set ID VALUE" (six decimals) or "end ID"; empty for
// the other automation events
std::string EditorEventLine(const aaxhost::AutomationEvent& event);

} // namespace plughost
