/*
 * Draws text by having mLayout produce quads with atlas coordinates, mapping their corners to
 * device pixels and appending them as triangles to the back end's vertex buffer, painted with the
 * fill. One alpha texture mirrors the glyph atlas and is created on the first drawn text. Each
 * Draw records a Run with the atlas size it was laid out against. UploadAtlas rescales the
 * coordinates of runs laid out before the atlas grew, then sends the pending whole image or dirty
 * rectangle to the texture. BeginFrame forgets the runs and resets an atlas that ran out of room.
 */
#include "TextEngine.h"

#include "RenderState.h"

#include <cmath>

namespace vr {

namespace {

constexpr float kInside = -1.f;

TextStyle StyleOf(const RenderState& state)
{
  TextStyle style;
  style.font = state.font;
  style.size = state.fontSize;
  // Center wins over right, and left is the default. Vertically, top, middle and bottom are
  // checked in that order, with baseline as the fallback.
  style.hAlign = (state.align & eAlignCenter) ? ETextHAlign::eCenter
               : (state.align & eAlignRight) ? ETextHAlign::eRight
                                             : ETextHAlign::eLeft;
  style.vAlign = (state.align & eAlignTop)      ? ETextVAlign::eTop
               : (state.align & eAlignMiddle)   ? ETextVAlign::eMiddle
               : (state.align & eAlignBottom)   ? ETextVAlign::eBottom
                                                : ETextVAlign::eBaseline;
  return style;
}

// Glyphs are snapped to device pixels only where user units map onto them without rotation or skew.
DeviceMapping MappingOf(const Matrix& m)
{
  DeviceMapping mapping;
  mapping.scale = m.MeanScale();
  mapping.offsetX = m.e;
  mapping.offsetY = m.f;
  // Only a positive, uniform, axis-aligned scale snaps, such as scale 2 plus a translation.
  // Rotation, mirroring or a non-uniform scale turn snapping off.
  mapping.snap = m.b == 0.f && m.c == 0.f && m.a > 0.f && std::fabs(m.a - m.d) < 1e-6f * m.a;
  return mapping;
}

} // namespace

TextEngine::TextEngine(GLBackend& backend) : mBackend(backend) {}

TextEngine::~TextEngine() { mBackend.DeleteImage(mImage); }

void TextEngine::BeginFrame()
{
  mRuns.clear();
  // The reset happens just after the runs are cleared, so it only voids quads laid out in earlier
  // frames.
  if (mAtlas.Exhausted())
    mAtlas.Reset();
}

float TextEngine::Draw(const RenderState& state, const Matrix& deviceFromUser, float x, float y, std::string_view text)
{
  const float end = mLayout.Layout(StyleOf(state), MappingOf(deviceFromUser), x, y, text);
  const std::vector<TextQuad>& quads = mLayout.Quads();
  if (quads.empty())
    return end;
  std::vector<Vertex>& out = mBackend.Vertices();
  const int first = static_cast<int>(out.size());
  auto corner = [&](float ux, float uy, float s, float t) {
    // The fourth field is kInside, so text is never faded by the shape coverage; the atlas
    // coordinates go in u and v.
    Vertex v{0.f, 0.f, 0.f, kInside, s, t};
    deviceFromUser.Apply(ux, uy, v.x, v.y);
    return v;
  };
  for (const TextQuad& q : quads)
  {
    const Vertex a = corner(q.x0, q.y0, q.s0, q.t0), b = corner(q.x1, q.y0, q.s1, q.t0);
    const Vertex c = corner(q.x1, q.y1, q.s1, q.t1), d = corner(q.x0, q.y1, q.s0, q.t1);
    out.insert(out.end(), {a, b, c, a, c, d});
  }
  const VertexRange range{first, static_cast<int>(out.size()) - first};
  if (!mImage)
  {
    // The texture starts from the whole current atlas, so the pending upload is taken and
    // discarded right after.
    mImage = mBackend.CreateAlphaImage(mAtlas.Width(), mAtlas.Height(), mAtlas.Pixels());
    mImageWidth = mAtlas.Width();
    mImageHeight = mAtlas.Height();
    mAtlas.TakeUpload();
  }
  if (!mImage)
  {
    // without an atlas texture the quads would sample nothing and draw solid boxes
    out.resize(static_cast<std::size_t>(first));
    return end;
  }
  // Records the atlas size these quads were laid out against, for rescaling in UploadAtlas.
  mRuns.push_back({range, mAtlas.Width(), mAtlas.Height()});
  const DrawUniforms uniforms = mBackend.PaintUniforms(state.fill, deviceFromUser, state.alpha);
  mBackend.AddTriangles(range, uniforms, mImage, state.blend, state.scissor);
  return end;
}

float TextEngine::Measure(const RenderState& state, const Matrix& deviceFromUser, float x, float y,
                          std::string_view text, float bounds[4]) const
{
  vr::TextBounds box;
  mLayout.Measure(StyleOf(state), MappingOf(deviceFromUser), x, y, text, box);
  bounds[0] = box.xmin;
  bounds[1] = box.ymin;
  bounds[2] = box.xmax;
  bounds[3] = box.ymax;
  // bounds holds xmin, ymin, xmax, ymax, and the returned advance is the box width.
  return box.xmax - box.xmin;
}

void TextEngine::UploadAtlas()
{
  const int width = mAtlas.Width(), height = mAtlas.Height();
  // quads laid out before the atlas grew address it in the old size
  std::vector<Vertex>& vertices = mBackend.Vertices();
  for (const Run& run : mRuns)
  {
    if (run.atlasWidth == width && run.atlasHeight == height)
      continue;
    // A run laid out at 512x512 with the atlas now 1024x512 gives sx=0.5 and sy=1, because glyphs
    // keep their pixel positions. Clearing the runs afterwards stops a second scaling.
    const float sx = static_cast<float>(run.atlasWidth) / width, sy = static_cast<float>(run.atlasHeight) / height;
    for (int i = run.range.first; i < run.range.first + run.range.count; ++i)
    {
      vertices[static_cast<std::size_t>(i)].u *= sx;
      vertices[static_cast<std::size_t>(i)].v *= sy;
    }
  }
  mRuns.clear();
  if (!mImage)
    return;
  const AtlasUpload upload = mAtlas.TakeUpload();
  if (upload.Empty())
    return;
  // The whole texture is replaced when the atlas reports it or when the texture's size no longer
  // matches. Otherwise only the dirty rectangle is sent, with rows Width() bytes apart.
  if (upload.whole || width != mImageWidth || height != mImageHeight)
  {
    mBackend.ReplaceAlphaImage(mImage, width, height, mAtlas.Pixels());
    mImageWidth = width;
    mImageHeight = height;
  }
  else
    mBackend.UpdateAlphaRegion(mImage, upload.x0, upload.y0, upload.x1 - upload.x0, upload.y1 - upload.y0, width,
                               mAtlas.Pixels());
}

} // namespace vr
