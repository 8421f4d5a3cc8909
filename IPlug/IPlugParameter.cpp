/*
 * Defines a parameter's range, step, value, display texts and curve, and converts between its real
 * value, the normalized 0..1 position hosts use, and display text. Every Define* helper funnels
 * into DefineContinuous, and each sets mKind only while it is still eKindNone, so the outermost
 * helper called decides the kind. A Shape maps between normalized and real values.
 * DefineContinuous clones the given shape and calls Prepare after the range is set, which ShapeExp
 * needs because it caches that range. Limit snaps values to the step and clamps them, and text
 * goes out through FormatValue and back in through ParseValue, both preferring exact-match display
 * texts.
 */
#include "IPlugParameter.h"

#include "IPlugUtilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace iplug {

namespace {

// Caps precision, so a step that never becomes whole, such as 1/3, gives 6 decimals.
constexpr int kMaxStepDecimals = 6;
// Lower end the exponential shape uses when the range starts at or below zero, where a log is
// undefined.
constexpr double kExpLowestMin = 1e-8;
// Size limit passed to AppendFormat for each piece of the JSON text.
constexpr std::size_t kMaxJsonPiece = 8192;

// Indexed by the kind's integer value; a null entry writes no "type" key.
constexpr const char* kKindJsonTypes[] = {nullptr, "bool", "int", "enum", "float"};

// Every name is two characters wide, so naturals and sharps line up.
constexpr const char* kNoteNames[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
constexpr int kNotesPerOctave = 12;

// Tested in order; the first match wins, none means linear.
struct CurveRule
{
  bool above;
  double threshold;
  EDisplayCurve curve;
};
// Example: exponent 3 gives cube root, 2 square root, 0.3 cubed and 0.5 squared, while 1 matches
// no rule and stays linear.
constexpr CurveRule kPowCurveRules[] = {
  {true, 2.5, eCurveCubeRoot},
  {true, 1.5, eCurveSquareRoot},
  {false, 0.4, eCurveCubed},
  {false, 2.0 / 3.0, eCurveSquared},
};

int DecimalsForStep(double step)
{
  int decimals = 0;
  // Example: step 0.25 becomes 2.5, then 25, giving 2 decimals; step 1 gives 0.
  while (decimals < kMaxStepDecimals && step != std::floor(step))
  {
    ++decimals;
    step *= 10.0;
  }
  return decimals;
}

// Half away from zero; NaN and values beyond int give 0 or the nearest int limit
// instead of an undefined conversion.
int RoundToInt(double value)
{
  if (std::isnan(value))
    return 0;
  const double rounded = std::round(value);
  // Example: 2.5 gives 3, -2.5 gives -3 and 1e20 gives INT_MAX.
  if (rounded <= static_cast<double>(INT_MIN))
    return INT_MIN;
  if (rounded >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(rounded);
}

// "-0.0", "+0.00" and the like: a number that rounded to zero at the shown precision.
bool IsSignedZeroText(const char* text)
{
  // Example: "-0.00" is true; "-0.01" is false, and so is "-" alone, because no digit was seen.
  if (text[0] != '-' && text[0] != '+')
    return false;
  bool sawDigit = false;
  for (const char* c = text + 1; *c != '\0'; ++c)
  {
    if (*c == '0')
      sawDigit = true;
    else if (*c != '.')
      return false;
  }
  return sawDigit;
}

int FloorDiv(int a, int b)
{
  const int q = a / b;
  // Rounds toward minus infinity for a positive divisor: FloorDiv(-1, 12) is -1, where plain
  // division gives 0.
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int FloorMod(int a, int b)
{
  // FloorMod(-1, 12) is 11, so the result stays within 0..b-1 for a positive b.
  return a - FloorDiv(a, b) * b;
}

} // namespace

// --- Shapes -------------------------------------------------------------------------

void Shape::Prepare(const IParam&) {}

std::unique_ptr<Shape> ShapeLinear::Clone() const
{
  return std::make_unique<ShapeLinear>(*this);
}

EDisplayCurve ShapeLinear::DisplayCurve() const
{
  return eCurveLinear;
}

double ShapeLinear::MapToReal(double normalized, const IParam& param) const
{
  // Example: range 20..100 at 0.5 gives 60.
  return param.GetMin() + normalized * (param.GetMax() - param.GetMin());
}

double ShapeLinear::MapToNormalized(double real, const IParam& param) const
{
  // An empty range divides by zero, and RealToNormalized turns the NaN into 0 or clamps the
  // infinity.
  return (real - param.GetMin()) / (param.GetMax() - param.GetMin());
}

ShapePowCurve::ShapePowCurve(double exponent)
  : mExponent(exponent)
{
}

std::unique_ptr<Shape> ShapePowCurve::Clone() const
{
  return std::make_unique<ShapePowCurve>(*this);
}

EDisplayCurve ShapePowCurve::DisplayCurve() const
{
  for (const CurveRule& rule : kPowCurveRules)
  {
    if (rule.above ? mExponent > rule.threshold : mExponent < rule.threshold)
      return rule.curve;
  }
  return eCurveLinear;
}

double ShapePowCurve::MapToReal(double normalized, const IParam& param) const
{
  // Example: exponent 2 over 0..100 maps 0.5 to 25.
  return param.GetMin() + std::pow(normalized, mExponent) * (param.GetMax() - param.GetMin());
}

double ShapePowCurve::MapToNormalized(double real, const IParam& param) const
{
  // Inverse of MapToReal: 25 over 0..100 with exponent 2 gives sqrt(0.25) = 0.5.
  return std::pow((real - param.GetMin()) / (param.GetMax() - param.GetMin()), 1.0 / mExponent);
}

std::unique_ptr<Shape> ShapeExp::Clone() const
{
  return std::make_unique<ShapeExp>(*this);
}

void ShapeExp::Prepare(const IParam& param)
{
  // A minimum at or below zero is replaced by kExpLowestMin so that both logs are defined.
  const double low = param.GetMin() > 0.0 ? param.GetMin() : kExpLowestMin;
  // Cached from the range; the Map functions ignore the parameter they are passed, so Prepare must
  // run again whenever min or max changes.
  mOffset = std::log(low);
  mScale = std::log(param.GetMax() / low);
  mLow = low;
  mHigh = param.GetMax();
}

EDisplayCurve ShapeExp::DisplayCurve() const
{
  return eCurveLog;
}

// exp(log) rounds: the ends are given exactly, so the top of the range is reachable (20000, not 19999.99...)
double ShapeExp::MapToReal(double normalized, const IParam&) const
{
  if (normalized <= 0.0)
    return mLow;
  if (normalized >= 1.0)
    return mHigh;
  // Example: range 20..20000 gives mOffset = log 20 and mScale = log 1000, so 0.5 maps to 20 *
  // sqrt(1000), about 632.5.
  return std::exp(normalized * mScale + mOffset);
}

double ShapeExp::MapToNormalized(double real, const IParam&) const
{
  if (real >= mHigh)
    return 1.0;
  // Values below mLow give a negative result, which RealToNormalized clamps to 0.
  return (std::log(real) - mOffset) / mScale;
}

// --- Definition ---------------------------------------------------------------------

IParam::IParam()
  : mShape(std::make_unique<ShapeLinear>())
{
}

IParam::~IParam() = default;

void IParam::DefineContinuous(const char* name, double defaultVal, double minVal, double maxVal, double step,
                              const char* label, int flags, const char* group, const Shape& shape,
                              EParamUnitCode unit, Formatter formatter)
{
  // Set only if no outer Define* helper has already chosen a kind.
  if (mKind == eKindNone)
    mKind = eKindDouble;

  CopyText(mName, name);
  CopyText(mLabel, label);
  CopyText(mGroup, group);

  mMin = minVal;
  // The range spans at least one step: min 0, max 0, step 1 gives max 1.
  mMax = (minVal + step > maxVal) ? minVal + step : maxVal;
  mStep = step;
  mDefault = defaultVal;
  mUnitCode = unit;
  mFlags = flags;
  mFormatter = std::move(formatter);
  // The default is stored through Limit, so it is snapped and clamped into the range just set.
  mValue.exchange(Limit(defaultVal));
  // Display precision follows the step: step 0.5 shows one decimal.
  mPrecision = DecimalsForStep(step);

  // Cloned and prepared only after mMin and mMax are final, since ShapeExp caches them.
  mShape = shape.Clone();
  mShape->Prepare(*this);
}

void IParam::DefineInteger(const char* name, int defaultVal, int minVal, int maxVal, const char* label,
                           int flags, const char* group)
{
  if (mKind == eKindNone)
    mKind = eKindInt;
  // Step 1 with the stepped flag, so every value snaps to a whole number.
  DefineContinuous(name, defaultVal, minVal, maxVal, 1.0, label, flags | kParamFlagStepped, group,
                   ShapeLinear(), eUnitCustom);
}

void IParam::DefineChoice(const char* name, int defaultVal, int count, const char* label, int flags,
                          const char* group, std::initializer_list<const char*> texts)
{
  if (mKind == eKindNone)
    mKind = eKindEnum;
  DefineInteger(name, defaultVal, 0, count - 1, label, flags | kParamFlagStepped, group);

  int value = 0;
  for (const char* text : texts)
  {
    // Texts beyond count, and everything from the first null on, are not added: count 3 with four
    // texts adds three.
    if (value >= count || text == nullptr)
      break;
    AddDisplayText(value++, text);
  }
}

void IParam::DefineChoice(const char* name, int defaultVal, std::initializer_list<const char*> texts, int flags,
                          const char* group)
{
  if (mKind == eKindNone)
    mKind = eKindEnum;
  const int count = static_cast<int>(texts.size());
  // The count comes from the list, so each text gets a value from 0 upward; the label is empty.
  DefineContinuous(name, defaultVal, 0.0, count - 1, 1.0, "", flags | kParamFlagStepped, group, ShapeLinear(),
                   eUnitCustom);

  int value = 0;
  for (const char* text : texts)
    AddDisplayText(value++, text);
}

void IParam::DefineSwitch(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                          const char* offText, const char* onText)
{
  if (mKind == eKindNone)
    mKind = eKindBool;
  // Defined as a two-value choice; the off and on texts then go at values 0 and 1.
  DefineChoice(name, defaultVal ? 1 : 0, 2, label, flags | kParamFlagStepped, group);
  AddDisplayText(0.0, offText);
  AddDisplayText(1.0, onText);
}

void IParam::DefineFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                             int flags, const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, step, "Hz", flags, group, ShapeExp(), eUnitFrequency);
}

void IParam::DefineGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags,
                        const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, step, "dB", flags, group, ShapeLinear(), eUnitDecibels);
}

