# Our own code builds warning-free; third-party headers come in as SYSTEM.
# Warnings are errors only where asked for: the test command's trees turn TALVEN_WERROR on (or export
# TALVEN_WERROR=ON before configuring), while a user's plain Debug or Release build with another compiler
# or library version still builds. The fuzzing tree's clang has extra warnings and keeps it off.
if(DEFINED ENV{TALVEN_WERROR})
  set(TALVEN_WERROR_DEFAULT $ENV{TALVEN_WERROR})
else()
  set(TALVEN_WERROR_DEFAULT OFF)
endif()
option(TALVEN_WERROR "Treat warnings in our own code as errors" ${TALVEN_WERROR_DEFAULT})
function(talven_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TALVEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
