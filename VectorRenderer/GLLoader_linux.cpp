#include "GLLoader.h"

#include <dlfcn.h>

namespace vr::gl {

namespace {

using GetProcAddress = void* (*)(const char*);
using GetCurrentContext = void* (*)();

// Looked up in the already loaded (or loadable) libraries, so the renderer links neither EGL nor GLX.
void* FindSymbol(const char* library, const char* symbol)
{
  void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
  return handle ? dlsym(handle, symbol) : nullptr;
}

} // namespace

void* ResolvePlatform(const char* name)
{
  static const auto egl = reinterpret_cast<GetProcAddress>(FindSymbol("libEGL.so.1", "eglGetProcAddress"));
  static const auto glx = reinterpret_cast<GetProcAddress>(FindSymbol("libGL.so.1", "glXGetProcAddressARB"));
  static const auto glxCurrent =
    reinterpret_cast<GetCurrentContext>(FindSymbol("libGL.so.1", "glXGetCurrentContext"));
  // the window system whose context is current answers first
  const bool glxFirst = glx && glxCurrent && glxCurrent();
  const GetProcAddress first = glxFirst ? glx : egl, second = glxFirst ? egl : glx;
  void* proc = first ? first(name) : nullptr;
  if (!proc && second)
    proc = second(name);
  return proc;
}

} // namespace vr::gl