void IParam::DefinePercent(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                           const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, 1.0, "%", flags, group, ShapeLinear(), eUnitPercent);
}

void IParam::DefineMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                                const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, 1.0, "ms", flags, group, ShapeLinear(), eUnitMilliseconds);
}

void IParam::DefineSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step,
                           int flags, const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, step, "Seconds", flags, group, ShapeLinear(), eUnitSeconds);
}

void IParam::DefineAngle(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                         const char* group)
{
  DefineContinuous(name, defaultVal, minVal, maxVal, 1.0, "degrees", flags, group, ShapeLinear(), eUnitDegrees);
}

void IParam::DefineNote(const char* name, int defaultVal, int lowestNote, int highestNote, int flags,
                        const char* group, bool middleCisC4)
{
  // Values run from 0 to count-1, each an offset from lowestNote.
  DefineChoice(name, defaultVal, highestNote - lowestNote + 1, "", flags, group);

  // Example: note 60 prints "C 4" with middleCisC4 and "C 3" without it; note -1 without it prints
  // "B -3".
  const int octaveShift = middleCisC4 ? 1 : 2;
  for (int note = lowestNote; note <= highestNote; ++note)
  {
    // floor division keeps a negative note number inside the name table
    char text[kMaxParamTextLen];
    FormatText(text, "%s%i", kNoteNames[FloorMod(note, kNotesPerOctave)],
               FloorDiv(note, kNotesPerOctave) - octaveShift);
    AddDisplayText(note - lowestNote, text);
  }
}

