/*
 * Implements the IGraphics drawing backend on a vr::Context renderer over OpenGL. Each frame draws
 * into a main offscreen framebuffer sized in window pixels. EndFrame then copies it onto the
 * window's framebuffer by blit when there is no translation, and otherwise paints it as an image.
 * Layers are offscreen framebuffers stacked in mLayers under mLayerLock. Starting or ending a
 * layer ends the renderer frame, binds the top layer or the main framebuffer, begins a new frame
 * and restores the control's transform and clip. Paths, patterns, bitmaps and text map onto
 * renderer calls. Fonts come through a function-static cache that instances retain and release.
 */
#include "IGraphicsNanoVG.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Context.h"
#include "DrawingGL.h"

namespace iplug::igraphics {

namespace {

constexpr double kPi = 3.14159265358979323846;
// the font cache keys entries by ID alone
constexpr double kFontCacheScale = 0.0;

// For example, 1.5 becomes 1 and −0.2 becomes 0.
float UsableWeight(const IBlendInfo* blend)
{
  const float w = BlendWeight(blend);
  // NaN reads as nothing drawn rather than reaching the shader
  return w >= 0.f ? std::min(w, 1.f) : 0.f;
}

// Channels go from 0–255 to 0–1 and the weight scales only alpha. Alpha 200 at weight 0.5 gives
// 100/255, about 0.39.
vr::Color ToColor(const IColor& color, float weight)
{
  const IColor c = color.Clamped();
  return {static_cast<float>(c.R) / 255.f, static_cast<float>(c.G) / 255.f, static_cast<float>(c.B) / 255.f,
          static_cast<float>(c.A) * weight / 255.f};
}

// Packs the affine as the x-axis column, the y-axis column, then the translation.
vr::Matrix ToMatrix(const ITransform& t)
{
  return {static_cast<float>(t.xx), static_cast<float>(t.yx), static_cast<float>(t.xy),
          static_cast<float>(t.yy), static_cast<float>(t.tx), static_cast<float>(t.ty)};
}

float Radians(float degrees) { return static_cast<float>(degrees * kPi / 180.0); }

// The gradient's geometry in user space: its pattern space runs from (0, 0) to (1, 0).
vr::Paint GradientPaint(const IPattern& pattern, float weight)
{
  // The pattern transform maps user space into pattern space, so its inverse carries the pattern's
  // unit segment back into user space. If the transform scales by 1/100, (1, 0) comes back as
  // (100, 0).
  ITransform toUser = pattern.transform;
  toUser.Invert();
  double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 0.0;
  toUser.TransformPoint(x0, y0);
  toUser.TransformPoint(x1, y1);
  // Only the first and last stop colours are used, and a stop count of 0 or below is read as 1.
  const int last = std::clamp(pattern.numStops, 1, kMaxColorStops) - 1;
  const vr::Color inner = ToColor(pattern.stops[0].color, weight);
  const vr::Color outer = ToColor(pattern.stops[last].color, weight);
  if (pattern.type == ePatternRadial)
  {
    // The radius is the length of the mapped unit segment, centred on the mapped origin.
    const float r = static_cast<float>(std::hypot(x1 - x0, y1 - y0));
    return vr::Context::RadialGradient(static_cast<float>(x0), static_cast<float>(y0), 0.f, r, inner, outer);
  }
  return vr::Context::LinearGradient(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                     static_cast<float>(y1), inner, outer);
}

// The axis-aligned box of r turned by degrees (clockwise on screen) about (ax, ay).
IRect RotatedBox(const IRect& r, float ax, float ay, float degrees)
{
  // Turns all four corners about the anchor and keeps their extremes. A 10×2 box centred on the
  // anchor, turned 90 degrees, becomes 2×10.
  const float c = std::cos(Radians(degrees));
  const float s = std::sin(Radians(degrees));
  const float xs[] = {r.L, r.R, r.R, r.L};
  const float ys[] = {r.T, r.T, r.B, r.B};
  IRect box;
  for (int i = 0; i < 4; ++i)
  {
    const float dx = xs[i] - ax;
    const float dy = ys[i] - ay;
    const float x = ax + dx * c - dy * s;
    const float y = ay + dx * s + dy * c;
    box = i == 0 ? IRect(x, y, x, y)
                 : IRect(std::min(box.L, x), std::min(box.T, y), std::max(box.R, x), std::max(box.B, y));
  }
  return box;
}

// How far the box must move so that its anchor sides meet those of bounds.
void AlignmentOffset(const ITextStyle& style, const IRect& bounds, const IRect& box, float& dx, float& dy)
{
  switch (style.mAlign)
  {
  // Near aligns left edges, Far aligns right edges, and anything else aligns centres; the vertical
  // switch does the same with top, bottom and middle.
  case eAlignNear: dx = bounds.L - box.L; break;
  case eAlignFar: dx = bounds.R - box.R; break;
  default: dx = bounds.MW() - box.MW(); break;
  }
  switch (style.mVAlign)
  {
  case eAlignTop: dy = bounds.T - box.T; break;
  case eAlignBottom: dy = bounds.B - box.B; break;
  default: dy = bounds.MH() - box.MH(); break;
  }
}

// These read big-endian values, the byte order of TrueType files.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A TrueType face with the tables the font-information parser reads, all inside the data.
bool HasTrueTypeTables(const IFontData& font)
{
  const uint8_t* data = font.Get();
  const size_t size = static_cast<size_t>(font.GetSize());
  const size_t face = static_cast<size_t>(font.GetFaceIdx());
  // Twelve bytes is the smallest header either branch reads.
  if (!data || size < 12)
    return false;
  size_t offset = 0;
  if (std::memcmp(data, "ttcf", 4) == 0)
  {
    // For a collection, the face count is at byte 8 and the 32-bit offsets of the faces start at
    // byte 12.
    const size_t numFonts = ReadU32(data + 8);
    if (face >= numFonts || 12 + 4 * (face + 1) > size)
      return false;
    offset = ReadU32(data + 12 + 4 * face);
  }
  else if (face != 0)
  {
    return false;
  }
  if (offset + 12 > size)
    return false;
  // The table count is at +4 of the face's header, and 16-byte table records follow from +12.
  const size_t numTables = ReadU16(data + offset + 4);
  if (offset + 12 + 16 * numTables > size)
    return false;
  bool head = false, name = false, hhea = false;
  for (size_t i = 0; i < numTables; ++i)
  {
    const uint8_t* record = data + offset + 12 + 16 * i;
    const size_t start = ReadU32(record + 8);
    const size_t length = ReadU32(record + 12);
    // A record whose table would run past the data does not count as present.
    if (start > size || length > size - start)
      continue;
    head = head || std::memcmp(record, "head", 4) == 0;
    name = name || std::memcmp(record, "name", 4) == 0;
    hhea = hhea || std::memcmp(record, "hhea", 4) == 0;
  }
  return head && name && hhea;
}

} // namespace

// Constructed on first use and shared by every instance; constructors retain it and destructors
// release it.
StaticStorage<IFontData>& NanoVGFontCache()
{
  static StaticStorage<IFontData> cache;
  return cache;
}

// --- bitmaps ---

NanoVGBitmap::NanoVGBitmap(vr::Context* vg, int imageId, int width, int height, float scale, float drawScale)
  : APIBitmap(imageId, width, height, scale, drawScale), mVG(vg)
{
}

// Takes its image id from the framebuffer, or 0 when there is none.
NanoVGBitmap::NanoVGBitmap(vr::Context* vg, vr::Framebuffer* fb, int width, int height, float scale,
                           float drawScale)
  : APIBitmap(fb ? fb->image : 0, width, height, scale, drawScale), mVG(vg), mFramebuffer(fb)
{
}

NanoVGBitmap::~NanoVGBitmap()
{
  // Shared bitmaps and those made without a renderer free nothing. A framebuffer-backed bitmap
  // deletes its framebuffer instead of the image id.
  if (mShared || !mVG)
    return;
  if (mFramebuffer)
    mVG->DeleteFramebuffer(mFramebuffer);
  else if (mImageId > 0)
    mVG->DeleteImage(mImageId);
}

// --- lifetime ---

IGraphicsNanoVG::IGraphicsNanoVG(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphics(dlg, w, h, fps, scale)
{
  NanoVGFontCache().Retain();
}

IGraphicsNanoVG::~IGraphicsNanoVG()
{
  NanoVGFontCache().Release();
  // everything holding renderer images goes while the renderer still exists
  ClearLayers();
  mBitmapCache.Clear();
  DeleteMainFramebuffer();
  mVG.reset();
}

void IGraphicsNanoVG::OnViewInitialized(void*)
{
  // The renderer is created once; later calls keep the existing one.
  if (!mVG)
    mVG = vr::Context::Create(vr::Context::eAntialias);
}

void IGraphicsNanoVG::OnViewDestroyed()
{
  // Everything holding renderer objects is dropped before the renderer. Afterwards mVG is null, so
  // the draw calls that check it do nothing.
  RemoveAllControls();
  mBitmapCache.Clear();
  ClearLayers();
  DeleteMainFramebuffer();
  mVG.reset();
}

int IGraphicsNanoVG::WindowPixelWidth() const
{
  // Points times the screen scale, truncated. For example, 300 points at 1.5 gives 450 pixels.
  return static_cast<int>(static_cast<float>(WindowWidth()) * mScreenScale);
}

int IGraphicsNanoVG::WindowPixelHeight() const
{
  return static_cast<int>(static_cast<float>(WindowHeight()) * mScreenScale);
}

void IGraphicsNanoVG::DeleteMainFramebuffer()
{
  if (mVG && mMainFrameBuffer)
    mVG->DeleteFramebuffer(mMainFrameBuffer);
  // The pointer is cleared even when there is no renderer to delete through.
  mMainFrameBuffer = nullptr;
}

void IGraphicsNanoVG::ResizeDrawSurface()
{
  if (!mVG)
    return;
  ActivateDrawContext();
  DeleteMainFramebuffer();
  // If creation fails, mMainFrameBuffer stays null and frames draw straight onto the window's
  // framebuffer.
  mMainFrameBuffer = mVG->CreateFramebuffer(WindowPixelWidth(), WindowPixelHeight());
  if (mMainFrameBuffer)
  {
    const unsigned previous = mVG->CurrentRawFramebuffer();
    mVG->BindFramebuffer(mMainFrameBuffer);
    drawinggl::Viewport(mMainFrameBuffer->width, mMainFrameBuffer->height);
    drawinggl::ClearAll();
    // The earlier binding is put back, so only the new framebuffer's contents change.
    mVG->BindRawFramebuffer(previous);
  }
  DeactivateDrawContext();
}

// --- frames ---

void IGraphicsNanoVG::BindMainFramebuffer()
{
  // Without a main framebuffer, drawing targets the window's framebuffer recorded at BeginFrame.
  if (mMainFrameBuffer)
    mVG->BindFramebuffer(mMainFrameBuffer);
  else
    mVG->BindRawFramebuffer(mWindowFramebuffer);
}

void IGraphicsNanoVG::BeginFrame()
{
  // mInDraw is set before anything else, and StartLayer, UpdateLayer and CreateAPIBitmap depend on
  // it.
  mInDraw = true;
  IGraphics::BeginFrame();
  if (!mVG)
    return;
  // the window's framebuffer is cleared; the main one keeps what earlier frames drew
  drawinggl::Viewport(WindowPixelWidth(), WindowPixelHeight());
  drawinggl::ClearAll();
  // read at every frame, not once: another editor or a resized surface has its own
  mWindowFramebuffer = mVG->CurrentRawFramebuffer();
  BindMainFramebuffer();
  // The frame is sized in points, and the screen scale gives the pixel ratio.
  mVG->BeginFrame(static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight()), mScreenScale);
}

void IGraphicsNanoVG::EndFrame()
{
  if (mVG)
  {
    const float w = static_cast<float>(WindowWidth());
    const float h = static_cast<float>(WindowHeight());
    // Ending the frame flushes the queued drawing into the main framebuffer before it is
    // composited.
    mVG->EndFrame();
    mVG->BindRawFramebuffer(mWindowFramebuffer);
    // Untranslated, the composite onto the cleared window is a plain copy: a blit costs a
    // fraction of shading every window pixel through the renderer (a software GL's budget).
    const bool copied = mMainFrameBuffer && mTranslateX == 0.f && mTranslateY == 0.f &&
                        drawinggl::CopyFramebuffer(mMainFrameBuffer->fbo, mWindowFramebuffer,
                                                   mMainFrameBuffer->width, mMainFrameBuffer->height);
    // When there is no main framebuffer, drawing went to the window directly and there is nothing
    // to composite.
    if (mMainFrameBuffer && !copied)
    {
      drawinggl::Viewport(WindowPixelWidth(), WindowPixelHeight());
      mVG->BeginFrame(w, h, mScreenScale);
      mVG->Save();
      mVG->Reset();
      mVG->Translate(mTranslateX, mTranslateY);
      mVG->BeginPath();
      mVG->Rect(0.f, 0.f, w, h);
      // The main framebuffer's image spans the window in points, placed by the translation set
      // above.
      mVG->SetFillPaint(vr::Context::ImagePattern(0.f, 0.f, w, h, 0.f, mMainFrameBuffer->image, 1.f));
      mVG->Fill();
      mVG->Restore();
      mVG->EndFrame();
    }
  }
  mInDraw = false;
  // Any layers left unended at the end of the frame are dropped here.
  ClearLayers();
}

// --- blends and paints ---

void IGraphicsNanoVG::SetBlend(const IBlendInfo* blend)
{
  const EBlendMethod method = BlendMethod(blend);
  // A method outside the table leaves the current blend unchanged.
  if (method >= 0 && static_cast<size_t>(method) < kNanoVGBlendTable.size())
    mVG->SetBlendFunc(kNanoVGBlendTable[static_cast<size_t>(method)]);
}

void IGraphicsNanoVG::ResetBlend() { mVG->SetBlendFunc(kNanoVGBlendTable[eBlendSrcOver]); }

// A solid pattern uses its first colour; any other pattern becomes a two-colour gradient paint.
// The stroke flag picks the stroke or fill slot.
void IGraphicsNanoVG::SetPattern(const IPattern& pattern, const IBlendInfo* blend, bool stroke)
{
  const float weight = UsableWeight(blend);
  if (pattern.type == ePatternSolid)
  {
    const vr::Color color = ToColor(pattern.FirstColor(), weight);
    stroke ? mVG->SetStrokeColor(color) : mVG->SetFillColor(color);
    return;
  }
  const vr::Paint paint = GradientPaint(pattern, weight);
  stroke ? mVG->SetStrokePaint(paint) : mVG->SetFillPaint(paint);
}

// --- bitmaps ---

void IGraphicsNanoVG::DrawBitmap(const IBitmap& bitmap, const IRect& dest, int srcX, int srcY,
                                 const IBlendInfo* blend)
{
  const APIBitmap* a = bitmap.GetAPIBitmap();
  if (!mVG || !a || a->GetImageId() <= 0)
    return;
  // Converts bitmap pixels to points. At scale 2 and draw scale 1, k is 0.5, so a 200-pixel image
  // covers 100 points.
  const float k = 1.f / (a->GetScale() * a->GetDrawScale());
  vr::Paint paint = vr::Context::ImagePattern(0.f, 0.f, static_cast<float>(a->GetWidth()),
                                              static_cast<float>(a->GetHeight()), 0.f, a->GetImageId(),
                                              UsableWeight(blend));
  // the strip's pixels at its own scale, shifted so that the frame at (srcX, srcY) meets dest
  paint.xform = {k, 0.f, 0.f, k, dest.L - static_cast<float>(srcX), dest.T - static_cast<float>(srcY)};
  mVG->BeginPath();
  mVG->Rect(dest.L, dest.T, dest.W(), dest.H());
  mVG->SetFillPaint(paint);
  SetBlend(blend);
  mVG->Fill();
  // The blend is reset and the path cleared so later drawing neither blends this way nor includes
  // this rectangle.
  ResetBlend();
  mVG->BeginPath();
}

bool IGraphicsNanoVG::BitmapExtSupported(const char* ext)
{
  if (!ext)
    return false;
  std::string e(ext);
  // The match is case-insensitive and by substring, so "PNG" and "photo.jpeg" both pass.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e.find("png") != std::string::npos || e.find("jpg") != std::string::npos ||
         e.find("jpeg") != std::string::npos;
}

const void* IGraphicsNanoVG::LoadResourceData(const char*, const char*, int& size)
{
  // No module resources are provided, so an eModuleResource load ends with image id 0.
  size = 0;
  return nullptr;
}

APIBitmap* IGraphicsNanoVG::LoadAPIBitmap(const char* path, int scale, EResourceLocation location, const char* ext)
{
  int id = 0, w = 0, h = 0;
  ActivateDrawContext();
  if (mVG && path)
  {
    if (location == eModuleResource)
    {
      int size = 0;
      const void* data = LoadResourceData(path, ext, size);
      if (data && size > 0)
        id = mVG->CreateImageFromMemory(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
    }
    else if (location == eFilePath)
    {
      id = mVG->CreateImageFromFile(path);
    }
    // A bitmap is returned even on failure, with id 0 or a size of 0×0; DrawBitmap skips ids of 0
    // and below.
    if (id > 0 && !mVG->ImageSize(id, w, h))
      w = h = 0;
  }
  DeactivateDrawContext();
  return new NanoVGBitmap(mVG.get(), id, w, h, static_cast<float>(scale), 1.f);
}

APIBitmap* IGraphicsNanoVG::LoadAPIBitmap(const char* name, const void* data, int dataSize, int scale)
{
  // Bitmaps are cached by name and scale under the cache's lock, with a null name keyed as "". A
  // failed load is cached too.
  const auto lock = mBitmapCache.Lock();
  if (APIBitmap* cached = mBitmapCache.Find(name ? name : "", scale))
    return cached;
  int id = 0, w = 0, h = 0;
  ActivateDrawContext();
  if (mVG && data && dataSize > 0)
  {
    id = mVG->CreateImageFromMemory(static_cast<const uint8_t*>(data), static_cast<size_t>(dataSize));
    if (id > 0 && !mVG->ImageSize(id, w, h))
      w = h = 0;
  }
  DeactivateDrawContext();
  auto* bitmap = new NanoVGBitmap(mVG.get(), id, w, h, static_cast<float>(scale), 1.f);
  mBitmapCache.Add(bitmap, name ? name : "", scale);
  return bitmap;
}

APIBitmap* IGraphicsNanoVG::CreateAPIBitmap(int width, int height, float scale, double drawScale)
{
  if (!mVG)
    return new NanoVGBitmap(nullptr, 0, 0, 0, scale, static_cast<float>(drawScale));
  ActivateDrawContext();
  // During a frame the renderer frame is ended first, because the new framebuffer must be bound
  // and cleared outside it.
  if (mInDraw)
    mVG->EndFrame();
  const unsigned previous = mVG->CurrentRawFramebuffer();
  vr::Framebuffer* fb = mVG->CreateFramebuffer(width, height);
  if (fb)
  {
    mVG->BindFramebuffer(fb);
    drawinggl::Viewport(width, height);
    drawinggl::ClearAll();
    const float unitScale = scale * static_cast<float>(drawScale);
    // A frame run at the new size in points: 200 pixels at scale 2 and draw scale 1 gives 100.
    mVG->BeginFrame(static_cast<float>(width) / unitScale, static_cast<float>(height) / unitScale, scale);
    mVG->EndFrame();
  }
  if (mInDraw)
  {
    // Drawing resumes on the main framebuffer with the control's state. StartLayer then calls
    // UpdateLayer, which moves drawing to the new layer.
    BindMainFramebuffer();
    drawinggl::Viewport(WindowPixelWidth(), WindowPixelHeight());
    mVG->BeginFrame(static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight()), mScreenScale);
    RestoreDrawState();
  }
  else
  {
    mVG->BindRawFramebuffer(previous);
  }
  DeactivateDrawContext();
  // Width and height are 0 when the framebuffer could not be made.
  return new NanoVGBitmap(mVG.get(), fb, fb ? width : 0, fb ? height : 0, scale, static_cast<float>(drawScale));
}

// --- layers ---

void IGraphicsNanoVG::ClearLayers()
{
  const std::lock_guard<std::mutex> lock(mLayerLock);
  mLayers.clear();
}

void IGraphicsNanoVG::StartLayer(const IRect& r)
{
  // Layers can start only inside a frame.
  if (!mVG || !mInDraw)
    return;
  const float scale = GetBackingPixelScale();
  const IRect area = r.PixelAligned(scale);
  // The pixel-aligned area in pixels: 50 points at a backing scale of 2 gives 100.
  const int w = static_cast<int>(std::lround(area.W() * scale));
  const int h = static_cast<int>(std::lround(area.H() * scale));
  // The bitmap is made before the lock is taken, since creation does its own GL work.
  std::unique_ptr<APIBitmap> bitmap(CreateAPIBitmap(w, h, mScreenScale, mDrawScale));
  {
    const std::lock_guard<std::mutex> lock(mLayerLock);
    mLayers.push_back(std::make_unique<ILayer>(std::move(bitmap), area));
  }
  UpdateLayer();
}

ILayerPtr IGraphicsNanoVG::EndLayer()
{
  ILayerPtr layer;
  {
    const std::lock_guard<std::mutex> lock(mLayerLock);
    // With no layer open, EndLayer returns null and leaves drawing where it is.
    if (mLayers.empty())
      return nullptr;
    layer = std::move(mLayers.back());
    mLayers.pop_back();
  }
  // Drawing moves to the layer now on top, or to the main framebuffer when none is left.
  UpdateLayer();
  return layer;
}

void IGraphicsNanoVG::DrawLayer(const ILayerPtr& layer, const IBlendInfo* blend)
{
  if (!layer || !layer->GetAPIBitmap())
    return;
  const IRect& r = layer->Bounds();
  // The layer is drawn at its bounds, from its pixel origin, with scale 1.
  DrawBitmap(IBitmap(layer->GetAPIBitmap(), 1, false, ""), r, 0, 0, blend);
}

void IGraphicsNanoVG::UpdateLayer()
{
  if (!mVG || !mInDraw)
    return;
  // The running frame is ended so drawing already queued lands on the old target before the
  // rebind.
  mVG->EndFrame();
  vr::Framebuffer* fb = nullptr;
  {
    const std::lock_guard<std::mutex> lock(mLayerLock);
    if (!mLayers.empty())
      fb = static_cast<NanoVGBitmap*>(mLayers.back()->GetAPIBitmap())->GetFramebuffer();
  }
  if (fb)
  {
    mVG->BindFramebuffer(fb);
    drawinggl::Viewport(fb->width, fb->height);
    // The layer frame is sized in points as framebuffer pixels over the screen scale.
    mVG->BeginFrame(static_cast<float>(fb->width) / mScreenScale, static_cast<float>(fb->height) / mScreenScale,
                    mScreenScale);
  }
  else
  {
    BindMainFramebuffer();
    drawinggl::Viewport(WindowPixelWidth(), WindowPixelHeight());
    mVG->BeginFrame(static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight()), mScreenScale);
  }
  RestoreDrawState();
}

