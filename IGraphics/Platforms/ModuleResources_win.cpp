// Windows keeps the resources in the module itself, from its resource script.
#include <windows.h>

#include "ModuleResources.h"
#include "ModuleResourcesNames.h"

namespace iplug::igraphics {

namespace {

// Carries the lower-cased name into MatchName through the enumeration's LONG_PTR parameter and
// brings the outcome back in found.
struct Search
{
  std::string lowerName;
  bool found = false;
};

// Called once per named resource of the requested type; returning FALSE ends the enumeration, so
// the search stops at the first match.
BOOL CALLBACK MatchName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
  auto* search = reinterpret_cast<Search*>(param);
  // resources numbered instead of named are not ours
  if (IS_INTRESOURCE(name))
    return TRUE;
  search->found = StoredNameMatches(name, search->lowerName);
  return !search->found;
}

} // namespace

bool FileExists(const char* path)
{
  // A length of -1 counts the terminating null, so n includes it; a null path or invalid UTF-8
  // gives 0 and the answer false.
  const int n = path ? ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0) : 0;
  if (n <= 0)
    return false;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), n);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  // A directory at the path does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RegisterModuleResources(const IModuleResource*, int)
{
  // the module's resource section is the table
  return true;
}

void* ModuleHandleOf(const void* address)
{
  HMODULE module = nullptr;
  // Finds the module that contains address; the unchanged-refcount flag takes no reference, so the
  // caller has nothing to release.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
    return nullptr;
  return module;
}

EResourceLocation LocateResource(const char* name, const char* type, std::string& path, void* module)
{
  if (!name || !*name)
    return eNotFound;
  const std::string upperType = UpperCase(type);
  // The name is compared in lower case against the quoted stored names, while the type is
  // upper-cased for the lookup.
  Search search{LowerCase(name)};
  ::EnumResourceNamesA(static_cast<HMODULE>(module), upperType.c_str(), MatchName, reinterpret_cast<LONG_PTR>(&search));
  return ModuleResourceOrFile(search.found, search.lowerName, name, path);
}

const void* LoadModuleResource(const char* name, const char* type, int& size, void* module)
{
  size = 0;
  if (!name || !*name)
    return nullptr;
  const HMODULE hModule = static_cast<HMODULE>(module);
  const std::string upperType = UpperCase(type);
  HRSRC info = ::FindResourceA(hModule, name, upperType.c_str());
  if (!info)
    return nullptr;
  const DWORD bytes = ::SizeofResource(hModule, info);
  // LockResource gives a pointer into the loaded module's data; nothing here releases it.
  HGLOBAL handle = ::LoadResource(hModule, info);
  const void* data = handle ? ::LockResource(handle) : nullptr;
  // a stub of a few bytes is no picture or font
  if (!data || bytes < 8)
    return nullptr;
  size = static_cast<int>(bytes);
  return data;
}

} // namespace iplug::igraphics
