#!/usr/bin/env bash
# Makes the wine prefix the Windows tests share (make), or stops its wine
# server and removes it (remove). Usage: prefix.sh make|remove DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
(( $# == 2 )) || fail "usage: prefix.sh make|remove DIR"
export KAV_WINE_PREFIX="$2"
case "$1" in
    make)
        rm -rf "$KAV_WINE_PREFIX"
        mkdir -p "$KAV_WINE_PREFIX"
        wine_env
        # No display needed; no Mono or Gecko to offer.
        DISPLAY='' "$WINE" wineboot --init > "$KAV_WINE_PREFIX.log" 2>&1 \
            || { cat "$KAV_WINE_PREFIX.log" >&2; fail "wineboot failed"; }
        "$WINESERVER" -w
        [[ -d $KAV_WINE_PREFIX/drive_c/windows ]] || fail "wineboot made no prefix in $KAV_WINE_PREFIX"
        echo "prefix.sh: wine prefix ready in $KAV_WINE_PREFIX"
        ;;
    remove)
        [[ -d $KAV_WINE_PREFIX ]] || exit 0
        wine_env
        "$WINESERVER" -k 2>/dev/null || true
        rm -rf "$KAV_WINE_PREFIX" "$KAV_WINE_PREFIX.log"
        ;;
    *) fail "usage: prefix.sh make|remove DIR" ;;
esac
