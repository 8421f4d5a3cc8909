/*
 * Keeps a stack of drawing states, a path under construction, a GL backend that records draws and
 * a text engine, and turns user-unit calls into recorded GL work. Path points are moved into
 * device pixels as they are added, using the current transform and the device pixel ratio. Fill
 * and Stroke tessellate the finished path and queue it with paint uniforms built from the same
 * transform. The queued work reaches the bound framebuffer at EndFrame. Create must succeed and
 * BeginFrame must run before drawing. Offscreen framebuffers are owned in a list and released when
 * deleted or when the context is destroyed.
 */
#include "Context.h"

#include "RenderState.h"
#include "GLBackend.h"
#include "GLLoader.h"
#include "ImageDecoder.h"
#include "PathBuilder.h"
#include "Tessellator.h"
#include "TextEngine.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Save at this depth is ignored, but Restore still pops one level per call.
constexpr int kMaxStates = 64;
constexpr float kPi = 3.14159265358979f;
// control distance of a cubic approximating a quarter circle of radius 1
constexpr float kQuarterArc = 0.5522847f;
// Used both for flattening curves in the path builder and for choosing how many segments an arc
// gets.
constexpr float kTolerance = 0.25f; // pixels between a curve and its polyline

// Guards the setters below: std::max and std::clamp pass a NaN first argument straight through, so
// it is swapped for a fallback first.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

// The GL entry points must be loaded before construction, because Init already queries and calls
// GL; either failure yields null.
std::unique_ptr<Context> Context::Create(int flags)
{
  if (!gl::LoadGL())
    return nullptr;
  std::unique_ptr<Context> context(new Context(flags));
  if (!context->Init())
    return nullptr;
  return context;
}

// The state stack starts with one default-constructed base state in slot 0.
Context::Context(int flags)
  : mFlags(flags)
  , mStates(new RenderState[kMaxStates])
  , mStateCount(1)
  , mPath(std::make_unique<PathBuilder>())
  , mBackend(std::make_unique<GLBackend>())
{
}

// Deletes GL objects, so the context it was created in must still be current.
Context::~Context()
{
  for (auto& fb : mFramebuffers)
    ReleaseFramebuffer(*fb);
}

// The framebuffer bound now is kept as the window's; BindFramebuffer(nullptr) and
// ReleaseFramebuffer return to it. The text engine is built only after the backend initialises,
// since it is handed the backend.
bool Context::Init()
{
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  mWindowFramebuffer = static_cast<unsigned>(bound);
  if (!mBackend->Init((mFlags & eAntialias) != 0))
    return false;
  mText = std::make_unique<TextEngine>(*mBackend);
  return true;
}

// mStateCount is never below 1, so the top slot always exists.
RenderState& Context::State() { return mStates[mStateCount - 1]; }
const RenderState& Context::State() const { return mStates[mStateCount - 1]; }

// The pixel-ratio scale applies after the user transform: with a translation of (5, 0) and a ratio
// of 2, the user point (10, 0) lands at device (30, 0).
Matrix Context::DeviceFromUser() const { return Matrix::Scaling(mDevicePixelRatio, mDevicePixelRatio) * State().xform; }

Point Context::ToDevice(float x, float y) const
{
  Point p;
  DeviceFromUser().Apply(x, y, p.x, p.y);
  return p;
}

// ---- frames ----

void Context::BeginFrame(float windowWidth, float windowHeight, float devicePixelRatio)
{
  // A NaN, infinite or non-positive ratio falls back to 1. Sizes are clamped to 0..65536 units
  // before scaling, so an 800-unit window at ratio 2 gives 1600 pixels.
  mDevicePixelRatio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0.f ? devicePixelRatio : 1.f;
  const float w = std::clamp(Finite(windowWidth, 0.f), 0.f, 65536.f);
  const float h = std::clamp(Finite(windowHeight, 0.f), 0.f, 65536.f);
  mBackend->BeginFrame(static_cast<int>(std::lround(w * mDevicePixelRatio)),
                       static_cast<int>(std::lround(h * mDevicePixelRatio)));
  // Each frame begins with a single default state and an empty path, dropping any Saves left open
  // by the previous frame.
  mStateCount = 1;
  State() = RenderState{};
  mPath->Clear(kTolerance);
  mText->BeginFrame();
}

