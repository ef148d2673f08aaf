# The Linux desktop with the machine's own compiler, against a prefix made by
# tools/deps/build.sh linux:
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux.cmake \
#         -DKAV_DEPS_PREFIX="$(tools/deps/build.sh linux)"
# SDL2, SDL2_ttf and FreeType come from the prefix, static; everything else
# from Debian's packages, as without the prefix.

if(NOT KAV_DEPS_PREFIX AND DEFINED ENV{KAV_DEPS_PREFIX})
  set(KAV_DEPS_PREFIX "$ENV{KAV_DEPS_PREFIX}")
endif()
if(NOT KAV_DEPS_PREFIX OR NOT IS_DIRECTORY "${KAV_DEPS_PREFIX}")
  message(FATAL_ERROR "KAV_DEPS_PREFIX must name the prefix that tools/deps/build.sh linux prints")
endif()
# try_compile projects read this file again, without the cache.
set(ENV{KAV_DEPS_PREFIX} "${KAV_DEPS_PREFIX}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAV_DEPS_PREFIX)

find_program(CMAKE_C_COMPILER gcc)
find_program(CMAKE_CXX_COMPILER g++)

# The prefix is searched before the system, by find_package and find_library
# and by pkg-config (which still sees the system's own files after it).
# (No IN_LIST: this file is read before a project's cmake_minimum_required.)
list(FIND CMAKE_PREFIX_PATH "${KAV_DEPS_PREFIX}" kav_prefix_at)
if(kav_prefix_at EQUAL -1)
  list(INSERT CMAKE_PREFIX_PATH 0 "${KAV_DEPS_PREFIX}")
endif()
set(ENV{PKG_CONFIG_PATH} "${KAV_DEPS_PREFIX}/lib/pkgconfig")
unset(ENV{PKG_CONFIG_LIBDIR})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
