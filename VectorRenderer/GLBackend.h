#pragma once
// [ui thread] Records the frame's draw calls into one vertex buffer and replays them on OpenGL 2
// at the end of the frame: one shader program, stencil-then-cover for concave fills, stencilled
// strokes so that overlapping pieces blend once.
#include "Geometry.h"
#include "Tessellator.h"
#include "VectorTypes.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace vr {

// Paint, coverage and texture parameters of one draw, as the fragment shader reads them.
struct DrawUniforms
{
  float v[6][4];
};

struct Scissor
{
  bool enabled = false;
  int x = 0, y = 0, w = 0, h = 0; // device pixels from the top left
};

class GLBackend
{
public:
  ~GLBackend();
  bool Init(bool antialias);
  float Fringe() const { return mAntialias ? 1.f : 0.f; }

  void BeginFrame(int pixelWidth, int pixelHeight);
  void EndFrame();
  void CancelFrame();

  std::vector<Vertex>& Vertices() { return mVertices; }
  // the uniforms of a paint seen through deviceFromUser, with alpha applied
  DrawUniforms PaintUniforms(const Paint& paint, const Matrix& deviceFromUser, float alpha) const;

  void AddFill(const FillGeometry& geometry, EFillRule rule, const DrawUniforms& uniforms, int image,
               BlendFunc blend, const Scissor& scissor);
  void AddStroke(const VertexRange& range, float edge, float alphaScale, const DrawUniforms& uniforms, int image,
                 BlendFunc blend, const Scissor& scissor);
  // textured triangles tinted by the uniforms' inner colour (text)
  void AddTriangles(const VertexRange& range, const DrawUniforms& uniforms, int alphaImage, BlendFunc blend,
                    const Scissor& scissor);

  // Images: textures premultiplied unless alpha-only (text atlases).
  int CreateImage(int width, int height, int flags, const std::uint8_t* rgba);
  int CreateAlphaImage(int width, int height, const std::uint8_t* alpha);
  bool UpdateImage(int image, const std::uint8_t* pixels);
  // re-specifies an alpha image at a new size, keeping its handle
  bool ReplaceAlphaImage(int image, int width, int height, const std::uint8_t* alpha);
  bool UpdateAlphaRegion(int image, int x, int y, int w, int h, int stride, const std::uint8_t* alpha);
  bool ImageSize(int image, int& width, int& height) const;
  void DeleteImage(int image);
  // adopts a texture made elsewhere (framebuffer colour)
  int AdoptTexture(GLuint texture, int width, int height, int flags);
  GLuint Texture(int image) const;

private:
  enum class ECallKind : std::uint8_t { eConvexFill, eStencilFill, eStroke, eTriangles };
  struct Call
  {
    ECallKind kind;
    EFillRule rule;
    BlendFunc blend;
    Scissor scissor;
    int image;
    int uniforms;
    VertexRange a, b, c, d;
    bool opaque = false; // fully covered pixels replace the target's under source-over
  };
  struct Image
  {
    GLuint texture = 0;
    int width = 0, height = 0;
    int flags = 0;
    bool alphaOnly = false;
    GLint filter = GL_LINEAR; // as set on the texture now
    bool opaque = false;      // every texel's alpha is 1
  };

  const Image* FindImage(int image) const;
  static bool TexelExact(const Matrix& paintFromDevice, const Paint& paint, const Image& image);
  int AddImage(const Image& image);
  void AddCall(const Call& call, const DrawUniforms& uniforms);
  struct Program
  {
    GLuint id = 0;
    bool failed = false;
    bool viewSet = false;
    GLint view = -1, frag = -1, tex = -1;
  };

  // how a program treats coverage: none (inside shapes), antialiased edges, or edges keeping
  // only fully covered pixels
  enum class ECoverage : std::uint8_t { eNone, eEdge, eCore };
  static constexpr int kCoverageModes = 3;

  Program* ProgramFor(int paintClass, ECoverage coverage);
  bool SetUniforms(const DrawUniforms& uniforms, ECoverage coverage);
  const DrawUniforms& UniformsOf(const Call& call) const;
  void ApplyCallState(const Call& call);
  void DrawRange(const VertexRange& range);
  void DrawInterior(const Call& call, const VertexRange& range);
  bool Opaque(const DrawUniforms& uniforms, int image) const;
  void DrawConvexFill(const Call& call);
  void DrawStencilFill(const Call& call);
  void DrawStroke(const Call& call);
  void SetUpState();
  void RestoreState();

  bool mAntialias = true;
  Program mPrograms[5 * kCoverageModes]; // paint class x coverage mode
  Program* mCurrentProgram = nullptr;
  GLuint mBuffer = 0;
  int mPixelWidth = 0, mPixelHeight = 0;
  std::vector<Vertex> mVertices;
  std::vector<Call> mCalls;
  std::vector<DrawUniforms> mUniforms;
  std::vector<Image> mImages; // handle - 1 indexes it; deleted slots keep texture 0
  GLuint mBoundTexture = 0;
  BlendFunc mBlend;
  Scissor mScissor;
};

} // namespace vr
