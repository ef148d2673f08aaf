# shellcheck shell=bash disable=SC2034
# WebAssembly settings for tools/deps/build.sh (and the recipes it runs).

target_check_tools() {
    local tool
    for tool in emcc emar em-config node; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "deps: $tool not found (./setup deps wasm installs emscripten)" >&2
            return 1
        }
    done
}

# What the cache keys name of the toolchain: a new compiler rebuilds everything.
target_identity() {
    emcc --version 2>/dev/null | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' emscripten clang-14 lld-14 llvm-14 binaryen 2>/dev/null || true
}

# emcc's optimiser needs Debian's acorn when node is not Debian's own.
[[ -d /usr/share/nodejs/acorn ]] && export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

TARGET_CC=emcc
TARGET_AR=emar
TARGET_CFLAGS="-O2"
# No threads on the web page (no pthreads, so no cross-origin isolation).
TARGET_SDL2_OPTIONS=(-DSDL_THREADS=OFF -DSDL_PTHREADS=OFF)
TARGET_SQLITE_FLAGS="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1"
