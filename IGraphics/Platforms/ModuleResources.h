#pragma once
// Resources stored in the plug-in's module: the film-strips and the font. They are named by
// their file name in upper case between double quotes ("BG@2X.PNG"), under an upper-case
// type ("PNG", "TTF"). On Windows they are the module's own resources (from its resource
// script); on Linux the module links a table of them, which registers itself when loaded.
// [any thread]: lookups only read; registration happens while a module loads.
#include <string>

#include "IGraphicsTypes.h"

namespace iplug::igraphics {

// One resource linked into a module; type and name as the module stores them.
struct IModuleResource
{
  const char* type;
  const char* name;
  const void* data;
  int size;
};

// Where name of this type is: eModuleResource with path = the lower-cased name in double
// quotes when the module holds it (compared without the quotes, ignoring case), else
// eFilePath with path = name when a file of that name exists, else eNotFound.
EResourceLocation LocateResource(const char* name, const char* type, std::string& path, void* module);

// The bytes of the module's resource of exactly this name (quotes included, any case) and
// type, valid while the module is loaded; null, with size 0, when it is missing or holds
// fewer than 8 bytes.
const void* LoadModuleResource(const char* name, const char* type, int& size, void* module);

// The handle of the module (plug-in or program image) that contains address; null if none.
void* ModuleHandleOf(const void* address);

// Linux: a module's linked-in table, registered under ModuleHandleOf(table). The table must
// live as long as the module. Returns true.
bool RegisterModuleResources(const IModuleResource* table, int count);

} // namespace iplug::igraphics
