// Text for the vector renderer: fonts from memory, the glyph atlas and text layout (CPU only).
#include "AllocationCounter.h"
#include "FontStore.h"
#include "GlyphAtlas.h"
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vr;

namespace {

const char* const kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
const char* const kSample = "110 Hz";

const std::vector<std::uint8_t>& RobotoBytes()
{
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream file(kRobotoPath, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return bytes;
}

void PutU16(std::vector<std::uint8_t>& data, std::size_t pos, unsigned value)
{
  data[pos] = static_cast<std::uint8_t>(value >> 8);
  data[pos + 1] = static_cast<std::uint8_t>(value);
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& data, std::size_t pos)
{
  return (std::uint32_t(data[pos]) << 24) | (std::uint32_t(data[pos + 1]) << 16) | (std::uint32_t(data[pos + 2]) << 8) |
         data[pos + 3];
}

// Offset of a table of the font file, from its directory.
std::size_t TableOffset(const std::vector<std::uint8_t>& font, const char* tag)
{
  const unsigned count = (unsigned(font[4]) << 8) | font[5];
  for (unsigned i = 0; i < count; ++i)
    if (std::equal(tag, tag + 4, font.begin() + 12 + 16 * i)) return GetU32(font, 12 + 16 * i + 8);
  return 0;
}

class TextTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(RobotoBytes().empty()) << "Roboto missing at " << kRobotoPath;
    mFont = mFonts.AddFont("Roboto-Regular", RobotoBytes().data(), RobotoBytes().size(), 0);
    ASSERT_GE(mFont, 0);
  }

  TextStyle Style(float size = 24.f, ETextHAlign h = ETextHAlign::eLeft, ETextVAlign v = ETextVAlign::eBaseline) const
  {
    return {mFont, size, h, v};
  }

  float Width(const char* text, float size = 24.f)
  {
    TextBounds bounds;
    return mLayout.Measure(Style(size), {}, 0.f, 0.f, text, bounds);
  }

  // Calls visit(x, y, coverage) with the user-unit centre of every inked atlas pixel that a quad
  // of the last layout shows.
  template <typename Visit>
  void ForEachInkedPixel(const TextQuad& q, Visit visit) const
  {
    const int w = mAtlas.Width(), h = mAtlas.Height();
    const int tx0 = int(std::lround(q.s0 * w)), tx1 = int(std::lround(q.s1 * w));
    const int ty0 = int(std::lround(q.t0 * h)), ty1 = int(std::lround(q.t1 * h));
    for (int ty = ty0; ty < ty1; ++ty)
      for (int tx = tx0; tx < tx1; ++tx)
        if (const int coverage = mAtlas.Pixels()[ty * w + tx])
          visit(q.x0 + (q.x1 - q.x0) * (tx - tx0 + 0.5f) / float(tx1 - tx0),
                q.y0 + (q.y1 - q.y0) * (ty - ty0 + 0.5f) / float(ty1 - ty0), coverage);
  }

  // coverage-weighted centre of each glyph's ink in the last layout, user units
  std::vector<std::pair<float, float>> InkCentres() const
  {
    std::vector<std::pair<float, float>> centres;
    for (const TextQuad& q : mLayout.Quads())
    {
      float sx = 0.f, sy = 0.f, sum = 0.f;
      ForEachInkedPixel(q, [&](float x, float y, int coverage) {
        sx += x * coverage;
        sy += y * coverage;
        sum += coverage;
      });
      centres.emplace_back(sx / sum, sy / sum);
    }
    return centres;
  }

  // the atlas pixels a quad shows, row by row
  std::vector<std::uint8_t> GlyphPixels(const TextQuad& q) const
  {
    const int w = mAtlas.Width(), h = mAtlas.Height();
    std::vector<std::uint8_t> pixels;
    for (int y = int(std::lround(q.t0 * h)); y < int(std::lround(q.t1 * h)); ++y)
      pixels.insert(pixels.end(), mAtlas.Pixels() + y * w + int(std::lround(q.s0 * w)),
                    mAtlas.Pixels() + y * w + int(std::lround(q.s1 * w)));
    return pixels;
  }

