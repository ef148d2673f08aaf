#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the game, its font, the desktop
# entry and the icon where a Linux desktop finds them, and the installed game
# finds its font there.
# Usage: install_tree.sh BUILD_DIR
set -euo pipefail
fail() { echo "install_tree: FAIL: $*" >&2; exit 1; }
build="${1:?usage: install_tree.sh BUILD_DIR}"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-prefix.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in bin/kavindor share/kavindor/fonts/PressStart2P-Regular.ttf \
         share/applications/kavindor.desktop share/icons/hicolor/scalable/apps/kavindor.svg; do
    [[ -s "$prefix/$f" ]] || fail "$f is missing under the prefix"
done
[[ -x "$prefix/bin/kavindor" ]] || fail "bin/kavindor is not executable"
desktop="$prefix/share/applications/kavindor.desktop"
grep -qx '\[Desktop Entry\]' "$desktop" || fail "the desktop entry has no [Desktop Entry] group"
for key in 'Type=Application' 'Name=Kavindor' 'Exec=kavindor' 'Icon=kavindor'; do
    grep -qx "$key" "$desktop" || fail "the desktop entry lacks $key"
done
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
fi
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/kavindor.svg" || fail "the icon is no SVG"
# The installed game runs from the prefix with its font.
out="$(printf 'step\nstate\n' | "$prefix/bin/kavindor" --headless --data-dir "$prefix/data")" \
    || fail "the installed game failed: $out"
grep -q '"scene": *"rm_Loading"' <<<"$out" || fail "the installed game did not run: $out"
echo "install_tree: ok"
