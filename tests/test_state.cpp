/*
 * Tests of saving and loading plug-in state, parameter blocks, presets and preset banks. Some
 * tests use TALVEN, whose saved state is a 12-byte editor block (width and height as int32, then
 * scale as float) followed by one 8-byte double per parameter. Others use PresetPlug, a small
 * IPluginBase with three parameters and three preset slots, to exercise the framework's preset
 * code. RecordingTalven wraps TALVEN and logs each change-hook call and its reported source, so
 * tests can check order and notifications. Free helpers save a chunk, compare bytes, read or
 * randomise parameter values and read back doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FakeGraphics.h"
#include "IPlugPluginBase.h"
#include "TALVEN.h"

using iplug::EChangeSource;
using iplug::IDataChunk;
using talven::kParamCount;

namespace {

// Two int32 fields and one float, four bytes each.
constexpr int kEditorBlockBytes = 12;
// For example, 22 parameters give 12 + 22 * 8 = 188 bytes, the size the first TalvenState test
// names.
constexpr int kTalvenStateBytes = kEditorBlockBytes + 8 * kParamCount;
// Only its address is used, as the parent handle passed to OpenEditor.
int dummyParent;

// Records the change hook and the sources of the framework's notifications.
class RecordingTalven : public talven::TALVEN
{
public:
  using TALVEN::OnParamChange;
  // Records the index before forwarding, so mChanged lists every index in the order the base hook
  // ran.
  void OnParamChange(int idx) override
  {
    mChanged.push_back(idx);
    TALVEN::OnParamChange(idx);
  }
  // Records the source the framework reports, for example eFromPreset after a state load.
  void OnParamChange(int idx, EChangeSource source, int offset) override
  {
    mSources.push_back(source);
    TALVEN::OnParamChange(idx, source, offset);
  }
  // Until this installs the FakeGraphics factory, OpenEditor has no UI to create, so tests that
  // never call it run without an editor.
  void EnableGraphics()
  {
    mMakeGraphicsFunc = [this] { return new testsupport::FakeGraphics(*this, 790, 213); };
  }
  // The cast is valid only after EnableGraphics and OpenEditor, when GetUI returns the
  // FakeGraphics made by the factory.
  testsupport::FakeGraphics* Graphics() const { return static_cast<testsupport::FakeGraphics*>(GetUI()); }

  std::vector<int> mChanged;
  std::vector<EChangeSource> mSources;
};

// EXPECT_TRUE records a failure without aborting, so the caller still gets the chunk, whatever
// SaveState wrote into it.
IDataChunk Saved(const iplug::IPluginBase& plug)
{
  IDataChunk chunk;
  EXPECT_TRUE(plug.SaveState(chunk));
  return chunk;
}

bool SameBytes(const IDataChunk& a, const IDataChunk& b)
{
  // The size check comes first, and memcmp is skipped when both chunks are empty, so Data() is
  // never compared at size zero.
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), static_cast<size_t>(a.Size())) == 0);
}

// RealValue of every parameter in index order, so two plug-ins can be compared element by element.
std::vector<double> ParamValues(const iplug::IEditorDelegate& dlg)
{
  std::vector<double> values;
  for (int i = 0; i < dlg.NParams(); ++i)
    values.push_back(dlg.GetParam(i)->RealValue());
  return values;
}

// Every parameter somewhere inside its range, away from its default.
void ScrambleParams(iplug::IEditorDelegate& dlg, unsigned seed)
{
  // A fixed seed makes each scramble the same on every run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.01, 0.99);
  for (int i = 0; i < dlg.NParams(); ++i)
  {
    iplug::IParam* p = dlg.GetParam(i);
    // For example, Gain on [-10, 10] with a draw of 0.5 gives -10 + 0.5 * 20 = 0; draws of 0.01 to
    // 0.99 keep it between -9.8 and 9.8.
    p->SetRealValue(p->GetMin() + unit(rng) * (p->GetMax() - p->GetMin()));
  }
}

// Three parameters of different kinds and three preset slots.
class PresetPlug : public iplug::IPluginBase
{
public:
  static iplug::IPluginConfig Config()
  {
    iplug::IPluginConfig c;
    c.nParams = 3;
    c.nPresets = 3;
    c.plugDoesChunks = true;
    return c;
  }
  PresetPlug() : IPluginBase(Config())
  {
    // The defaults 0, 1 and true (1.0) are what later tests expect in chunks taken from untouched
    // parameters.
    GetParam(0)->DefineContinuous("Gain", 0.0, -10.0, 10.0, 0.1);
    GetParam(1)->DefineInteger("Mode", 1, 0, 3);
    GetParam(2)->DefineSwitch("On", true);
  }
  // No host to notify, so gesture begin and end are no-ops.
  void BeginUIParamChange(int) override {}
  void EndUIParamChange(int) override {}
  // Only changes pushed by the delegate are logged, so after a recall the list shows which
  // parameters reached the editor.
  void OnParamChangeForEditor(int idx, EChangeSource source) override
  {
    if (source == iplug::eFromDelegate)
      mSentToEditor.push_back(idx);
  }
  // Counts notifications, so tests can check that filling one slot notifies once.
  void OnPresetsChanged() override { ++mPresetsChanged; }

  std::vector<int> mSentToEditor;
  int mPresetsChanged = 0;
};

std::vector<double> ChunkDoubles(const IDataChunk& chunk, int startPos = 0)
{
  std::vector<double> values;
  double v = 0.0;
  // Stops at the first Read that returns a negative position.
  for (int pos = chunk.Read(v, startPos); pos >= 0; pos = chunk.Read(v, pos))
    values.push_back(v);
  return values;
}

} // namespace

TEST(TalvenState, NewInstanceStateIsTheEditorBlockThenTheDefaultsIn188Bytes)
{
  talven::TALVEN plug;
  const IDataChunk chunk = Saved(plug);
  ASSERT_EQ(chunk.Size(), kTalvenStateBytes);

  // Set to -1 beforehand, so the zeros expected below can only come from the chunk.
  int32_t width = -1, height = -1;
  float scale = -1.f;
  int pos = chunk.Read(width, 0);
  pos = chunk.Read(height, pos);
  pos = chunk.Read(scale, pos);
  EXPECT_EQ(pos, kEditorBlockBytes);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(scale, 0.f);

  // The same table as the definition test in test_talven.cpp, in parameter index order.
  const double expected[kParamCount] = {0, 0, 110, 0, 295, 2, 0, 11.7, 2, 0, 9.3, 0, 0, 1855, 2, 0, 1, 1, 1, 1, 1, 0};
  for (int i = 0; i < kParamCount; ++i)
  {
    // little-endian IEEE 754 bytes at their fixed offset
    EXPECT_EQ(std::memcmp(chunk.Data() + kEditorBlockBytes + 8 * i, &expected[i], 8), 0) << "index " << i;
  }

  // SerializeParams alone writes only the parameter doubles, without the editor block.
  IDataChunk params;
  ASSERT_TRUE(plug.SerializeParams(params));
  EXPECT_EQ(params.Size(), 8 * kParamCount);
  // LoadState returns the position after what it consumed, here the end of the chunk.
  EXPECT_EQ(plug.LoadState(chunk, 0), kTalvenStateBytes);
}

TEST(TalvenState, FreshInstanceReproducesEveryParameterAndRunsTheHookInIndexOrder)
{
  RecordingTalven source;
  ScrambleParams(source, 7);
  const IDataChunk chunk = Saved(source);

  RecordingTalven fresh;
  ASSERT_EQ(fresh.LoadState(chunk, 0), kTalvenStateBytes);
  const std::vector<double> expected = ParamValues(source);
  const std::vector<double> loaded = ParamValues(fresh);
  for (int i = 0; i < kParamCount; ++i)
    EXPECT_EQ(std::memcmp(&loaded[static_cast<size_t>(i)], &expected[static_cast<size_t>(i)], 8), 0) << i;

  // The hook must run once for each index, from 0 upwards.
  std::vector<int> order(kParamCount);
  for (int i = 0; i < kParamCount; ++i)
    order[static_cast<size_t>(i)] = i;
  EXPECT_EQ(fresh.mChanged, order);
  EXPECT_EQ(fresh.mSources, std::vector<EChangeSource>(kParamCount, iplug::eFromPreset));
  // the hook reached the engine
  EXPECT_DOUBLE_EQ(talven::Load(fresh.Targets().trim), std::pow(10.0, loaded[talven::kParamTrim] / 20.0));
  // Saving again reproduces the loaded bytes, so a load followed by a save loses nothing.
  EXPECT_TRUE(SameBytes(Saved(fresh), chunk));
}

TEST(TalvenState, EditorSizeTravelsWithTheStateIntoAnEditorOpenedLater)
{
  RecordingTalven source;
  source.EnableGraphics();
  source.OpenEditor(&dummyParent);
  // A width, height and scale that differ from what a new instance holds, so the checks below can
  // only pass if the block travelled.
  source.Graphics()->Resize(1185, 320, 1.5f, true);
  const IDataChunk chunk = Saved(source);
  ASSERT_EQ(chunk.Size(), kTalvenStateBytes);

  RecordingTalven target;
  ASSERT_EQ(target.LoadState(chunk, 0), kTalvenStateBytes);
  EXPECT_TRUE(SameBytes(Saved(target), chunk)); // still closed: the block comes from the saved fields
  target.EnableGraphics();
  target.OpenEditor(&dummyParent);
  // Opening the editor applies the stored size with exactly one resize.
  ASSERT_EQ(target.Graphics()->mResizes.size(), 1u);
  EXPECT_EQ(target.Graphics()->Width(), 1185);
  EXPECT_EQ(target.Graphics()->Height(), 320);
  EXPECT_EQ(target.Graphics()->GetDrawScale(), 1.5f);
}

TEST(ParamBlock, TruncatedBlockSetsTheWholeValuesAndKeepsEveryOtherParameter)
{
  RecordingTalven plug;
  ScrambleParams(plug, 3);
  const std::vector<double> before = ParamValues(plug);

  IDataChunk chunk;
  // Three whole doubles, then 4 bytes, so the fourth value cannot be read.
  const double stored[] = {-6.0, 4.5, 200.0};
  for (double v : stored)
    chunk.Append(v);
  chunk.Append(int32_t{0}); // half of a fourth value

  // -1 reports the broken fourth value, yet the three whole values stay applied rather than being
  // rolled back.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1);
  const std::vector<double> after = ParamValues(plug);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(after[static_cast<size_t>(i)], stored[i]) << i;
  for (int i = 3; i < kParamCount; ++i)
    EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
  // The hook still runs for every parameter with eFromPreset, including those the chunk never
  // reached.
  EXPECT_EQ(plug.mSources, std::vector<EChangeSource>(kParamCount, iplug::eFromPreset));
}

TEST(ParamBlock, NegativeStartChangesNothingButStillNotifiesAndReturnsTheStart)
{
  // A valid full state from a default instance, so only the start position is at fault.
  const IDataChunk chunk = Saved(talven::TALVEN());
  for (int start : {-1, -8})
  {
    RecordingTalven plug;
    ScrambleParams(plug, 5);
    const std::vector<double> before = ParamValues(plug);
    // A negative start reads nothing and is returned as it was.
    EXPECT_EQ(plug.UnserializeParams(chunk, start), start);
    EXPECT_EQ(ParamValues(plug), before);
    // Even with nothing read, the hook runs once per parameter.
    EXPECT_EQ(plug.mChanged.size(), static_cast<size_t>(kParamCount));
  }
}

TEST(ParamBlock, StoredValuesAreLimitedAndNonFiniteOnesKeepTheParameter)
{
  PresetPlug plug;
  // Values away from the defaults, so a value that was kept can be told apart from a reset.
  plug.GetParam(0)->SetRealValue(5.0);
  plug.GetParam(2)->SetRealValue(0.0);
  IDataChunk chunk;
  chunk.Append(std::numeric_limits<double>::quiet_NaN());
  chunk.Append(1e300);
  chunk.Append(-std::numeric_limits<double>::infinity());
  // Three doubles of 8 bytes each give 24.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), 24);
  // NaN is skipped and Gain keeps 5.0.
  EXPECT_EQ(plug.GetParam(0)->RealValue(), 5.0);
  // 1e300 is finite, so it is clamped to Mode's maximum of 3.
  EXPECT_EQ(plug.GetParam(1)->RealValue(), 3.0);
  EXPECT_EQ(plug.GetParam(2)->RealValue(), 0.0);
}

TEST(Presets, NeverFilledSlotsBecomeUserPresetsInTurnAndCaptureTheState)
{
  PresetPlug plug;
  // Unfilled slots are named "empty", and out-of-range indices give an empty name and a failed
  // recall.
  EXPECT_STREQ(plug.GetPresetName(0), "empty");
  EXPECT_STREQ(plug.GetPresetName(-1), "");
  EXPECT_STREQ(plug.GetPresetName(3), "");
  EXPECT_FALSE(plug.RecallPreset(-1));
  EXPECT_FALSE(plug.RecallPreset(3));

  plug.GetParam(0)->SetRealValue(-2.5);
  // Recalling a slot that was never filled captures the current state into it instead of loading
  // it.
  ASSERT_TRUE(plug.RecallPreset(0));
  EXPECT_STREQ(plug.GetPresetName(0), "user preset 1");
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
  EXPECT_TRUE(plug.GetPreset(0)->mInitialised);
  // The captured chunk equals a fresh save of the plug.
  EXPECT_TRUE(SameBytes(plug.GetPreset(0)->mChunk, Saved(plug)));
  EXPECT_EQ(plug.mPresetsChanged, 1);
  // The recall sends all three parameters to the editor.
  EXPECT_EQ(plug.mSentToEditor, (std::vector<int>{0, 1, 2}));

  // Slot 2 becomes "user preset 2": the number follows the order of filling, not the slot index,
  // and slot 1 is skipped.
  ASSERT_TRUE(plug.RecallPreset(2));
  EXPECT_STREQ(plug.GetPresetName(2), "user preset 2");
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
  EXPECT_STREQ(plug.GetPresetName(1), "empty");
}

TEST(Presets, RecallingAFilledSlotRestoresItsState)
{
  PresetPlug plug;
  plug.GetParam(0)->SetRealValue(7.0);
  ASSERT_TRUE(plug.RecallPreset(0));
  plug.GetParam(0)->SetRealValue(-7.0);
  // Slot 1 is unfilled, so this captures Gain -7 into it rather than loading anything.
  plug.RecallPreset(1);

  // Recall by name finds slot 0 and restores the 7.0 captured there.
  ASSERT_TRUE(plug.RecallPreset("user preset 1"));
  EXPECT_EQ(plug.GetParam(0)->RealValue(), 7.0);
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
  // Null, empty and partial names match no slot.
  EXPECT_FALSE(plug.RecallPreset(nullptr));
  EXPECT_FALSE(plug.RecallPreset(""));
  EXPECT_FALSE(plug.RecallPreset("user preset"));
}

TEST(Presets, ModifyCurrentPresetRecapturesAndRenames)
{
  PresetPlug plug;
  plug.RecallPreset(0);
  plug.GetParam(0)->SetRealValue(3.0);
  // Captures the state again into the current slot and renames it.
  plug.ModifyCurrentPreset("Bright");
  EXPECT_STREQ(plug.GetPresetName(0), "Bright");
  // The preset chunk holds the bare parameter doubles: Gain 3, Mode 1, On 1.
  EXPECT_EQ(ChunkDoubles(plug.GetPreset(0)->mChunk), (std::vector<double>{3.0, 1.0, 1.0}));
  plug.ModifyCurrentPreset(""); // keeps the name
  EXPECT_STREQ(plug.GetPresetName(0), "Bright");
}

TEST(Presets, MakePresetTakesIntsForIntegerParametersAndUnnamedValuesFromTheCurrentState)
{
  PresetPlug plug;
  plug.GetParam(0)->SetRealValue(4.0);
  // Values are given in index order; Mode is passed as an int.
  plug.MakePreset("Explicit", 2.5, 3, 0);
  // 9.999e-8 is how an unnamed value is marked, so naming it is the same as not naming it
  plug.MakePresetFromNamedParams("Named", 2, 1, 2, 0, 9.999e-8);
  // No name-value pairs, so every value comes from the current state: Gain 4, Mode 1, On 1.
  plug.MakePresetFromNamedParams("Default", 0);
  // All three slots are taken, so this changes none of the chunks checked below.
  plug.MakePreset("No slot left", 1.0, 1, 1);

  EXPECT_EQ(ChunkDoubles(plug.GetPreset(0)->mChunk), (std::vector<double>{2.5, 3.0, 0.0}));
  EXPECT_EQ(ChunkDoubles(plug.GetPreset(1)->mChunk), (std::vector<double>{4.0, 2.0, 1.0}));
  EXPECT_EQ(ChunkDoubles(plug.GetPreset(2)->mChunk), (std::vector<double>{4.0, 1.0, 1.0}));
  EXPECT_STREQ(plug.GetPresetName(0), "Explicit");
  EXPECT_STREQ(plug.GetPresetName(2), "Default");
}

TEST(Presets, BlobIsDecodedIntoAZeroFilledChunkOfTheGivenSize)
{
  struct Case
  {
    const char* base64;
    int size;
    std::vector<uint8_t> bytes;
  };
  // Size 5 zero-fills past the decoded bytes, and size 2 keeps only the first two.
  const Case cases[] = {
    {"AQID", 5, {1, 2, 3, 0, 0}},
    {"AQID", 2, {1, 2}},
    {"AQ==", 3, {1, 0, 0}},    // padding ends the data
    {"/+8A!AQID", 3, {0xFF, 0xEF, 0x00}}, // so does any character outside the alphabet
    {nullptr, 2, {0, 0}},
  };
  for (const Case& c : cases)
  {
    PresetPlug plug;
    plug.MakePresetFromBlob("Blob", c.base64, c.size);
    const IDataChunk& chunk = plug.GetPreset(0)->mChunk;
    EXPECT_EQ(std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size()), c.bytes)
      << (c.base64 ? c.base64 : "null");
  }
}

TEST(Presets, DefaultPresetsAndRemovalKeepFilledSlotsInOrder)
{
  PresetPlug plug;
  // A default preset with no name is stored as "Empty" in slot 0.
  plug.MakeDefaultPreset(nullptr, 1);
  plug.RecallPreset(2);
  // The unfilled slot 1 goes, and slot 2 moves down to index 1.
  plug.RemoveUnusedPresets();
  ASSERT_EQ(plug.NPresets(), 2);
  EXPECT_STREQ(plug.GetPresetName(0), "Empty");
  EXPECT_STREQ(plug.GetPresetName(1), "user preset 1");
}

TEST(Presets, OverlongNameIsCutBeforeAnIncompleteCharacter)
{
  PresetPlug plug;
  // Cutting at 255 bytes would split the two-byte character, so the name drops back to 254 bytes.
  const std::string name = std::string(254, 'a') + "\xC3\xA9"; // 256 bytes, the last character has two
  plug.MakePresetFromChunk(name.c_str(), IDataChunk());
  EXPECT_EQ(std::string(plug.GetPresetName(0)), std::string(254, 'a'));

  plug.MakePresetFromChunk(std::string(300, 'b').c_str(), IDataChunk());
  // Plain ASCII is cut at exactly 255 bytes.
  EXPECT_EQ(std::strlen(plug.GetPresetName(1)), 255u);
}

TEST(PresetBank, RoundTripsIntoAFreshInstance)
{
  PresetPlug source;
  source.GetParam(0)->SetRealValue(1.5);
  // Gain 1.5 is captured into slot 0, which becomes the current preset.
  source.RecallPreset(0);
  source.GetParam(1)->SetRealValue(3.0);
  // Mode 3 is captured into slot 1 without changing the current preset.
  source.MakeDefaultPreset("Second", 1);
  IDataChunk bank;
  ASSERT_TRUE(source.SerializePresets(bank));

  PresetPlug target;
  // The whole bank is consumed.
  EXPECT_EQ(target.UnserializePresets(bank, 0), bank.Size());
  for (int i = 0; i < source.NPresets(); ++i)
  {
    EXPECT_STREQ(target.GetPresetName(i), source.GetPresetName(i)) << i;
    EXPECT_EQ(target.GetPreset(i)->mInitialised, source.GetPreset(i)->mInitialised) << i;
    EXPECT_TRUE(SameBytes(target.GetPreset(i)->mChunk, source.GetPreset(i)->mChunk)) << i;
  }
  // the current preset (0) was recalled last
  EXPECT_EQ(target.GetParam(0)->RealValue(), 1.5);
  // Mode 1.0 shows that slot 0's state was loaded, not slot 1's Mode of 3.
  EXPECT_EQ(target.GetParam(1)->RealValue(), 1.0);
}

// A cut between two slots is a bank of fewer slots, which loads; a cut inside a slot fails and leaves that
// slot as it was (it used to take the previous slot's name).
TEST(PresetBank, EveryTruncationLoadsWholeSlotsOnlyAndNoSlotTakesAnothersName)
{
  PresetPlug source;
  source.RecallPreset(0);
  source.MakeDefaultPreset("Second", 1);
  IDataChunk bank;
  source.SerializePresets(bank);
  int boundaries = 0;
  // Tries every length from 0 up to one byte short of the whole bank.
  for (int cut = 0; cut < bank.Size(); ++cut)
  {
    IDataChunk truncated = bank;
    truncated.Resize(cut);
    PresetPlug target;
    const int end = target.UnserializePresets(truncated, 0);
    // Either the bank is rejected, or whole slots were loaded and reading ended exactly at the
    // cut.
    EXPECT_TRUE(end == -1 || end == cut) << cut;
    boundaries += end == cut;
    for (int i = 0; i < target.NPresets(); ++i)
    {
      const std::string name = target.GetPresetName(i);
      // A slot holds either its source's name or stays "empty", never the name of a neighbouring
      // slot.
      EXPECT_TRUE(name == source.GetPresetName(i) || name == "empty") << cut << ": slot " << i << " is " << name;
    }
    for (int i = 0; i < target.NParams(); ++i)
      EXPECT_TRUE(std::isfinite(target.GetParam(i)->RealValue()));
  }
  EXPECT_EQ(boundaries, 3); // before the first, second and third slot
}

TEST(PresetBank, ABankOfFewerSlotsLoadsThemAndOneOfMoreFillsOursAndIgnoresTheRest)
{
  PresetPlug two;
  two.MakeDefaultPreset("First", 1);
  two.GetParam(0)->SetRealValue(-3.0);
  two.MakeDefaultPreset("Second", 1);
  // Slot 2 was never filled, so only "First" and "Second" remain.
  two.RemoveUnusedPresets();
  ASSERT_EQ(two.NPresets(), 2);
  IDataChunk fewer;
  ASSERT_TRUE(two.SerializePresets(fewer));

  PresetPlug three;
  // Fills slot 0, which the smaller bank then overwrites.
  three.MakePresetFromNamedParams("Third", 1, 0, 7.0);
  EXPECT_EQ(three.UnserializePresets(fewer, 0), fewer.Size());
  EXPECT_STREQ(three.GetPresetName(0), "First");
  EXPECT_STREQ(three.GetPresetName(1), "Second");
  EXPECT_STREQ(three.GetPresetName(2), "empty"); // not in the bank: kept as it was (unused)

  IDataChunk more;
  ASSERT_TRUE(three.SerializePresets(more));
  PresetPlug one;
  one.MakeDefaultPreset("Only", 1);
  one.RemoveUnusedPresets();
  ASSERT_EQ(one.NPresets(), 1);
  // A bank of three into a single slot loads the first one and still returns a positive position.
  EXPECT_GT(one.UnserializePresets(more, 0), 0);
  EXPECT_STREQ(one.GetPresetName(0), "First");
}

TEST(Presets, RemovingUnusedSlotsKeepsTheCurrentPresetCurrent)
{
  struct Case
  {
    int current;
    int expected; // afterwards; -1: the current slot goes, the first one left becomes current
  };
  const Case cases[] = {{2, 1}, {1, 0}, {0, -1}}; // slot 0 unused, 1 and 2 in use
  for (const Case& c : cases)
  {
    PresetPlug plug;
    // All three slots are filled, so that RecallPreset below loads them instead of capturing.
    plug.MakeDefaultPreset("Kept", 3);
    ASSERT_TRUE(plug.RecallPreset(c.current));
    // Marks slot 0 unused directly, so that removal has exactly one slot to drop.
    plug.GetPreset(0)->mInitialised = false;
    // Kept as a pointer, to check that the same entry stays current after indices shift.
    const iplug::IPresetEntry* current = plug.GetPreset(c.current);
    plug.RemoveUnusedPresets();
    ASSERT_EQ(plug.NPresets(), 2) << c.current;
    // Removing slot 0 shifts the indices down, 2 to 1 and 1 to 0; when slot 0 itself was current,
    // index 0 is expected.
    EXPECT_EQ(plug.GetCurrentPresetIdx(), std::max(c.expected, 0)) << c.current;
    if (c.expected >= 0)
    {
      EXPECT_EQ(plug.GetPreset(c.expected), current) << c.current;
    }
  }
}

// A preset made from parameter values holds the bare parameter block; recalled as the plug-in's own state
// on TALVEN (editor block first) it turned Trim into 5e-315.
TEST(TalvenPresets, PresetsMadeFromValuesRecallAndTravelInBanksOnAPlugInWithItsOwnStateBlock)
{
  talven::TALVEN plug;
  const std::vector<double> defaults = ParamValues(plug);
  // Only the low gain is named, so the other values come from the defaults.
  plug.MakePresetFromNamedParams("Warm", 1, talven::kParamLowGain, 6.0);
  plug.GetParam(talven::kParamLowGain)->SetRealValue(-2.0);
  // The slot is filled, so this loads the preset rather than capturing -2.
  ASSERT_TRUE(plug.RecallPreset(0));
  std::vector<double> expected = defaults;
  expected[talven::kParamLowGain] = 6.0;
  EXPECT_EQ(ParamValues(plug), expected);

  IDataChunk bank;
  ASSERT_TRUE(plug.SerializePresets(bank));
  talven::TALVEN fresh;
  // The fresh instance loads the bank, recalls the current preset, and ends up with the same
  // values.
  EXPECT_EQ(fresh.UnserializePresets(bank, 0), bank.Size());
  EXPECT_STREQ(fresh.GetPresetName(0), "Warm");
  EXPECT_EQ(ParamValues(fresh), expected);
}

TEST(TalvenState, RandomAndTruncatedBytesLeaveEveryParameterFiniteAndInRange)
{
  std::mt19937 rng(2024);
  talven::TALVEN reference;
  ScrambleParams(reference, 11);
  const IDataChunk valid = Saved(reference);

  std::vector<IDataChunk> inputs;
  // Every prefix of a valid state, from empty to whole.
  for (int cut = 0; cut <= valid.Size(); ++cut)
  {
    IDataChunk c = valid;
    c.Resize(cut);
    inputs.push_back(c);
  }
  // Random lengths of up to three times a valid state.
  std::uniform_int_distribution<int> length(0, 3 * kTalvenStateBytes);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 300; ++n)
  {
    IDataChunk c;
    const int size = length(rng);
    for (int i = 0; i < size; ++i)
      c.Append(static_cast<uint8_t>(byte(rng)));
    inputs.push_back(c);

    IDataChunk flipped = valid; // a valid state with a few damaged bytes
    for (int k = 0; k < 4; ++k)
      flipped.Data()[std::uniform_int_distribution<int>(0, valid.Size() - 1)(rng)] = static_cast<uint8_t>(byte(rng));
    inputs.push_back(flipped);
  }

  std::uniform_int_distribution<int> start(-4, 40);
  for (const IDataChunk& input : inputs)
  {
    RecordingTalven plug;
    // 24 of the 45 draws (-4 to 19) start at 0; otherwise a second draw picks any start from -4 to
    // 40, negative ones included.
    const int startPos = start(rng) < 20 ? 0 : start(rng);
    const int pos = plug.LoadState(input, startPos);
    // Either -1, or a position inside the input.
    EXPECT_TRUE(pos == -1 || (pos >= 0 && pos <= input.Size())) << pos;
    for (int i = 0; i < kParamCount; ++i)
    {
      const iplug::IParam* p = plug.GetParam(i);
      const double v = p->RealValue();
      ASSERT_TRUE(std::isfinite(v)) << i;
      ASSERT_GE(v, p->GetMin()) << i;
      ASSERT_LE(v, p->GetMax()) << i;
    }
    IDataChunk editor;
    plug.SaveEditorState(editor);
    int32_t width = 0, height = 0;
    float scale = 0.f;
    // Reads width, height and scale in that order, each Read starting where the last one ended.
    editor.Read(scale, editor.Read(height, editor.Read(width, 0)));
    // Whatever was loaded, the editor block never holds a negative size or a non-finite or
    // negative scale.
    EXPECT_GE(width, 0);
    EXPECT_GE(height, 0);
    EXPECT_TRUE(std::isfinite(scale) && scale >= 0.f);
  }
}

// TALVEN has a single slot, and capturing into it stores the full 188-byte state with the editor
// block, not the bare parameter doubles.
TEST(TalvenState, SinglePresetSlotCapturesTheWholeState)
{
  talven::TALVEN plug;
  ASSERT_EQ(plug.NPresets(), 1);
  ASSERT_TRUE(plug.RecallPreset(0));
  EXPECT_STREQ(plug.GetPresetName(0), "user preset 1");
  EXPECT_EQ(plug.GetPreset(0)->mChunk.Size(), kTalvenStateBytes);
}
