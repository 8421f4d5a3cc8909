/*
 * Adapts a framework plug-in to an AAX host. InitEffect builds the master bypass and one host
 * parameter per plug-in parameter, whose identifier is the decimal index plus one, and
 * OnHostParamUpdate parses that identifier back to reach the plug-in parameter. The state chunk is
 * whatever SaveState writes, kept under the plug-in's unique ID. RenderBlock connects channels
 * from the host's stem formats, reads MIDI and transport, runs the host block in pieces no longer
 * than the prepared block size, then posts the queued MIDI output. The editor adapter opens the
 * plug-in's editor in the host window and gives it an IPlugAAXHostView wrapping the host's
 * container.
 */
#include "IPlugAAX.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AAX_IController.h"
#include "AAX_Records.h"
#include "AAX_VController.h"
#include "AAX_VViewContainer.h"
#include "IGraphics.h"
#include "IPlugAAX_RunLoop.h"

namespace iplug {

namespace {

constexpr const char* kBypassName = "Master Bypass";
constexpr const char* kBypassOffText = "bypass";
constexpr const char* kBypassOnText = "on";
constexpr const char* kDefaultHostName = "ProTools";
// Room for any decimal int and its terminating null.
constexpr int kParamIdMaxLength = 32;
constexpr uint32_t kContinuousSteps = 128;
constexpr uint32_t kBypassSteps = 2;
constexpr uint32_t kMidiMessageLength = 3;
// Sysex goes to the host in packets of at most this many bytes.
constexpr int kSysexBytesPerPacket = 4;

// Truncates toward zero, as a C cast would, but keeps values a parameter range cannot hold defined.
int32_t TruncateToInt(double value)
{
  // A NaN would pass through std::clamp unchanged and its conversion to int would be undefined.
  if (std::isnan(value))
    return 0;
  // For example 3.9 gives 3, -2.7 gives -2 and 1e12 gives INT32_MAX.
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The decimal value of the identifier minus 1: -1 for the empty text and for anything not a number.
int ParamIndexFromID(AAX_CParamID id)
{
  if (!id)
    return -1;
  // Cleared first so an ERANGE seen below comes from this strtol call.
  errno = 0;
  // strtol reads the leading digits only: "12" and "12abc" both give 12 and so index 11, while
  // "abc" gives 0.
  const long number = std::strtol(id, nullptr, 10);
  // Zero, negative and non-numeric identifiers all end here, as does a value past INT_MAX.
  if (errno == ERANGE || number <= 0 || number > INT_MAX)
    return -1;
  return static_cast<int>(number - 1);
}

std::unique_ptr<AAX_IParameter> MakeChoiceParameter(const IParam& param, AAX_CParamID id, bool automatable)
{
  // Both directions between each display text and its value truncated to an integer, so the host
  // can show and parse the texts.
  AAX_CStringDisplayDelegate<int32_t>::ValueToText valueToText;
  AAX_CStringDisplayDelegate<int32_t>::TextToValue textToValue;
  for (int j = 0; j < param.DisplayTextCount(); ++j)
  {
    double value = 0.0;
    const char* text = param.DisplayTextAt(j, &value);
    valueToText.emplace(TruncateToInt(value), text);
    textToValue.emplace(text, TruncateToInt(value));
  }
  auto parameter = std::make_unique<AAX_CParameter<int32_t>>(
    id, AAX_CString(param.Name()), TruncateToInt(param.GetDefault()),
    AAX_CLinearTaperDelegate<int32_t, 1>(TruncateToInt(param.GetMin()), TruncateToInt(param.GetMax())),
    AAX_CStringDisplayDelegate<int32_t>(std::move(valueToText), std::move(textToValue)), automatable);
  // One step per display text: an enum with three texts has three steps.
  parameter->SetNumberOfSteps(static_cast<uint32_t>(param.DisplayTextCount()));
  parameter->SetType(AAX_eParameterType_Discrete);
  return parameter;
}

std::unique_ptr<AAX_IParameter> MakeIntParameter(const IParam& param, AAX_CParamID id, bool automatable)
{
  const AAX_CUnitDisplayDelegateDecorator<int32_t> number(AAX_CNumberDisplayDelegate<int32_t, 0, 0>(),
                                                          AAX_CString(param.UnitLabel()));
  const AAX_CIPlugDisplayTextDecorator<int32_t> numberOrText(number, param);
  // With display texts the decorator shows them where they apply; otherwise the host shows the
  // number followed by the unit label.
  const AAX_IDisplayDelegate<int32_t>& display =
    param.DisplayTextCount() > 0 ? static_cast<const AAX_IDisplayDelegate<int32_t>&>(numberOrText) : number;
  auto parameter = std::make_unique<AAX_CParameter<int32_t>>(
    id, AAX_CString(param.Name()), TruncateToInt(param.GetDefault()),
    AAX_CLinearTaperDelegate<int32_t, 1>(TruncateToInt(param.GetMin()), TruncateToInt(param.GetMax())), display,
    automatable);
  parameter->SetNumberOfSteps(kContinuousSteps);
  parameter->SetType(AAX_eParameterType_Continuous);
  return parameter;
}

std::unique_ptr<AAX_IParameter> MakeDoubleParameter(const IParam& param, AAX_CParamID id, bool automatable)
{
  // The taper comes from the plug-in parameter itself, so the host's normalized value maps to the
  // same curve the plug-in uses.
  auto parameter = std::make_unique<AAX_CParameter<double>>(
    id, AAX_CString(param.Name()), param.GetDefault(), AAX_CIPlugTaperDelegate<double>(param),
    AAX_CUnitDisplayDelegateDecorator<double>(AAX_CNumberDisplayDelegate<double, 2, 0>(),
                                              AAX_CString(param.UnitLabel())),
    automatable);
  parameter->SetNumberOfSteps(kContinuousSteps);
  parameter->SetType(AAX_eParameterType_Continuous);
  return parameter;
}

// null for a parameter the host does not see
std::unique_ptr<AAX_IParameter> MakeHostParameter(const IParam& param, AAX_CParamID id)
{
  // A parameter flagged kParamFlagNoAutomation is still created, only without automation.
  const bool automatable = !(param.GetFlags() & kParamFlagNoAutomation);
  switch (param.GetKind())
  {
  case eKindBool:
  case eKindEnum: return MakeChoiceParameter(param, id, automatable);
  case eKindInt: return MakeIntParameter(param, id, automatable);
  case eKindDouble: return MakeDoubleParameter(param, id, automatable);
  default: return nullptr;
  }
}

// Two steps, default off, with the texts shown for the two states.
std::unique_ptr<AAX_CParameter<bool>> MakeBypassParameter(AAX_CParamID id)
{
  auto bypass = std::make_unique<AAX_CParameter<bool>>(id, AAX_CString(kBypassName), false,
                                                       AAX_CBinaryTaperDelegate<bool>(),
                                                       AAX_CBinaryDisplayDelegate<bool>(kBypassOffText, kBypassOnText),
                                                       true);
  bypass->SetNumberOfSteps(kBypassSteps);
  bypass->SetType(AAX_eParameterType_Discrete);
  return bypass;
}

// the channel count of the format the host reports; 0 when it reports none
template <typename Query>
int ChannelCount(const AAX_VController* controller, Query query)
{
  AAX_EStemFormat format = AAX_eStemFormat_None;
  // query is a member-function pointer such as GetInputStemFormat; a missing controller or a
  // failed query gives 0 channels.
  if (!controller || (controller->*query)(&format) != AAX_SUCCESS)
    return 0;
  return AAX_StemFormatChannelCount(format);
}

double TicksToQuarterNotes(int64_t ticks)
{
  // A tick position of twice kAAXTicksPerQuarterNote is 2.0 quarter notes.
  return static_cast<double>(ticks) / static_cast<double>(kAAXTicksPerQuarterNote);
}

void PostSysex(AAX_IMIDINode& node, const ISysexRecord& record)
{
  // A negative size posts nothing and a longer record is cut to kMaxSysexBytes.
  const int size = std::clamp(record.mSize, 0, kMaxSysexBytes);
  for (int pos = 0; pos < size; pos += kSysexBytesPerPacket)
  {
    AAX_CMidiPacket packet;
    // Every packet of the record carries the record's offset, so they arrive together in order.
    packet.mTimestamp = static_cast<uint32_t>(record.mOffset);
    packet.mIsImmediate = 1;
    // A 10-byte record goes out as packets of 4, 4 and 2 bytes.
    packet.mLength = static_cast<uint32_t>(std::min(kSysexBytesPerPacket, size - pos));
    std::memcpy(packet.mData, record.mData + pos, packet.mLength);
    node.PostMIDIPacket(&packet);
  }
}

} // namespace

// The editor's link to the host's view container: the graphics framework knows it only as IHostViewContainer.
class IPlugAAXHostView final : public igraphics::IHostViewContainer
{
public:
  explicit IPlugAAXHostView(const AAX_VViewContainer& container) : mContainer(container) {}

