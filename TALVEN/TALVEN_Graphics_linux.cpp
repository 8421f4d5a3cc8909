// Linux: the editor in an X11 child window of the host's with a GLX context. The pictures and
// the font come from this module's linked-in resources.
#include "IGraphicsLinux.h"
#include "IResourceProvider.h"
#include "ModuleResources.h"
#include "TALVEN_Editor.h"

namespace talven {

namespace ig = iplug::igraphics;

ig::IGraphics* MakeEditorGraphics(ig::IGEditorDelegate& dlg)
{
  void* module = ig::ModuleHandleOf(reinterpret_cast<const void*>(&MakeEditorGraphics));
  auto* g = new ig::IGraphicsLinux(dlg, kEditorWidth, kEditorHeight, kEditorFPS, kEditorScale);
  g->SetResourceProvider(ig::ModuleResourceProvider(module));
  return g;
}

} // namespace talven
