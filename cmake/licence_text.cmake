# The text a reader prints with --licence: selfdoc's licence (LICENSE), then the notices of the
# libraries linked into that reader (packaging/notices/NAME.txt for each NAME given), made when
# the build is configured. The target gets it as a source that defines LicenceText(); the text
# itself is also written to generated/TARGET_licence.txt, for the web page.
function(selfdoc_licence_text target)
  set(rule "----------------------------------------------------------------------")
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
  set(text "selfdoc ${PROJECT_VERSION} is free software under the zlib licence:\n\n${licence}")
  set(inputs ${CMAKE_SOURCE_DIR}/LICENSE)
  if(ARGN)
    string(APPEND text "\nThis program also carries code of other projects, under these notices:\n")
    foreach(notice ${ARGN})
      set(path ${CMAKE_SOURCE_DIR}/packaging/notices/${notice}.txt)
      file(READ ${path} body)
      string(APPEND text "\n${rule}\n\n${body}")
      list(APPEND inputs ${path})
    endforeach()
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs})
  set(SELFDOC_LICENCE_TEXT "${text}")
  set(SELFDOC_LICENCE_READER ${target})
  configure_file(${CMAKE_SOURCE_DIR}/app/licence_text.cpp.in
                 ${CMAKE_BINARY_DIR}/generated/${target}_licence.cpp @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/licence_text.txt.in
                 ${CMAKE_BINARY_DIR}/generated/${target}_licence.txt @ONLY)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}_licence.cpp)
  endif()
endfunction()
