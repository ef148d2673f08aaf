#!/usr/bin/env bash
# Puts a Windows build into BUILD/kavindor-VERSION-windows-x64.zip: the game
# (kavindor.exe) and its console twin (kavindor.com), stripped, the font and
# its licence beside them, README.txt and the libraries' licences. The files
# carry the last commit's time (or SOURCE_DATE_EPOCH) and go in in one order,
# so the same tree makes the same zip.
# Usage: tools/windows-package.sh BUILD_DIR VERSION DEPS_PREFIX STRIP
set -euo pipefail
(( $# == 4 )) || { echo "usage: windows-package.sh BUILD_DIR VERSION DEPS_PREFIX STRIP" >&2; exit 2; }
build="$(cd "$1" && pwd)" version="$2" prefix="$3" strip="$4"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="kavindor-$version-windows-x64"
command -v zip >/dev/null || { echo "windows-package: zip not found (./setup windows installs it)" >&2; exit 1; }

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/fonts" "$stage/licenses"
stamp="${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)}"
# strip writes SOURCE_DATE_EPOCH into the header's time stamp, not the time now.
SOURCE_DATE_EPOCH="$stamp" "$strip" -o "$stage/kavindor.exe" "$build/kavindor.exe"
SOURCE_DATE_EPOCH="$stamp" "$strip" -o "$stage/kavindor.com" "$build/kavindor.com"
cp "$build/fonts/PressStart2P-Regular.ttf" "$build/fonts/LICENSE-PressStart2P.txt" "$stage/fonts/"
# Notepad before Windows 10 shows a file without "\r\n" as one long line.
sed 's/$/\r/' "$build/README.txt" > "$stage/README.txt"
# What the program is linked from: the libraries (not the header-only ones,
# which the program includes no licence text of), MinGW-w64's runtime and GCC's.
for lib in SDL2 SDL2_ttf SDL2_image freetype sqlite3; do
    cp -r "$prefix/share/licenses/$lib" "$stage/licenses/"
done
for pkg in mingw-w64-common:mingw-w64 gcc-mingw-w64-base:gcc-runtime; do
    mkdir -p "$stage/licenses/${pkg#*:}"
    cp "/usr/share/doc/${pkg%%:*}/copyright" "$stage/licenses/${pkg#*:}/copyright"
done

find "$stage" -exec touch -h -d "@$stamp" {} +
zip="$build/$name.zip"
rm -f "$zip"
(cd "$build/package" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zip" -@)
echo "$zip"
