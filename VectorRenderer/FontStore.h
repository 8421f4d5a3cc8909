#pragma once
// [ui thread] The fonts of one renderer context, addressed by handle (index) or by name.
#include "Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vr {

class FontStore
{
public:
  // Copies the bytes, so the caller may free theirs. Returns the font handle, or -1 when the data
  // is not a TrueType face faceIndex. Adding a name again with the same bytes and face returns the
  // existing handle; with other bytes the new font gets a new handle and the name finds it.
  int AddFont(std::string_view name, const std::uint8_t* data, std::size_t size, int faceIndex);
  // Shares the bytes instead of copying them.
  int AddFont(std::string_view name, FontBytes bytes, int faceIndex);

  // returns the handle of the font added last under name, or -1
  int FindFont(std::string_view name) const;
  // null for a handle that is not one of ours
  const Font* Get(int handle) const;
  int Count() const { return static_cast<int>(mFonts.size()); }

  // zeros for a handle that is not one of ours or a size that is not finite
  VerticalMetrics Metrics(int handle, float size) const;

private:
  std::vector<std::unique_ptr<Font>> mFonts;
};

} // namespace vr
