#pragma once
// Name handling shared by the per-platform resource lookups.
#include <string>

#include "IGraphicsTypes.h"

namespace iplug::igraphics {

std::string LowerCase(const char* text);
std::string UpperCase(const char* text);
// stored is a resource name in quotes; true when its inside equals lowerName, ignoring case
bool StoredNameMatches(const char* stored, const std::string& lowerName);
// path = lowerName in double quotes; false when that would not fit the path buffers
bool QuotedResourcePath(const std::string& lowerName, std::string& path);
// eModuleResource with the quoted path when inModule, else eFilePath with path = name when
// that is a file, else eNotFound
EResourceLocation ModuleResourceOrFile(bool inModule, const std::string& lowerName, const char* name,
                                       std::string& path);
// a regular file at path (UTF-8), per platform
bool FileExists(const char* path);

} // namespace iplug::igraphics
