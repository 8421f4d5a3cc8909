#include "IPlugSampleConversion.h"

#include "IPlugSampleConversionSets.h"

namespace iplug {

namespace {

struct Converters
{
  void (*toDouble)(const float*, double*, int);
  void (*toFloat)(const double*, float*, int);
};

// The compiler's detection also asks the system whether it saves the wider
// registers, so a set is never picked where the system would not keep it.
Converters Choose()
{
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f"))
    return {&conversion::ToDoubleAvx512, &conversion::ToFloatAvx512};
  if (__builtin_cpu_supports("avx2"))
    return {&conversion::ToDoubleAvx2, &conversion::ToFloatAvx2};
  return {&conversion::ToDoubleSse2, &conversion::ToFloatSse2};
}

// chosen when the library loads, so the audio thread never meets a first-use guard
const Converters gConverters = Choose();

} // namespace

void ConvertToDouble(const float* in, double* out, int n) { gConverters.toDouble(in, out, n); }

void ConvertToFloat(const double* in, float* out, int n) { gConverters.toFloat(in, out, n); }

} // namespace iplug
