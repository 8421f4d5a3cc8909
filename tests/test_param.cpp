/*
 * Exercises IParam from the outside. Each test defines a parameter through one of its Define
 * calls, then checks one area: mapping between real and normalized values, limiting and stepping,
 * formatting and parsing text, display texts and unit labels, JSON output, or copying a
 * definition. The local Format helper passes a real value, not a normalized one, so most checks
 * compare plain strings. The last tests confirm that value operations make no heap allocation and
 * that the text helpers truncate into fixed buffers.
 */
#include "IPlugParameter.h"
#include "IPlugUtilities.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace iplug;

namespace {

// Quiet NaN fed to setters, limiters and mappers as invalid input.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The false argument marks the value as real rather than normalized;
// NormalizedFormatMapsThroughTheCurveFirst passes true for the normalized case.
std::string Format(const IParam& param, double value, bool useDisplayTexts = true)
{
  std::string text;
  param.FormatValue(value, false, text, useDisplayTexts);
  return text;
}

// The switch of the plug-in that carries its own texts.
void DefineOversampling(IParam& param)
{
  // Integer range 0..1 with default 0, so only the two values labelled below exist.
  param.DefineInteger("Oversampling", 0, 0, 1);
  param.AddDisplayText(0, "Oversampling Off");
  param.AddDisplayText(1, "Oversampling On");
}

} // namespace

TEST(IParam, UndefinedParameterIsAValidUnitRangeWithNoKind)
{
  IParam param;
  EXPECT_EQ(param.GetKind(), eKindNone);
  EXPECT_EQ(param.GetUnitCode(), eUnitCustom);
  EXPECT_EQ(param.RealValue(), 0.0);
  EXPECT_EQ(param.GetMin(), 0.0);
  EXPECT_EQ(param.GetMax(), 1.0);
  EXPECT_EQ(param.GetStep(), 1.0);
  EXPECT_STREQ(param.Name(), "");
  EXPECT_EQ(param.GetShape().DisplayCurve(), eCurveLinear);
  // With min 0, max 1 and a linear shape, normalized and real values coincide, so 0.25 maps to
  // 0.25.
  EXPECT_DOUBLE_EQ(param.NormalizedToReal(0.25), 0.25);
}

TEST(IParam, DecimalsFollowTheStep)
{
  // Precision follows the decimals of the step: 0.5 still needs one decimal, 2.0 needs none, and
  // 1e-9 stops at six.
  const struct { double step; int decimals; } cases[] = {
    {1.0, 0}, {0.1, 1}, {0.01, 2}, {0.5, 1}, {2.0, 0}, {1e-9, 6},
  };
  for (const auto& c : cases)
  {
    IParam param;
    param.DefineContinuous("p", 0, -10, 10, c.step);
    EXPECT_EQ(param.GetPrecision(), c.decimals) << "step " << c.step;
  }
}

TEST(IParam, NumbersDisplayWithStepDecimalsSignAndNoNegativeZero)
{
  // With step 1, halves round away from zero (110.5 to 111, -0.5 to -1). The sign flag adds a plus
  // only to positive results with a fractional step. The negate flag flips the shown sign before
  // the sign flag applies, so -3.0 with both flags reads +3.0.
  const struct { double step; int flags; double value; const char* text; } cases[] = {
    {0.1, 0, 0.0, "0.0"},
    {0.1, 0, -12.0, "-12.0"},
    {0.1, 0, -0.0, "0.0"},
    {0.1, 0, -0.04, "0.0"}, // rounds to zero: shown unsigned
    {0.01, 0, 11.7, "11.70"},
    {1.0, 0, 110.4, "110"},
    {1.0, 0, 110.5, "111"},
    {1.0, 0, -0.5, "-1"},
    {1.0, 0, -0.4, "0"},
    {0.1, kParamFlagSignDisplay, 3.0, "+3.0"},
    {0.1, kParamFlagSignDisplay, -3.0, "-3.0"},
    {0.1, kParamFlagSignDisplay, 0.0, "0.0"},
    {0.1, kParamFlagSignDisplay, -0.0, "0.0"},
    {0.1, kParamFlagSignDisplay, 0.04, "0.0"},
    {1.0, kParamFlagSignDisplay, 3.0, "3"}, // integers never carry a plus
    {0.1, kParamFlagNegateDisplay, 3.0, "-3.0"},
    {0.1, kParamFlagNegateDisplay, 0.0, "0.0"},
    {0.1, kParamFlagNegateDisplay | kParamFlagSignDisplay, -3.0, "+3.0"},
  };
  for (const auto& c : cases)
  {
    IParam param;
    // The range -200..200 holds every value in the table, so no value is limited before it is
    // formatted.
    param.DefineContinuous("p", 0, -200, 200, c.step, "", c.flags);
    EXPECT_EQ(Format(param, c.value), c.text) << "step " << c.step << " flags " << c.flags << " value " << c.value;
  }
}

