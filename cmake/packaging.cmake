# `make install` and the Debian package: both programs, their manual pages, the sample reader
# with the other programs' helpers (it is an executable for this architecture), and, in the
# documentation folder, its source, the README, the copyright and the changelog.
include(GNUInstallDirs)
install(TARGETS selfdoc selfdoc-bind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PACKAGED_DIR}/selfdoc.1.gz ${PACKAGED_DIR}/selfdoc-bind.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(PROGRAMS ${SAMPLE_READER} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/selfdoc)
install(FILES ${SAMPLE_DOCUMENT} README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PACKAGED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The note to lintian is for the Debian package alone: a component that a plain `make install`
# leaves out (EXCLUDE_FROM_ALL) and the package names beside the default one.
if(TINFO_ARCHIVE AND SELFDOC_STATIC_TERMINFO)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME selfdoc COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selfdoc)
set(CPACK_PACKAGE_CONTACT "selfdoc developers <selfdoc-dev@lists.selfdoc.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal document reader whose executable carries its own document")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "selfdoc is a document reader whose executable carries its own document. An
author binds a text of up to 9,999 bytes into a copy of the reader with
selfdoc-bind; whoever runs that one file reads the document full screen in a
terminal, on an 80-column screen with a title row and a status row: scroll,
page, follow numbered links and menu picks, find text, and, where the document
allows it, print it or export it to a file.

The text can be written in a small markup (emphasis, links to named anchors)
that selfdoc-bind checks, naming the line and column of every mistake. The
reader shows code page 437 glyphs and box drawing in nineteen colour schemes.
A sample document, bound into a reader of its own, is installed as
/usr/libexec/selfdoc/selfdoc-sample.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
