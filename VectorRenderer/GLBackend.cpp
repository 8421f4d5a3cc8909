/*
 * Records a frame's fills, strokes and triangle lists as calls with their uniforms, then replays
 * them in EndFrame through GLSL programs built per paint class and coverage mode; it also owns the
 * textures that images name by 1-based handle. BeginFrame sets the view size and clears the lists,
 * the Add methods append calls, and EndFrame uploads all vertices at once, sets GL state, draws
 * each call in order and restores state. Non-convex fills count winding in the stencil before
 * covering; strokes use it so overlapping parts draw once. Blend, scissor, texture and program
 * changes are skipped when the cached state already matches.
 */
#include "GLBackend.h"

#include "GLLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vr {

namespace {

// One program per paint class (PAINT: solid, gradient, tinted image, text, image as it is) and coverage mode (COVERAGE:
// none inside shapes, antialiased at edges, or edges with partial coverage discarded), so that the
// software rasteriser runs no more per pixel than it must; paint coordinates are affine and come
// from the vertex shader. u_frag: [0] paint-from-device row 1 and gradient kind, [1] row 2 and
// vertical flip, [2] inner and [3] outer colour (premultiplied), [4] extent, radius, feather,
// [5] edge, alpha scale, texel-exact flag, sign of the edge distance.
constexpr char kVertexShader[] = R"(
uniform vec2 u_view;
uniform vec4 u_frag[6];
attribute vec2 a_pos;
attribute vec2 a_aa;
attribute vec2 a_uv;
#if COVERAGE
varying vec2 v_aa;
#endif
#if PAINT == 1
varying vec2 v_paint;
#elif PAINT >= 2
varying vec2 v_uv;
#endif
void main()
{
#if COVERAGE
  v_aa = a_aa;
#endif
#if PAINT == 1 || PAINT == 2 || PAINT == 4
  vec3 device = vec3(a_pos, 1.0);
  vec2 p = vec2(dot(u_frag[0].xyz, device), dot(u_frag[1].xyz, device));
#endif
#if PAINT == 1
  v_paint = p;
#elif PAINT == 2 || PAINT == 4
  vec2 uv = p / u_frag[4].xy;
  v_uv = u_frag[1].w > 0.5 ? vec2(uv.x, 1.0 - uv.y) : uv;
#elif PAINT == 3
  v_uv = a_uv;
#endif
  gl_Position = vec4(2.0 * a_pos.x / u_view.x - 1.0, 1.0 - 2.0 * a_pos.y / u_view.y, 0.0, 1.0);
}
)";

// Gradient kind 1 uses x as t. Kind 2 places the distance from the origin between the radii in
// u_frag[4].x and .y: radii 10 and 30 at distance 20 give t = 0.5. Kind 3 shifts the rounded-box
// distance by half the feather and divides by the feather, so the box edge lands at t = 0.5.
// Coverage multiplies the edge factor (u_frag[5].x - |v_aa.x|) by a ramp in v_aa.y whose direction
// u_frag[5].w sets, each clamped to 0..1. COVERAGE 2 discards anything below 511/512, so that pass
// writes only fully covered pixels.
constexpr char kFragmentShader[] = R"(
uniform vec4 u_frag[6];
uniform sampler2D u_tex;
#if COVERAGE
varying vec2 v_aa;
#endif
#if PAINT == 1
varying vec2 v_paint;
float roundedBox(vec2 p, vec2 halfSize, float r)
{
  vec2 q = abs(p) - halfSize + vec2(r);
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}
#elif PAINT >= 2
varying vec2 v_uv;
#endif
void main()
{
#if PAINT == 0
  vec4 color = u_frag[2];
#elif PAINT == 1
  float kind = u_frag[0].w;
  float t;
  if (kind < 1.5)
    t = v_paint.x;
  else if (kind < 2.5)
    t = (length(v_paint) - u_frag[4].x) / max(u_frag[4].y - u_frag[4].x, 1e-5);
  else
    t = (roundedBox(v_paint, u_frag[4].xy, u_frag[4].z) + 0.5 * u_frag[4].w) / max(u_frag[4].w, 1e-5);
  vec4 color = mix(u_frag[2], u_frag[3], clamp(t, 0.0, 1.0));
#elif PAINT == 2
  vec4 color = texture2D(u_tex, v_uv) * u_frag[2];
#elif PAINT == 4
  vec4 color = texture2D(u_tex, v_uv);
#else
  vec4 color = u_frag[2] * texture2D(u_tex, v_uv).a;
#endif
#if COVERAGE
  float coverage = clamp(u_frag[5].x - abs(v_aa.x), 0.0, 1.0) * clamp(0.5 - v_aa.y * u_frag[5].w, 0.0, 1.0);
#if COVERAGE == 2
  if (coverage < 1.0 - 1.0 / 512.0)
    discard;
#endif
  gl_FragColor = color * (coverage * u_frag[5].y);
#else
  gl_FragColor = color;
#endif
}
)";

