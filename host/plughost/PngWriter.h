#pragma once
// PNG files of RGBA pixels (top row first), for screenshots of editors.
#include <cstdint>
#include <string>
#include <vector>

namespace plughost {

// false, with the reason in error, when the size does not match the pixels or the file cannot be written
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string& error);

} // namespace plughost
