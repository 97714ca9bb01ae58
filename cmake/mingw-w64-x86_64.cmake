# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which the C++
# runtime's threads and GoogleTest need). Everything is linked statically, so an .exe runs with
# no DLL beside it. Programs built here run on Linux through wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Debian's wine64 package puts the loader in /usr/lib/wine; the `wine` package adds it to PATH.
find_program(SELFDOC_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(SELFDOC_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SELFDOC_WINE64})
endif()
