// The test plug-in's factory and bundle description, for its bundle and for the in-process tests.
#include "IPlugLV2_Turtle.h"
#include "LV2TestPlug.h"

namespace iplug {

IPlugLV2* MakePlugin(const InstanceInfo& info) { return new testsupport::LV2TestPlug(info); }

const LV2Description& GetLV2Description()
{
  static const LV2Description description;
  return description;
}

} // namespace iplug
