#pragma once
// Where an editor without native resources finds its pictures and font: resources linked
// into a module first, then files. The headless layer and the Linux window share it.
// [ui thread]
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IGraphicsStructs.h"
#include "IGraphicsTypes.h"

namespace iplug::igraphics {

// Resources linked into the module (film-strips, the font), looked up before files.
struct IResourceProvider
{
  // eModuleResource with path set when the module holds name of this type
  std::function<EResourceLocation(const char* name, const char* type, std::string& path)> locate;
  // the bytes of a located resource, valid while the module is loaded; null when missing
  std::function<const void*(const char* path, const char* type, int& size)> load;
};

// The provider over the resources linked into module (see ModuleResources.h).
IResourceProvider ModuleResourceProvider(void* module);

// The provider's resource; else name in each of dirs, then name itself, as a regular file.
EResourceLocation FindProvidedResource(const IResourceProvider& provider, const char* name, const char* type,
                               const std::vector<std::string>& dirs, std::string& path);

// The bytes of a resource the provider located; null, with size 0, when missing or empty.
const void* LoadProvidedResource(const IResourceProvider& provider, const char* path, const char* type, int& size);

// Font bytes handed from the platform side to the backend.
class IMemoryFont : public PlatformFont
{
public:
  IMemoryFont(const void* data, int size);
  IFontDataPtr GetFontData() override;

private:
  std::vector<uint8_t> mBytes;
};

// A font from bytes; null when there are none.
PlatformFontPtr MakeMemoryFont(const void* data, int size);

// The font at a place FindResource gave: the provider's bytes or a file's; null when
// missing or unreadable.
PlatformFontPtr LoadFontAt(const IResourceProvider& provider, EResourceLocation location, const std::string& path);

} // namespace iplug::igraphics
