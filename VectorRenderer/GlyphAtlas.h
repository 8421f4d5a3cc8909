#pragma once
// [ui thread] Alpha-8 bitmap holding rasterised glyphs, packed with one pixel of padding.
//
// Upload protocol for the texture holding it: after drawing text, call TakeUpload(). When it says
// `whole`, (re)create the texture at Width() x Height() from Pixels(); otherwise upload the
// dirty rectangle (rows are Width() bytes apart). The atlas grows by doubling one side (width
// first) up to the maximum size, keeping every glyph at its pixel position: a text quad laid out
// before a growth stays valid once its s is scaled by oldWidth / Width() and t by
// oldHeight / Height(). Reset() forgets every glyph, so quads laid out before it are void.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vr {

// One rasterisation of one glyph: the font handle, the glyph index in that font, the em size in
// quarter device pixels and the quarter-pixel horizontal offset of the outline (0-3).
struct GlyphKey
{
  int font = 0;
  int glyph = 0;
  int quarterPixels = 0;
  int subpixel = 0;
  bool operator==(const GlyphKey&) const = default;
};

struct AtlasGlyph
{
  int x = 0, y = 0;          // top-left of the bitmap in the atlas, pixels
  int width = 0, height = 0; // 0 for a blank glyph, which takes no space
  int left = 0, top = 0;     // bitmap offset from the pen position on the baseline, device pixels
};

struct AtlasUpload
{
  bool whole = false;    // the size changed or the atlas was reset: upload everything
  int x0 = 0, y0 = 0;    // otherwise the dirty rectangle [x0, x1) x [y0, y1);
  int x1 = 0, y1 = 0;    // empty when nothing changed
  bool Empty() const { return !whole && (x1 <= x0 || y1 <= y0); }
};

class GlyphAtlas
{
public:
  static constexpr int kDefaultSize = 512;
  static constexpr int kDefaultMaxSize = 4096;

  explicit GlyphAtlas(int width = kDefaultSize, int height = kDefaultSize, int maxSize = kDefaultMaxSize);

  // null when the glyph has not been added
  const AtlasGlyph* Find(const GlyphKey& key) const;
  // Reserves space for a width x height bitmap (growing the atlas when needed) and records the
  // glyph, whose pixels start cleared; the caller writes them through Pixels(glyph). Returns the
  // glyph already recorded for the key, or null when the atlas is at its largest and full.
  const AtlasGlyph* Add(const GlyphKey& key, int width, int height, int left, int top);
  std::uint8_t* Pixels(const AtlasGlyph& glyph) { return mPixels.data() + glyph.y * mWidth + glyph.x; }

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  const std::uint8_t* Pixels() const { return mPixels.data(); }
  int GlyphCount() const { return static_cast<int>(mGlyphs.size()); }
  // true after Add failed for lack of room since the last Reset(): a good moment to reset
  bool Exhausted() const { return mExhausted; }
  // bumps whenever the size changes or the atlas is reset
  int Generation() const { return mGeneration; }

  // what to upload since the last call; clears it
  AtlasUpload TakeUpload();
  // forgets every glyph and clears the bitmap, keeping the current size
  void Reset();

private:
  struct Span
  {
    int x, y, width;
  };
  struct KeyHash
  {
    std::size_t operator()(const GlyphKey& key) const;
  };

  bool Place(int width, int height, int& x, int& y);
  bool Grow();
  void MarkDirty(int x0, int y0, int x1, int y1);

  int mWidth, mHeight, mMaxSize;
  std::vector<std::uint8_t> mPixels;
  std::vector<Span> mSkyline; // the packed area's top edge, left to right
  std::unordered_map<GlyphKey, AtlasGlyph, KeyHash> mGlyphs;
  AtlasUpload mDirty{true};
  bool mExhausted = false;
  int mGeneration = 0;
};

} // namespace vr