void IParam::DefineFrom(const IParam& source, const char* search, const char* replacement, const char* newGroup)
{
  if (mKind == eKindNone)
    mKind = source.mKind;

  std::string name = source.mName;
  if (search != nullptr && search[0] != '\0')
  {
    // Only the first occurrence of search is replaced, and a null replacement removes it.
    const std::size_t at = name.find(search);
    if (at != std::string::npos)
      name.replace(at, std::strlen(search), replacement != nullptr ? replacement : "");
  }
  // A null or empty newGroup keeps the source's group.
  const char* group = (newGroup != nullptr && newGroup[0] != '\0') ? newGroup : source.mGroup;

  // copies first: the source may be this parameter
  Formatter formatter = source.mFormatter;
  const std::vector<IDisplayText> texts = source.mDisplayTexts;
  DefineContinuous(name.c_str(), source.mDefault, source.mMin, source.mMax, source.mStep, source.mLabel,
                   source.mFlags, group, *source.mShape, source.mUnitCode, std::move(formatter));
  // The source's texts are appended after any texts this parameter already holds.
  mDisplayTexts.insert(mDisplayTexts.end(), texts.begin(), texts.end());
}

// --- Values -------------------------------------------------------------------------

void IParam::SetRealValue(double value)
{
  // Every stored value goes through Limit, so it is snapped and clamped.
  mValue.exchange(Limit(value));
}

