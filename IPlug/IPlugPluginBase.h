#pragma once
// The layer of the plug-in that owns the preset slots and turns the plug-in's state
// into bytes and back. State functions run on host threads, never on the audio thread.
#include <memory>
#include <vector>

#include "IDataChunk.h"
#include "IGraphicsEditorDelegate.h"
#include "IPlugConfig.h"

namespace iplug {

constexpr int kMaxPresetNameLen = 256; // bytes, terminator included

// One preset slot.
struct IPresetEntry
{
  IPresetEntry();

  bool mInitialised = false;
  char mName[kMaxPresetNameLen] = {};
  IDataChunk mChunk;        // SaveState layout, or a bare parameter block for MakePreset*
  bool mParamsOnly = false; // mChunk is the bare parameter block, whatever the plug-in's own state holds
};

class IPluginBase : public igraphics::IGEditorDelegate
{
public:
  explicit IPluginBase(const IPluginConfig& config);
  ~IPluginBase() override;

  // --- hooks, in this order ---
  virtual void ReservedPluginHook() {}
  // default: the parameter block; returns false when the chunk could not grow
  virtual bool SaveState(IDataChunk& chunk) const;
  // default: the parameter block; returns the position after the state, or -1
  virtual int LoadState(const IDataChunk& chunk, int startPos);
  virtual bool ReservedStateQuery() const { return true; }
  virtual int ReservedStateReader(const IDataChunk& /*chunk*/, int startPos) { return startPos; }
  virtual void NotifyHostOfPresetChange() {}
  virtual void OnPresetsChanged() {}

  // [host thread] the position after a complete state at startPos, or -1; changes nothing. Loading a state
  // only after it passed keeps a damaged one from half-loading. The default expects as many bytes as
  // SaveState writes now, as banks already do (they carry no lengths); a state of varying length overrides it.
  virtual int CheckState(const IDataChunk& chunk, int startPos) const;

  // --- parameter block: one float64 real value per parameter, in index order ---
  bool SerializeParams(IDataChunk& chunk) const;
  // Sets every parameter whose value is fully present (limited to its range); a value
  // cut off by the end of the data, and every one after it, keeps its present value.
  // Then every parameter is notified as a preset change. Returns the position after
  // the block, or -1 (the start position itself when it was negative).
  int UnserializeParams(const IDataChunk& chunk, int startPos);

  // --- preset-list block: per slot its name, the initialised byte and, if set, its state ---
  // every slot in the SaveState layout, so a bank reads back through LoadState
  bool SerializePresets(IDataChunk& chunk) const;
  // each initialised slot is loaded and re-captured as the plug-in now reports it; then
  // the current preset is recalled. A block that ends after a whole slot is a bank of
  // fewer slots (the rest keep theirs); slots beyond ours are not read. Returns the
  // position after what was read, or -1 when the data end inside a slot (that slot untouched).
  int UnserializePresets(const IDataChunk& chunk, int startPos);

  // --- preset slots; an index outside 0..NPresets()-1 is out of range ---
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  bool DoesStateChunks() const { return mStateChunks; }
  // null when out of range
  IPresetEntry* GetPreset(int idx);
  const IPresetEntry* GetPreset(int idx) const;
  // loads an initialised slot, or names a never-filled one "user preset N" and captures
  // the current state into it; then makes it current. False when out of range or it failed.
  bool RecallPreset(int idx);
  // whether RecallPreset(idx) can succeed, without changing anything
  bool CanRecallPreset(int idx) const;
  // the first slot with exactly this name; false for null, "" or no such slot
  bool RecallPreset(const char* name);
  void ModifyCurrentPreset(const char* name = nullptr);
  // "" when out of range
  const char* GetPresetName(int idx) const;
  // where the slot's chunk keeps its parameter values; -1 when it has none
  int PresetParamBlockPosition(const IPresetEntry& preset) const;
  // count times: the current state into the first unused slot (null name: "Empty")
  void MakeDefaultPreset(const char* name, int count);
  // one argument per parameter in index order: int for bool/int/enum parameters, else double
  void MakePreset(const char* name, ...);
  // nNamed pairs (int paramIdx, value typed as for MakePreset); the rest keep their current values
  void MakePresetFromNamedParams(const char* name, int nNamed, ...);
  void MakePresetFromChunk(const char* name, const IDataChunk& chunk);
  // standard base64 into sizeOfChunk bytes (zero-filled past the decoded data)
  void MakePresetFromBlob(const char* name, const char* base64, int sizeOfChunk);
  // the current preset stays current; when it was unused, the first slot becomes current
  void RemoveUnusedPresets();

protected:
  // Where SaveState's bytes keep the parameter block, -1 for none; the default state is the bare block.
  virtual int StateParamBlockPosition() const { return 0; }
  // null when every slot is in use
  IPresetEntry* FirstUnusedPreset();
  // takes the slot into use under this name
  static void ClaimPreset(IPresetEntry& preset, const char* name);
  int CountPresetsNamedLike(const char* text) const;
  // the slot in the SaveState layout: a bare parameter block goes in place of the live state's values
  void AppendPresetState(const IPresetEntry& preset, IDataChunk& chunk) const;
  int UnserializePreset(const IDataChunk& chunk, int startPos, IPresetEntry& preset);

  std::vector<std::unique_ptr<IPresetEntry>> mPresets;
  int mCurrentPresetIdx = 0;
  bool mStateChunks = false;
};

} // namespace iplug