// A renderer frame restarted inside a control's drawing starts from a clean state: the
// control's transform and clip come back.
void IGraphicsNanoVG::RestoreDrawState()
{
  PathTransformSetMatrix(mTransform);
  // An empty clip rect sets no scissor.
  if (!mClipRect.Empty())
    PrepareRegion(mClipRect);
}

void IGraphicsNanoVG::GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data)
{
  data.clear();
  const auto* bitmap = layer ? static_cast<const NanoVGBitmap*>(layer->GetAPIBitmap()) : nullptr;
  vr::Framebuffer* fb = bitmap ? bitmap->GetFramebuffer() : nullptr;
  if (!mVG || !fb)
    return;
  ActivateDrawContext();
  const unsigned previous = mVG->CurrentRawFramebuffer();
  mVG->BindFramebuffer(fb);
  // Four bytes per pixel, with rows from the top as ReadPixelsTopDown returns them. Without a
  // layer framebuffer the data is left empty.
  data.resize(static_cast<size_t>(fb->width) * static_cast<size_t>(fb->height) * 4);
  vr::ReadPixelsTopDown(0, 0, fb->width, fb->height, fb->height, data.data());
  mVG->BindRawFramebuffer(previous);
  DeactivateDrawContext();
}

void IGraphicsNanoVG::ApplyShadowMask(ILayerPtr&, RawBitmapData&, const IShadow&) {}

