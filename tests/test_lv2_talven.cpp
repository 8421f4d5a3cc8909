// TALVEN's LV2 bundle, loaded by lilv as a Linux host loads it: both plug-ins at the usual
// rates, the latency port, any block size, state through the state extension, the port
// descriptions, and every control port driving the parameter it names. The AAX build of
// the same plug-in source is the reference for parameters and state bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include "AAX_Records.h"
#include "LV2Host.h"
#include "TALVEN.h"

using testsupport::LV2Chunk;
using testsupport::LV2Instance;
using testsupport::LV2World;

namespace {

// Plug-in URIs the bundle must declare. The mono one has one audio channel per direction and the
// stereo one has two, as the channel-group test expects.
constexpr const char* kMonoURI = "urn:brasswick:talven:mono";
constexpr const char* kStereoURI = "urn:brasswick:talven:stereo";
constexpr int kEditorBlockBytes = 12; // TALVEN's state: the editor block, then one double per parameter
// This is the exact saved length that ParamsFromState and the state test require. For example, 21
// parameters would give 12 + 8 × 21 = 180 bytes.
constexpr int kStateBytes = kEditorBlockBytes + 8 * talven::kParamCount;

// One lilv world serves the whole test binary. It is built from the bundle directory on the first
// call and kept until exit, so every test shares its loaded plug-in data.
LV2World& World()
{
  static LV2World world(TALVEN_LV2_DIR);
  return world;
}

// deterministic noise at about -12 dBFS, one vector per channel
std::vector<std::vector<float>> Noise(int channels, int frames)
{
  std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  // The generator is reseeded on every call, so equal arguments always give equal samples. The
  // channels take successive stretches of one sequence, so they differ from each other.
  uint32_t x = 12345;
  for (auto& ch : in)
    for (float& v : ch)
    {
      // This is a linear congruential step, and the unsigned arithmetic wraps modulo 2^32 by
      // definition.
      x = x * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^23 span 0 to just under 2. After subtracting 1 and taking a
      // quarter, each sample lies in [-0.25, 0.25).
      v = 0.25f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
  return in;
}

std::vector<double> ParamsFromState(const std::vector<uint8_t>& bytes)
{
  // A state of any other length leaves every value at zero rather than reading past the buffer.
  std::vector<double> values(talven::kParamCount);
  if (bytes.size() == static_cast<size_t>(kStateBytes))
    std::memcpy(values.data(), bytes.data() + kEditorBlockBytes, values.size() * sizeof(double));
  return values;
}

// Returns the default real value of every parameter, read from a freshly constructed plug-in
// object and indexed by parameter number, the same indexing ParamsFromState uses.
std::vector<double> Defaults()
{
  talven::TALVEN reference;
  std::vector<double> values;
  for (int i = 0; i < reference.NParams(); ++i)
    values.push_back(reference.GetParam(i)->RealValue());
  return values;
}

// One row per control port of the plug-in: the parameter it must drive and a value away from the default.
struct PortRow
{
  const char* symbol;
  int paramIdx;
  float value;
};

// The order must match the plug-in's input control ports.
// PortTableCoversEveryControlPortInIndexOrder checks this, and the port-description test relies on
// it when it maps row i to port 4 + i.
constexpr PortRow kPortRows[] = {
  {"trim", talven::kParamTrim, 5.5f},
  {"low_gain", talven::kParamLowGain, -4.5f},
  {"low_frequency", talven::kParamLowFreq, 200.0f},
  {"low_mid_gain", talven::kParamLowMidGain, 6.0f},
  {"low_mid_frequency", talven::kParamLowMidFreq, 120.0f},
  {"low_mid_q", talven::kParamLowMidQ, 3.5f},
  {"high_mid_gain", talven::kParamHighMidGain, -2.5f},
  {"high_mid_frequency", talven::kParamHighMidFreq, 4.25f},
  {"high_mid_q", talven::kParamHighMidQ, 1.5f},
  {"high_gain", talven::kParamHighGain, 7.0f},
  {"high_frequency", talven::kParamHighFreq, 12.5f},
  {"mid_gain", talven::kParamMidGain, -8.0f},
  {"mid_frequency", talven::kParamMidFreq, 800.0f},
  {"mid_q", talven::kParamMidQ, 4.5f},
  {"drive", talven::kParamDrive, 6.0f},
  {"all_bypass", talven::kParamAllIn, 0.0f},
  {"lf_hf_bypass", talven::kParamShelvesIn, 0.0f},
  {"low_mid_bypass", talven::kParamLowMidIn, 0.0f},
  {"mid_bypass", talven::kParamMidIn, 0.0f},
  {"high_mid_bypass", talven::kParamHighMidIn, 0.0f},
  {"oversampling", talven::kParamOversampling, 1.0f},
};

// Produces the AAX build's state the way an AAX host asks for it, returning only the data bytes so
// they compare directly with the LV2 chunk. EXPECT is used rather than ASSERT because gtest's
// ASSERT macros can only return from void functions.
std::vector<uint8_t> AAXChunkData(talven::TALVEN& plug)
{
  uint32_t size = 0;
  EXPECT_EQ(plug.GetChunkSize(plug.GetUniqueID(), &size), AAX_SUCCESS);
  // The record holds the chunk header as well as size data bytes, so AllocationSize decides its
  // length rather than size alone.
  std::vector<uint8_t> record(AAX_SHostChunk::AllocationSize(size));
  auto* chunk = reinterpret_cast<AAX_SHostChunk*>(record.data());
  chunk->mSize = static_cast<int32_t>(size);
  EXPECT_EQ(plug.GetChunk(plug.GetUniqueID(), chunk), AAX_SUCCESS);
  return {chunk->Data(), chunk->Data() + chunk->mSize};
}

// Returns false at the first NaN or infinity in any channel.
bool AllFinite(const std::vector<std::vector<float>>& out)
{
  for (const auto& ch : out)
    for (float v : ch)
      if (!std::isfinite(v))
        return false;
  return true;
}

} // namespace

// A 64-frame block runs before each latency read, so the newly set port value has passed through
// processing before the latency port is checked.
TEST(LV2Talven, BothPluginsRunAtEveryRateReportTheirLatencyAndStayFiniteAtAnyBlockSize)
{
  struct LatencyCase
  {
    const char* symbol;
    float value;
    int latency;
  };
  // each step keeps the ones before it
  const LatencyCase latencies[] = {{"oversampling", 0.0f, 16}, {"oversampling", 1.0f, 80}, {"all_bypass", 0.0f, 0}};
  for (const char* uri : {kMonoURI, kStereoURI})
  {
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    {
      // Label for failure messages, for example "urn:brasswick:talven:mono at 22050".
      const std::string where = std::string(uri) + " at " + std::to_string(static_cast<int>(rate));
      LV2Instance inst(World(), uri, rate);
      ASSERT_TRUE(inst.Ok()) << where;
      for (const LatencyCase& c : latencies)
      {
        inst.Set(c.symbol, c.value);
        inst.Process(Noise(inst.NumInputs(), 64), 64);
        EXPECT_EQ(inst.Get("latency"), c.latency) << where << " " << c.symbol << " " << c.value;
      }
      // all_bypass returns to 1, the value under which the first two steps reported latency. Drive
      // and low gain are raised so the blocks below push a loud signal through the processing.
      inst.Set("all_bypass", 1.0f);
      inst.Set("drive", 18.0f);
      inst.Set("low_gain", 12.0f);
      for (int block : {1, 64, 4096, 10000}) // 10000 is beyond the host's 4096 and runs in pieces
      {
        // The input is twice the block but never under 512 frames. A 1-frame block gets 512 frames
        // and a 10000-frame block gets 20000, so each size receives more input than one block.
        const auto out = inst.Process(Noise(inst.NumInputs(), std::max(2 * block, 512)), block);
        EXPECT_TRUE(AllFinite(out)) << where << " block " << block;
        // A non-zero last sample on the first channel shows the final frames were processed rather
        // than left silent.
        EXPECT_NE(out[0].back(), 0.0f) << where << " block " << block;
      }
    }
  }
}

// The same values go to the LV2 ports and, through SetParamFromHost, to an AAX object. expected is
// read back from the AAX parameters, so any limiting a parameter applies is part of the
// expectation.
TEST(LV2Talven, StateThroughTheExtensionRestoresEveryParameterAndEqualsTheAAXChunk)
{
  LV2Instance inst(World(), kStereoURI, 48000.0);
  ASSERT_TRUE(inst.Ok());
  talven::TALVEN aax;
  std::vector<double> expected = Defaults();
  for (const PortRow& row : kPortRows)
  {
    inst.Set(row.symbol, row.value);
    aax.SetParamFromHost(row.paramIdx, row.value, false);
    expected[static_cast<size_t>(row.paramIdx)] = aax.GetParam(row.paramIdx)->RealValue();
  }
  // One block lets the LV2 instance take its port values before the state is saved.
  inst.Process(Noise(2, 64), 64);

  const LV2Chunk saved = inst.SaveStateChunk();
  ASSERT_EQ(saved.bytes.size(), static_cast<size_t>(kStateBytes));
  EXPECT_EQ(ParamsFromState(saved.bytes), expected);
  // Comparing the whole chunk also checks the editor block, not only the doubles that
  // ParamsFromState reads.
  EXPECT_EQ(saved.bytes, AAXChunkData(aax));

  LV2Instance fresh(World(), kStereoURI, 48000.0);
  ASSERT_EQ(fresh.RestoreStateChunk(saved), LV2_STATE_SUCCESS);
  // The fresh instance's ports still hold their defaults, so this block is where they could
  // overwrite the restored parameters.
  fresh.Process(Noise(2, 64), 64);
  EXPECT_EQ(fresh.SaveStateChunk().bytes, saved.bytes) << "the defaults on its ports do not undo the state";
  // Latency is derived from the restored parameters, so it must equal the source instance's.
  EXPECT_EQ(fresh.Get("latency"), inst.Get("latency"));

  // lilv's own round trip: port values and the state together, as hosts save sessions
  LilvState* state = inst.SaveLilvState();
  ASSERT_NE(state, nullptr);
  // The restore runs at 44100 rather than 48000, so the round trip also shows the saved bytes do
  // not depend on the sample rate.
  LV2Instance restored(World(), kStereoURI, 44100.0);
  restored.RestoreLilvState(state);
  // The state is freed only after RestoreLilvState has used it.
  lilv_state_free(state);
  restored.Process(Noise(2, 64), 64);
  EXPECT_EQ(restored.SaveStateChunk().bytes, saved.bytes);
}

TEST(LV2Talven, WithoutFeaturesItStillRunsButHasNoState)
{
  // The false argument leaves out the host features. The plug-in must still process, and report 16
  // samples, the oversampling-off latency from the first test.
  LV2Instance inst(World(), kStereoURI, 48000.0, false);
  ASSERT_TRUE(inst.Ok());
  const auto out = inst.Process(Noise(2, 3000), 3000); // longer than the default prepared block
  EXPECT_TRUE(AllFinite(out));
  EXPECT_EQ(inst.Get("latency"), 16.0f);
  // An empty chunk is how SaveStateChunk shows that nothing was saved.
  EXPECT_TRUE(inst.SaveStateChunk().bytes.empty());
}

class LV2TalvenPort : public ::testing::TestWithParam<PortRow>
{
};

TEST_P(LV2TalvenPort, DrivesTheParameterItNamesAndNoOther)
{
  const PortRow& row = GetParam();
  LV2Instance inst(World(), kStereoURI, 48000.0);
  ASSERT_TRUE(inst.Ok());
  std::vector<double> expected = Defaults();
  // A row whose value equals the default would pass without the port doing anything, so such a row
  // is rejected up front.
  ASSERT_NE(expected[static_cast<size_t>(row.paramIdx)], row.value) << "the row must move its parameter";
  talven::TALVEN reference;
  // Limit brings the value into the parameter's range. Every other entry keeps its default, so a
  // port that also moves a second parameter fails the comparison below.
  expected[static_cast<size_t>(row.paramIdx)] = reference.GetParam(row.paramIdx)->Limit(row.value);

  inst.Set(row.symbol, row.value);
  inst.Process(Noise(2, 16), 16);
  EXPECT_EQ(ParamsFromState(inst.SaveStateChunk().bytes), expected);
}

// Each test is named by its row's symbol. gtest needs these names unique and made of letters,
// digits and underscores, which the table's symbols are.
INSTANTIATE_TEST_SUITE_P(EveryControlPort, LV2TalvenPort, ::testing::ValuesIn(kPortRows),
                         [](const ::testing::TestParamInfo<PortRow>& info) { return std::string(info.param.symbol); });

TEST(LV2Talven, PortTableCoversEveryControlPortInIndexOrder)
{
  LV2Instance inst(World(), kStereoURI, 48000.0);
  ASSERT_TRUE(inst.Ok());
  std::vector<std::string> rows;
  for (const PortRow& row : kPortRows)
    rows.emplace_back(row.symbol);
  // enabled is the one input control port outside the table, and it comes last.
  rows.emplace_back("enabled");
  EXPECT_EQ(inst.InputControlSymbols(), rows);
}

TEST(LV2Talven, PortDescriptionsComeFromTheParameterList)
{
  LV2World& world = World();
  const LilvPlugin* plugin = world.Plugin(kStereoURI);
  ASSERT_NE(plugin, nullptr);
  const LilvNode* unitProperty = world.Uri(LV2_UNITS__unit);
  const LilvNode* integer = world.Uri(LV2_CORE__integer);
  const LilvNode* toggled = world.Uri(LV2_CORE__toggled);
  const LilvNode* enumeration = world.Uri(LV2_CORE__enumeration);
  const LilvNode* logarithmic = world.Uri(LV2_PORT_PROPS__logarithmic);
  struct Unit
  {
    const char* label;
    const char* uri;
  };
  const Unit units[] = {{"dB", LV2_UNITS__db}, {"Hz", LV2_UNITS__hz}, {"kHz", LV2_UNITS__khz}};

  talven::TALVEN reference;
  constexpr uint32_t kFirstControl = 4; // after two audio inputs and two outputs
  // For stereo this is 4 audio ports, 21 table rows and 2 more, 27 in all. The checks at the end
  // look for the latency output and the enabled input among the ports.
  ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kFirstControl + std::size(kPortRows) + 2);
  for (size_t i = 0; i < std::size(kPortRows); ++i)
  {
    const iplug::IParam& param = *reference.GetParam(kPortRows[i].paramIdx);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, kFirstControl + static_cast<uint32_t>(i));
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_STREQ(lilv_node_as_string(name), param.Name());
    lilv_node_free(name);

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    // lilv reads the port range as float, so the parameter's double is cast to float first.
    // Otherwise a value such as 0.1 would differ in its low bits.
    EXPECT_DOUBLE_EQ(lilv_node_as_float(def), static_cast<float>(param.GetDefault())) << param.Name();
    EXPECT_DOUBLE_EQ(lilv_node_as_float(min), static_cast<float>(param.GetMin())) << param.Name();
    EXPECT_DOUBLE_EQ(lilv_node_as_float(max), static_cast<float>(param.GetMax())) << param.Name();
    for (LilvNode* n : {def, min, max})
      lilv_node_free(n);

