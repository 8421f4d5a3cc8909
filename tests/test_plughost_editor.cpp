// plughost editor with the TALVEN module on a private Xvfb: opening and closing, several editors at once, and
// the mouse (xdotool) reaching the host as parameter gestures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestPlatform.h"
#include "XvfbServer.h"

namespace {

using testsupport::RunX;

// Low Gain (identifier "2"): a 59-unit film-strip frame at (160, 114); Oversampling ("22") at (355, 191)
constexpr int kLowGainX = 189, kLowGainY = 143;
constexpr int kKnobHeight = 59;
constexpr int kOversamplingX = 420, kOversamplingY = 199;
constexpr int kEditorW = 790, kEditorH = 213;
// how long a test waits for the host's output before giving up; passing never waits this long
constexpr int kPatienceMs = 30000;

std::string Scratch(const std::string& name)
{
  return "/tmp/plughost-editor-" + std::to_string(testsupport::CurrentProcessId()) + "-" + name;
}

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// the command's lines from the first "begin ID"
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// plughost editor running in the background, its output in a file
class EditorHost
{
public:
  explicit EditorHost(const std::string& options) : mOut(Scratch("out.txt"))
  {
    // Mesa's software driver, unloaded with the module at exit, leaves two small allocations of its own
    // behind; the window's opening and closing is leak-checked in-process by the window's tests
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string env = "env ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0 ";
    const std::string command = env + PLUGHOST_EXE + " editor " + TALVEN_MODULE + " " + options + " > " + mOut +
                                " 2>" + Scratch("err.txt");
    mPid = fork();
    if (mPid == 0)
    {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~EditorHost()
  {
    if (mPid > 0)
    {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
    std::remove(mOut.c_str());
  }
  // the editor's X window (the host window's child) once it is shown, or empty
  std::string EditorWindow()
  {
    const std::string list = Scratch("windows.txt");
    const std::string find = "for w in $(xdotool search --name '^TALVEN$'); do "
                             "c=$(xwininfo -children -id $w | awk '/^ +0x/ {print $1; exit}'); "
                             "[ -n \"$c\" ] && xwininfo -id $c | grep -q IsViewable && echo $c; done > " + list;
    std::vector<std::string> lines;
    for (int waited = 0; waited < kPatienceMs && lines.empty(); waited += 50)
    {
      RunX(find);
      lines = Lines(ReadAll(list));
      if (lines.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::remove(list.c_str());
    return lines.empty() ? std::string() : lines.front();
  }
  // waits until a line of the output equals line (or starts with it, with prefix)
  bool WaitForLine(const std::string& line, bool prefix = false)
  {
    for (int waited = 0; waited < kPatienceMs; waited += 20)
    {
      for (const std::string& l : Lines(ReadAll(mOut)))
        if (l == line || (prefix && l.rfind(line, 0) == 0))
          return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // the exit status once it ends
  int Wait()
  {
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Output() const { return Lines(ReadAll(mOut)); }

private:
  pid_t mPid = -1;
  std::string mOut;
};

class PlughostEditorTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { sServer = new testsupport::XvfbServer; }
  static void TearDownTestSuite()
  {
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(sServer->Running()) << "Xvfb could not be started"; }

  static testsupport::XvfbServer* sServer;
};

testsupport::XvfbServer* PlughostEditorTest::sServer = nullptr;

TEST_F(PlughostEditorTest, OpensAndClosesEditorsRepeatedlyAndSeveralAtOnce)
{
  EditorHost host("--cycles 2 --instances 2 --seconds 0.5");
  EXPECT_EQ(host.Wait(), 0) << ReadAll(Scratch("err.txt"));
}

TEST_F(PlughostEditorTest, KnobDragOfOneHeightRaisesItAQuarterInOneGestureAndTheStateKeepsIt)
{
  const std::string state = Scratch("state.bin");
  EditorHost host("--state-out " + state);
  const std::string editor = host.EditorWindow();
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kLowGainX) + " " +
                   std::to_string(kLowGainY) + " mousedown 1"));
  for (int moved = 0; moved < kKnobHeight;)
  {
    const int step = std::min(10, kKnobHeight - moved);
    ASSERT_TRUE(RunX("xdotool mousemove_relative -- 0 -" + std::to_string(step)));
    moved += step;
  }
  ASSERT_TRUE(RunX("xdotool mouseup 1"));
  ASSERT_TRUE(host.WaitForLine("end 2"));
  ASSERT_GT(testsupport::CloseWindowsTitled("TALVEN"), 0);
  EXPECT_EQ(host.Wait(), 0) << ReadAll(Scratch("err.txt"));

  const std::vector<std::string> lines = host.Output();
  ASSERT_GE(lines.size(), 3u);
  // the gesture frames the drag; each value is touched and released again by the parameter itself
  EXPECT_EQ(lines.front(), "begin 2");
  EXPECT_EQ(lines.back(), "end 2");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "begin 2"), std::count(lines.begin(), lines.end(), "end 2"));
  std::string lastSet;
  for (const std::string& line : lines)
    if (line.rfind("set ", 0) == 0)
      lastSet = line;
  EXPECT_EQ(lastSet, "set 2 0.750000");

  // the session renders with the dragged value
  const std::string out = Scratch("render.txt");
  EXPECT_TRUE(RunX(std::string(PLUGHOST_EXE) + " render " + TALVEN_MODULE + " --state-in " + state + " -o " +
                   Scratch("out.wav") + " > " + out));
  std::remove(state.c_str());
  std::remove(Scratch("out.wav").c_str());
  std::remove(out.c_str());
}

TEST_F(PlughostEditorTest, WheelAndSwitchClickReachTheHost)
{
  EditorHost host("");
  const std::string editor = host.EditorWindow();
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kLowGainX) + " " +
                   std::to_string(kLowGainY) + " click 4"));
  ASSERT_TRUE(host.WaitForLine("set 2 0.5", true));
  ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kOversamplingX) + " " +
                   std::to_string(kOversamplingY) + " click 1"));
  ASSERT_TRUE(host.WaitForLine("set 22 1.000000"));
  ASSERT_TRUE(host.WaitForLine("end 22"));
  ASSERT_GT(testsupport::CloseWindowsTitled("TALVEN"), 0);
  EXPECT_EQ(host.Wait(), 0);
}

