#pragma once
// Hosts hand over single-precision buffers and the processing runs in double:
// both conversions, at every block, on the widest instruction set the processor
// has (chosen once when the library loads).

namespace iplug {

// [audio thread] n values, n <= 0 converts nothing; no allocation, lock or system call
void ConvertToDouble(const float* in, double* out, int n);
// [audio thread] rounds to nearest, as a cast does
void ConvertToFloat(const double* in, float* out, int n);

} // namespace iplug
