#pragma once
// The bundle's Turtle, written from a plug-in instance: the manifest and the description
// of every variant with its class, ports, ranges, units, scale points and channel groups.
#include <string>

#include "IPlugLV2.h"

namespace iplug {

// What the bundle says of the plug-in beyond its ports; provided by the plug-in, as MakePlugin is.
struct LV2Description
{
  const char* pluginClass = "lv2:Plugin"; // a class of the LV2 core vocabulary, e.g. "lv2:EQPlugin"
  const char* license = nullptr;          // a URI, or a file in the bundle; null for none
  const char* comment = nullptr;          // a sentence or two for a host's plug-in browser; null for none
};

// provided by the plug-in [host main thread]
const LV2Description& GetLV2Description();

// binaryName, ttlName and uiBinaryName are file names inside the bundle; an empty uiBinaryName
// describes no UI
std::string LV2ManifestTurtle(const IPlugLV2& plug, const std::string& binaryName, const std::string& ttlName,
                              const std::string& uiBinaryName = {});
std::string LV2PluginTurtle(const IPlugLV2& plug, const LV2Description& description = {});

} // namespace iplug
