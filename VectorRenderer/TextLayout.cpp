#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vr {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Larger text is drawn from glyphs of this em size, scaled up: keeps any glyph within the atlas.
constexpr float kMaxRasterPixels = 256.f;
constexpr float kMaxFontSize = 1e6f;
constexpr int kSubpixelSteps = 4;

// The sizes one run of text is laid out and rasterised at.
struct RunScale
{
  float userSize = 0.f;     // em size in user units, adjusted so bitmaps land on whole quarter pixels
  float rasterPixels = 0.f; // em size of the glyph bitmaps; 0 when too small to draw
  float rasterScale = 1.f;  // bitmap pixels per user unit
  bool capped = false;      // bitmaps are scaled up, so no pixel snapping
};

bool ResolveScale(const TextStyle& style, const DeviceMapping& device, RunScale& run)
{
  if (!std::isfinite(style.size) || style.size <= 0.f || style.size > kMaxFontSize) return false;
  const float scale = (std::isfinite(device.scale) && device.scale > 0.f) ? device.scale : 1.f;
  const float pixels = style.size * scale;
  run.userSize = style.size;
  run.rasterScale = scale;
  if (pixels > kMaxRasterPixels)
  {
    run.rasterPixels = kMaxRasterPixels;
    run.rasterScale = kMaxRasterPixels / style.size;
    run.capped = true;
    return true;
  }
  const long quarters = std::lround(pixels * kSubpixelSteps);
  if (quarters < 1) return true; // measurable, but too small to rasterise
  run.rasterPixels = static_cast<float>(quarters) / kSubpixelSteps;
  run.userSize = run.rasterPixels / scale;
  return true;
}

// Width of the text in font units, kerning included.
std::int64_t AdvanceUnits(const Font& font, std::string_view text)
{
  std::int64_t units = 0;
  int previous = -1;
  for (std::size_t pos = 0; pos < text.size();)
  {
    const int glyph = font.GlyphIndex(DecodeUtf8(text, pos));
    units += font.AdvanceUnits(glyph) + (previous >= 0 ? font.KerningUnits(previous, glyph) : 0);
    previous = glyph;
  }
  return units;
}

float AlignedStartX(ETextHAlign align, float x, float width)
{
  switch (align)
  {
  case ETextHAlign::eCenter: return x - 0.5f * width;
  case ETextHAlign::eRight: return x - width;
  default: return x;
  }
}

float AlignedBaseline(ETextVAlign align, float y, const VerticalMetrics& m)
{
  switch (align)
  {
  case ETextVAlign::eTop: return y + m.ascender;
  case ETextVAlign::eMiddle: return y + 0.5f * (m.ascender + m.descender);
  case ETextVAlign::eBottom: return y + m.descender;
  default: return y;
  }
}

