#pragma once
// The drawing state that Save and Restore keep.
#include "GLBackend.h"
#include "VectorTypes.h"

namespace vr {

struct RenderState
{
  Matrix xform;
  Paint fill = Paint::Solid({1.f, 1.f, 1.f, 1.f});
  Paint stroke = Paint::Solid({0.f, 0.f, 0.f, 1.f});
  float strokeWidth = 1.f;
  float miterLimit = 10.f;
  float alpha = 1.f;
  ELineCap cap = ELineCap::eButt;
  ELineJoin join = ELineJoin::eMiter;
  BlendFunc blend;
  Scissor scissor;
  int font = -1;
  float fontSize = 16.f;
  int align = eAlignLeft | eAlignBaseline;
};

} // namespace vr
