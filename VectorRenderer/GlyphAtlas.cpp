/*
 * Packs glyph bitmaps into one byte-per-pixel image with a bottom-left skyline. Add returns the
 * entry for a known key, otherwise reserves a padded cell, doubling the image through Grow until
 * it fits or mMaxSize is reached, and widens the dirty rectangle; it writes no pixels itself.
 * TakeUpload hands over and clears that rectangle, while Grow and Reset mark the whole image dirty
 * and bump the generation.
 */
#include "GlyphAtlas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace vr {
namespace {
// glyphs sit one pixel right of and below their reserved cell, so neighbours never touch
constexpr int kPadding = 1;
} // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const GlyphKey& key) const
{
  std::size_t h = std::hash<int>{}(key.font);
  for (int part : {key.glyph, key.quarterPixels, key.subpixel})
    h = h * 1000003u ^ std::hash<int>{}(part);
  return h;
}

// Sides are at least 1 and mMaxSize is never below them: (0, 256, 128) gives a 1 by 256 atlas with
// a limit of 256.
GlyphAtlas::GlyphAtlas(int width, int height, int maxSize)
  : mWidth(std::max(1, width)), mHeight(std::max(1, height)), mMaxSize(std::max({mWidth, mHeight, maxSize}))
{
  mPixels.assign(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), 0);
  mSkyline.push_back({0, 0, mWidth});
}

const AtlasGlyph* GlyphAtlas::Find(const GlyphKey& key) const
{
  const auto found = mGlyphs.find(key);
  return found == mGlyphs.end() ? nullptr : &found->second;
}

const AtlasGlyph* GlyphAtlas::Add(const GlyphKey& key, int width, int height, int left, int top)
{
  // Pointers into the unordered_map survive rehashing, so entries returned earlier stay valid
  // until Reset clears the map.
  if (const AtlasGlyph* existing = Find(key)) return existing;
  AtlasGlyph glyph{0, 0, 0, 0, left, top};
  // A zero-sized bitmap takes no space and keeps only its offsets.
  if (width > 0 && height > 0)
  {
    // a bitmap that could never fit must not grow the atlas on its way to being refused
    if (width + kPadding > mMaxSize || height + kPadding > mMaxSize)
    {
      mExhausted = true;
      return nullptr;
    }
    int x = 0, y = 0;
    // A 10 by 12 glyph reserves an 11 by 13 cell and is recorded at (x + 1, y + 1).
    while (!Place(width + kPadding, height + kPadding, x, y))
    {
      if (!Grow())
      {
        mExhausted = true;
        return nullptr;
      }
    }
    glyph = {x + kPadding, y + kPadding, width, height, left, top};
    MarkDirty(glyph.x, glyph.y, glyph.x + width, glyph.y + height);
  }
  return &mGlyphs.emplace(key, glyph).first->second;
}

// Bottom-left skyline packing: the lowest spot whose top edge is lowest, leftmost on ties.
bool GlyphAtlas::Place(int width, int height, int& x, int& y)
{
  std::size_t best = mSkyline.size();
  int bestBottom = INT_MAX;
  // Spans are ordered left to right, so the scan stops at the first one that leaves too little
  // width.
  for (std::size_t i = 0; i < mSkyline.size() && mSkyline[i].x + width <= mWidth; ++i)
  {
    int top = 0;
    for (std::size_t j = i; j < mSkyline.size() && mSkyline[j].x < mSkyline[i].x + width; ++j)
      top = std::max(top, mSkyline[j].y);
    if (top + height <= mHeight && top + height < bestBottom)
    {
      best = i;
      bestBottom = top + height;
    }
  }
  if (best == mSkyline.size()) return false;
  x = mSkyline[best].x;
  y = bestBottom - height;
  mSkyline.insert(mSkyline.begin() + static_cast<std::ptrdiff_t>(best), Span{x, bestBottom, width});
  // trim the spans the new one covers
  std::size_t next = best + 1;
  // Example: a cell at x 0, width 8, over spans at x 0 (width 5) and x 5 (width 6) removes the
  // first and leaves the second at x 8, width 3.
  while (next < mSkyline.size() && mSkyline[next].x < x + width)
  {
    Span& span = mSkyline[next];
    const int covered = std::min(span.width, x + width - span.x);
    span.x += covered;
    span.width -= covered;
    if (span.width > 0) break;
    mSkyline.erase(mSkyline.begin() + static_cast<std::ptrdiff_t>(next));
  }
  for (std::size_t i = 0; i + 1 < mSkyline.size();)
  {
    if (mSkyline[i].y == mSkyline[i + 1].y)
    {
      mSkyline[i].width += mSkyline[i + 1].width;
      mSkyline.erase(mSkyline.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    else
      ++i;
  }
  return true;
}

// Doubles the narrower side, keeping every glyph where it is.
bool GlyphAtlas::Grow()
{
  // The shorter side doubles, a square doubles its width, and when that side cannot double the
  // other is tried: 512 by 256 under a limit of 1024 becomes 512 by 512, while 1024 by 1024 fails.
  const bool wider = mWidth <= mHeight ? mWidth * 2 <= mMaxSize : mHeight * 2 > mMaxSize;
  const int width = wider ? mWidth * 2 : mWidth;
  const int height = wider ? mHeight : mHeight * 2;
  if (width > mMaxSize || height > mMaxSize) return false;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < mHeight; ++row)
    std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width,
                mPixels.data() + static_cast<std::size_t>(row) * mWidth, static_cast<std::size_t>(mWidth));
  // New columns join the skyline as an empty span; added rows need no span because spans record
  // only used heights.
  if (width > mWidth) mSkyline.push_back({mWidth, 0, width - mWidth});
  mPixels.swap(pixels);
  mWidth = width;
  mHeight = height;
  // The whole image must be re-sent at its new size; existing glyph positions are unchanged.
  mDirty = {true};
  ++mGeneration;
  return true;
}

void GlyphAtlas::MarkDirty(int x0, int y0, int x1, int y1)
{
  if (mDirty.whole) return;
  if (mDirty.Empty())
  {
    mDirty = {false, x0, y0, x1, y1};
    return;
  }
  mDirty.x0 = std::min(mDirty.x0, x0);
  mDirty.y0 = std::min(mDirty.y0, y0);
  mDirty.x1 = std::max(mDirty.x1, x1);
  mDirty.y1 = std::max(mDirty.y1, y1);
}

AtlasUpload GlyphAtlas::TakeUpload()
{
  const AtlasUpload upload = mDirty;
  mDirty = {};
  return upload;
}

void GlyphAtlas::Reset()
{
  mGlyphs.clear();
  std::fill(mPixels.begin(), mPixels.end(), std::uint8_t{0});
  mSkyline.assign(1, Span{0, 0, mWidth});
  mDirty = {true};
  mExhausted = false;
  ++mGeneration;
}

} // namespace vr
