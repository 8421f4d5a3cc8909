#pragma once
// [ui thread] One TrueType face loaded from memory: glyph lookup, metrics and rasterising.
// Lookups remember their recent results, so even the const calls must stay on one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// In user units at a given font size; y grows downwards, so the descender is usually negative.
struct VerticalMetrics
{
  float ascender = 0.f;  // baseline to the top of the tallest glyphs (positive)
  float descender = 0.f; // baseline to the bottom of the deepest glyphs (negative below the baseline)
  float lineHeight = 0.f; // ascender - descender + line gap
};

// A glyph's bitmap placement in device pixels relative to the pen position on the baseline.
struct GlyphBitmapBox
{
  int left = 0, top = 0; // top is negative above the baseline
  int width = 0, height = 0;
};

class Font
{
public:
  // returns null when the bytes do not hold a usable TrueType face faceIndex
  static std::unique_ptr<Font> Create(std::string name, FontBytes bytes, int faceIndex);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return mName; }
  int FaceIndex() const { return mFaceIndex; }
  const std::vector<std::uint8_t>& Bytes() const { return *mBytes; }

  // the glyph for a codepoint; 0 (the missing glyph) when the face has none
  int GlyphIndex(char32_t codepoint) const;
  // font units per em: size / UnitsPerEm() converts font units to user units
  int UnitsPerEm() const;
  int AdvanceUnits(int glyph) const;
  int KerningUnits(int left, int right) const;
  // size is the em size in user units
  VerticalMetrics Metrics(float size) const;

  // The bitmap box of glyph at an em size of pixelSize device pixels, the outline shifted right by
  // shiftX (0 <= shiftX < 1) pixels; an empty box for blank glyphs and outlines that are not safe.
  GlyphBitmapBox BitmapBox(int glyph, float pixelSize, float shiftX) const;
  // Rasterises glyph into the box BitmapBox gave, as 8-bit coverage rows stride bytes apart.
  void Rasterize(int glyph, float pixelSize, float shiftX, const GlyphBitmapBox& box, std::uint8_t* dst,
                 int stride) const;

private:
  struct Face;
  Font(std::string name, FontBytes bytes, int faceIndex, std::unique_ptr<Face> face);

  std::string mName;
  FontBytes mBytes;
  int mFaceIndex;
  std::unique_ptr<Face> mFace;
};

} // namespace vr
