// Which instruction sets this processor and system run. The compiler's
// detection also asks the system whether it saves the wider registers
// (XGETBV), so AVX is never picked where the system would not keep it.
#include "EngineKernel.h"

namespace talven {

bool IsaSupported(EIsa isa)
{
  __builtin_cpu_init();
  switch (isa)
  {
  case EIsa::eSse2: return true;
  case EIsa::eAvx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  case EIsa::eAvx512:
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  default: return false;
  }
}

EIsa BestIsa()
{
  static const EIsa best = [] {
    for (EIsa isa : {EIsa::eAvx512, EIsa::eAvx2})
      if (IsaSupported(isa))
        return isa;
    return EIsa::eSse2;
  }();
  return best;
}

const KernelOps* KernelFor(EIsa isa)
{
  if (isa == EIsa::eAuto)
    isa = BestIsa();
  if (!IsaSupported(isa))
    return nullptr;
  static const KernelOps* const kKernels[] = {&kKernelSse2, &kKernelAvx2, &kKernelAvx512};
  return kKernels[static_cast<int>(isa)];
}

} // namespace talven
