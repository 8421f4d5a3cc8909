/*
 * Runs plughost's editor command: it loads a module, creates stereo instances on one shared
 * parameter thread, and shows each instance's editor in its own host window. RunWithInstances
 * fixes the order: optional open-close cycles, then opening every window and applying restored
 * state and settings. Next comes the idle loop that prints the editors' gestures, and last the
 * windows close and the first instance's state is saved. Events raised by the host's own actions
 * are cleared, so only the editors' gestures reach the output.
 */
#include "EditorCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "Commands.h"
#include "HostWindow.h"
#include "Instance.h"
#include "ParameterThread.h"
#include "PngFile.h"
#include "RenderCommand.h"

namespace plughost {

namespace {

using aaxhost::HostWindow;
using aaxhost::Instance;
using Clock = std::chrono::steady_clock;

constexpr int kStereo = 2;
// idle calls each editor gets while it is opened and closed by --cycles
constexpr int kCycleTicks = 3;

// one instance with its window; the editor is open while the window exists
struct EditorSlot
{
  std::unique_ptr<Instance> mInstance;
  std::unique_ptr<HostWindow> mWindow;
};

std::string EffectName(const aaxhost::EffectDescription& effect)
{
  return effect.mNames.empty() ? std::string("Effect") : effect.mNames.front();
}

bool OpenEditorWindow(EditorSlot& slot, const std::string& title, std::string& error)
{
  Instance& instance = *slot.mInstance;
  if (!instance.CreateEditor(error))
    return false;
  AAX_Point size{};
  instance.Editor()->GetViewSize(&size);
  const int width = static_cast<int>(size.mHorz);
  const int height = static_cast<int>(size.mVert);
  // The window is sized from the view size the editor reports.
  slot.mWindow = HostWindow::Create(title, width, height, error);
  if (!slot.mWindow)
  {
    // On failure the editor is closed again, so no slot keeps an editor without a window.
    instance.CloseEditor();
    return false;
  }
  HostWindow* window = slot.mWindow.get();
  // the host takes every size the editor asks for
  instance.AttachEditorView(window->NativeParent(), [window](int w, int h) {
    window->Resize(w, h);
    return true;
  });
  return true;
}

void CloseEditorWindow(EditorSlot& slot)
{
  // The editor closes while its parent window still exists; the window is destroyed after it.
  slot.mInstance->CloseEditor();
  slot.mWindow.reset();
}

void PrintEditorEvents(Instance& instance, std::ostream& out)
{
  // Events are copied and then cleared, so each one is printed once; kinds with no line are
  // skipped.
  const std::vector<aaxhost::AutomationEvent> events = instance.Automation().Events();
  instance.Automation().ClearEvents();
  for (const aaxhost::AutomationEvent& event : events)
  {
    const std::string line = EditorEventLine(event);
    if (!line.empty())
      out << line << std::flush;
  }
}

int Fail(std::ostream& err, const std::string& message, int status)
{
  err << "plughost: " << message << "\n";
  return status;
}

bool WriteScreenshot(HostWindow& window, const std::string& path, std::string& error)
{
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  return window.CapturePixels(rgba, width, height, error) && talvenhost::WritePng(path, rgba, width, height, error);
}

// restored state and settings reach open editors as a host's automation does; what they make the effect ask
// of the host is no gesture of the editor's
bool ApplyHostValues(std::vector<EditorSlot>& slots, const EditorJob& job, std::string& error)
{
  std::vector<aaxhost::HostChunk> chunks;
  // Chunks are read once and restored into every instance; restoring comes before the settings, so
  // the settings override the state.
  if (!job.mStateIn.empty() && !aaxhost::ReadChunkFile(job.mStateIn, chunks, error))
    return false;
  for (EditorSlot& slot : slots)
  {
    if (!job.mStateIn.empty() && !slot.mInstance->RestoreChunks(chunks, error))
      return false;
    if (!SendSettings(*slot.mInstance, job.mSettings, error))
      return false;
    // Waiting lets the parameter thread deliver what these changes cause before the events are
    // cleared, so none of them is printed as a gesture.
    slot.mInstance->WaitForParameterThread();
    slot.mInstance->Automation().ClearEvents();
  }
  return true;
}

bool RunCycles(std::vector<EditorSlot>& slots, const EditorJob& job, const std::string& title, std::string& error)
{
  for (int cycle = 0; cycle < job.mCycles; ++cycle)
    for (EditorSlot& slot : slots)
    {
      // Each cycle opens and closes every slot in turn, pumping the windows and idling the
      // instance a few times while the editor is open.
      if (!OpenEditorWindow(slot, title, error))
        return false;
      for (int tick = 0; tick < kCycleTicks; ++tick)
      {
        aaxhost::PumpHostWindows(kIdleIntervalMs);
        slot.mInstance->IdleTick();
      }
      CloseEditorWindow(slot);
      // Gestures made during the cycles are dropped.
      slot.mInstance->Automation().ClearEvents();
    }
  return true;
}

// the host's user-interface loop until every window is closed or the time is up; returns the exit status
int RunLoop(std::vector<EditorSlot>& slots, const EditorJob& job, std::ostream& out, std::ostream& err)
{
  const Clock::time_point start = Clock::now();
  const auto elapsedMs = [&start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  bool screenshotDue = !job.mScreenshot.empty();
  int status = 0;
  for (int tick = 0;; ++tick)
  {
    aaxhost::PumpHostWindows(kIdleIntervalMs);
    bool anyOpen = false;
    for (EditorSlot& slot : slots)
    {
      if (!slot.mWindow)
        continue;
      // A window the user closed has its editor closed here; after that the slot has no window and
      // is skipped.
      if (!slot.mWindow->IsOpen())
      {
        CloseEditorWindow(slot);
        continue;
      }
      anyOpen = true;
      slot.mInstance->IdleTick();
      PrintEditorEvents(*slot.mInstance, out);
    }
    // The screenshot waits for both a tick count and an elapsed time, and only the first slot's
    // window is captured.
    if (screenshotDue && slots.front().mWindow && tick >= kScreenshotTicks && elapsedMs() >= kScreenshotDelayMs)
    {
      screenshotDue = false;
      std::string error;
      if (!WriteScreenshot(*slots.front().mWindow, job.mScreenshot, error))
        status = Fail(err, error, kExitFailed);
    }
    // A negative mSeconds means no time limit; a pending screenshot keeps the loop running past
    // the time limit until it is taken or the window closes.
    const bool timeUp = job.mSeconds >= 0.0 && static_cast<double>(elapsedMs()) >= job.mSeconds * 1000.0;
    if (!anyOpen || (timeUp && !screenshotDue))
      break;
  }
  if (screenshotDue)
    status = Fail(err, "no screenshot: the editor's window was closed first", kExitFailed);
  return status;
}

int RunWithInstances(std::vector<EditorSlot>& slots, const EditorJob& job, const std::string& title,
                     std::ostream& out, std::ostream& err)
{
  std::string error;
  if (!RunCycles(slots, job, title, error))
    return Fail(err, error, kExitFailed);
  for (EditorSlot& slot : slots)
    if (!OpenEditorWindow(slot, title, error))
      return Fail(err, error, kExitFailed);
  // Unreadable state or bad settings count as a usage error.
  if (!ApplyHostValues(slots, job, error))
    return Fail(err, error, kExitUsage);
  int status = RunLoop(slots, job, out, err);
  // Windows still open when the loop stops on time are closed before the state is saved.
  for (EditorSlot& slot : slots)
    if (slot.mWindow)
      CloseEditorWindow(slot);
  std::vector<aaxhost::HostChunk> chunks;
  // State is saved from the first instance only.
  if (!job.mStateOut.empty() &&
      (!slots.front().mInstance->SaveChunks(chunks, error) || !aaxhost::WriteChunkFile(job.mStateOut, chunks, error)))
    status = Fail(err, error, kExitFailed);
  return status;
}

} // namespace

std::string EditorEventLine(const aaxhost::AutomationEvent& event)
{
  // snprintf truncates any line longer than the buffer.
  char line[512];
  switch (event.mKind)
  {
    case aaxhost::EAutomationEvent::eTouch:
      std::snprintf(line, sizeof line, "begin %s\n", event.mID.c_str());
      return line;
    case aaxhost::EAutomationEvent::eSetValueRequest:
      // Values print with six decimals, for example "set Gain 0.500000".
      std::snprintf(line, sizeof line, "set %s %.6f\n", event.mID.c_str(), event.mValue);
      return line;
    case aaxhost::EAutomationEvent::eRelease:
      std::snprintf(line, sizeof line, "end %s\n", event.mID.c_str());
      return line;
    // Other event kinds give an empty line, which PrintEditorEvents skips.
    default:
      return {};
  }
}

int RunEditorJob(const EditorJob& job, std::ostream& out, std::ostream& err)
{
  aaxhost::LoadOptions options;
  options.mServices = aaxhost::HostRef<aaxhost::HostServices>(new aaxhost::HostServices);
  // Kept so the diagnostics can be printed after options is moved into Load.
  const aaxhost::HostRef<aaxhost::HostServices> services = options.mServices;
  std::string error;
  const std::shared_ptr<aaxhost::Module> module = aaxhost::Module::Load(job.mModulePath, error, std::move(options));
  if (!module)
    return Fail(err, error, kExitUsage);
  const aaxhost::EffectDescription& effect = module->Description().mEffects.front();
  // Only the first effect is used, and only a component that FindComponent matches to two
  // channels.
  const int component = FindComponent(effect, kStereo);
  if (component < 0)
    return Fail(err, "the effect has no stereo component", kExitUsage);
  int status = 0;
  {
    aaxhost::ParameterThread parameterThread;
    aaxhost::InstanceOptions instanceOptions;
    instanceOptions.mComponent = static_cast<std::size_t>(component);
    std::vector<EditorSlot> slots(static_cast<std::size_t>(job.mInstances));
    // Creation stops at the first failure; later slots stay empty and RunWithInstances is skipped.
    for (EditorSlot& slot : slots)
      if (!status && !(slot.mInstance = Instance::Create(module, parameterThread, instanceOptions, error)))
        status = Fail(err, error, kExitFailed);
    if (!status)
      status = RunWithInstances(slots, job, EffectName(effect), out, err);
  }
  if (job.mVerbose)
    PrintDiagnostics(*services.Get(), err);
  return status;
}

} // namespace plughost
