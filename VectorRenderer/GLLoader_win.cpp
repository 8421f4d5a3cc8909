/*
 * Resolves GL names on Windows: wglGetProcAddress first, then opengl32.dll's own exports, with
 * both answers screened by IsUsable so that sentinel values come back as null.
 */
#include "GLLoader.h"

#include <windows.h>

#include <cstdint>

namespace vr::gl {

namespace {

using WglGetProcAddress = PROC(WINAPI*)(LPCSTR);

HMODULE OpenGLModule()
{
  // Loaded once on first use and kept for the process; if loading fails it stays null and every
  // lookup returns null.
  static const HMODULE module = LoadLibraryA("opengl32.dll");
  return module;
}

// Some drivers answer with small integers (1, 2, 3) or -1 instead of null for what they lack.
bool IsUsable(PROC proc)
{
  const auto value = reinterpret_cast<std::intptr_t>(proc);
  return value != 0 && value != 1 && value != 2 && value != 3 && value != -1;
}

} // namespace

void* ResolvePlatform(const char* name)
{
  const HMODULE module = OpenGLModule();
  if (!module)
    return nullptr;
  static const auto wglGet = reinterpret_cast<WglGetProcAddress>(
    reinterpret_cast<void*>(GetProcAddress(module, "wglGetProcAddress")));
  PROC proc = wglGet ? wglGet(name) : nullptr;
  if (!IsUsable(proc))
    proc = GetProcAddress(module, name);
  return IsUsable(proc) ? reinterpret_cast<void*>(proc) : nullptr;
}

} // namespace vr::gl
