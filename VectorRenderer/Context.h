#pragma once
// [ui thread] The antialiased vector renderer on OpenGL 2: paths, paints, images, framebuffers
// and text. Every call needs the OpenGL context it was created in to be current.
//
// Colours: images are premultiplied on upload (unless created with eImagePremultiplied) and every
// draw writes premultiplied colour, so framebuffer contents are premultiplied too and a
// framebuffer's image composites with plain source-over (the default blend).
//
// Coordinates: user units, y downwards; begin frame gives the window size in units and the device
// pixel ratio. Drawing is recorded during the frame and reaches the bound framebuffer at EndFrame
// (the caller sets the GL viewport to the pixel size of what is bound).
#include "VectorTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vr {

class PathBuilder;
class GLBackend;
class TextEngine;
struct RenderState;
struct Point;

// An offscreen target: a GL framebuffer object with an RGBA8 colour texture (usable as the image
// `image`) and a depth/stencil renderbuffer.
struct Framebuffer
{
  unsigned fbo = 0;
  unsigned renderbuffer = 0;
  int image = 0;
  int width = 0, height = 0;
};

class Context
{
public:
  enum ECreateFlags : int
  {
    eAntialias = 1 << 0,
  };

  // Loads the GL entry points and builds the shader; null when GL 2 is not usable.
  static std::unique_ptr<Context> Create(int flags);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Frames
  void BeginFrame(float windowWidth, float windowHeight, float devicePixelRatio);
  void EndFrame();
  void CancelFrame();

  // Drawing state (saved and restored as a whole)
  void Save();
  void Restore();
  void Reset();
  void SetFillColor(Color color);
  void SetFillPaint(const Paint& paint);
  void SetStrokeColor(Color color);
  void SetStrokePaint(const Paint& paint);
  void SetStrokeWidth(float width);
  void SetLineCap(ELineCap cap);
  void SetLineJoin(ELineJoin join);
  void SetMiterLimit(float limit);
  void SetGlobalAlpha(float alpha);
  void SetBlendFunc(BlendFunc blend);
  void SetBlendFunc(EBlendFactor src, EBlendFactor dst) { SetBlendFunc(BlendFunc{src, dst}); }

  // Transform: each call applies before the current transform (to the user coordinates given next)
  void ResetTransform();
  void Translate(float x, float y);
  void Scale(float x, float y);
  void Rotate(float radians);
  void Transform(const Matrix& m);
  const Matrix& CurrentTransform() const;

  // Scissor: the axis-aligned bounds of the rectangle under the current transform, in whole pixels
  void Scissor(float x, float y, float w, float h);
  void ResetScissor();

  // Paths
  void BeginPath();
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void BezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void QuadTo(float cx, float cy, float x, float y);
  // angles in radians from the x axis, growing clockwise on screen
  void Arc(float cx, float cy, float r, float a0, float a1, EDirection dir);
  void Rect(float x, float y, float w, float h);
  void RoundedRect(float x, float y, float w, float h, float r);
  void Circle(float cx, float cy, float r);
  void Ellipse(float cx, float cy, float rx, float ry);
  void ClosePath();
  // orientation of the last sub-path
  void PathWinding(EWinding winding);
  void Fill(EFillRule rule = EFillRule::eNonZero);
  void Stroke();

  // Paints (in current user units)
  static Paint LinearGradient(float sx, float sy, float ex, float ey, Color start, Color end);
  static Paint RadialGradient(float cx, float cy, float innerRadius, float outerRadius, Color inner, Color outer);
  static Paint BoxGradient(float x, float y, float w, float h, float radius, float feather, Color inner,
                           Color outer);
  // the image stretched over (ox, oy, ex, ey), rotated by angle about (ox, oy)
  static Paint ImagePattern(float ox, float oy, float ex, float ey, float angle, int image, float alpha);

  // Images: handles > 0, 0 on failure. Straight-alpha RGBA8 in, rows top-down.
  int CreateImageFromFile(const char* path, int flags = 0);
  int CreateImageFromMemory(const std::uint8_t* data, std::size_t size, int flags = 0);
  int CreateImageRGBA(int width, int height, int flags, const std::uint8_t* pixels);
  bool UpdateImage(int image, const std::uint8_t* pixels);
  bool ImageSize(int image, int& width, int& height) const;
  void DeleteImage(int image);

  // Framebuffers: null on failure. Binding null binds the framebuffer that was bound when the
  // context was created (the window's).
  Framebuffer* CreateFramebuffer(int width, int height, int flags = 0);
  void BindFramebuffer(const Framebuffer* fb);
  void DeleteFramebuffer(Framebuffer* fb);
  // binds a raw GL framebuffer name (0 = the default framebuffer)
  void BindRawFramebuffer(unsigned fbo);
  // the GL framebuffer name bound now
  unsigned CurrentRawFramebuffer() const;

  // Text: fonts are addressed by handle or name; -1 when not found or not a TrueType face
  int CreateFontFromMemory(const char* name, const std::uint8_t* data, std::size_t size, int faceIndex);
  int FindFont(const char* name) const;
  bool SetFontFace(const char* name);
  void SetFontFaceId(int font);
  void SetFontSize(float size);
  void SetTextAlign(int align);
  // draws text at (x, y) with the fill paint's colour; returns the pen's end x
  float Text(float x, float y, const char* text, const char* end = nullptr);
  // bounds {xmin, ymin, xmax, ymax} of the text at (x, y); returns the advance width
  float TextBounds(float x, float y, const char* text, const char* end, float bounds[4]);

private:
  explicit Context(int flags);
  bool Init();
  RenderState& State();
  const RenderState& State() const;
  Matrix DeviceFromUser() const;
  Point ToDevice(float x, float y) const;
  void ReleaseFramebuffer(Framebuffer& fb);
  bool Drawable(const Paint& paint) const;

  int mFlags;
  unsigned mWindowFramebuffer = 0;
  float mDevicePixelRatio = 1.f;
  std::unique_ptr<RenderState[]> mStates;
  int mStateCount = 0;
  std::unique_ptr<PathBuilder> mPath;
  std::unique_ptr<GLBackend> mBackend;
  std::unique_ptr<TextEngine> mText;
  std::vector<std::unique_ptr<Framebuffer>> mFramebuffers;
};

// Reads the RGBA8 pixels of the bound framebuffer's rectangle (x, y, w, h), y from the top of a
// target height pixels tall, into out (w * h * 4 bytes, rows top-down).
void ReadPixelsTopDown(int x, int y, int w, int h, int height, std::uint8_t* out);

} // namespace vr
