#include "ImageDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Decoding happens on the UI thread only. Per-thread state would be dynamic TLS in the plug-in module, which
// outlives a dlclose in every live thread of the host.
#define STBI_NO_THREAD_LOCALS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <fstream>
#include <iterator>

namespace vr {

namespace {

// Bounds what one decode may allocate, whatever the header claims.
constexpr int kMaxPixels = 16384 * 16384;

} // namespace

bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
  out = DecodedImage{};
  if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX))
    return false;
  const int length = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxPixels / h)
    return false;
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels)
    return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool DecodeImageFile(const char* path, DecodedImage& out)
{
  out = DecodedImage{};
  if (!path)
    return false;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return DecodeImage(bytes.data(), bytes.size(), out);
}

} // namespace vr
