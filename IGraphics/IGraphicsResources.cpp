// Bitmaps, fonts and vector images of the graphics context, and the shared caches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "IGraphics.h"

namespace iplug::igraphics {

namespace {

// These are the standard 64-bit FNV-1a offset basis and prime.
constexpr uint64_t kFNVOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFNVPrime = 1099511628211ull;
// Top scale tried by ImageScaleSearchOrder.
constexpr int kHighestImageScale = 3;
// "@2x" and the like add this many characters to a name
constexpr size_t kScaleSuffixLength = 3;

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the prime.
uint64_t FNV1a(const char* text)
{
  uint64_t hash = kFNVOffsetBasis;
  for (const char* p = text; *p; ++p)
  {
    hash ^= static_cast<unsigned char>(*p);
    hash *= kFNVPrime;
  }
  return hash;
}

// BG.png at scale 2 is BG@2x.png; the directory part of a path is kept
std::string ScaledResourceName(const char* name, int scale)
{
  // A dot only counts as the extension if it comes after the last slash or backslash. For example,
  // "img.v2/BG" becomes "img.v2/BG@2x".
  const std::string full(name);
  const size_t dot = full.find_last_of('.');
  const size_t slash = full.find_last_of("/\\");
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? full.substr(0, dot) : full;
  const std::string ext = hasExt ? full.substr(dot) : std::string();
  std::string scaled = stem + "@" + std::to_string(scale) + "x" + ext;
  // The result is never more than kScaleSuffixLength characters longer than the input.
  scaled.resize(std::min(scaled.size(), full.size() + kScaleSuffixLength));
  return scaled;
}

// Returns the text after the last dot, for example "png" for "knob.png", or "" if there is no dot.
const char* ExtensionOf(const char* name)
{
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : "";
}

} // namespace

// Hashes the name together with the scale to one decimal place. For example, "BG.png" at 2 hashes
// "BG.png-2.0x". A null name is hashed as an empty string.
uint64_t CacheKey(const char* name, double scale)
{
  char suffix[32];
  std::snprintf(suffix, sizeof(suffix), "-%.1fx", scale);
  return FNV1a((std::string(name ? name : "") + suffix).c_str());
}

// A function-local static, built on first call and shared by every caller.
StaticStorage<APIBitmap>& BaseBitmapCache()
{
  static StaticStorage<APIBitmap> cache;
  return cache;
}

StaticStorage<SVGHolder>& SVGCache()
{
  static StaticStorage<SVGHolder> cache;
  return cache;
}

// numFrames is raised to at least 1.
IBitmap::IBitmap(APIBitmap* apiBitmap, int numFrames, bool framesAreHorizontal, const char* name)
  : mAPIBitmap(apiBitmap), mN(std::max(numFrames, 1)), mFramesAreHorizontal(framesAreHorizontal),
    mResourceName(name ? name : "")
{
  if (apiBitmap)
  {
    // The logical size is the pixel size divided by both scales. For example, 600 px at scale 2
    // and draw scale 1 gives mW = 300. Without an APIBitmap, mW and mH are left as they are.
    const float scale = apiBitmap->GetScale() * apiBitmap->GetDrawScale();
    mW = static_cast<int>(static_cast<float>(apiBitmap->GetWidth()) / scale);
    mH = static_cast<int>(static_cast<float>(apiBitmap->GetHeight()) / scale);
  }
}

// Keeps its own copy of the bytes. Null data or a size of 0 or less leaves mBytes empty.
IFontData::IFontData(const void* data, int size, int faceIdx) : mFaceIdx(faceIdx)
{
  if (data && size > 0)
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mBytes.assign(bytes, bytes + size);
  }
}

// --- bitmaps ---

std::vector<int> IGraphics::ImageScaleSearchOrder(int targetScale)
{
  // Tries the target first, then higher scales down to the target, then lower ones. For example, 1
  // gives 1, 3, 2; 2 gives 2, 3, 1; 3 gives 3, 2, 1; 4 gives 4, 3, 2, 1. A target of 0 or less
  // gives an empty list.
  std::vector<int> order;
  for (int s = targetScale; s > 0;)
  {
    order.push_back(s);
    if (s == targetScale)
      s = targetScale != kHighestImageScale ? kHighestImageScale : s - 1;
    else if (s == targetScale + 1)
      s = targetScale - 1;
    else
      s -= 1;
  }
  return order;
}

EResourceLocation IGraphics::SearchImageResource(const char* name, const char* ext, std::string& outPath,
                                                 int targetScale, int& outSourceScale)
{
  // The source scale is 0 whenever nothing is found.
  outSourceScale = 0;
  if (!name || !*name)
    return eNotFound;
  for (const int s : ImageScaleSearchOrder(targetScale))
  {
    // Scale 1 uses the bare name, and other scales use the @Nx variant.
    const std::string candidate = s == 1 ? std::string(name) : ScaledResourceName(name, s);
    const EResourceLocation found = FindResourcePath(candidate.c_str(), ext, outPath, GetBundleID());
    if (found != eNotFound)
    {
      outSourceScale = s;
      return found;
    }
  }
  return eNotFound;
}

