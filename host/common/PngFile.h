#pragma once
// PNG files of RGBA pixels (top row first): the editors' screenshots, snapshots and plots.
#include <cstdint>
#include <string>
#include <vector>

namespace talvenhost {

// false, with the reason in error, when the size does not match the pixels or the file cannot be written
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

} // namespace talvenhost
