/*
 * Tests program and bank file saving and loading, the parameter-set helpers and the preset source
 * writers, against the ApiPlug and UniformPlug fixtures. FileTest gives each test its own scratch
 * directory. Small byte helpers read fields back as big-endian integers, floats or raw text, so
 * the tests can pin down exact header layouts. MakeFile produces a valid file of each kind from a
 * plug-in with two filled presets, and the damage tests then truncate or patch that file. Snapshot
 * records everything a load could touch, so a refused load can be checked for leaving no trace.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "ApiPlug.h"
#include "IPlugPresetTools.h"
#include "IPlugProgramFiles.h"

namespace fs = std::filesystem;
using iplug::IDataChunk;
using testsupport::ApiPlug;
using Bytes = std::vector<uint8_t>;

namespace {

// A scratch directory per test, removed afterwards.
class FileTest : public ::testing::Test
{
protected:
  // Each test gets a fresh directory, created before the test body runs and removed afterwards
  // whether the test passed or failed.
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite name, test name and process id together keep two processes running the same test from
    // sharing, or deleting, each other's files.
    mDir = fs::temp_directory_path() /
           (std::string("talven_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(getpid()));
    fs::create_directories(mDir);
  }
  // remove_all also deletes files left behind by a test that stopped at a failed assertion.
  void TearDown() override { fs::remove_all(mDir); }

  std::string Path(const char* name) const { return (mDir / name).string(); }

  fs::path mDir;
};

// A file that cannot be opened reads as an empty vector, because the stream iterator starts at its
// end.
Bytes ReadFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Truncating matters because the truncation test keeps rewriting one path with ever longer
// prefixes, and leftover bytes would change what is loaded.
void WriteFile(const std::string& path, const Bytes& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// the dumps are text files: read back in text mode, so line ends compare as "\n" on every platform
std::string ReadText(const std::string& path)
{
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes most significant first, for example 00 00 00 3C gives 60; pos + 3 must lie
// inside the vector.
uint32_t BigEndianAt(const Bytes& bytes, size_t pos)
{
  return (uint32_t{bytes[pos]} << 24) | (uint32_t{bytes[pos + 1]} << 16) | (uint32_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
}

// The inverse of BigEndianAt: k = 0 writes the top byte (v >> 24) at pos. It overwrites in place
// and never grows the vector.
void PutBigEndian(Bytes& bytes, size_t pos, uint32_t v)
{
  for (int k = 0; k < 4; ++k)
    bytes[pos + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// memcpy moves the 32 bits into the float unchanged, so exact values and NaN payloads compare as
// written.
float BigEndianFloatAt(const Bytes& bytes, size_t pos)
{
  const uint32_t bits = BigEndianAt(bytes, pos);
  float v = 0.f;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

// Keeps embedded NULs, so a name field's zero padding can be compared byte for byte.
std::string TextAt(const Bytes& bytes, size_t pos, size_t n)
{
  return std::string(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + n));
}

Bytes ChunkBytes(const IDataChunk& chunk)
{
  return Bytes(chunk.Data(), chunk.Data() + chunk.Size());
}

// The plug-in's whole serialised state, used as the byte-level yardstick for round trips.
Bytes SavedState(const iplug::IPluginBase& plug)
{
  IDataChunk chunk;
  plug.SaveState(chunk);
  return ChunkBytes(chunk);
}

// Mode is set as a whole number and bypass as 0 or 1, so the same helper serves both the chunk and
// the value plug-ins.
void SetValues(ApiPlug& plug, double gain, double mix, int mode, bool bypass)
{
  plug.GetParam(ApiPlug::kGain)->SetRealValue(gain);
  plug.GetParam(ApiPlug::kMix)->SetRealValue(mix);
  plug.GetParam(ApiPlug::kMode)->SetRealValue(mode);
  plug.GetParam(ApiPlug::kBypass)->SetRealValue(bypass ? 1.0 : 0.0);
}

// Two named presets with different states; the second one current.
void FillPresets(ApiPlug& plug)
{
  // positions a float32 holds exactly, so value files round-trip bit for bit
  SetValues(plug, -3.0, 12.5, 1, false);
  // Values set before each recall are what that slot keeps once ModifyCurrentPreset stores them.
  // The bank test reads Soft's values back from the first record, and recalling slot 1 last is why
  // banks report current program 1.
  plug.RecallPreset(0);
  plug.ModifyCurrentPreset("Soft");
  SetValues(plug, 6.0, 75.0, 2, true);
  plug.RecallPreset(1);
  plug.ModifyCurrentPreset("Hard");
}

// Everything a refused load must leave as it was.
struct Snapshot
{
  // Output of SaveState, so a change to any parameter shows up here.
  Bytes state;
  std::vector<std::string> names;
  // Per-slot initialised flags, so a load that fills an empty slot is caught even when the names
  // match.
  std::vector<bool> initialised;
  std::vector<Bytes> chunks;
  int current = 0;
  // Counts preset notifications, so a refused load that still notified the host fails the
  // comparison.
  int notifications = 0;

  explicit Snapshot(const ApiPlug& plug)
    : state(SavedState(plug)), current(plug.GetCurrentPresetIdx()), notifications(plug.mPresetNotifications)
  {
    for (int i = 0; i < plug.NPresets(); ++i)
    {
      names.push_back(plug.GetPreset(i)->mName);
      initialised.push_back(plug.GetPreset(i)->mInitialised);
      chunks.push_back(ChunkBytes(plug.GetPreset(i)->mChunk));
    }
  }
  // The defaulted comparison checks every field member by member. Any difference, down to one
  // chunk byte, makes the snapshots unequal.
  bool operator==(const Snapshot&) const = default;
};

enum EFileKind
{
  kChunkProgram,
  kValueProgram,
  kChunkBank,
  kValueBank
};

// Chunk kinds need a plug-in built with chunks enabled, so this flag also picks the ApiPlug
// constructor argument.
bool IsChunkKind(EFileKind kind) { return kind == kChunkProgram || kind == kChunkBank; }
bool IsBank(EFileKind kind) { return kind == kChunkBank || kind == kValueBank; }

bool Save(const ApiPlug& plug, EFileKind kind, const std::string& path)
{
  return IsBank(kind) ? iplug::SaveBankFile(plug, path.c_str()) : iplug::SaveProgramFile(plug, path.c_str());
}

bool Load(ApiPlug& plug, EFileKind kind, const std::string& path)
{
  return IsBank(kind) ? iplug::LoadBankFile(plug, path.c_str()) : iplug::LoadProgramFile(plug, path.c_str());
}

// A valid file of that kind from a plug-in with filled presets.
Bytes MakeFile(EFileKind kind, const std::string& path)
{
  ApiPlug source(IsChunkKind(kind));
  FillPresets(source);
  EXPECT_TRUE(Save(source, kind, path));
  return ReadFile(path);
}

// The name field is 28 bytes, so the chunk size of a chunk program follows at 28 + 28 = 56.
constexpr size_t kNameAt = 28;          // prgName in a program header
constexpr size_t kChunkSizeAt = 56;     // chunk size in a chunk program
// Bank header fields end at 32, followed by 124 zero bytes, so the bank chunk size sits at 32 +
// 124 = 156 and the chunk starts at 160.
constexpr size_t kBankChunkSizeAt = 156;
// The tests treat the saved state as 8 bytes per parameter.
constexpr int kStateBytes = 8 * ApiPlug::kNumParams;

} // namespace

// --- program and bank files ---------------------------------------------------------

TEST_F(FileTest, ChunkProgramHasTheExactHeaderThenTheMagicVersionAndState)
{
  ApiPlug plug;
  SetValues(plug, 1.5, 25.0, 2, true);
  plug.ModifyCurrentPreset("Warm");
  ASSERT_TRUE(iplug::SaveProgramFile(plug, Path("a.fxp").c_str()));
  const Bytes file = ReadFile(Path("a.fxp"));

  // The chunk is a 4-byte "tffp" tag, a 4-byte version, then the state. With four parameters, for
  // example, that is 8 + 32 = 40, and the file is 60 + 40 = 100 bytes.
  const int chunkSize = 8 + kStateBytes;
  ASSERT_EQ(file.size(), size_t{60} + chunkSize);
  EXPECT_EQ(TextAt(file, 0, 4), "CcnK");
  // In chunk files byte 4 holds the whole file size, header included. In value files it is zero
  // (see the next test).
  EXPECT_EQ(BigEndianAt(file, 4), 60u + chunkSize);
  EXPECT_EQ(TextAt(file, 8, 4), "FPCh");
  EXPECT_EQ(BigEndianAt(file, 12), 1u);
  EXPECT_EQ(BigEndianAt(file, 16), uint32_t{ApiPlug::kUniqueId});
  EXPECT_EQ(BigEndianAt(file, 20), 10203u);
  EXPECT_EQ(BigEndianAt(file, 24), uint32_t{ApiPlug::kNumParams});
  // The name is NUL-padded to the full 28 bytes, not merely terminated.
  EXPECT_EQ(TextAt(file, kNameAt, 28), std::string("Warm") + std::string(24, '\0'));
  EXPECT_EQ(BigEndianAt(file, kChunkSizeAt), uint32_t(chunkSize));
  EXPECT_EQ(TextAt(file, 60, 4), "tffp");
  EXPECT_EQ(TextAt(file, 64, 4), std::string("\x00\x00\x01\x00", 4)); // 65536, little-endian
  // Everything after the tag and version is exactly what SaveState produces.
  EXPECT_EQ(Bytes(file.begin() + 68, file.end()), SavedState(plug));
}

TEST_F(FileTest, ValueProgramHasTheExactHeaderThenBigEndianNormalisedValues)
{
  ApiPlug plug(false);
  SetValues(plug, 6.0, 25.0, 2, true);
  ASSERT_TRUE(iplug::SaveProgramFile(plug, Path("v.fxp").c_str()));
  const Bytes file = ReadFile(Path("v.fxp"));

  // A value program has no chunk-size field: 56 header bytes, then one 4-byte big-endian float per
  // parameter.
  ASSERT_EQ(file.size(), size_t{56} + 4 * ApiPlug::kNumParams);
  EXPECT_EQ(TextAt(file, 0, 4), "CcnK");
  EXPECT_EQ(BigEndianAt(file, 4), 0u);
  EXPECT_EQ(TextAt(file, 8, 4), "FxCk");
  EXPECT_EQ(BigEndianAt(file, 12), 1u);
  EXPECT_EQ(BigEndianAt(file, 16), uint32_t{ApiPlug::kUniqueId});
  EXPECT_EQ(BigEndianAt(file, 20), 10203u);
  EXPECT_EQ(BigEndianAt(file, 24), uint32_t{ApiPlug::kNumParams});
  // No name was set on this plug-in, so the default preset name is written.
  EXPECT_EQ(TextAt(file, kNameAt, 28), std::string("empty") + std::string(23, '\0'));
  // These are normalised positions, not the real values passed to SetValues, so loading them goes
  // through each parameter's own mapping.
  const float expected[] = {0.75f, 0.25f, 1.0f, 1.0f};
  for (int i = 0; i < ApiPlug::kNumParams; ++i)
    EXPECT_EQ(BigEndianFloatAt(file, 56 + 4 * static_cast<size_t>(i)), expected[i]) << i;
}

TEST_F(FileTest, ANonFiniteValueInAProgramKeepsThatParameterAndLoadsTheRest)
{
  ApiPlug source(false);
  SetValues(source, 6.0, 25.0, 2, true);
  ASSERT_TRUE(iplug::SaveProgramFile(source, Path("v.fxp").c_str()));
  Bytes file = ReadFile(Path("v.fxp"));
  // Overwrites the first value, at byte 56, which is the gain parameter.
  const unsigned char quietNaN[4] = {0x7F, 0xC0, 0x00, 0x00}; // big-endian float
  std::copy(std::begin(quietNaN), std::end(quietNaN), file.begin() + 56);
  WriteFile(Path("nan.fxp"), file);

  ApiPlug plug(false);
  // The target starts with other values, so it is visible which parameters the load changed.
  SetValues(plug, -3.0, 50.0, 1, false);
  ASSERT_TRUE(iplug::LoadProgramFile(plug, Path("nan.fxp").c_str()));
  // Gain keeps -3.0 rather than taking NaN, while mix and mode still load from the file.
  EXPECT_EQ(plug.GetParam(ApiPlug::kGain)->RealValue(), -3.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(ApiPlug::kMix)->RealValue(), 25.0);
  EXPECT_EQ(plug.GetParam(ApiPlug::kMode)->RealValue(), 2.0);
}

TEST_F(FileTest, BanksHaveTheExactHeaderAndTheirPresetsInOrder)
{
  ApiPlug chunks;
  FillPresets(chunks);
  ASSERT_TRUE(iplug::SaveBankFile(chunks, Path("c.fxb").c_str()));
  const Bytes file = ReadFile(Path("c.fxb"));
  IDataChunk presets;
  chunks.SerializePresets(presets);
  // The bank chunk holds the tag and version followed by what SerializePresets writes for all
  // slots.
  const size_t chunkSize = 8 + static_cast<size_t>(presets.Size());
  ASSERT_EQ(file.size(), 160 + chunkSize);
  EXPECT_EQ(TextAt(file, 0, 4), "CcnK");
  EXPECT_EQ(BigEndianAt(file, 4), 160 + chunkSize);
  EXPECT_EQ(TextAt(file, 8, 4), "FBCh");
  EXPECT_EQ(BigEndianAt(file, 12), 2u);
  EXPECT_EQ(BigEndianAt(file, 16), uint32_t{ApiPlug::kUniqueId});
  EXPECT_EQ(BigEndianAt(file, 20), 10203u);
  EXPECT_EQ(BigEndianAt(file, 24), 2u); // programs
  EXPECT_EQ(BigEndianAt(file, 28), 1u); // current
  // The 124 bytes between the header fields and the chunk size must be all zero.
  EXPECT_EQ(TextAt(file, 32, 124), std::string(124, '\0'));
  EXPECT_EQ(BigEndianAt(file, kBankChunkSizeAt), chunkSize);
  EXPECT_EQ(TextAt(file, 160, 4), "tffp");
  EXPECT_EQ(Bytes(file.begin() + 168, file.end()), ChunkBytes(presets));

  ApiPlug values(false);
  FillPresets(values);
  ASSERT_TRUE(iplug::SaveBankFile(values, Path("v.fxb").c_str()));
  const Bytes bank = ReadFile(Path("v.fxb"));
  // Each value-bank record is a whole value program of 56 + 4n bytes. The records follow the
  // 156-byte header directly, since a value bank has no chunk-size field.
  const size_t recordSize = 56 + 4 * ApiPlug::kNumParams;
  ASSERT_EQ(bank.size(), 156 + 2 * recordSize);
  EXPECT_EQ(BigEndianAt(bank, 4), 0u);
  EXPECT_EQ(TextAt(bank, 8, 4), "FxBk");
  EXPECT_EQ(BigEndianAt(bank, 12), 2u);
  EXPECT_EQ(BigEndianAt(bank, 24), 2u);
  EXPECT_EQ(BigEndianAt(bank, 28), 1u);
  const char* names[] = {"Soft", "Hard"};
  // Soft's normalised values, read from the first record.
  const float firstValues[] = {0.375f, 0.125f, 0.5f, 0.0f};
  for (size_t p = 0; p < 2; ++p)
  {
    const size_t at = 156 + p * recordSize;
    EXPECT_EQ(TextAt(bank, at, 4), "CcnK");
    EXPECT_EQ(TextAt(bank, at + 8, 4), "FxCk");
    EXPECT_EQ(BigEndianAt(bank, at + 12), 1u);
    EXPECT_EQ(BigEndianAt(bank, at + 24), uint32_t{ApiPlug::kNumParams});
    // c_str stops at the first NUL, so this compares the name while ignoring its padding.
    EXPECT_STREQ(TextAt(bank, at + kNameAt, 28).c_str(), names[p]);
  }
  for (size_t i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(BigEndianFloatAt(bank, 156 + 56 + 4 * i), firstValues[i]) << i;
}

TEST_F(FileTest, EveryKindRoundTripsIntoAFreshInstance)
{
  for (EFileKind kind : {kChunkProgram, kValueProgram, kChunkBank, kValueBank})
  {
    SCOPED_TRACE(kind);
    ApiPlug source(IsChunkKind(kind));
    FillPresets(source);
    ASSERT_TRUE(Save(source, kind, Path("f")));

    ApiPlug target(IsChunkKind(kind));
    ASSERT_TRUE(Load(target, kind, Path("f")));
    // Equal SavedState bytes show that the loaded parameter values match the source's current
    // values exactly.
    EXPECT_EQ(SavedState(target), SavedState(source));
    // One load sends exactly one preset notification, whatever the number of slots it filled.
    EXPECT_EQ(target.mPresetNotifications, 1);
    if (IsBank(kind))
    {
      EXPECT_EQ(Snapshot(target).names, Snapshot(source).names);
      EXPECT_EQ(Snapshot(target).chunks, Snapshot(source).chunks);
      EXPECT_EQ(target.GetCurrentPresetIdx(), 1);
    }
    else
    {
      // the program lands in the current slot under its own name
      EXPECT_STREQ(target.GetPresetName(0), "Hard");
      // The slot's stored chunk is the source's current state, so recalling slot 0 later gives the
      // same sound.
      EXPECT_EQ(ChunkBytes(target.GetPreset(0)->mChunk), SavedState(source));
    }
  }
}

// Every prefix from 0 bytes up to one byte short must be refused. The snapshot shows that no
// partial result survives.
TEST_F(FileTest, EveryTruncationIsRefusedAndChangesNothing)
{
  for (EFileKind kind : {kChunkProgram, kValueProgram, kChunkBank, kValueBank})
  {
    SCOPED_TRACE(kind);
    const Bytes file = MakeFile(kind, Path("whole"));
    ApiPlug target(IsChunkKind(kind));
    // Target values differ from the file's, so a partially applied load would show up in the state
    // bytes.
    SetValues(target, 2.0, 33.0, 1, true);
    const Snapshot before(target);
    for (size_t length = 0; length < file.size(); ++length)
    {
      WriteFile(Path("cut"), Bytes(file.begin(), file.begin() + static_cast<long>(length)));
      ASSERT_FALSE(Load(target, kind, Path("cut"))) << length;
      // ASSERT stops at the first failing length, so a single bug doesn't print hundreds of
      // failures.
      ASSERT_TRUE(Snapshot(target) == before) << length;
    }
  }
}

// Each case patches one 4-byte big-endian field of an otherwise valid file, and the load must be
// refused with nothing changed.
TEST_F(FileTest, DamagedHeadersAreRefusedAndChangeNothing)
{
  struct Case
  {
    const char* what;
    EFileKind kind;
    size_t offset;
    uint32_t value;
  };
  const size_t record = 156; // first program record of a value bank
  const Case cases[] = {
    {"file magic", kChunkProgram, 0, 0x43636E4C},
    {"program magic", kChunkProgram, 8, 0x46424368}, // a bank's magic in a program
    {"format version", kChunkProgram, 12, 2},
    {"foreign ID", kChunkProgram, 16, 0x4F746872},
    {"chunk size past the end", kChunkProgram, kChunkSizeAt, 0x7FFFFFFF},
    {"negative chunk size", kChunkProgram, kChunkSizeAt, 0xFFFFFFFF},
    {"parameter count", kValueProgram, 24, ApiPlug::kNumParams + 1},
    {"negative parameter count", kValueProgram, 24, 0x80000000},
    {"bank foreign ID", kChunkBank, 16, 0},
    {"bank chunk size past the end", kChunkBank, kBankChunkSizeAt, 0x7FFFFFF0},
    {"negative program count", kValueBank, 24, 0xFFFFFFFF},
    {"program count past the end", kValueBank, 24, 3},
    {"record magic", kValueBank, record, 0},
    {"record program magic", kValueBank, record + 8, 0x46504368},
    {"record version", kValueBank, record + 12, 2},
    {"record parameter count", kValueBank, record + 24, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Bytes file = MakeFile(c.kind, Path("whole"));
    PutBigEndian(file, c.offset, c.value);
    WriteFile(Path("bad"), file);
    ApiPlug target(IsChunkKind(c.kind));
    // The snapshot is taken from a fresh instance, so even filling an empty slot would count as a
    // change.
    const Snapshot before(target);
    EXPECT_FALSE(Load(target, c.kind, Path("bad")));
    EXPECT_TRUE(Snapshot(target) == before);
  }
}

// Header checks pass here, so only the plug-in's own reading of the state can fail. The load must
// then undo whatever it had already applied.
TEST_F(FileTest, AStateThePlugInCannotReadIsUndone)
{
  for (EFileKind kind : {kChunkProgram, kChunkBank})
  {
    SCOPED_TRACE(kind);
    // consistent sizes around a state that ends inside a value
    Bytes file = MakeFile(kind, Path("whole"));
    // The size field and the file length both shrink by kCut, so the header stays consistent with
    // the file.
    const size_t sizeAt = IsBank(kind) ? kBankChunkSizeAt : kChunkSizeAt;
    constexpr uint32_t kCut = 3;
    // For example, a declared size of 40 becomes 37, and the last value then has only 5 of its
    // bytes.
    PutBigEndian(file, sizeAt, BigEndianAt(file, sizeAt) - kCut);
    file.resize(file.size() - kCut);
    WriteFile(Path("bad"), file);

    ApiPlug target;
    FillPresets(target);
    SetValues(target, -1.0, 70.0, 0, false);
    // The named slot "Other" and current values that differ from every slot make a rollback that
    // restores only part of the state detectable.
    target.ModifyCurrentPreset("Other");
    SetValues(target, 4.0, 20.0, 2, false);
    const Snapshot before(target);
    EXPECT_FALSE(Load(target, kind, Path("bad")));
    EXPECT_TRUE(Snapshot(target) == before);
  }
}

// Its program used to be written into whichever slot was current when a slot could not be recalled.
TEST_F(FileTest, AValueBankWhoseSlotCannotBeRecalledIsRefusedAndChangesNothing)
{
  MakeFile(kValueBank, Path("v.fxb"));
  ApiPlug target(false);
  SetValues(target, -1.0, 70.0, 0, false);
  target.RecallPreset(0);
  target.ModifyCurrentPreset("Mine");
  // An empty chunk gives a slot that cannot be recalled. The whole bank must then be refused
  // before any slot or the current state is written.
  target.MakePresetFromChunk("Unreadable", iplug::IDataChunk());
  const Snapshot before(target);
  EXPECT_FALSE(iplug::LoadBankFile(target, Path("v.fxb").c_str()));
  EXPECT_TRUE(Snapshot(target) == before);
}

// A chunk bank from a build with fewer slots loads the slots it has; the others keep theirs.
TEST_F(FileTest, AChunkBankOfFewerSlotsLoadsThem)
{
  iplug::IPluginConfig config = ApiPlug::Config();
  // A bank saved with one slot, loaded into the default two-slot plug-in.
  config.nPresets = 1;
  ApiPlug one(config);
  SetValues(one, 6.0, 75.0, 2, true);
  one.RecallPreset(0);
  one.ModifyCurrentPreset("Only");
  ASSERT_TRUE(iplug::SaveBankFile(one, Path("one.fxb").c_str()));

  ApiPlug two;
  FillPresets(two);
  // Slot 0 takes "Only" and slot 1 keeps "Hard". The bank's current index 0 is applied, so mix
  // becomes Only's 75.
  EXPECT_TRUE(iplug::LoadBankFile(two, Path("one.fxb").c_str()));
  EXPECT_STREQ(two.GetPresetName(0), "Only");
  EXPECT_STREQ(two.GetPresetName(1), "Hard");
  EXPECT_EQ(two.GetCurrentPresetIdx(), 0);
  EXPECT_EQ(two.GetParam(ApiPlug::kMix)->RealValue(), 75.0);
}

TEST_F(FileTest, ChunkFilesNeedAChunkPlugInWhileValueProgramsLoadIntoEither)
{
  MakeFile(kChunkProgram, Path("c.fxp"));
  MakeFile(kChunkBank, Path("c.fxb"));
  MakeFile(kValueProgram, Path("v.fxp"));
  ApiPlug values(false);
  // A plug-in without chunk support refuses both chunk kinds.
  EXPECT_FALSE(iplug::LoadProgramFile(values, Path("c.fxp").c_str()));
  EXPECT_FALSE(iplug::LoadBankFile(values, Path("c.fxb").c_str()));
  ApiPlug chunks(true);
  EXPECT_TRUE(iplug::LoadProgramFile(chunks, Path("v.fxp").c_str()));
  // The value program carries Hard's values, the current slot when MakeFile saved it, so mix reads
  // 75.
  EXPECT_EQ(chunks.GetParam(ApiPlug::kMix)->RealValue(), 75.0);
}

TEST_F(FileTest, MissingOrUnusablePathsFail)
{
  ApiPlug plug;
  // Both a null and an empty path fail cleanly for all four calls.
  for (const char* path : {static_cast<const char*>(nullptr), ""})
  {
    EXPECT_FALSE(iplug::SaveProgramFile(plug, path));
    EXPECT_FALSE(iplug::SaveBankFile(plug, path));
    EXPECT_FALSE(iplug::LoadProgramFile(plug, path));
    EXPECT_FALSE(iplug::LoadBankFile(plug, path));
  }
  EXPECT_FALSE(iplug::LoadProgramFile(plug, Path("missing.fxp").c_str()));
  // A directory opens as a path but cannot be read as a file, so the load must fail.
  EXPECT_FALSE(iplug::LoadBankFile(plug, mDir.string().c_str())); // a directory
  EXPECT_FALSE(iplug::SaveProgramFile(plug, Path("no/such/dir.fxp").c_str()));
}

TEST_F(FileTest, ALongProgramNameIsCutToTwentySevenBytesAtACharacterBoundary)
{
  // The field keeps at most 27 name bytes plus a terminator. The two-byte character would occupy
  // bytes 26 and 27, so it is dropped whole rather than split, and the field ends in two NULs.
  ApiPlug plug;
  // 26 ASCII characters, then a two-byte character that would end at byte 28
  plug.ModifyCurrentPreset((std::string(26, 'n') + "\xC3\xA9" + "tail").c_str());
  ASSERT_TRUE(iplug::SaveProgramFile(plug, Path("n.fxp").c_str()));
  const Bytes file = ReadFile(Path("n.fxp"));
  EXPECT_EQ(TextAt(file, kNameAt, 28), std::string(26, 'n') + std::string(2, '\0'));
}

// --- parameter-set tools ------------------------------------------------------------

namespace {

// Six parameters with one range: three in "Left", two in "Right", one in no group.
class UniformPlug : public iplug::IPlugAPIBase
{
public:
  // Six parameters and one preset, with every range the same, so results are easy to predict.
  static constexpr int kCount = 6;
  static iplug::IPluginConfig Config()
  {
    iplug::IPluginConfig c;
    c.nParams = kCount;
    c.nPresets = 1;
    return c;
  }
  // Every parameter has default 1.0, range 0 to 100 and step 0.1, and real values start at 10, 20
  // … 60. A reset is therefore visible as 1.0.
  UniformPlug() : IPlugAPIBase(Config(), iplug::eApiAAX)
  {
    const char* groups[kCount] = {"Left", "Left", "Left", "Right", "Right", ""};
    for (int i = 0; i < kCount; ++i)
    {
      // appended, not "P" + to_string(i): GCC 12 at -O3 reads that as an overlapping copy (-Wrestrict)
      std::string name = "P";
      name += std::to_string(i);
      GetParam(i)->DefineContinuous(name.c_str(), 1.0, 0.0, 100.0, 0.1, "", 0, groups[i]);
      GetParam(i)->SetRealValue(10.0 * (i + 1));
    }
  }

  // Real values in index order, compared as a whole vector by the tests below.
  std::vector<double> Values() const
  {
    std::vector<double> v;
    for (int i = 0; i < NParams(); ++i)
      v.push_back(GetParam(i)->RealValue());
    return v;
  }
};

} // namespace

TEST(ParamTools, VisitorsSeeTheirParametersInOrderAndSkipIndicesOutsideTheList)
{
  UniformPlug plug;
  std::vector<int> seen;
  // Indices below zero or past the last parameter are clipped, not visited.
  iplug::ForParamsInRange(plug, -2, 10, [&](int i, iplug::IParam&) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  seen.clear();
  iplug::ForParamsInGroup(plug, "Right", [&](int i, iplug::IParam&) { seen.push_back(i); });
  // Group names must match exactly: a prefix such as "Righ" and a null name visit nothing.
  iplug::ForParamsInGroup(plug, "Righ", [&](int i, iplug::IParam&) { seen.push_back(i); });
  iplug::ForParamsInGroup(plug, nullptr, [&](int i, iplug::IParam&) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<int>{3, 4}));
}

TEST(ParamTools, ResetsReachTheirRangeOrGroupOnly)
{
  UniformPlug plug;
  iplug::ResetParamsToDefault(plug, "Right");
  EXPECT_EQ(plug.Values(), (std::vector<double>{10, 20, 30, 1, 1, 60}));
  // Resetting with 0 and 1 resets both index 0 and index 1, so the second number is an inclusive
  // last index.
  iplug::ResetParamsToDefault(plug, 0, 1);
  EXPECT_EQ(plug.Values(), (std::vector<double>{1, 1, 30, 1, 1, 60}));
  iplug::ResetParamsToDefault(plug);
  EXPECT_EQ(plug.Values(), std::vector<double>(6, 1.0));
}

TEST(ParamTools, RandomiseTakesPositionsOf32768StepsFromTheCLibraryGenerator)
{
  UniformPlug plug;
  // Reseeding before and after replays the same sequence, so each parameter's value can be
  // predicted from one rand call per parameter, in index order.
  std::srand(7);
  iplug::RandomiseParams(plug, "Left");
  std::srand(7);
  for (int i = 0; i < 3; ++i)
  {
    // For example, rand() = 16384 gives position 0.5 and, over the 0 to 100 range, a real value of
    // 50.
    const double position = (std::rand() % 32768) / 32768.0;
    EXPECT_DOUBLE_EQ(plug.GetParam(i)->RealValue(), 100.0 * position) << i;
  }
  // Parameters outside "Left" keep their values (index 3 holds 40 = 10 × 4).
  EXPECT_EQ(plug.GetParam(3)->RealValue(), 40.0);
  EXPECT_EQ(plug.GetParam(5)->RealValue(), 60.0);
}

TEST(ParamTools, CopiesReadEveryValueBeforeWritingAndStopAtTheSmallerGroup)
{
  UniformPlug plug;
  // Source 0, destination 1, three values. Reading all before writing gives 10, 10, 20, 30;
  // copying one value at a time would smear 10 into every slot.
  iplug::CopyParamValues(plug, 0, 1, 3); // overlapping, forwards
  EXPECT_EQ(plug.Values(), (std::vector<double>{10, 10, 20, 30, 50, 60}));
  // Destination 5 has one parameter after it, so only index 4's 50 is copied.
  iplug::CopyParamValues(plug, 4, 5, 3); // past the end: only the pair that exists
  EXPECT_EQ(plug.Values(), (std::vector<double>{10, 10, 20, 30, 50, 50}));

  UniformPlug groups;
  // Left has three members and Right two, so indices 0 and 1 go onto 3 and 4.
  iplug::CopyParamValues(groups, "Left", "Right");
  EXPECT_EQ(groups.Values(), (std::vector<double>{10, 20, 30, 10, 20, 60}));
  // Right's 10 and 20 land on indices 0 and 1, which already hold them, so nothing changes.
  iplug::CopyParamValues(groups, "Right", "Left");
  EXPECT_EQ(groups.Values(), (std::vector<double>{10, 20, 30, 10, 20, 60}));
}

TEST(ParamTools, ClonesTakeDefinitionAndValueEvenOntoALaterPartOfTheirOwnRange)
{
  UniformPlug plug;
  // Indices 0 and 1 are cloned onto indices 4 and 5. "P" in each name becomes "Q", and the given
  // group replaces the source's group.
  iplug::CloneParamRange(plug, 0, 1, 4, "P", "Q", "Copies");
  EXPECT_STREQ(plug.GetParam(4)->Name(), "Q0");
  EXPECT_STREQ(plug.GetParam(5)->Name(), "Q1");
  EXPECT_STREQ(plug.GetParam(5)->Group(), "Copies");
  EXPECT_EQ(plug.GetParam(5)->RealValue(), 20.0);

  UniformPlug overlap;
  // Indices 0 to 2 cloned onto 1 to 3. Because the sources are read first, index 3 gets P2's value
  // 30 and its group "Left", not the already overwritten index 2.
  iplug::CloneParamRange(overlap, 0, 2, 1, "P", "R");
  const char* names[] = {"P0", "R0", "R1", "R2"};
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(overlap.GetParam(i)->Name(), names[i]);
  EXPECT_EQ(overlap.Values(), (std::vector<double>{10, 10, 20, 30, 50, 60}));
  EXPECT_STREQ(overlap.GetParam(3)->Group(), "Left");
}

TEST(ParamTools, DefineParamRangeNumbersTheNamesAndRefusesFormatsThatAreNotOneInteger)
{
  UniformPlug plug;
  // Indices 1 to 3, numbered from 1, take the format, range and label. Parameters outside the
  // range keep their names.
  ASSERT_TRUE(iplug::DefineParamRange(plug, 1, 3, 1, "Band %d", 5.0, 0.0, 10.0, 0.5, "dB"));
  const char* names[] = {"P0", "Band 1", "Band 2", "Band 3", "P4"};
  for (int i = 0; i < 5; ++i)
    EXPECT_STREQ(plug.GetParam(i)->Name(), names[i]);
  EXPECT_EQ(plug.GetParam(2)->GetMax(), 10.0);
  EXPECT_STREQ(plug.GetParam(2)->Label(), "dB");

  // Each refused format has a conversion other than one integer, none at all, two of them, a
  // length modifier, or a stray trailing percent sign. The check must happen before any parameter
  // changes.
  for (const char* format : {"Band %s", "Band", "%d %d", "%ld", "100%% %", static_cast<const char*>(nullptr)})
  {
    UniformPlug untouched;
    EXPECT_FALSE(iplug::DefineParamRange(untouched, 0, 5, 1, format, 5.0, 0.0, 10.0, 0.5));
    EXPECT_STREQ(untouched.GetParam(0)->Name(), "P0");
  }
  // Start number 7 with zero-padded width 3 and a literal percent sign gives "007%".
  EXPECT_TRUE(iplug::DefineParamRange(plug, 0, 0, 7, "%03d%%", 5.0, 0.0, 10.0, 0.5));
  EXPECT_STREQ(plug.GetParam(0)->Name(), "007%");
}

// --- source dumps -------------------------------------------------------------------

TEST_F(FileTest, PresetSourceLinesAreAppendedInTheirFormats)
{
  ApiPlug plug;
  SetValues(plug, 1.5, 25.0, 2, true);
  plug.ModifyCurrentPreset("Warm \"Mk2\"");
  const std::string path = Path("presets.txt");
  // Two writes leave two lines, so the writer appends rather than overwrites.
  ASSERT_TRUE(iplug::WritePresetSource(plug, path.c_str()));
  ASSERT_TRUE(iplug::WritePresetSource(plug, path.c_str()));
  // Quotes in the name are escaped. Continuous values print with six decimals, the enum as an
  // integer and the bypass as true.
  const std::string line = "MakePreset(\"Warm \\\"Mk2\\\"\", 1.500000, 25.000000, 2, true);\n";
  EXPECT_EQ(ReadText(path), line + line);

  const char* enumNames[] = {"kGain", "kMix", "kMode", "kBypass"};
  const std::string named = Path("named.txt");
  ASSERT_TRUE(iplug::WriteNamedPresetSource(plug, named.c_str(), enumNames));
  EXPECT_EQ(ReadText(named), "  MakePresetFromNamedParams(\"Warm \\\"Mk2\\\"\", 4,\n"
                             "    kGain, 1.500000,\n    kMix, 25.000000,\n    kMode, 2,\n    kBypass, true);\n");
  // Without enum names the named form cannot be written and the call fails.
  EXPECT_FALSE(iplug::WriteNamedPresetSource(plug, named.c_str(), nullptr));
}

TEST_F(FileTest, BlobSourceDecodesBackIntoTheSameChunk)
{
  ApiPlug plug;
  SetValues(plug, 1.5, 25.0, 2, true);
  plug.ModifyCurrentPreset("Warm");
  const std::string path = Path("blob.txt");
  ASSERT_TRUE(iplug::WritePresetBlobSource(plug, path.c_str()));

  const std::string text = ReadText(path);
  const std::string head = "MakePresetFromBlob(\"Warm\", \"";
  // The trailing number is the decoded byte count, the state size for this plug-in.
  const std::string tail = "\", " + std::to_string(kStateBytes) + ");\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string base64 = text.substr(head.size(), text.size() - head.size() - tail.size());

  ApiPlug other;
  // Decoding the extracted text into another plug-in must reproduce the stored chunk byte for
  // byte.
  other.MakePresetFromBlob("Copy", base64.c_str(), kStateBytes);
  EXPECT_EQ(ChunkBytes(other.GetPreset(0)->mChunk), ChunkBytes(plug.GetPreset(0)->mChunk));
}

TEST(Base64, KnownVectorsAndChunksBeyondTheOldBufferLimit)
{
  const std::pair<const char*, const char*> vectors[] = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
  };
  std::string text;
  // text is reused across calls, so each encode must replace its contents rather than append.
  // Inputs whose length is not a multiple of three end in '=' padding.
  for (const auto& [plain, encoded] : vectors)
  {
    iplug::EncodeBase64(reinterpret_cast<const uint8_t*>(plain), static_cast<int>(std::strlen(plain)), text);
    EXPECT_EQ(text, encoded);
  }

  Bytes big(2000);
  // i × 37 + 11 wraps modulo 256, which gives a varied byte pattern across the 2000 bytes.
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<uint8_t>(i * 37 + 11);
  iplug::EncodeBase64(big.data(), static_cast<int>(big.size()), text);
  ApiPlug plug;
  plug.MakePresetFromBlob("Big", text.c_str(), static_cast<int>(big.size()));
  EXPECT_EQ(ChunkBytes(plug.GetPreset(0)->mChunk), big);
}

TEST_F(FileTest, SourceDumpToAnUnopenableFileWritesNothing)
{
  ApiPlug plug;
  EXPECT_FALSE(iplug::WritePresetSource(plug, Path("no/such/file.txt").c_str()));
  EXPECT_FALSE(iplug::WritePresetBlobSource(plug, nullptr));
  // The writer does not create missing parent directories.
  EXPECT_FALSE(fs::exists(mDir / "no"));
}