bool Usable(const TextStyle& style, float x, float y, const Font* font)
{
  return font != nullptr && std::isfinite(x) && std::isfinite(y) && std::isfinite(style.size);
}

} // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
  if (pos >= text.size()) return kReplacementCharacter;
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint32_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int continuations = 0;
  std::uint32_t codepoint = 0, low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    continuations = 1;
    codepoint = lead & 0x1F;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    continuations = 2;
    codepoint = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : low;   // overlong
    high = lead == 0xED ? 0x9F : high; // surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    continuations = 3;
    codepoint = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : low;   // overlong
    high = lead == 0xF4 ? 0x8F : high; // beyond U+10FFFF
  }
  else
    return kReplacementCharacter;
  for (int i = 0; i < continuations; ++i)
  {
    // a bad byte ends the sequence but is not consumed: it may start the next one
    if (pos >= text.size() || byte(pos) < low || byte(pos) > high) return kReplacementCharacter;
    codepoint = (codepoint << 6) | (byte(pos++) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return codepoint;
}

float TextLayout::Measure(const TextStyle& style, const DeviceMapping& device, float x, float y,
                          std::string_view text, TextBounds& bounds) const
{
  bounds = {x, y, x, y};
  const Font* font = mFonts.Get(style.font);
  RunScale run;
  if (!Usable(style, x, y, font) || !ResolveScale(style, device, run)) return x;
  const float k = run.userSize / static_cast<float>(font->UnitsPerEm());
  const float width = static_cast<float>(AdvanceUnits(*font, text)) * k;
  const VerticalMetrics metrics = font->Metrics(run.userSize);
  const float startX = AlignedStartX(style.hAlign, x, width);
  const float baseline = AlignedBaseline(style.vAlign, y, metrics);
  bounds = {startX, baseline - metrics.ascender, startX + width, baseline - metrics.descender};
  return startX + width;
}

// The glyph's atlas entry, rasterised on first use; null when the atlas is full.
const AtlasGlyph* TextLayout::AtlasEntry(const Font& font, const GlyphKey& key, float rasterPixels)
{
  if (const AtlasGlyph* placed = mAtlas.Find(key)) return placed;
  const float shift = static_cast<float>(key.subpixel) / kSubpixelSteps;
  const GlyphBitmapBox box = font.BitmapBox(key.glyph, rasterPixels, shift);
  const AtlasGlyph* placed = mAtlas.Add(key, box.width, box.height, box.left, box.top);
  if (placed != nullptr && placed->width > 0)
    font.Rasterize(key.glyph, rasterPixels, shift, box, mAtlas.Pixels(*placed), mAtlas.Width());
  return placed;
}

float TextLayout::Layout(const TextStyle& style, const DeviceMapping& device, float x, float y,
                         std::string_view text)
{
  mQuads.clear();
  mDropped = 0;
  const Font* font = mFonts.Get(style.font);
  RunScale run;
  if (!Usable(style, x, y, font) || !ResolveScale(style, device, run)) return x;
  const float k = run.userSize / static_cast<float>(font->UnitsPerEm());
  const float width = static_cast<float>(AdvanceUnits(*font, text)) * k;
  const float startX = AlignedStartX(style.hAlign, x, width);
  if (run.rasterPixels <= 0.f) return startX + width;

  // positions are worked out in bitmap pixels, on the device grid unless the bitmaps are scaled
  const float rs = run.rasterScale;
  const bool deviceGrid = !run.capped;
  const float offsetX = deviceGrid && std::isfinite(device.offsetX) ? device.offsetX : 0.f;
  const float offsetY = deviceGrid && std::isfinite(device.offsetY) ? device.offsetY : 0.f;
  const bool snap = deviceGrid && device.snap;
  const float baseline = rs * AlignedBaseline(style.vAlign, y, font->Metrics(run.userSize)) + offsetY;
  const float originY = snap ? std::round(baseline) : baseline;
  const int quarterPixels = static_cast<int>(std::lround(run.rasterPixels * kSubpixelSteps));

  std::int64_t units = 0;
  int previous = -1;
  for (std::size_t pos = 0; pos < text.size();)
  {
    const int glyph = font->GlyphIndex(DecodeUtf8(text, pos));
    if (previous >= 0) units += font->KerningUnits(previous, glyph);
    const float penX = rs * (startX + static_cast<float>(units) * k) + offsetX;
    units += font->AdvanceUnits(glyph);
    previous = glyph;

    // snapped, or else rounded down with the rest kept as a quarter-pixel shift of the outline
    float originX = snap ? std::round(penX) : deviceGrid ? std::floor(penX) : penX;
    const int subpixel = std::clamp(static_cast<int>((penX - originX) * kSubpixelSteps), 0, kSubpixelSteps - 1);
    const AtlasGlyph* placed = AtlasEntry(*font, {style.font, glyph, quarterPixels, snap ? 0 : subpixel}, run.rasterPixels);
    if (placed == nullptr) ++mDropped;
    if (placed == nullptr || placed->width == 0) continue;
    const float x0 = (originX + static_cast<float>(placed->left) - offsetX) / rs;
    const float y0 = (originY + static_cast<float>(placed->top) - offsetY) / rs;
    // texture coordinates stay in atlas pixels until the end: a later glyph may grow the atlas
    mQuads.push_back({x0, y0, x0 + static_cast<float>(placed->width) / rs, y0 + static_cast<float>(placed->height) / rs,
                      static_cast<float>(placed->x), static_cast<float>(placed->y),
                      static_cast<float>(placed->x + placed->width), static_cast<float>(placed->y + placed->height)});
  }
  NormaliseTextureCoordinates();
  return startX + width;
}

void TextLayout::NormaliseTextureCoordinates()
{
  const float invWidth = 1.f / static_cast<float>(mAtlas.Width());
  const float invHeight = 1.f / static_cast<float>(mAtlas.Height());
  for (TextQuad& quad : mQuads)
  {
    quad.s0 *= invWidth;
    quad.s1 *= invWidth;
    quad.t0 *= invHeight;
    quad.t1 *= invHeight;
  }
}

} // namespace vr
