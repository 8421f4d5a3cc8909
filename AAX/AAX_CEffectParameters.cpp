/*
 * Implements the effect's host-facing parameter interface: each query or change resolves the
 * parameter by ID through Find and reads from it or writes to it, returning a status code.
 * Initialize builds the controller, automation delegate and transport from the host's object,
 * wires them into the packet dispatcher and parameter manager, then runs InitEffect and counts the
 * chunked parameters. Uninitialize unwinds the same objects, and the destructor calls it too. Host
 * value updates go through OnHostParamUpdate, which marks the ID dirty in the dispatcher and
 * counts values that changed; PublishParamChanges returns what the dispatcher's Dispatch reports.
 * One controls chunk is declared, and the calls that read or write its contents report
 * unimplemented.
 */
#include "AAX_CEffectParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "AAX_Errors.h"
#include "AAX_IParameter.h"
#include "AAX_VHostServices.h"

namespace {

// Location text passed with each AAX_Check in this file.
constexpr const char* kSourcePath = "AAX\\AAX_CEffectParameters";
// Only the controls chunk exists, so GetChunkIDFromIndex answers index 0 and nothing else.
constexpr int32_t kNumChunks = 1;

// a relative change keeps the value inside 0..1; a delta that is not a number changes nothing
double ApplyDelta(double current, double delta)
{
  // Example: current 0.9 and delta 0.25 give 1.15, which is clamped to 1.0. An infinite delta
  // clamps to 0 or 1, and only a NaN sum returns current unchanged.
  const double moved = current + delta;
  return std::isnan(moved) ? current : std::clamp(moved, 0.0, 1.0);
}

// A null out is skipped, so callers may pass no string for a text result and still get their
// status code.
void SetText(AAX_IString* out, const char* text)
{
  if (out)
    out->Set(text);
}

} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
  // Parameters and host objects are released here even when the host never called Uninitialize.
  Uninitialize();
}

ACFRESULT AAX_CEffectParameters::QueryInterface(const acfIID& iid, void** out)
{
  // With no place to write the answer, ACF_E_UNEXPECTED is returned before anything else happens.
  if (!out)
    return ACF_E_UNEXPECTED;
  *out = nullptr;
  // Every IID that is answered, whether IACFUnknown's or one listed in kInterfaceIDs, hands out
  // the same AAX_IEffectParameters pointer.
  const bool answered = iid == IACFUnknown::kInterfaceID ||
                        std::ranges::find(kInterfaceIDs, iid) != std::end(kInterfaceIDs);
  if (!answered)
    return ACF_E_NOINTERFACE;
  // The reference is taken before the pointer is handed out; the caller owns it and must Release
  // it.
  InternalAddRef();
  *out = static_cast<AAX_IEffectParameters*>(this);
  return ACF_OK;
}

uint32_t AAX_CEffectParameters::AddRef()
{
  return InternalAddRef();
}

uint32_t AAX_CEffectParameters::Release()
{
  return InternalRelease();
}

