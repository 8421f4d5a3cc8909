/*
 * Finds and loads editor resources through an IResourceProvider, a pair of callbacks. The
 * provider's lookup is tried first, then each given directory, then the bare name as a file.
 * ModuleResourceProvider binds both callbacks to one module handle. LoadFontAt takes a location
 * from the lookup and turns the module's bytes or a file's contents into an IMemoryFont, which
 * keeps its own copy of the bytes.
 */
#include "IResourceProvider.h"

#include <fstream>
#include <iterator>

#include "ModuleResources.h"
#include "ModuleResourcesNames.h"

namespace iplug::igraphics {

IResourceProvider ModuleResourceProvider(void* module)
{
  return {
    [module](const char* name, const char* type, std::string& path) { return LocateResource(name, type, path, module); },
    [module](const char* path, const char* type, int& size) { return LoadModuleResource(path, type, size, module); },
  };
}

EResourceLocation FindProvidedResource(const IResourceProvider& provider, const char* name, const char* type,
                               const std::vector<std::string>& dirs, std::string& path)
{
  path.clear();
  if (!name || !*name)
    return eNotFound;
  if (provider.locate)
  {
    // A null type reaches the callback as an empty string.
    const EResourceLocation found = provider.locate(name, type ? type : "", path);
    if (found != eNotFound)
      return found;
    // A failed locate may have written path, so it is cleared before the directory search.
    path.clear();
  }
  for (const std::string& dir : dirs)
  {
    // With dir "res" and name "bg.png", the candidate is "res/bg.png".
    const std::string candidate = dir + "/" + name;
    if (FileExists(candidate.c_str()))
    {
      path = candidate;
      return eFilePath;
    }
  }
  if (FileExists(name))
  {
    path = name;
    return eFilePath;
  }
  return eNotFound;
}

const void* LoadProvidedResource(const IResourceProvider& provider, const char* path, const char* type, int& size)
{
  size = 0;
  if (!provider.load || !path)
    return nullptr;
  const void* data = provider.load(path, type ? type : "", size);
  // A resource of zero or negative size counts as missing.
  if (!data || size <= 0)
  {
    size = 0;
    return nullptr;
  }
  return data;
}

IMemoryFont::IMemoryFont(const void* data, int size) : PlatformFont(false)
{
  // The bytes are copied, so the font outlives the caller's buffer, such as the file vector
  // LoadFontAt frees on return.
  if (data && size > 0)
    mBytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

IFontDataPtr IMemoryFont::GetFontData()
{
  return std::make_unique<IFontData>(mBytes.data(), static_cast<int>(mBytes.size()), 0);
}

PlatformFontPtr MakeMemoryFont(const void* data, int size)
{
  if (!data || size <= 0)
    return nullptr;
  return std::make_unique<IMemoryFont>(data, size);
}

PlatformFontPtr LoadFontAt(const IResourceProvider& provider, EResourceLocation location, const std::string& path)
{
  if (location == eModuleResource)
  {
    int size = 0;
    const void* data = LoadProvidedResource(provider, path.c_str(), "ttf", size);
    return MakeMemoryFont(data, size);
  }
  if (location != eFilePath)
    return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return nullptr;
  // Reads the whole file. in.bad() catches read errors, since reaching end of file is not one.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return nullptr;
  return MakeMemoryFont(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace iplug::igraphics
