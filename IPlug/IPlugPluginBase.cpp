/*
 * Keeps a plug-in's preset slots and moves parameter values and whole states in and out of
 * IDataChunk buffers. SaveState and LoadState here write and read one double per parameter in
 * index order. A preset bank holds, for each slot, a name, an initialised flag and, for
 * initialised slots, a full state. The constructor creates every slot unused; the Make* methods
 * claim them in order through FirstUnusedPreset and ClaimPreset. A slot with mParamsOnly set holds
 * only a bare parameter block, which recall and bank writing treat differently from a full state;
 * mCurrentPresetIdx is shared by recall, modification, removal and bank loading.
 */
#include "IPlugPluginBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "IPlugUtilities.h"

namespace iplug {

namespace {

constexpr const char* kUnusedPresetName = "empty";
constexpr const char* kDefaultPresetName = "Empty";
// Recalling an unused slot names it with this text followed by one more than the number of names
// already containing it.
constexpr const char* kUserPresetName = "user preset";
// marks a value that MakePresetFromNamedParams was not given
constexpr double kUnnamedValue = 9.999e-8;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBase64BitsPerChar = 6;

// Built at compile time: every byte maps to -1 except the 64 alphabet characters, which map to
// their index, so one lookup both checks a character and gives its six bits.
constexpr std::array<int8_t, 256> MakeBase64Lookup()
{
  std::array<int8_t, 256> lookup{};
  lookup.fill(-1);
  for (int i = 0; i < 64; ++i)
    lookup[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return lookup;
}
constexpr std::array<int8_t, 256> kBase64Lookup = MakeBase64Lookup();

// Decoding stops at the first character outside the alphabet (padding included) or
// when the buffer is full; the rest of the buffer stays zero.
void DecodeBase64(const char* text, std::vector<uint8_t>& bytes)
{
  // Four characters give three bytes: after two characters nBits is 12, a byte is taken and 4 bits
  // stay; a third makes 10, a byte out, 2 stay; a fourth makes 8, a byte out, none stay.
  uint32_t bits = 0;
  int nBits = 0;
  size_t n = 0;
  // A null text decodes nothing and leaves the buffer as the caller filled it.
  for (const char* c = text; c && *c != '\0' && n < bytes.size(); ++c)
  {
    const int sextet = kBase64Lookup[static_cast<uint8_t>(*c)];
    if (sextet < 0)
      break;
    bits = (bits << kBase64BitsPerChar) | static_cast<uint32_t>(sextet);
    nBits += kBase64BitsPerChar;
    if (nBits >= 8)
    {
      nBits -= 8;
      bytes[n++] = static_cast<uint8_t>(bits >> nBits);
      // Dropping the bits already written keeps at most 7 pending bits, so bits never grows past
      // 13 bits after the next shift.
      bits &= (1u << nBits) - 1u;
    }
  }
}

bool IsUtf8Continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Names longer than the slot are cut at a character boundary, never inside a
// multi-byte UTF-8 sequence.
void CopyPresetName(char (&dst)[kMaxPresetNameLen], const char* src)
{
  if (!src)
    src = "";
  // strnlen stops one short of the slot, leaving room for the terminator; a non-terminator at that
  // position means the source was longer and is being cut.
  size_t length = strnlen(src, kMaxPresetNameLen - 1);
  if (src[length] != '\0')
  {
    // src[length] is the first byte not copied; while it is a continuation byte, the cut moves
    // back so the whole character it belongs to is dropped.
    while (length > 0 && IsUtf8Continuation(src[length]))
      --length;
  }
  std::memmove(dst, src, length);
  dst[length] = '\0';
}

// Integer-like parameters take their variadic values as int, the rest as double.
bool TakesIntArgument(const IParam& param)
{
  const EParamKind kind = param.GetKind();
  return kind == eKindBool || kind == eKindInt || kind == eKindEnum;
}

// va_arg must read the type actually passed after promotion; bool and int arguments arrive as int,
// and reading them as double would misalign every later argument. A null param reads a double.
double NextValueArgument(const IParam* param, va_list& args)
{
  if (param && TakesIntArgument(*param))
    return static_cast<double>(va_arg(args, int));
  return va_arg(args, double);
}

} // namespace

IPresetEntry::IPresetEntry()
{
  FormatText(mName, "%s", kUnusedPresetName);
}

IPluginBase::IPluginBase(const IPluginConfig& config)
  : igraphics::IGEditorDelegate(config.nParams), mStateChunks(config.plugDoesChunks)
{
  // A negative preset count gives no slots.
  const int count = std::max(config.nPresets, 0);
  mPresets.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    mPresets.push_back(std::make_unique<IPresetEntry>());
}

IPluginBase::~IPluginBase() = default;

bool IPluginBase::SaveState(IDataChunk& chunk) const
{
  return SerializeParams(chunk);
}

int IPluginBase::LoadState(const IDataChunk& chunk, int startPos)
{
  return UnserializeParams(chunk, startPos);
}

int IPluginBase::CheckState(const IDataChunk& chunk, int startPos) const
{
  IDataChunk current;
  // The current state is saved only to learn its size. Example: 4 parameters give 32 bytes; a
  // 40-byte chunk read from position 10 has 30 left, so the result is -1.
  if (startPos < 0 || !SaveState(current))
    return -1;
  return chunk.Size() - startPos >= current.Size() ? startPos + current.Size() : -1;
}

// --- parameter block ----------------------------------------------------------------

bool IPluginBase::SerializeParams(IDataChunk& chunk) const
{
  for (int i = 0; i < NParams(); ++i)
  {
    if (chunk.Append(GetParam(i)->RealValue()) <= 0)
      return false;
  }
  return true;
}

int IPluginBase::UnserializeParams(const IDataChunk& chunk, int startPos)
{
  int pos = startPos;
  // Once Read returns -1 the loop stops and the remaining parameters keep their values; listeners
  // are still told and -1 is returned.
  for (int i = 0; i < NParams() && pos >= 0; ++i)
  {
    double value = 0.0;
    pos = chunk.Read(value, pos);
    // A value the data ends inside of is not in the data: setting it to anything
    // (0.0 would switch a bypass off) would invent state nobody saved. A stored
    // NaN or infinity is no value either: that parameter keeps its own.
    if (pos >= 0 && std::isfinite(value))
      GetParam(i)->SetRealValue(value);
  }
  OnAllParamsChanged(eFromPreset);
  return pos;
}

// --- preset-list block --------------------------------------------------------------

bool IPluginBase::SerializePresets(IDataChunk& chunk) const
{
  for (const auto& preset : mPresets)
  {
    chunk.AppendString(preset->mName);
    chunk.Append(preset->mInitialised);
    if (preset->mInitialised)
      AppendPresetState(*preset, chunk);
    if (chunk.Size() <= 0)
      return false;
  }
  return true;
}

void IPluginBase::AppendPresetState(const IPresetEntry& preset, IDataChunk& chunk) const
{
  // Example with 3 parameters (24 bytes) and a 40-byte live state whose block starts at 8: bytes
  // 0..7 come from the live state, then the 24 stored bytes, then live bytes 32..39, so the bank
  // always holds a full state for this slot.
  const int blockBytes = NParams() * static_cast<int>(sizeof(double));
  IDataChunk live;
  const int position = StateParamBlockPosition();
  const bool fits = preset.mParamsOnly && preset.mChunk.Size() == blockBytes && position >= 0 && SaveState(live) &&
                    live.Size() - position >= blockBytes;
  if (!fits)
  {
    chunk.AppendChunk(preset.mChunk);
    return;
  }
  chunk.AppendBytes(live.Data(), position);
  chunk.AppendChunk(preset.mChunk);
  chunk.AppendBytes(live.Data() + position + blockBytes, live.Size() - position - blockBytes);
}

int IPluginBase::UnserializePresets(const IDataChunk& chunk, int startPos)
{
  int pos = startPos;
  // Stops at the first slot that fails or when the data is used up; later slots keep their
  // entries. Recalling the current index afterwards replaces the live values left by loading each
  // slot in turn.
  for (size_t i = 0; i < mPresets.size() && pos >= 0 && pos < chunk.Size(); ++i)
    pos = UnserializePreset(chunk, pos, *mPresets[i]);
  RecallPreset(mCurrentPresetIdx);
  return pos;
}

int IPluginBase::UnserializePreset(const IDataChunk& chunk, int startPos, IPresetEntry& preset)
{
  std::string name;
  bool initialised = false;
  int pos = chunk.ReadString(name, startPos);
  // a name cut off by the end is no name: the slot must not take another's
  if (pos < 0 || pos > chunk.Size())
    return -1;
  pos = chunk.Read(initialised, pos);
  // loading a state that cannot be read completely would change the plug-in for nothing
  if (pos < 0 || (initialised && CheckState(chunk, pos) < 0))
    return -1;
  if (initialised)
  {
    // Each initialised slot is loaded into the live plug-in and its chunk rebuilt from SaveState,
    // so the slot holds this plug-in's own state format rather than the bytes read.
    pos = LoadState(chunk, pos);
    if (pos < 0)
      return -1;
    preset.mChunk.Clear();
    SaveState(preset.mChunk);
    preset.mParamsOnly = false;
  }
  // Name and flag change only after every read succeeded, so a failing slot keeps its earlier
  // entry.
  CopyPresetName(preset.mName, name.c_str());
  preset.mInitialised = initialised;
  return pos;
}

// --- preset slots -------------------------------------------------------------------

IPresetEntry* IPluginBase::GetPreset(int idx)
{
  // Any index outside the slots, including a negative one, gives null; callers use this to check
  // mCurrentPresetIdx.
  return idx >= 0 && idx < NPresets() ? mPresets[static_cast<size_t>(idx)].get() : nullptr;
}

const IPresetEntry* IPluginBase::GetPreset(int idx) const
{
  return idx >= 0 && idx < NPresets() ? mPresets[static_cast<size_t>(idx)].get() : nullptr;
}

bool IPluginBase::RecallPreset(int idx)
{
  IPresetEntry* preset = GetPreset(idx);
  if (!preset)
    return false;

  bool ok = false;
  if (preset->mInitialised)
  {
    // a bare parameter block read as the plug-in's own state would land its values in the wrong fields
    ok = (preset->mParamsOnly ? UnserializeParams(preset->mChunk, 0) : LoadState(preset->mChunk, 0)) > 0;
  }
  else
  {
    char name[kMaxPresetNameLen];
    // Example: with two names already containing the text, the slot becomes "user preset 3" and
    // stores the current state.
    FormatText(name, "%s %d", kUserPresetName, CountPresetsNamedLike(kUserPresetName) + 1);
    ClaimPreset(*preset, name);
    ok = SaveState(preset->mChunk);
  }

  // The current index changes and listeners hear of it only when recall succeeded.
  if (ok)
  {
    mCurrentPresetIdx = idx;
    OnPresetsChanged();
    OnStateRestored();
  }
  return ok;
}

bool IPluginBase::CanRecallPreset(int idx) const
{
  const IPresetEntry* preset = GetPreset(idx);
  if (!preset)
    return false;
  if (!preset->mInitialised)
    return true;
  if (preset->mParamsOnly)
    return preset->mChunk.Size() >= NParams() * static_cast<int>(sizeof(double)) && NParams() > 0;
  return CheckState(preset->mChunk, 0) > 0;
}

bool IPluginBase::RecallPreset(const char* name)
{
  if (!name || name[0] == '\0')
    return false;
  for (int i = 0; i < NPresets(); ++i)
  {
    // The first exact match wins when names repeat.
    if (std::strcmp(mPresets[static_cast<size_t>(i)]->mName, name) == 0)
      return RecallPreset(i);
  }
  return false;
}

void IPluginBase::ModifyCurrentPreset(const char* name)
{
  IPresetEntry* preset = GetPreset(mCurrentPresetIdx);
  if (!preset)
    return;
  // The slot takes the live full state, replacing any bare block; a null or empty name keeps the
  // old name.
  preset->mChunk.Clear();
  SaveState(preset->mChunk);
  preset->mParamsOnly = false;
  if (name && name[0] != '\0')
    CopyPresetName(preset->mName, name);
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPresetEntry* preset = GetPreset(idx);
  return preset ? preset->mName : "";
}

int IPluginBase::PresetParamBlockPosition(const IPresetEntry& preset) const
{
  return preset.mParamsOnly ? 0 : StateParamBlockPosition();
}

void IPluginBase::MakeDefaultPreset(const char* name, int count)
{
  // Each pass claims the next unused slot; once none remain the remaining passes do nothing.
  for (int i = 0; i < count; ++i)
  {
    IPresetEntry* preset = FirstUnusedPreset();
    if (!preset)
      continue;
    ClaimPreset(*preset, name ? name : kDefaultPresetName);
    SaveState(preset->mChunk);
  }
}

void IPluginBase::MakePreset(const char* name, ...)
{
  IPresetEntry* preset = FirstUnusedPreset();
  if (!preset)
    return;
  ClaimPreset(*preset, name);

  // Set after ClaimPreset, which clears this flag.
  preset->mParamsOnly = true;

  va_list args;
  va_start(args, name);
  // The caller must pass exactly one value per parameter in index order, typed as TakesIntArgument
  // expects.
  for (int i = 0; i < NParams(); ++i)
    preset->mChunk.Append(NextValueArgument(GetParam(i), args));
  va_end(args);
}

void IPluginBase::MakePresetFromNamedParams(const char* name, int nNamed, ...)
{
  IPresetEntry* preset = FirstUnusedPreset();
  if (!preset)
    return;
  ClaimPreset(*preset, name);
  preset->mParamsOnly = true;

  // Example with 4 parameters and one named pair (2, 0.5): values become [mark, mark, 0.5, mark],
  // then indices 0, 1 and 3 take their current real values.
  std::vector<double> values(static_cast<size_t>(NParams()), kUnnamedValue);
  va_list args;
  va_start(args, nNamed);
  for (int i = 0; i < nNamed; ++i)
  {
    const int paramIdx = va_arg(args, int);
    // an index outside the list still has its value argument, read as a double
    const double value = NextValueArgument(GetParam(paramIdx), args);
    if (GetParam(paramIdx))
      values[static_cast<size_t>(paramIdx)] = value;
  }
  va_end(args);

  for (int i = 0; i < NParams(); ++i)
  {
    double& value = values[static_cast<size_t>(i)];
    if (value == kUnnamedValue)
      value = GetParam(i)->RealValue();
    preset->mChunk.Append(value);
  }
}

void IPluginBase::MakePresetFromChunk(const char* name, const IDataChunk& chunk)
{
  IPresetEntry* preset = FirstUnusedPreset();
  if (!preset)
    return;
  ClaimPreset(*preset, name);
  preset->mChunk.AppendChunk(chunk);
}

void IPluginBase::MakePresetFromBlob(const char* name, const char* base64, int sizeOfChunk)
{
  // A negative size gives an empty buffer; decoding happens before a slot is known to be free.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(sizeOfChunk, 0)), 0);
  DecodeBase64(base64, bytes);
  IPresetEntry* preset = FirstUnusedPreset();
  if (!preset)
    return;
  ClaimPreset(*preset, name);
  preset->mChunk.AppendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void IPluginBase::RemoveUnusedPresets()
{
  const IPresetEntry* current = GetPreset(mCurrentPresetIdx);
  const bool keepsCurrent = current && current->mInitialised;
  // Initialised slots before the current one give its index after unused slots are erased: slots
  // [used, unused, used] with current 2 give 1. A current slot that is unused or out of range
  // moves the index to 0.
  const auto kept = std::count_if(mPresets.begin(), mPresets.begin() + (keepsCurrent ? mCurrentPresetIdx : 0),
                                  [](const std::unique_ptr<IPresetEntry>& p) { return p->mInitialised; });
  std::erase_if(mPresets, [](const std::unique_ptr<IPresetEntry>& p) { return !p->mInitialised; });
  mCurrentPresetIdx = static_cast<int>(kept);
}

// Slots are claimed from the front, so presets fill the bank in the order they are made.
IPresetEntry* IPluginBase::FirstUnusedPreset()
{
  for (auto& preset : mPresets)
  {
    if (!preset->mInitialised)
      return preset.get();
  }
  return nullptr;
}

void IPluginBase::ClaimPreset(IPresetEntry& preset, const char* name)
{
  preset.mInitialised = true;
  preset.mParamsOnly = false;
  CopyPresetName(preset.mName, name);
  // a slot marked unused by a loaded bank may still hold bytes of its earlier state
  preset.mChunk.Clear();
}

int IPluginBase::CountPresetsNamedLike(const char* text) const
{
  return static_cast<int>(std::count_if(mPresets.begin(), mPresets.end(), [text](const auto& p) {
    // A substring match: any name containing the text counts, not only names that start with it.
    return std::strstr(p->mName, text) != nullptr;
  }));
}

} // namespace iplug
