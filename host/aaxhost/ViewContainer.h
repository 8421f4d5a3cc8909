#pragma once
// The host's side of an editor view: the native parent window the host gives the editor (null when the host
// shows no window), and what the editor asks of the container, recorded. [ui thread] throughout.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AAX_IViewContainer.h"
#include "HostObject.h"

namespace aaxhost {

class ViewContainer final : public HostObject<AAX_IViewContainer>
{
public:
  AAX_Result GetNativeParentWindow(void** window) const override;
  AAX_Result SetViewSize(const AAX_Point& size) override;
  AAX_Result GetModifiers(uint32_t* modifiers) const override;
  // not taken by the host: the editor handles the mouse-down itself
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) override;

  // the window the editor is opened in; a resize handler returns whether the host took the new size
  void SetNativeParentWindow(void* window) { mParent = window; }
  void SetResizeHandler(std::function<bool(int width, int height)> handler) { mResize = std::move(handler); }

  const std::vector<AAX_Point>& ViewSizeRequests() const { return mViewSizes; }
  const std::vector<std::string>& MouseDowns() const { return mMouseDowns; }

private:
  ~ViewContainer() override = default;
  void* mParent = nullptr;
  std::function<bool(int, int)> mResize;
  std::vector<AAX_Point> mViewSizes;
  std::vector<std::string> mMouseDowns;
};

} // namespace aaxhost