  uint32_t GetModifiers() const override
  {
    uint32_t modifiers = 0;
    // Any failure reads as no modifiers held.
    return mContainer.GetModifiers(&modifiers) == AAX_SUCCESS ? modifiers : 0;
  }
  bool HandleParameterMouseDown(const char* paramID, uint32_t modifiers) override
  {
    return mContainer.HandleParameterMouseDown(paramID, modifiers) == AAX_SUCCESS;
  }
  void SetViewSize(int width, int height) const
  {
    // AAX_Point takes the vertical size first, hence height before width.
    mContainer.SetViewSize(AAX_Point{static_cast<float>(height), static_cast<float>(width)});
  }

private:
  // Refers to the host's container, so this object must go before the container does; the editor
  // adapter resets it when the view container is deleted.
  const AAX_VViewContainer& mContainer;
};

// ---------------------------------------------------------------- MIDI output queue

IPlugAAX::MidiOutQueue::MidiOutQueue()
  : mMessages(std::make_unique<IMidiMessage[]>(kMidiOutGrowth)), mCapacity(kMidiOutGrowth)
{
}

// Reclaims the consumed front first by moving the pending messages down; only a queue already
// starting at 0 grows.
bool IPlugAAX::MidiOutQueue::MakeRoom()
{
  if (mFront > 0)
  {
    std::copy(mMessages.get() + mFront, mMessages.get() + mBack, mMessages.get());
    mBack -= mFront;
    mFront = 0;
    return true;
  }
  // Rounds up to the next multiple of kMidiOutGrowth: 512 becomes 1024, and 700 also becomes 1024.
  const int grown = (mCapacity / kMidiOutGrowth + 1) * kMidiOutGrowth;
  if (grown > kMaxMidiOutMessages)
    return false;
  // nothrow so a failed allocation on the audio thread reports false instead of throwing.
  std::unique_ptr<IMidiMessage[]> messages(new (std::nothrow) IMidiMessage[static_cast<std::size_t>(grown)]);
  if (!messages)
    return false;
  std::copy(mMessages.get(), mMessages.get() + mBack, messages.get());
  mMessages = std::move(messages);
  mCapacity = grown;
  return true;
}

bool IPlugAAX::MidiOutQueue::Add(const IMidiMessage& msg)
{
  if (mBack >= mCapacity && !MakeRoom())
    return false;
  IMidiMessage* first = mMessages.get() + mFront;
  IMidiMessage* last = mMessages.get() + mBack;
  // after the last message whose offset is not larger, so equal offsets keep their order
  IMidiMessage* at = last;
  // The common case of a non-decreasing offset just appends; with offsets 0, 5, 5 a new 3 lands at
  // position 1, after the 0.
  if (mBack > mFront && msg.mOffset < last[-1].mOffset)
    at = std::upper_bound(first, last, msg, [](const IMidiMessage& a, const IMidiMessage& b) {
      return a.mOffset < b.mOffset;
    });
  // Shifts the tail one place right; MakeRoom guaranteed a free slot at mBack.
  std::copy_backward(at, last, last + 1);
  *at = msg;
  ++mBack;
  return true;
}

void IPlugAAX::MidiOutQueue::Flush(int posted, int nFrames)
{
  // The unposted messages are the last ones; a posted count larger than the queue leaves it empty.
  const int remaining = std::max(mBack - mFront - posted, 0);
  std::copy(mMessages.get() + mBack - remaining, mMessages.get() + mBack, mMessages.get());
  mFront = 0;
  mBack = remaining;
  // With 5 queued, 3 posted and nFrames 512, the last 2 move to the front with offsets 512
  // earlier, relative to the next block.
  for (int i = 0; i < remaining; ++i)
    mMessages[static_cast<std::size_t>(i)].mOffset -= nFrames;
}

// ---------------------------------------------------------------- construction

IPlugAAX::IPlugAAX(const IPluginConfig& config, const InstanceInfo& /*info*/, int maxLatency)
  : IPlugAPIBase(config, eApiAAX), IPlugProcessor(config), AAX_CIPlugParameters()
{
  // Every channel starts connected; RenderBlock narrows this to what the host's formats carry.
  ConnectChannels(eRouteInput, 0, NChannels(eRouteInput), true);
  ConnectChannels(eRouteOutput, 0, NChannels(eRouteOutput), true);
  if (NChannels(eRouteInput) > 0)
    CreateLatencyDelay(std::max(maxLatency, config.latency));
  ChangeBlockSize(kInitialBlockSize);
  // The main bus's channel count, which is also the index of the side-chain channel in the input
  // list.
  mMainInputChannels = MostChannelsOnBus(eRouteInput, 0);
  // Sized once here so AttachPiece only writes into them on the audio thread.
  mInPiece.assign(static_cast<std::size_t>(NChannels(eRouteInput)), nullptr);
  mOutPiece.assign(static_cast<std::size_t>(NChannels(eRouteOutput)), nullptr);
  CreateTimer();
}

IPlugAAX::~IPlugAAX()
{
  // the tick calls into the plug-in, whose part of the object goes first
  StopTimer();
}

AAX_Result IPlugAAX::InitEffect()
{
  if (GetHost() == eHostNotIdentified)
    SetHost(kDefaultHostName, 0);

  AAX_CString bypassID;
  GetMasterBypassParameter(&bypassID);
  auto bypass = MakeBypassParameter(bypassID.Get());
  // The raw pointer is taken before ownership moves into the manager; if the manager refuses it,
  // RenderBlock treats the plug-in as never bypassed.
  mBypassParam = bypass.get();
  if (!mParameterManager.AddParameter(std::move(bypass)))
    mBypassParam = nullptr;

  // a repeated initialisation starts from a fresh manager
  mParamIds.clear();
  // Reserving the full count means emplace_back never reallocates, so a c_str taken for an earlier
  // parameter keeps pointing at its string.
  mParamIds.reserve(static_cast<std::size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
  {
    char id[kParamIdMaxLength];
    // Index 0 becomes the identifier "1".
    std::snprintf(id, sizeof(id), "%i", i + 1);
    mParamIds.emplace_back(id);
    mParameterManager.AddParameter(MakeHostParameter(*GetParam(i), mParamIds.back().c_str()));
  }

  double sampleRate = 0.0;
  // The sample rate is taken from the controller when it answers; otherwise the current one stays.
  if (Controller() && Controller()->GetSampleRate(&sampleRate) == AAX_SUCCESS)
    SetSampleRate(sampleRate);
  ResetProcessing();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::Uninitialize()
{
  // The manager owns the bypass object, so the pointer is cleared before the base uninitialisation
  // tears the parameters down.
  mBypassParam = nullptr;
  return AAX_CIPlugParameters::Uninitialize();
}

const char* IPlugAAX::ParamID(int paramIdx) const
{
  // Before InitEffect the list is empty, so every index gives null.
  if (paramIdx < 0 || paramIdx >= static_cast<int>(mParamIds.size()))
    return nullptr;
  return mParamIds[static_cast<std::size_t>(paramIdx)].c_str();
}

// ---------------------------------------------------------------- host -> plug-in

AAX_Result IPlugAAX::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size)
{
  switch (type)
  {
  case AAX_eNotification_OfflineStart: SetRenderingOffline(true); break;
  case AAX_eNotification_OfflineEnd: SetRenderingOffline(false); break;
  case AAX_eNotification_TrackName:
    if (data)
      mTrackName = static_cast<const AAX_IString*>(data)->Get();
    break;
  default: break;
  }
  return AAX_CIPlugParameters::NotificationReceived(type, data, size);
}

AAX_Result IPlugAAX::OnHostParamUpdate(AAX_CParamID id, double value, AAX_EUpdateSource /*source*/)
{
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
  // refused before either side changes: the host's object would clamp a NaN or infinity to one end of its
  // range while the plug-in parameter keeps its value, and the two would disagree from then on
  if (!parameter || !std::isfinite(value))
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // The host's object is updated first; an identifier that parses to no plug-in index updates
  // nothing else.
  parameter->UpdateNormalizedValue(value);

  const int index = ParamIndexFromID(id);
  if (index >= 0 && index < NParams())
    SetParamFromHost(index, value, true);

  // Marks the parameter for the packet dispatcher and counts the change.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
  return result;
}

// The idle timer belongs to the thread that created the effect: a call on any other thread fires nothing.
AAX_Result IPlugAAX::OnHostTimer()
{
  const AAX_Result result = AAX_CIPlugParameters::OnHostTimer();
  PumpTimersFromHost();
  return result;
}

// ---------------------------------------------------------------- chunks

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID)
{
  if (!chunkID)
    return AAX_ERROR_NULL_OBJECT;
  *chunkID = index == 0 ? static_cast<AAX_CTypeID>(GetUniqueID()) : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size)
{
  if (!size)
    return AAX_ERROR_NULL_OBJECT;
  *size = 0;
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID()))
    return AAX_ERROR_INVALID_CHUNK_ID;
  // a size of 0 with success would have the host save an empty state it cannot restore
  IDataChunk state;
  // A failed save is reported as an error rather than as a size.
  if (!SaveState(state))
    return AAX_ERROR_INVALID_CHUNK_ID;
  *size = static_cast<uint32_t>(state.Size());
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkID, AAX_SHostChunk* chunk)
{
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID()))
    return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk)
    return AAX_ERROR_NULL_OBJECT;
  IDataChunk state;
  if (!SaveState(state))
    return AAX_ERROR_INVALID_CHUNK_ID;
  // the record's size is the room the host made, from an earlier size query the state may have outgrown
  if (chunk->mSize < state.Size())
    return AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;
  chunk->mSize = state.Size();
  std::memcpy(chunk->Data(), state.Data(), static_cast<std::size_t>(state.Size()));
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkID, const AAX_SHostChunk* chunk)
{
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID()))
    return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk)
    return AAX_ERROR_NULL_OBJECT;
  // a record that claims a negative size cannot be read at all
  if (chunk->mSize < 0)
    return AAX_ERROR_INVALID_CHUNK_ID;

  IDataChunk state;
  // The host's bytes are copied so CheckState and LoadState read the plug-in's own chunk.
  state.AppendBytes(chunk->Data(), chunk->mSize);
  // a damaged state is refused whole: half of it would leave a mix of two states nobody saved
  if (CheckState(state, 0) < 0)
    return AAX_ERROR_INVALID_CHUNK_ID;
  LoadState(state, 0);

  // the host's parameters follow the restored values; a parameter without one answers an error, ignored
  for (int i = 0; i < NParams(); ++i)
    SetParameterNormalizedValue(ParamID(i), GetParam(i)->NormalizedValue());
  OnStateRestored();
  mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
  return AAX_SUCCESS;
}