TEST(IParam, FormattedNumbersAreLimitedTo32Characters)
{
  IParam param;
  // 1e300 with one decimal would print hundreds of digits; the text is cut to 32 characters.
  param.DefineContinuous("p", 0, 0, 1e300, 0.1);
  EXPECT_EQ(Format(param, 1e300).size(), 32u);
  // With no decimals the value goes through an integer conversion, which saturates at the largest
  // 32-bit int.
  param.SetPrecision(0);
  EXPECT_EQ(Format(param, 1e300), "2147483647"); // no undefined int conversion
}

TEST(IParam, NormalizedFormatMapsThroughTheCurveFirst)
{
  IParam param;
  param.DefineGain("Trim", 0, -12, 12, 0.1);
  std::string text;
  // Normalized 0.75 of the range -12..12 gives -12 + 0.75 * 24 = 6, shown with the one decimal
  // that step 0.1 gives.
  param.FormatValue(0.75, true, text, true);
  EXPECT_EQ(text, "6.0");
}

TEST(IParam, SteppedIntegerRoundsHalfAwayFromZero)
{
  IParam param;
  param.DefineInteger("All Bypass", 1, 0, 1);
  EXPECT_EQ(param.GetKind(), eKindInt);
  EXPECT_TRUE(param.GetFlags() & kParamFlagStepped);

  // For range 0..1 the real value is rounded to the nearest whole step, so 0.49 goes to 0 and the
  // half point 0.5 goes up to 1. LimitNormalized snaps the same way in normalized units.
  param.SetFromNormalized(0.49);
  EXPECT_EQ(param.RealValue(), 0.0);
  param.SetFromNormalized(0.5);
  EXPECT_EQ(param.RealValue(), 1.0);
  EXPECT_EQ(param.LimitNormalized(0.49), 0.0);
  EXPECT_EQ(param.LimitNormalized(0.5), 1.0);
}

TEST(IParam, LimitSnapsSteppedValuesThenClampsToTheRange)
{
  IParam param;
  param.DefineContinuous("p", 0, -1, 1, 0.25, "", kParamFlagStepped);
  // With step 0.25 from -1, 0.3 snaps to 0.25, and -0.375 sits halfway between -0.5 and -0.25 and
  // goes away from zero. Values beyond the range, infinity included, then clamp to -1 or 1.
  EXPECT_EQ(param.Limit(0.3), 0.25);
  EXPECT_EQ(param.Limit(-0.375), -0.5);
  EXPECT_EQ(param.Limit(7.0), 1.0);
  EXPECT_EQ(param.Limit(-std::numeric_limits<double>::infinity()), -1.0);
}

TEST(IParam, RangeIsNeverNarrowerThanOneStep)
{
  IParam param;
  // A range of 0..0.05 is narrower than the 0.1 step, so GetRange reports the maximum widened to
  // min + step, which is 0.1.
  param.DefineContinuous("p", 0, 0, 0.05, 0.1);
  double minVal = -1, maxVal = -1;
  param.GetRange(minVal, maxVal);
  EXPECT_EQ(minVal, 0.0);
  EXPECT_EQ(maxVal, 0.1);
}

