/*
 * Writes RGBA pixel buffers to PNG through stb_image_write, whose implementation is compiled into
 * this file with its warnings silenced.
 */
#include "PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace talvenhost {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error)
{
  // The product is taken in size_t so that width times height cannot overflow int before the
  // comparison.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
  {
    error = "no pixels to write to " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace talvenhost