IBitmap IGraphics::LoadBitmap(const char* name, int numFrames, bool framesAreHorizontal, int targetScale)
{
  if (!name)
    return {};
  // The default scale becomes the screen scale rounded up, so 1.5 asks for 2.
  if (targetScale == kDefaultBitmapScale)
    targetScale = static_cast<int>(std::ceil(mScreenScale));

  // The cache lock is held until return, so lookup, loading and adding happen as one step.
  const auto lock = mBitmapCache.Lock();
  APIBitmap* apiBitmap = mBitmapCache.Find(name, targetScale);
  if (!apiBitmap)
  {
    const char* ext = ExtensionOf(name);
    std::string path;
    int sourceScale = 0;
    const EResourceLocation location = SearchImageResource(name, ext, path, targetScale, sourceScale);
    if (location == eNotFound || !BitmapExtSupported(ext))
      return {};
    // entries live under the scale the resource was found at: with only @2x strips
    // stored, every scale-1 request would otherwise decode the strip again
    apiBitmap = mBitmapCache.Find(name, sourceScale);
    if (!apiBitmap)
    {
      apiBitmap = LoadAPIBitmap(path.c_str(), sourceScale, location, ext);
      if (!apiBitmap)
        return {};
      mBitmapCache.Add(apiBitmap, name, sourceScale);
    }
  }
  // Cache hits and fresh loads both give a new IBitmap over the shared APIBitmap.
  return IBitmap(apiBitmap, numFrames, framesAreHorizontal, name);
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& bitmap)
{
  // The bitmap is reloaded by resource name at the current screen scale, keeping its frame count
  // and layout.
  return LoadBitmap(bitmap.GetResourceName(), bitmap.N(), bitmap.GetFramesAreHorizontal(),
                    static_cast<int>(std::ceil(mScreenScale)));
}

IBitmap IGraphics::ScaleBitmap(const IBitmap& bitmap, const char*, int targetScale)
{
  // film-strips come from resources, so another scale is another resource variant
  return LoadBitmap(bitmap.GetResourceName(), bitmap.N(), bitmap.GetFramesAreHorizontal(), targetScale);
}

// Both do nothing; bitmaps stay in mBitmapCache as LoadBitmap left them.
void IGraphics::RetainBitmap(const IBitmap&, const char*) {}
void IGraphics::ReleaseBitmap(const IBitmap&) {}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRect& dest, int frame, const IBlendInfo* blend)
{
  // an image that was not found has nothing for the backend to draw
  if (!bitmap.IsValid())
    return;
  // Frames are 1-based and clamped to 1..N. Frame 1 and single-frame bitmaps start at the origin.
  // For example, W=300, N=3 and frame 2 give srcX = 100.
  const int n = bitmap.N();
  int srcX = 0;
  int srcY = 0;
  if (n >= 2)
  {
    frame = std::clamp(frame, 1, n);
    if (frame >= 2)
    {
      if (bitmap.GetFramesAreHorizontal())
        srcX = (frame - 1) * bitmap.W() / n;
      else
        srcY = (frame - 1) * bitmap.H() / n;
    }
  }
  DrawBitmap(bitmap, dest, srcX, srcY, blend);
}

// --- fonts ---

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  // The handle is cached only after the backend has accepted the font.
  const PlatformFontPtr font = LoadFontFromFile(fontID, fileNameOrResID);
  if (!font || !LoadAPIFont(fontID, font))
    return false;
  CacheFontHandle(fontID, font);
  return true;
}

bool IGraphics::LoadFont(const char* fontID, const void* data, int dataSize)
{
  const PlatformFontPtr font = LoadFontFromMemory(fontID, data, dataSize);
  if (!font || !LoadAPIFont(fontID, font))
    return false;
  CacheFontHandle(fontID, font);
  return true;
}

// --- text ---

float IGraphics::MeasureText(const ITextStyle& style, const char* text, IRect& bounds) const
{
  // Empty text returns 0 without reaching the backend, and bounds is left unchanged.
  if (!text || !*text)
    return 0.f;
  return DoMeasureText(style, text, bounds);
}

void IGraphics::DrawText(const ITextStyle& style, const char* text, const IRect& bounds, const IBlendInfo* blend)
{
  if (text && *text)
    DoDrawText(style, text, bounds, blend);
}

// --- vector images: not drawn by this framework's editor ---

ISVG IGraphics::LoadSVG(const char*, const char*, float) { return {}; }
// These return an empty ISVG, and the draw calls do nothing.
ISVG IGraphics::LoadSVGFromData(const void*, int, const char*, float) { return {}; }
ISVG IGraphics::LoadSVG(const char*, const void*, int, const char*, float) { return {}; }
void IGraphics::DrawSVG(const ISVG&, const IRect&, const IBlendInfo*) {}
void IGraphics::DrawRotatedSVG(const ISVG&, float, float, float, float, double, const IBlendInfo*) {}

} // namespace iplug::igraphics
