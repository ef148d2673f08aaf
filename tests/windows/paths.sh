#!/usr/bin/env bash
# Letters outside every code page, everywhere a path goes: the zip unzipped
# into such a folder (the font beside the program), --data-dir, --script and
# a screenshot named so; and the per-user folder, under a Windows user named
# so (%APPDATA%), when there is no --data-dir.
# Usage: paths.sh WINDOWS_ZIP WORK_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
(( $# == 2 )) || fail "usage: paths.sh WINDOWS_ZIP WORK_DIR"
zip="$(realpath "$1")" work="$2"
[[ -f $zip ]] || fail "no zip at $zip"
command -v unzip >/dev/null || fail "no unzip"
wine_env
rm -rf "$work"
games="$work/Spiele für Zoë/Łódź 游戏"
mkdir -p "$games" "$work/skrypty ż" "$work/zrzuty_ż" "$work/cwd"
unzip -q "$zip" -d "$games"
exe="$(find "$games" -name kavindor.com)"
[[ -n $exe ]] || fail "no kavindor.com in the zip"

data="$work/Dane Zoë/Łukasz 数据"
shot="$work/zrzuty_ż/ekran_ß.png"  # the command's words are split at spaces
printf 'step 130\ntap-on obj_SoundBtn\nstep\nscreenshot %s\nstate\n' "$(winpath "$shot")" > "$work/skrypty ż/gra ü.txt"

# From a working directory of its own: only the program's own folder has the font.
run() {  # OPTIONS...
    local status=0
    (cd "$work/cwd" && "$WINE" "$exe" --headless --script "$(winpath "$work/skrypty ż/gra ü.txt")" "$@" \
        > "$work/out.txt" 2> "$work/err.txt") || status=$?
    (( status == 0 )) || { cat "$work/err.txt" >&2; fail "exit status $status with $*"; }
    grep -q '"scene":"rm_MainMenu"' "$work/out.txt" || fail "no main menu with $*: $(head -c 300 "$work/out.txt")"
}

run --data-dir "$(winpath "$data")"
grep -qx 'Sound = 0' "$data/settings.ini" 2>/dev/null || fail "no settings.ini with the sound off in $data"
[[ $(identify -format '%wx%h' "$shot" 2>/dev/null) == 800x1280 ]] || fail "no 800x1280 screenshot at $shot"
grep -qF '"screenshot":' "$work/out.txt" || fail "no screenshot answer"

appdata="$WINEPREFIX/drive_c/users/$KAV_WINE_USER/AppData/Roaming/Kavindor/Kavindor"
rm -rf "$appdata"
run
grep -qx 'Sound = 0' "$appdata/settings.ini" 2>/dev/null || fail "no settings.ini with the sound off in $appdata"
echo "paths.sh: ok: the font, --data-dir, --script, a screenshot and %APPDATA% with letters of many scripts"
