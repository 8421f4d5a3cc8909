#pragma once
// PNG output of RGBA pixels (top row first).
#include <cstdint>
#include <string>
#include <vector>

namespace snapshot {

// false, with the reason in error, when the file cannot be written
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

} // namespace snapshot
