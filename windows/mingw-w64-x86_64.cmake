# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which C++ threads and Qt need). Qt for Windows is built with
# this file, and the game with the toolchain file that Qt installs, which
# loads this one in turn.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TORVIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORVIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVIX_MINGW}-windres)

# Libraries and headers come from the MinGW tree only, never from the
# build machine's /usr; programs (the host's Qt tools among them) from the
# build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TORVIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