TEST(IParam, NaNNeverReachesTheStoredValue)
{
  IParam param;
  param.DefineContinuous("p", 5, 0, 10, 0.1);
  param.SetRealValue(7);
  // A NaN real or normalized input resets the parameter to its default 5, not the last value 7.
  // RealToNormalized of NaN gives the default's position: 5 in 0..10 is 0.5.
  param.SetRealValue(kNaN);
  EXPECT_EQ(param.RealValue(), 5.0);

  param.SetRealValue(7);
  param.SetFromNormalized(kNaN);
  EXPECT_EQ(param.RealValue(), 5.0);
  EXPECT_EQ(param.RealToNormalized(kNaN), 0.5);

  IParam outside; // default beyond the range still gives a value inside it
  outside.DefineContinuous("p", 20, 0, 10, 0.1);
  // Limiting NaN falls back to the default 20, which is then clamped to the maximum 10.
  EXPECT_EQ(outside.Limit(kNaN), 10.0);
}

TEST(IParam, NormalizedValuesOutsideTheUnitRangeStayInsideTheRealRange)
{
  IParam param;
  param.DefineContinuous("p", 0, 0, 100, 0.1, "", 0, "", ShapePowCurve(2.0));
  EXPECT_EQ(param.NormalizedToReal(-0.5), 0.0); // not (-0.5)^2 of the range
  EXPECT_EQ(param.NormalizedToReal(1.5), 100.0);
  // The reverse mapping clamps real values beyond the range to the unit ends.
  EXPECT_EQ(param.RealToNormalized(500.0), 1.0);
  EXPECT_EQ(param.RealToNormalized(-500.0), 0.0);
}

TEST(IParam, EmptyOrUnsteppableRangesGiveNoNaN)
{
  IParam flat;
  // Min equals max and the step is zero, so neither the width nor the step can serve as a divisor.
  // Limiting 3.3 returns the only value 5, and its normalized position is 0.
  flat.DefineContinuous("p", 5, 5, 5, 0.0, "", kParamFlagStepped);
  EXPECT_EQ(flat.Limit(3.3), 5.0);
  EXPECT_EQ(flat.RealToNormalized(5.0), 0.0);
}

TEST(IParam, DisplayTextsFormatAndParseBackExactly)
{
  IParam param;
  DefineOversampling(param);

  EXPECT_EQ(Format(param, 0), "Oversampling Off");
  EXPECT_EQ(Format(param, 1), "Oversampling On");
  // With display texts turned off, the plain number is shown, with no decimals for an integer.
  EXPECT_EQ(Format(param, 1, false), "1");
  // Texts that exactly match a display text parse to that text's value; any other text is read as
  // a number.
  EXPECT_EQ(param.ParseValue("Oversampling On"), 1.0);
  EXPECT_EQ(param.ParseValue("Oversampling Off"), 0.0);
  EXPECT_EQ(param.ParseValue("1"), 1.0);
  EXPECT_EQ(param.ParseValue("oversampling on"), 0.0); // case differs: parsed as a number
  EXPECT_EQ(param.ParseValue("5"), 1.0);               // numbers are limited
}

TEST(IParam, EmptyDisplayTextFallsBackToTheNumber)
{
  IParam param;
  param.DefineInteger("p", 0, 0, 3);
  // Of two texts for value 1, the first, empty one is kept. Format then shows the number because
  // the stored text is empty.
  param.AddDisplayText(1, "");
  param.AddDisplayText(1, "later duplicate");
  EXPECT_EQ(Format(param, 1), "1");
  EXPECT_STREQ(param.DisplayTextFor(1), "");
}