    // Only the labels in the table are checked. A parameter labelled dB, Hz or kHz needs exactly
    // one unit, the matching URI, and other labels get no unit check here.
    for (const Unit& u : units)
    {
      if (std::strcmp(param.Label(), u.label) != 0)
        continue;
      LilvNodes* found = lilv_port_get_value(plugin, port, unitProperty);
      ASSERT_EQ(lilv_nodes_size(found), 1u) << param.Name();
      EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(found)), u.uri) << param.Name();
      lilv_nodes_free(found);
    }

    // An integer-kind parameter must be both integer and toggled, and no other kind may carry
    // either property.
    const bool isSwitch = param.GetKind() == iplug::eKindInt;
    EXPECT_EQ(lilv_port_has_property(plugin, port, integer), isSwitch) << param.Name();
    EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), isSwitch) << param.Name();
    EXPECT_EQ(lilv_port_has_property(plugin, port, enumeration), param.DisplayTextCount() > 0) << param.Name();
    // hosts draw frequencies on a log scale, and nothing else
    const bool isFrequency = std::strcmp(param.Label(), "Hz") == 0 || std::strcmp(param.Label(), "kHz") == 0;
    EXPECT_EQ(lilv_port_has_property(plugin, port, logarithmic), isFrequency) << param.Name();

    // lilv returns null when a port has no scale points. That is counted as zero, so it matches a
    // parameter without display texts.
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    EXPECT_EQ(points ? static_cast<int>(lilv_scale_points_size(points)) : 0, param.DisplayTextCount()) << param.Name();
    LILV_FOREACH(scale_points, it, points)
    {
      const LilvScalePoint* p = lilv_scale_points_get(points, it);
      // Each scale point's label must be the text the parameter shows for that point's value.
      EXPECT_STREQ(param.DisplayTextFor(lilv_node_as_float(lilv_scale_point_get_value(p))),
                   lilv_node_as_string(lilv_scale_point_get_label(p)));
    }
    lilv_scale_points_free(points);
  }

  // The latency output is found by designation rather than by symbol. It must also be the port
  // that lilv reports as the plug-in's latency port.
  const LilvPort* latency = lilv_plugin_get_port_by_designation(plugin, world.Uri(LV2_CORE__OutputPort),
                                                                world.Uri(LV2_CORE__latency));
  ASSERT_NE(latency, nullptr);
  EXPECT_TRUE(lilv_port_has_property(plugin, latency, world.Uri(LV2_CORE__reportsLatency)));
  EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), lilv_port_get_index(plugin, latency));
  EXPECT_NE(lilv_plugin_get_port_by_designation(plugin, world.Uri(LV2_CORE__InputPort), world.Uri(LV2_CORE__enabled)),
            nullptr);
}

