/*
 * Defines each entry point in VR_GL_ENTRY_POINTS as a null pointer and builds a table pairing its
 * GL name and fallback with that pointer's address, which LoadGL walks to fill every one.
 */
#include "GLLoader.h"

namespace vr::gl {

#define VR_GL_DEFINE(type, name, glName, fallback) type name = nullptr;
VR_GL_ENTRY_POINTS(VR_GL_DEFINE)
#undef VR_GL_DEFINE

namespace {

struct EntryPoint
{
  const char* name;
  const char* fallback;
  void** slot;
};

#define VR_GL_ENTRY(type, name, glName, fallback) EntryPoint{glName, fallback, reinterpret_cast<void**>(&name)},
const EntryPoint kEntryPoints[] = {VR_GL_ENTRY_POINTS(VR_GL_ENTRY)};
#undef VR_GL_ENTRY

} // namespace

bool LoadGL(Resolver resolve, const char** missing)
{
  bool complete = true;
  for (const EntryPoint& entry : kEntryPoints)
  {
    void* proc = resolve(entry.name);
    if (!proc && entry.fallback)
      proc = resolve(entry.fallback);
    *entry.slot = proc;
    // Only the first absent name is reported, but the loop still resolves and stores every later
    // entry.
    if (!proc && complete)
    {
      complete = false;
      if (missing)
        *missing = entry.name;
    }
  }
  return complete;
}

} // namespace vr::gl
