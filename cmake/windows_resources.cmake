# Windows programs carry a version resource and an application manifest:
# selfdoc_windows_resources(TARGET DESCRIPTION) gives TARGET both.
enable_language(RC)
string(REPLACE "." "," SELFDOC_RC_VERSION_COMMAS "${PROJECT_VERSION},0")
set(SELFDOC_RC_VERSION "${PROJECT_VERSION}.0")
function(selfdoc_windows_resources target description)
  set(SELFDOC_RC_NAME ${target})
  set(SELFDOC_RC_FILE ${target}.exe)
  set(SELFDOC_RC_DESCRIPTION "${description}")
  set(SELFDOC_RC_MANIFEST ${CMAKE_BINARY_DIR}/generated/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${SELFDOC_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in
                 ${CMAKE_BINARY_DIR}/generated/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/generated/${target}.rc PROPERTIES
                              OBJECT_DEPENDS ${SELFDOC_RC_MANIFEST})
endfunction()
