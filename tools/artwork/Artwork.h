#pragma once
// The pictures of the TALVEN editor, drawn with our vector renderer in editor units at
// twice their size in pixels: the front panel, the knob caps, the engage lamp and the
// oversampling plate. Light falls from the top left on everything; only pointers turn.
#include <cstdint>
#include <vector>

#include "Context.h"

namespace artwork {

inline constexpr float kPixelRatio = 2.f; // only the double-resolution images are stored
inline constexpr const char* kFontName = "Roboto-Regular";

struct Image
{
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba; // straight alpha, rows top-down
};

enum class EKnobCap
{
  eRed,
  eWhite,
  eBlue
};

// the front panel, 790 x 213 units, opaque
void DrawPanel(vr::Context& vg);
// one frame of a knob strip: size x size units, pointer at `turn` (0 minimum .. 1 maximum)
void DrawKnob(vr::Context& vg, float size, EKnobCap cap, float turn);
// one frame of the engage lamp, 22 x 22 units
void DrawLamp(vr::Context& vg, bool lit);
// one frame of the oversampling plate, 133 x 16 units
void DrawOversamplingPlate(vr::Context& vg, bool on);

} // namespace artwork