// --- paths ---

void IGraphicsNanoVG::PathClear()
{
  if (mVG)
    mVG->BeginPath();
}

void IGraphicsNanoVG::PathClose()
{
  if (mVG)
    mVG->ClosePath();
}

void IGraphicsNanoVG::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  if (!mVG)
    return;
  // degrees clockwise from 12 o'clock become radians from the x axis
  const vr::EDirection dir = winding == eWindingCCW ? vr::EDirection::eCounterClockwise : vr::EDirection::eClockwise;
  // For example, a1 of 0, meaning 12 o'clock, becomes −90 degrees, or −π/2.
  mVG->Arc(cx, cy, r, Radians(a1 - 90.f), Radians(a2 - 90.f), dir);
}

void IGraphicsNanoVG::PathMoveTo(float x, float y)
{
  if (mVG)
    mVG->MoveTo(x, y);
}

void IGraphicsNanoVG::PathLineTo(float x, float y)
{
  if (mVG)
    mVG->LineTo(x, y);
}

void IGraphicsNanoVG::PathSetWinding(EWinding winding)
{
  // CCW maps to a hole and anything else maps to solid.
  if (mVG)
    mVG->PathWinding(winding == eWindingCCW ? vr::EWinding::eHole : vr::EWinding::eSolid);
}