// The parameter values are compared where the plug-in's state keeps them, which need not be its first byte.
AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SHostChunk* chunk, AAX_CBoolean* isEqual)
{
  if (!chunk || !isEqual)
    return AAX_ERROR_NULL_OBJECT;
  if (chunk->mChunkID != static_cast<AAX_CTypeID>(GetUniqueID()))
  {
    *isEqual = true;
    return AAX_SUCCESS;
  }
  const int position = StateParamBlockPosition();
  // With the block at byte 16 and a chunk of 100 bytes, the last 84 are compared; a chunk shorter
  // than the position, or no position, counts as different.
  const bool readable = position >= 0 && chunk->mSize >= position;
  *isEqual = readable && CompareStateChecked(chunk->Data() + position, chunk->mSize - position, 0);
  return AAX_SUCCESS;
}

// ---------------------------------------------------------------- rendering

void IPlugAAX::ReadMidiInput(const AAX_SIPlugRenderContext& context)
{
  if (!DoesMidiIn() || !context.mInputNode)
    return;
  const AAX_CMidiStream* stream = context.mInputNode->GetNodeBuffer();
  if (!stream || !stream->mBuffer)
    return;
  for (uint32_t i = 0; i < stream->mBufferSize; ++i)
  {
    const AAX_CMidiPacket& packet = stream->mBuffer[i];
    IMidiMessage msg;
    // The packet's timestamp is the message's offset within the block.
    msg.mOffset = static_cast<int32_t>(packet.mTimestamp);
    msg.mStatus = packet.mData[0];
    msg.mData1 = packet.mData[1];
    msg.mData2 = packet.mData[2];
    HandleMidiMessage(msg);
    // Each message is also queued for the editor as well as processed.
    QueueMidiForEditor(msg);
  }
}

