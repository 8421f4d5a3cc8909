#pragma once
// Bounds-checked reading of a TrueType face. stb_truetype trusts its input, so every
// table, cmap subtable and glyph outline it would read is checked here first.
#include <cstddef>
#include <cstdint>

namespace vr {

struct FontTable
{
  std::uint32_t offset = 0;
  std::uint32_t length = 0; // 0: the face has no such table
};

// Where one face's tables lie inside its file, once they have been checked.
struct FontFaceTables
{
  std::uint32_t faceOffset = 0; // the face's table directory
  FontTable cmap, glyf, gpos, head, hhea, hmtx, kern, loca, maxp, name;
  std::uint32_t charMap = 0; // the Unicode cmap subtable chosen, absolute offset
  int numGlyphs = 0;
  int unitsPerEm = 0;
  bool longLoca = false;
};

// Finds face faceIndex (of a single font or a collection) and checks its directory and the tables
// the text code reads; returns false for garbage, truncated data, outlines other than TrueType,
// or a face index out of range.
bool ReadFontFaceTables(const std::uint8_t* data, std::size_t size, int faceIndex, FontFaceTables& tables);

// The face's glyph for a Unicode codepoint; 0 (the missing glyph) when it has none.
int LookUpGlyph(const std::uint8_t* data, const FontFaceTables& tables, char32_t codepoint);

// True when the outline of glyph (and of every component of a composite, nested at most a few
// levels) lies inside the glyph table and is well formed enough for the rasteriser.
bool GlyphOutlineIsSafe(const std::uint8_t* data, const FontFaceTables& tables, int glyph);

// Horizontal kerning between two glyphs in font units, from GPOS pair adjustments or else the
// kern table; 0 when there is none.
int KerningUnits(const std::uint8_t* data, const FontFaceTables& tables, int left, int right);

} // namespace vr
