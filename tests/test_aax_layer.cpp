#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AAX_CAtomicQueue.h"
#include "AAX_CEffectGUI.h"
#include "AAX_CEffectParameters.h"
#include "AAX_CParameter.h"
#include "AAX_Exception.h"
#include "AAX_Records.h"
#include "AAX_StemFormat.h"
#include "AAX_VDescription.h"
#include "AAX_VHostServices.h"

namespace {

// ---- host stand-ins: stack objects with counted (never deleting) references

template <typename First, typename... Rest>
class HostObject : public First, public Rest...
{
public:
  // Answers IACFUnknown and First through the First base, and each Rest interface through its own
  // base. A successful answer adds a reference, because the caller releases what it gets.
  ACFRESULT QueryInterface(const acfIID& iid, void** out) override
  {
    *out = nullptr;
    // IACFUnknown resolves through First, so a queried IACFUnknown is the same pointer that
    // Unknown() returns.
    if (iid == IACFUnknown::kInterfaceID || iid == First::kInterfaceID)
      *out = static_cast<First*>(this);
    ((!*out && iid == Rest::kInterfaceID ? (*out = static_cast<Rest*>(this)) : nullptr), ...);
    // out was zeroed first, so a miss hands back nullptr together with the error code.
    if (!*out)
      return ACF_E_NOINTERFACE;
    AddRef();
    return ACF_OK;
  }
  // Counts only. The object is never deleted here, because its lifetime is the enclosing scope.
  uint32_t AddRef() override { return static_cast<uint32_t>(++mRefs); }
  // Never deletes, even at zero. Tests read mRefs to check that the code under test balanced its
  // AddRef and Release calls.
  uint32_t Release() override { return static_cast<uint32_t>(--mRefs); }

  // Converting through First picks one IACFUnknown subobject. With several interface bases, a
  // direct conversion to IACFUnknown would be ambiguous.
  IACFUnknown* Unknown() { return static_cast<First*>(this); }
  // Starts at 1 for the stack owner, so a balanced test ends with mRefs back at 1.
  int mRefs = 1;
};

// One HandleAssertFailure call, kept exactly as received so tests can check path, line, condition
// and flags.
struct Assertion
{
  std::string mPath;
  int32_t mLine;
  std::string mCondition;
  int32_t mFlags;
};

class FakeHostServices : public HostObject<AAX_IHostServices>
{
public:
  // Records every report and answers success so the reporting code carries on.
  AAX_Result HandleAssertFailure(const char* path, int32_t line, const char* condition, int32_t flags) override
  {
    mAssertions.push_back({path, line, condition, flags});
    return AAX_SUCCESS;
  }
  // Keeps priority and text of each trace in call order, so tests can index traces by position.
  AAX_Result Trace(int32_t priority, const char* message) override
  {
    mTraces.emplace_back(priority, message);
    return AAX_SUCCESS;
  }

  std::vector<Assertion> mAssertions;
  std::vector<std::pair<int32_t, std::string>> mTraces;
};

// Installs the stand-in as the module's host services for one test.
class WithHostServices : public ::testing::Test
{
protected:
  // ASSERT stops the test if install is refused, for example when an earlier test left services
  // installed, since a second install fails.
  void SetUp() override { ASSERT_TRUE(AAX_InstallHostServices(mServices.Unknown())); }
  // Removing the services lets later tests, including those expecting no services, start clean.
  void TearDown() override { AAX_RemoveHostServices(); }

  // Gathers just the condition texts, so a test can compare the whole list of reports in one
  // expectation.
  std::vector<std::string> Conditions() const
  {
    std::vector<std::string> conditions;
    for (const Assertion& a : mServices.mAssertions)
      conditions.push_back(a.mCondition);
    return conditions;
  }

  FakeHostServices mServices;
};

// Controller, automation delegate and transport in one host object, logging what the effect asks.
class FakeController : public HostObject<AAX_IController, AAX_IAutomationDelegate, AAX_ITransport>
{
public:
  // Fixed answers so tests can predict them: 48000 Hz, stereo in, mono out.
  AAX_Result GetSampleRate(double* rate) const override { *rate = 48000.0; return AAX_SUCCESS; }
  AAX_Result GetInputStemFormat(AAX_EStemFormat* f) const override { *f = AAX_eStemFormat_Stereo; return AAX_SUCCESS; }
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* f) const override { *f = AAX_eStemFormat_Mono; return AAX_SUCCESS; }
  // mLatency starts at -1, so a test can tell "never set" apart from a latency of zero.
  AAX_Result SetSignalLatency(int32_t samples) override { mLatency = samples; return AAX_SUCCESS; }
  // Copies the payload into the log, so tests can compare the bytes after the caller's buffer is
  // gone.
  AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mPackets.emplace_back(field, std::vector<uint8_t>(bytes, bytes + size));
    return AAX_SUCCESS;
  }
  // Hands out the effect with an added reference, which the caller must release. With no effect
  // set, it gives nullptr and AAX_ERROR_NULL_OBJECT.
  AAX_Result GetEffectParameters(IACFUnknown** effect) const override
  {
    *effect = mEffect;
    if (mEffect)
      mEffect->AddRef();
    return mEffect ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
  }

  AAX_Result RegisterParameter(AAX_CParamID id) override { return Log("register", id); }
  AAX_Result UnregisterParameter(AAX_CParamID id) override { return Log("unregister", id); }
  // Logs the request first. When mAnswerRequests is set, it calls back into the effect's
  // OnHostParamUpdate with the same value, like a host that answers at once. Otherwise the request
  // goes unanswered and the parameter keeps its value.
  AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override
  {
    Log("request", id, value);
    // a real host answers a request with the effect's update
    return mAnswerRequests && mEffect ? Effect()->OnHostParamUpdate(id, value, AAX_eUpdateSource_Parameter)
                                      : AAX_SUCCESS;
  }
  AAX_Result PostCurrentValue(AAX_CParamID id, double value) override { return Log("current", id, value); }
  AAX_Result PostTouchRequest(AAX_CParamID id) override { return Log("touch", id); }
  AAX_Result PostReleaseRequest(AAX_CParamID id) override { return Log("release", id); }

  // Fixed transport state: 96 BPM, playing, 3/8 meter.
  AAX_Result GetCurrentTempo(double* bpm) const override { *bpm = 96.0; return AAX_SUCCESS; }
  AAX_Result IsTransportPlaying(bool* playing) const override { *playing = true; return AAX_SUCCESS; }
  AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override { *n = 3; *d = 8; return AAX_SUCCESS; }
  // Exactly one quarter note into the timeline, in ticks.
  AAX_Result GetCurrentTickPosition(int64_t* t) const override { *t = kAAXTicksPerQuarterNote; return AAX_SUCCESS; }
  AAX_Result GetCurrentNativeSampleLocation(int64_t* s) const override { *s = 4800; return AAX_SUCCESS; }
  // Reports no loop, with both loop ends at 0.
  AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const override
  {
    *looping = false;
    *start = *end = 0;
    return AAX_SUCCESS;
  }

  // QueryInterface adds a reference, and the Release on mEffect (the same object) takes it back at
  // once. The returned pointer is therefore borrowed and stays valid only while the effect lives.
  AAX_IEffectParameters* Effect() const
  {
    void* found = nullptr;
    mEffect->QueryInterface(AAX_IEffectParameters::kInterfaceID, &found);
    mEffect->Release();
    return static_cast<AAX_IEffectParameters*>(found);
  }

  // Log texts take the form "what 'id'", for example "touch '1'". The tests' expected vectors
  // match these strings exactly.
  AAX_Result Log(const char* what, AAX_CParamID id)
  {
    mLog.push_back(std::string(what) + " '" + id + "'");
    return AAX_SUCCESS;
  }
  // Appends the value with %g, for example "request '1' 0.3". %g drops trailing zeros, so expected
  // texts read 0.7 and not 0.700000.
  AAX_Result Log(const char* what, AAX_CParamID id, double value)
  {
    char text[32];
    std::snprintf(text, sizeof(text), " %g", value);
    mLog.push_back(std::string(what) + " '" + id + "'" + text);
    return AAX_SUCCESS;
  }

  // Borrowed pointer set by the fixture. The controller holds no reference of its own.
  IACFUnknown* mEffect = nullptr;
  // Off by default, so set-value requests are only logged and the parameter waits for an answer
  // that never comes.
  bool mAnswerRequests = false;
  int32_t mLatency = -1;
  std::vector<std::string> mLog;
  std::vector<std::pair<AAX_CFieldIndex, std::vector<uint8_t>>> mPackets;
};

// ---- parameter set of the effect fixture

using IntParam = AAX_CParameter<int32_t>;
using DoubleParam = AAX_CParameter<double>;
using BoolParam = AAX_CParameter<bool>;

