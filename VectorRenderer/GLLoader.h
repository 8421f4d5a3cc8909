/*
 * Keeps every run-time-loaded function in the X-macro VR_GL_ENTRY_POINTS, whose rows give a PFN
 * type from glext.h, the C++ name, the GL symbol and an optional second symbol (here always an ARB
 * or EXT form) tried only when the first is absent. Each user passes its own row macro X and gets
 * one expansion per row, so declarations, definitions and the loader's table cannot drift apart.
 * Every pointer is null until LoadGL runs, and LoadGL stores null for any name it cannot find, so
 * its result must be checked before calling through vr::gl.
 */
#pragma once
// [ui thread] OpenGL entry points above 1.1, looked up at run time on every platform. OpenGL 1.1
// functions are called directly; everything else goes through vr::gl::Name after LoadGL().
#include <GL/gl.h>
#include <GL/glext.h>

// X(type, name, GL name, fallback GL name or nullptr)
#define VR_GL_ENTRY_POINTS(X)                                                                          \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, "glActiveTexture", "glActiveTextureARB")                    \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, "glBlendFuncSeparate", "glBlendFuncSeparateEXT")    \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate, "glStencilOpSeparate", nullptr)                     \
  X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader", nullptr)                                    \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSource", nullptr)                                    \
  X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShader", nullptr)                                 \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv", nullptr)                                       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, "glGetShaderInfoLog", nullptr)                        \
  X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader", nullptr)                                    \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram", nullptr)                                 \
  X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader", nullptr)                                    \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, "glBindAttribLocation", nullptr)                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgram", nullptr)                                       \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv", nullptr)                                    \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, "glGetProgramInfoLog", nullptr)                     \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram", nullptr)                                 \
  X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram", nullptr)                                          \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation", nullptr)                  \
  X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i", nullptr)                                             \
  X(PFNGLUNIFORM2FPROC, Uniform2f, "glUniform2f", nullptr)                                             \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, "glUniform4fv", nullptr)                                          \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, "glEnableVertexAttribArray", nullptr)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, "glDisableVertexAttribArray", nullptr) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, "glVertexAttribPointer", nullptr)               \
  X(PFNGLGENBUFFERSPROC, GenBuffers, "glGenBuffers", "glGenBuffersARB")                                \
  X(PFNGLBINDBUFFERPROC, BindBuffer, "glBindBuffer", "glBindBufferARB")                                \
  X(PFNGLBUFFERDATAPROC, BufferData, "glBufferData", "glBufferDataARB")                                \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, "glDeleteBuffers", "glDeleteBuffersARB")                    \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT")            \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT")            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, "glFramebufferTexture2D",                     \
    "glFramebufferTexture2DEXT")                                                                       \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, "glFramebufferRenderbuffer",            \
    "glFramebufferRenderbufferEXT")                                                                    \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, "glCheckFramebufferStatus",               \
    "glCheckFramebufferStatusEXT")                                                                     \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT")        \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT")        \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, "glRenderbufferStorage",                        \
    "glRenderbufferStorageEXT")                                                                        \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT")

namespace vr::gl {

// Takes all four row columns to match the list's layout but uses only the type and name; the GL
// names matter only to the loader's lookup table.
#define VR_GL_DECLARE(type, name, glName, fallback) extern type name;
// Gives one extern declaration per row inside vr::gl; GLLoader.cpp expands the same list into the
// definitions, so adding a row is enough to declare, define and load a new function.
VR_GL_ENTRY_POINTS(VR_GL_DECLARE)
#undef VR_GL_DECLARE

// Resolves one GL entry point by name in the current context's driver; null when absent.
using Resolver = void* (*)(const char* name);
// this platform's resolver (GLLoader_<platform>.cpp)
void* ResolvePlatform(const char* name);

// Fills every entry point through resolve; returns false (naming the first missing one in
// *missing when given) if any is absent. Needs a current context on some platforms.
bool LoadGL(Resolver resolve = &ResolvePlatform, const char** missing = nullptr);

} // namespace vr::gl