TEST(IParam, UnitLabelIsDroppedForValuesWithTheirOwnText)
{
  IParam param;
  param.DefineInteger("Steps", 0, 0, 4, "st");
  param.AddDisplayText(0, "Off");
  std::string text;

  // The default 0 has its own text, so UnitLabel is empty and no label is appended. At 2 there is
  // no text, and the label follows the number after a space.
  EXPECT_STREQ(param.UnitLabel(), "");
  param.FormatValueWithLabel(text);
  EXPECT_EQ(text, "Off");

  param.SetRealValue(2);
  EXPECT_STREQ(param.UnitLabel(), "st");
  param.FormatValueWithLabel(text);
  EXPECT_EQ(text, "2 st");
}

TEST(IParam, UnitLabelLooksUpTheValueTruncatedTowardZero)
{
  IParam param;
  param.DefineContinuous("p", 1.7, 0, 4, 0.1, "Oct");
  param.AddDisplayText(1, "One");
  // The default 1.7 truncates to 1, which has the text One, so the label is empty. 2.3 truncates
  // to 2, which has no text, so Oct is returned.
  EXPECT_STREQ(param.UnitLabel(), "");
  param.SetRealValue(2.3);
  EXPECT_STREQ(param.UnitLabel(), "Oct");
}

TEST(IParam, EnumParsesOnlyItsTexts)
{
  IParam param;
  param.DefineChoice("Mode", 2, {"Low", "Mid", "High"});
  EXPECT_EQ(param.GetKind(), eKindEnum);
  EXPECT_EQ(param.ParseValue("Mid"), 1.0);
  // Unknown text, a bare number such as 2 and a null pointer all parse to 0 for an enum.
  EXPECT_EQ(param.ParseValue("Nothing"), 0.0);
  EXPECT_EQ(param.ParseValue("2"), 0.0);
  EXPECT_EQ(param.ParseValue(nullptr), 0.0);
}

TEST(IParam, NumberParsingLimitsAndUndoesNegatedDisplay)
{
  IParam param;
  param.DefineContinuous("p", 5, 1, 10, 0.1, "", kParamFlagNegateDisplay);
  // The negate flag shows values with the opposite sign, so the displayed -3.5 parses back to 3.5.
  // The dB suffix does not change the result.
  EXPECT_EQ(param.ParseValue("-3.5 dB"), 3.5);
  EXPECT_EQ(param.ParseValue("garbage"), 1.0); // 0.0, then limited
  // NaN text falls back to the default 5, as SetRealValue does.
  EXPECT_EQ(param.ParseValue("nan"), 5.0);
}

TEST(IParam, ChoiceCountFormAddsTextsUntilTheFirstMissingOne)
{
  IParam param;
  // Three choices set the maximum to 2, but texts stop at the null second entry, so only A is
  // stored.
  param.DefineChoice("Mode", 0, 3, "", 0, "", {"A", nullptr, "C"});
  EXPECT_EQ(param.GetMax(), 2.0);
  ASSERT_EQ(param.DisplayTextCount(), 1);

  double value = -1;
  EXPECT_STREQ(param.DisplayTextAt(0, &value), "A");
  EXPECT_EQ(value, 0.0);
  // An index past the stored texts gives an empty string and writes 0 to the value.
  EXPECT_STREQ(param.DisplayTextAt(5, &value), "");
  EXPECT_EQ(value, 0.0);
}

TEST(IParam, OutermostDefinitionChoosesTheKind)
{
  IParam toggle;
  // The default true is stored as 1, and the two texts label 0 and 1 in that order.
  toggle.DefineSwitch("Bypass", true, "", 0, "", "In", "Out");
  EXPECT_EQ(toggle.GetKind(), eKindBool);
  EXPECT_EQ(toggle.RealValue(), 1.0);
  EXPECT_EQ(Format(toggle, 0), "In");
  EXPECT_EQ(Format(toggle, 1), "Out");

  IParam freq;
  freq.DefineFrequency("Freq", 1000, 20, 20000, 1);
  EXPECT_EQ(freq.GetKind(), eKindDouble);
  EXPECT_EQ(freq.GetUnitCode(), eUnitFrequency);
  EXPECT_STREQ(freq.Label(), "Hz");
}