// Two-step discrete bool with texts "bypass" and "on". The identifier comes from the caller, so
// the same maker builds both the master bypass and the preview parameter.
std::unique_ptr<BoolParam> MakeBypass(const char* id)
{
  auto bypass = std::make_unique<BoolParam>(id, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
  bypass->SetNumberOfSteps(2);
  bypass->SetType(AAX_eParameterType_Discrete);
  return bypass;
}

// Integer 0..10 with default 3, so its default normalized value is 0.3. It displays whole numbers
// with the unit "st".
std::unique_ptr<IntParam> MakeSemitones()
{
  return std::make_unique<IntParam>(
    "1", "Semitones", 3, AAX_CLinearTaperDelegate<int32_t, 1>(0, 10),
    AAX_CUnitDisplayDelegateDecorator<int32_t>(AAX_CNumberDisplayDelegate<int32_t, 0, 0>(), "st"), true);
}

// Double 0..200 with default 110, so its normalized default is 110/200 = 0.55. It displays two
// decimals with "Hz".
std::unique_ptr<DoubleParam> MakeFrequency()
{
  return std::make_unique<DoubleParam>(
    "2", "Low Frequency", 110.0, AAX_CLinearTaperDelegate<double, 0>(0.0, 200.0),
    AAX_CUnitDisplayDelegateDecorator<double>(AAX_CNumberDisplayDelegate<double, 2, 0>(), "Hz"), true);
}

// The last constructor argument is false, so this parameter is not automatable, which the tests
// check through GetParameterIsAutomatable. It has three steps over 0..2.
std::unique_ptr<IntParam> MakeSwitch()
{
  // value 2 lies in the taper's range but has no text
  auto param = std::make_unique<IntParam>(
    "3", "Mode", 0, AAX_CLinearTaperDelegate<int32_t, 1>(0, 2),
    AAX_CStringDisplayDelegate<int32_t>({{0, "Off"}, {1, "On"}}, {{"Off", 0}, {"On", 1}}), false);
  param->SetNumberOfSteps(3);
  param->SetType(AAX_eParameterType_Discrete);
  return param;
}

// Registers the bypass, "1", "2", "3" and optionally the preview parameter, in that order. The
// tests rely on this order for parameter indices 0..3.
class TestEffect : public AAX_CEffectParameters
{
public:
  // The default bypass identifier is empty. The tests treat the empty identifier as the bypass
  // when counting chunked parameters.
  explicit TestEffect(const char* bypassID = "", bool withPreview = false)
    : mBypassID(bypassID), mWithPreview(withPreview)
  {
  }

  // Exposes a protected count so tests can check which parameters the effect leaves out of its
  // chunk.
  int32_t NumChunkedParameters() const { return mNumChunkedParameters; }
  AAX_IParameter* Param(const char* id) const { return mParameterManager.GetParameterByID(id); }
  // Optional hook that lets a test register packets on the effect's dispatcher during InitEffect.
  std::function<void(AAX_CPacketDispatcher&)> mRegisterPackets;

protected:
  // The order of AddParameter calls sets each parameter's index.
  AAX_Result InitEffect() override
  {
    mParameterManager.AddParameter(MakeBypass(mBypassID));
    mParameterManager.AddParameter(MakeSemitones());
    mParameterManager.AddParameter(MakeFrequency());
    mParameterManager.AddParameter(MakeSwitch());
    if (mWithPreview)
      mParameterManager.AddParameter(MakeBypass(kAAXPreviewID));
    // The hook runs after all parameters are added, so a registered packet can name any of them.
    if (mRegisterPackets)
      mRegisterPackets(mPacketDispatcher);
    return AAX_SUCCESS;
  }

private:
  const char* mBypassID;
  bool mWithPreview;
};

// An effect on the heap as the host gets it from a creation procedure, initialised with the fake controller.
class EffectFixture : public ::testing::Test
{
protected:
  // Points the controller at the effect before Initialize, so host callbacks reach this object.
  // The log is cleared afterwards, so registrations made by Initialize stay out of the tests'
  // expectations. A failed ASSERT returns only from this helper.
  void Open(TestEffect* effect)
  {
    mEffect = effect;
    // The cast picks the effect-parameters base as the IACFUnknown pointer the controller hands
    // out.
    mHost.mEffect = static_cast<AAX_IEffectParameters*>(mEffect);
    ASSERT_EQ(mEffect->Initialize(mHost.Unknown()), AAX_SUCCESS);
    mHost.mLog.clear();
  }
  // Each test starts with a fresh effect that has an empty bypass identifier and no preview
  // parameter.
  void SetUp() override { Open(new TestEffect()); }
  // The effect holds one reference from new, and this drops it. Tests that swap the effect release
  // the old one before calling Open.
  void TearDown() override
  {
    if (mEffect)
      mEffect->Release();
  }

  // The -1 start value shows through if the query fails to write.
  double Normalized(const char* id) const
  {
    double value = -1.0;
    EXPECT_EQ(mEffect->GetParameterNormalizedValue(id, &value), AAX_SUCCESS);
    return value;
  }
  // -1 stays when the call leaves its output untouched, so a failed query cannot pass for zero
  // changes.
  int32_t Changes() const
  {
    int32_t changes = -1;
    mEffect->GetNumberOfChanges(&changes);
    return changes;
  }

  FakeController mHost;
  TestEffect* mEffect = nullptr;
};

} // namespace

// ================================================================ ACF objects

