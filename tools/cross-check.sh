#!/usr/bin/env bash
# Builds the portable layer's golden grid (the game's maths and number text)
# natively, for the web (em++, run under node) and for 64-bit Windows (MinGW,
# run under wine64), and checks that all three print the same hashes.
# Usage: tools/cross-golden.sh [scratch-dir]; exits 77 when a toolchain is missing.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
wine64="$(command -v wine64 || true)"
[[ -z $wine64 && -x /usr/lib/wine/wine64 ]] && wine64=/usr/lib/wine/wine64
for tool in g++ em++ node x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" > /dev/null || { echo "cross-golden: no $tool, skipped"; exit 77; }
done
[[ -n $wine64 ]] || { echo "cross-golden: no wine64, skipped"; exit 77; }

sources=("$repo/tests/platform/portable_golden.cpp" "$repo/tests/platform/portable_golden_main.cpp"
         "$repo/src/platform/portable/maths.cpp" "$repo/src/platform/portable/number_text.cpp")
flags=(-std=c++20 -O2 -ffp-contract=off -I"$repo/src" -I"$repo/tests/platform")

g++ "${flags[@]}" "${sources[@]}" -o "$work/golden"
"$work/golden" > "$work/native.txt"

# Debian's emcc finds its acorn through NODE_PATH; its cache is read-only and
# this needs none.
NODE_PATH=/usr/share/nodejs em++ "${flags[@]}" "${sources[@]}" -o "$work/golden.js"
node --no-experimental-fetch "$work/golden.js" > "$work/web.txt"

x86_64-w64-mingw32-g++-posix "${flags[@]}" -static "${sources[@]}" -o "$work/golden.exe"
mkdir -p "$work/wineprefix"
WINEPREFIX="$work/wineprefix" WINEDEBUG=-all "$wine64" "$work/golden.exe" 2> "$work/wine.log" | tr -d "\r" > "$work/windows.txt"

status=0
for build in web windows; do
    if cmp -s "$work/native.txt" "$work/$build.txt"; then
        echo "$build: same as native: $(tr '\n' ' ' < "$work/native.txt")"
    else
        echo "$build differs from native:"; diff "$work/native.txt" "$work/$build.txt" || true
        status=1
    fi
done
exit $status
