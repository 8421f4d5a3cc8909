#pragma once
// Name handling shared by the per-platform resource lookups.
#include <string>

namespace iplug::igraphics {

std::string LowerCase(const char* text);
std::string UpperCase(const char* text);
// stored is a resource name in quotes; true when its inside equals lowerName, ignoring case
bool StoredNameMatches(const char* stored, const std::string& lowerName);
// path = lowerName in double quotes; false when that would not fit the path buffers
bool QuotedResourcePath(const std::string& lowerName, std::string& path);

} // namespace iplug::igraphics