TEST(IParam, ExpShapeMapsHalfwayToTheGeometricMean)
{
  IParam param;
  param.DefineFrequency("Freq", 1000, 20, 20000, 0.01);
  EXPECT_EQ(param.GetShape().DisplayCurve(), eCurveLog);
  // An exp shape puts normalized 0.5 at the geometric mean of the ends: sqrt(20 * 20000) =
  // sqrt(400000), about 632.46. The shape reports a log display curve.
  EXPECT_NEAR(param.NormalizedToReal(0.5), 632.46, 0.005);
  EXPECT_NEAR(param.RealToNormalized(632.4555), 0.5, 1e-6);
}

// Rounding in exp(log) left the top of a range out of reach (19999.999999999982 for 20000).
TEST(IParam, ExpShapeMeetsBothEndsOfTheRangeExactly)
{
  // A zero step means no snapping can hide a rounding error at either end.
  const struct { double min, max; } ranges[] = {{20, 20000}, {30, 300}, {50, 400}, {0.7, 5}, {1000, 16000}};
  for (const auto& r : ranges)
  {
    IParam param;
    param.DefineFrequency("Freq", r.min, r.min, r.max, 0.0);
    EXPECT_EQ(param.NormalizedToReal(0.0), r.min) << r.max;
    EXPECT_EQ(param.NormalizedToReal(1.0), r.max) << r.max;
    EXPECT_EQ(param.RealToNormalized(r.max), 1.0) << r.max;
    param.SetFromNormalized(1.0);
    EXPECT_EQ(param.RealValue(), r.max) << r.max;
  }
}

TEST(IParam, ExpShapeOnNonPositiveMinimumStartsAtTinyValue)
{
  IParam param;
  // A minimum of 0 has no logarithm, so the curve starts from a small positive floor instead.
  param.DefineContinuous("p", 0, 0, 100, 0.1, "", 0, "", ShapeExp());
  EXPECT_NEAR(param.NormalizedToReal(0.5), 1e-3, 1e-12); // sqrt(1e-8 * 100)
  EXPECT_EQ(param.RealToNormalized(0.0), 0.0);            // log(0) clipped
}