void IParam::ResetToDefault()
{
  mValue.exchange(mDefault);
}

double IParam::NormalizedToReal(double normalized) const
{
  // Out-of-range positions would leave the curve (a power of a negative number);
  // NaN passes through to Limit, which answers the default.
  if (normalized < 0.0)
    normalized = 0.0;
  else if (normalized > 1.0)
    normalized = 1.0;
  // Example: a linear range 0..100 clamps normalized 1.5 to 1 and gives 100.
  return Limit(mShape->MapToReal(normalized, *this));
}

double IParam::RealToNormalized(double real) const
{
  // The real value is limited first, so out-of-range input still lands on the curve.
  const double normalized = mShape->MapToNormalized(Limit(real), *this);
  if (std::isnan(normalized)) // empty range, or a log of a non-positive value
    return 0.0;
  return std::clamp(normalized, 0.0, 1.0);
}

void IParam::SetFromNormalized(double normalized)
{
  SetRealValue(NormalizedToReal(normalized));
}

double IParam::NormalizedValue() const
{
  return RealToNormalized(RealValue());
}

double IParam::Limit(double value) const
{
  if (std::isnan(value))
    value = mDefault;
  // Snapping rounds to a multiple of mStep counted from zero: step 0.5 turns 1.3 into 1.5.
  if ((mFlags & kParamFlagStepped) && mStep > 0.0)
    value = std::round(value / mStep) * mStep;
  // argument order makes a NaN default come out as mMin
  return std::min(mMax, std::max(mMin, value));
}

double IParam::LimitNormalized(double normalized) const
{
  // A round trip through the real value applies stepping and clamping: an integer 0..10 turns 0.33
  // into 3.3, then 3, then 0.3.
  return RealToNormalized(NormalizedToReal(normalized));
}

void IParam::GetRange(double& minVal, double& maxVal) const
{
  minVal = mMin;
  maxVal = mMax;
}

// --- Display ------------------------------------------------------------------------

void IParam::AddDisplayText(double value, const char* text)
{
  IDisplayText entry{value, {}};
  CopyText(entry.text, text);
  mDisplayTexts.push_back(entry);
}

const char* IParam::DisplayTextFor(double value) const
{
  for (const IDisplayText& entry : mDisplayTexts)
  {
    // Exact floating comparison, so only a value stored exactly matches, as whole-number choice
    // values do.
    if (entry.value == value)
      return entry.text;
  }
  return "";
}

const char* IParam::DisplayTextAt(int index, double* value) const
{
  // An out-of-range index gives an empty text and leaves value untouched.
  if (index < 0 || index >= DisplayTextCount())
    return "";
  const IDisplayText& entry = mDisplayTexts[static_cast<std::size_t>(index)];
  if (value != nullptr)
    *value = entry.value;
  return entry.text;
}

bool IParam::ValueForDisplayText(const char* text, double& value) const
{
  if (text == nullptr)
    return false;
  for (const IDisplayText& entry : mDisplayTexts)
  {
    // Exact, case-sensitive match; the first matching entry wins.
    if (std::strcmp(entry.text, text) == 0)
    {
      value = entry.value;
      return true;
    }
  }
  return false;
}

