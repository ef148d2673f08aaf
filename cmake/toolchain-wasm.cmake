# WebAssembly through Debian's emscripten, against a prefix made by
# tools/deps/build.sh wasm:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-wasm.cmake \
#         -DKAV_DEPS_PREFIX="$(tools/deps/build.sh wasm)"
# (emcmake cmake ... with the same options works too.) Emscripten's own
# toolchain file does the rest; this one puts the prefix ahead of the sysroot,
# whose SDL2 package is a stub that downloads a port.

if(NOT KAV_DEPS_PREFIX AND DEFINED ENV{KAV_DEPS_PREFIX})
  set(KAV_DEPS_PREFIX "$ENV{KAV_DEPS_PREFIX}")
endif()
if(NOT KAV_DEPS_PREFIX OR NOT IS_DIRECTORY "${KAV_DEPS_PREFIX}")
  message(FATAL_ERROR "KAV_DEPS_PREFIX must name the prefix that tools/deps/build.sh wasm prints")
endif()
# try_compile projects read this file again, without the cache.
set(ENV{KAV_DEPS_PREFIX} "${KAV_DEPS_PREFIX}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAV_DEPS_PREFIX)

# A configure check is a project of its own that reads this file again: what
# asking emscripten costs (a python start each) is asked once and handed down.
if(DEFINED ENV{KAV_EMSCRIPTEN_ROOT})
  set(KAV_EMSCRIPTEN_ROOT "$ENV{KAV_EMSCRIPTEN_ROOT}")
else()
  find_program(KAV_EM_CONFIG em-config)
  if(NOT KAV_EM_CONFIG)
    message(FATAL_ERROR "em-config not found: install emscripten (./setup deps wasm)")
  endif()
  execute_process(COMMAND "${KAV_EM_CONFIG}" EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE KAV_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_result)
  if(NOT em_result EQUAL 0 OR NOT EXISTS "${KAV_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "em-config EMSCRIPTEN_ROOT gave no emscripten tree ('${KAV_EMSCRIPTEN_ROOT}')")
  endif()
  set(ENV{KAV_EMSCRIPTEN_ROOT} "${KAV_EMSCRIPTEN_ROOT}")
endif()
# Emscripten's file runs emcc -v twice unless these are known.
foreach(known CMAKE_C_COMPILER_VERSION CMAKE_CXX_COMPILER_VERSION EMSCRIPTEN_VERSION)
  if(NOT ${known} AND DEFINED ENV{KAV_${known}})
    set(${known} "$ENV{KAV_${known}}")
  endif()
endforeach()

# Built programs run under node. Node 20's fetch would load the .wasm by URL
# and fail on a file path, and it refuses emcmake's --experimental-wasm-threads.
find_program(KAV_NODE NAMES node nodejs)
if(KAV_NODE AND (NOT CMAKE_CROSSCOMPILING_EMULATOR OR CMAKE_CROSSCOMPILING_EMULATOR MATCHES "--experimental-wasm-threads"))
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KAV_NODE};--no-experimental-fetch" CACHE FILEPATH "runs built programs" FORCE)
endif()

set(CMAKE_FIND_ROOT_PATH "${KAV_DEPS_PREFIX}")
include("${KAV_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
foreach(known CMAKE_C_COMPILER_VERSION CMAKE_CXX_COMPILER_VERSION EMSCRIPTEN_VERSION)
  set(ENV{KAV_${known}} "${${known}}")
endforeach()

if(IS_DIRECTORY "${KAV_DEPS_PREFIX}/lib/cmake/SDL2")
  set(SDL2_DIR "${KAV_DEPS_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2's package, from the prefix" FORCE)
endif()
# emcc puts its own SDL 1 headers on every include path, as system ones; a
# plain -I comes before them, so <SDL.h> is SDL2's.
if(IS_DIRECTORY "${KAV_DEPS_PREFIX}/include/SDL2")
  set(CMAKE_C_FLAGS_INIT "-I${KAV_DEPS_PREFIX}/include/SDL2")
  set(CMAKE_CXX_FLAGS_INIT "-I${KAV_DEPS_PREFIX}/include/SDL2")
endif()

# pkg-config sees the prefix only.
set(ENV{PKG_CONFIG_LIBDIR} "${KAV_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# emcc's JS optimiser (at -O1 and above) needs Debian's acorn, which a node not
# from Debian does not find by itself.
if(EXISTS /usr/share/nodejs/acorn)
  set(kav_node_path "$ENV{NODE_PATH}")
  if(kav_node_path STREQUAL "")
    set(kav_node_path "/usr/share/nodejs")
  elseif(NOT kav_node_path MATCHES "(^|:)/usr/share/nodejs(:|$)")
    set(kav_node_path "/usr/share/nodejs:${kav_node_path}")
  endif()
  set(ENV{NODE_PATH} "${kav_node_path}")
  set(CMAKE_C_LINKER_LAUNCHER env "NODE_PATH=${kav_node_path}")
  set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${kav_node_path}")
endif()