void IGraphicsNanoVG::PathCubicTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  if (mVG)
    mVG->BezierTo(c1x, c1y, c2x, c2y, x2, y2);
}

void IGraphicsNanoVG::PathQuadraticTo(float cx, float cy, float x2, float y2)
{
  if (mVG)
    mVG->QuadTo(cx, cy, x2, y2);
}

void IGraphicsNanoVG::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                                 const IBlendInfo* blend)
{
  if (!mVG)
    return;
  if (thickness > 0.f)
  {
    // Cap and join values are clamped to 0–2 before indexing, so out-of-range options pick the
    // last entry.
    constexpr vr::ELineCap kCaps[] = {vr::ELineCap::eButt, vr::ELineCap::eRound, vr::ELineCap::eSquare};
    constexpr vr::ELineJoin kJoins[] = {vr::ELineJoin::eMiter, vr::ELineJoin::eRound, vr::ELineJoin::eBevel};
    mVG->SetLineCap(kCaps[std::clamp(static_cast<int>(options.cap), 0, 2)]);
    mVG->SetLineJoin(kJoins[std::clamp(static_cast<int>(options.join), 0, 2)]);
    mVG->SetMiterLimit(options.miterLimit);
    mVG->SetStrokeWidth(thickness);
    SetPattern(pattern, blend, true);
    mVG->PathWinding(vr::EWinding::eSolid);
    SetBlend(blend);
    mVG->Stroke();
    ResetBlend();
  }
  // A thickness of 0 or below strokes nothing, but the path is still cleared unless preserve is
  // set.
  if (!options.preserve)
    mVG->BeginPath();
}

