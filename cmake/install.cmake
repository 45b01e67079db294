# Install rules and the Debian package: both programs into bin/, their manual pages into
# share/man/man1, and `cpack` in the build folder makes one .deb holding both.
include(GNUInstallDirs)

install(TARGETS lumidex dotwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as Debian packages carry them (gzip -9n: no name and
# no time stamp, so the same page gives the same bytes); plain where gzip is missing.
find_program(PSTOOLS_GZIP gzip)
foreach(page lumidex.1 dotwell.1)
    set(source ${PROJECT_SOURCE_DIR}/man/${page})
    if(PSTOOLS_GZIP)
        set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
        add_custom_command(OUTPUT ${compressed}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                           COMMAND sh -c "\"$0\" -9n <\"$1\" >\"$2\"" ${PSTOOLS_GZIP} ${source}
                                   ${compressed}
                           DEPENDS ${source}
                           VERBATIM)
        list(APPEND pstools_man_pages ${compressed})
    else()
        list(APPEND pstools_man_pages ${source})
    endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${pstools_man_pages})
# A build of only the programs (as scripts/demo makes) still installs and packages whole.
add_dependencies(lumidex man_pages)
add_dependencies(dotwell man_pages)
install(FILES ${pstools_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pstools)
set(CPACK_PACKAGE_VENDOR "pstools developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "PostScript file tools: a directory lister and a line-screen rewriter")
# The summary above is the first line of the control file's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "lumidex lists a folder of PostScript files with a classification flag string,
the header version, the approximate printed size, the name and the title, font
or procedure-set name of each file, or reports one file in detail.
dotwell rewrites a PostScript file in place for an imagesetter or printer: a
head comment, a lasting halftone line-screen change, a page timing prologue,
and the dropping of control-D lines.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "pstools developers <pstools@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)

# The library dependencies come from dpkg-shlibdeps (dpkg-dev) where it is installed;
# otherwise the runtime libraries that every C++ program here links are named by hand.
find_program(PSTOOLS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PSTOOLS_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

include(CPack)