  FontStore mFonts;
  GlyphAtlas mAtlas;
  TextLayout mLayout{mFonts, mAtlas};
  int mFont = -1;
};

// ---- fonts ----

TEST_F(TextTest, FontCopiesItsBytesAndIsFoundByName)
{
  std::vector<std::uint8_t> bytes = RobotoBytes();
  const int handle = mFonts.AddFont("Copy", bytes.data(), bytes.size(), 0);
  bytes.assign(bytes.size(), 0xEE); // the caller's buffer is reused: the store must not notice
  bytes.clear();
  bytes.shrink_to_fit();
  ASSERT_GE(handle, 0);
  EXPECT_EQ(mFonts.FindFont("Copy"), handle);
  EXPECT_EQ(mFonts.FindFont("Roboto-Regular"), mFont);
  EXPECT_EQ(mFonts.FindFont("Nope"), -1);
  TextStyle style = Style();
  style.font = handle;
  EXPECT_GT(mLayout.Layout(style, {}, 0.f, 30.f, kSample), 40.f);
  EXPECT_EQ(mLayout.Quads().size(), 5u);

  // the same font again is the same handle; other bytes under the name become what the name finds
  EXPECT_EQ(mFonts.AddFont("Copy", RobotoBytes().data(), RobotoBytes().size(), 0), handle);
  EXPECT_EQ(mFonts.Count(), 2);
  std::vector<std::uint8_t> other = RobotoBytes();
  other.back() ^= 1; // inside a table the text code never reads
  const int replacement = mFonts.AddFont("Copy", other.data(), other.size(), 0);
  EXPECT_EQ(replacement, 2);
  EXPECT_EQ(mFonts.FindFont("Copy"), replacement);
  EXPECT_NE(mFonts.Get(handle), nullptr);
}

TEST_F(TextTest, VerticalMetricsScaleWithSize)
{
  const VerticalMetrics m12 = mFonts.Metrics(mFont, 12.f), m24 = mFonts.Metrics(mFont, 24.f);
  EXPECT_GT(m24.ascender, 0.f);
  EXPECT_LT(m24.descender, 0.f);
  EXPECT_GE(m24.lineHeight, m24.ascender - m24.descender);
  EXPECT_NEAR(m24.ascender, 2.f * m12.ascender, 1e-4f);
  EXPECT_NEAR(m24.lineHeight, 2.f * m12.lineHeight, 1e-4f);
  EXPECT_EQ(mFonts.Metrics(99, 24.f).lineHeight, 0.f);
}

