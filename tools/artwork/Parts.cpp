// Knob caps, the engage lamp and the oversampling plate. Every frame of a strip is drawn
// whole, with the same light; a knob differs from frame to frame only in its rotation.
#include <cmath>

#include "Artwork.h"

namespace artwork {

namespace {

constexpr float kPi = 3.14159265f;
// The knob travels 270 degrees centred on twelve o'clock, so turn 0 sits at -135 degrees and turn
// 1 at +135 degrees.
constexpr float kSweepDegrees = 270.f;
// Ridges are spaced 10 degrees apart and are offset by the knob angle, so the knurling rotates
// along with the pointer from frame to frame.
constexpr int kSkirtRidges = 36;

// Per-cap palette: light and dark are the two ends of the dome gradient, base tints the lower half
// of the cap, and pointer colours the indicator line.
struct CapColors
{
  vr::Color light, base, dark, pointer;
};

CapColors ColorsFor(EKnobCap cap)
{
  switch (cap)
  {
    // The red and blue caps get a near-white pointer and the white cap a near-black one, so the
    // line contrasts with its cap.
    case EKnobCap::eRed: return {vr::RGBA8(232, 96, 80), vr::RGBA8(184, 38, 30), vr::RGBA8(96, 14, 10), vr::RGBA8(250, 246, 238)};
    case EKnobCap::eWhite: return {vr::RGBA8(255, 254, 250), vr::RGBA8(226, 222, 211), vr::RGBA8(150, 146, 136), vr::RGBA8(24, 24, 26)};
    case EKnobCap::eBlue: return {vr::RGBA8(96, 142, 214), vr::RGBA8(36, 80, 146), vr::RGBA8(14, 36, 74), vr::RGBA8(250, 246, 238)};
  }
  return {};
}

// Each helper opens a new path, so shapes drawn earlier are not filled or stroked again.
void FillCircle(vr::Context& vg, float cx, float cy, float r, const vr::Paint& paint)
{
  vg.BeginPath();
  vg.Circle(cx, cy, r);
  vg.SetFillPaint(paint);
  vg.Fill();
}

void StrokeCircle(vr::Context& vg, float cx, float cy, float r, vr::Color color, float width)
{
  vg.BeginPath();
  vg.Circle(cx, cy, r);
  vg.SetStrokeColor(color);
  vg.SetStrokeWidth(width);
  vg.Stroke();
}

// Keeps the RGB channels and replaces alpha, which is a 0..1 fraction.
vr::Color WithAlpha(vr::Color c, float a) { return {c.r, c.g, c.b, a}; }

} // namespace

// All geometry scales with size, the frame edge in drawing units. For example, size 48 gives c 24,
// a skirt radius of 21.12 and a cap radius of about 16.05.
void DrawKnob(vr::Context& vg, float size, EKnobCap cap, float turn)
{
  const CapColors colors = ColorsFor(cap);
  const float c = size / 2.f;
  const float r = size / 2.f - size * 0.06f; // skirt radius: room for the shadow inside the frame
  const float capR = r * 0.76f;
  // Example: turn 0.5 gives 0 rad (straight up), and turn 0 gives -135 degrees, about -2.356 rad.
  const float angle = (-kSweepDegrees / 2.f + kSweepDegrees * turn) * kPi / 180.f; // 0 is twelve o'clock

  // shadow cast down and right
  FillCircle(vg, c + r * 0.04f, c + r * 0.09f, r + size * 0.05f,
             vr::Context::RadialGradient(c + r * 0.04f, c + r * 0.09f, r * 0.85f, r + size * 0.05f,
                                         vr::RGBA8(0, 0, 0, 150), vr::RGBA8(0, 0, 0, 0)));
  // dark knurled skirt
  FillCircle(vg, c, c, r, vr::Context::LinearGradient(c, c - r, c, c + r, vr::RGBA8(92, 95, 101), vr::RGBA8(16, 17, 19)));
  for (int i = 0; i < kSkirtRidges; ++i)
  {
    const float a = angle + 2.f * kPi * static_cast<float>(i) / kSkirtRidges;
    // Unit direction for the angle with y negated, because screen y grows downward; angle 0 points
    // up.
    const float sx = std::sin(a), cy = -std::cos(a);
    // ridges facing the light catch it
    const float lit = 0.5f - 0.5f * (sx * 0.6f + cy * 0.8f);
    vg.BeginPath();
    // Each ridge runs from just outside the cap to just inside the skirt edge.
    vg.MoveTo(c + sx * (capR + r * 0.05f), c + cy * (capR + r * 0.05f));
    vg.LineTo(c + sx * (r - 0.4f), c + cy * (r - 0.4f));
    vg.SetStrokeColor(vr::Color{1.f, 1.f, 1.f, 0.06f + 0.22f * lit});
    // The 0.5 floor keeps ridges visible on small knobs.
    vg.SetStrokeWidth(std::max(0.5f, size * 0.012f));
    vg.Stroke();
  }
  StrokeCircle(vg, c, c, r - 0.3f, vr::RGBA8(0, 0, 0, 170), 0.6f);

  // the coloured cap, domed: lit from the top left
  FillCircle(vg, c, c + r * 0.03f, capR + size * 0.015f, vr::Paint::Solid(vr::RGBA8(0, 0, 0, 120)));
  // The gradient centre sits up-left of the cap, and its outer radius of 1.35 capR means the full
  // dark colour lies beyond the lower-right edge.
  FillCircle(vg, c, c, capR,
             vr::Context::RadialGradient(c - capR * 0.35f, c - capR * 0.4f, capR * 0.1f, capR * 1.35f, colors.light,
                                         colors.dark));
  // Inset tint that is transparent at the top and reaches 55% base colour at the bottom, so the
  // dome deepens downward.
  FillCircle(vg, c, c, capR * 0.82f,
             vr::Context::LinearGradient(c, c - capR, c, c + capR, WithAlpha(colors.base, 0.f), WithAlpha(colors.base, 0.55f)));
  StrokeCircle(vg, c, c, capR - 0.25f, vr::RGBA8(255, 255, 255, 60), 0.5f);
  // specular glint
  vg.BeginPath();
  // The glint sits up-left, matching the dome gradient's light.
  vg.Ellipse(c - capR * 0.32f, c - capR * 0.42f, capR * 0.38f, capR * 0.22f);
  vg.SetFillPaint(vr::Context::RadialGradient(c - capR * 0.32f, c - capR * 0.42f, 0.f, capR * 0.38f,
                                              vr::RGBA8(255, 255, 255, 110), vr::RGBA8(255, 255, 255, 0)));
  vg.Fill();

  // pointer line from near the centre across the skirt
  const float sx = std::sin(angle), cy = -std::cos(angle);
  const float width = std::max(1.2f, size * 0.055f);
  // The shadow pass runs first so the pointer is drawn over it. The shadow is shifted down and
  // right by 0.35 of the line width.
  for (const bool shadow : {true, false})
  {
    const float o = shadow ? width * 0.35f : 0.f;
    vg.BeginPath();
    vg.MoveTo(c + sx * capR * 0.3f + o, c + cy * capR * 0.3f + o);
    // The line stops 0.6 width short of the skirt edge, so its round end stays on the skirt.
    vg.LineTo(c + sx * (r - width * 0.6f) + o, c + cy * (r - width * 0.6f) + o);
    vg.SetLineCap(vr::ELineCap::eRound);
    vg.SetStrokeWidth(width);
    vg.SetStrokeColor(shadow ? vr::RGBA8(0, 0, 0, 110) : colors.pointer);
    vg.Stroke();
  }
}

// Uses fixed coordinates around (11, 11). The largest circle has radius 10.9, so everything fits
// in a 22-unit square.
void DrawLamp(vr::Context& vg, bool lit)
{
  const float c = 11.f;
  // chrome bezel
  FillCircle(vg, c + 0.3f, c + 0.7f, 10.4f,
             vr::Context::RadialGradient(c + 0.3f, c + 0.7f, 8.5f, 10.8f, vr::RGBA8(0, 0, 0, 140), vr::RGBA8(0, 0, 0, 0)));
  FillCircle(vg, c, c, 9.6f, vr::Context::LinearGradient(c, c - 9.6f, c, c + 9.6f, vr::RGBA8(222, 224, 228), vr::RGBA8(62, 64, 70)));
  // Reversing the gradient of the outer ring makes this inner ring look sunken.
  FillCircle(vg, c, c, 8.2f, vr::Context::LinearGradient(c, c - 8.2f, c, c + 8.2f, vr::RGBA8(40, 42, 46), vr::RGBA8(170, 172, 178)));
  FillCircle(vg, c, c, 7.2f, vr::Paint::Solid(vr::RGBA8(10, 10, 10)));

  // the lens: dim amber glass, or lit from behind with a glow over the bezel
  if (lit)
  {
    FillCircle(vg, c, c, 6.6f, vr::Context::RadialGradient(c, c, 0.5f, 6.6f, vr::RGBA8(255, 246, 200), vr::RGBA8(235, 120, 10)));
    // The glow is drawn after the lens and spreads over the bezel out to radius 10.9.
    FillCircle(vg, c, c, 10.9f, vr::Context::RadialGradient(c, c, 5.f, 10.9f, vr::RGBA8(255, 170, 40, 90), vr::RGBA8(255, 150, 30, 0)));
  }
  else
  {
    // The unlit gradient is centred 1 unit low, so the dim glass darkens toward the top.
    FillCircle(vg, c, c, 6.6f, vr::Context::RadialGradient(c, c + 1.f, 0.5f, 6.6f, vr::RGBA8(110, 52, 14), vr::RGBA8(38, 16, 6)));
  }
  // The highlight is drawn in both states and is brighter when lit (alpha 200 against 120).
  vg.BeginPath();
  vg.Ellipse(c - 2.f, c - 2.6f, 2.8f, 1.7f);
  vg.SetFillPaint(vr::Context::RadialGradient(c - 2.f, c - 2.6f, 0.f, 2.8f, vr::RGBA8(255, 255, 255, lit ? 200 : 120),
                                              vr::RGBA8(255, 255, 255, 0)));
  vg.Fill();
}

void DrawOversamplingPlate(vr::Context& vg, bool on)
{
  const float w = 133.f, h = 16.f;
  vg.BeginPath();
  // The 0.25 inset keeps the 0.5-wide stroke inside the 133x16 plate.
  vg.RoundedRect(0.25f, 0.25f, w - 0.5f, h - 0.5f, 3.f);
  vg.SetFillPaint(vr::Context::LinearGradient(0.f, 0.f, 0.f, h, vr::RGBA8(46, 49, 54), vr::RGBA8(20, 21, 24)));
  vg.Fill();
  vg.SetStrokeColor(vr::RGBA8(0, 0, 0, 230));
  vg.SetStrokeWidth(0.5f);
  // The same rounded-rect path is filled and then stroked.
  vg.Stroke();
  vg.BeginPath();
  // A faint top highlight, inset 3 units to clear the 3-unit corner radius.
  vg.MoveTo(3.f, 0.9f);
  vg.LineTo(w - 3.f, 0.9f);
  vg.SetStrokeColor(vr::RGBA8(255, 255, 255, 40));
  vg.Stroke();

  // status light at the left end
  const float lx = 9.f, ly = h / 2.f;
  FillCircle(vg, lx, ly, 3.f, vr::Paint::Solid(vr::RGBA8(8, 8, 8)));
  FillCircle(vg, lx, ly, 2.3f,
             on ? vr::Context::RadialGradient(lx, ly, 0.2f, 2.3f, vr::RGBA8(255, 240, 190), vr::RGBA8(240, 130, 20))
                : vr::Context::RadialGradient(lx, ly, 0.2f, 2.3f, vr::RGBA8(100, 48, 14), vr::RGBA8(36, 16, 6)));
  // The glow appears only when on, spreading past the 3-unit well.
  if (on)
    FillCircle(vg, lx, ly, 5.f, vr::Context::RadialGradient(lx, ly, 2.f, 5.f, vr::RGBA8(255, 170, 40, 90), vr::RGBA8(255, 150, 30, 0)));

  // kFontName must already be registered on the context; main does this with CreateFontFromMemory
  // before any drawing.
  vg.SetFontFace(kFontName);
  vg.SetFontSize(9.f);
  vg.SetTextAlign(vr::eAlignCenter | vr::eAlignMiddle);
  vg.SetFillColor(on ? vr::RGBA8(255, 196, 96) : vr::RGBA8(150, 150, 146));
  // The label is centred 5 units right of the plate's middle to leave room for the light at the
  // left.
  vg.Text(w / 2.f + 5.f, h / 2.f, on ? "Oversampling On" : "Oversampling Off");
}

} // namespace artwork