// Indexed by EBlendFactor's numeric value in ToGL, so the order here has to follow that enum's
// order.
constexpr GLenum kBlendFactors[] = {
  GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
  GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
};

GLenum ToGL(EBlendFactor factor) { return kBlendFactors[static_cast<int>(factor)]; }

// The defines prefix is passed as a separate source string ahead of the body, so one body text
// serves every variant. A failed compile deletes the shader and returns 0.
GLuint CompileShader(GLenum type, const char* prefix, const char* source)
{
  const GLuint shader = gl::CreateShader(type);
  const char* sources[] = {prefix, source};
  gl::ShaderSource(shader, 2, sources, nullptr);
  gl::CompileShader(shader);
  GLint ok = GL_FALSE;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE)
  {
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

// Attribute locations are bound before linking, so 0, 1 and 2 match the arrays SetUpState enables.
// The shaders are deleted once linked; the program keeps them until the program itself is deleted.
GLuint LinkProgram(int paintClass, int coverage)
{
  char prefix[96];
  // The version directive must be the first line of the source, so it goes in the prefix rather
  // than in either body.
  std::snprintf(prefix, sizeof prefix, "#version 110\n#define PAINT %d\n#define COVERAGE %d\n", paintClass, coverage);
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, prefix, kVertexShader);
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, prefix, kFragmentShader);
  if (!vs || !fs)
  {
    if (vs)
      gl::DeleteShader(vs);
    if (fs)
      gl::DeleteShader(fs);
    return 0;
  }
  const GLuint program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::BindAttribLocation(program, 0, "a_pos");
  gl::BindAttribLocation(program, 1, "a_aa");
  gl::BindAttribLocation(program, 2, "a_uv");
  gl::LinkProgram(program);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = GL_FALSE;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE)
  {
    gl::DeleteProgram(program);
    return 0;
  }
  return program;
}

// Within 1e-3 of an integer: 2.0004 passes and 2.002 does not.
bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// paint kinds (and text, 5) to shader paint classes: solid, gradient, image, text
constexpr int kPaintClass[] = {0, 1, 1, 1, 2, 3};
// Chosen only in SetUniforms, for an image whose tint is full white and opaque; the vertex shader
// treats it the same as class 2.
constexpr int kUntintedImage = 4;

// Produces premultiplied RGBA with channels and alpha clamped to 0..1: colour (1, 0.5, 0, 0.8) at
// alpha 0.5 gives (0.4, 0.2, 0, 0.4).
void SetColor(float* out, Color c, float alpha)
{
  const float a = std::clamp(c.a * alpha, 0.f, 1.f);
  out[0] = std::clamp(c.r, 0.f, 1.f) * a;
  out[1] = std::clamp(c.g, 0.f, 1.f) * a;
  out[2] = std::clamp(c.b, 0.f, 1.f) * a;
  out[3] = a;
}

