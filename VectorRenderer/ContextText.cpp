#include "Context.h"

#include "RenderState.h"
#include "TextEngine.h"

namespace vr {

int Context::CreateFontFromMemory(const char*, const std::uint8_t*, std::size_t, int) { return -1; }
int Context::FindFont(const char*) const { return -1; }
bool Context::SetFontFace(const char*) { return false; }
void Context::SetFontFaceId(int font) { State().font = font; }
void Context::SetFontSize(float size) { State().fontSize = size; }
void Context::SetTextAlign(int align) { State().align = align; }
float Context::Text(float x, float, const char*, const char*) { return x; }

float Context::TextBounds(float x, float y, const char*, const char*, float bounds[4])
{
  bounds[0] = bounds[2] = x;
  bounds[1] = bounds[3] = y;
  return 0.f;
}

} // namespace vr
