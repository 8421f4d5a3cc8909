// Holds the desktop of a Wine session for a whole test run. Wine starts the desktop's process for the
// first program that needs it, handing it that program's standard error, and closes it a second after
// its last user ends: a test that started it would keep the test runner's pipe open long after it
// passed, and a test starting while it closes could fail. The test command starts this program first,
// with its own output, and ends it after the tests.
#include <windows.h>

#include <cstdio>

int main()
{
  // a hidden top-level window makes this thread a user of the desktop, and creates the desktop first
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window || !GetDesktopWindow())
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0)
    DispatchMessageW(&message);
  return 0;
}