void IPlugAAX::ConnectInputs(const AAX_SIPlugRenderContext& context, int nIn)
{
  const int maxIn = NChannels(eRouteInput);
  // With 4 inputs and nIn 2, channels 0 and 1 are connected and 2 and 3 are not.
  ConnectChannels(eRouteInput, 0, nIn, true);
  ConnectChannels(eRouteInput, nIn, maxIn - nIn, false);
  const int sideChain = context.mSideChainChannel ? *context.mSideChainChannel : 0;
  mMainInputsConnected = std::clamp(nIn, 0, maxIn);
  // A side chain needs a second input bus, a positive side-chain channel index from the host and
  // input buffers.
  mSideChainConnected = MostBuses(eRouteInput) > 1 && sideChain > 0 && context.mInputs;
  if (mSideChainConnected)
    ConnectChannels(eRouteInput, mMainInputChannels, 1, true);
}

void IPlugAAX::ConnectOutputs(int nOut)
{
  const int maxOut = NChannels(eRouteOutput);
  // All outputs connected, then the ones the host's format has no buffers for are disconnected
  // again.
  ConnectChannels(eRouteOutput, 0, maxOut, true);
  // with one output bus the host's format says how many of our outputs it has buffers for
  if (MostBuses(eRouteOutput) == 1)
    ConnectChannels(eRouteOutput, nOut, maxOut - nOut, false);
}

