#pragma once
// PNG and JPEG decoding into straight-alpha RGBA8, rows top-down.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vr {

struct DecodedImage
{
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// false for data that is not a decodable image (or too large to hold)
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool DecodeImageFile(const char* path, DecodedImage& out);

} // namespace vr