void Context::EndFrame()
{
  // The glyph atlas is uploaded before the backend ends the frame.
  mText->UploadAtlas();
  mBackend->EndFrame();
}

void Context::CancelFrame()
{
  // The atlas is uploaded here too, even though the backend's recorded draws are cancelled.
  mText->UploadAtlas();
  mBackend->CancelFrame();
}

// ---- state ----

void Context::Save()
{
  // Copies the whole top state, so changes made after Save touch only the copy.
  if (mStateCount >= kMaxStates)
    return;
  mStates[mStateCount] = mStates[mStateCount - 1];
  ++mStateCount;
}

void Context::Restore()
{
  // The base state is never popped; extra Restores do nothing.
  if (mStateCount > 1)
    --mStateCount;
}

void Context::Reset() { State() = RenderState{}; }
void Context::SetFillColor(Color color) { State().fill = Paint::Solid(color); }
void Context::SetFillPaint(const Paint& paint) { State().fill = paint; }
void Context::SetStrokeColor(Color color) { State().stroke = Paint::Solid(color); }
void Context::SetStrokePaint(const Paint& paint) { State().stroke = paint; }
// NaN or negative widths become 0, which makes Stroke draw nothing.
void Context::SetStrokeWidth(float width) { State().strokeWidth = std::max(Finite(width, 0.f), 0.f); }
void Context::SetLineCap(ELineCap cap) { State().cap = cap; }
void Context::SetLineJoin(ELineJoin join) { State().join = join; }
// A non-finite limit becomes 10, and anything below 1 is raised to 1.
void Context::SetMiterLimit(float limit) { State().miterLimit = std::max(Finite(limit, 10.f), 1.f); }
// A non-finite alpha becomes 1; others are clamped to 0..1.
void Context::SetGlobalAlpha(float alpha) { State().alpha = std::clamp(Finite(alpha, 1.f), 0.f, 1.f); }
void Context::SetBlendFunc(BlendFunc blend) { State().blend = blend; }

// ---- transform ----

void Context::ResetTransform() { State().xform = Matrix{}; }
// Each call multiplies on the right, so it acts on coordinates first: Translate(10, 0) then
// Scale(2, 2) maps user (1, 0) to (12, 0).
void Context::Translate(float x, float y) { Transform(Matrix::Translation(x, y)); }
void Context::Scale(float x, float y) { Transform(Matrix::Scaling(x, y)); }
void Context::Rotate(float radians) { Transform(Matrix::Rotation(radians)); }

void Context::Transform(const Matrix& m)
{
  // A matrix with any non-finite entry is dropped and the transform stays as it was.
  if (std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.e) &&
      std::isfinite(m.f))
    State().xform = State().xform * m;
}

const Matrix& Context::CurrentTransform() const { return State().xform; }

// Replaces rather than intersects any earlier scissor. All four corners go through the current
// transform and their bounding box is kept, so a 10 by 10 square rotated 45 degrees gives a box
// about 14 pixels on each side.
void Context::Scissor(float x, float y, float w, float h)
{
  w = std::max(Finite(w, 0.f), 0.f);
  h = std::max(Finite(h, 0.f), 0.f);
  const Point corners[4] = {ToDevice(x, y), ToDevice(x + w, y), ToDevice(x + w, y + h), ToDevice(x, y + h)};
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Point& p : corners)
  {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Clamping to ±65536 before rounding keeps the int conversion in range; NaN becomes 0.
  auto pixel = [](float v) { return static_cast<int>(std::lround(std::clamp(Finite(v, 0.f), -65536.f, 65536.f))); };
  vr::Scissor& s = State().scissor;
  s.enabled = true;
  s.x = pixel(x0);
  s.y = pixel(y0);
  // Width and height come from the rounded edges and never go negative.
  s.w = std::max(pixel(x1) - s.x, 0);
  s.h = std::max(pixel(y1) - s.y, 0);
}

