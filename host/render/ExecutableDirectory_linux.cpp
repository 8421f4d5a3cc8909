/*
 * Reads the /proc/self/exe link to find the running executable and returns its directory, or an
 * empty string when the link cannot be read.
 */
#include <filesystem>
#include <system_error>

#include "DefaultModule.h"

namespace talvenhost {

std::string ExecutableDirectory()
{
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

} // namespace talvenhost
