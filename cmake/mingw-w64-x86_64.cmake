# Cross-compiling for 64-bit Windows with MinGW-w64 (its posix thread model, for std::thread),
# linked statically so that the executables run on a bare Windows; tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library inside each .exe: no DLL to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PSTOOLS_WINE NAMES wine wine64)
if(PSTOOLS_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PSTOOLS_WINE})
endif()
