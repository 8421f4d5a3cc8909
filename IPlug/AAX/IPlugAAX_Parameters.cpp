/*
 * Connects the plug-in's parameters to the AAX host in two ways. DescribeComponent declares one
 * processing component: MIDI, audio, meter and aux-stem fields, a private-data block, a buffered
 * state-number port, a property map and StaticRenderCallback as the process procedure, with every
 * host call passed through Checked. At run time OnHostParamUpdate marks synchronized parameters
 * dirty. PublishParamChanges clones their values into a batch numbered from mStateCounter, queues
 * it on mPendingLists and posts the number to the state-number field. The render callback finds
 * its instance through the address ResetContextField stored, takes batches whose number has been
 * reached, passes their pairs to RenderBlock and hands everything back through the spent queues,
 * which OnHostTimer and the destructor free.
 */
#include "IPlugAAX_Parameters.h"

#include <algorithm>
#include <cstring>

#include "AAX_Exception.h"
#include "AAX_IParameter.h"
#include "AAX_Records.h"
#include "AAX_VDescription.h"
#include "AAX_VHostServices.h"

namespace iplug {

namespace {

// Source name passed with every assertion report from this file.
constexpr const char* kSourcePath = "IPlug\\AAX\\IPlugAAX_Parameters";
constexpr int32_t kPlaceholderSize = 4; // a field this component does not use still takes its index
// Bytes of one posted state number, used by both the port declaration and PostPacket.
constexpr uint32_t kStateNumberSize = sizeof(int64_t);
// a state number below -kStateWrapMargin next to a batch above it means the counter wrapped past the end
constexpr int64_t kStateWrapMargin = 65535;

using Field = AAX_SIPlugRenderContext::EField;

// every host call of the description goes through here: a failure is traced and raised
void Checked(AAX_Result result)
{
  const AAX_CheckedResult checked(result);
  (void)checked;
}

bool IsDue(int64_t batch, int64_t current)
{
  // Example: batch 5 at current 7 is due and batch 10 at current 9 is not; batch 70000 at current
  // -70000 counts as due because the counter wrapped after the batch was numbered.
  const bool wrapped = current < -kStateWrapMargin && batch > kStateWrapMargin;
  return batch <= current || wrapped;
}

// The changes of one render call, in a fixed array so the audio thread never allocates.
void FreeList(NumberedParamChanges* list)
{
  // The list owns its pairs, so each is deleted before the list itself.
  for (ParamValuePair* pair : list->mPairs)
    delete pair;
  delete list;
}

template <typename Queue>
void FreeQueuedLists(Queue& queue)
{
  // Drains until Pop returns null, that is, until the queue is empty.
  while (NumberedParamChanges* list = queue.Pop())
    FreeList(list);
}

template <typename Queue>
void FreeQueuedPairs(Queue& queue)
{
  while (ParamValuePair* pair = queue.Pop())
    delete pair;
}

void DeclareMIDINode(AAX_VComponentDescriptor& component, AAX_CFieldIndex field, bool needed, AAX_EMIDINodeKind kind,
                     const char* name, uint32_t mask)
{
  // Every field index must be declared even when unused, so an unneeded node becomes a placeholder
  // of kPlaceholderSize bytes at the same index.
  if (needed)
    Checked(component.AddMIDINode(field, kind, name, mask));
  else
    Checked(component.AddPrivateData(field, kPlaceholderSize, 0));
}

void DeclareMIDIFields(AAX_VComponentDescriptor& component, const AAX_SIPlugSetup& setup)
{
  DeclareMIDINode(component, Field::eFieldGlobalNode, setup.mNeedsGlobalMIDI, AAX_eMIDINodeKind_Global,
                  setup.mGlobalMIDINodeName, setup.mGlobalMIDIEventMask);
  DeclareMIDINode(component, Field::eFieldInputNode, setup.mNeedsInputMIDI, AAX_eMIDINodeKind_Input,
                  setup.mInputMIDINodeName, setup.mInputMIDIChannelMask);
  DeclareMIDINode(component, Field::eFieldOutputNode, setup.mNeedsOutputMIDI, AAX_eMIDINodeKind_Output,
                  setup.mOutputMIDINodeName, setup.mOutputMIDIChannelMask);
  DeclareMIDINode(component, Field::eFieldTransportNode, setup.mNeedsTransport, AAX_eMIDINodeKind_Transport,
                  "Transport", 0xFFFF);
  // The check only reports; the loop below still runs over all kMaxAdditionalMIDINodes slots.
  AAX_Check(setup.mNumAdditionalInputMIDINodes <= kMaxAdditionalMIDINodes, kSourcePath,
            "setupInfo.mNumAdditionalInputMIDINodes <= kMaxAdditionalMIDINodes");
  // The first mNumAdditionalInputMIDINodes slots become real input nodes and the rest
  // placeholders: with 2 requested, slots 0 and 1 are nodes. All share the main input node's name
  // and mask.
  for (int32_t j = 0; j < kMaxAdditionalMIDINodes; ++j)
    DeclareMIDINode(component, Field::eFieldAdditionalInputNodes + j, j < setup.mNumAdditionalInputMIDINodes,
                    AAX_eMIDINodeKind_Input, setup.mInputMIDINodeName, setup.mInputMIDIChannelMask);
}

void DeclareAudioFields(AAX_VComponentDescriptor& component, const AAX_SIPlugSetup& setup)
{
  Checked(component.AddAudioIn(Field::eFieldAudioInputs));
  Checked(component.AddAudioOut(Field::eFieldAudioOutputs));
  Checked(component.AddAudioBufferLength(Field::eFieldBufferLength));
  Checked(component.AddClock(Field::eFieldClock));
  // With no meters the meter field still takes its index as a placeholder; a negative count counts
  // as none.
  if (setup.mNumMeters >= 1)
    Checked(component.AddMeters(Field::eFieldMeters, setup.mMeterIDs, static_cast<uint32_t>(setup.mNumMeters)));
  else
    Checked(component.AddPrivateData(Field::eFieldMeters, kPlaceholderSize, 0));
  // The side-chain field is declared only when wanted, with no placeholder otherwise.
  if (setup.mWantsSideChain)
    Checked(component.AddSideChainIn(Field::eFieldSideChainInput));
  AAX_Check(setup.mNumAuxOutputStems <= kMaxAuxOutputStems, kSourcePath,
            "setupInfo.mNumAuxOutputStems <= kMaxAuxOutputStems");
  // the setup has room for kMaxAuxOutputStems: a larger count must not read past it
  const int32_t auxStems = std::clamp(setup.mNumAuxOutputStems, 0, kMaxAuxOutputStems);
  // Example: a count of -1 declares no stems, and one above kMaxAuxOutputStems declares only
  // kMaxAuxOutputStems.
  for (std::size_t k = 0; k < static_cast<std::size_t>(auxStems); ++k)
    Checked(component.AddAuxOutputStem(0, static_cast<int32_t>(setup.mAuxOutputStemFormats[k]),
                                       setup.mAuxOutputStemNames[k]));
}

void DeclareInstanceFields(AAX_VComponentDescriptor& component)
{
  // The block ResetContextField later fills with this instance's address, sized for one
  // AAX_SIPlugPrivateData.
  Checked(component.AddPrivateData(Field::eFieldPrivateData, static_cast<int32_t>(sizeof(AAX_SIPlugPrivateData)), 0));
  // Buffered port that receives each number PublishParamChanges posts to eFieldStateNumber.
  Checked(component.AddDataInPort(Field::eFieldStateNumber, kStateNumberSize, AAX_eDataInPortKind_Buffered));
}

void AddProperties(AAX_VPropertyMap& properties, const AAX_SIPlugSetup& setup)
{
  // Every property goes through Checked, so a refused property raises.
  const auto add = [&properties](AAX_EProperty id, int64_t value) {
    Checked(properties.AddProperty(id, static_cast<AAX_CPropertyValue>(value)));
  };
  if (setup.mUseHostGeneratedGUI)
    add(AAX_eProperty_HostGeneratedEditor, 1);
  const bool hybridIn = setup.mHybridInputStemFormat != AAX_eStemFormat_None;
  const bool hybridOut = setup.mHybridOutputStemFormat != AAX_eStemFormat_None;
  // Hybrid formats must come as a pair; the check only reports, and a lone one is not added.
  AAX_Check(hybridIn == hybridOut, kSourcePath,
            "(AAX_eStemFormat_None != setupInfo.mHybridInputStemFormat) == "
            "(AAX_eStemFormat_None != setupInfo.mHybridOutputStemFormat)");
  if (hybridIn && hybridOut)
  {
    add(AAX_eProperty_HybridInputStemFormat, setup.mHybridInputStemFormat);
    add(AAX_eProperty_HybridOutputStemFormat, setup.mHybridOutputStemFormat);
  }
  if (setup.mWantsSideChain)
    add(AAX_eProperty_SideChainInput, 1);
  add(AAX_eProperty_LatencySamples, setup.mLatency);
  add(AAX_eProperty_InputStemFormat, setup.mInputStemFormat);
  add(AAX_eProperty_OutputStemFormat, setup.mOutputStemFormat);
  add(AAX_eProperty_CanBypass, setup.mCanBypass ? 1 : 0);
  add(AAX_eProperty_Constraint300, 1);
  if (setup.mNeedsTransport)
    add(AAX_eProperty_UsesTransport, 1);
  add(AAX_eProperty_ManufacturerID, setup.mManufacturerID);
  add(AAX_eProperty_ProductID, setup.mProductID);
  add(AAX_eProperty_NativePlugInID, setup.mPluginID);
  // The AudioSuite ID is added only when it differs from the setup's default "none" ID.
  if (setup.mAudiosuiteID != AAX_FourCC("none"))
    add(AAX_eProperty_AudioSuitePlugInID, setup.mAudiosuiteID);
  // Multi-mono support is stated only when it is off; otherwise the property is left out.
  if (!setup.mMultiMonoSupport)
    add(AAX_eProperty_MultiMonoSupport, 0);
}

} // namespace

// The pairs delivered to one render call.
struct AAX_CIPlugParameters::DueChanges
{
  // Fixed capacity, so collecting pairs on the audio thread never allocates.
  std::array<ParamValuePair*, AAX_CIPlugParameters::kMaxPairsPerRender> mPairs{};
  int32_t mSize = 0;