TEST(IParam, PowCurveMapsAndReportsItsDisplayCurve)
{
  IParam param;
  param.DefineContinuous("p", 0, 0, 100, 0.1, "", 0, "", ShapePowCurve(2.0));
  // With exponent 2 the real value is min + range * n^2, so 0.5 gives 100 * 0.25 = 25, and the
  // inverse takes the square root back to 0.5.
  EXPECT_DOUBLE_EQ(param.NormalizedToReal(0.5), 25.0);
  EXPECT_DOUBLE_EQ(param.RealToNormalized(25.0), 0.5);

  // These cases show which exponents share a display curve: 3 is cube root, 2.5 and 2 are square
  // root, 1.5 down to 2/3 are linear, 0.5 and 0.4 are squared, and 0.3 is cubed.
  const struct { double exponent; EDisplayCurve curve; } cases[] = {
    {3.0, eCurveCubeRoot}, {2.5, eCurveSquareRoot}, {2.0, eCurveSquareRoot}, {1.5, eCurveLinear},
    {1.0, eCurveLinear},   {2.0 / 3.0, eCurveLinear}, {0.5, eCurveSquared}, {0.4, eCurveSquared},
    {0.3, eCurveCubed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShapePowCurve(c.exponent).DisplayCurve(), c.curve) << "exponent " << c.exponent;
}

TEST(IParam, RedefiningFromItsOwnShapeKeepsThatShape)
{
  IParam param;
  param.DefineFrequency("Freq", 100, 20, 20000, 1);
  // Redefining the parameter with its own shape keeps the exp mapping, so the halfway point stays
  // at 632.46.
  param.DefineContinuous("Again", 100, 20, 20000, 1, "", 0, "", param.GetShape());
  EXPECT_NEAR(param.NormalizedToReal(0.5), 632.46, 0.005);
}

TEST(IParam, NoteTextsNameEachNoteWithItsOctave)
{
  IParam c4;
  // Range 59..61 gives three texts indexed from 0, and note 60 is C 4 under the default octave
  // numbering. Names without a sharp take a space before the octave.
  c4.DefineNote("Note", 1, 59, 61);
  EXPECT_EQ(c4.GetKind(), eKindEnum);
  EXPECT_EQ(c4.GetMax(), 2.0);
  ASSERT_EQ(c4.DisplayTextCount(), 3);
  EXPECT_STREQ(c4.DisplayTextFor(0), "B 3");
  EXPECT_STREQ(c4.DisplayTextFor(1), "C 4");
  EXPECT_STREQ(c4.DisplayTextFor(2), "C#4");

  IParam c3;
  // The false argument shifts the numbering so that note 60 is C 3 and note 0 is C -2.
  c3.DefineNote("Note", 0, 0, 127, 0, "", false);
  EXPECT_STREQ(c3.DisplayTextFor(0), "C -2");
  EXPECT_STREQ(c3.DisplayTextFor(60), "C 3");
  EXPECT_STREQ(c3.DisplayTextFor(127), "G 8");
}

TEST(IParam, DefineFromCopiesTheDefinitionWithARenamedName)
{
  IParam source;
  source.DefineContinuous("Low Gain", 1, -12, 12, 0.1, "dB", kParamFlagSignDisplay, "Low", ShapePowCurve(3.0),
                          eUnitDecibels, [](double v, std::string& text) { text = v > 0 ? "up" : "down"; });
  source.AddDisplayText(0, "Flat");
  source.SetRealValue(-4);

  IParam copy;
  // The search text Low is replaced by High in the name, and the empty group argument keeps the
  // source group. Label, kind, unit, flags, precision, shape, custom formatter and display texts
  // are all carried over, while the value resets to the default.
  copy.DefineFrom(source, "Low", "High", "");
  EXPECT_STREQ(copy.Name(), "High Gain");
  EXPECT_STREQ(copy.Group(), "Low");
  EXPECT_STREQ(copy.Label(), "dB");
  EXPECT_EQ(copy.GetKind(), eKindDouble);
  EXPECT_EQ(copy.GetUnitCode(), eUnitDecibels);
  EXPECT_EQ(copy.GetFlags(), kParamFlagSignDisplay);
  EXPECT_EQ(copy.GetPrecision(), 1);
  EXPECT_EQ(copy.RealValue(), 1.0); // the default, not the source's value
  EXPECT_EQ(copy.GetShape().DisplayCurve(), eCurveCubeRoot);
  EXPECT_EQ(Format(copy, 2), "up");
  double value = -1;
  EXPECT_STREQ(copy.DisplayTextAt(0, &value), "Flat");
  EXPECT_EQ(value, 0.0);

  IParam regrouped;
  // Mid does not occur in Low Gain, so the name is unchanged, and a non-empty group argument
  // replaces the source group.
  regrouped.DefineFrom(source, "Mid", "High", "Shelves");
  EXPECT_STREQ(regrouped.Name(), "Low Gain");
  EXPECT_STREQ(regrouped.Group(), "Shelves");
}

TEST(IParam, DefineFromKeepsTheSourceKind)
{
  IParam source;
  DefineOversampling(source);
  IParam copy;
  // Empty search, replacement and group strings copy the integer definition unchanged, texts
  // included.
  copy.DefineFrom(source, "", "", "");
  EXPECT_EQ(copy.GetKind(), eKindInt);
  EXPECT_EQ(Format(copy, 1), "Oversampling On");
}

TEST(IParam, FormatterOutputIsLimitedTo32Characters)
{
  IParam param;
  // The custom formatter writes 40 characters, and only the first 32 reach the result.
  param.DefineContinuous("p", 0, 0, 1, 0.1, "", 0, "", ShapeLinear(), eUnitCustom,
                         [](double, std::string& text) { text.assign(40, 'x'); });
  EXPECT_EQ(Format(param, 0.5), std::string(32, 'x'));
}

TEST(IParam, JsonDescribesTheParameterAndAppends)
{
  IParam trim;
  trim.DefineContinuous("Trim", 0, -12, 12, 0.1, "dB");
  std::string json = "[";
  // AppendJson adds to the end of the string, here after the opening bracket. It writes the fields
  // id, name, type, min, max, default and rate, with floats at six decimals.
  trim.AppendJson(json, 0);
  EXPECT_EQ(json, "[{\"id\":0, \"name\":\"Trim\", \"type\":\"float\", \"min\":-12.000000, \"max\":12.000000, "
                  "\"default\":0.000000, \"rate\":\"control\"}");

  // Switch, integer and choice definitions produce the types bool, int and enum.
  const struct { void (*define)(IParam&); const char* type; } kinds[] = {
    {[](IParam& p) { p.DefineSwitch("s", false); }, "bool"},
    {[](IParam& p) { p.DefineInteger("s", 0, 0, 1); }, "int"},
    {[](IParam& p) { p.DefineChoice("s", 0, {"a", "b"}); }, "enum"},
  };
  for (const auto& k : kinds)
  {
    IParam param;
    k.define(param);
    std::string text;
    param.AppendJson(text, 3);
    EXPECT_NE(text.find(std::string("\"type\":\"") + k.type + "\", "), std::string::npos) << text;
  }

  // names are escaped so the text is always valid JSON
  IParam odd;
  odd.DefineContinuous("say \"hi\"\\\n", 0, 0, 1, 0.1);
  std::string escaped;
  odd.AppendJson(escaped, 1);
  EXPECT_NE(escaped.find("\"name\":\"say \\\"hi\\\"\\\\\\u000a\", "), std::string::npos) << escaped;

  IParam reserved;
  std::string none;
  // An undefined parameter, whose kind is none, writes no type field.
  reserved.AppendJson(none, 11);
  EXPECT_EQ(none, "{\"id\":11, \"name\":\"\", \"min\":0.000000, \"max\":1.000000, \"default\":0.000000, "
                  "\"rate\":\"control\"}");
}

TEST(IParam, ValueOperationsDoNotAllocate)
{
  IParam param;
  param.DefineFrequency("Freq", 1000, 20, 20000, 1);
  // Only calls made while scope is alive are counted; the definition above may allocate.
  testsupport::AllocationScope scope;
  param.SetFromNormalized(0.3);
  param.SetRealValue(param.RealValue() + 1);
  // volatile keeps the two reads from being optimized away.
  volatile double sink = param.NormalizedValue() + param.LimitNormalized(0.7);
  (void)sink;
  param.ResetToDefault();
  EXPECT_EQ(scope.Count(), 0u);
  EXPECT_EQ(param.RealValue(), 1000.0);
}

TEST(TextHelpers, CopyAndFormatTruncateAndTerminate)
{
  char small[6];
  // The six-byte buffer takes five characters and a terminator, and a null source leaves an empty
  // string.
  CopyText(small, "Oversampling");
  EXPECT_STREQ(small, "Overs");
  CopyText(small, nullptr);
  EXPECT_STREQ(small, "");

  // The return value counts the characters actually written after truncation: 5 of the 9 that
  // 42-abcdef would need.
  EXPECT_EQ(FormatText(small, "%d-%s", 42, "abcdef"), 5);
  EXPECT_STREQ(small, "42-ab");

  std::string out = "x";
  // The existing text is kept and at most 4 characters are added; the call still returns true
  // although the input was cut.
  EXPECT_TRUE(AppendFormat(out, 4, "%s", "123456"));
  EXPECT_EQ(out, "x1234");
}
