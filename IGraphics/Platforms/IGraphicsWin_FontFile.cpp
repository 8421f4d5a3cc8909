/*
 * Parses just enough of a TrueType font or collection to name one face. Reader makes big-endian
 * reads that give 0 outside the data. FaceOffset finds a face's table directory: the file start
 * for a single font, or an entry of the ttcf offset array for a collection. FindTable looks up the
 * name and head tables in that directory, and FamilyName keeps the best-ranked family-name record
 * and decodes it. ReadFontFileFace chains these calls and adds head's macStyle bits, while
 * FontFileFaceCount checks only the header.
 */
#include "IGraphicsWin_FontFile.h"

namespace iplug::igraphics::win {

namespace {

// Packs four characters big-endian, the way the file stores them, so the result equals U32 of the
// same four bytes.
constexpr std::uint32_t Tag(const char (&t)[5])
{
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

constexpr std::uint16_t kFamilyNameId = 1;
constexpr std::size_t kHeadMacStyle = 44;
constexpr std::size_t kHeadSize = 54;
constexpr std::uint32_t kMaxFaces = 1024;

// Big-endian reads that refuse to leave the data.
class Reader
{
public:
  Reader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(data ? size : 0) {}
  // offset is checked first, and then length is compared with mSize - offset, so offset + length
  // is never computed and cannot overflow. With size 10, Has(8,2) is true and Has(8,3) is false.
  bool Has(std::size_t offset, std::size_t length) const { return offset <= mSize && length <= mSize - offset; }
  std::uint8_t U8(std::size_t o) const { return Has(o, 1) ? mData[o] : 0; }
  std::uint16_t U16(std::size_t o) const { return Has(o, 2) ? static_cast<std::uint16_t>(mData[o] << 8 | mData[o + 1]) : 0; }
  // Reads out of range return 0 instead of failing, so callers check Has wherever 0 could pass for
  // a real value.
  std::uint32_t U32(std::size_t o) const { return Has(o, 4) ? std::uint32_t{U16(o)} << 16 | U16(o + 2) : 0; }

private:
  const std::uint8_t* mData;
  std::size_t mSize;
};

struct Table
{
  std::size_t offset = 0;
  std::size_t length = 0;
};

// the offset of face faceIndex's table directory, or false
bool FaceOffset(const Reader& file, int faceIndex, std::size_t& offset)
{
  if (file.U32(0) != Tag("ttcf"))
  {
    offset = 0;
    // A single font's directory starts at 0 and needs its 12-byte header, and face 0 is the only
    // face it has.
    return faceIndex == 0 && file.Has(0, 12);
  }
  const std::uint32_t faces = file.U32(8);
  // The face count read from the file is capped by kMaxFaces before it is trusted as an index
  // range.
  if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= faces || faces > kMaxFaces)
    return false;
  offset = file.U32(12 + 4 * static_cast<std::size_t>(faceIndex));
  return file.Has(offset, 12);
}

bool FindTable(const Reader& file, std::size_t face, std::uint32_t tag, Table& table)
{
  // The table count sits 4 bytes into the directory. Each 16-byte record follows the 12-byte
  // header, with the tag at +0, the offset at +8 and the length at +12.
  const std::uint16_t count = file.U16(face + 4);
  for (std::size_t i = 0; i < count; ++i)
  {
    const std::size_t record = face + 12 + 16 * i;
    // A truncated record list ends the search instead of reading zeros as if they were records.
    if (!file.Has(record, 16))
      return false;
    if (file.U32(record) != tag)
      continue;
    table = {file.U32(record + 8), file.U32(record + 12)};
    // A table that is found but runs past the data counts as missing.
    return file.Has(table.offset, table.length);
  }
  return false;
}

// how well a name record suits: Windows Unicode in US English first, then any Windows Unicode or
// symbol name, then a Macintosh Roman one; 0 for records that are no use
int NameRank(std::uint16_t platform, std::uint16_t encoding, std::uint16_t language)
{
  if (platform == 3 && (encoding == 1 || encoding == 0))
    return language == 0x409 ? 3 : 2;
  if (platform == 1 && encoding == 0)
    return 1;
  return 0;
}

std::u16string DecodeName(const Reader& file, std::size_t offset, std::size_t length, bool wide)
{
  std::u16string name;
  if (wide)
  {
    // The name is UTF-16 big-endian, and an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < length; i += 2)
      name.push_back(static_cast<char16_t>(file.U16(offset + i)));
    return name;
  }
  // Macintosh Roman: only its ASCII half is the same in UTF-16; a name outside it cannot match a face
  for (std::size_t i = 0; i < length; ++i)
  {
    const std::uint8_t byte = file.U8(offset + i);
    name.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : u'?');
  }
  return name;
}

std::u16string FamilyName(const Reader& file, const Table& names)
{
  const std::uint16_t count = file.U16(names.offset + 2);
  // The string storage offset in the header is relative to the start of the name table.
  const std::size_t strings = names.offset + file.U16(names.offset + 4);
  int bestRank = 0;
  std::u16string best;
  for (std::size_t i = 0; i < count; ++i)
  {
    const std::size_t record = names.offset + 6 + 12 * i;
    if (record + 12 > names.offset + names.length)
      break;
    const std::uint16_t platform = file.U16(record), encoding = file.U16(record + 2);
    const int rank = NameRank(platform, encoding, file.U16(record + 4));
    // Only a strictly better rank replaces the current choice, so among equal ranks the first
    // record wins. Rank-0 records never qualify, because bestRank starts at 0.
    if (file.U16(record + 6) != kFamilyNameId || rank <= bestRank)
      continue;
    const std::size_t length = file.U16(record + 8);
    const std::size_t offset = strings + file.U16(record + 10);
    // The string must lie inside both the data and the name table's own length.
    if (!file.Has(offset, length) || offset + length > names.offset + names.length)
      continue;
    // Platform 3 strings are decoded as UTF-16, and platform 1 strings are decoded byte by byte.
    best = DecodeName(file, offset, length, platform == 3);
    bestRank = rank;
  }
  return best;
}

} // namespace

int FontFileFaceCount(const std::uint8_t* data, std::size_t size)
{
  const Reader file(data, size);
  if (file.U32(0) == Tag("ttcf"))
  {
    const std::uint32_t faces = file.U32(8);
    // The whole offset array must fit in the data: 3 faces need 12 bytes starting at offset 12.
    return faces <= kMaxFaces && file.Has(12, 4 * static_cast<std::size_t>(faces)) ? static_cast<int>(faces) : 0;
  }
  std::size_t face = 0;
  return FaceOffset(file, 0, face) ? 1 : 0;
}

bool ReadFontFileFace(const std::uint8_t* data, std::size_t size, int faceIndex, FontFileFace& face)
{
  const Reader file(data, size);
  std::size_t directory = 0;
  Table names, head;
  if (!FaceOffset(file, faceIndex, directory) || !FindTable(file, directory, Tag("name"), names) ||
      !FindTable(file, directory, Tag("head"), head) || head.length < kHeadSize || names.length < 6)
    return false;
  face.family = FamilyName(file, names);
  const std::uint16_t style = file.U16(head.offset + kHeadMacStyle);
  face.bold = style & 1;
  face.italic = style & 2;
  face.underline = style & 4;
  return !face.family.empty();
}

} // namespace iplug::igraphics::win
