# The Windows package: `cpack` in the windows build folder makes one ZIP holding both .exe files
# (linked statically: nothing else to install), the manual pages as plain text (each with its
# Windows section, the examples in cmd.exe's forms), the licence and the README.
install(TARGETS lumidex dotwell RUNTIME DESTINATION .)

# The manual pages rendered to plain text on the build machine (no overstrikes, no escapes), with
# the CR LF line ends of Windows text files.
find_program(PSTOOLS_GROFF groff REQUIRED)
foreach(page lumidex dotwell)
    set(text ${PROJECT_BINARY_DIR}/man/${page}.txt)
    add_custom_command(OUTPUT ${text}
                       COMMAND sh -c "\"$0\" -man -Tascii -P-cbou \"$1\" | sed 's/$/\\r/' >\"$2\""
                               ${PSTOOLS_GROFF} ${PROJECT_SOURCE_DIR}/man/${page}.1 ${text}
                       DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
                       VERBATIM)
    list(APPEND pstools_man_texts ${text})
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
add_custom_target(man_texts ALL DEPENDS ${pstools_man_texts})
install(FILES ${pstools_man_texts} ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pstools)
set(CPACK_PACKAGE_VENDOR "pstools developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pstools-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
