/*
 * Answers an editor's container calls: the parent window and empty modifiers come back through
 * out-pointers, while view-size requests and parameter mouse-downs are recorded in order.
 */
#include "ViewContainer.h"

#include "AAX_Errors.h"

namespace aaxhost {

AAX_Result ViewContainer::GetNativeParentWindow(void** window) const
{
  if (!window)
    return AAX_ERROR_NULL_OBJECT;
  *window = mParent;
  return AAX_SUCCESS;
}

AAX_Result ViewContainer::SetViewSize(const AAX_Point& size)
{
  // The size is recorded before the handler is asked, so every request is listed whether or not
  // the host takes it.
  mViewSizes.push_back(size);
  if (!mResize)
    return AAX_SUCCESS;
  // AAX points are vertical first
  const bool taken = mResize(static_cast<int>(size.mHorz), static_cast<int>(size.mVert));
  return taken ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result ViewContainer::GetModifiers(uint32_t* modifiers) const
{
  if (!modifiers)
    return AAX_ERROR_NULL_OBJECT;
  *modifiers = AAX_eModifiers_None;
  return AAX_SUCCESS;
}

AAX_Result ViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t /*modifiers*/)
{
  mMouseDowns.emplace_back(id ? id : "");
  return AAX_ERROR_UNIMPLEMENTED;
}

} // namespace aaxhost
