#pragma once
// [ui thread] Single-line text: UTF-8 decoding, kerning, alignment, quads over the glyph atlas
// and bounds. Positions are in user units (before the current transform); glyphs are rasterised
// at the device scale so they stay crisp at every pixel ratio.
#include "FontStore.h"
#include "GlyphAtlas.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vr {

// Decodes the codepoint at pos and advances pos past it. Ill-formed bytes give U+FFFD, one per
// maximal invalid sequence; never reads at or past text.size() (at the end: U+FFFD, pos unchanged).
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

enum class ETextHAlign { eLeft, eCenter, eRight };
enum class ETextVAlign { eTop, eMiddle, eBaseline, eBottom };

struct TextStyle
{
  int font = -1;
  float size = 16.f; // em size in user units
  ETextHAlign hAlign = ETextHAlign::eLeft;
  ETextVAlign vAlign = ETextVAlign::eBaseline;
};

// How user units map to device pixels for the text being laid out.
struct DeviceMapping
{
  float scale = 1.f;   // device pixels per user unit: the pixel ratio times the transform's scale
  float offsetX = 0.f; // device position of the user origin, used to snap glyph origins
  float offsetY = 0.f;
  bool snap = true;    // the transform is axis-aligned: snap glyph origins to whole device pixels
};

struct TextQuad
{
  float x0, y0, x1, y1; // user units
  float s0, t0, s1, t1; // atlas texture coordinates, normalised to the atlas size at layout time
};

struct TextBounds
{
  float xmin = 0.f, ymin = 0.f, xmax = 0.f, ymax = 0.f;
};

class TextLayout
{
public:
  TextLayout(const FontStore& fonts, GlyphAtlas& atlas) : mFonts(fonts), mAtlas(atlas) {}

  // Lays out text aligned to the anchor (x, y), rasterising glyphs the atlas lacks. Returns the
  // pen's end x in user units (x itself for an unknown font or nothing to draw). The quads stay
  // valid until the next call; once the atlas holds the glyphs, this does not allocate.
  float Layout(const TextStyle& style, const DeviceMapping& device, float x, float y, std::string_view text);
  const std::vector<TextQuad>& Quads() const { return mQuads; }
  // glyphs of the last layout left out because the atlas was full
  int DroppedGlyphs() const { return mDropped; }

  // The same alignment without drawing: the pen's end x, and bounds spanning the advance
  // horizontally and the ascender to the descender vertically.
  float Measure(const TextStyle& style, const DeviceMapping& device, float x, float y, std::string_view text,
                TextBounds& bounds) const;

private:
  const AtlasGlyph* AtlasEntry(const Font& font, const GlyphKey& key, float rasterPixels);
  void NormaliseTextureCoordinates();

  const FontStore& mFonts;
  GlyphAtlas& mAtlas;
  std::vector<TextQuad> mQuads;
  int mDropped = 0;
};

} // namespace vr