void IPlugAAX::AttachPiece(const AAX_SIPlugRenderContext& context, int offset, int nFrames)
{
  // Each channel pointer moves offset frames on; a missing host array or channel becomes null.
  const auto advance = [offset](float* const* host, std::vector<float*>& piece, int count) {
    for (int c = 0; c < count; ++c)
      piece[static_cast<std::size_t>(c)] = host && host[c] ? host[c] + offset : nullptr;
  };
  // Instruments take no audio input.
  if (GetPlugKind() != eInstrument)
  {
    advance(context.mInputs, mInPiece, mMainInputsConnected);
    AttachHostBuffers(eRouteInput, 0, mMainInputsConnected, mInPiece.data(), nFrames);
    if (mSideChainConnected)
    {
      // The host's side-chain buffer sits at index *mSideChainChannel of mInputs; it is advanced
      // into slot 0 and attached at the side-chain position.
      advance(context.mInputs + *context.mSideChainChannel, mInPiece, 1);
      AttachHostBuffers(eRouteInput, mMainInputChannels, 1, mInPiece.data(), nFrames);
    }
  }
  advance(context.mOutputs, mOutPiece, ConnectedChannelCount(eRouteOutput));
  AttachHostBuffers(eRouteOutput, 0, NChannels(eRouteOutput), mOutPiece.data(), nFrames);
}

