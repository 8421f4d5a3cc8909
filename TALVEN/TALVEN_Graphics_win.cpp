// The editor on Windows: a window in the host's, over the drawing backend, finding its pictures and font
// among the module's resources.
#include "IGraphicsWin.h"
#include "IPlugAAX_ModuleHandle.h"
#include "TALVEN_Editor.h"

namespace talven {

iplug::igraphics::IGraphics* MakeEditorGraphics(iplug::igraphics::IGEditorDelegate& dlg)
{
  auto* graphics = new iplug::igraphics::IGraphicsWin(dlg, kEditorWidth, kEditorHeight, kEditorFPS, kEditorScale);
  graphics->SetResourceModule(iplug::GetModuleInstanceHandle());
  return graphics;
}

} // namespace talven