TEST_F(TextTest, BadFontDataIsRefused)
{
  const std::vector<std::uint8_t>& roboto = RobotoBytes();
  std::vector<std::uint8_t> garbage(4096);
  std::mt19937 random(7);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
  // a collection header that promises faces past the end of the data
  const std::vector<std::uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 9, 0, 0};
  std::vector<std::uint8_t> fewMetrics = roboto; // no horizontal metrics at all
  PutU16(fewMetrics, TableOffset(roboto, "hhea") + 34, 0);
  std::vector<std::uint8_t> locaFormat = roboto;
  PutU16(locaFormat, TableOffset(roboto, "head") + 50, 7);
  std::vector<std::uint8_t> manyTables = roboto; // a directory running past the end
  PutU16(manyTables, 4, 0xFFFF);
  std::vector<std::uint8_t> cff = roboto;
  std::copy_n("OTTO", 4, cff.begin());

  struct Case
  {
    const char* what;
    const std::uint8_t* data;
    std::size_t size;
    int face;
  };
  const Case cases[] = {
    {"null", nullptr, 100, 0},
    {"empty", roboto.data(), 0, 0},
    {"garbage", garbage.data(), garbage.size(), 0},
    {"header only", roboto.data(), 12, 0},
    {"directory only", roboto.data(), 200, 0},
    {"truncated to 1000 bytes", roboto.data(), 1000, 0},
    {"truncated to half", roboto.data(), roboto.size() / 2, 0},
    {"face 1 of a single font", roboto.data(), roboto.size(), 1},
    {"negative face", roboto.data(), roboto.size(), -1},
    {"truncated collection", collection.data(), collection.size(), 0},
    {"no horizontal metrics", fewMetrics.data(), fewMetrics.size(), 0},
    {"bad location format", locaFormat.data(), locaFormat.size(), 0},
    {"too many tables", manyTables.data(), manyTables.size(), 0},
    {"CFF outlines", cff.data(), cff.size(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mFonts.AddFont(c.what, c.data, c.size, c.face), -1) << c.what;
  EXPECT_EQ(mFonts.Count(), 1);
}

// Damaged fonts that still pass the table checks must lay out and rasterise without reading
// outside their data (the sanitizer build catches any stray read).
TEST_F(TextTest, DamagedFontsNeverReadOutsideTheirData)
{
  const std::vector<std::uint8_t>& roboto = RobotoBytes();
  // where a damaged byte reaches the code: directory, fixed tables, the character map, kerning, outlines
  const std::size_t regions[][2] = {{0, 344},
                                    {TableOffset(roboto, "cmap"), 6348},
                                    {TableOffset(roboto, "GPOS"), 4096},
                                    {TableOffset(roboto, "loca"), 400},
                                    {TableOffset(roboto, "glyf"), 20000}};
  std::mt19937 random(11);
  int accepted = 0;
  for (int round = 0; round < 300; ++round)
  {
    std::vector<std::uint8_t> bytes = roboto;
    const auto& region = regions[round % std::size(regions)];
    for (int flips = 0; flips < 8; ++flips)
      bytes[region[0] + random() % region[1]] = static_cast<std::uint8_t>(random());
    FontStore fonts;
    GlyphAtlas atlas(128, 128, 512);
    TextLayout layout(fonts, atlas);
    const int font = fonts.AddFont("damaged", bytes.data(), bytes.size(), 0);
    if (font < 0) continue;
    ++accepted;
    for (float size : {9.f, 31.f})
      layout.Layout({font, size}, {}, 0.f, 40.f, "110 Hz AVATAR To 0123456789 \xC3\xA9\xE2\x82\xAC");
  }
  EXPECT_GT(accepted, 100); // most damage lands where only a glyph or a pair is affected
}

// ---- UTF-8 ----

TEST(Utf8, DecodesAndReplacesIllFormedSequences)
{
  struct Case
  {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
    {"Hz", U"Hz"},
    {"\xC3\xA9", U"\u00E9"},
    {"\xE2\x82\xAC", U"\u20AC"},
    {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
    {"\xC3", U"\uFFFD"},                                 // truncated at the end
    {"\xE2\x82" "A", U"\uFFFDA"},                        // truncated before an ASCII byte, which survives
    {"\x80\xBF", U"\uFFFD\uFFFD"},                       // stray continuations
    {"\xC0\xAF", U"\uFFFD\uFFFD"},                       // overlong
    {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},             // overlong
    {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},             // surrogate
    {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},   // beyond U+10FFFF
    {"\xFF\xFE", U"\uFFFD\uFFFD"},
    {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases)
  {
    std::u32string decoded;
    for (std::size_t pos = 0; pos < c.bytes.size();) decoded += DecodeUtf8(c.bytes, pos);
    EXPECT_EQ(decoded, c.expected) << c.bytes;
  }
}

TEST(Utf8, NeverReadsPastTheView)
{
  const char euro[] = "\xE2\x82\xAC";
  std::size_t pos = 0;
  EXPECT_EQ(DecodeUtf8(std::string_view(euro, 2), pos), U'\uFFFD');
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(DecodeUtf8(std::string_view(euro, 2), pos), U'\uFFFD');
  EXPECT_EQ(pos, 2u);
}

TEST_F(TextTest, InvalidUtf8DrawsReplacementGlyphs)
{
  const float replaced = Width("1\xE2\x82" "1");
  EXPECT_FLOAT_EQ(replaced, Width("1\xEF\xBF\xBD" "1"));
  EXPECT_GT(replaced, Width("11"));
  mLayout.Layout(Style(), {}, 0.f, 30.f, "\xFF\xC3");
  EXPECT_EQ(mLayout.Quads().size(), 2u);
}

// ---- layout and bounds ----

TEST_F(TextTest, KerningTightensPairs)
{
  for (const char* pair : {"AV", "To", "Ta"})
  {
    const std::string a(1, pair[0]), b(1, pair[1]);
    EXPECT_LT(Width(pair), Width(a.c_str()) + Width(b.c_str()) - 0.5f) << pair;
  }
}

TEST_F(TextTest, AlignmentPlacesBoundsAroundTheAnchor)
{
  const float x = 100.f, y = 50.f;
  const VerticalMetrics m = mFonts.Metrics(mFont, 24.f);
  const float width = Width(kSample);
  struct Case
  {
    ETextHAlign h;
    ETextVAlign v;
    float xmin, ymin;
  };
  const Case cases[] = {
    {ETextHAlign::eLeft, ETextVAlign::eTop, x, y},
    {ETextHAlign::eCenter, ETextVAlign::eMiddle, x - width / 2, y - (m.ascender - m.descender) / 2},
    {ETextHAlign::eRight, ETextVAlign::eBottom, x - width, y - (m.ascender - m.descender)},
    {ETextHAlign::eLeft, ETextVAlign::eBaseline, x, y - m.ascender},
  };
  for (const Case& c : cases)
  {
    TextBounds b;
    const float end = mLayout.Measure(Style(24.f, c.h, c.v), {}, x, y, kSample, b);
    SCOPED_TRACE(testing::Message() << int(c.h) << "/" << int(c.v));
    EXPECT_NEAR(b.xmin, c.xmin, 1e-3f);
    EXPECT_NEAR(b.ymin, c.ymin, 1e-3f);
    EXPECT_NEAR(b.xmax - b.xmin, width, 1e-3f);
    EXPECT_NEAR(b.ymax - b.ymin, m.ascender - m.descender, 1e-3f);
    EXPECT_NEAR(end, b.xmax, 1e-3f);
    EXPECT_FLOAT_EQ(mLayout.Layout(Style(24.f, c.h, c.v), {}, x, y, kSample), end);
  }
}

// Every inked atlas pixel, mapped back through its quad, lies inside the measured bounds (its
// centre within half a device pixel of them: an edge pixel is inked by the part it covers).
TEST_F(TextTest, BoundsContainTheInk)
{
  const ETextHAlign hs[] = {ETextHAlign::eLeft, ETextHAlign::eCenter, ETextHAlign::eRight};
  const ETextVAlign vs[] = {ETextVAlign::eTop, ETextVAlign::eMiddle, ETextVAlign::eBaseline, ETextVAlign::eBottom};
  for (float scale : {1.f, 1.5f, 2.f})
    for (ETextHAlign h : hs)
      for (ETextVAlign v : vs)
      {
        SCOPED_TRACE(testing::Message() << "scale " << scale << " align " << int(h) << "/" << int(v));
        const DeviceMapping device{scale, 0.3f, 0.6f, true};
        TextBounds b;
        mLayout.Measure(Style(24.f, h, v), device, 200.4f, 100.7f, kSample, b);
        mLayout.Layout(Style(24.f, h, v), device, 200.4f, 100.7f, kSample);
        ASSERT_EQ(mLayout.Quads().size(), 5u);
        const float slack = 0.5f / scale;
        int inked = 0, outside = 0;
        for (const TextQuad& q : mLayout.Quads())
          ForEachInkedPixel(q, [&](float x, float y, int) {
            ++inked;
            outside += x < b.xmin - slack || x > b.xmax + slack || y < b.ymin - slack || y > b.ymax + slack;
          });
        EXPECT_GT(inked, 100);
        EXPECT_EQ(outside, 0);
      }
}

// At a higher device scale the glyphs are rasterised at that many times the pixel size, their ink
// stays where it was in user units, and every quad corner sits on a device pixel.
TEST_F(TextTest, DeviceScaleKeepsTextCrispAndInPlace)
{
  mLayout.Layout(Style(), {}, 10.f, 40.f, kSample);
  const std::vector<TextQuad> single = mLayout.Quads();
  const auto singleCentres = InkCentres();
  const int singleWidth = mAtlas.Width(), singleHeight = mAtlas.Height();

  struct Case
  {
    float scale, offsetX, offsetY;
  };
  for (const Case c : {Case{2.f, 0.f, 0.f}, Case{2.f, 0.5f, 0.25f}, Case{1.25f, 0.3f, 0.7f}, Case{3.f, 0.f, 0.f}})
  {
    mLayout.Layout(Style(), {c.scale, c.offsetX, c.offsetY, true}, 10.f, 40.f, kSample);
    const std::vector<TextQuad>& scaled = mLayout.Quads();
    ASSERT_EQ(scaled.size(), single.size());
    const auto centres = InkCentres();
    // each layout snaps its glyph origins by up to half a device pixel
    const float snapping = 0.5f + 0.5f / c.scale + 0.1f;
    for (std::size_t i = 0; i < scaled.size(); ++i)
    {
      SCOPED_TRACE(testing::Message() << "scale " << c.scale << " glyph " << i);
      const TextQuad &a = single[i], &b = scaled[i];
      // bitmap boxes round outwards by up to a pixel a side, at either size
      EXPECT_NEAR((b.s1 - b.s0) * mAtlas.Width(), (a.s1 - a.s0) * singleWidth * c.scale, 2.f * c.scale);
      EXPECT_NEAR((b.t1 - b.t0) * mAtlas.Height(), (a.t1 - a.t0) * singleHeight * c.scale, 2.f * c.scale);
      for (float corner : {b.x0, b.x1})
        EXPECT_NEAR(corner * c.scale + c.offsetX, std::round(corner * c.scale + c.offsetX), 1e-3f);
      for (float corner : {b.y0, b.y1})
        EXPECT_NEAR(corner * c.scale + c.offsetY, std::round(corner * c.scale + c.offsetY), 1e-3f);
      EXPECT_NEAR(centres[i].first, singleCentres[i].first, snapping);
      EXPECT_NEAR(centres[i].second, singleCentres[i].second, snapping);
    }
  }
}

TEST_F(TextTest, UnsnappedTextUsesSubpixelGlyphs)
{
  // a pen at a quarter pixel gets a glyph rasterised a quarter pixel to the right, not a rounded one
  const DeviceMapping loose{1.f, 0.f, 0.f, false};
  mLayout.Layout(Style(), loose, 10.f, 40.f, "1");
  const TextQuad whole = mLayout.Quads().at(0);
  mLayout.Layout(Style(), loose, 10.25f, 40.f, "1");
  const TextQuad quarter = mLayout.Quads().at(0);
  EXPECT_EQ(whole.x0, quarter.x0); // same pixel cell...
  EXPECT_NE(whole.s0, quarter.s0); // ...from another bitmap
  EXPECT_EQ(mAtlas.GlyphCount(), 2);
}

TEST_F(TextTest, UnusableInputDrawsNothing)
{
  struct Case
  {
    const char* what;
    int font;
    float size, x;
    const char* text;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
    {"unknown font", 7, 24.f, 5.f, kSample}, {"negative font", -1, 24.f, 5.f, kSample},
    {"zero size", 0, 0.f, 5.f, kSample},     {"NaN size", 0, nan, 5.f, kSample},
    {"infinite size", 0, INFINITY, 5.f, kSample}, {"empty text", 0, 24.f, 5.f, ""},
  };
  for (const Case& c : cases)
  {
    TextStyle style = Style(c.size);
    style.font = c.font == 0 ? mFont : c.font;
    TextBounds b;
    EXPECT_EQ(mLayout.Layout(style, {}, c.x, 9.f, c.text), c.x) << c.what;
    EXPECT_TRUE(mLayout.Quads().empty()) << c.what;
    EXPECT_EQ(mLayout.Measure(style, {}, c.x, 9.f, c.text, b), c.x) << c.what;
    EXPECT_EQ(b.xmax, b.xmin) << c.what;
  }
  // a scale that is not a number falls back to 1 instead of poisoning the positions
  mLayout.Layout(Style(), {nan, nan, nan, true}, 5.f, 30.f, kSample);
  ASSERT_EQ(mLayout.Quads().size(), 5u);
  EXPECT_TRUE(std::isfinite(mLayout.Quads()[0].x0) && std::isfinite(mLayout.Quads()[0].y0));
  // huge text is drawn from capped bitmaps scaled up rather than overflowing the atlas
  const float end = mLayout.Layout(Style(4000.f), {}, 0.f, 4000.f, kSample);
  EXPECT_EQ(mLayout.DroppedGlyphs(), 0);
  ASSERT_EQ(mLayout.Quads().size(), 5u);
  EXPECT_GT(mLayout.Quads()[4].x1, 0.8f * end);
}

TEST_F(TextTest, LayingOutCachedTextDoesNotAllocate)
{
  TextBounds b;
  mLayout.Layout(Style(24.f, ETextHAlign::eCenter), {2.f}, 10.f, 40.f, "110 Hz -12.5 dB \xE2\x82\xAC");
  testsupport::AllocationScope scope;
  for (int i = 0; i < 3; ++i)
  {
    mLayout.Layout(Style(24.f, ETextHAlign::eCenter), {2.f}, 10.f + i, 40.f, "110 Hz -12.5 dB \xE2\x82\xAC");
    mLayout.Measure(Style(24.f, ETextHAlign::eCenter), {2.f}, 10.f, 40.f, "110 Hz -12.5 dB \xE2\x82\xAC", b);
  }
  EXPECT_EQ(scope.Count(), 0u);
}

// ---- the atlas ----

// Random rectangles: none overlaps another or its one-pixel padding, none leaves the atlas, and
// growing keeps every earlier one where it was with its pixels.
TEST(GlyphAtlas, PacksWithoutOverlapAndGrowsKeepingGlyphs)
{
  GlyphAtlas atlas(64, 64, 1024);
  std::mt19937 random(3);
  std::vector<AtlasGlyph> placed;
  int generation = atlas.Generation();
  int growths = 0;
  for (int i = 0; i < 600; ++i)
  {
    const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
    const AtlasGlyph* g = atlas.Add({0, i, 0, 0}, w, h, -1, -h);
    ASSERT_NE(g, nullptr) << i;
    ASSERT_TRUE(g->x >= 1 && g->y >= 1 && g->x + w <= atlas.Width() && g->y + h <= atlas.Height());
    std::uint8_t* p = atlas.Pixels(*g);
    for (int row = 0; row < h; ++row) std::fill_n(p + row * atlas.Width(), w, std::uint8_t(1 + i % 255));
    placed.push_back(*g);
    if (atlas.Generation() != generation)
    {
      ++growths;
      generation = atlas.Generation();
      EXPECT_TRUE(atlas.TakeUpload().whole);
    }
  }
  EXPECT_GE(growths, 3);
  EXPECT_LE(atlas.Width(), 1024);
  for (std::size_t i = 0; i < placed.size(); ++i)
  {
    const AtlasGlyph& a = placed[i];
    EXPECT_EQ(atlas.Find({0, int(i), 0, 0})->x, a.x);
    EXPECT_EQ(atlas.Pixels()[(a.y + a.height - 1) * atlas.Width() + a.x + a.width - 1], std::uint8_t(1 + i % 255));
    for (std::size_t j = i + 1; j < placed.size(); ++j)
    {
      const AtlasGlyph& b = placed[j];
      const bool apart = a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
                         b.y + b.height + 1 <= a.y;
      ASSERT_TRUE(apart) << i << " and " << j;
    }
  }
}

TEST(GlyphAtlas, ReportsDirtyAreaThenNothing)
{
  GlyphAtlas atlas;
  EXPECT_TRUE(atlas.TakeUpload().whole); // a new texture
  EXPECT_TRUE(atlas.TakeUpload().Empty());
  const AtlasGlyph a = *atlas.Add({0, 1, 0, 0}, 10, 12, 0, 0);
  const AtlasGlyph b = *atlas.Add({0, 2, 0, 0}, 7, 30, 0, 0);
  EXPECT_EQ(atlas.Add({0, 3, 0, 0}, 0, 0, 0, 0)->width, 0); // blank glyphs take no room
  const AtlasUpload upload = atlas.TakeUpload();
  ASSERT_FALSE(upload.whole);
  EXPECT_EQ(upload.x0, std::min(a.x, b.x));
  EXPECT_EQ(upload.y0, std::min(a.y, b.y));
  EXPECT_EQ(upload.x1, std::max(a.x + a.width, b.x + b.width));
  EXPECT_EQ(upload.y1, std::max(a.y + a.height, b.y + b.height));
  EXPECT_TRUE(atlas.TakeUpload().Empty());
}

TEST(GlyphAtlas, FullAtLargestSizeRefusesThenResets)
{
  GlyphAtlas atlas(32, 32, 64);
  EXPECT_EQ(atlas.Add({0, 1, 0, 0}, 100, 10, 0, 0), nullptr);
  EXPECT_TRUE(atlas.Exhausted());
  EXPECT_NE(atlas.Add({0, 2, 0, 0}, 20, 20, 0, 0), nullptr);
  EXPECT_EQ(atlas.Width(), 32); // the earlier refusal did not leave it grown
  atlas.TakeUpload();
  const int generation = atlas.Generation();
  atlas.Reset();
  EXPECT_FALSE(atlas.Exhausted());
  EXPECT_EQ(atlas.Find({0, 2, 0, 0}), nullptr);
  EXPECT_EQ(atlas.GlyphCount(), 0);
  EXPECT_NE(atlas.Generation(), generation);
  EXPECT_TRUE(atlas.TakeUpload().whole);
  EXPECT_TRUE(std::all_of(atlas.Pixels(), atlas.Pixels() + 32 * 32, [](std::uint8_t p) { return p == 0; }));
}

// Filling the atlas with many sizes grows it; the glyphs laid out first keep their pixels and the
// same text then adds nothing.
TEST_F(TextTest, AtlasGrowsUnderManySizesKeepingEarlierText)
{
  mLayout.Layout(Style(), {}, 0.f, 30.f, kSample);
  std::vector<TextQuad> before = mLayout.Quads();
  const int width = mAtlas.Width(), height = mAtlas.Height();
  std::vector<std::vector<std::uint8_t>> ink;
  for (const TextQuad& q : before)
    ink.push_back(GlyphPixels(q));
  const int glyphs = mAtlas.GlyphCount();

  for (float size = 10.f; size < 90.f; size += 1.5f)
    mLayout.Layout(Style(size), {}, 0.f, 100.f, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(mLayout.DroppedGlyphs(), 0);
  ASSERT_GT(mAtlas.Width() * mAtlas.Height(), width * height);

  const int grownGlyphs = mAtlas.GlyphCount();
  mLayout.Layout(Style(), {}, 0.f, 30.f, kSample);
  EXPECT_EQ(mAtlas.GlyphCount(), grownGlyphs);
  EXPECT_GT(grownGlyphs, glyphs);
  ASSERT_EQ(mLayout.Quads().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
  {
    const TextQuad& q = mLayout.Quads()[i];
    // the same atlas pixels, now at coordinates normalised to the larger atlas
    EXPECT_FLOAT_EQ(q.s0 * mAtlas.Width(), before[i].s0 * width);
    EXPECT_FLOAT_EQ(q.t0 * mAtlas.Height(), before[i].t0 * height);
    EXPECT_EQ(GlyphPixels(q), ink[i]) << "glyph " << i;
  }
}

} // namespace
