#pragma once
// What GDI needs to know of a TrueType file before it can name a memory font: the family and the
// style bits. GDI gives no way to ask a private memory font for its name, so the file is read here,
// every offset checked against its size (the data may come from any file).
// [any thread] pure functions of the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace iplug::igraphics::win {

struct FontFileFace
{
  std::u16string family;  // name ID 1, as Windows names the family
  bool bold = false;      // head.macStyle bit 0
  bool italic = false;    // bit 1
  bool underline = false; // bit 2
};

// The number of faces of a single font (1) or a collection; 0 for data that is neither.
int FontFileFaceCount(const std::uint8_t* data, std::size_t size);

// Family and style of face faceIndex; false for a missing face, a missing or truncated "name" or
// "head" table, or a family name that is empty.
bool ReadFontFileFace(const std::uint8_t* data, std::size_t size, int faceIndex, FontFileFace& face);

} // namespace iplug::igraphics::win