void IPlugAAX::ReadTransport()
{
  // Without a transport the default-constructed info goes out; each field the host fails to give
  // keeps its default.
  ITransportInfo info;
  if (mTransport)
  {
    double tempo = 0.0;
    bool playing = false;
    int32_t numerator = 0, denominator = 0;
    int64_t ticks = 0, sample = 0, loopStart = 0, loopEnd = 0;
    bool looping = false;
    if (mTransport->GetCurrentTempo(&tempo) == AAX_SUCCESS)
      info.mTempo = tempo;
    if (mTransport->IsTransportPlaying(&playing) == AAX_SUCCESS)
      info.mTransportIsRunning = playing;
    if (mTransport->GetCurrentMeter(&numerator, &denominator) == AAX_SUCCESS)
    {
      info.mNumerator = numerator;
      info.mDenominator = denominator;
    }
    if (mTransport->GetCurrentTickPosition(&ticks) == AAX_SUCCESS)
      info.mPPQPos = std::max(TicksToQuarterNotes(ticks), 0.0);
    if (mTransport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS)
      info.mSamplePos = static_cast<double>(sample);
    if (mTransport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd) == AAX_SUCCESS)
    {
      info.mTransportLoopEnabled = looping;
      info.mCycleStart = TicksToQuarterNotes(loopStart);
      info.mCycleEnd = TicksToQuarterNotes(loopEnd);
    }
  }
  mTimeInfo = info;
}