void Context::ResetScissor() { State().scissor = vr::Scissor{}; }

// ---- paths ----

void Context::BeginPath() { mPath->Clear(kTolerance); }
// Points are transformed as they are added, so a transform change mid-path only affects later
// points.
void Context::MoveTo(float x, float y) { mPath->MoveTo(ToDevice(x, y)); }
void Context::LineTo(float x, float y) { mPath->LineTo(ToDevice(x, y)); }

void Context::BezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
  mPath->BezierTo(ToDevice(c1x, c1y), ToDevice(c2x, c2y), ToDevice(x, y));
}

void Context::QuadTo(float cx, float cy, float x, float y)
{
  // raised to a cubic in device space, where the current point lives
  const Point p0 = mPath->CurrentPoint(), c = ToDevice(cx, cy), p = ToDevice(x, y);
  // The cubic's controls lie two thirds of the way from each end toward the quadratic control: p0
  // (0, 0), c (3, 0), p (3, 3) give c1 (2, 0) and c2 (3, 1).
  const Point c1{p0.x + 2.f / 3.f * (c.x - p0.x), p0.y + 2.f / 3.f * (c.y - p0.y)};
  const Point c2{p.x + 2.f / 3.f * (c.x - p.x), p.y + 2.f / 3.f * (c.y - p.y)};
  mPath->BezierTo(c1, c2, p);
}

void Context::Arc(float cx, float cy, float r, float a0, float a1, EDirection dir)
{
  // Any non-finite argument adds nothing to the path.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(a0) || !std::isfinite(a1))
    return;
  r = std::fabs(r);
  float sweep = a1 - a0;
  // Clockwise sweeps are mapped into [0, 2π), counter-clockwise ones into (-2π, 0], with a full
  // turn for any sweep of 2π or more. From 0 to -π/2 clockwise gives fmod(3.5π, 2π) = 1.5π, the
  // long way round; equal angles give a sweep of 0.
  if (dir == EDirection::eClockwise)
    sweep = std::fabs(sweep) >= 2.f * kPi ? 2.f * kPi : std::fmod(sweep + 4.f * kPi, 2.f * kPi);
  else
    sweep = std::fabs(sweep) >= 2.f * kPi ? -2.f * kPi : -std::fmod(-sweep + 4.f * kPi, 2.f * kPi);
  // The step is the angle whose chord sags kTolerance pixels from a circle of this radius. At 100
  // pixels, acos(0.9975) is about 0.0707, so the step is 0.141 and a full circle needs 45
  // segments. Radii below the tolerance give a step of π.
  const float radiusPx = r * State().xform.MeanScale() * mDevicePixelRatio;
  const float step = 2.f * std::acos(std::clamp(1.f - kTolerance / std::max(radiusPx, kTolerance), -1.f, 1.f));
  const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3f))), 1, 1024);
  for (int i = 0; i <= segments; ++i)
  {
    const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(segments);
    const float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
    // Only the first point starts a sub-path, and only when none is open; otherwise a line joins
    // the current point to the arc's start.
    if (i == 0 && !mPath->HasCurrentPoint())
      MoveTo(x, y);
    else
      LineTo(x, y);
  }
}

void Context::Rect(float x, float y, float w, float h)
{
  MoveTo(x, y);
  LineTo(x + w, y);
  LineTo(x + w, y + h);
  LineTo(x, y + h);
  ClosePath();
  // Closed and marked solid, so it fills as an outer shape.
  PathWinding(EWinding::eSolid);
}