// Having no pixels counts as not opaque, so a texture created without data is never drawn with
// blending off.
bool AllOpaque(int width, int height, const std::uint8_t* rgba)
{
  if (!rgba)
    return false;
  const std::size_t size = static_cast<std::size_t>(width) * height * 4;
  for (std::size_t i = 3; i < size; i += 4)
    if (rgba[i] != 255)
      return false;
  return true;
}

// Rounds to nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
std::vector<std::uint8_t> Premultiplied(int width, int height, const std::uint8_t* rgba)
{
  std::vector<std::uint8_t> out(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < out.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      out[i + c] = static_cast<std::uint8_t>((out[i + c] * out[i + 3] + 127) / 255);
  return out;
}

// Acts on whichever texture is bound when it is called.
void SetTextureParameters(int flags)
{
  const GLint filter = (flags & eImageNearest) ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & eImageRepeatX) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & eImageRepeatY) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

// Queries the driver's limit on every call; both sides must be positive and no larger than that
// limit.
bool ValidSize(int width, int height)
{
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return width > 0 && height > 0 && width <= maxSize && height <= maxSize;
}

} // namespace

// Device pixels land on texels one to one, centre on centre: filtering would change nothing, and
// nearest sampling is several times cheaper on a software rasteriser.
bool GLBackend::TexelExact(const Matrix& paintFromDevice, const Paint& paint, const Image& image)
{
  // Only an axis-aligned paint transform qualifies. kx and ky convert paint units to texels, so
  // the scales times them must be 1 and the translations times them whole numbers: a 64-texel
  // image over an extent of 32 with scale 0.5 gives 0.5 × 2 = 1.
  if (paintFromDevice.b != 0.f || paintFromDevice.c != 0.f || paint.extent[0] == 0.f || paint.extent[1] == 0.f)
    return false;
  const float kx = static_cast<float>(image.width) / paint.extent[0];
  const float ky = static_cast<float>(image.height) / paint.extent[1];
  return std::fabs(paintFromDevice.a * kx - 1.f) < 1e-5f && std::fabs(paintFromDevice.d * ky - 1.f) < 1e-5f &&
         NearInteger(paintFromDevice.e * kx) && NearInteger(paintFromDevice.f * ky);
}

// Textures from AdoptTexture are deleted here along with those the backend created; zero names,
// including those of deleted slots, are skipped.
GLBackend::~GLBackend()
{
  for (const Image& image : mImages)
    if (image.texture)
      glDeleteTextures(1, &image.texture);
  if (mBuffer)
    gl::DeleteBuffers(1, &mBuffer);
  for (const Program& program : mPrograms)
    if (program.id)
      gl::DeleteProgram(program.id);
}

bool GLBackend::Init(bool antialias)
{
  mAntialias = antialias;
  // the solid program proves the driver takes our shaders; the others are built on first use
  if (!ProgramFor(0, ECoverage::eEdge))
    return false;
  // The one vertex buffer is refilled with each frame's vertices in SetUpState.
  gl::GenBuffers(1, &mBuffer);
  return mBuffer != 0;
}

void GLBackend::BeginFrame(int pixelWidth, int pixelHeight)
{
  // Clamped to at least 1 because the vertex shader divides by u_view.
  mPixelWidth = std::max(pixelWidth, 1);
  mPixelHeight = std::max(pixelHeight, 1);
  CancelFrame();
}

void GLBackend::CancelFrame()
{
  mVertices.clear();
  mCalls.clear();
  mUniforms.clear();
}