void IPlugAAX::PostMidiOutput(const AAX_SIPlugRenderContext& context, int nFrames)
{
  AAX_IMIDINode* node = DoesMidiOut() ? context.mOutputNode : nullptr;
  if (!node)
  {
    // nobody takes them: keep the queue from growing block after block
    mMidiOutQueue.Flush(static_cast<int>(mMidiOutQueue.end() - mMidiOutQueue.begin()), nFrames);
    return;
  }
  int posted = 0;
  for (const IMidiMessage& msg : mMidiOutQueue)
  {
    AAX_CMidiPacket packet;
    packet.mTimestamp = static_cast<uint32_t>(msg.mOffset);
    packet.mLength = kMidiMessageLength;
    packet.mData[0] = msg.mStatus;
    packet.mData[1] = msg.mData1;
    packet.mData[2] = msg.mData2;
    packet.mIsImmediate = 1;
    node->PostMIDIPacket(&packet);
    ++posted;
  }
  // All queued messages were posted, so this empties the queue.
  mMidiOutQueue.Flush(posted, nFrames);

  ISysexRecord record;
  // Editor sysex is posted after the short messages.
  while (PopSysexFromEditor(record))
    PostSysex(*node, record);
}

void IPlugAAX::RenderBlock(AAX_SIPlugRenderContext* context, ParamValuePair* const* /*pairs*/, int32_t /*count*/)
{
  if (!context)
    return;
  // Read once, so the whole block is either processed or bypassed.
  const bool bypass = mBypassParam && mBypassParam->GetValue();

  const int nIn = ChannelCount(Controller(), &AAX_VController::GetInputStemFormat);
  const int nOut = ChannelCount(Controller(), &AAX_VController::GetOutputStemFormat);

  ReadMidiInput(*context);
  mTransport = context->mTransportNode ? context->mTransportNode->GetTransport() : nullptr;

  // A missing length means 0 frames.
  const int nFrames = context->mBufferLength ? std::max(*context->mBufferLength, 0) : 0;
  if (GetPlugKind() != eInstrument)
    ConnectInputs(*context, nIn);
  ConnectOutputs(nOut);
  if (!bypass)
  {
    ReadTransport();
    IMidiMessage msg;
    // While bypassed, editor MIDI stays queued for a later block.
    while (PopMidiFromEditor(msg))
      HandleMidiMessage(msg);
  }

  // The scratch buffers hold one prepared block: a longer host block runs in pieces of it, so a host that
  // grows its buffer mid-stream neither allocates nor resets the engine.
  const int piece = std::max(GetBlockSize(), 1);
  int pos = 0;
  // A do-while runs at least once, even for 0 frames; a host block of 1200 with pieces of 512 runs
  // as 512, 512 and 176.
  do
  {
    const int n = std::min(piece, nFrames - pos);
    AttachPiece(*context, pos, n);
    if (bypass)
      RunBypassed(n);
    else
      RunBlock(n);
    pos += n;
  } while (pos < nFrames);

  PostMidiOutput(*context, nFrames);
  // Cleared so nothing uses the transport after the call that fetched it.
  mTransport = nullptr;
}

// ---------------------------------------------------------------- plug-in -> host

