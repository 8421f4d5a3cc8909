# Code for one instruction set lives in a file of its own (Name_sse2.cpp, Name_avx2.cpp,
# Name_avx512.cpp), compiled with that set's flags; the code picks a set at run time.
set(IPLUG_ISA_FLAGS_sse2 -msse2)
set(IPLUG_ISA_FLAGS_avx2 -mavx2 -mfma)
# GCC 12's AVX-512 intrinsics start from undefined registers, which its own warnings flag
set(IPLUG_ISA_FLAGS_avx512 -mavx512f -mavx2 -mfma -Wno-uninitialized -Wno-maybe-uninitialized)

# iplug_isa_source(file isa [options...]): compiles file for the set isa, with any further options.
function(iplug_isa_source file isa)
  set(options ${IPLUG_ISA_FLAGS_${isa}} ${ARGN})
  # GCC does not align the stack for 32- and 64-byte spills on Windows: let every vector move be unaligned
  if(TALVEN_PLATFORM STREQUAL "win" AND NOT isa STREQUAL "sse2")
    list(APPEND options -Wa,-muse-unaligned-vector-move)
  endif()
  set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