// ---- lifecycle

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* controller)
{
  // A null controller fails without touching any state set by an earlier Initialize.
  if (!controller)
    return AAX_ERROR_NOT_INITIALIZED;
  // a repeated initialisation starts over: the parameters must not keep the old delegate
  if (mController)
    Uninitialize();
  // Any exception becomes AAX_ERROR_UNKNOWN_EXCEPTION, and the objects already built stay assigned
  // until the next Uninitialize or Initialize.
  try
  {
    mController = std::make_unique<AAX_VController>(controller);
    mAutomationDelegate = std::make_unique<AAX_VAutomationDelegate>(controller);
    mTransport = std::make_unique<AAX_VTransport>(controller);
    // Both the dispatcher and the parameter manager are wired before InitEffect, so parameters it
    // adds can use them.
    mPacketDispatcher.Initialize(mController.get());
    // a host without automation leaves parameters to store their values themselves
    mParameterManager.Initialize(mAutomationDelegate->IsValid() ? mAutomationDelegate.get() : nullptr);
    const AAX_Result result = InitEffect();
    // This runs after InitEffect so that the parameters it added are counted, and it runs even
    // when InitEffect reported a failure, whose result is still returned.
    CountChunkedParameters();
    return result;
  }
  catch (...)
  {
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
  // Parameters go first, and the manager and dispatcher are detached, before the objects they were
  // handed are destroyed, so neither keeps a pointer to a freed object.
  mParameterManager.RemoveAllParameters();
  mParameterManager.Initialize(nullptr);
  mPacketDispatcher.Initialize(nullptr);
  mTransport.reset();
  mAutomationDelegate.reset();
  mController.reset();
  return AAX_SUCCESS;
}

void AAX_CEffectParameters::CountChunkedParameters()
{
  AAX_CString bypassID;
  GetMasterBypassParameter(&bypassID);
  const bool hasBypass = Find(bypassID.Get()) != nullptr;
  // Example: five parameters, one of them the master bypass, give four chunked parameters.
  mNumChunkedParameters = mParameterManager.NumParameters() - (hasBypass ? 1 : 0);
  AAX_Check(mNumChunkedParameters >= 0, kSourcePath, "mNumChunkedParameters >= 0");
}

AAX_Result AAX_CEffectParameters::InitEffect()
{
  // This adds no parameters and succeeds, so an effect that adds none has an empty parameter list.
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t /*size*/)
{
  // Only the pointer's presence counts: a non-null payload turns the preview parameter on and a
  // null one turns it off. Its contents and size are never read, and other notification types are
  // ignored.
  if (type == AAX_eNotification_Preview)
    if (AAX_IParameter* preview = Find(kAAXPreviewID))
      preview->SetValueWithBool(data != nullptr);
  return AAX_SUCCESS;
}

// ---- parameter queries

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
  if (!count)
    return AAX_ERROR_NULL_OBJECT;
  *count = mParameterManager.NumParameters();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* id) const
{
  // The bypass ID is written only when such a parameter exists; success is returned either way.
  SetText(id, Find(kAAXMasterBypassID) ? kAAXMasterBypassID : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID id, AAX_CBoolean* automatable) const
{
  if (!automatable)
    return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = Find(id);
  *automatable = parameter && parameter->Automatable();
  return parameter ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID id, int32_t* steps) const
{
  const AAX_IParameter* parameter = Find(id);
  // The ID is checked before the out pointer, so an unknown ID reports an invalid ID even when
  // steps is null.
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!steps)
    return AAX_ERROR_NULL_OBJECT;
  const uint32_t count = parameter->GetNumberOfSteps();
  // Example: 3,000,000,000 steps does not fit in int32_t, so the overflow error is returned and
  // *steps is left alone.
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    return AAX_ERROR_SIGNED_INT_OVERFLOW;
  *steps = static_cast<int32_t>(count);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_IString* name) const
{
  const AAX_IParameter* parameter = Find(id);
  // An unknown ID yields an empty name and still reports success.
  SetText(name, parameter ? parameter->Name().Get() : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars) const
{
  const AAX_IParameter* parameter = Find(id);
  SetText(name, parameter ? parameter->ShortenedName(maxChars).Get() : "");
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!value)
    return AAX_ERROR_NULL_OBJECT;
  *value = parameter->GetNormalizedDefaultValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalizedValue(AAX_CParamID id, double value)
{
  AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // The value is handed to the parameter without any range or finiteness check here.
  parameter->SetNormalizedDefaultValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID id, AAX_EParameterType* type) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!type)
    return AAX_ERROR_NULL_OBJECT;
  *type = parameter->GetType();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterOrientation(AAX_CParamID id,
                                                          AAX_EParameterOrientation* orientation) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!orientation)
    return AAX_ERROR_NULL_OBJECT;
  *orientation = parameter->GetOrientation();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameter(AAX_CParamID id, AAX_IParameter** parameter)
{
  if (!parameter)
    return AAX_ERROR_NULL_OBJECT;
  *parameter = Find(id);
  // On an unknown ID, *parameter is set to null as well as the error being returned.
  return *parameter ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID id, int32_t* index) const
{
  if (!index)
    return AAX_ERROR_NULL_OBJECT;
  *index = mParameterManager.GetParameterIndex(id);
  // A negative index from the manager means the ID is unknown, and that negative value is still
  // left in *index.
  return *index >= 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* id) const
{
  const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
  // An out-of-range index writes an empty ID and returns an invalid-ID error.
  SetText(id, parameter ? parameter->Identifier() : "");
  return parameter ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::GetParameterValueInfo(AAX_CParamID /*id*/, int32_t /*selector*/,
                                                        int32_t* value) const
{
  // For every ID and selector, 0 is written and unimplemented is reported.
  if (value)
    *value = 0;
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID id, double* value,
                                                              const AAX_IString& text) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!value)
    return AAX_ERROR_NULL_OBJECT;
  // On a failed conversion, INVALID_STRING_CONVERSION is returned.
  if (!parameter->GetNormalizedValueFromString(AAX_CString(text.Get()), value))
    return AAX_ERROR_INVALID_STRING_CONVERSION;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                              int32_t maxChars) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  AAX_CString formatted;
  // The output text is written only when formatting succeeds; on failure it keeps its earlier
  // contents.
  if (!parameter->GetStringFromNormalizedValue(value, maxChars, &formatted))
    return AAX_ERROR_INVALID_STRING_CONVERSION;
  SetText(text, formatted.Get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, AAX_IString* text, int32_t maxChars) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  AAX_CString formatted;
  const bool ok = parameter->GetValueString(maxChars, &formatted);
  // a display without a text for the value still has something to show ("String Not Found")
  SetText(text, formatted.Get());
  // The text has already been written whether or not the conversion succeeded.
  return ok ? AAX_SUCCESS : AAX_ERROR_INVALID_STRING_CONVERSION;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value) const
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!value)
    return AAX_ERROR_NULL_OBJECT;
  *value = parameter->GetNormalizedValue();
  return AAX_SUCCESS;
}

