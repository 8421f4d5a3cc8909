// Linux modules have no resource section: each module links a table of its resources, which
// registers itself under the module's image while the module loads.
#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "ModuleResources.h"
#include "ModuleResourcesNames.h"

namespace iplug::igraphics {

namespace {

struct Registration
{
  void* module;
  const IModuleResource* table;
  int count;
};

struct Registry
{
  std::mutex lock;
  std::vector<Registration> tables;
};

Registry& Tables()
{
  static Registry registry;
  return registry;
}

// calls func on each resource of the module (every module's when module is null) until it returns true
template <class F>
const IModuleResource* FindResource(void* module, F&& func)
{
  Registry& r = Tables();
  std::lock_guard guard(r.lock);
  for (const Registration& reg : r.tables)
  {
    if (module && reg.module != module)
      continue;
    for (int i = 0; i < reg.count; ++i)
      if (func(reg.table[i]))
        return &reg.table[i];
  }
  return nullptr;
}

} // namespace

bool FileExists(const char* path)
{
  struct stat info{};
  return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool RegisterModuleResources(const IModuleResource* table, int count)
{
  Registry& r = Tables();
  std::lock_guard guard(r.lock);
  r.tables.push_back({ModuleHandleOf(table), table, count});
  return true;
}

void* ModuleHandleOf(const void* address)
{
  Dl_info info{};
  if (::dladdr(address, &info) == 0)
    return nullptr;
  return info.dli_fbase;
}

EResourceLocation LocateResource(const char* name, const char* type, std::string& path, void* module)
{
  if (!name || !*name)
    return eNotFound;
  const std::string upperType = UpperCase(type);
  const std::string lowerName = LowerCase(name);
  const IModuleResource* found = FindResource(module, [&](const IModuleResource& res) {
    return upperType == res.type && StoredNameMatches(res.name, lowerName);
  });
  return ModuleResourceOrFile(found != nullptr, lowerName, name, path);
}

const void* LoadModuleResource(const char* name, const char* type, int& size, void* module)
{
  size = 0;
  if (!name || !*name)
    return nullptr;
  const std::string upperType = UpperCase(type);
  const std::string upperName = UpperCase(name);
  const IModuleResource* found = FindResource(module, [&](const IModuleResource& res) {
    return upperType == res.type && upperName == UpperCase(res.name);
  });
  // a stub of a few bytes is no picture or font
  if (!found || !found->data || found->size < 8)
    return nullptr;
  size = found->size;
  return found->data;
}

} // namespace iplug::igraphics
