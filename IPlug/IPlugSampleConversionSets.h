#pragma once
// The conversions once per instruction set, one file each
// (IPlugSampleConversion_<set>.cpp, compiled with that set's flags).

namespace iplug::conversion {

void ToDoubleSse2(const float* in, double* out, int n);
void ToFloatSse2(const double* in, float* out, int n);
void ToDoubleAvx2(const float* in, double* out, int n);
void ToFloatAvx2(const double* in, float* out, int n);
void ToDoubleAvx512(const float* in, double* out, int n);
void ToFloatAvx512(const double* in, float* out, int n);

} // namespace iplug::conversion