void IGraphicsNanoVG::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlendInfo* blend)
{
  if (!mVG)
    return;
  // Rules other than winding and even-odd keep the current path winding and fill non-zero.
  vr::EFillRule rule = vr::EFillRule::eNonZero;
  if (options.rule == eFillRuleWinding)
  {
    mVG->PathWinding(vr::EWinding::eSolid);
  }
  else if (options.rule == eFillRuleEvenOdd)
  {
    // the renderer fills even-odd for real; a winding flip alone would not empty the overlaps
    mVG->PathWinding(vr::EWinding::eHole);
    rule = vr::EFillRule::eEvenOdd;
  }
  SetPattern(pattern, blend, false);
  SetBlend(blend);
  mVG->Fill(rule);
  ResetBlend();
  if (!options.preserve)
    mVG->BeginPath();
}

void IGraphicsNanoVG::PathTransformSetMatrix(const ITransform& transform)
{
  if (!mVG)
    return;
  // Builds draw scale, then the layer offset, then the control's transform. With a layer at L=40
  // and T=10, the user point (40, 10) lands at the layer framebuffer's origin.
  mVG->ResetTransform();
  mVG->Scale(mDrawScale, mDrawScale);
  {
    const std::lock_guard<std::mutex> lock(mLayerLock);
    if (!mLayers.empty())
      mVG->Translate(-mLayers.back()->Bounds().L, -mLayers.back()->Bounds().T);
  }
  mVG->Transform(ToMatrix(transform));
}

