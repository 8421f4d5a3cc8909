// The front panel: brushed graphite with painted section fields, engraved edges, printed
// names, labels and scales. Control positions come from the editor's own placement table,
// so the print always sits where the controls do.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Artwork.h"
#include "TALVEN_Editor.h"

namespace artwork {

namespace {

constexpr float kWidth = 790.f;
constexpr float kHeight = 213.f;
constexpr float kPi = 3.14159265f;
// Tick angles run from -135 to +135 degrees, a 270-degree sweep, with 0 pointing straight up.
constexpr float kScaleSweep = 135.f; // degrees either side of twelve o'clock

// A painted field: its top part spans (topL, topR) above the step, its bottom part
// (bottomL, bottomR) below it.
struct Section
{
  const char* title;
  // For example, LOW MID spans 184..362 above y 88 and 230..322 below it, while neighbouring
  // fields leave 4-unit gaps such as 103 to 107.
  float topL, topR, bottomL, bottomR;
};
constexpr float kFieldTop = 6.f;
constexpr float kFieldStep = 88.f;
// This lies below kFieldStep, so titles print inside each field's bottom part.
constexpr float kTitleY = 99.5f; // in the band between the rows of knobs
constexpr float kFieldBottom = 207.f;
constexpr Section kSections[] = {
  {"DRIVE \u00B7 TRIM", 8.f, 103.f, 8.f, 143.f},
  {"LOW SHELF", 107.f, 180.f, 147.f, 226.f},
  {"LOW MID", 184.f, 362.f, 230.f, 322.f},
  {"MID", 366.f, 462.f, 326.f, 500.f},
  {"HIGH MID", 466.f, 646.f, 504.f, 604.f},
  {"HIGH SHELF", 650.f, 782.f, 608.f, 782.f},
};

struct Label
{
  int param;
  const char* text;
};
// Parameters missing from this table get no printed name.
constexpr Label kLabels[] = {
  {talven::kParamAllIn, "ALL IN"},        {talven::kParamShelvesIn, "LF/HF IN"},
  {talven::kParamLowMidIn, "LMF IN"},     {talven::kParamMidIn, "MID IN"},
  {talven::kParamHighMidIn, "HMF IN"},    {talven::kParamTrim, "TRIM"},
  {talven::kParamLowGain, "LOW GAIN"},    {talven::kParamLowFreq, "LOW FREQ"},
  {talven::kParamLowMidGain, "LMF GAIN"}, {talven::kParamLowMidFreq, "LMF FREQ"},
  {talven::kParamLowMidQ, "LMF Q"},       {talven::kParamMidGain, "MID GAIN"},
  {talven::kParamMidFreq, "MID FREQ"},    {talven::kParamMidQ, "MID Q"},
  {talven::kParamHighMidGain, "HMF GAIN"}, {talven::kParamHighMidFreq, "HMF FREQ"},
  {talven::kParamHighMidQ, "HMF Q"},      {talven::kParamHighGain, "HIGH GAIN"},
  {talven::kParamHighFreq, "HIGH FREQ"},  {talven::kParamDrive, "DRIVE"},
};

// printed range ends of a knob, in its parameter's own numbers
struct ScaleEnds
{
  int param;
  const char* low;
  const char* high;
};
// Knobs missing from this table still get ticks, but no printed range ends.
constexpr ScaleEnds kScaleEnds[] = {
  {talven::kParamTrim, "-12", "+12"},      {talven::kParamLowGain, "-12", "+12"},
  {talven::kParamLowMidGain, "-12", "+12"}, {talven::kParamMidGain, "-12", "+12"},
  {talven::kParamHighMidGain, "-12", "+12"}, {talven::kParamHighGain, "-12", "+12"},
  {talven::kParamDrive, "-24", "+24"},     {talven::kParamLowFreq, "30", "300"},
  {talven::kParamLowMidFreq, "50", "400"}, {talven::kParamMidFreq, "330", "2.5k"},
  {talven::kParamHighMidFreq, "1.8k", "16k"}, {talven::kParamHighFreq, "2.5k", "25k"},
  {talven::kParamLowMidQ, "0.7", "5"},     {talven::kParamMidQ, "0.7", "5"},
  {talven::kParamHighMidQ, "0.7", "5"},
};

const vr::Color kInk = vr::RGBA8(236, 231, 218);
const vr::Color kTitleInk = vr::RGBA8(222, 184, 112);

// deterministic noise, so the same program always makes the same picture
struct Noise
{
  // An xorshift state of zero stays zero forever, so the seed must not be zero.
  std::uint32_t state = 0x9E3779B9u;
  float Next()
  {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 24 bits are divided by 2^24, which gives a value in [0, 1) that a float holds
    // exactly; for example, 0x800000 gives 0.5.
    return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x1000000);
  }
};

// This is a linear scan that returns the first match, or null, which callers check before
// printing.
const char* LabelFor(int param)
{
  for (const Label& l : kLabels)
    if (l.param == param)
      return l.text;
  return nullptr;
}

const ScaleEnds* ScaleEndsFor(int param)
{
  for (const ScaleEnds& s : kScaleEnds)
    if (s.param == param)
      return &s;
  return nullptr;
}

void Text(vr::Context& vg, float x, float y, float size, vr::Color color, int align, const char* text)
{
  vg.SetFontFace(kFontName);
  vg.SetFontSize(size);
  vg.SetTextAlign(align);
  vg.SetFillColor(color);
  vg.Text(x, y, text);
}

// engraved print: a dark line under the ink reads as a slight cut into the paint
void PrintedText(vr::Context& vg, float x, float y, float size, vr::Color color, int align, const char* text)
{
  // The shadow goes down first, half a unit lower, so the ink drawn after covers all of it except
  // a thin dark edge below.
  Text(vg, x, y + 0.5f, size, vr::RGBA8(0, 0, 0, 150), align, text);
  Text(vg, x, y, size, color, align, text);
}

void BrushedMetal(vr::Context& vg)
{
  vg.BeginPath();
  vg.Rect(0.f, 0.f, kWidth, kHeight);
  vg.SetFillPaint(vr::Context::LinearGradient(0.f, 0.f, 0.f, kHeight, vr::RGBA8(58, 61, 67), vr::RGBA8(30, 32, 36)));
  vg.Fill();

  // Every later stroke depends on how many times Next was called before it, so adding or
  // reordering draws changes the whole texture.
  Noise noise;
  // Half a unit is one pixel at kPixelRatio 2, so each stripe tints exactly one pixel row.
  const float row = 1.f / kPixelRatio;
  for (float y = 0.f; y < kHeight; y += row)
  {
    const float n = noise.Next();
    vg.BeginPath();
    vg.Rect(0.f, y, kWidth, row);
    // Values above 0.5 lighten with alpha up to 0.06, and values below darken with alpha up to
    // 0.08.
    vg.SetFillColor(n > 0.5f ? vr::Color{1.f, 1.f, 1.f, (n - 0.5f) * 0.12f} : vr::Color{0.f, 0.f, 0.f, n * 0.16f});
    vg.Fill();
  }
  // the brush's longer strokes
  for (int i = 0; i < 900; ++i)
  {
    // A stroke may start up to 40 units left of the panel, so strokes also enter from the left
    // edge.
    const float x = noise.Next() * kWidth - 40.f;
    // The y value is snapped to a whole pixel row by scaling by 2, flooring and dividing back.
    const float y = std::floor(noise.Next() * kHeight * kPixelRatio) / kPixelRatio;
    const float length = 30.f + noise.Next() * 260.f;
    const bool light = noise.Next() > 0.45f;
    vg.BeginPath();
    vg.Rect(x, y, length, row);
    const float a = 0.03f + noise.Next() * 0.08f;
    // The gradient runs from transparent to alpha a, so each stroke fades in along its length.
    vg.SetFillPaint(vr::Context::LinearGradient(x, y, x + length, y, vr::Color{light ? 1.f : 0.f, light ? 1.f : 0.f, light ? 1.f : 0.f, 0.f},
                                                vr::Color{light ? 1.f : 0.f, light ? 1.f : 0.f, light ? 1.f : 0.f, a}));
    vg.Fill();
  }
}

// the outline of a field with its corners rounded by r (concave ones too)
void FieldPath(vr::Context& vg, const Section& s, float inset, float r)
{
  // The eight corners run clockwise from top left. At the step, the sign of the inset depends on
  // which part is wider. When bottomR 322 is less than topR 362, as in LOW MID, the step edge is
  // the top part's underside and moves up by the inset; when the bottom part is wider, it moves
  // down.
  const float pts[][2] = {
    {s.topL + inset, kFieldTop + inset},       {s.topR - inset, kFieldTop + inset},
    {s.topR - inset, kFieldStep + (s.bottomR > s.topR ? inset : -inset)},
    {s.bottomR - inset, kFieldStep + (s.bottomR > s.topR ? inset : -inset)},
    {s.bottomR - inset, kFieldBottom - inset}, {s.bottomL + inset, kFieldBottom - inset},
    {s.bottomL + inset, kFieldStep + (s.bottomL < s.topL ? inset : -inset)},
    {s.topL + inset, kFieldStep + (s.bottomL < s.topL ? inset : -inset)},
  };
  const int n = static_cast<int>(std::size(pts));
  vg.BeginPath();
  for (int i = 0; i < n; ++i)
  {
    const float* prev = pts[(i + n - 1) % n];
    const float* p = pts[i];
    const float* next = pts[(i + 1) % n];
    const float inLen = std::hypot(p[0] - prev[0], p[1] - prev[1]);
    const float outLen = std::hypot(next[0] - p[0], next[1] - p[1]);
    // Coincident corners, such as the right step points of HIGH SHELF where 782 equals 782, are
    // skipped to avoid dividing by zero.
    if (inLen < 0.01f || outLen < 0.01f)
      continue;
    // Capping at half of each edge keeps the two roundings on one edge from overlapping; for
    // example, a 4-unit edge with r 5 gets 2.
    const float rin = std::min(r, inLen / 2.f);
    const float rout = std::min(r, outLen / 2.f);
    // Point a lies rin back along the incoming edge and b lies rout along the outgoing one. The
    // quadratic uses the corner as its control point, which rounds concave corners as well as
    // convex ones.
    const float ax = p[0] - (p[0] - prev[0]) / inLen * rin;
    const float ay = p[1] - (p[1] - prev[1]) / inLen * rin;
    const float bx = p[0] + (next[0] - p[0]) / outLen * rout;
    const float by = p[1] + (next[1] - p[1]) / outLen * rout;
    if (i == 0)
      vg.MoveTo(ax, ay);
    else
      vg.LineTo(ax, ay);
    vg.QuadTo(p[0], p[1], bx, by);
  }
  vg.ClosePath();
}

void SectionField(vr::Context& vg, const Section& s)
{
  // a recess cut into the brushed plate, painted a lighter grey
  FieldPath(vg, s, 0.f, 5.f);
  vg.SetFillColor(vr::RGBA8(12, 13, 15, 200));
  vg.Fill();
  FieldPath(vg, s, 0.8f, 4.5f);
  // thin enough paint that the brushing shows through
  vg.SetFillPaint(vr::Context::LinearGradient(0.f, kFieldTop, 0.f, kFieldBottom, vr::RGBA8(82, 86, 94, 215), vr::RGBA8(56, 59, 66, 215)));
  vg.Fill();
  FieldPath(vg, s, 1.2f, 4.2f);
  vg.SetStrokeColor(vr::RGBA8(255, 255, 255, 22));
  vg.SetStrokeWidth(0.5f);
  vg.Stroke();

  // The title sits in the bottom part, so it is centred on that part's span.
  const float left = s.bottomL;
  const float right = s.bottomR;
  const float cx = (left + right) / 2.f;
  vg.SetFontFace(kFontName);
  vg.SetFontSize(7.5f);
  float bounds[4];
  // The face and size set just above make this width match the printed title.
  const float w = vg.TextBounds(0.f, 0.f, s.title, nullptr, bounds);
  PrintedText(vg, cx, kTitleY, 7.5f, kTitleInk, vr::eAlignCenter | vr::eAlignMiddle, s.title);
  // rules either side of the title, as far as the field's narrower part allows
  const float gap = w / 2.f + 5.f;
  for (const float side : {-1.f, 1.f})
  {
    const float from = cx + side * gap;
    const float to = side < 0.f ? left + 9.f : right - 9.f;
    // Multiplying by side turns the length into a positive distance for both sides, and rules of 4
    // units or less are dropped.
    if ((to - from) * side <= 4.f)
      continue;
    vg.BeginPath();
    vg.MoveTo(from, kTitleY);
    vg.LineTo(to, kTitleY);
    vg.SetStrokeColor(vr::RGBA8(222, 184, 112, 120));
    vg.SetStrokeWidth(0.6f);
    vg.Stroke();
  }
}

float Radians(float degrees) { return degrees * kPi / 180.f; }

// eleven ticks round a knob, the ends and the centre longer, and the range printed at the ends
void KnobScale(vr::Context& vg, float cx, float cy, float r, int param)
{
  for (int i = 0; i <= 10; ++i)
  {
    // With i 0, 5 and 10 the angles are -135, 0 and +135 degrees.
    const float a = Radians(-kScaleSweep + 2.f * kScaleSweep * static_cast<float>(i) / 10.f);
    const bool major = i == 0 || i == 5 || i == 10;
    const float r0 = r + 1.6f;
    const float r1 = r + (major ? 5.f : 3.6f);
    vg.BeginPath();
    // Sine gives x and negative cosine gives y, because y grows downward and angle 0 points up.
    vg.MoveTo(cx + r0 * std::sin(a), cy - r0 * std::cos(a));
    vg.LineTo(cx + r1 * std::sin(a), cy - r1 * std::cos(a));
    vg.SetStrokeColor(major ? kInk : vr::Color{kInk.r, kInk.g, kInk.b, 0.7f});
    vg.SetStrokeWidth(major ? 0.9f : 0.6f);
    vg.SetLineCap(vr::ELineCap::eRound);
    vg.Stroke();
  }
  const ScaleEnds* ends = ScaleEndsFor(param);
  if (!ends)
    return;
  // 0.7071 is the cosine of 45 degrees, which places the range ends diagonally below left and
  // right, next to the ±135-degree end ticks.
  const float d = (r + 4.5f) * 0.7071f;
  PrintedText(vg, cx - d - 1.f, cy + d + 2.5f, 5.f, vr::Color{kInk.r, kInk.g, kInk.b, 0.85f},
              vr::eAlignRight | vr::eAlignMiddle, ends->low);
  PrintedText(vg, cx + d + 1.f, cy + d + 2.5f, 5.f, vr::Color{kInk.r, kInk.g, kInk.b, 0.85f},
              vr::eAlignLeft | vr::eAlignMiddle, ends->high);
}

// the seat a knob or lamp stands in: a soft dark ring on the paint
void Seat(vr::Context& vg, float cx, float cy, float r)
{
  vg.BeginPath();
  // The shadow is moved 0.8 down and fades from r-1 to r+2.5, so it shows mainly below the
  // control.
  vg.Circle(cx, cy + 0.8f, r + 2.5f);
  vg.SetFillPaint(vr::Context::RadialGradient(cx, cy + 0.8f, r - 1.f, r + 2.5f, vr::RGBA8(0, 0, 0, 110), vr::RGBA8(0, 0, 0, 0)));
  vg.Fill();
}

void PrintControl(vr::Context& vg, const talven::ControlPlacement& p)
{
  const talven::EditorAsset* asset = talven::FindEditorAsset(p.bitmap);
  // Placements whose bitmap is not found are left unprinted.
  if (!asset)
    return;
  const float w = static_cast<float>(asset->pixelWidth) / kPixelRatio;
  // Frames are stacked vertically, so one frame is pixelHeight/frames pixels; for example, 7200 px
  // over 60 frames gives 120 px, which is 60 units.
  const float h = static_cast<float>(asset->pixelHeight / asset->frames) / kPixelRatio;
  const float cx = p.x + w / 2.f;
  const float cy = p.y + h / 2.f;
  // Top-row knobs get their label above, and bottom-row knobs get it below.
  const bool topRow = cy < kFieldStep;
  const char* label = LabelFor(p.param);

  if (p.kind == talven::EControlKind::eKnob)
  {
    Seat(vg, cx, cy, w / 2.f - 3.f);
    KnobScale(vg, cx, cy, w / 2.f, p.param);
    if (label)
      PrintedText(vg, cx, topRow ? p.y - 10.5f : p.y + h + 7.5f, 7.f, kInk, vr::eAlignCenter | vr::eAlignMiddle, label);
    return;
  }
  // This test comes after the knob case and before the generic one, so the plate gets a cut-out
  // and title instead of a seat and label.
  if (p.param == talven::kParamOversampling)
  {
    // the plate sits in a cut-out of its own, named above it
    vg.BeginPath();
    vg.RoundedRect(p.x - 1.5f, p.y - 1.5f, w + 3.f, h + 3.f, 4.f);
    vg.SetFillColor(vr::RGBA8(8, 9, 10, 210));
    vg.Fill();
    PrintedText(vg, cx, p.y - 5.f, 5.f, kTitleInk, vr::eAlignCenter | vr::eAlignMiddle, "OVERSAMPLING");
    return;
  }
  Seat(vg, cx, cy, w / 2.f - 1.f);
  if (label)
    PrintedText(vg, cx, p.y + h + 8.f, 6.5f, kInk, vr::eAlignCenter | vr::eAlignMiddle, label);
}

void Edges(vr::Context& vg)
{
  // Each edge line is one pixel thick. The top and left lines are light and the bottom and right
  // lines are dark, which follows the top-left light.
  const float px = 1.f / kPixelRatio;
  const struct
  {
    float x, y, w, h;
    vr::Color color;
  } edges[] = {
    {0.f, 0.f, kWidth, px, vr::RGBA8(255, 255, 255, 70)},
    {0.f, px, kWidth, px, vr::RGBA8(255, 255, 255, 25)},
    {0.f, 0.f, px, kHeight, vr::RGBA8(255, 255, 255, 40)},
    {0.f, kHeight - px, kWidth, px, vr::RGBA8(0, 0, 0, 200)},
    {0.f, kHeight - 2.f * px, kWidth, px, vr::RGBA8(0, 0, 0, 90)},
    {kWidth - px, 0.f, px, kHeight, vr::RGBA8(0, 0, 0, 160)},
  };
  for (const auto& e : edges)
  {
    vg.BeginPath();
    vg.Rect(e.x, e.y, e.w, e.h);
    vg.SetFillColor(e.color);
    vg.Fill();
  }
}

void Names(vr::Context& vg)
{
  // product name top left, above the master switch; maker bottom right
  PrintedText(vg, 55.5f, 23.f, 17.f, kInk, vr::eAlignCenter | vr::eAlignMiddle, "TALVEN");
  PrintedText(vg, 55.5f, 35.5f, 5.2f, kTitleInk, vr::eAlignCenter | vr::eAlignMiddle, "FIVE BAND EQUALISER");
  PrintedText(vg, 771.f, 196.f, 9.f, kInk, vr::eAlignRight | vr::eAlignMiddle, "Brasswick");
  vg.BeginPath();
  vg.Rect(706.f, 202.f, 65.f, 0.6f);
  vg.SetFillColor(vr::Color{kTitleInk.r, kTitleInk.g, kTitleInk.b, 0.6f});
  vg.Fill();
}

} // namespace

void DrawPanel(vr::Context& vg)
{
  // The order matters because each layer paints over the last: metal, edges, fields, control
  // print, then names. The fields start 6 units in, so they leave the edge lines visible.
  BrushedMetal(vg);
  Edges(vg);
  for (const Section& s : kSections)
    SectionField(vg, s);
  for (const talven::ControlPlacement& p : talven::kControlPlacements)
    PrintControl(vg, p);
  Names(vg);
}

} // namespace artwork
