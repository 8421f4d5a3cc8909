// The Windows editor window is not built yet: the plug-in opens no editor there.
#include "TALVEN_Editor.h"

namespace talven {

iplug::igraphics::IGraphics* MakeEditorGraphics(iplug::igraphics::IGEditorDelegate&)
{
  return nullptr;
}

} // namespace talven