// Inverts device-from-paint so the shaders get paint coordinates from device pixels. Rows 0 and 1
// hold a, c, e and b, d, f, so a dot product with (x, y, 1) applies the matrix. Row 5 defaults to
// edge 1e5, alpha scale 1, not texel exact and sign 1, which keeps the edge factor at 1 unless
// AddStroke sets an edge.
DrawUniforms GLBackend::PaintUniforms(const Paint& paint, const Matrix& deviceFromUser, float alpha) const
{
  DrawUniforms u{};
  Matrix paintFromDevice;
  (deviceFromUser * paint.xform).Inverse(paintFromDevice);
  u.v[0][0] = paintFromDevice.a, u.v[0][1] = paintFromDevice.c, u.v[0][2] = paintFromDevice.e;
  u.v[1][0] = paintFromDevice.b, u.v[1][1] = paintFromDevice.d, u.v[1][2] = paintFromDevice.f;
  u.v[0][3] = static_cast<float>(paint.kind);
  SetColor(u.v[2], paint.inner, alpha);
  SetColor(u.v[3], paint.outer, alpha);
  u.v[4][0] = paint.extent[0], u.v[4][1] = paint.extent[1];
  u.v[4][2] = paint.radius, u.v[4][3] = paint.feather;
  u.v[5][0] = 1e5f, u.v[5][1] = 1.f, u.v[5][2] = 0.f, u.v[5][3] = 1.f;
  if (paint.kind == EPaintKind::eImage)
  {
    const Image* image = FindImage(paint.image);
    u.v[1][3] = image && (image->flags & eImageFlipY) ? 1.f : 0.f;
    u.v[5][2] = image && TexelExact(paintFromDevice, paint, *image) ? 1.f : 0.f;
  }
  return u;
}

bool GLBackend::Opaque(const DrawUniforms& u, int image) const
{
  // The paint kind is read back from the uniforms. An image counts as opaque only if all its
  // pixels were opaque at the last upload and its tint alpha is 1; kinds below image need both
  // colours at full alpha, and text is never opaque.
  const int kind = static_cast<int>(u.v[0][3] + 0.5f);
  if (kind == static_cast<int>(EPaintKind::eImage))
  {
    const Image* entry = FindImage(image);
    return entry && entry->opaque && u.v[2][3] >= 1.f;
  }
  return kind < static_cast<int>(EPaintKind::eImage) && u.v[2][3] >= 1.f && u.v[3][3] >= 1.f;
}

void GLBackend::AddCall(const Call& call, const DrawUniforms& uniforms)
{
  mCalls.push_back(call);
  // Strokes and any blend other than the default are never marked opaque. The uniforms index is
  // stored so each pass can fetch them again through UniformsOf.
  mCalls.back().opaque = call.kind != ECallKind::eStroke && call.blend == BlendFunc{} && Opaque(uniforms, call.image);
  mCalls.back().uniforms = static_cast<int>(mUniforms.size());
  mUniforms.push_back(uniforms);
}

void GLBackend::AddFill(const FillGeometry& geometry, EFillRule rule, const DrawUniforms& uniforms, int image,
                        BlendFunc blend, const Scissor& scissor)
{
  if (geometry.fill.count == 0)
    return;
  const DrawUniforms& u = uniforms;
  // Convex geometry draws directly; anything else goes through the stencil, with its fringe, back
  // fringe and cover ranges carried in b, c and d.
  const ECallKind kind = geometry.convex ? ECallKind::eConvexFill : ECallKind::eStencilFill;
  AddCall({kind, rule, blend, scissor, image, 0, geometry.fill, geometry.fringe, geometry.fringeBack, geometry.cover},
          u);
}

void GLBackend::AddStroke(const VertexRange& range, float edge, float alphaScale, const DrawUniforms& uniforms,
                          int image, BlendFunc blend, const Scissor& scissor)
{
  if (range.count == 0)
    return;
  DrawUniforms u = uniforms;
  // Without antialiasing the edge stays at 1e5, so the edge factor is 1 across the whole stroke.
  u.v[5][0] = mAntialias ? edge : 1e5f;
  u.v[5][1] = alphaScale;
  AddCall({ECallKind::eStroke, EFillRule::eNonZero, blend, scissor, image, 0, range, {}, {}, {}}, u);
}

void GLBackend::AddTriangles(const VertexRange& range, const DrawUniforms& uniforms, int alphaImage, BlendFunc blend,
                             const Scissor& scissor)
{
  if (range.count == 0)
    return;
  DrawUniforms u = uniforms;
  // Kind 5 selects the text class, which multiplies the inner colour by the texture's alpha.
  u.v[0][3] = 5.f;
  AddCall({ECallKind::eTriangles, EFillRule::eNonZero, blend, scissor, alphaImage, 0, range, {}, {}, {}}, u);
}

