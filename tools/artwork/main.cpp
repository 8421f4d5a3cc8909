// talven-artwork FONT.ttf OUTDIR: draws the editor's pictures and writes them as PNGs
// (BG, RED, WHITE, BLUE, REDM, BUTTON, OVER, each @2x) into OUTDIR.
#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#include "Artwork.h"
#include "OffscreenGL.h"
#include "TALVEN_Editor.h"

namespace {

using artwork::Image;
using DrawFunc = std::function<void(vr::Context&)>;

// Draws one picture into an offscreen framebuffer and returns straight-alpha RGBA rows, top row
// first. Returns an empty Image if no framebuffer can be made.
Image Render(vr::Context& vg, int width, int height, const DrawFunc& draw)
{
  // The size is computed in size_t so a large width times height cannot overflow int.
  Image image{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  vr::Framebuffer* fb = vg.CreateFramebuffer(width, height);
  // Callers treat an empty rgba as failure.
  if (!fb)
    return {};
  vg.BindFramebuffer(fb);
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  // Clearing to transparent leaves undrawn pixels at alpha 0.
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Drawing code works in logical units of pixels / kPixelRatio. For example, with a ratio of 2 a
  // 96-pixel frame is drawn as 48 units.
  vg.BeginFrame(static_cast<float>(width) / artwork::kPixelRatio, static_cast<float>(height) / artwork::kPixelRatio,
                artwork::kPixelRatio);
  draw(vg);
  vg.EndFrame();
  vr::ReadPixelsTopDown(0, 0, width, height, height, image.rgba.data());
  // Unbinds before deleting so the context is not left pointing at a freed framebuffer.
  vg.BindFramebuffer(nullptr);
  vg.DeleteFramebuffer(fb);

  // the renderer writes premultiplied colour; PNG stores it straight
  for (size_t i = 0; i < image.rgba.size(); i += 4)
  {
    // Fully transparent and fully opaque pixels are left alone. Example: 64 with alpha 128 becomes
    // (16320 + 64) / 128 = 128; min caps rounding at 255.
    const int a = image.rgba[i + 3];
    for (size_t k = 0; k < 3 && a > 0 && a < 255; ++k)
      image.rgba[i + k] = static_cast<std::uint8_t>(std::min(255, (image.rgba[i + k] * 255 + a / 2) / a));
  }
  return image;
}

// frames stacked top to bottom, frame i drawn by draw(i)
Image RenderStrip(vr::Context& vg, const talven::EditorAsset& asset, const std::function<void(vr::Context&, int)>& draw)
{
  // Each frame gets pixelHeight / frames rows.
  const int frameHeight = asset.pixelHeight / asset.frames;
  // Frames are appended in order, so frame 0 occupies the top rows.
  Image strip{asset.pixelWidth, asset.pixelHeight, {}};
  for (int i = 0; i < asset.frames; ++i)
  {
    const Image frame = Render(vg, asset.pixelWidth, frameHeight, [&](vr::Context& c) { draw(c, i); });
    // Any failed frame discards the whole strip.
    if (frame.rgba.empty())
      return {};
    strip.rgba.insert(strip.rgba.end(), frame.rgba.begin(), frame.rgba.end());
  }
  return strip;
}

bool Write(const std::string& dir, const talven::EditorAsset& asset, const Image& image)
{
  // BG.png is stored as BG@2x.png
  std::string name = asset.name;
  name.insert(name.find('.'), "@2x");
  const std::string path = dir + "/" + name;
  // A wrong size or empty image is reported the same way as a failed PNG write.
  if (image.width != asset.pixelWidth || image.height != asset.pixelHeight || image.rgba.empty() ||
      !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
  {
    std::fprintf(stderr, "talven-artwork: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s %dx%d\n", path.c_str(), image.width, image.height);
  return true;
}

float Turn(const talven::EditorAsset& asset, int frame)
{
  // Spreads the frames evenly from 0 to 1 inclusive. With 5 frames, the turns are 0, 0.25, 0.5,
  // 0.75 and 1.
  return static_cast<float>(frame) / static_cast<float>(asset.frames - 1);
}

} // namespace

int main(int argc, char** argv)
{
  // Exits with 2 on bad usage and 1 on setup failure.
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: talven-artwork FONT.ttf OUTDIR\n");
    return 2;
  }
  std::ifstream fontFile(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> font((std::istreambuf_iterator<char>(fontFile)), std::istreambuf_iterator<char>());
  std::string error;
  const auto gl = artwork::OffscreenGL::Create(error);
  if (!gl)
  {
    std::fprintf(stderr, "talven-artwork: %s\n", error.c_str());
    return 1;
  }
  // Created after the offscreen GL context, which the renderer draws into.
  const auto vg = vr::Context::Create(vr::Context::eAntialias);
  if (!vg || vg->CreateFontFromMemory(artwork::kFontName, font.data(), font.size(), 0) < 0)
  {
    std::fprintf(stderr, "talven-artwork: no renderer or no font in %s\n", argv[1]);
    return 1;
  }

  const std::string dir = argv[2];
  bool ok = true;
  // Each asset is chosen by file name; any unmatched name is drawn as a red knob.
  for (const talven::EditorAsset& asset : talven::kEditorAssets)
  {
    const std::string name = asset.name;
    // The knob size is given in logical units, so the knob fills the frame width.
    const float frameSize = static_cast<float>(asset.pixelWidth) / artwork::kPixelRatio;
    Image image;
    if (name == "BG.png")
      image = Render(*vg, asset.pixelWidth, asset.pixelHeight, artwork::DrawPanel);
    else if (name == "BUTTON.png")
      image = RenderStrip(*vg, asset, [](vr::Context& c, int i) { artwork::DrawLamp(c, i == 1); });
    else if (name == "OVER.png")
      image = RenderStrip(*vg, asset, [](vr::Context& c, int i) { artwork::DrawOversamplingPlate(c, i == 1); });
    else
    {
      const artwork::EKnobCap cap = name == "WHITE.png" ? artwork::EKnobCap::eWhite
                                    : name == "BLUE.png" ? artwork::EKnobCap::eBlue
                                                         : artwork::EKnobCap::eRed;
      image = RenderStrip(*vg, asset, [&](vr::Context& c, int i) { artwork::DrawKnob(c, frameSize, cap, Turn(asset, i)); });
    }
    // Write is evaluated before ok, so every asset is still attempted after an earlier failure.
    ok = Write(dir, asset, image) && ok;
  }
  return ok ? 0 : 1;
}