void IGraphicsNanoVG::PrepareRegion(const IRect& clip)
{
  if (mVG)
    mVG->Scissor(clip.L, clip.T, clip.W(), clip.H());
}

void IGraphicsNanoVG::DrawFastDropShadow(const IRect& inner, const IRect& outer, float xyDrop, float roundness,
                                         float blur, const IBlendInfo* blend)
{
  if (!mVG)
    return;
  const float weight = UsableWeight(blend);
  // A box gradient runs from the drop-shadow colour to transparent around inner, shifted by
  // xyDrop, and fills all of outer.
  const vr::Paint shadow = vr::Context::BoxGradient(inner.L + xyDrop, inner.T + xyDrop, inner.W(), inner.H(),
                                                    roundness, blur, ToColor(kColorBlackDropShadow, weight),
                                                    ToColor(IColor(0, 0, 0, 0), weight));
  mVG->BeginPath();
  mVG->Rect(outer.L, outer.T, outer.W(), outer.H());
  mVG->SetFillPaint(shadow);
  SetBlend(blend);
  mVG->Fill();
  ResetBlend();
  mVG->BeginPath();
}

// Returns black for every point; pixels are not read back.
IColor IGraphicsNanoVG::GetPoint(int, int) { return kColorBlack; }

void* IGraphicsNanoVG::GetDrawContext() { return mVG.get(); }