void Context::RoundedRect(float x, float y, float w, float h, float r)
{
  // The radius is capped at half the shorter side, and radii under 0.1 draw a plain rectangle.
  r = std::min(std::fabs(Finite(r, 0.f)), std::min(std::fabs(w), std::fabs(h)) * 0.5f);
  if (r < 0.1f)
  {
    Rect(x, y, w, h);
    return;
  }
  // rx and ry take the signs of w and h, so corners bend inward for negative sizes. With k = 1 -
  // kQuarterArc and r = 10, the first corner runs from (x, y+10) through the controls (x, y+4.48)
  // and (x+4.48, y) to (x+10, y).
  const float rx = w < 0.f ? -r : r, ry = h < 0.f ? -r : r, k = 1.f - kQuarterArc;
  MoveTo(x, y + ry);
  BezierTo(x, y + ry * k, x + rx * k, y, x + rx, y);
  LineTo(x + w - rx, y);
  BezierTo(x + w - rx * k, y, x + w, y + ry * k, x + w, y + ry);
  LineTo(x + w, y + h - ry);
  BezierTo(x + w, y + h - ry * k, x + w - rx * k, y + h, x + w - rx, y + h);
  LineTo(x + rx, y + h);
  BezierTo(x + rx * k, y + h, x, y + h - ry * k, x, y + h - ry);
  ClosePath();
  PathWinding(EWinding::eSolid);
}

void Context::Circle(float cx, float cy, float r) { Ellipse(cx, cy, r, r); }

void Context::Ellipse(float cx, float cy, float rx, float ry)
{
  // Four cubics, one per quadrant, starting at the rightmost point and heading toward +y, which is
  // down on screen.
  const float kx = rx * kQuarterArc, ky = ry * kQuarterArc;
  MoveTo(cx + rx, cy);
  BezierTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  BezierTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  BezierTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  BezierTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  ClosePath();
  PathWinding(EWinding::eSolid);
}

void Context::ClosePath() { mPath->Close(); }
void Context::PathWinding(EWinding winding) { mPath->SetWinding(winding); }

// An image paint whose image is gone (or never decoded) draws nothing rather than black.
bool Context::Drawable(const Paint& paint) const
{
  return paint.kind != EPaintKind::eImage || mBackend->Texture(paint.image) != 0;
}

void Context::Fill(EFillRule rule)
{
  const RenderState& s = State();
  if (!Drawable(s.fill))
    return;
  // Geometry is already in device pixels, but paints are given in user units, so the uniforms take
  // the device-from-user transform. Only image paints pass an image handle; other paints pass 0.
  FillGeometry geometry;
  TessellateFill(mPath->Finish(), mBackend->Fringe(), mBackend->Vertices(), geometry);
  const DrawUniforms uniforms = mBackend->PaintUniforms(s.fill, DeviceFromUser(), s.alpha);
  mBackend->AddFill(geometry, rule, uniforms, s.fill.kind == EPaintKind::eImage ? s.fill.image : 0, s.blend,
                    s.scissor);
}

void Context::Stroke()
{
  const RenderState& s = State();
  if (!Drawable(s.stroke))
    return;
  // Example: width 0.5 at scale 1 and ratio 1 gives widthPx 0.5, a half-width of 0.5 (a full pixel
  // wide) and alphaScale 0.5. Without antialiasing the fringe is 0 and alpha stays 1.
  const float widthPx = s.strokeWidth * s.xform.MeanScale() * mDevicePixelRatio;
  if (!(widthPx > 0.f) || !std::isfinite(widthPx))
    return;
  // below a pixel the stroke keeps one pixel's width and fades instead
  const float alphaScale = mBackend->Fringe() > 0.f ? std::min(widthPx, 1.f) : 1.f;
  const StrokeStyle style{std::max(widthPx, 1.f) * 0.5f, s.miterLimit, s.cap, s.join};
  VertexRange range;
  TessellateStroke(mPath->Finish(), style, mBackend->Fringe(), mBackend->Vertices(), range);
  const DrawUniforms uniforms = mBackend->PaintUniforms(s.stroke, DeviceFromUser(), s.alpha);
  // The extent handed on is the half-width plus half the fringe.
  mBackend->AddStroke(range, style.halfWidth + 0.5f * mBackend->Fringe(), alphaScale, uniforms,
                      s.stroke.kind == EPaintKind::eImage ? s.stroke.image : 0, s.blend, s.scissor);
}

