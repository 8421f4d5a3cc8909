// The plug-in's editor as an LV2 X11 UI, in a binary of its own: an instance of the plug-in made
// only to describe its parameters and to carry the editor, which opens in the host's ui:parent
// window. The editor's changes go out through the host's write function (with ui:touch around
// gestures when offered); port events come back in as parameter values. The host's idle calls
// drive the editor's frame clock. No instance access: the UI never sees the DSP instance.
// [ui thread] throughout, as LV2 requires of UIs.
#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "IPlugLV2.h"
#include "Timer.h"

namespace iplug {

namespace {

constexpr float kMaxPortValue = 1e9f;

class LV2EditorUI final : public IPlugLV2EditorHost
{
public:
  LV2EditorUI(LV2UI_Write_Function write, LV2UI_Controller controller) : mWrite(write), mController(controller) {}
  ~LV2EditorUI() override
  {
    if (mPlug)
    {
      mPlug->CloseEditor();
      mPlug->SetEditorHost(nullptr);
    }
  }

  // false when the plug-in cannot be made for this URI or opens no editor in parent
  bool Open(const char* pluginURI, void* parent, const LV2_Feature* const* features, LV2UI_Widget* widget)
  {
    ReadFeatures(features);
    const std::unique_ptr<IPlugLV2> probe(MakePlugin(InstanceInfo{}));
    if (!probe)
      return false;
    const LV2Variant* variant = nullptr;
    const std::vector<LV2Variant> variants = LV2Variants(*probe, *probe);
    for (const LV2Variant& v : variants)
      if (pluginURI && v.uri == pluginURI)
        variant = &v;
    if (!variant)
      return false;
    InstanceInfo info;
    info.ioConfigIdx = variant->ioConfigIdx;
    mPlug.reset(MakePlugin(info));
    if (!mPlug)
      return false;
    MapPorts(LV2Ports(*mPlug, *variant));
    mPlug->SetEditorHost(this);
    void* view = mPlug->OpenEditor(parent);
    if (!view)
      return false;
    *widget = view;
    if (mResize)
      mResize->ui_resize(mResize->handle, mPlug->GetEditorWidth(), mPlug->GetEditorHeight());
    return true;
  }

  void PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
  {
    if (format != 0 || size != sizeof(float) || !buffer || port >= mParamOfPort.size())
      return;
    const int paramIdx = mParamOfPort[port];
    IParam* param = mPlug->GetParam(paramIdx);
    float value = 0.f;
    std::memcpy(&value, buffer, sizeof value);
    if (!param || !(value > -kMaxPortValue && value < kMaxPortValue))
      return;
    // a host echoing the editor's own change mid-gesture must not pull the control back
    if (mGestures > 0 && paramIdx == mGestureParam)
      return;
    param->SetRealValue(value);
    mPlug->SendParamValueToEditor(paramIdx, param->RealValue(), false);
  }

  int Idle()
  {
    RunLoopPumpDue();
    return 0;
  }

  // --- IPlugLV2EditorHost ---
  void BeginGesture(int paramIdx) override
  {
    ++mGestures;
    mGestureParam = paramIdx;
    Touch(paramIdx, true);
  }
  void ParamChanged(int paramIdx, double realValue) override
  {
    const int port = PortOfParam(paramIdx);
    if (port < 0)
      return;
    const float value = static_cast<float>(realValue);
    mWrite(mController, static_cast<uint32_t>(port), sizeof value, 0, &value);
  }
  void EndGesture(int paramIdx) override
  {
    if (mGestures > 0)
      --mGestures;
    Touch(paramIdx, false);
  }
  bool ResizeEditor(int width, int height) override
  {
    return mResize && mResize->ui_resize(mResize->handle, width, height) == 0;
  }

private:
  void ReadFeatures(const LV2_Feature* const* features)
  {
    for (int i = 0; features && features[i]; ++i)
    {
      if (std::strcmp(features[i]->URI, LV2_UI__resize) == 0)
        mResize = static_cast<const LV2UI_Resize*>(features[i]->data);
      else if (std::strcmp(features[i]->URI, LV2_UI__touch) == 0)
        mTouch = static_cast<const LV2UI_Touch*>(features[i]->data);
    }
  }

  // the DSP instance's port layout, worked out the same way from the same plug-in
  void MapPorts(const std::vector<LV2Port>& ports)
  {
    mParamOfPort.assign(ports.size(), -1);
    for (size_t i = 0; i < ports.size(); ++i)
      if (ports[i].kind == ELV2PortKind::eControl)
        mParamOfPort[i] = ports[i].paramIdx;
  }

  int PortOfParam(int paramIdx) const
  {
    for (size_t i = 0; i < mParamOfPort.size(); ++i)
      if (mParamOfPort[i] == paramIdx)
        return static_cast<int>(i);
    return -1;
  }

  void Touch(int paramIdx, bool grabbed)
  {
    const int port = PortOfParam(paramIdx);
    if (mTouch && port >= 0)
      mTouch->touch(mTouch->handle, static_cast<uint32_t>(port), grabbed);
  }

  LV2UI_Write_Function mWrite;
  LV2UI_Controller mController;
  const LV2UI_Resize* mResize = nullptr;
  const LV2UI_Touch* mTouch = nullptr;
  std::unique_ptr<IPlugLV2> mPlug;
  std::vector<int> mParamOfPort;
  int mGestures = 0;
  int mGestureParam = -1;
};

void* FeatureData(const LV2_Feature* const* features, const char* uri)
{
  for (int i = 0; features && features[i]; ++i)
    if (std::strcmp(features[i]->URI, uri) == 0)
      return features[i]->data;
  return nullptr;
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* pluginURI, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
  void* parent = FeatureData(features, LV2_UI__parent);
  if (!parent || !write || !widget)
    return nullptr;
  auto ui = std::make_unique<LV2EditorUI>(write, controller);
  if (!ui->Open(pluginURI, parent, features, widget))
    return nullptr;
  return ui.release();
}

void Cleanup(LV2UI_Handle handle) { delete static_cast<LV2EditorUI*>(handle); }

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
  static_cast<LV2EditorUI*>(handle)->PortEvent(port, size, format, buffer);
}

int Idle(LV2UI_Handle handle) { return static_cast<LV2EditorUI*>(handle)->Idle(); }

const LV2UI_Idle_Interface kIdleInterface{Idle};

const void* ExtensionData(const char* uri)
{
  return uri && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

} // namespace

} // namespace iplug

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
  static const std::string uri = [] {
    const std::unique_ptr<iplug::IPlugLV2> probe(iplug::MakePlugin(iplug::InstanceInfo{}));
    return probe ? iplug::LV2UIURI(*probe) : std::string();
  }();
  static const LV2UI_Descriptor descriptor{uri.c_str(), iplug::Instantiate, iplug::Cleanup, iplug::PortEvent,
                                           iplug::ExtensionData};
  return index == 0 && !uri.empty() ? &descriptor : nullptr;
}