// --- text ---

struct IGraphicsNanoVG::TextAnchor
{
  // False when there is no renderer, no text, or the font face could not be set; the callers then
  // draw or measure nothing.
  bool ok = false;
  float x = 0.f;
  float y = 0.f;
  IRect measured; // at the anchor, before any rotation
};

IGraphicsNanoVG::TextAnchor IGraphicsNanoVG::PrepareText(const ITextStyle& style, const char* text,
                                                         const IRect& bounds) const
{
  TextAnchor anchor;
  if (!mVG || !text || !mVG->SetFontFace(style.mFont))
    return anchor;
  mVG->SetFontSize(style.mSize);
  // Horizontal and vertical alignment flags are combined, and the anchor sits on the matching side
  // or centre of bounds.
  int align = 0;
  switch (style.mAlign)
  {
  case eAlignNear: anchor.x = bounds.L, align = vr::eAlignLeft; break;
  case eAlignFar: anchor.x = bounds.R, align = vr::eAlignRight; break;
  default: anchor.x = bounds.MW(), align = vr::eAlignCenter; break;
  }
  switch (style.mVAlign)
  {
  case eAlignTop: anchor.y = bounds.T, align |= vr::eAlignTop; break;
  case eAlignBottom: anchor.y = bounds.B, align |= vr::eAlignBottom; break;
  default: anchor.y = bounds.MH(), align |= vr::eAlignMiddle; break;
  }
  mVG->SetTextAlign(align);
  float b[4] = {};
  mVG->TextBounds(anchor.x, anchor.y, text, nullptr, b);
  anchor.measured = IRect(b[0], b[1], b[2], b[3]);
  anchor.ok = true;
  return anchor;
}

