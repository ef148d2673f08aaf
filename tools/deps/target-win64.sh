# shellcheck shell=bash disable=SC2034
# 64-bit Windows (MinGW-w64, posix threads) settings for tools/deps/build.sh.

target_check_tools() {
    local tool
    for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-ar; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "deps: $tool not found (./setup deps win64 installs g++-mingw-w64-x86-64-posix)" >&2
            return 1
        }
    done
}

# What the cache keys name of the toolchain: a new compiler rebuilds everything.
target_identity() {
    x86_64-w64-mingw32-gcc-posix --version 2>/dev/null | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
        mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 2>/dev/null || true
}

TARGET_CC=x86_64-w64-mingw32-gcc-posix
TARGET_AR=x86_64-w64-mingw32-ar
TARGET_CFLAGS="-O2"
# SDL's audio runs on a thread of its own on Windows.
TARGET_SDL2_OPTIONS=()
TARGET_SQLITE_FLAGS=""
