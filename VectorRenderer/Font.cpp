/*
 * Wraps one TrueType face held in shared bytes. Create checks the face's tables with its own
 * reader before stb_truetype sees the data. Glyph and kerning lookups go through those tables and
 * are memoised in small fixed tables. Metrics, bitmap boxes and rasterising go through
 * stb_truetype. The bytes stay owned by the Font, since the stb font info refers into them.
 */
#include "Font.h"

#include "FontFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <array>
#include <bit>
#include <cmath>

namespace vr {

namespace {
// Remembers recent results of a lookup in a fixed table, overwriting on collision: text is laid
// out again every frame, and the glyph and kerning tables are searched for every character.
template <std::size_t kSlots>
class LookupMemo
{
public:
  template <typename Compute>
  int Get(std::uint64_t key, Compute compute)
  {
    // The slot index is the top kBits bits of the key times a fixed 64-bit constant. Keys are
    // stored plus one, so a zeroed slot reads as empty while key 0 can still be remembered; a
    // collision overwrites the slot.
    Slot& slot = mSlots[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (slot.key != key + 1)
      slot = {key + 1, compute()};
    return slot.value;
  }

private:
  // kSlots must be a power of two: 256 gives 8 bits.
  static constexpr int kBits = std::bit_width(kSlots) - 1;
  static_assert(kSlots == std::size_t{1} << kBits);
  struct Slot
  {
    std::uint64_t key = 0; // key + 1; 0 is empty
    int value = 0;
  };
  std::array<Slot, kSlots> mSlots{};
};
} // namespace

struct Font::Face
{
  FontFaceTables tables;
  stbtt_fontinfo info;
  LookupMemo<256> glyphs;
  LookupMemo<1024> kerning;
};

std::unique_ptr<Font> Font::Create(std::string name, FontBytes bytes, int faceIndex)
{
  if (!bytes || bytes->empty()) return nullptr;
  const std::uint8_t* data = bytes->data();
  auto face = std::make_unique<Face>();
  // stb_truetype is handed the data only once the tables it reads have been checked
  if (!ReadFontFaceTables(data, bytes->size(), faceIndex, face->tables)) return nullptr;
  const int offset = stbtt_GetFontOffsetForIndex(data, faceIndex);
  // The offset stb_truetype finds must equal the one the table check used, so both read the same
  // face.
  if (offset < 0 || static_cast<std::uint32_t>(offset) != face->tables.faceOffset) return nullptr;
  if (!stbtt_InitFont(&face->info, data, offset)) return nullptr;
  return std::unique_ptr<Font>(new Font(std::move(name), std::move(bytes), faceIndex, std::move(face)));
}

Font::Font(std::string name, FontBytes bytes, int faceIndex, std::unique_ptr<Face> face)
  : mName(std::move(name)), mBytes(std::move(bytes)), mFaceIndex(faceIndex), mFace(std::move(face))
{
}

Font::~Font() = default;

int Font::GlyphIndex(char32_t codepoint) const
{
  return mFace->glyphs.Get(codepoint, [&] { return LookUpGlyph(mBytes->data(), mFace->tables, codepoint); });
}

int Font::UnitsPerEm() const
{
  return mFace->tables.unitsPerEm;
}

int Font::AdvanceUnits(int glyph) const
{
  // Out-of-range glyphs get 0 advance without reaching stb_truetype.
  if (glyph < 0 || glyph >= mFace->tables.numGlyphs) return 0;
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&mFace->info, glyph, &advance, &leftBearing);
  return advance;
}

int Font::KerningUnits(int left, int right) const
{
  if (left < 0 || right < 0) return 0;
  // Left goes in the high 32 bits, right in the low; negatives are rejected first, so the casts
  // lose nothing.
  const std::uint64_t pair = (std::uint64_t(std::uint32_t(left)) << 32) | std::uint32_t(right);
  return mFace->kerning.Get(pair, [&] { return vr::KerningUnits(mBytes->data(), mFace->tables, left, right); });
}

VerticalMetrics Font::Metrics(float size) const
{
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&mFace->info, &ascent, &descent, &lineGap);
  // With 2048 units per em and size 16, k is 1/128, so an ascent of 1900 units becomes about
  // 14.84.
  const float k = size / static_cast<float>(mFace->tables.unitsPerEm);
  // font units grow upwards, ours downwards: the ascender stays positive, the descender negative
  return {ascent * k, descent * k, (ascent - descent + lineGap) * k};
}

GlyphBitmapBox Font::BitmapBox(int glyph, float pixelSize, float shiftX) const
{
  // A non-positive or NaN size, or an unsafe outline, gives an empty box, and Rasterize then
  // writes nothing.
  if (!(pixelSize > 0.f) || !GlyphOutlineIsSafe(mBytes->data(), mFace->tables, glyph)) return {};
  const float scale = pixelSize / static_cast<float>(mFace->tables.unitsPerEm);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&mFace->info, glyph, scale, scale, shiftX, 0.f, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void Font::Rasterize(int glyph, float pixelSize, float shiftX, const GlyphBitmapBox& box, std::uint8_t* dst,
                     int stride) const
{
  // dst must hold box.height rows of stride bytes.
  if (box.width <= 0 || box.height <= 0) return;
  const float scale = pixelSize / static_cast<float>(mFace->tables.unitsPerEm);
  stbtt_MakeGlyphBitmapSubpixel(&mFace->info, dst, box.width, box.height, stride, scale, scale, shiftX, 0.f, glyph);
}

} // namespace vr
