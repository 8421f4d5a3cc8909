/*
 * Asks Windows for the running executable's full path and returns its directory as UTF-8 bytes, or
 * an empty string when the call fails.
 */
#include <windows.h>

#include <filesystem>
#include <vector>

#include "DefaultModule.h"

namespace talvenhost {

std::string ExecutableDirectory()
{
  // long paths: grow until the name fits
  std::vector<wchar_t> name(MAX_PATH);
  for (;;)
  {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0)
      return {};
    // A length equal to the buffer size means the path was cut short, so the buffer doubles and
    // the call is made again.
    if (length < name.size())
    {
      const std::u8string dir = std::filesystem::path(std::wstring(name.data(), length)).parent_path().u8string();
      return std::string(dir.begin(), dir.end());
    }
    name.resize(name.size() * 2);
  }
}

} // namespace talvenhost