void IPlugAAX::BeginHostParamGesture(int paramIdx)
{
  // ParamID is null outside the list or before InitEffect, so such indices are ignored.
  if (const char* id = ParamID(paramIdx))
    TouchParameter(id);
}

void IPlugAAX::EndHostParamGesture(int paramIdx)
{
  if (const char* id = ParamID(paramIdx))
    ReleaseParameter(id);
}

void IPlugAAX::NotifyHostOfParamChange(int paramIdx, double normalized)
{
  if (const char* id = ParamID(paramIdx))
    SetParameterNormalizedValue(id, normalized);
}

bool IPlugAAX::EmitMidiMessage(const IMidiMessage& msg)
{
  return mMidiOutQueue.Add(msg);
}

void IPlugAAX::ApplyLatency(int samples)
{
  // The host is told first when a controller exists; the processing frame always is.
  if (AAX_VController* controller = Controller())
    controller->SetSignalLatency(samples);
  IPlugProcessor::ApplyLatency(samples);
}

void IPlugAAX::GetTrackName(std::string& name)
{
  name = mTrackName;
}

bool IPlugAAX::ResizeEditorWindow(int width, int height)
{
  // Without an editor there is nothing to resize and the answer is still true.
  if (!HasEditor())
    return true;
  igraphics::IGraphics* view = GetEditorView();
  const bool changed = width != GetEditorWidth() || height != GetEditorHeight();
  // The host is asked only for a real change, and only when the view's container is the AAX one.
  if (view && changed)
    if (auto* hostView = dynamic_cast<IPlugAAXHostView*>(view->GetViewContainer()))
      hostView->SetViewSize(width, height);
  // The editor's recorded size is set whether or not the host was told.
  SetEditorSize(width, height);
  return true;
}

// ---------------------------------------------------------------- editor adapter

AAX_CEffectGUI_IPLUG::AAX_CEffectGUI_IPLUG() = default;

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG()
{
  // the base destructor cannot reach DeleteViewContainer any more
  Uninitialize();
}

void AAX_CEffectGUI_IPLUG::CreateViewContents()
{
  // Null for an effect that is not an IPlugAAX, which leaves the other methods doing nothing.
  mPlug = dynamic_cast<IPlugAAX*>(GetEffectParameters());
}

void AAX_CEffectGUI_IPLUG::CreateViewContainer()
{
  AAX_VViewContainer* container = GetViewContainer();
  void* parent = container ? container->GetNativeParentWindow() : nullptr;
  // Nothing opens without a host window, a plug-in and an editor.
  if (!parent || !mPlug || !mPlug->HasEditor())
    return;
  mPlug->OpenEditor(parent);
  if (igraphics::IGraphics* view = mPlug->GetEditorView())
  {
    mHostView = std::make_unique<IPlugAAXHostView>(*container);
    view->SetViewContainer(mHostView.get());
  }
}

void AAX_CEffectGUI_IPLUG::DeleteViewContainer()
{
  if (!mPlug)
    return;
  // The view drops the container before the editor closes and the host view is destroyed, so it
  // never points at a freed object.
  if (igraphics::IGraphics* view = mPlug->GetEditorView())
    view->SetViewContainer(nullptr);
  mPlug->CloseEditor();
  mHostView.reset();
}

AAX_Result AAX_CEffectGUI_IPLUG::GetViewSize(AAX_Point* size) const
{
  // Without an editor the size is left as it is, still with success.
  if (size && mPlug && mPlug->HasEditor())
  {
    size->mVert = static_cast<float>(mPlug->GetEditorHeight());
    size->mHorz = static_cast<float>(mPlug->GetEditorWidth());
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::ParameterUpdated(AAX_CParamID /*id*/)
{
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::SetControlHighlightInfo(AAX_CParamID id, AAX_CBoolean highlighted,
                                                         AAX_EHighlightColor color)
{
  igraphics::IGraphics* view = mPlug ? mPlug->GetEditorView() : nullptr;
  if (!view)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // An identifier that is not a plug-in index reaches the view as -1.
  view->SetHostHighlight(ParamIndexFromID(id), highlighted != 0, color);
  return AAX_SUCCESS;
}

} // namespace iplug
