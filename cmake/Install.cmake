# Where `cmake --install` puts things under the prefix: the tools in bin/, LV2 bundles in lib/lv2/ (LV2's default
# search path for /usr and /usr/local, not multiarch), AAX module bundles in lib/aax/. The tools find the module
# through the relative path from bin/ to lib/aax/, so an installed tree can move.
set(TALVEN_INSTALL_BINDIR bin)
set(TALVEN_INSTALL_LV2DIR lib/lv2)
set(TALVEN_INSTALL_AAXDIR lib/aax)
file(RELATIVE_PATH TALVEN_INSTALL_BIN_TO_AAX /prefix/${TALVEN_INSTALL_BINDIR} /prefix/${TALVEN_INSTALL_AAXDIR})

# iplug_install_aax_module(target name): installs the module of bundle name as AAXDIR/name.aaxplugin/Contents/<arch>/.
function(iplug_install_aax_module target name)
  set(destination ${TALVEN_INSTALL_AAXDIR}/${name}.aaxplugin/Contents/${TALVEN_MODULE_ARCH_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${destination} RUNTIME DESTINATION ${destination})
endfunction()

# talven_install_tools(targets...): installs programs into bin/.
function(talven_install_tools)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${TALVEN_INSTALL_BINDIR})
endfunction()
