#!/usr/bin/env bash
# Fetches the Press Start 2P font (SIL Open Font License) from its npm package
# into assets/fonts/. The font is never committed; CMake runs this at configure
# time when the file is missing, so it needs only node/npm (plus coreutils/tar).
set -euo pipefail

PKG="@expo-google-fonts/press-start-2p@0.4.1"
PKG_TTF="package/400Regular/PressStart2P_400Regular.ttf"
PKG_LICENSE="package/LICENSE_FONT"   # the OFL text; package/LICENSE is the packaging's MIT licence
TTF_SHA256="8d0248e41694fdd875dbcde859ee1bae5982ecfdc6c7e5e451b48950d29ba95a"

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$repo/assets/fonts"
ttf="$dest/PressStart2P-Regular.ttf"
license="$dest/LICENSE-PressStart2P.txt"

die() { echo "fetch-font: $*" >&2; exit 1; }

sha256_of() {
    if command -v sha256sum >/dev/null 2>&1; then
        sha256sum "$1" | cut -d' ' -f1
    else
        node -e 'const c=require("crypto"),f=require("fs");
                 console.log(c.createHash("sha256").update(f.readFileSync(process.argv[1])).digest("hex"))' "$1"
    fi
}

if [[ -f "$ttf" && -f "$license" && "$(sha256_of "$ttf")" == "$TTF_SHA256" ]]; then
    exit 0
fi

command -v npm >/dev/null 2>&1 || die "npm not found; install Node.js/npm (./setup does this)"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-font.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

# Run npm from the temp dir so no package.json around the caller is picked up.
(cd "$tmp" && npm pack "$PKG" --pack-destination "$tmp" --loglevel=error >"$tmp/pack.log" 2>&1) \
    || die "npm pack $PKG failed: $(grep -v -e 'error code' -e 'complete log' "$tmp/pack.log" | head -n 1)"
tgz="$(find "$tmp" -maxdepth 1 -name '*.tgz' | head -n 1)"
[[ -n "$tgz" ]] || die "npm pack $PKG produced no tarball"

tar -xzf "$tgz" -C "$tmp" "$PKG_TTF" "$PKG_LICENSE" \
    || die "$PKG lacks $PKG_TTF or $PKG_LICENSE"

got="$(sha256_of "$tmp/$PKG_TTF")"
[[ "$got" == "$TTF_SHA256" ]] \
    || die "sha256 mismatch for $PKG_TTF: got $got, expected $TTF_SHA256"

# Copy under ignored temporary names, then rename, so a half-written font never
# passes for a good one.
mkdir -p "$dest"
cp "$tmp/$PKG_TTF" "$dest/.fetch.tmp.ttf"
mv -f "$dest/.fetch.tmp.ttf" "$ttf"
cp "$tmp/$PKG_LICENSE" "$dest/LICENSE.fetch.tmp"
mv -f "$dest/LICENSE.fetch.tmp" "$license"
echo "fetch-font: installed $ttf"