// ---- parameter changes

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
  AAX_IParameter* parameter = Find(id);
  // a NaN or infinity is no value: taken, the object would show one end of its range
  if (!parameter || !std::isfinite(value))
    return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->SetNormalizedValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID id, double delta)
{
  AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // Example: 0.2 with a delta of -0.5 gives -0.3, which is clamped to 0.0 before it is stored.
  parameter->SetNormalizedValue(ApplyDelta(parameter->GetNormalizedValue(), delta));
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id)
{
  AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->Touch();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id)
{
  AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->Release();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterTouch(AAX_CParamID /*id*/, AAX_CBoolean /*touched*/)
{
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::OnHostParamUpdate(AAX_CParamID id, double value, AAX_EUpdateSource /*source*/)
{
  AAX_IParameter* parameter = Find(id);
  if (!parameter || !std::isfinite(value))
    return AAX_ERROR_INVALID_PARAMETER_ID;
  const double previous = parameter->GetNormalizedValue();
  // Unlike SetNormalizedValue, UpdateNormalizedValue is the path taken for values coming from the
  // host.
  parameter->UpdateNormalizedValue(value);
  // The ID is marked dirty even when the value did not change, and the dispatcher's result becomes
  // the return code.
  const AAX_Result result = mPacketDispatcher.SetDirty(id);
  // The comparison is against the requested value: with 0.5 stored and 0.5 sent, the ID is marked
  // dirty but the count does not move.
  if (value != previous)
    mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
  return result;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative(AAX_CParamID id, double delta)
{
  const AAX_IParameter* parameter = Find(id);
  if (!parameter)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // The absolute value is resolved here and then routed through OnHostParamUpdate, so
  // dirty-marking and change counting apply to relative updates too.
  return OnHostParamUpdate(id, ApplyDelta(parameter->GetNormalizedValue(), delta), AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
  const int32_t count = mNumPlugInChanges.load(std::memory_order_relaxed);
  // The count is written only when changes is non-null and the count is non-negative; otherwise
  // *changes is untouched, and success is returned either way.
  if (changes && count >= 0)
    *changes = count;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::PublishParamChanges()
{
  return mPacketDispatcher.Dispatch();
}

// ---- render-context support

AAX_Result AAX_CEffectParameters::ResetContextField(AAX_CFieldIndex /*field*/, void* data, uint32_t size)
{
  // The field index is ignored: size bytes of data are zeroed, and a null data pointer is a no-op.
  if (data)
    std::memset(data, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::OnHostTimer()
{
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdatePageTable(uint32_t /*tableType*/, int32_t /*tableSize*/,
                                                  IACFUnknown* /*pageTable*/)
{
  return AAX_SUCCESS;
}

// ---- chunks

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
  if (!count)
    return AAX_ERROR_NULL_OBJECT;
  *count = kNumChunks;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID)
{
  if (!chunkID)
    return AAX_ERROR_NULL_OBJECT;
  *chunkID = index == 0 ? kAAXControlsChunkID : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size)
{
  // An unknown chunk writes size 0 and reports an invalid ID, while the controls chunk reports
  // unimplemented and leaves *size as it was.
  if (chunkID != kAAXControlsChunkID)
  {
    if (size)
      *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SHostChunk* /*chunk*/)
{
  return chunkID == kAAXControlsChunkID ? AAX_ERROR_UNIMPLEMENTED : AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SHostChunk* /*chunk*/)
{
  return chunkID == kAAXControlsChunkID ? AAX_ERROR_UNIMPLEMENTED : AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SHostChunk* /*chunk*/, AAX_CBoolean* /*isEqual*/)
{
  return AAX_ERROR_UNIMPLEMENTED;
}