namespace {

// Takes ownership of nodes and frees them after copying, so callers pass a freshly returned
// collection and never use it afterwards.
std::vector<std::string> Strings(LilvNodes* nodes)
{
  std::vector<std::string> values;
  LILV_FOREACH(nodes, it, nodes)
    values.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, it)));
  lilv_nodes_free(nodes);
  return values;
}

// a plug-in's values load its data on first use, as a host's first look at it does
std::vector<std::string> Values(LV2World& world, const LilvPlugin* plugin, const char* property)
{
  return Strings(lilv_plugin_get_value(plugin, world.Uri(property)));
}

// any other subject's, once its plug-in's data are loaded
std::vector<std::string> Values(LV2World& world, const LilvNode* subject, const char* property)
{
  return Strings(lilv_world_find_nodes(world.World(), subject, world.Uri(property), nullptr));
}

bool Contains(const std::vector<std::string>& values, const std::string& value)
{
  return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// What a host's plug-in browser shows: filed under equalisers, a licence it can open, a description, and the
// audio ports as one main group per direction with each channel's role.
TEST(LV2Talven, BundleFilesBothPluginsAsEqualisersWithLicenceDescriptionAndChannelGroups)
{
  struct GroupCase
  {
    const char* uri;
    const char* groupClass;
    std::vector<std::string> designations; // per channel of each direction
  };
  // Mono has one audio channel per direction, designated centre. Stereo has two, left then right,
  // in port index order.
  const GroupCase cases[] = {
    {kMonoURI, LV2_PORT_GROUPS__MonoGroup, {LV2_PORT_GROUPS__center}},
    {kStereoURI, LV2_PORT_GROUPS__StereoGroup, {LV2_PORT_GROUPS__left, LV2_PORT_GROUPS__right}},
  };
  LV2World& world = World();
  for (const GroupCase& c : cases)
  {
    SCOPED_TRACE(c.uri);
    const LilvPlugin* plugin = world.Plugin(c.uri);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(Contains(Values(world, plugin, LILV_NS_RDF "type"), LV2_CORE__EQPlugin));

    const std::vector<std::string> licence = Values(world, plugin, "http://usefulinc.com/ns/doap#license");
    ASSERT_EQ(licence.size(), 1u);
    // The licence must be a file URI that parses to a path and opens on disk.
    char* licencePath = lilv_file_uri_parse(licence[0].c_str(), nullptr);
    ASSERT_NE(licencePath, nullptr) << licence[0];
    EXPECT_TRUE(std::ifstream(licencePath).good()) << licencePath;
    lilv_free(licencePath);
    const std::vector<std::string> comment = Values(world, plugin, LILV_NS_RDFS "comment");
    ASSERT_EQ(comment.size(), 1u);
    EXPECT_NE(comment[0].find("equaliser"), std::string::npos);

    for (const bool input : {true, false})
    {
      // There must be exactly one main group per direction. Its node is then queried as a subject,
      // which works because the plug-in's data are already loaded.
      const std::vector<std::string> group =
        Values(world, plugin, input ? LV2_PORT_GROUPS__mainInput : LV2_PORT_GROUPS__mainOutput);
      ASSERT_EQ(group.size(), 1u);
      const LilvNode* groupNode = world.Uri(group[0].c_str());
      const std::vector<std::string> groupTypes = Values(world, groupNode, LILV_NS_RDF "type");
      EXPECT_TRUE(Contains(groupTypes, c.groupClass));
      EXPECT_TRUE(Contains(groupTypes, input ? LV2_PORT_GROUPS__InputGroup : LV2_PORT_GROUPS__OutputGroup));

      std::vector<std::string> designations;
      // Every audio port of this direction must name that group and carry one designation.
      // Collected in index order, the designations must equal the case's list, so one list serves
      // both inputs and outputs.
      for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i)
      {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (!lilv_port_is_a(plugin, port, world.Uri(LV2_CORE__AudioPort)) ||
            lilv_port_is_a(plugin, port, world.Uri(LV2_CORE__InputPort)) != input)
          continue;
        LilvNodes* portGroup = lilv_port_get_value(plugin, port, world.Uri(LV2_PORT_GROUPS__group));
        ASSERT_EQ(lilv_nodes_size(portGroup), 1u);
        EXPECT_EQ(lilv_node_as_string(lilv_nodes_get_first(portGroup)), group[0]);
        lilv_nodes_free(portGroup);
        LilvNodes* designation = lilv_port_get_value(plugin, port, world.Uri(LV2_CORE__designation));
        ASSERT_EQ(lilv_nodes_size(designation), 1u);
        designations.emplace_back(lilv_node_as_string(lilv_nodes_get_first(designation)));
        lilv_nodes_free(designation);
      }
      EXPECT_EQ(designations, c.designations);
    }
  }
}