TEST(ACFObjects, EffectAnswersEveryEffectInterfaceAndDiesWithItsLastReference)
{
  // Counts are taken relative to the start, so objects alive from earlier tests do not matter.
  const int32_t before = CACFUnknown::LiveObjectCount();
  auto* effect = new AAX_CEffectParameters();
  EXPECT_EQ(CACFUnknown::LiveObjectCount(), before + 1);

  // IACFUnknown plus every identifier in the effect's interface list, all expected to resolve to
  // the same pointer.
  std::vector<acfIID> answered{IACFUnknown::kInterfaceID};
  answered.insert(answered.end(), std::begin(AAX_IEffectParameters::kInterfaceIDs),
                  std::end(AAX_IEffectParameters::kInterfaceIDs));
  for (const acfIID& iid : answered)
  {
    void* out = nullptr;
    ASSERT_EQ(effect->QueryInterface(iid, &out), ACF_OK);
    EXPECT_EQ(out, static_cast<AAX_IEffectParameters*>(effect));
  }
  // Each successful query added one reference. Two more come from creation and from this AddRef:
  // with N answered identifiers the count is N+2.
  EXPECT_EQ(effect->AddRef(), answered.size() + 2) << "one reference per answer, plus creation and this one";

  // out is preset to a non-null value, so the check proves that a refused query clears it.
  void* out = effect;
  EXPECT_EQ(effect->QueryInterface(AAX_IEffectGUI::kInterfaceID, &out), ACF_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  // Releases count down from N+1 to 1, leaving the creation reference for last.
  for (uint32_t remaining = static_cast<uint32_t>(answered.size()) + 1; remaining > 0; --remaining)
    EXPECT_EQ(effect->Release(), remaining);
  EXPECT_EQ(CACFUnknown::LiveObjectCount(), before + 1) << "one reference is still held";
  // Zero means destroyed, which the live count then confirms.
  EXPECT_EQ(effect->Release(), 0u);
  EXPECT_EQ(CACFUnknown::LiveObjectCount(), before);
}

// The editor object answers its own interface but refuses the effect-parameters interface.
TEST(ACFObjects, EditorObjectCountsAsLiveAndAnswersOnlyItsInterface)
{
  const int32_t before = CACFUnknown::LiveObjectCount();
  auto* gui = new AAX_CEffectGUI();
  EXPECT_EQ(CACFUnknown::LiveObjectCount(), before + 1);
  void* out = nullptr;
  EXPECT_EQ(gui->QueryInterface(AAX_IEffectGUI::kInterfaceID, &out), ACF_OK);
  EXPECT_EQ(gui->QueryInterface(AAX_IEffectParameters::kInterfaceID, &out), ACF_E_NOINTERFACE);
  // Two releases: one for the successful query and one for the creation reference.
  gui->Release();
  gui->Release();
  EXPECT_EQ(CACFUnknown::LiveObjectCount(), before);
}

TEST(ACFObjects, WrapperOfAHostWithoutTheInterfaceAnswersNullObjectAndBalancesReferences)
{
  // A host that offers only host services, so a controller wrapper around it finds nothing to
  // wrap.
  struct : HostObject<AAX_IHostServices>
  {
    AAX_Result HandleAssertFailure(const char*, int32_t, const char*, int32_t) override { return AAX_SUCCESS; }
    AAX_Result Trace(int32_t, const char*) override { return AAX_SUCCESS; }
  } host;
  {
    // A wrapper whose interface query fails is invalid, and each of its calls answers
    // AAX_ERROR_NULL_OBJECT instead of calling through.
    AAX_VController controller(host.Unknown());
    EXPECT_FALSE(controller.IsValid());
    double rate = 0.0;
    EXPECT_EQ(controller.GetSampleRate(&rate), AAX_ERROR_NULL_OBJECT);
    AAX_VHostServices services(host.Unknown());
    EXPECT_TRUE(services.IsValid());
    // The valid services wrapper holds a reference on the host for as long as it lives.
    EXPECT_GT(host.mRefs, 1);
  }
  // Both wrappers have left scope, and their destructors gave back every reference they took.
  EXPECT_EQ(host.mRefs, 1);
  // A wrapper built from nullptr behaves the same as one whose query failed.
  AAX_VController none(nullptr);
  EXPECT_EQ(none.SetSignalLatency(16), AAX_ERROR_NULL_OBJECT);
}

// ================================================================ result codes and errors

TEST(ResultCodes, NamesFollowTheCodeTable)
{
  // Named codes map to their names. -21000 through -20600 inclusive is the plug-in range, checked
  // at both ends and at -20800. Codes just outside it (-21001, -20599), codes past the named table
  // (-20047), positive codes and the minimum int are unknown.
  const std::vector<std::pair<AAX_Result, std::string>> cases{
    {0, "AAX_SUCCESS"},
    {-20001, "AAX_ERROR_INVALID_PARAMETER_ID"},
    {-20002, "AAX_ERROR_INVALID_STRING_CONVERSION"},
    {-20004, "AAX_ERROR_NULL_OBJECT"},
    {-20006, "AAX_ERROR_INVALID_CHUNK_INDEX"},
    {-20007, "AAX_ERROR_INVALID_CHUNK_ID"},
    {-20009, "AAX_ERROR_UNIMPLEMENTED"},
    {-20011, "AAX_ERROR_NOT_INITIALIZED"},
    {-20033, "AAX_ERROR_SIGNED_INT_OVERFLOW"},
    {-20042, "AAX_ERROR_UNKNOWN_EXCEPTION"},
    {-20046, "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW"},
    {-21000, "plug-in defined error"},
    {-20600, "plug-in defined error"},
    {-20800, "plug-in defined error"},
    {-21001, "<unknown error code>"},
    {-20599, "<unknown error code>"},
    {-20047, "<unknown error code>"},
    {1, "<unknown error code>"},
    {std::numeric_limits<AAX_Result>::min(), "<unknown error code>"},
  };
  for (const auto& [code, name] : cases)
    EXPECT_EQ(AAX_ResultName(code), name) << code;
}

// Assigning success neither throws nor traces. Assigning a failure traces a throw message through
// host services and then throws ResultError carrying the code, with what() giving the code's name.
TEST_F(WithHostServices, CheckedResultAcceptsOnlySuccessAndTracesWhatItThrows)
{
  AAX_CheckedResult result;
  EXPECT_NO_THROW(result = AAX_SUCCESS);
  EXPECT_TRUE(mServices.mTraces.empty());

  try
  {
    result = AAX_ERROR_NULL_OBJECT;
    // Reached only if the assignment did not throw.
    FAIL() << "no error raised";
  }
  catch (const AAX::Exception::ResultError& error)
  {
    EXPECT_EQ(error.Result(), AAX_ERROR_NULL_OBJECT);
    EXPECT_STREQ(error.what(), "AAX_ERROR_NULL_OBJECT");
  }
  // -20700 lies in the plug-in range, so its trace reads "plug-in defined error".
  EXPECT_THROW(AAX_CheckedResult{-20700}, AAX::Exception::ResultError);

  ASSERT_EQ(mServices.mTraces.size(), 2u);
  // Both failures traced in order, and the first carries this exact priority value.
  EXPECT_EQ(mServices.mTraces[0].first, 0x4000000);
  EXPECT_EQ(mServices.mTraces[0].second, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT");
  EXPECT_EQ(mServices.mTraces[1].second, "AAX_CheckedResult - throwing plug-in defined error");
}

// Runs with no services installed. Reports and traces are dropped, and a failing checked result
// still throws without anything to trace it.
TEST(HostServices, ReportsAndTracesAreDroppedWhileNoneIsInstalledAndAnErrorStillRaises)
{
  ASSERT_EQ(AAX_GetHostServices(), nullptr);
  AAX_ReportAssertion("path", "condition");
  AAX_Trace(AAX_eTracePriority_High, "%s", "nobody listens");
  EXPECT_THROW(AAX_CheckedResult{AAX_ERROR_UNIMPLEMENTED}, AAX::Exception::ResultError);
  // Installing a null services object is refused.
  EXPECT_FALSE(AAX_InstallHostServices(nullptr));
}

// While one services object is installed, another install is refused.
TEST_F(WithHostServices, SecondInstallIsRefusedAndTracesAreCutTo511Characters)
{
  FakeHostServices other;
  EXPECT_FALSE(AAX_InstallHostServices(other.Unknown()));
  // A 600-character trace arrives cut to 511 characters.
  AAX_Trace(AAX_eTracePriority_High, "%s", std::string(600, 'x').c_str());
  AAX_ReportAssertion("some\\path", "a < b");
  ASSERT_EQ(mServices.mTraces.size(), 1u);
  EXPECT_EQ(mServices.mTraces[0].second.size(), 511u);
  ASSERT_EQ(mServices.mAssertions.size(), 1u);
  EXPECT_EQ(mServices.mAssertions[0].mPath, "some\\path");
  EXPECT_EQ(mServices.mAssertions[0].mFlags, 1);
  // The expected line comes from __LINE__, so the report call must stay exactly six lines above
  // this check. The report's flags arrive as 1.
  EXPECT_EQ(mServices.mAssertions[0].mLine, __LINE__ - 6);
}

// ================================================================ delegates

TEST(TaperDelegates, LinearIntTaperRoundsClampsAndHandlesDegenerateRanges)
{
  // Worked cases for 0..10: 0.26 gives 2.6, which rounds to 3; 0.24 gives 2.4, which rounds to 2;
  // 1.7 and -3 clamp to 10 and 0; NaN gives the minimum 0. Reversed 10..0 at 0.26 gives 10 - 2.6 =
  // 7.4, which rounds to 7. An equal range 4..4 gives 4 for any input.
  struct Case
  {
    int32_t mMin, mMax;
    double mNormalized;
    int32_t mReal;
  };
  const Case cases[] = {
    {0, 10, 0.0, 0},  {0, 10, 1.0, 10}, {0, 10, 0.26, 3}, {0, 10, 0.24, 2}, {0, 10, 1.7, 10},
    {0, 10, -3.0, 0}, {10, 0, 0.0, 10}, {10, 0, 0.26, 7}, {10, 0, 1.0, 0},  {4, 4, 0.9, 4},
    {0, 10, std::nan(""), 0}, {-5, 5, 0.5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AAX_CLinearTaperDelegate<int32_t>(c.mMin, c.mMax).NormalizedToReal(c.mNormalized), c.mReal)
      << c.mMin << ".." << c.mMax << " at " << c.mNormalized;

  // With an empty range, any real value maps to normalized 0.5, and constraining returns the
  // single value 4.
  const AAX_CLinearTaperDelegate<int32_t> degenerate(4, 4);
  EXPECT_EQ(degenerate.RealToNormalized(-100), 0.5);
  EXPECT_EQ(degenerate.RealToNormalized(4), 0.5);
  EXPECT_EQ(degenerate.ConstrainRealValue(9), 4);

  // Reversed range: 7 maps to (7 - 10) / (0 - 10) = 0.3. The minimum reported is the first
  // constructor argument, here 10.
  const AAX_CLinearTaperDelegate<int32_t> reversed(10, 0);
  EXPECT_DOUBLE_EQ(reversed.RealToNormalized(7), 0.3);
  EXPECT_EQ(reversed.RealToNormalized(20), 0.0) << "constrained to 10 first";
  EXPECT_EQ(reversed.GetMinimumValue(), 10);
}

TEST(TaperDelegates, BinaryTaperIsTrueForAnythingAboveZero)
{
  const AAX_CBinaryTaperDelegate<bool> taper;
  EXPECT_FALSE(taper.NormalizedToReal(0.0));
  EXPECT_FALSE(taper.NormalizedToReal(-1.0));
  EXPECT_TRUE(taper.NormalizedToReal(1e-12));
  EXPECT_EQ(taper.RealToNormalized(true), 1.0);
  EXPECT_EQ(taper.RealToNormalized(false), 0.0);
  EXPECT_TRUE(taper.GetMaximumValue());
}

TEST(DisplayDelegates, NumberTextsAreCutToTheLimitWithoutADanglingPoint)
{
  struct Case
  {
    double mValue;
    int32_t mLimit;
    const char* mText;
  };
  // With two decimals, texts are cut to the limit. 7.25 at 3 gives "7.2". 10.5 at 3 gives "10."
  // with the trailing point dropped, so "10". A limit of 0 or below gives an empty text. 1e9 at 4
  // gives the first four digits, "1000".
  const Case cases[] = {
    {7.25, 3, "7.2"}, {10.5, 3, "10"},      {110.0, 6, "110.00"}, {110.0, 5, "110.0"}, {3.5, 4, "3.50"},
    {3.5, 0, ""},     {3.5, -4, ""},        {-2.0, 3, "-2"},      {0.126, 40, "0.13"}, {1e9, 4, "1000"},
  };
  const AAX_CNumberDisplayDelegate<double, 2, 0> display;
  for (const Case& c : cases)
  {
    AAX_CString text;
    ASSERT_TRUE(display.ValueToString(c.mValue, c.mLimit, &text));
    EXPECT_STREQ(text.Get(), c.mText) << c.mValue << " in " << c.mLimit;
  }

  AAX_CString text;
  // Integer display with no decimals keeps the sign.
  EXPECT_TRUE((AAX_CNumberDisplayDelegate<int32_t, 0, 0>().ValueToString(-42, &text)));
  EXPECT_STREQ(text.Get(), "-42");
  EXPECT_TRUE((AAX_CNumberDisplayDelegate<double, 1, 1>().ValueToString(2.25, &text)));
  EXPECT_STREQ(text.Get(), "2.2 ") << "round-half-even of the exact binary value, then the space";
  // A value whose text cannot be formatted makes ValueToString return false.
  EXPECT_FALSE(display.ValueToString(1e300, &text)) << "too long to format";
}

// Parsing an integer truncates toward zero ("-7.9" gives -7). A failed parse writes 0, and so does
// text outside the int32 range.
TEST(DisplayDelegates, NumberParsingTruncatesIntsAndRejectsJunk)
{
  const AAX_CNumberDisplayDelegate<int32_t, 0, 0> ints;
  const AAX_CNumberDisplayDelegate<double, 2, 0> doubles;
  int32_t i = 99;
  EXPECT_TRUE(ints.StringToValue("12.9", &i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ints.StringToValue("-7.9", &i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(ints.StringToValue("abc", &i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(ints.StringToValue("1e20", &i)) << "outside int32 is no value";
  double d = 99.0;
  // A leading space is accepted, while an empty text fails and writes 0.0.
  EXPECT_TRUE(doubles.StringToValue(" 3.5", &d));
  EXPECT_EQ(d, 3.5);
  EXPECT_FALSE(doubles.StringToValue("", &d));
  EXPECT_EQ(d, 0.0);
}

// The unit is appended only when number and unit fit together. At limit 6, "3.50dB" (6 characters)
// fits. At 5 the unit is dropped, and the number is then cut as usual, for example to "3.5" at
// limit 3.
TEST(DisplayDelegates, UnitIsAppendedOnlyWhenItFitsAndAcceptedOrNotWhenParsing)
{
  const AAX_CUnitDisplayDelegateDecorator<double> display(AAX_CNumberDisplayDelegate<double, 2, 0>(), "dB");
  const std::pair<int32_t, const char*> limited[] = {{6, "3.50dB"}, {5, "3.50"}, {40, "3.50dB"}, {3, "3.5"}, {0, ""}};
  for (const auto& [limit, expected] : limited)
  {
    AAX_CString text;
    ASSERT_TRUE(display.ValueToString(3.5, limit, &text));
    EXPECT_STREQ(text.Get(), expected) << limit;
  }
  AAX_CString text;
  display.ValueToString(3.5, &text);
  EXPECT_STREQ(text.Get(), "3.50dB");

  // Parsing accepts the number with or without the unit, with a space before it, and with an
  // exponent. Text that is only the unit fails.
  const std::pair<const char*, double> parsed[] = {{"3.5dB", 3.5}, {"3.5", 3.5}, {"-2 dB", -2.0}, {"1e1dB", 10.0}};
  for (const auto& [input, value] : parsed)
  {
    double out = 0.0;
    EXPECT_TRUE(display.StringToValue(input, &out)) << input;
    EXPECT_EQ(out, value) << input;
  }
  double out = 1.0;
  EXPECT_FALSE(display.StringToValue("dB", &out));

  // The clone keeps formatting through its own copy of the inner number delegate.
  const auto copy = display.Clone();
  copy->ValueToString(-1.0, &text);
  EXPECT_STREQ(text.Get(), "-1.00dB") << "a clone carries its own inner delegate";
}

// Lookup needs exact matches. A value with no text fails and writes "String Not Found". Text
// lookup is case-sensitive, and a miss writes 0.
TEST(DisplayDelegates, StringDisplayAnswersOnlyExactValuesAndTexts)
{
  const AAX_CStringDisplayDelegate<int32_t> display({{0, "Off"}, {1, "Oversampling On"}}, {{"Off", 0}, {"On", 1}});
  AAX_CString text;
  EXPECT_TRUE(display.ValueToString(1, 3, &text));
  EXPECT_STREQ(text.Get(), "Oversampling On") << "the limit is not applied";
  EXPECT_FALSE(display.ValueToString(2, &text));
  EXPECT_STREQ(text.Get(), "String Not Found");
  int32_t value = 7;
  EXPECT_TRUE(display.StringToValue("On", &value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(display.StringToValue("off", &value));
  EXPECT_EQ(value, 0);
}

// Without shortened pairs, the full text is given at any limit.
TEST(DisplayDelegates, BinaryDisplayPicksTheLongestShortenedPairThatFits)
{
  AAX_CBinaryDisplayDelegate<bool> display("bypass", "on");
  AAX_CString text;
  EXPECT_TRUE(display.ValueToString(false, 0, &text));
  EXPECT_STREQ(text.Get(), "bypass") << "no shortened pairs: the full text at any limit";

  display.AddShortenedStrings("byp", "on", 3);
  display.AddShortenedStrings("b", "o", 1);
  // The longest text that fits the limit wins: "bypass" at 6, "byp" at 5 and 3, "b" at 2 and 1. At
  // 0 nothing fits and the shortest text, "b", is given.
  const std::pair<int32_t, const char*> cases[] = {{6, "bypass"}, {5, "byp"}, {3, "byp"}, {2, "b"}, {1, "b"}, {0, "b"}};
  for (const auto& [limit, expected] : cases)
  {
    display.ValueToString(false, limit, &text);
    EXPECT_STREQ(text.Get(), expected) << limit;
  }
  display.ValueToString(true, 1, &text);
  EXPECT_STREQ(text.Get(), "o");

  // Only the full texts parse. A shortened form such as "byp" fails and writes false.
  bool value = false;
  EXPECT_TRUE(display.StringToValue("on", &value));
  EXPECT_TRUE(value);
  EXPECT_TRUE(display.StringToValue("bypass", &value));
  EXPECT_FALSE(value);
  value = true;
  EXPECT_FALSE(display.StringToValue("byp", &value));
  EXPECT_FALSE(value);
}

// ================================================================ parameters

namespace {
// The source path that the parameter code passes with its assertion reports. The tests compare
// reported paths against it.
constexpr const char* kParameterPath = "Dependencies\\IPlug\\AAX_SDK\\Interfaces\\AAX_CParameter";
}

// A 40-character identifier keeps its first 31 characters and causes one assertion report with
// this path and condition.
TEST_F(WithHostServices, LongIdentifierKeepsItsFirst31CharactersAndIsReported)
{
  const std::string id(40, 'p');
  IntParam param(id.c_str(), "Long", 0, AAX_CLinearTaperDelegate<int32_t>(0, 1),
                 AAX_CNumberDisplayDelegate<int32_t, 0, 0>(), true);
  EXPECT_EQ(std::string(param.Identifier()), id.substr(0, 31));
  ASSERT_EQ(mServices.mAssertions.size(), 1u);
  EXPECT_EQ(mServices.mAssertions[0].mPath, kParameterPath);
  EXPECT_EQ(mServices.mAssertions[0].mCondition, "len < eParemeterDefaultMaxIdentifierSize");

  // A 31-character identifier fits and adds no report, so the report count stays at 1.
  IntParam fits(std::string(31, 'q').c_str(), "Fits", 0, AAX_CLinearTaperDelegate<int32_t>(0, 1),
                AAX_CNumberDisplayDelegate<int32_t, 0, 0>(), true);
  EXPECT_EQ(mServices.mAssertions.size(), 1u);
}

// A new parameter holds its default value (3, normalized 0.3) and starts with 128 steps as a
// continuous, default-orientation parameter.
TEST_F(WithHostServices, NewParameterHoldsItsDefaultWithContinuousStepsAndRefusesZeroSteps)
{
  auto param = MakeSemitones();
  EXPECT_EQ(param->GetValue(), 3);
  EXPECT_DOUBLE_EQ(param->GetNormalizedValue(), 0.3);
  EXPECT_EQ(param->GetNumberOfSteps(), 128u);
  EXPECT_EQ(param->GetType(), AAX_eParameterType_Continuous);
  EXPECT_EQ(param->GetOrientation(), AAX_eParameterOrientation_Default);

  // A zero step count is refused with a report, and the count stays 128.
  param->SetNumberOfSteps(0);
  EXPECT_EQ(param->GetNumberOfSteps(), 128u);
  EXPECT_EQ(Conditions(), std::vector<std::string>{"0 < numSteps"});
  param->SetType(AAX_eParameterType_Discrete);
  EXPECT_EQ(param->GetNumberOfSteps(), 128u) << "the type does not touch a count once set";
}

// Setting a delegate registers the parameter. SetNormalizedValue turns 0.26 into real 3 and asks
// the host for normalized 0.3 between touch and release, without storing. Only
// UpdateNormalizedValue stores. An update to the real value already held (0.3, or 0.31, which also
// gives 3) posts nothing. The update to 0.7 stores 7 and posts it. Clearing the delegate
// unregisters the parameter.
TEST(Parameters, WithADelegateSetAsksTheHostAndOnlyTheHostsAnswerStores)
{
  FakeController host;
  AAX_VAutomationDelegate delegate(host.Unknown());
  auto param = MakeSemitones();
  param->SetAutomationDelegate(&delegate);

  param->SetNormalizedValue(0.26);
  EXPECT_EQ(param->GetValue(), 3) << "left to the host's answer";
  param->UpdateNormalizedValue(0.3);  // the host's answer: the value it holds already, nothing to tell
  param->UpdateNormalizedValue(0.31); // the same real value
  param->UpdateNormalizedValue(0.7);
  param->SetAutomationDelegate(nullptr);
  EXPECT_EQ(param->GetValue(), 7);

  const std::vector<std::string> expected{"register '1'", "touch '1'",       "request '1' 0.3",
                                          "release '1'",  "current '1' 0.7", "unregister '1'"};
  EXPECT_EQ(host.mLog, expected);
}

// With no delegate, the taper sets the value at once: 0.25 × 200 = 50. 300 is constrained to the
// maximum 200. An int32 setter fails on a double parameter and keeps the value.
TEST(Parameters, WithoutADelegateSetStoresAtOnceThroughTheTaper)
{
  auto param = MakeFrequency();
  param->SetNormalizedValue(0.25);
  EXPECT_EQ(param->GetValue(), 50.0);
  EXPECT_TRUE(param->SetValueWithDouble(300.0));
  EXPECT_EQ(param->GetValue(), 200.0) << "constrained by the taper";
  EXPECT_FALSE(param->SetValueWithInt32(3));
  EXPECT_EQ(param->GetValue(), 200.0);
}

// CloneValue takes a snapshot that later updates do not change. Its typed getters succeed only for
// the parameter's own type, and a clone of the snapshot keeps the same value.
TEST(Parameters, ValueCopiesAreIndependentAndTyped)
{
  auto param = MakeSemitones();
  const auto copy = param->CloneValue();
  param->UpdateNormalizedValue(1.0);
  int32_t value = -1;
  ASSERT_TRUE(copy->GetValueAsInt32(&value));
  EXPECT_EQ(value, 3);
  EXPECT_STREQ(copy->Identifier(), "1");
  double asDouble = 0.0;
  bool asBool = false;
  EXPECT_FALSE(copy->GetValueAsDouble(&asDouble));
  EXPECT_FALSE(copy->GetValueAsBool(&asBool));
  const auto second = copy->Clone();
  ASSERT_TRUE(second->GetValueAsInt32(&value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(param->GetValueAsInt32(&value));
  EXPECT_EQ(value, 10);
}

// With no shorter forms, the name is cut to the limit: 3 gives "Low", and a limit of 0 or below
// gives "".
TEST(Parameters, ShortenedNameIsTheLongestFormThatFits)
{
  auto param = MakeFrequency();
  const std::pair<int32_t, const char*> plain[] = {
    {40, "Low Frequency"}, {13, "Low Frequency"}, {3, "Low"}, {0, ""}, {-2, ""}};
  for (const auto& [limit, expected] : plain)
    EXPECT_STREQ(param->ShortenedName(limit).Get(), expected) << limit;

  // Added forms compete with the name: "LowF" fits at 5, "LF" at 3. At 1 nothing fits, so the
  // shortest form is cut to "L".
  param->AddShortenedName("LowF");
  param->AddShortenedName("LF");
  EXPECT_STREQ(param->ShortenedName(5).Get(), "LowF");
  EXPECT_STREQ(param->ShortenedName(3).Get(), "LF");
  EXPECT_STREQ(param->ShortenedName(1).Get(), "L");

  param->SetName("Low Frequency\nLo Freq");
  // At 8, "Lo Freq" (7 characters) is the longest form that fits.
  EXPECT_STREQ(param->ShortenedName(8).Get(), "Lo Freq") << "further lines are shorter forms";
}

// An identity taper with no clamping, so normalized 1.5 becomes real 1.5, outside the taper's
// 0..1.
TEST(Parameters, TextFromAValueOutsideTheTaperRangeFails)
{
  // a taper that leaves values as they come, as some custom tapers do
  struct Unclamped : AAX_ITaperDelegate<double>
  {
    std::unique_ptr<AAX_ITaperDelegate<double>> Clone() const override { return std::make_unique<Unclamped>(); }
    double GetMaximumValue() const override { return 1.0; }
    double GetMinimumValue() const override { return 0.0; }
    double ConstrainRealValue(double v) const override { return v; }
    double NormalizedToReal(double n) const override { return n; }
    double RealToNormalized(double v) const override { return v; }
  };
  DoubleParam param("x", "X", 0.5, Unclamped(), AAX_CNumberDisplayDelegate<double, 2, 0>(), true);
  AAX_CString text("untouched");
  // Converting a real value outside the taper range fails and leaves the caller's text untouched.
  EXPECT_FALSE(param.GetStringFromNormalizedValue(1.5, 10, &text));
  EXPECT_STREQ(text.Get(), "untouched");
  EXPECT_TRUE(param.GetStringFromNormalizedValue(1.0, 10, &text));
  EXPECT_STREQ(text.Get(), "1.00");
}

// ================================================================ parameter manager

TEST(ParameterManager, IgnoresNullAndTakenIdentifiersAndIndexesInRegistrationOrder)
{
  // Null and taken identifiers are refused even when the name differs. Parameters are indexed in
  // the order added. Initialize registers the parameters already present, and later additions
  // register as they are added.
  FakeController host;
  AAX_VAutomationDelegate delegate(host.Unknown());
  AAX_CParameterManager manager;
  EXPECT_TRUE(manager.AddParameter(MakeBypass("")));
  manager.Initialize(&delegate); // reaches what is registered already
  EXPECT_TRUE(manager.AddParameter(MakeSemitones()));
  EXPECT_FALSE(manager.AddParameter(nullptr));
  auto duplicate = MakeSemitones();
  duplicate->SetName("Other");
  EXPECT_FALSE(manager.AddParameter(std::move(duplicate)));
  EXPECT_TRUE(manager.AddParameter(MakeFrequency()));

  EXPECT_EQ(manager.NumParameters(), 3);
  // Unknown identifiers and nullptr give index -1, and GetParameter gives nullptr outside 0..2.
  const std::pair<const char*, int32_t> indices[] = {{"", 0}, {"1", 1}, {"2", 2}, {"12", -1}, {"MasterBypassID", -1}};
  for (const auto& [id, index] : indices)
    EXPECT_EQ(manager.GetParameterIndex(id), index) << id;
  EXPECT_EQ(manager.GetParameterIndex(nullptr), -1);
  EXPECT_STREQ(manager.GetParameterByID("1")->Name().Get(), "Semitones");
  EXPECT_EQ(manager.GetParameter(3), nullptr);
  EXPECT_EQ(manager.GetParameter(-1), nullptr);

  // Removing all parameters unregisters each one in index order, matching the second half of the
  // expected log.
  manager.RemoveAllParameters();
  EXPECT_EQ(manager.NumParameters(), 0);
  EXPECT_EQ(manager.GetParameterByID("1"), nullptr);
  const std::vector<std::string> expected{"register ''", "register '1'", "register '2'",
                                          "unregister ''", "unregister '1'", "unregister '2'"};
  EXPECT_EQ(host.mLog, expected);
}

// ================================================================ effect parameters

TEST_F(EffectFixture, QueriesOnAnUnregisteredIdentifierChangeNothingAndGiveTheirCodes)
{
  // "12" names no registered parameter. Every per-identifier query answers
  // AAX_ERROR_INVALID_PARAMETER_ID, index 4 is one past the last parameter, UpdateParameterTouch
  // still succeeds, and GetParameterValueInfo is unimplemented even for "1".
  const char* id = "12";
  AAX_CString text("untouched");
  double value = 0.0;
  int32_t number = 0;
  AAX_CBoolean flag = 1;
  AAX_IParameter* object = mEffect->Param("1");
  AAX_EParameterType type{};
  AAX_EParameterOrientation orientation{};
  const std::vector<std::pair<AAX_Result, std::function<AAX_Result()>>> cases{
    {-20001, [&] { return mEffect->GetParameterIsAutomatable(id, &flag); }},
    {-20001, [&] { return mEffect->GetParameterNumberOfSteps(id, &number); }},
    {-20001, [&] { return mEffect->GetParameterDefaultNormalizedValue(id, &value); }},
    {-20001, [&] { return mEffect->SetParameterDefaultNormalizedValue(id, 0.5); }},
    {-20001, [&] { return mEffect->GetParameterType(id, &type); }},
    {-20001, [&] { return mEffect->GetParameterOrientation(id, &orientation); }},
    {-20001, [&] { return mEffect->GetParameter(id, &object); }},
    {-20001, [&] { return mEffect->GetParameterIndex(id, &number); }},
    {-20001, [&] { return mEffect->GetParameterValueFromString(id, &value, AAX_CString("1")); }},
    {-20001, [&] { return mEffect->GetParameterStringFromValue(id, 0.5, &text, 8); }},
    {-20001, [&] { return mEffect->GetParameterValueString(id, &text, 8); }},
    {-20001, [&] { return mEffect->GetParameterNormalizedValue(id, &value); }},
    {-20001, [&] { return mEffect->SetParameterNormalizedValue(id, 0.5); }},
    {-20001, [&] { return mEffect->SetParameterNormalizedRelative(id, 0.1); }},
    {-20001, [&] { return mEffect->TouchParameter(id); }},
    {-20001, [&] { return mEffect->ReleaseParameter(id); }},
    {-20001, [&] { return mEffect->OnHostParamUpdate(id, 0.5, AAX_eUpdateSource_Parameter); }},
    {-20001, [&] { return mEffect->UpdateParameterNormalizedRelative(id, 0.1); }},
    {-20001, [&] { return mEffect->GetParameterIDFromIndex(4, &text); }},
    {0, [&] { return mEffect->UpdateParameterTouch(id, 1); }},
    {-20009, [&] { return mEffect->GetParameterValueInfo("1", 3, &number); }},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].second(), cases[i].first) << "case " << i;

  // Failed queries clear their outputs rather than leaving them, so callers never read stale
  // values.
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(number, 0) << "the value information answers 0";
  EXPECT_STREQ(text.Get(), "") << "the index query empties the text";
  // Name queries on an unknown identifier succeed and give an empty name.
  AAX_CString name("untouched");
  EXPECT_EQ(mEffect->GetParameterName(id, &name), AAX_SUCCESS);
  EXPECT_STREQ(name.Get(), "");
  name.Set("untouched");
  EXPECT_EQ(mEffect->GetParameterNameOfLength(id, &name, 4), AAX_SUCCESS);
  EXPECT_STREQ(name.Get(), "");
  // None of the failed calls counted a change or reached the host.
  EXPECT_EQ(Changes(), 0);
  EXPECT_TRUE(mHost.mLog.empty());
}

TEST_F(EffectFixture, QueriesAnswerFromTheRegisteredObjects)
{
  int32_t number = -1;
  EXPECT_EQ(mEffect->GetNumberOfParameters(&number), AAX_SUCCESS);
  EXPECT_EQ(number, 4) << "the master bypass counts";
  AAX_CString text("x");
  mEffect->GetMasterBypassParameter(&text);
  EXPECT_STREQ(text.Get(), "") << "no parameter is called MasterBypassID";
  EXPECT_EQ(mEffect->NumChunkedParameters(), 3) << "the empty identifier names the bypass";

  // Indices follow the InitEffect order, so "2" is at index 2 and index 3 names "3".
  EXPECT_EQ(mEffect->GetParameterIndex("2", &number), AAX_SUCCESS);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(mEffect->GetParameterIDFromIndex(3, &text), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "3");
  // "Mode" reports the three steps set by its maker, and the bypass reports the discrete type.
  EXPECT_EQ(mEffect->GetParameterNumberOfSteps("3", &number), AAX_SUCCESS);
  EXPECT_EQ(number, 3);
  AAX_EParameterType type{};
  mEffect->GetParameterType("", &type);
  EXPECT_EQ(type, AAX_eParameterType_Discrete);
  AAX_CBoolean automatable = 1;
  EXPECT_EQ(mEffect->GetParameterIsAutomatable("3", &automatable), AAX_SUCCESS);
  EXPECT_EQ(automatable, 0);
  // The name cut to three characters gives "Low".
  mEffect->GetParameterNameOfLength("2", &text, 3);
  EXPECT_STREQ(text.Get(), "Low");
  AAX_IParameter* object = nullptr;
  // GetParameter hands back the very object the manager holds.
  EXPECT_EQ(mEffect->GetParameter("1", &object), AAX_SUCCESS);
  EXPECT_EQ(object, mEffect->Param("1"));
}

// Registering the bypass under "MasterBypassID" makes GetMasterBypassParameter name it. The
// chunked count stays 3, so the bypass stays out of the chunk under either identifier.
TEST_F(EffectFixture, MasterBypassIdentifierIsNamedOnlyWhenRegistered)
{
  mEffect->Release();
  Open(new TestEffect("MasterBypassID"));
  AAX_CString text;
  mEffect->GetMasterBypassParameter(&text);
  EXPECT_STREQ(text.Get(), "MasterBypassID");
  EXPECT_EQ(mEffect->NumChunkedParameters(), 3);
}

TEST_F(EffectFixture, TextsRoundTripThroughDisplayAndTaper)
{
  AAX_CString text;
  // Normalized 0.55 is real 110, which prints "110.00Hz" at 8 characters.
  const double at110 = 110.0 / 200.0;
  EXPECT_EQ(mEffect->GetParameterStringFromValue("2", at110, &text, 8), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "110.00Hz");
  EXPECT_EQ(mEffect->GetParameterStringFromValue("2", at110, &text, 6), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "110.00") << "no room for the unit";
  EXPECT_EQ(mEffect->GetParameterValueString("1", &text, 10), AAX_SUCCESS);
  EXPECT_STREQ(text.Get(), "3st");

  double value = -1.0;
  // "55Hz" parses to real 55, which is normalized 55/200 = 0.275. "On" is real 1 on the 0..2
  // taper, so 0.5.
  EXPECT_EQ(mEffect->GetParameterValueFromString("2", &value, AAX_CString("55Hz")), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(value, 55.0 / 200.0);
  EXPECT_EQ(mEffect->GetParameterValueFromString("3", &value, AAX_CString("On")), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(value, 0.5);
  value = -1.0;
  // A failed parse gives AAX_ERROR_INVALID_STRING_CONVERSION and leaves the caller's value as it
  // was.
  EXPECT_EQ(mEffect->GetParameterValueFromString("2", &value, AAX_CString("abc")), AAX_ERROR_INVALID_STRING_CONVERSION);
  EXPECT_EQ(value, -1.0);

  // "Mode" at 2 has no text
  EXPECT_EQ(mEffect->GetParameterStringFromValue("3", 1.0, &text, 8), AAX_ERROR_INVALID_STRING_CONVERSION);
  // Stores real 2 through a host update, so the current value has no text.
  mEffect->OnHostParamUpdate("3", 1.0, AAX_eUpdateSource_Parameter);
  EXPECT_EQ(mEffect->GetParameterValueString("3", &text, 8), AAX_ERROR_INVALID_STRING_CONVERSION);
  EXPECT_STREQ(text.Get(), "String Not Found");
}

// A host update stores the value and posts it to the host. The change count rises only when the
// stored value moves: 0.5 (real 5), then 0.5 again with no change and no post, then 0.6 (real 6).
TEST_F(EffectFixture, HostUpdateStoresTellsTheHostAndCountsOnlyMovingValues)
{
  EXPECT_EQ(mEffect->OnHostParamUpdate("1", 0.5, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
  EXPECT_EQ(Changes(), 1);
  EXPECT_DOUBLE_EQ(Normalized("1"), 0.5);
  mEffect->OnHostParamUpdate("1", 0.5, AAX_eUpdateSource_Parameter);
  EXPECT_EQ(Changes(), 1);
  mEffect->OnHostParamUpdate("1", 0.6, AAX_eUpdateSource_Parameter);
  EXPECT_EQ(Changes(), 2);
  const std::vector<std::string> expected{"current '1' 0.5", "current '1' 0.6"};
  EXPECT_EQ(mHost.mLog, expected);
}

// The request is wrapped in touch and release. 0.72 gives real 7, so 0.7 is requested. The
// answering host updates the effect, which posts the current value before the release.
TEST_F(EffectFixture, SetValueGoesThroughTheHostsAnswer)
{
  mHost.mAnswerRequests = true;
  EXPECT_EQ(mEffect->SetParameterNormalizedValue("1", 0.72), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(Normalized("1"), 0.7);
  const std::vector<std::string> expected{"touch '1'", "request '1' 0.7", "current '1' 0.7", "release '1'"};
  EXPECT_EQ(mHost.mLog, expected);
  EXPECT_EQ(mEffect->TouchParameter("2"), AAX_SUCCESS);
  EXPECT_EQ(mHost.mLog.back(), "touch '2'");
}

TEST_F(EffectFixture, RelativeChangesStayInsideTheUnitRange)
{
  mHost.mAnswerRequests = true;
  const std::pair<double, double> steps[] = {{+5.0, 1.0}, {-0.25, 0.75}, {std::nan(""), 0.75}, {-3.0, 0.0}};
  for (const auto& [delta, expected] : steps)
  {
    EXPECT_EQ(mEffect->SetParameterNormalizedRelative("2", delta), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(Normalized("2"), expected) << delta;
  }
  // The update variant stores directly from 0.0: +0.5 gives 0.5, then +0.75 would be 1.25 and
  // clamps to 1.0.
  EXPECT_EQ(mEffect->UpdateParameterNormalizedRelative("2", 0.5), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(Normalized("2"), 0.5);
  EXPECT_EQ(mEffect->UpdateParameterNormalizedRelative("2", 0.75), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(Normalized("2"), 1.0);
}

TEST_F(EffectFixture, StepCountsBeyondInt32AreAnOverflowAndDefaultsAreStoredConstrained)
{
  // 0x80000000 is one above the int32 maximum, so the count cannot be reported. The query returns
  // AAX_ERROR_SIGNED_INT_OVERFLOW and leaves the output at 5.
  mEffect->Param("1")->SetNumberOfSteps(0x80000000u);
  int32_t steps = 5;
  EXPECT_EQ(mEffect->GetParameterNumberOfSteps("1", &steps), AAX_ERROR_SIGNED_INT_OVERFLOW);
  EXPECT_EQ(steps, 5);

  double value = 0.0;
  EXPECT_EQ(mEffect->GetParameterDefaultNormalizedValue("1", &value), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(value, 0.3);
  // Default 0.44 is real 4.4, stored as 4, so reading it back gives 0.4.
  EXPECT_EQ(mEffect->SetParameterDefaultNormalizedValue("1", 0.44), AAX_SUCCESS);
  mEffect->GetParameterDefaultNormalizedValue("1", &value);
  EXPECT_DOUBLE_EQ(value, 0.4);
  EXPECT_DOUBLE_EQ(Normalized("1"), 0.3) << "the value itself stays";
}

TEST_F(EffectFixture, PreviewNotificationSetsThePreviewParameter)
{
  // Without a preview parameter, the preview notification still answers success, whatever its
  // data.
  EXPECT_EQ(mEffect->NotificationReceived(AAX_eNotification_Preview, &mHost, 4), AAX_SUCCESS) << "no preview: 0";
  mEffect->Release();
  Open(new TestEffect("", true));
  // The preview value goes through the host's answer, so requests must be answered for it to
  // stick.
  mHost.mAnswerRequests = true;
  const int32_t on = 1;
  EXPECT_EQ(mEffect->NotificationReceived(AAX_eNotification_Preview, &on, sizeof(on)), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(Normalized(kAAXPreviewID), 1.0);
  mEffect->NotificationReceived(AAX_eNotification_TrackName, nullptr, 0);
  EXPECT_DOUBLE_EQ(Normalized(kAAXPreviewID), 1.0) << "other notifications leave it";
  // Null data reads as preview off and sets 0.0.
  mEffect->NotificationReceived(AAX_eNotification_Preview, nullptr, 0);
  EXPECT_DOUBLE_EQ(Normalized(kAAXPreviewID), 0.0);
}

TEST_F(EffectFixture, PublicationPostsOnlyThePacketsOfChangedParameters)
{
  mEffect->Release();
  auto* effect = new TestEffect();
  int generated = 0;
  // Registered during InitEffect. Every generation bumps the counter, so the first byte of a
  // packet shows which generation it came from.
  effect->mRegisterPackets = [&generated](AAX_CPacketDispatcher& dispatcher) {
    dispatcher.RegisterPacket("1", 30, [&generated](std::vector<uint8_t>& data) {
      data.assign({uint8_t(++generated), 0xAB});
      return AAX_SUCCESS;
    });
  };
  Open(effect);

  // The first publish posts the packet once. A second publish with nothing changed posts nothing.
  EXPECT_EQ(mEffect->PublishParamChanges(), AAX_SUCCESS);
  EXPECT_EQ(mEffect->PublishParamChanges(), AAX_SUCCESS);
  // Moving "2" does not post the packet registered for "1".
  mEffect->OnHostParamUpdate("2", 0.1, AAX_eUpdateSource_Parameter);
  mEffect->PublishParamChanges();
  mEffect->OnHostParamUpdate("1", 0.1, AAX_eUpdateSource_Parameter);
  mEffect->PublishParamChanges();

  ASSERT_EQ(mHost.mPackets.size(), 2u) << "once at the start, once after its parameter moved";
  EXPECT_EQ(mHost.mPackets[1].first, 30);
  // The second post carries generation 2 on field 30.
  EXPECT_EQ(mHost.mPackets[1].second, (std::vector<uint8_t>{2, 0xAB}));
}

TEST_F(EffectFixture, ContextFieldsStartZeroedAndTheBaseChunkIsOnlyNamed)
{
  uint8_t field[12];
  // Filled with 0x5A first, so the check proves that the reset zeroed every byte.
  std::memset(field, 0x5A, sizeof(field));
  EXPECT_EQ(mEffect->ResetContextField(AAX_SIPlugRenderContext::eFieldMeters, field, sizeof(field)), AAX_SUCCESS);
  EXPECT_TRUE(std::all_of(std::begin(field), std::end(field), [](uint8_t b) { return b == 0; }));

  // The base reports one chunk, the controls chunk, at index 0.
  int32_t count = 0;
  mEffect->GetNumberOfChunks(&count);
  EXPECT_EQ(count, 1);
  AAX_CTypeID id = 7;
  // An index past the end answers AAX_ERROR_INVALID_CHUNK_INDEX and writes ID 0. An unknown chunk
  // ID answers AAX_ERROR_INVALID_CHUNK_ID and writes size 0.
  EXPECT_EQ(mEffect->GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(mEffect->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, kAAXControlsChunkID);
  uint32_t size = 9;
  EXPECT_EQ(mEffect->GetChunkSize(AAX_FourCC("TLV1"), &size), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(size, 0u);
}

TEST_F(EffectFixture, UninitializeUnregistersEveryParameterAndDropsTheWrappers)
{
  // Every parameter is unregistered in index order and the manager is emptied.
  EXPECT_EQ(mEffect->Uninitialize(), AAX_SUCCESS);
  const std::vector<std::string> expected{"unregister ''", "unregister '1'", "unregister '2'", "unregister '3'"};
  EXPECT_EQ(mHost.mLog, expected);
  int32_t count = -1;
  mEffect->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mHost.mRefs, 1) << "every wrapper released the controller";
  // Once uninitialized, Initialize with nullptr answers AAX_ERROR_NOT_INITIALIZED.
  EXPECT_EQ(mEffect->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
}

TEST_F(EffectFixture, SecondInitializeStartsOverWithTheNewHost)
{
  // A second stack host. Its references must be given back before the test ends.
  FakeController second;
  ASSERT_EQ(mEffect->Initialize(second.Unknown()), AAX_SUCCESS);
  // The fixture cleared the first host's log after Open, so its four entries are the
  // unregistrations of the first setup.
  EXPECT_EQ(mHost.mLog.size(), 4u) << "the first host heard every parameter go";
  EXPECT_EQ(mHost.mRefs, 1);
  EXPECT_EQ(second.mLog.front(), "register ''");
  int32_t count = 0;
  mEffect->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 4);
  // Uninitialize runs here because this host goes out of scope before TearDown releases the
  // effect. The effect must drop its wrappers of this host first.
  mEffect->Uninitialize();
}

TEST(EffectParameters, HostWithoutAutomationLeavesValuesToTheEffect)
{
  // A host offering only the controller interface, so the effect gets no automation delegate.
  struct : HostObject<AAX_IController>
  {
    AAX_Result GetSampleRate(double*) const override { return AAX_SUCCESS; }
    AAX_Result GetInputStemFormat(AAX_EStemFormat*) const override { return AAX_SUCCESS; }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat*) const override { return AAX_SUCCESS; }
    AAX_Result SetSignalLatency(int32_t) override { return AAX_SUCCESS; }
    AAX_Result PostPacket(AAX_CFieldIndex, const void*, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result GetEffectParameters(IACFUnknown**) const override { return AAX_ERROR_UNIMPLEMENTED; }
  } controllerOnly;
  auto* effect = new TestEffect();
  ASSERT_EQ(effect->Initialize(controllerOnly.Unknown()), AAX_SUCCESS);
  // With no delegate, the set stores at once: 0.9 gives real 9, which reads back as 0.9.
  effect->SetParameterNormalizedValue("1", 0.9);
  double value = 0.0;
  effect->GetParameterNormalizedValue("1", &value);
  EXPECT_DOUBLE_EQ(value, 0.9);
  // Destroying the effect released every wrapper it held on this host.
  effect->Release();
  EXPECT_EQ(controllerOnly.mRefs, 1);
}

// ================================================================ editor base

namespace {

class FakeViewContainer : public HostObject<AAX_IViewContainer>
{
public:
  // Gives a fixed window pointer, so the editor's copy can be compared to it.
  AAX_Result GetNativeParentWindow(void** window) const override
  {
    *window = mWindow;
    return AAX_SUCCESS;
  }
  AAX_Result SetViewSize(const AAX_Point& size) override
  {
    mSize = size;
    return AAX_SUCCESS;
  }
  AAX_Result GetModifiers(uint32_t* modifiers) const override
  {
    *modifiers = AAX_eModifiers_Shift;
    return AAX_SUCCESS;
  }
  // Refused, so no parameter mouse handling takes place through this container.
  AAX_Result HandleParameterMouseDown(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }

  void* mWindow = reinterpret_cast<void*>(0x1234);
  AAX_Point mSize;
};

// Logs each view hook and parameter update in call order. The container hook reads the parent
// window back through GetViewContainer.
class TestGUI : public AAX_CEffectGUI
{
public:
  AAX_Result ParameterUpdated(AAX_CParamID id) override
  {
    mCalls.push_back(std::string("updated '") + id + "'");
    return AAX_SUCCESS;
  }
  AAX_IEffectParameters* Effect() const { return GetEffectParameters(); }

  std::vector<std::string> mCalls;
  void* mParentWindow = nullptr;

protected:
  // Logs "contents", the first entry in the expected call order.
  void CreateViewContents() override { mCalls.push_back("contents"); }
  void CreateViewContainer() override
  {
    mParentWindow = GetViewContainer()->GetNativeParentWindow();
    mCalls.push_back("container");
  }
  void DeleteViewContainer() override { mCalls.push_back("delete"); }
};

} // namespace

TEST_F(EffectFixture, EditorFindsItsEffectAndRunsTheViewHooksInOrder)
{
  // Taken after the fixture's Initialize, since the effect already holds references on the
  // controller.
  const int hostRefs = mHost.mRefs;
  auto* gui = new TestGUI();
  // With no host, the editor cannot initialize.
  EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
  ASSERT_EQ(gui->Initialize(mHost.Unknown()), AAX_SUCCESS);
  // The editor finds its effect through the controller's GetEffectParameters.
  EXPECT_EQ(gui->Effect(), static_cast<AAX_IEffectParameters*>(mEffect));

  FakeViewContainer container;
  // Setting a container runs CreateViewContents, then CreateViewContainer, then ParameterUpdated
  // once per parameter in index order. Clearing it runs DeleteViewContainer and releases the
  // container.
  EXPECT_EQ(gui->SetViewContainer(container.Unknown()), AAX_SUCCESS);
  EXPECT_EQ(gui->mParentWindow, container.mWindow);
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_EQ(container.mRefs, 1);

  const std::vector<std::string> expected{"contents",      "container",     "updated ''", "updated '1'",
                                          "updated '2'",   "updated '3'",   "delete"};
  EXPECT_EQ(gui->mCalls, expected);

  // Uninitialize and Release together give back the controller references the editor took.
  gui->Uninitialize();
  gui->Release();
  EXPECT_EQ(mHost.mRefs, hostRefs) << "the editor gave back the controller";
}

// ================================================================ atomic queue and mutex

namespace {

// Makes the queue's Mutex accessor public, so tests can lock it from outside.
template <uint32_t N>
class OwnedQueue : public AAX_CAtomicQueue<int, N>
{
public:
  using AAX_CAtomicQueue<int, N>::Mutex;
};

} // namespace

// Capacity 4 with three elements per round, so over four rounds the ring wraps. Order must hold
// across the wrap. Peek returns the next element without removing it.
TEST(AtomicQueue, KeepsOrderAcrossTheWrap)
{
  AAX_CAtomicQueue<int, 4> queue;
  int values[12];
  for (int round = 0; round < 4; ++round)
  {
    for (int i = 0; i < 3; ++i)
    {
      values[round * 3 + i] = round * 3 + i;
      ASSERT_EQ(queue.Push(&values[round * 3 + i]), AAX_IContainer::eStatus_Success);
    }
    for (int i = 0; i < 3; ++i)
    {
      ASSERT_EQ(queue.Peek(), &values[round * 3 + i]);
      ASSERT_EQ(queue.Pop(), &values[round * 3 + i]);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.Peek(), nullptr);
  }
}

TEST(AtomicQueue, FullQueueRefusesTheNextElementAndKeepsItsOwn)
{
  AAX_CAtomicQueue<int, 4> queue;
  int values[6] = {0, 1, 2, 3, 4, 5};
  // A null element is refused with its own status.
  EXPECT_EQ(queue.Push(nullptr), AAX_IContainer::eStatus_NullElement);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(queue.Push(&values[i]), AAX_IContainer::eStatus_Success);
  // Once four elements are in, further pushes answer eStatus_Full and disturb none of the held
  // elements.
  EXPECT_EQ(queue.Push(&values[4]), AAX_IContainer::eStatus_Full);
  EXPECT_EQ(queue.Push(&values[4]), AAX_IContainer::eStatus_Full);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(queue.Pop(), &values[i]);
  EXPECT_EQ(queue.Pop(), nullptr);

  ASSERT_EQ(queue.Push(&values[4]), AAX_IContainer::eStatus_Success);
  ASSERT_EQ(queue.Push(&values[5]), AAX_IContainer::eStatus_Success);
  // Clear drops both elements pushed after the queue drained.
  queue.Clear();
  EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(AtomicQueue, OwnerOfTheMutexPushesWithoutWaitingAndKeepsTheLock)
{
  OwnedQueue<8> queue;
  int value = 1;
  // The first lock takes the mutex. A second Lock on the owning thread answers false at once
  // rather than blocking.
  ASSERT_TRUE(queue.Mutex().Lock());
  EXPECT_FALSE(queue.Mutex().Lock()) << "the owner passes without taking it again";
  EXPECT_EQ(queue.Push(&value), AAX_IContainer::eStatus_Success);
  EXPECT_TRUE(queue.Mutex().IsOwnedByCurrentThread()) << "the push did not unlock the owner's lock";

  bool otherGotIn = true;
  // Another thread can neither take the held mutex nor unlock it.
  std::thread([&] {
    otherGotIn = queue.Mutex().TryLock();
    EXPECT_FALSE(queue.Mutex().Unlock()) << "only the owner unlocks";
  }).join();
  EXPECT_FALSE(otherGotIn);
  EXPECT_TRUE(queue.Mutex().Unlock());

  // After the owner unlocks, a push from another thread succeeds and leaves the mutex free. The
  // same address was pushed twice, so it pops twice.
  std::thread([&] { EXPECT_EQ(queue.Push(&value), AAX_IContainer::eStatus_Success); }).join();
  EXPECT_FALSE(queue.Mutex().IsOwnedByCurrentThread());
  EXPECT_EQ(queue.Pop(), &value);
  EXPECT_EQ(queue.Pop(), &value);
}

// Three writers push 4000 elements each through 64 slots, retrying while full. One reader checks
// that every element arrives exactly once and that each writer's elements keep their order.
TEST(AtomicQueue, ConcurrentWritersAndOneReaderLoseNothing)
{
  constexpr int kWriters = 3;
  constexpr int kPerWriter = 4000;
  auto queue = std::make_unique<AAX_CAtomicQueue<int, 64>>();
  std::vector<int> values(kWriters * kPerWriter);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kPerWriter; ++i)
      {
        int* element = &values[static_cast<std::size_t>(w * kPerWriter + i)];
        while (queue->Push(element) == AAX_IContainer::eStatus_Full)
          std::this_thread::yield();
      }
    });

  std::vector<int> seen(values.size(), 0);
  std::vector<int> lastFromWriter(kWriters, -1);
  bool inWriterOrder = true;
  for (std::size_t received = 0; received < values.size();)
  {
    int* element = queue->Pop();
    if (!element)
    {
      std::this_thread::yield();
      continue;
    }
    // Elements are addresses in values, so the offset identifies the element.
    const auto index = static_cast<int>(element - values.data());
    ++seen[static_cast<std::size_t>(index)];
    // index / kPerWriter is the writer and index % kPerWriter its position: index 4005 is writer
    // 1's element 5, which must exceed writer 1's last position seen.
    inWriterOrder = inWriterOrder && index % kPerWriter > lastFromWriter[index / kPerWriter];
    lastFromWriter[index / kPerWriter] = index % kPerWriter;
    ++received;
  }
  // Joined after the reader, which returns only once all 12000 elements are out, so the writers
  // have finished pushing.
  for (std::thread& t : writers)
    t.join();
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
  EXPECT_TRUE(inWriterOrder);
  EXPECT_EQ(queue->Pop(), nullptr);
}

// All four slots are usable: HasRoomFor(n) holds exactly while n is at most the free slot count,
// for example 4 - i before the i-th push.
TEST(SingleWriterQueue, FullRefusesAndRoomCountsTheFreeSlotsAcrossTheWrap)
{
  AAX_CSingleWriterQueue<int, 4> queue;
  int values[8] = {};
  EXPECT_EQ(queue.Push(nullptr), AAX_IContainer::eStatus_NullElement);
  for (int round = 0; round < 3; ++round) // each round starts the ring at another slot
  {
    EXPECT_TRUE(queue.HasRoomFor(4));
    EXPECT_FALSE(queue.HasRoomFor(5));
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_TRUE(queue.HasRoomFor(static_cast<uint32_t>(4 - i))) << round << " " << i;
      EXPECT_FALSE(queue.HasRoomFor(static_cast<uint32_t>(5 - i))) << round << " " << i;
      ASSERT_EQ(queue.Push(&values[i]), AAX_IContainer::eStatus_Success);
    }
    EXPECT_EQ(queue.Push(&values[4]), AAX_IContainer::eStatus_Full);
    // A full ring still has room for zero elements.
    EXPECT_TRUE(queue.HasRoomFor(0));
    EXPECT_FALSE(queue.HasRoomFor(1));
    // Both loops together pop all four elements in push order.
    for (int i = 0; i < 4 - round; ++i)
      EXPECT_EQ(queue.Pop(), &values[i]);
    // what is left goes out before the next round's elements
    for (int i = 4 - round; i < 4; ++i)
      EXPECT_EQ(queue.Pop(), &values[i]);
    EXPECT_EQ(queue.Pop(), nullptr);
    // Pushing and popping one more element moves the ring's start by one slot for the next round.
    ASSERT_EQ(queue.Push(&values[7]), AAX_IContainer::eStatus_Success);
    EXPECT_EQ(queue.Peek(), &values[7]);
    EXPECT_EQ(queue.Pop(), &values[7]);
  }
}

// The render thread's hand-back path: one writer that never waits and one reader, in order, nothing lost.
TEST(SingleWriterQueue, OneWriterAndOneReaderOnTheirOwnThreadsLoseNothing)
{
  // 20000 elements through 16 slots. The writer retries while full, and the reader checks each
  // address against the next expected one.
  constexpr int kCount = 20000;
  auto queue = std::make_unique<AAX_CSingleWriterQueue<int, 16>>();
  std::vector<int> values(kCount);
  std::thread writer([&] {
    for (int i = 0; i < kCount; ++i)
      while (queue->Push(&values[static_cast<std::size_t>(i)]) == AAX_IContainer::eStatus_Full)
        std::this_thread::yield();
  });
  int expected = 0;
  bool inOrder = true;
  while (expected < kCount)
  {
    int* element = queue->Pop();
    if (!element)
    {
      std::this_thread::yield();
      continue;
    }
    inOrder = inOrder && element == &values[static_cast<std::size_t>(expected)];
    ++expected;
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(queue->Pop(), nullptr);
}

// ================================================================ records and formats

TEST(Records, RenderContextReadsTheHostsArrayOfFieldPointers)
{
  // the host sees the context as an array of pointers indexed by the declared fields
  void* fields[AAX_SIPlugRenderContext::eNumFields];
  // Each pointer targets its own byte, so a member's value shows which index it came from.
  char targets[AAX_SIPlugRenderContext::eNumFields];
  for (int i = 0; i < AAX_SIPlugRenderContext::eNumFields; ++i)
    fields[i] = &targets[i];
  AAX_SIPlugRenderContext context;
  std::memcpy(&context, fields, sizeof(context));

  // Each named member must sit at its field index. mAdditionalInputNodes runs from index 8 to 22,
  // so it has 15 entries.
  const std::pair<const void*, int> cases[] = {
    {context.mInputs, 0},           {context.mOutputs, 1},       {context.mBufferLength, 2},
    {context.mClock, 3},            {context.mInputNode, 4},     {context.mOutputNode, 5},
    {context.mGlobalNode, 6},       {context.mTransportNode, 7}, {context.mAdditionalInputNodes[0], 8},
    {context.mAdditionalInputNodes[14], 22}, {context.mPrivateData, 23}, {context.mMeters, 24},
    {context.mCurrentStateNumber, 25}, {context.mSideChainChannel, 26},
  };
  for (const auto& [pointer, index] : cases)
    EXPECT_EQ(pointer, &targets[index]) << "field " << index;
}

TEST(Records, MidiPacketAndChunkHeaderHaveTheHostsByteLayout)
{
  // The expectations read the integers little-endian. The bytes hold timestamp 16 at offset 0,
  // length 3 at offset 4, three data bytes from offset 8 and the immediate flag at offset 12.
  const uint8_t packetBytes[16] = {0x10, 0, 0, 0, 3, 0, 0, 0, 0x90, 60, 100, 0, 1, 0, 0, 0};
  AAX_CMidiPacket packet;
  std::memcpy(&packet, packetBytes, sizeof(packet));
  EXPECT_EQ(packet.mTimestamp, 16u);
  EXPECT_EQ(packet.mLength, 3u);
  EXPECT_EQ(packet.mData[0], 0x90);
  EXPECT_EQ(packet.mData[2], 100);
  EXPECT_EQ(packet.mIsImmediate, 1);

  // The record is sized by AllocationSize for four data bytes. Size is written at offset 0, the ID
  // at offset 20 and the first data byte at offset 56, each read back through the header's
  // members.
  std::vector<uint8_t> record(AAX_SHostChunk::AllocationSize(4), 0);
  const int32_t size = 4;
  const AAX_CTypeID id = AAX_FourCC("TLV1");
  std::memcpy(&record[0], &size, 4);
  std::memcpy(&record[20], &id, 4);
  record[56] = 0xEE;
  const auto* chunk = reinterpret_cast<const AAX_SHostChunk*>(record.data());
  EXPECT_EQ(chunk->mSize, 4);
  EXPECT_EQ(chunk->mChunkID, 0x544C5631u);
  EXPECT_EQ(chunk->Data()[0], 0xEE);
}

TEST(StemFormats, EachChannelCountHasItsCodeAndOthersHaveNone)
{
  // Channel counts 1 to 10 and 16 each map to their own format code. 11, 0, negative counts and 32
  // all map to the same no-format code.
  const std::pair<int, uint32_t> cases[] = {
    {1, 0x00000001}, {2, 0x00010002}, {3, 0x00020003}, {4, 0x000E0004}, {5, 0x00050005},
    {6, 0x00060006}, {7, 0x000B0007}, {8, 0x000C0008}, {9, 0x00120009}, {10, 0x000D000A},
    {16, 0x00130010}, {11, 0xFF9C0000}, {0, 0xFF9C0000}, {-2, 0xFF9C0000}, {32, 0xFF9C0000},
  };
  for (const auto& [channels, code] : cases)
    EXPECT_EQ(static_cast<uint32_t>(AAX_StemFormatForChannels(channels)), code) << channels;
  // The no-format code counts zero channels.
  EXPECT_EQ(AAX_StemFormatChannelCount(AAX_eStemFormat_Stereo), 2);
  EXPECT_EQ(AAX_StemFormatChannelCount(AAX_eStemFormat_None), 0);
}

// ================================================================ description wrappers

namespace {

class FakeProperties : public HostObject<AAX_IPropertyMap>
{
public:
  AAX_Result AddProperty(AAX_CPropertyID id, AAX_CPropertyValue value) override
  {
    mProperties.emplace_back(id, value);
    return AAX_SUCCESS;
  }
  std::vector<std::pair<AAX_CPropertyID, AAX_CPropertyValue>> mProperties;
};

class FakeComponent : public HostObject<AAX_IComponentDescriptor>
{
public:
  // Audio input answers AAX_ERROR_NULL_OBJECT, so the test can check that wrappers forward the
  // host's own result. Every other field call succeeds, and all of them log their field index.
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override { return Field(field, AAX_ERROR_NULL_OBJECT); }
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override { return Field(field); }
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override { return Field(field); }
  AAX_Result AddClock(AAX_CFieldIndex field) override { return Field(field); }
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override { return Field(field); }
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeKind, const char*, uint32_t) override
  {
    return Field(field);
  }
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t, int32_t) override { return Field(field); }
  AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID*, uint32_t) override { return Field(field); }
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t, const char*) override { return Field(field); }
  AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t, AAX_EDataInPortKind) override { return Field(field); }
  // Hands out its member map with an added reference, which the wrapper gives back when it is
  // destroyed.
  AAX_Result NewPropertyMap(IACFUnknown** properties) override
  {
    mProperties.AddRef();
    *properties = mProperties.Unknown();
    return AAX_SUCCESS;
  }
  // Keeps the procedure and properties, so the test can check that the wrapper passed the map it
  // created.
  AAX_Result AddProcessProc(AAX_CProcessProc proc, IACFUnknown* properties) override
  {
    mProcessProc = proc;
    mProcessProperties = properties;
    return AAX_SUCCESS;
  }

  AAX_Result Field(AAX_CFieldIndex field, AAX_Result result = AAX_SUCCESS)
  {
    mFields.push_back(field);
    return result;
  }

  FakeProperties mProperties;
  std::vector<AAX_CFieldIndex> mFields;
  AAX_CProcessProc mProcessProc = nullptr;
  IACFUnknown* mProcessProperties = nullptr;
};

class FakeDescriptor : public HostObject<AAX_IEffectDescriptor>
{
public:
  AAX_Result NewComponentDescriptor(IACFUnknown** component) override
  {
    mComponent.AddRef();
    *component = mComponent.Unknown();
    return AAX_SUCCESS;
  }
  AAX_Result AddComponent(IACFUnknown* component) override
  {
    mAdded = component;
    return AAX_SUCCESS;
  }
  AAX_Result AddName(const char*) override { return AAX_SUCCESS; }
  AAX_Result AddCategory(uint32_t) override { return AAX_SUCCESS; }
  AAX_Result AddProcPtr(AAX_CreateObjectProc, AAX_EProcPtrID) override { return AAX_SUCCESS; }

  FakeComponent mComponent;
  IACFUnknown* mAdded = nullptr;
};

class FakeCollection : public HostObject<AAX_ICollection>
{
public:
  AAX_Result NewDescriptor(IACFUnknown** descriptor) override
  {
    // Refuses when mGiveDescriptor is cleared, which makes the collection wrapper give nullptr.
    if (!mGiveDescriptor)
      return AAX_ERROR_NULL_OBJECT;
    mDescriptor.AddRef();
    *descriptor = mDescriptor.Unknown();
    return AAX_SUCCESS;
  }
  AAX_Result AddEffect(const char*, IACFUnknown*) override { return AAX_SUCCESS; }
  AAX_Result AddPackageName(const char*) override { return AAX_SUCCESS; }
  AAX_Result SetManufacturerName(const char*) override { return AAX_SUCCESS; }
  AAX_Result SetPackageVersion(uint32_t) override { return AAX_SUCCESS; }

  FakeDescriptor mDescriptor;
  bool mGiveDescriptor = true;
};

// Empty process procedure whose address is compared after registration.
void NoProcess(void* const*, void* const*) {}

} // namespace

// Wrappers created through the collection are owned by it. Leaving the scope releases the whole
// chain, so every fake's count returns to 1.
TEST(DescriptionWrappers, EachWrapperOwnsWhatItCreatesAndForwardsTheHostsAnswers)
{
  FakeCollection host;
  {
    AAX_VCollection collection(host.Unknown());
    AAX_VEffectDescriptor* descriptor = collection.NewDescriptor();
    ASSERT_NE(descriptor, nullptr);
    AAX_VComponentDescriptor* component = descriptor->NewComponentDescriptor();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->AddAudioIn(AAX_SIPlugRenderContext::eFieldAudioInputs), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(component->AddPrivateData(AAX_SIPlugRenderContext::eFieldPrivateData, 8, 0), AAX_SUCCESS);
    AAX_VPropertyMap* properties = component->NewPropertyMap();
    ASSERT_NE(properties, nullptr);
    properties->AddProperty(AAX_eProperty_CanBypass, 1);
    component->AddProcessProc(&NoProcess, properties);
    descriptor->AddComponent(component);

    void* definition = nullptr;
    // This host does not offer the plug-in definition interface, so the query is refused.
    EXPECT_EQ(collection.GetUnknown()->QueryInterface(kAAXPluginDefinitionID, &definition), ACF_E_NOINTERFACE);
  }
  FakeComponent& component = host.mDescriptor.mComponent;
  // The recorded fields are the audio input and private data indices, in call order. The refused
  // audio input was still logged.
  EXPECT_EQ(component.mFields, (std::vector<AAX_CFieldIndex>{0, 23}));
  EXPECT_EQ(component.mProperties.mProperties, (std::vector<std::pair<AAX_CPropertyID, AAX_CPropertyValue>>{{60, 1}}));
  EXPECT_EQ(component.mProcessProc, &NoProcess);
  EXPECT_EQ(component.mProcessProperties, component.mProperties.Unknown());
  EXPECT_EQ(host.mDescriptor.mAdded, component.Unknown());
  for (int refs : {host.mRefs, host.mDescriptor.mRefs, component.mRefs, component.mProperties.mRefs})
    EXPECT_EQ(refs, 1) << "every reference went back with the wrappers";

  // A host that refuses descriptors makes NewDescriptor give nullptr.
  host.mGiveDescriptor = false;
  AAX_VCollection refusing(host.Unknown());
  EXPECT_EQ(refusing.NewDescriptor(), nullptr);
}
