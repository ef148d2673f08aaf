# 64-bit Windows through Debian's MinGW-w64 (the posix thread model), against
# a prefix made by tools/deps/build.sh win64:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-win64.cmake \
#         -DKAV_DEPS_PREFIX="$(tools/deps/build.sh win64)"
# Programs are linked statically (one .exe, no MinGW DLLs beside it) and run
# under wine for try_run and tests.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KAV_MINGW x86_64-w64-mingw32)

if(NOT KAV_DEPS_PREFIX AND DEFINED ENV{KAV_DEPS_PREFIX})
  set(KAV_DEPS_PREFIX "$ENV{KAV_DEPS_PREFIX}")
endif()
if(NOT KAV_DEPS_PREFIX OR NOT IS_DIRECTORY "${KAV_DEPS_PREFIX}")
  message(FATAL_ERROR "KAV_DEPS_PREFIX must name the prefix that tools/deps/build.sh win64 prints")
endif()
# try_compile projects read this file again, without the cache.
set(ENV{KAV_DEPS_PREFIX} "${KAV_DEPS_PREFIX}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAV_DEPS_PREFIX)

# The posix flavour: std::thread and std::mutex work (the win32 one has neither).
find_program(CMAKE_C_COMPILER ${KAV_MINGW}-gcc-posix)
find_program(CMAKE_CXX_COMPILER ${KAV_MINGW}-g++-posix)
find_program(CMAKE_RC_COMPILER ${KAV_MINGW}-windres)
find_program(CMAKE_AR ${KAV_MINGW}-ar)
find_program(CMAKE_RANLIB ${KAV_MINGW}-ranlib)
if(NOT CMAKE_C_COMPILER OR NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "${KAV_MINGW}-g++-posix not found: install g++-mingw-w64-x86-64-posix (./setup deps win64)")
endif()

set(CMAKE_FIND_ROOT_PATH "${KAV_DEPS_PREFIX}" /usr/${KAV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KAV_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(KAV_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KAV_WINE}")
endif()

# pkg-config sees the prefix only.
set(ENV{PKG_CONFIG_LIBDIR} "${KAV_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
