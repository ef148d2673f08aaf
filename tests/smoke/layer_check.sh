#!/usr/bin/env bash
# The layer check fails the build on a wrong-way include and passes the tree
# as it is: a copy of src/ is checked as it stands, then with one upward
# include put into a lower layer's header and one into a folder no layer has.
# Usage: layer_check.sh LAYER_TABLE (the build tree's layers.cmake)
set -euo pipefail

fail() { echo "layer_check: FAIL: $*" >&2; exit 1; }

table="${1:-}"
[[ -f "$table" ]] || fail "usage: layer_check.sh BUILD/layers.cmake"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-layers.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

check() { cmake -DKAV_SOURCE_DIR="$tmp/src" -DKAV_LAYER_TABLE="$table" -P "$repo/cmake/check_layers.cmake" >"$tmp/out.txt" 2>&1; }

cp -r "$repo/src" "$tmp/src"
check || { cat "$tmp/out.txt" >&2; fail "the tree as it is does not pass"; }

# The window's backend reaching into the automation backend, its sibling.
printf '#include "platform/headless/automation.h"\n' >> "$tmp/src/platform/sdl/touch_input.h"
check && fail "an include of a sibling layer passed"
grep -q 'platform/sdl/touch_input.h (layer sdl) includes platform/headless/automation.h (layer headless)' "$tmp/out.txt" \
    || { cat "$tmp/out.txt" >&2; fail "the error does not name the file and the layers"; }

# The shell reaching up to the composition root, and a folder of no layer.
cp "$repo/src/platform/sdl/touch_input.h" "$tmp/src/platform/sdl/touch_input.h"
mkdir -p "$tmp/src/stray"
: > "$tmp/src/stray/loose.h"
printf '#include "app/game_root.h"\n#include "stray/loose.h"\n' >> "$tmp/src/shell/menus.cpp"
check && fail "an upward include passed"
grep -q 'shell/menus.cpp (layer shell) includes app/game_root.h (layer app)' "$tmp/out.txt" \
    || { cat "$tmp/out.txt" >&2; fail "the upward include is not named"; }
grep -q 'shell/menus.cpp includes stray/loose.h, which is in no layer' "$tmp/out.txt" \
    || { cat "$tmp/out.txt" >&2; fail "the folder of no layer is not named"; }
echo "layer_check: ok"
