#include "GLLoader.h"

#include <dlfcn.h>

namespace vr::gl {

namespace {

using GetProcAddress = void* (*)(const char*);

// Looked up in the already loaded (or loadable) libraries, so the renderer links neither EGL nor GLX.
GetProcAddress FindGetProcAddress(const char* library, const char* symbol)
{
  void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
  return handle ? reinterpret_cast<GetProcAddress>(dlsym(handle, symbol)) : nullptr;
}

} // namespace

void* ResolvePlatform(const char* name)
{
  static const GetProcAddress egl = FindGetProcAddress("libEGL.so.1", "eglGetProcAddress");
  static const GetProcAddress glx = FindGetProcAddress("libGL.so.1", "glXGetProcAddressARB");
  void* proc = egl ? egl(name) : nullptr;
  if (!proc && glx)
    proc = glx(name);
  return proc;
}

} // namespace vr::gl