// ---- paints ----

Paint Context::LinearGradient(float sx, float sy, float ex, float ey, Color start, Color end)
{
  // A start and end closer than 1e-4 apart are replaced by a tiny x-direction vector, so the
  // matrix stays invertible. Its columns run along and across the start-to-end line, with the
  // origin at the start.
  float dx = ex - sx, dy = ey - sy;
  if (dx * dx + dy * dy < 1e-8f)
    dx = 1e-4f, dy = 0.f;
  Paint paint;
  paint.kind = EPaintKind::eLinear;
  paint.xform = {dx, dy, -dy, dx, sx, sy};
  paint.inner = start;
  paint.outer = end;
  return paint;
}

Paint Context::RadialGradient(float cx, float cy, float innerRadius, float outerRadius, Color inner, Color outer)
{
  Paint paint;
  paint.kind = EPaintKind::eRadial;
  paint.xform = Matrix::Translation(cx, cy);
  paint.extent[0] = innerRadius;
  paint.extent[1] = outerRadius;
  paint.inner = inner;
  paint.outer = outer;
  return paint;
}

Paint Context::BoxGradient(float x, float y, float w, float h, float radius, float feather, Color inner, Color outer)
{
  Paint paint;
  paint.kind = EPaintKind::eBox;
  // Centred on the box, with the half-sizes as extents.
  paint.xform = Matrix::Translation(x + w * 0.5f, y + h * 0.5f);
  paint.extent[0] = w * 0.5f;
  paint.extent[1] = h * 0.5f;
  paint.radius = radius;
  paint.feather = feather;
  paint.inner = inner;
  paint.outer = outer;
  return paint;
}

Paint Context::ImagePattern(float ox, float oy, float ex, float ey, float angle, int image, float alpha)
{
  Paint paint;
  paint.kind = EPaintKind::eImage;
  // Translation applied after rotation, so the pattern turns about (ox, oy). Inner and outer are
  // white, so alpha is the only tint.
  paint.xform = Matrix::Translation(ox, oy) * Matrix::Rotation(angle);
  paint.extent[0] = ex;
  paint.extent[1] = ey;
  paint.inner = {1.f, 1.f, 1.f, alpha};
  paint.outer = paint.inner;
  paint.image = image;
  return paint;
}

// ---- images ----

int Context::CreateImageFromFile(const char* path, int flags)
{
  DecodedImage image;
  if (!DecodeImageFile(path, image))
    return 0;
  // Decoders return straight alpha, so eImagePremultiplied is always cleared and the backend
  // premultiplies. CreateImageRGBA passes the caller's flags unchanged.
  return mBackend->CreateImage(image.width, image.height, flags & ~eImagePremultiplied, image.rgba.data());
}

int Context::CreateImageFromMemory(const std::uint8_t* data, std::size_t size, int flags)
{
  DecodedImage image;
  if (!DecodeImage(data, size, image))
    return 0;
  return mBackend->CreateImage(image.width, image.height, flags & ~eImagePremultiplied, image.rgba.data());
}

int Context::CreateImageRGBA(int width, int height, int flags, const std::uint8_t* pixels)
{
  return mBackend->CreateImage(width, height, flags, pixels);
}

bool Context::UpdateImage(int image, const std::uint8_t* pixels) { return mBackend->UpdateImage(image, pixels); }

