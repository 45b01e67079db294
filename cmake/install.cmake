# Install rules and the Debian package: both programs into bin/, their manual pages into
# share/man/man1, the copyright and changelog into share/doc/pstools, the bash completions, and
# `cpack` in the build folder makes one .deb holding them.
include(GNUInstallDirs)

install(TARGETS lumidex dotwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Lints and packaging tools expect what a Debian package holds: programs without a .comment
# section (the compiler's notes), stripped by --strip or by CPack.
if(CMAKE_OBJCOPY)
    install(CODE "foreach(tool lumidex dotwell)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${tool}\")
    endforeach()")
endif()

# Manual pages and the changelog are installed compressed, as Debian packages carry them
# (gzip -9n: no name and no time stamp, so the same text gives the same bytes).
find_program(PSTOOLS_GZIP gzip REQUIRED)
function(pstools_gzipped source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND sh -c "\"$0\" -9n <\"$1\" >\"$2\"" ${PSTOOLS_GZIP} ${source}
                               ${output}
                       DEPENDS ${source}
                       VERBATIM)
endfunction()

foreach(page lumidex.1 dotwell.1)
    pstools_gzipped(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page}.gz)
    list(APPEND pstools_man_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
# The changelog's newest entry carries the project's one version.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog
               @ONLY)
pstools_gzipped(${PROJECT_BINARY_DIR}/doc/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_target(man_pages ALL DEPENDS ${pstools_man_pages} ${PROJECT_BINARY_DIR}/doc/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
# A build of only the programs (as scripts/demo makes) still installs and packages whole.
add_dependencies(lumidex man_pages)
add_dependencies(dotwell man_pages)
install(FILES ${pstools_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/completion/lumidex ${PROJECT_SOURCE_DIR}/completion/dotwell
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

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
and the dropping of control-D lines.
lumidex's banner carries its own version text, 1.00.4; dotwell --version
prints the package version.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "pstools developers <pstools@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)

# The library dependencies come from dpkg-shlibdeps (dpkg-dev) where it is installed;
# otherwise the runtime libraries that every C++ program here links are named by hand: the C
# library alone where the C++ runtime is linked in.
find_program(PSTOOLS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PSTOOLS_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    if(PSTOOLS_STATIC_CXX_RUNTIME AND NOT PSTOOLS_SANITIZE AND NOT PSTOOLS_THREAD_SANITIZE)
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
    else()
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
    endif()
endif()

include(CPack)