void GLBackend::SetUpState()
{
  // Sets the cached program, blend, scissor and texture to match GL, so the comparisons in
  // ApplyCallState and SetUniforms hold. viewSet is cleared because the view size may differ from
  // the last frame.
  mCurrentProgram = nullptr;
  for (Program& program : mPrograms)
    program.viewSet = false;
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW); // the stencil's winding count relies on it
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  mBlend = BlendFunc{};
  gl::BlendFuncSeparate(ToGL(mBlend.src), ToGL(mBlend.dst), ToGL(mBlend.src), ToGL(mBlend.dst));
  mScissor = Scissor{};
  gl::ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  mBoundTexture = 0;
  gl::BindBuffer(GL_ARRAY_BUFFER, mBuffer);
  // All of the frame's vertices go up in one upload, so each call's VertexRange indexes this
  // buffer.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(Vertex)), mVertices.data(),
                 GL_STREAM_DRAW);
  // Each Vertex holds three float pairs, position, aa and uv, at byte offsets 0, 8 and 16,
  // matching attribute locations 0, 1 and 2.
  for (GLuint i = 0; i < 3; ++i)
  {
    gl::EnableVertexAttribArray(i);
    gl::VertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * 2 * sizeof(float))));
  }
}

void GLBackend::RestoreState()
{
  for (GLuint i = 0; i < 3; ++i)
    gl::DisableVertexAttribArray(i);
  gl::BindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl::UseProgram(0);
  mCurrentProgram = nullptr;
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLBackend::EndFrame()
{
  // Calls replay in the order they were added; the lists are cleared whether or not anything was
  // drawn.
  if (!mCalls.empty())
  {
    SetUpState();
    for (const Call& call : mCalls)
    {
      ApplyCallState(call);
      switch (call.kind)
      {
        case ECallKind::eConvexFill: DrawConvexFill(call); break;
        case ECallKind::eStencilFill: DrawStencilFill(call); break;
        case ECallKind::eStroke: DrawStroke(call); break;
        case ECallKind::eTriangles:
          if (SetUniforms(UniformsOf(call), ECoverage::eNone))
            DrawRange(call.a);
          break;
      }
    }
    RestoreState();
  }
  CancelFrame();
}

void GLBackend::ApplyCallState(const Call& call)
{
  if (!(call.blend == mBlend))
  {
    mBlend = call.blend;
    gl::BlendFuncSeparate(ToGL(mBlend.src), ToGL(mBlend.dst), ToGL(mBlend.src), ToGL(mBlend.dst));
  }
  const Scissor& s = call.scissor;
  if (s.enabled != mScissor.enabled || (s.enabled && (s.x != mScissor.x || s.y != mScissor.y || s.w != mScissor.w ||
                                                       s.h != mScissor.h)))
  {
    if (s.enabled)
    {
      glEnable(GL_SCISSOR_TEST);
      // The call's rectangle is measured from the top and GL's from the bottom: y 10 with height
      // 20 in a 100-pixel frame gives 70.
      glScissor(s.x, mPixelHeight - s.y - s.h, s.w, s.h);
    }
    else
      glDisable(GL_SCISSOR_TEST);
    mScissor = s;
  }
  const GLuint texture = Texture(call.image);
  if (texture != mBoundTexture)
  {
    glBindTexture(GL_TEXTURE_2D, texture);
    mBoundTexture = texture;
  }
  if (texture)
  {
    Image& image = mImages[static_cast<std::size_t>(call.image - 1)];
    // The filter is kept per image and changed only when a call needs a different one; a
    // texel-exact draw switches even a linear image to nearest.
    const bool exact = UniformsOf(call).v[5][2] > 0.5f;
    const GLint filter = exact || (image.flags & eImageNearest) ? GL_NEAREST : GL_LINEAR;
    if (filter != image.filter)
    {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      image.filter = filter;
    }
  }
}

GLBackend::Program* GLBackend::ProgramFor(int paintClass, ECoverage coverage)
{
  // Programs are built lazily and cached at paintClass × kCoverageModes + coverage. A failed build
  // is remembered so it is not retried on every call. Setting the sampler unit needs the new
  // program current, so the previous one is bound again afterwards.
  Program& program = mPrograms[static_cast<std::size_t>(paintClass * kCoverageModes + static_cast<int>(coverage))];
  if (!program.id && !program.failed)
  {
    program.id = LinkProgram(paintClass, static_cast<int>(coverage));
    program.failed = program.id == 0;
    if (program.id)
    {
      program.view = gl::GetUniformLocation(program.id, "u_view");
      program.frag = gl::GetUniformLocation(program.id, "u_frag");
      program.tex = gl::GetUniformLocation(program.id, "u_tex");
      gl::UseProgram(program.id);
      gl::Uniform1i(program.tex, 0);
      gl::UseProgram(mCurrentProgram ? mCurrentProgram->id : 0);
    }
  }
  return program.id ? &program : nullptr;
}

// Binds the program for these uniforms and sets them; false when it cannot be built.
bool GLBackend::SetUniforms(const DrawUniforms& uniforms, ECoverage coverage)
{
  // Adding 0.5 rounds the stored float kind, and the clamp keeps the index within kPaintClass.
  const int kind = std::clamp(static_cast<int>(uniforms.v[0][3] + 0.5f), 0, 5);
  int paintClass = kPaintClass[kind];
  // an untinted image is a plain texture copy, which the software rasteriser has a fast path for
  if (paintClass == 2 && uniforms.v[2][0] >= 1.f && uniforms.v[2][1] >= 1.f && uniforms.v[2][2] >= 1.f &&
      uniforms.v[2][3] >= 1.f)
    paintClass = kUntintedImage;
  Program* program = ProgramFor(paintClass, coverage);
  if (!program)
    return false;
  if (program != mCurrentProgram)
  {
    gl::UseProgram(program->id);
    mCurrentProgram = program;
  }
  // Set once per program per frame, after SetUpState has cleared viewSet.
  if (!program->viewSet)
  {
    gl::Uniform2f(program->view, static_cast<float>(mPixelWidth), static_cast<float>(mPixelHeight));
    program->viewSet = true;
  }
  gl::Uniform4fv(program->frag, 6, &uniforms.v[0][0]);
  return true;
}

void GLBackend::DrawRange(const VertexRange& range)
{
  if (range.count > 0)
    glDrawArrays(GL_TRIANGLES, range.first, range.count);
}

const DrawUniforms& GLBackend::UniformsOf(const Call& call) const
{
  return mUniforms[static_cast<std::size_t>(call.uniforms)];
}

// Opaque paint over fully covered pixels just replaces them: the blend's read-back is skipped.
void GLBackend::DrawInterior(const Call& call, const VertexRange& range)
{
  if (!SetUniforms(UniformsOf(call), ECoverage::eNone))
    return;
  if (call.opaque)
    glDisable(GL_BLEND);
  DrawRange(range);
  if (call.opaque)
    glEnable(GL_BLEND);
}

void GLBackend::DrawConvexFill(const Call& call)
{
  // The interior draws without coverage first, then the antialiased fringe in b blends over it.
  DrawInterior(call, call.a);
  if (call.b.count > 0 && SetUniforms(UniformsOf(call), ECoverage::eEdge))
    DrawRange(call.b);
}

// Stencil-then-cover with exact edge coverage. The low seven stencil bits count the winding (bit
// 0 alone is the parity for even-odd). The rim strips then draw, each pixel once: outside pixels
// fade out from the edge (and get the top bit, so no later strip draws them again); inside pixels
// next to an edge whose far side is outside fade in and are cleared, so the cover skips them.
void GLBackend::DrawStencilFill(const Call& call)
{
  const bool nonZero = call.rule == EFillRule::eNonZero;
  // Nonzero counts in bits 0 to 6 with wrapping steps, front faces up and back faces down;
  // even-odd toggles bit 0. Bit 7 is left free for marking rim pixels.
  const GLuint windingBits = nonZero ? 0x7F : 0x01;
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (!SetUniforms(UniformsOf(call), ECoverage::eNone))
    return;
  glStencilMask(windingBits);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  if (nonZero)
  {
    gl::StencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    gl::StencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  }
  else
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
  DrawRange(call.a);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  if (call.b.count > 0 || call.c.count > 0)
  {
    const DrawUniforms& outer = UniformsOf(call);
    SetUniforms(outer, ECoverage::eEdge);
    glStencilMask(0x80);
    // The outer rim draws only where the winding is 0 and bit 7 is clear, then inverts bit 7, so
    // overlapping strips reach each outside pixel once.
    glStencilFunc(GL_EQUAL, 0, 0x80 | windingBits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    DrawRange(call.b);
    DrawRange(call.c);

    DrawUniforms inner = outer;
    // The negative sign reverses the ramp in v_aa.y, so inner rim pixels fade in towards the
    // inside.
    inner.v[5][3] = -1.f;
    SetUniforms(inner, ECoverage::eEdge);
    glStencilMask(0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    // a pixel whose winding is one more than across the edge is on the rim when it is 1, and one
    // whose winding is one less when it is -1; with parity, crossing any edge leaves the shape
    glStencilFunc(GL_EQUAL, 1, 0x80 | windingBits);
    DrawRange(call.b);
    if (nonZero)
      glStencilFunc(GL_EQUAL, 0x7F, 0xFF);
    DrawRange(call.c);
  }

  glStencilMask(0xFF);
  // The cover draws where any winding bit is set, and zeroes every pixel it touches whether it
  // draws there or not. This also clears the bit-7 marks and leaves the stencil at 0 for the next
  // call.
  glStencilFunc(GL_NOTEQUAL, 0, windingBits);
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  DrawInterior(call, call.d);
  glDisable(GL_STENCIL_TEST);
}

// Opaque core first, then the antialiased rim where nothing was drawn, then the stencil cleared.
void GLBackend::DrawStroke(const Call& call)
{
  // The colour passes draw only where the stencil is 0 and increment it, so overlapping stroke
  // triangles never draw a pixel twice. With antialiasing, the core pass keeps only fully covered
  // pixels and the edge pass adds the rim around them. The last pass, with colour off, zeroes the
  // stencil under the stroke.
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  const DrawUniforms& uniforms = UniformsOf(call);
  if (mAntialias && SetUniforms(uniforms, ECoverage::eCore))
    DrawRange(call.a);
  if (SetUniforms(uniforms, ECoverage::eEdge))
    DrawRange(call.a);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  DrawRange(call.a);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

// ---- images ----

const GLBackend::Image* GLBackend::FindImage(int image) const
{
  // Handles are 1-based indexes; a deleted slot keeps its place with texture 0 and is not found.
  if (image <= 0 || image > static_cast<int>(mImages.size()))
    return nullptr;
  const Image& entry = mImages[static_cast<std::size_t>(image - 1)];
  return entry.texture ? &entry : nullptr;
}

GLuint GLBackend::Texture(int image) const
{
  const Image* entry = FindImage(image);
  return entry ? entry->texture : 0;
}

int GLBackend::AddImage(const Image& image)
{
  // Slots are never reused, so a handle stays unique for the backend's life; the returned value is
  // the new size, which is the slot's index plus one.
  mImages.push_back(image);
  return static_cast<int>(mImages.size());
}

int GLBackend::CreateImage(int width, int height, int flags, const std::uint8_t* rgba)
{
  // Returns 0 on failure. Data without the premultiplied flag is premultiplied before upload, and
  // null data allocates a texture with undefined contents. The earlier binding is restored
  // afterwards so mBoundTexture stays accurate.
  if (!ValidSize(width, height))
    return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture)
    return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed, so the unpack alignment is set to 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  SetTextureParameters(flags);
  if (rgba && !(flags & eImagePremultiplied))
  {
    const std::vector<std::uint8_t> premultiplied = Premultiplied(width, height, rgba);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
  }
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, mBoundTexture);
  return AddImage({texture, width, height, flags, false, (flags & eImageNearest) ? GL_NEAREST : GL_LINEAR,
                   AllOpaque(width, height, rgba)});
}

int GLBackend::CreateAlphaImage(int width, int height, const std::uint8_t* alpha)
{
  // Alpha-only images are always linear and never opaque.
  if (!ValidSize(width, height))
    return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture)
    return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  SetTextureParameters(0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
  glBindTexture(GL_TEXTURE_2D, mBoundTexture);
  return AddImage({texture, width, height, 0, true, GL_LINEAR, false});
}

bool GLBackend::UpdateImage(int image, const std::uint8_t* pixels)
{
  // Replaces the whole image. Alpha-only images go through UpdateAlphaRegion with a stride equal
  // to their width; for others, opaqueness is recomputed from the new pixels.
  const Image* entry = FindImage(image);
  if (!entry || !pixels)
    return false;
  if (entry->alphaOnly)
    return UpdateAlphaRegion(image, 0, 0, entry->width, entry->height, entry->width, pixels);
  mImages[static_cast<std::size_t>(image - 1)].opaque = AllOpaque(entry->width, entry->height, pixels);
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (entry->flags & eImagePremultiplied)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, entry->width, entry->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  else
  {
    const std::vector<std::uint8_t> premultiplied = Premultiplied(entry->width, entry->height, pixels);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, entry->width, entry->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    premultiplied.data());
  }
  glBindTexture(GL_TEXTURE_2D, mBoundTexture);
  return true;
}

bool GLBackend::ReplaceAlphaImage(int image, int width, int height, const std::uint8_t* alpha)
{
  // Reallocates the texture at the new size and keeps the handle.
  const Image* entry = FindImage(image);
  if (!entry || !entry->alphaOnly || !ValidSize(width, height))
    return false;
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
  glBindTexture(GL_TEXTURE_2D, mBoundTexture);
  Image& slot = mImages[static_cast<std::size_t>(image - 1)];
  slot.width = width;
  slot.height = height;
  return true;
}

bool GLBackend::UpdateAlphaRegion(int image, int x, int y, int w, int h, int stride, const std::uint8_t* alpha)
{
  // alpha points at the whole source image, with stride bytes per row. The region's first byte is
  // y rows and x columns in, and UNPACK_ROW_LENGTH makes GL step rows by stride: x 4 and y 2 with
  // stride 256 start at byte 516. Row length is reset to 0 afterwards, so other uploads read
  // tightly packed rows.
  const Image* entry = FindImage(image);
  if (!entry || !entry->alphaOnly || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > entry->width ||
      y + h > entry->height)
    return false;
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, alpha + y * stride + x);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, mBoundTexture);
  return true;
}

bool GLBackend::ImageSize(int image, int& width, int& height) const
{
  const Image* entry = FindImage(image);
  width = entry ? entry->width : 0;
  height = entry ? entry->height : 0;
  return entry != nullptr;
}

void GLBackend::DeleteImage(int image)
{
  // The slot is cleared rather than erased, so other handles keep their indexes; a cached binding
  // of the deleted texture is forgotten.
  const Image* entry = FindImage(image);
  if (!entry)
    return;
  Image& slot = mImages[static_cast<std::size_t>(image - 1)];
  glDeleteTextures(1, &slot.texture);
  if (mBoundTexture == slot.texture)
    mBoundTexture = 0;
  slot = Image{};
}

int GLBackend::AdoptTexture(GLuint texture, int width, int height, int flags)
{
  // The backend takes ownership of the texture and deletes it in DeleteImage or its destructor.
  return AddImage({texture, width, height, flags, false, GL_LINEAR, false});
}

} // namespace vr