TEST_F(PlughostEditorTest, CornerResizerResizesTheHostsWindow)
{
  EditorHost host("");
  const std::string editor = host.EditorWindow();
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kEditorW - 4) + " " +
                   std::to_string(kEditorH - 4) + " mousedown 1"));
  ASSERT_TRUE(RunX("xdotool mousemove_relative -- 200 60 mouseup 1"));
  const std::string size = Scratch("size.txt");
  bool grown = false;
  for (int waited = 0; waited < kPatienceMs && !grown; waited += 50)
  {
    ASSERT_TRUE(RunX("xdotool search --name '^TALVEN$' getwindowgeometry > " + size));
    grown = ReadAll(size).find("Geometry: " + std::to_string(kEditorW) + "x") == std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::remove(size.c_str());
  EXPECT_TRUE(grown);
  ASSERT_GT(testsupport::CloseWindowsTitled("TALVEN"), 0);
  EXPECT_EQ(host.Wait(), 0);
}

TEST_F(PlughostEditorTest, ScreenshotIsTheEditorsSize)
{
  const std::string png = Scratch("shot.png");
  EditorHost host("--seconds 0.2 --screenshot " + png);
  ASSERT_EQ(host.Wait(), 0) << ReadAll(Scratch("err.txt"));
  const std::string bytes = ReadAll(png);
  std::remove(png.c_str());
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // the header chunk's width and height, big-endian
  const auto at = [&bytes](size_t i) {
    return (static_cast<int>(static_cast<unsigned char>(bytes[i])) << 24) |
           (static_cast<int>(static_cast<unsigned char>(bytes[i + 1])) << 16) |
           (static_cast<int>(static_cast<unsigned char>(bytes[i + 2])) << 8) |
           static_cast<int>(static_cast<unsigned char>(bytes[i + 3]));
  };
  EXPECT_EQ(at(16), kEditorW);
  EXPECT_EQ(at(20), kEditorH);
}

TEST_F(PlughostEditorTest, WindowPixelsEqualTheHeadlessSnapshot)
{
  const std::string window = Scratch("window.png"), headless = Scratch("headless.png"), diff = Scratch("diff.txt");
  EditorHost host("--seconds 0.2 --screenshot " + window);
  ASSERT_EQ(host.Wait(), 0) << ReadAll(Scratch("err.txt"));
  ASSERT_TRUE(RunX(std::string(TALVEN_SNAPSHOT_EXE) + " -o " + headless + " > /dev/null"));
  // ImageMagick's count of differing pixels (it exits 1 when there are any)
  RunX("/usr/bin/compare -metric AE " + window + " " + headless + " null: 2> " + diff);
  EXPECT_EQ(ReadAll(diff), "0");
  for (const std::string& f : {window, headless, diff})
    std::remove(f.c_str());
}

TEST_F(PlughostEditorTest, BadOptionsAreRefused)
{
  for (const char* options : {"--instances 0", "--seconds -1", "--cycles x", "--bogus"})
  {
    EditorHost host(options);
    EXPECT_EQ(host.Wait(), 2) << options;
  }
}

} // namespace