  // false when the pair did not fit
  bool Add(ParamValuePair* pair)
  {
    // AAX_Check reports the overflow; the pair is then not stored and stays with its list.
    if (!AAX_Check(mSize < static_cast<int32_t>(mPairs.size()), kSourcePath, "sCap > mSize"))
      return false;
    mPairs[static_cast<std::size_t>(mSize++)] = pair;
    return true;
  }
};

AAX_CIPlugParameters::AAX_CIPlugParameters() = default;

AAX_CIPlugParameters::~AAX_CIPlugParameters()
{
  // Drains all three queues; pairs still inside queued lists are freed together with their list.
  FreeQueuedLists(mPendingLists);
  FreeQueuedLists(mSpentLists);
  FreeQueuedPairs(mSpentPairs);
}

void AAX_CIPlugParameters::RegisterSynchronizedParameter(const AAX_IParameter& parameter)
{
  // The check only reports: a non-automatable parameter is still registered.
  AAX_Check(parameter.Automatable(), kSourcePath, "inParameter.Automatable()");
  // A set, so registering the same identifier twice keeps one entry.
  mSynchronizedParameters.emplace(parameter.Identifier());
  AAX_Check(static_cast<std::size_t>(kSynchronizedParameterQueueSize) >= mSynchronizedParameters.size(), kSourcePath,
            "kSynchronizedParameterQueueSize >= mSynchronizedParameters.size()");
}

AAX_Result AAX_CIPlugParameters::OnHostParamUpdate(AAX_CParamID id, double value, AAX_EUpdateSource source)
{
  // The base update runs first; a change the base rejected is never marked.
  const AAX_Result result = AAX_CEffectParameters::OnHostParamUpdate(id, value, source);
  if (result != AAX_SUCCESS)
    return result;
  // The dirty set holds each parameter once, so several updates before one publication give one
  // pair carrying the value current when the batch is built.
  if (mSynchronizedParameters.contains(std::string_view(id)))
    mDirtyParameters.insert(mParameterManager.GetParameterByID(id));
  return AAX_SUCCESS;
}

AAX_Result AAX_CIPlugParameters::PublishParamChanges()
{
  const AAX_Result dispatched = AAX_CEffectParameters::PublishParamChanges();
  if (dispatched != AAX_SUCCESS)
    return dispatched;

  // The batch takes the counter value from before the increment: the first publication is numbered
  // 0, the next 1.
  const int64_t number = mStateCounter;
  // the counter wraps as a signed number; unsigned arithmetic makes that defined
  mStateCounter = static_cast<int64_t>(static_cast<uint64_t>(mStateCounter) + 1);

  // No batch is queued without dirty parameters, but the number below is posted either way.
  if (!mDirtyParameters.empty())
  {
    auto list = std::make_unique<NumberedParamChanges>();
    list->mStateNumber = number;
    list->mPairs.reserve(mDirtyParameters.size());
    for (AAX_IParameter* parameter : mDirtyParameters)
      list->mPairs.push_back(new ParamValuePair{parameter->Identifier(), parameter->CloneValue()});
    mDirtyParameters.clear();
    // Ownership passes to the queue as a raw pointer; the render side later returns it through the
    // spent queues.
    NumberedParamChanges* pushed = list.release();
    const auto pushResult = mPendingLists.Push(pushed);
    if (!AAX_Check(AAX_IContainer::eStatus_Success == pushResult, kSourcePath,
                   "AAX_IContainer::eStatus_Success == pushResult"))
      FreeList(pushed); // this thread may free; the batch is lost either way
  }

  // Without a controller the number cannot be posted and the host gets not-initialized, though any
  // batch has already been queued.
  AAX_VController* controller = Controller();
  if (!controller)
    return AAX_ERROR_NOT_INITIALIZED;
  // Render calls compare this posted number with each queued batch through IsDue.
  return controller->PostPacket(Field::eFieldStateNumber, &number, kStateNumberSize);
}

AAX_Result AAX_CIPlugParameters::ResetContextField(AAX_CFieldIndex field, void* data, uint32_t size)
{
  // Every field other than private data keeps the base behaviour.
  if (field != Field::eFieldPrivateData)
    return AAX_CEffectParameters::ResetContextField(field, data, size);
  AAX_Check(size == sizeof(AAX_SIPlugPrivateData), kSourcePath, "iDataSize == sizeof(AAX_SIPlugPrivateData)");
  if (!data)
    return AAX_ERROR_NULL_OBJECT;
  std::memset(data, 0, size);
  // a smaller block cannot take the address: the callback then skips this instance
  if (size >= sizeof(AAX_SIPlugPrivateData))
    static_cast<AAX_SIPlugPrivateData*>(data)->mInstance = this;
  return AAX_SUCCESS;
}

AAX_Result AAX_CIPlugParameters::OnHostTimer()
{
  // Frees what the audio thread handed back since the last tick, off the audio thread.
  FreeQueuedLists(mSpentLists);
  FreeQueuedPairs(mSpentPairs);
  return AAX_CEffectParameters::OnHostTimer();
}

// The default block ignores the due pairs; an override may use them only during this call, since
// they are handed back right after it.
void AAX_CIPlugParameters::RenderBlock(AAX_SIPlugRenderContext* /*context*/, ParamValuePair* const* /*pairs*/,
                                       int32_t /*count*/)
{
}

void AAX_CIPlugParameters::HandBackList(NumberedParamChanges* list)
{
  // pairs the spent-pair queue has no room for stay in the list and are freed with it
  std::size_t kept = 0;
  // Example: with three pairs where the spent-pair queue takes the first and refuses the other
  // two, kept ends at 2 and the list holds the two refused pairs.
  for (ParamValuePair* pair : list->mPairs)
    if (mSpentPairs.Push(pair) != AAX_IContainer::eStatus_Success)
      list->mPairs[kept++] = pair;
  // Shrinking a vector never reallocates, so the audio thread does not allocate here.
  list->mPairs.resize(kept);
  // TakeDueLists reserved room for this push before it took the list.
  const auto pushResult = mSpentLists.Push(list);
  AAX_Check(AAX_IContainer::eStatus_Success == pushResult, kSourcePath,
            "AAX_IContainer::eStatus_Success == pushResult");
}

uint32_t AAX_CIPlugParameters::TakeDueLists(int64_t current, TakenLists& taken, DueChanges& due)
{
  uint32_t count = 0;
  // A list leaves the pending queue only when it can be handed back afterwards: with the spent lists full it
  // waits for the timer thread to make room, rather than being lost with its pairs.
  for (NumberedParamChanges* peeked = mPendingLists.Peek();
       peeked && IsDue(peeked->mStateNumber, current) && count < taken.size() && mSpentLists.HasRoomFor(count + 1);
       peeked = mPendingLists.Peek())
  {
    // The check reports if the popped list is not the one just peeked; a null pop ends the loop.
    NumberedParamChanges* list = mPendingLists.Pop();
    AAX_Check(list == peeked, kSourcePath, "poppedPair == numberedStateList");
    if (!list)
      break;
    // The check only reports a batch that would overflow the per-render cap.
    AAX_Check(kMaxPairsPerRender >= due.mSize + static_cast<int64_t>(list->mPairs.size()), kSourcePath,
              "sCap >= mSize + (int64_t)inOther.size()");
    // pairs beyond the cap are not delivered; they go back with their list
    for (ParamValuePair* pair : list->mPairs)
      due.Add(pair);
    // The list is kept even when some pairs did not fit, so it can be handed back whole.
    taken[count++] = list;
  }
  return count;
}

void AAX_CIPlugParameters::RenderWithDueChanges(AAX_SIPlugRenderContext* context)
{
  DueChanges due;
  TakenLists taken;
  // without a state number nothing can be due yet
  const uint32_t count = context->mCurrentStateNumber ? TakeDueLists(*context->mCurrentStateNumber, taken, due) : 0;
  // The block gets the pairs of all due lists together, in the order they were taken.
  RenderBlock(context, due.mPairs.data(), due.mSize);
  // handed back only now: the timer thread frees what it gets, and the block was still using the pairs
  for (uint32_t i = 0; i < count; ++i)
    HandBackList(taken[i]);
}

void AAX_CIPlugParameters::StaticRenderCallback(void* const* first, void* const* last)
{
  // A null bound means there are no contexts to render.
  if (!first || !last)
    return;
  for (void* const* it = first; it < last; ++it)
  {
    auto* context = static_cast<AAX_SIPlugRenderContext*>(*it);
    // Contexts whose private data has no instance yet are skipped.
    if (!context || !context->mPrivateData || !context->mPrivateData->mInstance)
      continue;
    // the field holds what ResetContextField stored: an object of this class
    static_cast<AAX_CIPlugParameters*>(context->mPrivateData->mInstance)->RenderWithDueChanges(context);
  }
}

AAX_Result AAX_CIPlugParameters::DescribeComponent(AAX_VEffectDescriptor& effect, const AAX_SIPlugSetup& setup)
{
  AAX_VComponentDescriptor* component = effect.NewComponentDescriptor();
  // A null descriptor raises through Checked instead of being used.
  if (!component)
    Checked(AAX_ERROR_NULL_OBJECT);

  // Fields are declared MIDI first, then audio, then instance data, all before the property map.
  DeclareMIDIFields(*component, setup);
  DeclareAudioFields(*component, setup);
  DeclareInstanceFields(*component);

  AAX_VPropertyMap* properties = component->NewPropertyMap();
  if (!properties)
    Checked(AAX_ERROR_NULL_OBJECT);
  AddProperties(*properties, setup);

  // The process procedure is registered together with this component's properties.
  Checked(component->AddProcessProc(&StaticRenderCallback, properties));
  Checked(effect.AddComponent(component));
  // Every failure has already raised, so reaching here means all host calls succeeded.
  return AAX_SUCCESS;
}

} // namespace iplug