float IGraphicsNanoVG::DoMeasureText(const ITextStyle& style, const char* text, IRect& bounds) const
{
  // Bounds serve as input for the anchor and then receive the measured box.
  const TextAnchor anchor = PrepareText(style, text, bounds);
  if (!anchor.ok)
    return 0.f;
  IRect measured = anchor.measured;
  if (style.mAngle != 0.f)
  {
    // Rotated text is measured as the box of the turned box, moved so its aligned sides meet
    // bounds. The width returned is the rotated width.
    const IRect box = RotatedBox(measured, anchor.x, anchor.y, style.mAngle);
    float dx = 0.f, dy = 0.f;
    AlignmentOffset(style, bounds, box, dx, dy);
    measured = box.Translated(dx, dy);
  }
  bounds = measured;
  return measured.W();
}

void IGraphicsNanoVG::DoDrawText(const ITextStyle& style, const char* text, const IRect& bounds,
                                 const IBlendInfo* blend)
{
  const TextAnchor anchor = PrepareText(style, text, bounds);
  if (!anchor.ok)
    return;
  mVG->Save();
  // The translate, rotate and translate-back turn the text about its anchor and then shift it by
  // the alignment offset. This matches the box DoMeasureText reports, and Restore undoes it.
  if (style.mAngle != 0.f)
  {
    const IRect box = RotatedBox(anchor.measured, anchor.x, anchor.y, style.mAngle);
    float dx = 0.f, dy = 0.f;
    AlignmentOffset(style, bounds, box, dx, dy);
    mVG->Translate(dx + anchor.x, dy + anchor.y);
    mVG->Rotate(Radians(style.mAngle));
    mVG->Translate(-anchor.x, -anchor.y);
  }
  mVG->SetFillColor(ToColor(style.mFGColor, UsableWeight(blend)));
  SetBlend(blend);
  mVG->Text(anchor.x, anchor.y, text);
  ResetBlend();
  mVG->Restore();
}

bool IGraphicsNanoVG::LoadAPIFont(const char* fontID, const PlatformFontPtr& font)
{
  if (!mVG || !fontID || !*fontID)
    return false;
  // A font already known to this renderer needs no reload.
  if (mVG->FindFont(fontID) >= 0)
    return true;
  StaticStorage<IFontData>& cache = NanoVGFontCache();
  const auto lock = cache.Lock();
  // Another instance may already have loaded the data, so it is reused from the cache without
  // asking the platform font.
  if (const IFontData* cached = cache.Find(fontID, kFontCacheScale))
    return mVG->CreateFontFromMemory(fontID, cached->Get(), static_cast<size_t>(cached->GetSize()),
                                     cached->GetFaceIdx()) >= 0;
  if (!font)
    return false;
  IFontDataPtr data = font->GetFontData();
  // Data without in-range head, name and hhea tables is refused before the renderer parses it.
  if (!data || !data->IsValid() || !HasTrueTypeTables(*data))
    return false;
  if (mVG->CreateFontFromMemory(fontID, data->Get(), static_cast<size_t>(data->GetSize()), data->GetFaceIdx()) < 0)
    return false;
  // The cache takes ownership of the data only after the renderer has accepted it.
  cache.Add(data.release(), fontID, kFontCacheScale);
  return true;
}

} // namespace iplug::igraphics
