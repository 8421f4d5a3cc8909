// talven-snapshot run as a program, with no display.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch directory, and Run executes the snapshot tool with stdout and
// stderr captured to files there.
class Snapshot : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id and test name together keep concurrent processes and different tests out of
    // each other's files.
    mDir = fs::temp_directory_path() / ("talven-snapshot-test-" + std::to_string(testsupport::CurrentProcessId()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
  }
  // Deletes the directory with everything written into it.
  void TearDown() override { fs::remove_all(mDir); }

  std::string Path(const std::string& name) const { return (mDir / name).string(); }

  // the tool's exit status, run without DISPLAY so that nothing can reach an X server
  int Run(const std::string& args, const std::string& env = "") const
  {
    // env -u unsets both display variables, and assignments passed in env apply only to the tool.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + std::string(TALVEN_SNAPSHOT_EXE) + " " +
                            args + " >" + Path("stdout.txt") + " 2>" + Path("stderr.txt");
    // std::system returns a wait status, which CommandExitCode converts into the status the tests
    // compare.
    return testsupport::CommandExitCode(std::system(cmd.c_str()));
  }

  std::string Stderr() const
  {
    std::ifstream in(Path("stderr.txt"));
    // Reads the whole captured stderr file; if the file cannot be opened the result is empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path mDir;
};

struct Probe
{
  const char* what;
  // Multiplied by the scale before indexing, so a probe hits the same spot of the card at every
  // scale.
  int x, y; // editor units
  std::array<int, 3> rgb;
};

// The fill rule shows up as a green centre for non-zero and a white one for even-odd; 191 is about
// three quarters of 255.
constexpr Probe kProbes[] = {
  {"red rectangle", 70, 45, {255, 0, 0}},
  {"blue circle", 200, 50, {0, 0, 255}},
  {"non-zero star centre", 70, 170, {0, 160, 0}},
  {"even-odd star centre", 190, 170, {255, 255, 255}},
  {"quarter black", 70, 255, {191, 191, 191}},
};

TEST_F(Snapshot, CardAtScalesOneAndTwoWithoutADisplay)
{
  for (const int scale : {1, 2})
  {
    const std::string out = Path("card" + std::to_string(scale) + ".png");
    ASSERT_EQ(Run("--card -o " + out + " --scale " + std::to_string(scale)), 0) << "scale " << scale;
    int w = 0, h = 0, n = 0;
    // Requesting 4 channels makes stb_image return RGBA, so q[3] below is always alpha.
    stbi_uc* px = stbi_load(out.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 400 * scale);
    EXPECT_EQ(h, 300 * scale);
    for (const Probe& p : kProbes)
    {
      // Row-major RGBA: for example, the blue circle at scale 2 is at (100 * 800 + 400) * 4 =
      // 321600.
      const stbi_uc* q = px + (static_cast<size_t>(p.y * scale) * static_cast<size_t>(w) + static_cast<size_t>(p.x * scale)) * 4;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(q[c], p.rgb[static_cast<size_t>(c)], 3) << p.what << " at scale " << scale;
      EXPECT_EQ(q[3], 255) << p.what;
    }
    stbi_image_free(px);
  }
}

TEST_F(Snapshot, BadArgumentsExitTwoAndWriteNothing)
{
  const std::string out = Path("bad.png");
  const std::string cases[] = {
    "--card",                          // no output
    "--card -o",                       // no value
    "--card -o " + out + " --scale 0", // scale out of range
    "--card -o " + out + " --scale 1x",
    "--card -o " + out + " --scale nan",
    "--card -o " + out + " --bogus",
  };
  for (const std::string& args : cases)
  {
    // Exit 2 with no file left means every argument is checked before anything is written.
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_FALSE(fs::exists(out)) << args;
  }
}

TEST_F(Snapshot, UnwritableOutputFails)
{
  // A missing parent directory is a runtime failure, exit 1, not an argument error.
  EXPECT_EQ(Run("--card -o " + Path("no/such/dir/card.png")), 1);
}

TEST_F(Snapshot, NoEGLDriverIsAClearFailure)
{
  // the EGL dispatcher finds no driver at all: no display can be had
  const std::string out = Path("card.png");
  // Passed through Run's env argument, so only the tool sees it.
  EXPECT_EQ(Run("--card -o " + out, "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"), 1);
  EXPECT_NE(Stderr().find("EGL"), std::string::npos) << Stderr();
  EXPECT_FALSE(fs::exists(out));
}

} // namespace
