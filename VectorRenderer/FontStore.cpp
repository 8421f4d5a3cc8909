/*
 * Holds a context's fonts in a vector whose index is the handle; fonts are only ever appended, so
 * a handle keeps naming the same font. AddFont hands back the existing handle when the same name,
 * bytes and face are added again, and otherwise appends. FindFont searches from the back, so a
 * name resolves to the font added under it last.
 */
#include "FontStore.h"

#include <cmath>
#include <string>

namespace vr {

int FontStore::AddFont(std::string_view name, const std::uint8_t* data, std::size_t size, int faceIndex)
{
  if (data == nullptr || size == 0) return -1;
  // Copies into shared storage, then follows the shared-bytes path.
  return AddFont(name, std::make_shared<const std::vector<std::uint8_t>>(data, data + size), faceIndex);
}

int FontStore::AddFont(std::string_view name, FontBytes bytes, int faceIndex)
{
  if (!bytes) return -1;
  const int existing = FindFont(name);
  if (existing >= 0)
  {
    const Font& font = *mFonts[static_cast<std::size_t>(existing)];
    // the same font added again, e.g. by a second editor sharing our context: no second copy
    if (font.FaceIndex() == faceIndex && font.Bytes() == *bytes) return existing;
  }
  std::unique_ptr<Font> font = Font::Create(std::string(name), std::move(bytes), faceIndex);
  // A null from Font::Create leaves the store unchanged.
  if (!font) return -1;
  mFonts.push_back(std::move(font));
  return Count() - 1;
}

int FontStore::FindFont(std::string_view name) const
{
  for (int i = Count() - 1; i >= 0; --i)
    if (mFonts[static_cast<std::size_t>(i)]->Name() == name) return i;
  return -1;
}

const Font* FontStore::Get(int handle) const
{
  if (handle < 0 || handle >= Count()) return nullptr;
  return mFonts[static_cast<std::size_t>(handle)].get();
}

VerticalMetrics FontStore::Metrics(int handle, float size) const
{
  const Font* font = Get(handle);
  if (font == nullptr || !std::isfinite(size)) return {};
  return font->Metrics(size);
}

} // namespace vr
