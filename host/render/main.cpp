// talven-render: the main job's renderer, through the TALVEN module installed or built beside it.
#include "DefaultModule.h"
#include "ModuleFrontEnd.h"

#if !defined(TALVEN_INSTALLED_MODULE) || !defined(TALVEN_BUILD_TREE_MODULE) || !defined(TALVEN_BUILD_TREE_MARKER)
#error "the build names the module's places relative to talven-render"
#endif

int main(int argc, char** argv)
{
  constexpr talvenhost::ModuleCandidate kCandidates[] = {
    {TALVEN_INSTALLED_MODULE, TALVEN_INSTALLED_MODULE},
    {TALVEN_BUILD_TREE_MODULE, TALVEN_BUILD_TREE_MARKER},
  };
  const std::string module = talvenhost::FindDefaultModule(talvenhost::ExecutableDirectory(), kCandidates, 2);
  return talvenhost::RunRenderTool(argc, argv, talvenhost::RenderWithModule, module);
}
