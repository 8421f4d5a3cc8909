// The TALVEN.lv2 bundle's X11 UI inside jalv.gtk3, on a private Xvfb and a JACK server with the dummy driver:
// the editor embeds, and the mouse in it reaches the plug-in (switching oversampling on makes the plug-in report
// its longer latency, which the host gives its JACK ports).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestPlatform.h"
#include "XvfbServer.h"

namespace {

using testsupport::RunX;

constexpr int kPatienceMs = 30000; // for failures only: passing never waits this long
constexpr int kOversamplingX = 420, kOversamplingY = 199;
constexpr int kLowGainX = 189, kLowGainY = 143;

std::string Scratch(const std::string& name)
{
  return "/tmp/talven-lv2-ui-" + std::to_string(testsupport::CurrentProcessId()) + "-" + name;
}

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// a shell command in the background, ended by its pid
class Background
{
public:
  explicit Background(const std::string& command)
  {
    mPid = fork();
    if (mPid == 0)
    {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Background()
  {
    if (mPid > 0)
    {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
  }

private:
  pid_t mPid = -1;
};

template <typename F>
bool WaitFor(F condition, int patienceMs = kPatienceMs)
{
  for (int waited = 0; waited < patienceMs; waited += 50)
  {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(LV2UI, EmbedsInJalvAndTheMouseReachesThePlugin)
{
  testsupport::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb could not be started";
  const std::string jackName = "talven-ui-" + std::to_string(testsupport::CurrentProcessId());
  setenv("JACK_DEFAULT_SERVER", jackName.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  Background jack("jackd -n " + jackName + " --no-realtime -d dummy -r 48000 -p 256 > /dev/null 2>&1");
  ASSERT_TRUE(RunX("timeout 20 jack_wait -w > /dev/null"));

  const std::string out = Scratch("jalv.txt");
  Background jalv(std::string("env LV2_PATH=") + TALVEN_LV2_DIR + " jalv.gtk3 urn:brasswick:talven:stereo > " + out +
                  " 2>&1");
  // the editor's window (unnamed, the editor's size) once jalv shows it
  const std::string list = Scratch("window.txt");
  std::string editor;
  ASSERT_TRUE(WaitFor([&] {
    // the deepest of the unnamed windows of the editor's size is the editor's own
    RunX("for w in $(xwininfo -root -tree | awk '/has no name.*790x213/ {print $1}'); do "
         "xwininfo -id $w | grep -q IsViewable && echo $w; done | tail -n 1 > " + list);
    std::istringstream in(ReadAll(list));
    in >> editor;
    return !editor.empty();
  })) << ReadAll(out);
  std::remove(list.c_str());

  ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kLowGainX) + " " +
                   std::to_string(kLowGainY) + " mousedown 1 mousemove_relative -- 0 -20 mouseup 1"));
  // the plug-in reports 80 samples with oversampling on, which jalv passes on to JACK's ports
  const std::string ports = Scratch("ports.txt");
  const auto latency80 = [&] {
    RunX("jack_lsp -l 'TALVEN Stereo:out_l' > " + ports + " 2>/dev/null");
    return ReadAll(ports).find("playback latency = [ 80 80 ]") != std::string::npos;
  };
  // jalv may still be embedding the editor's window (unmapping and mapping it again), which loses a
  // click: one that arrives toggles the switch within moments, so another click is only sent after a wait
  constexpr int kClickPatienceMs = 5000;
  bool switched = false;
  for (int attempt = 0; attempt < kPatienceMs / kClickPatienceMs && !switched; ++attempt)
  {
    ASSERT_TRUE(RunX("xdotool mousemove --window " + editor + " " + std::to_string(kOversamplingX) + " " +
                     std::to_string(kOversamplingY) + " click 1"));
    switched = WaitFor(latency80, kClickPatienceMs);
  }
  EXPECT_TRUE(switched) << ReadAll(ports) << ReadAll(out);
  std::remove(ports.c_str());
  std::remove(out.c_str());
}

} // namespace
