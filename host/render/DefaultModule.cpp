/*
 * Tries module candidates in order under a directory, taking the first whose module and marker
 * both exist. Paths are converted to and from UTF-8 byte strings so that non-ASCII directories
 * come through whatever the platform's narrow encoding.
 */
#include "DefaultModule.h"

#include <filesystem>
#include <system_error>

namespace talvenhost {

namespace {

namespace fs = std::filesystem;

// our paths are UTF-8 whatever the platform's narrow encoding
fs::path FromUtf8(const std::string& text)
{
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const fs::path& path)
{
  const std::u8string text = path.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

} // namespace

std::string FindDefaultModule(const std::string& dir, const ModuleCandidate* candidates, int count)
{
  const fs::path base = FromUtf8(dir);
  std::error_code ec;
  for (int i = 0; i < count; ++i)
  {
    const fs::path module = base / candidates[i].mModule;
    // ec is not inspected, so a filesystem error counts as the file being absent.
    if (fs::exists(module, ec) && fs::exists(base / candidates[i].mMarker, ec))
      return ToUtf8(module);
  }
  // The fallback is normalised like a found path; with no candidates the result is empty.
  return count > 0 ? ToUtf8(base / candidates[0].mModule) : std::string();
}

} // namespace talvenhost