void IParam::FormatValue(double value, bool normalized, std::string& text, bool useDisplayTexts) const
{
  // Normalized input is first mapped, clamped and limited to a real value.
  if (normalized)
    value = NormalizedToReal(value);

  text.clear();
  if (mFormatter)
  {
    // A custom formatter wins over display texts and the number, and its text is cut to
    // kMaxParamDisplayLen.
    mFormatter(value, text);
    if (text.size() > static_cast<std::size_t>(kMaxParamDisplayLen))
      text.resize(kMaxParamDisplayLen);
    return;
  }

  if (useDisplayTexts)
  {
    for (const IDisplayText& entry : mDisplayTexts)
    {
      if (entry.value != value)
        continue;
      if (entry.text[0] == '\0')
        break; // an empty text falls back to the number
      text = entry.text;
      return;
    }
  }
  FormatNumber(value, text);
}

void IParam::FormatNumber(double value, std::string& text) const
{
  double shown = (mFlags & kParamFlagNegateDisplay) ? -value : value;
  if (shown == 0.0)
    shown = 0.0; // drops the sign of -0.0

  const bool sign = (mFlags & kParamFlagSignDisplay) != 0;
  char buffer[kMaxParamDisplayLen + 1];
  auto print = [&](double number) {
    // With no decimals the value goes through RoundToInt and %d, which never shows a plus sign.
    if (mPrecision == 0)
      FormatText(buffer, "%d", RoundToInt(number));
    else if (sign && number != 0.0)
      FormatText(buffer, "%+.*f", mPrecision, number);
    else
      FormatText(buffer, "%.*f", mPrecision, number);
  };

  // Example: with sign display and one decimal, 0.04 first prints "+0.0", is caught below and
  // reprints as "0.0".
  print(shown);
  // a small number that rounds to zero shows as a plain zero, never "-0.0" or "+0.0"
  if (IsSignedZeroText(buffer))
    print(0.0);
  text = buffer;
}

void IParam::FormatValueWithLabel(std::string& text, bool useDisplayTexts) const
{
  FormatValue(RealValue(), false, text, useDisplayTexts);
  const char* label = UnitLabel();
  // The label is added after one space, and not at all when UnitLabel is empty.
  if (label[0] != '\0')
  {
    text += ' ';
    text += label;
  }
}

double IParam::ParseValue(const char* text) const
{
  if (text == nullptr)
    text = "";

  double value = 0.0;
  // Display texts are tried first, so a text such as "On" parses exactly to its value.
  if (!mDisplayTexts.empty() && ValueForDisplayText(text, value))
    return value;
  // A bool or enum text with no matching display text gives 0.
  if (mKind == eKindBool || mKind == eKindEnum)
    return 0.0;

  // Text that does not begin with a number reads as 0, which Limit then clamps into range.
  value = std::strtod(text, nullptr);
  // Negated back, since the display shows the negated value.
  if (mFlags & kParamFlagNegateDisplay)
    value = -value;
  return Limit(value);
}

const char* IParam::UnitLabel() const
{
  // trunc instead of an int cast: same result in range, defined for any value
  return DisplayTextFor(std::trunc(RealValue()))[0] != '\0' ? "" : mLabel;
}

void IParam::AppendJson(std::string& json, int index) const
{
  const int kind = static_cast<int>(mKind);
  // Kinds outside the table, or with a null entry, write no type key.
  const char* type = (kind >= 0 && kind < static_cast<int>(std::size(kKindJsonTypes))) ? kKindJsonTypes[kind] : nullptr;

  AppendFormat(json, kMaxJsonPiece, "{");
  AppendFormat(json, kMaxJsonPiece, "\"id\":%i, ", index);
  // names are escaped so the output stays valid JSON whatever a plug-in calls its parameters
  std::string name;
  AppendJsonEscaped(name, mName);
  AppendFormat(json, kMaxJsonPiece, "\"name\":\"%s\", ", name.c_str());
  if (type != nullptr)
    AppendFormat(json, kMaxJsonPiece, "\"type\":\"%s\", ", type);
  // %f writes six decimals, so 0.5 appears as 0.500000.
  AppendFormat(json, kMaxJsonPiece, "\"min\":%f, ", mMin);
  AppendFormat(json, kMaxJsonPiece, "\"max\":%f, ", mMax);
  AppendFormat(json, kMaxJsonPiece, "\"default\":%f, ", mDefault);
  // Every parameter is written as a control-rate entry.
  AppendFormat(json, kMaxJsonPiece, "\"rate\":\"control\"");
  AppendFormat(json, kMaxJsonPiece, "}");
}

} // namespace iplug