bool Context::ImageSize(int image, int& width, int& height) const { return mBackend->ImageSize(image, width, height); }

void Context::DeleteImage(int image) { mBackend->DeleteImage(image); }

// ---- framebuffers ----

Framebuffer* Context::CreateFramebuffer(int width, int height, int /*flags*/)
{
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Rejects non-positive sizes and sizes above GL_MAX_TEXTURE_SIZE.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    return nullptr;
  // Kept so the caller's binding is restored afterwards.
  const unsigned previous = CurrentRawFramebuffer();
  auto fb = std::make_unique<Framebuffer>();
  fb->width = width;
  fb->height = height;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storage is left uninitialised here and cleared below once the framebuffer is complete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl::GenFramebuffers(1, &fb->fbo);
  gl::GenRenderbuffers(1, &fb->renderbuffer);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fb->fbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  gl::BindRenderbuffer(GL_RENDERBUFFER, fb->renderbuffer);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb->renderbuffer);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb->renderbuffer);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
  {
    // drivers without packed depth-stencil: stencil alone is all the renderer needs
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb->renderbuffer);
  }
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  // Checked again after the fallback, which may have changed the attachments.
  const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete)
  {
    // Clears colour to transparent and stencil to 0, since new texture and renderbuffer contents
    // are undefined.
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, previous);
  // Adopted even on failure, so ReleaseFramebuffer deletes the texture through the backend. GL
  // rows run bottom-up, hence eImageFlipY; drawing writes premultiplied colour, hence
  // eImagePremultiplied.
  fb->image = mBackend->AdoptTexture(texture, width, height, eImageFlipY | eImagePremultiplied);
  if (!complete)
  {
    ReleaseFramebuffer(*fb);
    return nullptr;
  }
  mFramebuffers.push_back(std::move(fb));
  return mFramebuffers.back().get();
}

void Context::ReleaseFramebuffer(Framebuffer& fb)
{
  // A framebuffer that is still bound is swapped for the window's before its names are deleted.
  if (CurrentRawFramebuffer() == fb.fbo)
    gl::BindFramebuffer(GL_FRAMEBUFFER, mWindowFramebuffer);
  mBackend->DeleteImage(fb.image);
  if (fb.renderbuffer)
    gl::DeleteRenderbuffers(1, &fb.renderbuffer);
  if (fb.fbo)
    gl::DeleteFramebuffers(1, &fb.fbo);
  // Zeroed so the deleted GL names and image handle do not linger in it.
  fb = Framebuffer{};
}

void Context::BindFramebuffer(const Framebuffer* fb) { BindRawFramebuffer(fb ? fb->fbo : mWindowFramebuffer); }

void Context::DeleteFramebuffer(Framebuffer* fb)
{
  // Null or unknown pointers are ignored; after erasure the pointer no longer refers to a live
  // object.
  auto it = std::find_if(mFramebuffers.begin(), mFramebuffers.end(), [fb](const auto& p) { return p.get() == fb; });
  if (it == mFramebuffers.end())
    return;
  ReleaseFramebuffer(**it);
  mFramebuffers.erase(it);
}

void Context::BindRawFramebuffer(unsigned fbo) { gl::BindFramebuffer(GL_FRAMEBUFFER, fbo); }

unsigned Context::CurrentRawFramebuffer() const
{
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  return static_cast<unsigned>(bound);
}

// ---- read-back ----

void ReadPixelsTopDown(int x, int y, int w, int h, int height, std::uint8_t* out)
{
  if (w <= 0 || h <= 0 || !out)
    return;
  // Pack alignment 1 keeps each row exactly w * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts rows from the bottom: in a target 100 pixels tall, y 10 and h 20 start reading at
  // row 70.
  glReadPixels(x, height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // Swaps rows from the outside in, turning the bottom-up result top-down in place.
  for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(out + top * row, out + (top + 1) * row, out + bottom * row);
}

} // namespace vr
