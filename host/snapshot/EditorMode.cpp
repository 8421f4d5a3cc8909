/*
 * Opens the TALVEN plug-in with a headless editor and writes one drawn frame as PNG.
 * EditorSession::Open resolves the settings against the plug-in, loads any state, applies the
 * settings as host parameter changes, opens the editor and forces the requested scale.
 * RunEditorMode then runs one frame and reads the pixels back. The session owns the plug-in and
 * closes its editor when destroyed.
 */
#include "EditorMode.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "EngineRender.h"
#include "IGraphicsHeadless.h"
#include "ModuleResources.h"
#include "PngFile.h"
#include "TALVEN.h"
#include "TALVEN_Editor.h"

namespace snapshot {

namespace {

namespace ig = iplug::igraphics;

// The plug-in whose editor is always the headless one, at the snapshot's draw scale, reading
// the pictures linked into this program.
class SnapshotTALVEN : public talven::TALVEN
{
public:
  explicit SnapshotTALVEN(float scale) : mScale(scale) {}

  ig::IGraphics* CreateGraphics() override
  {
    // The handle is that of the module containing RunEditorMode, so pictures are read from this
    // program's own image.
    void* module = ig::ModuleHandleOf(reinterpret_cast<const void*>(&RunEditorMode));
    // Editor size and frame rate are the plug-in's own; only the draw scale comes from the
    // snapshot.
    auto* g = new ig::IGraphicsHeadless(*this, talven::kEditorWidth, talven::kEditorHeight, talven::kEditorFPS, mScale);
    g->SetResourceModule(module);
    g->SetResourceProvider(ig::ModuleResourceProvider(module));
    return g;
  }

private:
  float mScale;
};

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
  std::ifstream f(path, std::ios::binary);
  if (!f)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(f), {});
  return !f.bad();
}

} // namespace

// Constructor and destructor are defined here, where TALVEN is a complete type, as the unique_ptr
// member requires.
EditorSession::EditorSession() = default;

EditorSession::~EditorSession()
{
  // mPlugin is null when Open was never called.
  if (mPlugin)
    mPlugin->CloseEditor();
}

ig::IGraphicsHeadless& EditorSession::Graphics()
{
  // Valid only after a successful Open, when GetUI returns the headless graphics made by
  // CreateGraphics.
  return *static_cast<ig::IGraphicsHeadless*>(mPlugin->GetUI());
}

EditorSession::EResult EditorSession::Open(const SnapshotOptions& options, std::string& error)
{
  mPlugin = std::make_unique<SnapshotTALVEN>(options.scale);
  std::vector<talvenhost::ParamSetting> settings;
  // Settings are resolved before any state is read, so an unknown name or an unparsable value
  // fails first.
  if (!talvenhost::ResolveSettings(*mPlugin, options.settings, settings, error))
    return eBadInput;
  if (!options.stateIn.empty())
  {
    std::vector<uint8_t> bytes;
    std::string warning;
    if (!ReadFile(options.stateIn, bytes))
    {
      error = "cannot read " + options.stateIn;
      return eBadInput;
    }
    if (!talvenhost::LoadStateBytes(*mPlugin, bytes, warning, error))
    {
      error = options.stateIn + ": " + error;
      return eBadInput;
    }
    // A warning about surplus state bytes is printed, and the snapshot continues.
    if (!warning.empty())
      std::fprintf(stderr, "talven-snapshot: %s: %s\n", options.stateIn.c_str(), warning.c_str());
  }
  // as a host delivers them: after any state, each one a host parameter change
  for (const talvenhost::ParamSetting& s : settings)
    mPlugin->SetParamFromHost(s.index, s.value, false);

  // The editor is opened without a parent window.
  if (!mPlugin->OpenEditor(nullptr))
  {
    error = "the editor cannot be drawn here (no EGL display or OpenGL context)";
    return eNoDisplay;
  }
  // a loaded state may carry another zoom; the snapshot's own scale wins
  Graphics().Resize(talven::kEditorWidth, talven::kEditorHeight, options.scale, true);
  return eOpened;
}

bool EditorSession::RunFrame()
{
  return Graphics().RunFrame();
}

bool EditorSession::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
  return Graphics().ReadWindowPixels(rgba, width, height);
}

int RunEditorMode(const SnapshotOptions& options)
{
  EditorSession session;
  std::string error;
  // The EResult value doubles as the exit status: 1 without a display, 2 for bad input.
  const EditorSession::EResult opened = session.Open(options, error);
  if (opened != EditorSession::eOpened)
  {
    std::fprintf(stderr, "talven-snapshot: %s\n", error.c_str());
    return opened;
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // The return value is not checked; the pixels are read back either way.
  session.RunFrame();
  if (!session.ReadPixels(rgba, width, height) || !talvenhost::WritePng(options.out, rgba, width, height, error))
  {
    // A failed readback leaves error empty, so a generic message is printed in that case.
    std::fprintf(stderr, "talven-snapshot: %s\n", error.empty() ? "the editor could not be read back" : error.c_str());
    return 1;
  }
  std::printf("%s %dx%d\n", options.out.c_str(), width, height);
  return 0;
}

} // namespace snapshot
