// This host shows no windows on Windows yet.
#include "HostWindow.h"

namespace aaxhost {

std::unique_ptr<HostWindow> HostWindow::Create(const std::string&, int, int, std::string& error)
{
  error = "this host opens no windows on Windows";
  return nullptr;
}

void PumpHostWindows(int) {}

} // namespace aaxhost
