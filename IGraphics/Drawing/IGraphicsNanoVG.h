#pragma once
// The drawing backend: the graphics core's drawing operations on our vector renderer
// (OpenGL 2). Every frame is drawn into an offscreen main framebuffer that keeps its
// content, so only dirty areas are redrawn; the frame ends with one composite of that
// framebuffer onto the window's. Bitmaps are cached per instance (their GPU images belong
// to this instance's renderer); font bytes are cached process-wide.
// The platform layer deriving from this class owns the GL context and makes it current
// (ActivateDrawContext) around drawing and around the loading operations below.
// [ui thread]
#include <array>
#include <memory>
#include <mutex>

#include "IGraphics.h"
#include "VectorTypes.h"

namespace vr {
class Context;
struct Framebuffer;
} // namespace vr

namespace iplug::igraphics {

// An image of the renderer: a texture, or a framebuffer whose colour is its image.
class NanoVGBitmap : public APIBitmap
{
public:
  NanoVGBitmap(vr::Context* vg, int imageId, int width, int height, float scale, float drawScale);
  NanoVGBitmap(vr::Context* vg, vr::Framebuffer* fb, int width, int height, float scale, float drawScale);
  // deletes the framebuffer, else the image, unless shared
  ~NanoVGBitmap() override;

  vr::Framebuffer* GetFramebuffer() const { return mFramebuffer; }
  void SetShared(bool shared) { mShared = shared; }

private:
  vr::Context* mVG;
  vr::Framebuffer* mFramebuffer = nullptr;
  bool mShared = false;
};

// Source and destination factors of each EBlendMethod, in method order.
inline constexpr std::array<vr::BlendFunc, 10> kNanoVGBlendTable{{
  {vr::EBlendFactor::eOne, vr::EBlendFactor::eOneMinusSrcAlpha},         // source-over
  {vr::EBlendFactor::eDstAlpha, vr::EBlendFactor::eZero},                // source-in
  {vr::EBlendFactor::eOneMinusDstAlpha, vr::EBlendFactor::eZero},        // source-out
  {vr::EBlendFactor::eDstAlpha, vr::EBlendFactor::eOneMinusSrcAlpha},    // source-atop
  {vr::EBlendFactor::eOneMinusDstAlpha, vr::EBlendFactor::eOne},         // destination-over
  {vr::EBlendFactor::eZero, vr::EBlendFactor::eSrcAlpha},                // destination-in
  {vr::EBlendFactor::eZero, vr::EBlendFactor::eOneMinusSrcAlpha},        // destination-out
  {vr::EBlendFactor::eOneMinusDstAlpha, vr::EBlendFactor::eSrcAlpha},    // destination-atop
  {vr::EBlendFactor::eSrcAlpha, vr::EBlendFactor::eDstAlpha},            // add
  {vr::EBlendFactor::eOneMinusDstAlpha, vr::EBlendFactor::eOneMinusSrcAlpha}, // xor
}};

// The process-wide font cache: font bytes by font ID, shared by every instance.
StaticStorage<IFontData>& NanoVGFontCache();

class IGraphicsNanoVG : public IGraphics
{
public:
  IGraphicsNanoVG(IGEditorDelegate& dlg, int w, int h, int fps = 0, float scale = 1.f);
  ~IGraphicsNanoVG() override;

  void BeginFrame() override;
  void EndFrame() override;
  // creates the renderer; context is unused (the platform layer made its GL context current)
  void OnViewInitialized(void* context) override;
  // with the GL context current: controls, cached bitmaps, main framebuffer, renderer
  void OnViewDestroyed() override;
  void ResizeDrawSurface() override;

  void DrawBitmap(const IBitmap& bitmap, const IRect& dest, int srcX, int srcY,
                  const IBlendInfo* blend = nullptr) override;
  using IGraphics::DrawBitmap;
  void DrawFastDropShadow(const IRect& inner, const IRect& outer, float xyDrop = 5.f, float roundness = 0.f,
                          float blur = 10.f, const IBlendInfo* blend = nullptr) override;

  void PathClear() override;
  void PathClose() override;
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = eWindingCW) override;
  void PathMoveTo(float x, float y) override;
  void PathLineTo(float x, float y) override;
  void PathSetWinding(EWinding winding) override;
  void PathCubicTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override;
  void PathQuadraticTo(float cx, float cy, float x2, float y2) override;
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = {},
                  const IBlendInfo* blend = nullptr) override;
  void PathFill(const IPattern& pattern, const IFillOptions& options = {},
                const IBlendInfo* blend = nullptr) override;
  void PathTransformSetMatrix(const ITransform& transform) override;
  void PrepareRegion(const IRect& clip) override;

  // opaque black everywhere: reading pixels back would stall the GL pipeline
  IColor GetPoint(int x, int y) override;
  void* GetDrawContext() override;
  const char* GetDrawingAPIStr() override { return "NanoVG | GL2"; }
  bool BitmapExtSupported(const char* ext) override;

  void GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data) override;
  void ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow) override;
  void UpdateLayer() override;

  // Offscreen drawing inside a frame: what is drawn between StartLayer and EndLayer lands
  // in a framebuffer covering r (editor units); DrawLayer draws it like a bitmap.
  void StartLayer(const IRect& r);
  // null when no layer is open
  ILayerPtr EndLayer();
  void DrawLayer(const ILayerPtr& layer, const IBlendInfo* blend = nullptr);

  APIBitmap* LoadAPIBitmap(const char* name, const void* data, int dataSize, int scale) override;
  APIBitmap* LoadAPIBitmap(const char* path, int scale, EResourceLocation location, const char* ext) override;
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale) override;
  bool LoadAPIFont(const char* fontID, const PlatformFontPtr& font) override;
  int AlphaChannel() const override { return 3; }
  bool FlippedBitmap() const override { return true; }
  float DoMeasureText(const ITextStyle& style, const char* text, IRect& bounds) const override;
  void DoDrawText(const ITextStyle& style, const char* text, const IRect& bounds,
                  const IBlendInfo* blend = nullptr) override;

  // window size in pixels of the screen: editor units x draw scale x screen scale
  int WindowPixelWidth() const;
  int WindowPixelHeight() const;

protected:
  // The bytes of a resource located in the module (eModuleResource): the platform layer's
  // lookup. Null, the default, when there are none.
  virtual const void* LoadResourceData(const char* path, const char* ext, int& size);

  vr::Context* Renderer() const { return mVG.get(); }

private:
  struct TextAnchor;
  TextAnchor PrepareText(const ITextStyle& style, const char* text, const IRect& bounds) const;
  void SetBlend(const IBlendInfo* blend);
  void ResetBlend();
  void SetPattern(const IPattern& pattern, const IBlendInfo* blend, bool stroke);
  void DeleteMainFramebuffer();
  void BindMainFramebuffer();
  void ClearLayers();
  void RestoreDrawState();

  bool mInDraw = false;
  std::mutex mLayerLock;
  std::unique_ptr<vr::Context> mVG;
  vr::Framebuffer* mMainFrameBuffer = nullptr;
  unsigned mWindowFramebuffer = 0;
};

} // namespace iplug::igraphics
