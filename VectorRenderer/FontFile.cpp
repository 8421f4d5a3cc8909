/*
 * Validates one TrueType face inside a font file or collection, then answers the text code's
 * questions about it: which glyph a codepoint maps to, whether a glyph's outline can be
 * rasterised, and how much a pair of glyphs is kerned. ReadFontFaceTables must run first. It finds
 * the face, records where its tables lie in a FontFaceTables, checks their fixed headers and picks
 * a Unicode cmap subtable. The other entry points take that struct and the same data pointer.
 * Every read goes through Reader, which turns any overrun into a 0 value and a cleared ok flag, so
 * callers test ok after a run of reads rather than after each one.
 */
#include "FontFile.h"

#include <bit>
#include <initializer_list>

namespace vr {
namespace {

// Packs four characters big-endian into the value a table directory stores, so Tag("cmap") equals
// the 32-bit word read from a directory record; the array parameter accepts only four-character
// literals.
constexpr std::uint32_t Tag(const char (&t)[5])
{
  return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
         (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// Big-endian reads that never leave [0, size): an out-of-range read yields 0 and clears ok.
struct Reader
{
  const std::uint8_t* data;
  std::size_t size;
  bool ok = true;

  // Compares count with size - pos only after checking pos <= size, so pos + count is never formed
  // and cannot overflow; Has(size, 0) is true.
  bool Has(std::size_t pos, std::size_t count) const { return pos <= size && count <= size - pos; }
  std::uint32_t U8(std::size_t pos)
  {
    if (!Has(pos, 1)) return Fail();
    return data[pos];
  }
  std::uint32_t U16(std::size_t pos)
  {
    if (!Has(pos, 2)) return Fail();
    return (std::uint32_t(data[pos]) << 8) | data[pos + 1];
  }
  // Reinterprets the two bytes as two's complement, so 0xFFFE reads as -2; a failed read still
  // yields 0.
  int S16(std::size_t pos) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(pos))); }
  std::uint32_t U32(std::size_t pos)
  {
    if (!Has(pos, 4)) return Fail();
    return (std::uint32_t(data[pos]) << 24) | (std::uint32_t(data[pos + 1]) << 16) |
           (std::uint32_t(data[pos + 2]) << 8) | data[pos + 3];
  }
  // Sticky: once cleared, ok stays false for the rest of this Reader's life, even if later reads
  // succeed.
  std::uint32_t Fail()
  {
    ok = false;
    return 0;
  }
};

// A reader limited to one table, so a lookup inside it cannot wander into the next one.
Reader TableReader(const std::uint8_t* data, const FontTable& table)
{
  // Offsets passed to the returned Reader are relative to the table's start; ReadDirectory has
  // already checked offset and length against the whole file.
  return Reader{data + table.offset, table.length};
}

// Links a directory tag to the FontFaceTables member that records it through a pointer to member,
// so ReadDirectory fills every slot with one loop.
struct TableSlot
{
  std::uint32_t tag;
  FontTable FontFaceTables::*table;
};

constexpr TableSlot kTableSlots[] = {
  {Tag("cmap"), &FontFaceTables::cmap}, {Tag("glyf"), &FontFaceTables::glyf}, {Tag("GPOS"), &FontFaceTables::gpos},
  {Tag("head"), &FontFaceTables::head}, {Tag("hhea"), &FontFaceTables::hhea}, {Tag("hmtx"), &FontFaceTables::hmtx},
  {Tag("kern"), &FontFaceTables::kern}, {Tag("loca"), &FontFaceTables::loca}, {Tag("maxp"), &FontFaceTables::maxp},
  {Tag("name"), &FontFaceTables::name},
};

// Smallest sizes of the fixed parts read from the required tables.
constexpr std::uint32_t kHeadSize = 54, kHheaSize = 36, kMaxpSize = 6, kCmapHeaderSize = 4;

// A file that does not start with the collection tag is a single face whose directory is at 0,
// valid only for index 0. A collection stores its version at 4, its face count at 8 and one 32-bit
// offset per face from 12, so face 2 reads its offset at byte 20. The offset itself is not
// range-checked here; ReadDirectory's first read at it fails if it lies outside the file.
bool FindFaceOffset(Reader& file, int faceIndex, std::uint32_t& faceOffset)
{
  if (faceIndex < 0) return false;
  if (file.U32(0) != Tag("ttcf"))
  {
    faceOffset = 0;
    return faceIndex == 0;
  }
  const std::uint32_t version = file.U32(4);
  if (version != 0x00010000 && version != 0x00020000) return false;
  if (static_cast<std::uint32_t>(faceIndex) >= file.U32(8)) return false;
  faceOffset = file.U32(12 + 4 * std::size_t(faceIndex));
  return file.ok;
}

// Reads the face's 12-byte header and then numTables records of 16 bytes each: the tag at +0, the
// offset at +8 and the length at +12. Table offsets are absolute in the file, so they are checked
// against the whole-file Reader.
bool ReadDirectory(Reader& file, FontFaceTables& t)
{
  const std::uint32_t sfnt = file.U32(t.faceOffset);
  if (sfnt != 0x00010000 && sfnt != Tag("true")) return false; // CFF outlines are not read here
  const std::uint32_t numTables = file.U16(t.faceOffset + 4);
  const std::size_t records = std::size_t(t.faceOffset) + 12;
  // Checking the whole record array once keeps the loop's reads in range: 10 tables need 160 bytes
  // starting at faceOffset + 12.
  if (!file.ok || !file.Has(records, std::size_t(numTables) * 16)) return false;
  for (std::uint32_t i = 0; i < numTables; ++i)
  {
    const std::size_t record = records + 16 * std::size_t(i);
    const std::uint32_t tag = file.U32(record);
    const FontTable table{file.U32(record + 8), file.U32(record + 12)};
    for (const TableSlot& slot : kTableSlots)
    {
      // the first record of a tag is the one any reader finds
      if (slot.tag != tag || (t.*slot.table).offset != 0) continue;
      // Offset 0 is rejected because an offset of 0 is what marks a slot as unfilled; a table that
      // overruns the file fails the whole face rather than being skipped.
      if (table.offset == 0 || !file.Has(table.offset, table.length)) return false;
      t.*slot.table = table;
    }
  }
  // GPOS and kern are left out because they are optional, and KerningUnits tests their lengths
  // before reading them.
  for (const FontTable& required : {t.cmap, t.glyf, t.head, t.hhea, t.hmtx, t.loca, t.maxp, t.name})
    if (required.offset == 0) return false;
  return true;
}

// Reads unitsPerEm at head+18, the loca format at head+50, the glyph count at maxp+4 and the
// long-metric count at hhea+34, each inside the minimum sizes checked first. It then confirms that
// hmtx and loca are long enough for every glyph, so later lookups by any glyph index below
// numGlyphs stay in range.
bool ReadFixedTables(Reader& file, FontFaceTables& t)
{
  if (t.head.length < kHeadSize || t.hhea.length < kHheaSize || t.maxp.length < kMaxpSize) return false;
  t.unitsPerEm = static_cast<int>(file.U16(t.head.offset + 18));
  const int locaFormat = file.S16(t.head.offset + 50);
  t.numGlyphs = static_cast<int>(file.U16(t.maxp.offset + 4));
  const std::uint32_t numHMetrics = file.U16(t.hhea.offset + 34);
  // The loca format must be 0 (16-bit entries, read doubled in GlyphRange) or 1 (32-bit entries);
  // any other value, or units per em outside 16 to 16384, rejects the face.
  if (t.unitsPerEm < 16 || t.unitsPerEm > 16384 || (locaFormat != 0 && locaFormat != 1)) return false;
  // numHMetrics may not exceed numGlyphs, so the subtraction in hmtxSize cannot wrap.
  if (t.numGlyphs < 1 || numHMetrics < 1 || numHMetrics > std::uint32_t(t.numGlyphs)) return false;
  t.longLoca = locaFormat == 1;
  // Long metrics take 4 bytes each and the remaining glyphs 2 bytes each: 100 glyphs with 40 long
  // metrics need 160 + 120 = 280 bytes.
  const std::size_t hmtxSize = 4 * std::size_t(numHMetrics) + 2 * (std::size_t(t.numGlyphs) - numHMetrics);
  // There is one entry more than there are glyphs, because a glyph ends where the next entry
  // begins: 100 glyphs in the short format need 202 bytes.
  const std::size_t locaSize = (std::size_t(t.numGlyphs) + 1) * (t.longLoca ? 4 : 2);
  return t.hmtx.length >= hmtxSize && t.loca.length >= locaSize;
}

// Preference of a Unicode cmap subtable: full repertoire first, then the basic plane.
int CharMapRank(std::uint32_t platform, std::uint32_t encoding, std::uint32_t format)
{
  // Returns 0 for a subtable that cannot be used, meaning one with no Unicode platform and
  // encoding or with a format LookUpGlyph does not read.
  const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
  if (!unicode) return 0;
  switch (format)
  {
  case 12: return 3;
  case 4: return 2;
  case 0:
  case 6: return 1;
  default: return 0;
  }
}

// Scans the 8-byte encoding records that follow the 4-byte header and keeps the highest-ranked
// one. On equal rank the earlier record wins, since only a strictly higher rank replaces the
// choice. The chosen offset is made absolute by adding the table's offset, which is what
// LookUpGlyph expects.
bool ChooseCharMap(const std::uint8_t* data, FontFaceTables& t)
{
  Reader cmap = TableReader(data, t.cmap);
  if (t.cmap.length < kCmapHeaderSize) return false;
  const std::uint32_t count = cmap.U16(2);
  int bestRank = 0;
  for (std::uint32_t i = 0; i < count && cmap.ok; ++i)
  {
    const std::size_t record = kCmapHeaderSize + 8 * std::size_t(i);
    const std::uint32_t platform = cmap.U16(record), encoding = cmap.U16(record + 2);
    const std::uint32_t offset = cmap.U32(record + 4);
    // Reading the format at the subtable's offset also proves that the offset lies inside cmap; a
    // record pointing outside clears ok, which ends the scan and fails the choice even if a good
    // subtable was already found.
    const std::uint32_t format = cmap.U16(offset);
    const int rank = cmap.ok ? CharMapRank(platform, encoding, format) : 0;
    if (rank > bestRank)
    {
      bestRank = rank;
      t.charMap = t.cmap.offset + offset;
    }
  }
  return cmap.ok && bestRank > 0;
}

// Format 4 covers only codepoints up to 0xFFFF. After the 14-byte header come the end codes; the
// start codes begin two bytes after them, followed by the deltas and then the range offsets, each
// array segX2 bytes long. The binary search finds the first segment whose end code is at least c.
int LookUpFormat4(Reader& map, std::uint32_t c)
{
  if (c > 0xFFFF) return 0;
  const std::uint32_t segX2 = map.U16(6);
  const std::uint32_t segments = segX2 / 2;
  std::uint32_t lo = 0, hi = segments; // first segment whose end code is >= c
  while (lo < hi && map.ok)
  {
    const std::uint32_t mid = (lo + hi) / 2;
    if (map.U16(14 + 2 * std::size_t(mid)) < c) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= segments || !map.ok) return 0;
  const std::size_t start = 16 + std::size_t(segX2) + 2 * lo;
  const std::uint32_t first = map.U16(start);
  const std::uint32_t delta = map.U16(start + segX2);
  const std::size_t rangePos = start + 2 * std::size_t(segX2);
  const std::uint32_t rangeOffset = map.U16(rangePos);
  if (c < first) return 0;
  // Deltas wrap modulo 65536: c 0x41 with delta 0xFFE3 gives (0x41 + 0xFFE3) & 0xFFFF = 0x24.
  if (rangeOffset == 0) return static_cast<int>((c + delta) & 0xFFFF);
  // The range offset is counted from its own slot in the range-offset array, so the glyph id sits
  // at rangePos + rangeOffset + 2 * (c - first). A 0 there means no glyph, and only a non-zero id
  // gets the delta.
  const std::uint32_t glyph = map.U16(rangePos + rangeOffset + 2 * std::size_t(c - first));
  return glyph == 0 ? 0 : static_cast<int>((glyph + delta) & 0xFFFF);
}

// Groups are 12 bytes each from offset 16: the first codepoint, the last codepoint, and the glyph
// of the first. The sum is formed in 64 bits so a large start glyph cannot wrap, and any result
// past 0xFFFF counts as missing.
int LookUpFormat12(Reader& map, std::uint32_t c)
{
  const std::uint32_t groups = map.U32(12);
  std::uint32_t lo = 0, hi = groups;
  while (lo < hi && map.ok)
  {
    // Computed this way, the midpoint cannot overflow even when the group count is close to 2^32.
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const std::size_t group = 16 + 12 * std::size_t(mid);
    const std::uint32_t first = map.U32(group), last = map.U32(group + 4);
    if (c < first) hi = mid;
    else if (c > last) lo = mid + 1;
    else
    {
      const std::uint64_t glyph = std::uint64_t(map.U32(group + 8)) + (c - first);
      return glyph > 0xFFFF ? 0 : static_cast<int>(glyph);
    }
  }
  return 0;
}

// A dense array of count glyph ids for codepoints first to first + count - 1; c - first is formed
// only after c >= first is known, so the unsigned difference never wraps.
int LookUpFormat6(Reader& map, std::uint32_t c)
{
  const std::uint32_t first = map.U16(6), count = map.U16(8);
  if (c < first || c - first >= count) return 0;
  return static_cast<int>(map.U16(10 + 2 * std::size_t(c - first)));
}

// ---- glyph outlines ----

constexpr int kMaxCompositeDepth = 8;
// parts is shared through the whole recursion, so this caps the components visited across a
// composite and all its nested composites. The depth limit also ends a component chain that loops
// back to an ancestor.
constexpr int kMaxCompositeParts = 512;

// Short loca entries store half the byte offset and are doubled here: entries 0x10 and 0x18 give
// bytes 32 to 48 of glyf. loca is read through file, whose bound ends at loca's end. begin equals
// end for a glyph with no outline.
bool GlyphRange(Reader& file, const FontFaceTables& t, int glyph, std::uint32_t& begin, std::uint32_t& end)
{
  if (glyph < 0 || glyph >= t.numGlyphs) return false;
  const std::size_t g = static_cast<std::size_t>(glyph);
  if (t.longLoca)
  {
    begin = file.U32(t.loca.offset + 4 * g);
    end = file.U32(t.loca.offset + 4 * g + 4);
  }
  else
  {
    begin = 2 * file.U16(t.loca.offset + 2 * g);
    end = 2 * file.U16(t.loca.offset + 2 * g + 2);
  }
  return file.ok && begin <= end && end <= t.glyf.length;
}

// Walks the flags exactly as the rasteriser does and checks the coordinates that follow fit.
bool SimpleGlyphIsSafe(Reader& glyf, std::uint32_t begin, std::uint32_t end, int contours)
{
  // The end-point indices follow the 10-byte glyph header and must strictly increase; the last one
  // plus one is the point count the flag walk covers.
  const std::size_t endPts = std::size_t(begin) + 10;
  int previous = -1;
  for (int i = 0; i < contours; ++i)
  {
    const int endPoint = static_cast<int>(glyf.U16(endPts + 2 * std::size_t(i)));
    if (endPoint <= previous) return false;
    previous = endPoint;
  }
  const std::size_t instructions = endPts + 2 * std::size_t(contours);
  // Skips the two-byte instruction length and the instructions themselves to reach the flags.
  std::size_t pos = instructions + 2 + glyf.U16(instructions);
  std::size_t xBytes = 0, yBytes = 0;
  std::uint32_t flags = 0, repeat = 0;
  // Each point either reads a fresh flag (plus a repeat count when bit 8 is set) or reuses the
  // previous flag while repeats remain: a flag followed by a repeat of 3 covers four points with
  // two bytes.
  for (int i = 0; i <= previous && glyf.ok; ++i)
  {
    if (repeat == 0)
    {
      flags = glyf.U8(pos++);
      if (flags & 8) repeat = glyf.U8(pos++);
    }
    else
      --repeat;
    // A coordinate takes one byte when its short bit (2 for x, 4 for y) is set, none when instead
    // its same bit (16 for x, 32 for y) is set, and two bytes otherwise.
    xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
    yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
  }
  // The x and y bytes follow the flags, so their total must end within the glyph.
  return glyf.ok && pos + xBytes + yBytes <= end;
}

// Declared ahead because the composite check recurses back into it for each component.
bool OutlineIsSafe(Reader& file, Reader& glyf, const FontFaceTables& t, int glyph, int depth, int& parts);

// Walks the component records after the 10-byte header. Each record holds 2 flag bytes, 2 bytes of
// glyph index, 2 or 4 bytes of arguments, then 0, 2, 4 or 8 bytes of transform. Each component is
// checked one level deeper before the next record is read.
bool CompositeGlyphIsSafe(Reader& file, Reader& glyf, const FontFaceTables& t, std::uint32_t begin,
                          std::uint32_t end, int depth, int& parts)
{
  constexpr std::uint32_t kArgsAreWords = 0x1, kArgsAreOffsets = 0x2, kScale = 0x8, kMoreComponents = 0x20,
                          kXYScale = 0x40, kTwoByTwo = 0x80;
  if (depth >= kMaxCompositeDepth) return false;
  std::size_t pos = std::size_t(begin) + 10;
  std::uint32_t flags = 0;
  do
  {
    flags = glyf.U16(pos);
    const int component = static_cast<int>(glyf.U16(pos + 2));
    // point-matched placement is not supported by the rasteriser
    if (!(flags & kArgsAreOffsets) || ++parts > kMaxCompositeParts) return false;
    // A record with word arguments, a two-by-two transform and neither scale flag takes 4 + 4 + 8
    // = 16 bytes.
    pos += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    pos += (flags & kScale) ? 2 : (flags & kXYScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
    // The record must end within the glyph before its component is followed.
    if (!glyf.ok || pos > end) return false;
    if (!OutlineIsSafe(file, glyf, t, component, depth + 1, parts)) return false;
  } while (flags & kMoreComponents);
  return true;
}

// Dispatches on the signed contour count at the glyph's start: positive means a simple outline,
// negative a composite, and zero with data present is accepted as it stands.
bool OutlineIsSafe(Reader& file, Reader& glyf, const FontFaceTables& t, int glyph, int depth, int& parts)
{
  std::uint32_t begin = 0, end = 0;
  if (!GlyphRange(file, t, glyph, begin, end)) return false;
  if (begin == end) return true; // blank
  // Any non-empty glyph must hold at least its 10-byte header.
  if (end - begin < 10) return false;
  const int contours = glyf.S16(begin);
  if (contours > 0) return SimpleGlyphIsSafe(glyf, begin, end, contours);
  if (contours < 0) return CompositeGlyphIsSafe(file, glyf, t, begin, end, depth, parts);
  return true;
}

// ---- kerning ----

// Index of glyph in an OpenType coverage table, or -1.
int CoverageIndex(Reader& r, std::size_t coverage, std::uint32_t glyph)
{
  // Format 1 is a sorted list of glyphs, and a glyph's position in it is its index. Format 2 is a
  // sorted list of 6-byte ranges (first, last, start index), so glyph 15 in a range 10..20 that
  // starts at index 4 gets 9. Both are binary searched; any other format gives -1.
  const std::uint32_t format = r.U16(coverage), count = r.U16(coverage + 2);
  std::uint32_t lo = 0, hi = count;
  while (lo < hi && r.ok)
  {
    const std::uint32_t mid = (lo + hi) / 2;
    if (format == 1)
    {
      const std::uint32_t g = r.U16(coverage + 4 + 2 * std::size_t(mid));
      if (g == glyph) return static_cast<int>(mid);
      (g < glyph ? lo = mid + 1 : hi = mid);
    }
    else if (format == 2)
    {
      const std::size_t range = coverage + 4 + 6 * std::size_t(mid);
      const std::uint32_t first = r.U16(range), last = r.U16(range + 2);
      if (glyph < first) hi = mid;
      else if (glyph > last) lo = mid + 1;
      else return static_cast<int>(r.U16(range + 4) + (glyph - first));
    }
    else
      return -1;
  }
  return -1;
}

std::uint32_t GlyphClass(Reader& r, std::size_t classDef, std::uint32_t glyph)
{
  // Format 1 is a class array for a run of count glyphs from first. Format 2 is a sorted list of
  // 6-byte ranges, each carrying a class. Uncovered glyphs and unknown formats get class 0.
  const std::uint32_t format = r.U16(classDef);
  if (format == 1)
  {
    const std::uint32_t first = r.U16(classDef + 2), count = r.U16(classDef + 4);
    return (glyph >= first && glyph - first < count) ? r.U16(classDef + 6 + 2 * std::size_t(glyph - first)) : 0;
  }
  if (format != 2) return 0;
  std::uint32_t lo = 0, hi = r.U16(classDef + 2);
  while (lo < hi && r.ok)
  {
    const std::uint32_t mid = (lo + hi) / 2;
    const std::size_t range = classDef + 4 + 6 * std::size_t(mid);
    const std::uint32_t first = r.U16(range), last = r.U16(range + 2);
    if (glyph < first) hi = mid;
    else if (glyph > last) lo = mid + 1;
    else return r.U16(range + 4);
  }
  return 0;
}

// The x advance adjustment of the first glyph of a pair, from a pair positioning subtable.
bool PairAdjustment(Reader& r, std::size_t sub, std::uint32_t left, std::uint32_t right, int& units)
{
  constexpr std::uint32_t kXPlacementAndYPlacement = 0x3, kXAdvance = 0x4;
  // Both formats share a header: the format, the coverage offset at 2, and the value formats of
  // the first and second glyph at 4 and 6. The left glyph must be in the coverage, otherwise this
  // subtable does not apply.
  const std::uint32_t format = r.U16(sub);
  const int coverageIndex = CoverageIndex(r, sub + r.U16(sub + 2), left);
  const std::uint32_t format1 = r.U16(sub + 4), format2 = r.U16(sub + 6);
  if (coverageIndex < 0 || !r.ok || (format != 1 && format != 2)) return false;
  // A value record holds two bytes per set bit among the low eight format bits, so format1 0x5
  // gives 4 bytes; recordSize adds the second glyph's value record.
  const std::size_t valueSize = 2 * std::size_t(std::popcount(format1 & 0xFF));
  const std::size_t recordSize = valueSize + 2 * std::size_t(std::popcount(format2 & 0xFF));
  // XAdvance comes after whichever placement fields are present, so its byte offset counts only
  // the two bits below it: format1 0x5 puts it at byte 2.
  const std::size_t xAdvance = 2 * std::size_t(std::popcount(format1 & kXPlacementAndYPlacement));
  if (format == 1)
  {
    // Format 1 keeps one pair set per coverage index, with their offsets listed from byte 10. Each
    // set is a count followed by records sorted by second glyph; a record is the second glyph id
    // and then both value records.
    const std::size_t set = sub + r.U16(sub + 10 + 2 * std::size_t(coverageIndex));
    std::uint32_t lo = 0, hi = r.U16(set);
    while (lo < hi && r.ok)
    {
      const std::uint32_t mid = (lo + hi) / 2;
      const std::size_t record = set + 2 + (2 + recordSize) * mid;
      const std::uint32_t second = r.U16(record);
      if (second == right)
      {
        units = (format1 & kXAdvance) ? r.S16(record + 2 + xAdvance) : 0;
        return r.ok;
      }
      (second < right ? lo = mid + 1 : hi = mid);
    }
    return false;
  }
  // Format 2 has the class definitions for the left and right glyph at 8 and 10 and the class
  // counts at 12 and 14, then a matrix of value-record pairs from byte 16. With 3 right classes,
  // left class 1 and right class 2 is record 1 * 3 + 2 = 5.
  const std::uint32_t class1 = GlyphClass(r, sub + r.U16(sub + 8), left);
  const std::uint32_t class2 = GlyphClass(r, sub + r.U16(sub + 10), right);
  const std::uint32_t class1Count = r.U16(sub + 12), class2Count = r.U16(sub + 14);
  // A class at or past its count gives no adjustment, so the caller moves on to the next subtable.
  if (!r.ok || class1 >= class1Count || class2 >= class2Count) return false;
  const std::size_t record = sub + 16 + recordSize * (std::size_t(class1) * class2Count + class2);
  units = (format1 & kXAdvance) ? r.S16(record + xAdvance) : 0;
  return r.ok;
}

// Takes its Reader by value, so every call starts with ok set. Reads the lookup list offset at 8
// and visits the lookups in order. Pair positioning lookups, and extension lookups that wrap one,
// are tried subtable by subtable, and the first subtable holding the pair decides the result.
bool GposKerning(Reader r, std::uint32_t left, std::uint32_t right, int& units)
{
  constexpr std::uint32_t kPairPositioning = 2, kExtension = 9;
  const std::size_t lookups = r.U16(8);
  const std::uint32_t lookupCount = r.U16(lookups);
  for (std::uint32_t i = 0; i < lookupCount && r.ok; ++i)
  {
    const std::size_t lookup = lookups + r.U16(lookups + 2 + 2 * std::size_t(i));
    const std::uint32_t type = r.U16(lookup), subCount = r.U16(lookup + 4);
    if (type != kPairPositioning && type != kExtension) continue;
    for (std::uint32_t s = 0; s < subCount && r.ok; ++s)
    {
      std::size_t sub = lookup + r.U16(lookup + 6 + 2 * std::size_t(s));
      if (type == kExtension)
      {
        if (r.U16(sub + 2) != kPairPositioning) continue;
        // An extension subtable holds the real subtable's 32-bit offset at 4, counted from the
        // extension subtable itself.
        sub += r.U32(sub + 4);
      }
      if (PairAdjustment(r, sub, left, right, units)) return true;
    }
  }
  return false;
}

// Reads only the first subtable of a version-0 kern table, and only when its coverage word marks
// horizontal format-0 data. Pairs are 6 bytes each from byte 18 and are keyed by left and right
// glyph packed into one 32-bit value, so a single comparison orders them: left 3 and right 7 give
// 0x00030007. A missing pair returns 0, the same as no kerning.
int KernTableKerning(Reader r, std::uint32_t left, std::uint32_t right)
{
  constexpr std::uint32_t kHorizontalFormat0 = 0x0001, kFormatAndDirectionMask = 0xFF07;
  if (r.U16(0) != 0 || r.U16(2) < 1) return 0;
  if ((r.U16(8) & kFormatAndDirectionMask) != kHorizontalFormat0) return 0;
  const std::uint32_t key = (left << 16) | right;
  std::uint32_t lo = 0, hi = r.U16(10);
  while (lo < hi && r.ok)
  {
    const std::uint32_t mid = (lo + hi) / 2;
    const std::size_t pair = 18 + 6 * std::size_t(mid);
    const std::uint32_t found = r.U32(pair);
    if (found == key) return r.S16(pair + 4);
    (found < key ? lo = mid + 1 : hi = mid);
  }
  return 0;
}

} // namespace

// Works on a local copy, so tables is written only after every check has passed; on failure the
// caller's struct keeps its previous contents.
bool ReadFontFaceTables(const std::uint8_t* data, std::size_t size, int faceIndex, FontFaceTables& tables)
{
  if (data == nullptr) return false;
  Reader file{data, size};
  FontFaceTables t;
  if (!FindFaceOffset(file, faceIndex, t.faceOffset) || !ReadDirectory(file, t)) return false;
  if (!ReadFixedTables(file, t) || !ChooseCharMap(data, t)) return false;
  tables = t;
  return file.ok;
}

// Clips a reader to run from the chosen subtable to the end of cmap, so each format's offsets are
// relative to the subtable. Format 0 is a 256-byte array after a 6-byte header. Any overrun, or an
// id not below numGlyphs, yields glyph 0, so a returned id always indexes loca and hmtx within
// their checked sizes.
int LookUpGlyph(const std::uint8_t* data, const FontFaceTables& tables, char32_t codepoint)
{
  const std::uint32_t end = tables.cmap.offset + tables.cmap.length;
  Reader map{data + tables.charMap, end - tables.charMap};
  const std::uint32_t c = static_cast<std::uint32_t>(codepoint);
  int glyph = 0;
  switch (map.U16(0))
  {
  case 0: glyph = c < 256 ? static_cast<int>(map.U8(6 + c)) : 0; break;
  case 4: glyph = LookUpFormat4(map, c); break;
  case 6: glyph = LookUpFormat6(map, c); break;
  case 12: glyph = LookUpFormat12(map, c); break;
  default: break;
  }
  return (map.ok && glyph < tables.numGlyphs) ? glyph : 0;
}

bool GlyphOutlineIsSafe(const std::uint8_t* data, const FontFaceTables& tables, int glyph)
{
  // The whole-file reader ends at loca's end because GlyphRange reads only loca through it; glyph
  // data is read through the glyf-clipped reader using glyf-relative offsets.
  Reader file{data, std::size_t(tables.loca.offset) + tables.loca.length};
  Reader glyf = TableReader(data, tables.glyf);
  int parts = 0;
  return OutlineIsSafe(file, glyf, tables, glyph, 0, parts);
}

int KerningUnits(const std::uint8_t* data, const FontFaceTables& tables, int left, int right)
{
  // Glyphs outside the face get no kerning. GPOS is tried first, and the kern table is consulted
  // only when GPOS has no entry for the pair.
  if (left < 0 || right < 0 || left >= tables.numGlyphs || right >= tables.numGlyphs) return 0;
  const std::uint32_t l = static_cast<std::uint32_t>(left), r = static_cast<std::uint32_t>(right);
  int units = 0;
  if (tables.gpos.length > 0 && GposKerning(TableReader(data, tables.gpos), l, r, units)) return units;
  return tables.kern.length > 0 ? KernTableKerning(TableReader(data, tables.kern), l, r) : 0;
}

} // namespace vr
