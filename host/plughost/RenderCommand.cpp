/*
 * Drives a loaded module through an offline render. RenderThroughModule loads the module with
 * fresh host services, picks the first component of the first effect whose input channel count
 * matches the input, and creates an instance on its own parameter thread. It then hands the
 * instance to RenderWith, which restores chunks, sends settings and the optional master bypass as
 * host updates, and waits for the parameter thread. RenderWith next resolves the automation file
 * into sample-stamped changes, renders, and saves chunks if asked. SendSettings and RangeNote turn
 * "NAME=VALUE" text into normalised values through the effect's own parsing, noting numbers the
 * effect will clamp.
 */
#include "RenderCommand.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>

#include "Commands.h"
#include "Instance.h"
#include "OfflineRender.h"
#include "ParameterThread.h"

namespace plughost {

namespace {

using aaxhost::Instance;
using aaxhost::Module;

// Strips only spaces and tabs from both ends; text of nothing but blanks gives an empty string,
// and "  -6 dB " gives "-6 dB".
std::string Trim(const std::string& text)
{
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// a parameter's identifier and normalised value from its name and a display text
bool Resolve(const Instance& instance, const std::string& name, const std::string& text, std::string& id,
             double& value, std::string& error)
{
  // Both the name lookup and the text parsing are done by the effect, so the value is whatever its
  // own parser makes of the text, already normalised.
  if (!instance.FindParameterByName(name, id))
  {
    error = "unknown parameter '" + name + "'";
    return false;
  }
  if (!instance.NormalizedFromText(id, text, value))
  {
    error = "parameter '" + name + "': cannot parse value '" + text + "'";
    return false;
  }
  return true;
}

// the leading number of a text, if it has one
bool LeadingNumber(const std::string& text, double& value)
{
  // strtod skips leading whitespace and reads as far as it can: "-6 dB" gives -6 and true, while
  // "Off" leaves end at the start and gives false.
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str();
}

// The effect clamps a value outside its range without a word; the user hears of it, with the range as the effect
// shows it. Only numbers can lie outside: a display text names a value inside.
std::string RangeNote(const Instance& instance, const std::string& setting, const std::string& id,
                      const std::string& text, double normalized)
{
  double given = 0.0, low = 0.0, high = 0.0;
  const std::string lowText = instance.TextFromNormalized(id, 0.0);
  const std::string highText = instance.TextFromNormalized(id, 1.0);
  // A normalised value strictly inside 0 to 1 cannot have been clamped, so only the ends are
  // checked; range texts without a leading number give no note. For example, "Gain=24" with range
  // texts "-12 dB" and "+12 dB" normalises to 1.0, and 24 lies outside -12 to 12, so the note says
  // it was clamped to "+12 dB".
  if ((normalized > 0.0 && normalized < 1.0) || !LeadingNumber(text, given) || !LeadingNumber(lowText, low) ||
      !LeadingNumber(highText, high))
    return {};
  // min and max let a range shown in descending order, such as 10 at 0.0 and 0 at 1.0, be checked
  // the same way.
  if (given >= std::min(low, high) && given <= std::max(low, high))
    return {};
  return "'" + setting + "' is outside the range " + Trim(lowText) + " to " + Trim(highText) + "; clamped to " +
         Trim(instance.TextFromNormalized(id, normalized));
}

bool ApplySettings(Instance& instance, const ModuleRenderJob& job, std::vector<std::string>& notes, std::string& error)
{
  if (!SendSettings(instance, job.mSettings, error, &notes))
    return false;
  if (job.mBypass)
  {
    std::string id;
    if (!instance.MasterBypassID(id))
    {
      error = "the effect has no master bypass";
      return false;
    }
    // Sent after the settings, so the bypass is on whatever they set.
    instance.SendHostUpdate(id, 1.0);
  }
  // The updates are only queued; waiting here lets them all reach the effect before the render
  // starts.
  instance.WaitForParameterThread();
  return true;
}

bool LoadAutomation(const Instance& instance, const std::string& path, std::vector<aaxhost::ParameterChange>& changes,
                    std::string& error)
{
  std::ifstream file(path);
  if (!file)
  {
    error = "cannot read automation file '" + path + "'";
    return false;
  }
  // The whole file is read into one string for the parser.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> names;
  for (const aaxhost::ParameterInfo& parameter : instance.ListParameters())
    names.push_back(parameter.mName);
  std::vector<aaxhost::AutomationLine> lines;
  if (!aaxhost::ParseAutomation(text, names, lines, error))
  {
    error = path + ": " + error;
    return false;
  }
  for (const aaxhost::AutomationLine& line : lines)
  {
    // The change keeps the line's sample position; Resolve fills in the identifier and the
    // normalised value.
    aaxhost::ParameterChange change{line.mSample, {}, 0.0};
    if (!Resolve(instance, line.mName, line.mValue, change.mID, change.mValue, error))
    {
      // Errors carry the file path and the automation file's own line number.
      error = path + ": line " + std::to_string(line.mLine) + ": " + error;
      return false;
    }
    changes.push_back(std::move(change));
  }
  return true;
}

// state, settings and automation, then the render; returns the exit status
int RenderWith(Instance& instance, const ModuleRenderJob& job, const talvenhost::AudioBuffer& input,
               ModuleRenderResult& result, std::string& error)
{
  // The state goes in before the settings, so settings override restored values; mStateRefused
  // lets a caller tell a refused state apart from other usage errors.
  if (job.mStateIn && !instance.RestoreChunks(*job.mStateIn, error))
  {
    result.mStateRefused = true;
    return kExitUsage;
  }
  aaxhost::OfflineJob offline;
  offline.mBlockSize = job.mBlockSize;
  offline.mBlockSizes = job.mBlockSizes;
  offline.mRaw = job.mRaw;
  offline.mProgress = job.mProgress;
  // Short-circuit: the automation file is not read when a setting fails, and both count as usage
  // errors.
  if (!ApplySettings(instance, job, result.mNotes, error) ||
      (!job.mAutomate.empty() && !LoadAutomation(instance, job.mAutomate, offline.mChanges, error)))
    return kExitUsage;

  aaxhost::OfflineResult rendered;
  if (!aaxhost::RenderOffline(instance, input.channels, offline, rendered, error))
    return kExitFailed;
  // Changes stamped past the rendered length are only counted, in a note for the user.
  if (rendered.mChangesApplied < offline.mChanges.size())
    result.mNotes.push_back(std::to_string(offline.mChanges.size() - rendered.mChangesApplied) +
                            " automation changes lie past the end and were not applied");
  // Chunks are saved after the render, so they hold the effect's state at the end.
  if (job.mSaveState && !instance.SaveChunks(result.mState, error))
    return kExitFailed;
  result.mOutput = std::move(rendered.mOutput);
  result.mLatency = rendered.mLatency;
  return 0;
}

} // namespace

bool SendSettings(Instance& instance, const std::vector<std::string>& settings, std::string& error,
                  std::vector<std::string>* notes)
{
  for (const std::string& setting : settings)
  {
    // The split is at the first '=', so a value text may itself contain '='.
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos)
    {
      error = "--set needs NAME=VALUE, not \"" + setting + "\"";
      return false;
    }
    std::string id;
    double value = 0.0;
    const std::string text = Trim(setting.substr(equals + 1));
    if (!Resolve(instance, Trim(setting.substr(0, equals)), text, id, value, error))
      return false;
    // The note quotes the whole setting as the user wrote it.
    if (std::string note = RangeNote(instance, setting, id, text, value); notes && !note.empty())
      notes->push_back(std::move(note));
    // Queued on the parameter thread, not waited for; ApplySettings does the waiting.
    instance.SendHostUpdate(id, value);
  }
  return true;
}

int FindComponent(const aaxhost::EffectDescription& effect, int channels)
{
  // Components are tried in order and the first one whose input stem format has that channel count
  // wins.
  for (std::size_t i = 0; i < effect.mComponents.size(); ++i)
    if (AAX_StemFormatChannelCount(effect.mComponents[i].InputStemFormat()) == channels)
      return static_cast<int>(i);
  return -1;
}

void PrintDiagnostics(const aaxhost::HostServices& services, std::ostream& out)
{
  for (const aaxhost::AssertionReport& report : services.Assertions())
    out << "plughost: assertion " << report.mPath << ":" << report.mLine << ": " << report.mCondition << "\n";
  for (const aaxhost::TraceMessage& trace : services.Traces())
    out << "plughost: trace " << aaxhost::HexText(static_cast<uint32_t>(trace.mPriority)) << ": " << trace.mText << "\n";
}

int RenderThroughModule(const talvenhost::AudioBuffer& input, const ModuleRenderJob& job, ModuleRenderResult& result,
                        std::string& error)
{
  aaxhost::LoadOptions options;
  // A copy of the services reference is kept because options is moved into Load; the diagnostics
  // below read from it even when Load fails.
  options.mServices = aaxhost::HostRef<aaxhost::HostServices>(new aaxhost::HostServices);
  const aaxhost::HostRef<aaxhost::HostServices> services = options.mServices;
  const std::shared_ptr<Module> module = Module::Load(job.mModulePath, error, std::move(options));
  // Stays kExitUsage when the module does not load.
  int status = kExitUsage;
  if (module)
  {
    // Only the first effect of the module is considered.
    const int component = FindComponent(module->Description().mEffects.front(), input.NumChannels());
    if (component < 0)
      error = "the effect has no component for " + std::to_string(input.NumChannels()) + " input channels";
    else
    {
      // Declared before the instance, so the instance is destroyed first and the parameter thread
      // outlives it.
      aaxhost::ParameterThread parameterThread;
      aaxhost::InstanceOptions instanceOptions;
      instanceOptions.mComponent = static_cast<std::size_t>(component);
      instanceOptions.mSampleRate = input.sampleRate;
      const std::unique_ptr<Instance> instance = Instance::Create(module, parameterThread, instanceOptions, error);
      // A failed instance creation counts as the effect failing, not as a usage error.
      status = instance ? RenderWith(*instance, job, input, result, error) : kExitFailed;
    }
  }
  // Printed on every path, including a failed load or render.
  if (job.mDiagnostics)
    PrintDiagnostics(*services.Get(), *job.mDiagnostics);
  return status;
}

} // namespace plughost
