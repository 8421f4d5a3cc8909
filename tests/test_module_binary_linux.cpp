// What the built plug-in module leaves in a host that loads and unloads it.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// reads the program headers of a 64-bit ELF file; empty when the file is not one
std::vector<Elf64_Phdr> ProgramHeaders(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header)
    return {};
  std::copy_n(bytes.data(), sizeof header, reinterpret_cast<char*>(&header));
  if (std::string(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
      header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) > bytes.size())
    return {};
  std::vector<Elf64_Phdr> headers(header.e_phnum);
  std::copy_n(bytes.data() + header.e_phoff, headers.size() * sizeof(Elf64_Phdr),
              reinterpret_cast<char*>(headers.data()));
  return headers;
}

std::vector<std::string> ModuleBinaries()
{
  std::vector<std::string> paths;
  std::string all = TALVEN_MODULE_BINARIES;
  for (std::size_t start = 0, end; start <= all.size(); start = end + 1)
  {
    end = std::min(all.find('|', start), all.size());
    paths.push_back(all.substr(start, end - start));
  }
  return paths;
}

} // namespace

// Per-thread storage of a dlopen'ed module stays behind in every live thread of the host after dlclose, and the
// leak checker walking it at exit reads garbage as an address range and crashes.
TEST(ModuleBinaryLinux, PlugInBinariesHaveNoThreadLocalStorage)
{
  for (const std::string& path : ModuleBinaries())
  {
    const std::vector<Elf64_Phdr> headers = ProgramHeaders(path);
    ASSERT_FALSE(headers.empty()) << path << " is not a 64-bit ELF file";
    for (const Elf64_Phdr& header : headers)
      EXPECT_NE(header.p_type, static_cast<Elf64_Word>(PT_TLS)) << "a thread_local in the code of " << path;
  }
}
