#!/usr/bin/env bash
# The portable layer on the other builds. Builds the golden grid (the game's
# maths and number text) natively, for the web (em++, run under node) and for
# 64-bit Windows (MinGW, run under wine64) and checks that all three print
# the same hashes; then runs the portable layer's own tests (files and the
# settings file on them, number text, background jobs) as a Windows program
# under wine64.
# Usage: tools/cross-check.sh [scratch-dir]; exits 77 when a toolchain is missing.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
wine64="$(command -v wine64 || true)"
[[ -z $wine64 && -x /usr/lib/wine/wine64 ]] && wine64=/usr/lib/wine/wine64
for tool in g++ em++ node x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" > /dev/null || { echo "cross-check: no $tool, skipped"; exit 77; }
done
[[ -n $wine64 ]] || { echo "cross-check: no wine64, skipped"; exit 77; }
gtest=/usr/src/googletest/googletest
[[ -f $gtest/src/gtest-all.cc ]] || { echo "cross-check: no GoogleTest sources, skipped"; exit 77; }

sources=("$repo/tests/platform/portable_golden.cpp" "$repo/tests/platform/portable_golden_main.cpp"
         "$repo/src/platform/portable/maths.cpp" "$repo/src/platform/portable/number_text.cpp")
flags=(-std=c++20 -O2 -ffp-contract=off -I"$repo/src" -I"$repo/tests/platform")
# Whether $1 is missing or older than any source of the portable layer or its tests.
stale() { [[ ! -f $1 ]] || [[ -n $(find "$repo/src/platform/portable" "$repo/src/platform/gfx" "$repo/src/state" "$repo/tests/platform" -newer "$1" -print -quit) ]]; }

stale "$work/golden" && g++ "${flags[@]}" "${sources[@]}" -o "$work/golden"
"$work/golden" > "$work/native.txt"

# Debian's emcc finds its acorn through NODE_PATH; its cache is read-only and
# this needs none.
stale "$work/golden.js" && NODE_PATH=/usr/share/nodejs em++ "${flags[@]}" "${sources[@]}" -o "$work/golden.js"
node --no-experimental-fetch "$work/golden.js" > "$work/web.txt"

stale "$work/golden.exe" && x86_64-w64-mingw32-g++-posix "${flags[@]}" -static "${sources[@]}" -o "$work/golden.exe"
mkdir -p "$work/wineprefix"
WINEPREFIX="$work/wineprefix" WINEDEBUG=-all "$wine64" "$work/golden.exe" 2> "$work/wine.log" | tr -d "\r" > "$work/windows.txt"

# The portable tests as a Windows program; GoogleTest built once per scratch dir.
win=(x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -ffp-contract=off -I"$gtest/include" -I"$gtest")
[[ -f $work/gtest-all.o ]] || "${win[@]}" -c "$gtest/src/gtest-all.cc" -o "$work/gtest-all.o"
[[ -f $work/gtest_main.o ]] || "${win[@]}" -c "$gtest/src/gtest_main.cc" -o "$work/gtest_main.o"
stale "$work/portable_tests.exe" && "${win[@]}" -static -I"$repo/src" -I"$repo/tests/platform" \
    "$repo"/tests/platform/{files,number_text,background_jobs,portable_golden}_test.cpp \
    "$repo/tests/platform/portable_golden.cpp" "$repo/src/state/settings.cpp" "$repo"/src/platform/portable/*.cpp \
    "$work/gtest-all.o" "$work/gtest_main.o" -o "$work/portable_tests.exe"

status=0
if WINEPREFIX="$work/wineprefix" WINEDEBUG=-all "$wine64" "$work/portable_tests.exe" > "$work/windows-tests.txt" 2>&1; then
    echo "windows: the portable tests pass ($(grep -c '^\[       OK' "$work/windows-tests.txt") of them)"
else
    echo "windows: portable tests failed:"; grep -E 'FAILED|Failure' -A5 "$work/windows-tests.txt" | tr -d '\r' || true
    status=1
fi
for build in web windows; do
    if cmp -s "$work/native.txt" "$work/$build.txt"; then
        echo "$build: same as native: $(tr '\n' ' ' < "$work/native.txt")"
    else
        echo "$build differs from native:"; diff "$work/native.txt" "$work/$build.txt" || true
        status=1
    fi
done
exit $status
