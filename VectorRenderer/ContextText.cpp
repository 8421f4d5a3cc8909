/*
 * Context's font and text calls hand the current drawing state and device transform to the text
 * engine. Fonts are stored in the engine's font list. A state's font is chosen by handle or name,
 * and text arrives as a pointer with an optional end pointer.
 */
#include "Context.h"

#include "RenderState.h"
#include "TextEngine.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace vr {

namespace {

std::string_view TextOf(const char* text, const char* end)
{
  // A null text gives an empty view; a missing end, or one before text, means the text ends at its
  // NUL.
  if (!text)
    return {};
  if (end && end >= text)
    return {text, static_cast<std::size_t>(end - text)};
  return text;
}

} // namespace

int Context::CreateFontFromMemory(const char* name, const std::uint8_t* data, std::size_t size, int faceIndex)
{
  // Null or empty input returns -1 before the font list is touched.
  if (!name || !data || size == 0)
    return -1;
  return mText->Fonts().AddFont(name, data, size, faceIndex);
}

int Context::FindFont(const char* name) const { return name ? mText->Fonts().FindFont(name) : -1; }

bool Context::SetFontFace(const char* name)
{
  const int font = FindFont(name);
  if (font < 0)
    return false;
  State().font = font;
  return true;
}

void Context::SetFontFaceId(int font) { State().font = font; }

void Context::SetFontSize(float size)
{
  // Non-finite and non-positive sizes leave the size unchanged.
  if (std::isfinite(size) && size > 0.f)
    State().fontSize = size;
}

void Context::SetTextAlign(int align) { State().align = align; }

float Context::Text(float x, float y, const char* text, const char* end)
{
  return mText->Draw(State(), DeviceFromUser(), x, y, TextOf(text, end));
}

float Context::TextBounds(float x, float y, const char* text, const char* end, float bounds[4])
{
  return mText->Measure(State(), DeviceFromUser(), x, y, TextOf(text, end), bounds);
}

} // namespace vr
