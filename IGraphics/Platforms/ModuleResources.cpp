// The naming rules shared by every platform's resource lookup.
#include "ModuleResourcesNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace iplug::igraphics {

namespace {

// the longest path the lookup hands back, as the Windows layer's fixed buffers allow
constexpr size_t kMaxResourcePath = 260;

} // namespace

std::string LowerCase(const char* text)
{
  std::string out(text ? text : "");
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string UpperCase(const char* text)
{
  std::string out(text ? text : "");
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool StoredNameMatches(const char* stored, const std::string& lowerName)
{
  // the stored name carries its quotes; a name too short to have them matches nothing
  const std::string s = LowerCase(stored);
  return s.size() >= 2 && s.compare(1, s.size() - 2, lowerName) == 0 && s.size() - 2 == lowerName.size();
}

bool QuotedResourcePath(const std::string& lowerName, std::string& path)
{
  if (lowerName.size() + 2 >= kMaxResourcePath)
    return false;
  path = "\"" + lowerName + "\"";
  return true;
}

EResourceLocation ModuleResourceOrFile(bool inModule, const std::string& lowerName, const char* name,
                                       std::string& path)
{
  if (inModule && QuotedResourcePath(lowerName, path))
    return eModuleResource;
  if (FileExists(name))
  {
    path = name;
    return eFilePath;
  }
  return eNotFound;
}

} // namespace iplug::igraphics
