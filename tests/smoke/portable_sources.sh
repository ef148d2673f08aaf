#!/usr/bin/env bash
# The game's sources use the portable layer's forms of what differs between
# builds: no C library trigonometry (its last bits differ between the desktop,
# the web and Windows, and replays drift), no M_PI (MinGW has none under
# -std=c++20), no std::bit_cast (the web's C++ library has none). Only the
# sound synthesis, which no rule hears, keeps the C library's tones.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)"
found=$(grep -rnE 'std::(sin|cos|tan|asin|acos|atan|atan2|hypot|pow|exp|exp2|expm1|log|log2|log10|log1p|cbrt|sinh|cosh|tanh)\(|\bM_PI\b|std::bit_cast' \
    "$src" --include='*.cpp' --include='*.h' | grep -v -e "^$src/platform/portable/" -e "^$src/platform/sdl/sound_synth.cpp:" || true)
if [[ -n $found ]]; then
    echo "use platform/portable/maths.h, std::numbers::pi or bitCast instead:"
    echo "$found"
    exit 1
fi
