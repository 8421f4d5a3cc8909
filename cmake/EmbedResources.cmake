# talven_embed_resources(TARGET name PREFIX symbolPrefix BASE dir FILES file...)
# An INTERFACE library whose consumers carry the files as module resources, named by their
# file name in upper case between double quotes, typed by their upper-case extension:
# on Windows a generated resource script (compiled by windres), on Linux a generated source
# that includes the bytes with .incbin and registers its table while the module loads.
# The files are read at build time only; a changed file re-runs the configure step.
function(talven_embed_resources)
  cmake_parse_arguments(ER "" "TARGET;PREFIX;BASE" "FILES" ${ARGN})
  set(entries "")
  set(asm "")
  set(decls "")
  set(rc "// Generated from ${ER_BASE}: do not edit.\n// windres joins a string at the start of a line onto the previous line's, so each\n// resource follows a LANGUAGE statement (neutral, which the lookup finds first).\n")
  set(index 0)
  foreach(file ${ER_FILES})
    set(path ${ER_BASE}/${file})
    file(SHA256 ${path} hash)
    get_filename_component(name ${file} NAME)
    string(TOUPPER ${name} upperName)
    string(REGEX REPLACE "^.*\\." "" type ${upperName})
    set(sym ${ER_PREFIX}_${index})
    string(APPEND asm "  \".balign 16\\n.globl ${sym}\\n.hidden ${sym}\\n${sym}:\\n.incbin \\\"${path}\\\"\\n\"\n"
                      "  \".globl ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n\"\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[], ${sym}_end[]; // ${hash} ${file}\n")
    string(APPEND entries "  {\"${type}\", \"\\\"${upperName}\\\"\", ${sym}, static_cast<int>(${sym}_end - ${sym})},\n")
    string(APPEND rc "LANGUAGE 0, 0\n\"\"\"${upperName}\"\"\" ${type} \"${path}\" // ${hash}\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    math(EXPR index "${index} + 1")
  endforeach()

  add_library(${ER_TARGET} INTERFACE)
  target_link_libraries(${ER_TARGET} INTERFACE igraphics_resources)
  if(TALVEN_PLATFORM STREQUAL "win")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${ER_TARGET}.rc)
    file(CONFIGURE OUTPUT ${out} CONTENT "${rc}" @ONLY)
  else()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${ER_TARGET}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated from ${ER_BASE}: do not edit.
#include \"ModuleResources.h\"

__asm__(\".pushsection .rodata.${ER_PREFIX},\\\"a\\\",@progbits\\n\"
${asm}  \".popsection\\n\");

${decls}
namespace {

const iplug::igraphics::IModuleResource kModuleResources[] = {
${entries}};

[[maybe_unused]] const bool kRegistered = iplug::igraphics::RegisterModuleResources(
  kModuleResources, static_cast<int>(sizeof(kModuleResources) / sizeof(kModuleResources[0])));

} // namespace
" @ONLY)
  endif()
  target_sources(${ER_TARGET} INTERFACE ${out})
endfunction()
