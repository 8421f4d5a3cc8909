// Fonts and resources of the Windows window: the module's own resources, and fonts handed to the backend
// as their file's bytes.
#include <fstream>
#include <iterator>
#include <vector>

#include "IGraphicsWin.h"
#include "ModuleResources.h"

namespace iplug::igraphics {

namespace {

class MemoryFont : public PlatformFont
{
public:
  MemoryFont(const void* data, int size)
    : PlatformFont(false)
    , mBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
  {
  }
  IFontDataPtr GetFontData() override
  {
    return std::make_unique<IFontData>(mBytes.data(), static_cast<int>(mBytes.size()), 0);
  }

private:
  std::vector<uint8_t> mBytes;
};

} // namespace

EResourceLocation IGraphicsWin::FindResourcePath(const char* name, const char* type, std::string& path, const char*)
{
  return LocateResource(name, type, path, mResourceModule);
}

const void* IGraphicsWin::LoadResourceData(const char* path, const char* ext, int& size)
{
  return LoadModuleResource(path, ext, size, mResourceModule);
}

PlatformFontPtr IGraphicsWin::LoadFontFromMemory(const char*, const void* data, int dataSize)
{
  if (!data || dataSize <= 0)
    return nullptr;
  return std::make_unique<MemoryFont>(data, dataSize);
}

PlatformFontPtr IGraphicsWin::LoadFontFromFile(const char* fontID, const char* fileNameOrResID)
{
  std::string path;
  const EResourceLocation location = LocateResource(fileNameOrResID, "ttf", path, mResourceModule);
  if (location == eModuleResource)
  {
    int size = 0;
    const void* data = LoadModuleResource(path.c_str(), "ttf", size, mResourceModule);
    return LoadFontFromMemory(fontID, data, size);
  }
  if (location != eFilePath)
    return nullptr;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFontFromMemory(fontID, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace iplug::igraphics
