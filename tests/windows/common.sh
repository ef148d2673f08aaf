# shellcheck shell=bash disable=SC2034
# Shared by the tests of the Windows build under wine: the wine to run, the
# prefix made once per test run, and failing with a reason.
#   KAV_WINE_PREFIX   the prefix (made by prefix.sh; required)
# Wine names the Windows user after USER: the tests play as a user whose
# name fits no single code page, so %APPDATA% holds such letters too.
KAV_WINE_USER="Zoë Łukasz"

fail() { echo "${0##*/}: FAIL: $*" >&2; exit 1; }

# Debian's wine runs 64-bit programs through wine64; either name will do.
find_wine() {
    local w
    for w in "$(command -v wine 2>/dev/null)" "$(command -v wine64 2>/dev/null)" /usr/lib/wine/wine64; do
        [[ -n $w && -x $w ]] && { echo "$w"; return 0; }
    done
    return 1
}

wine_env() {
    [[ -n ${KAV_WINE_PREFIX:-} && -d $KAV_WINE_PREFIX ]] || fail "no wine prefix (KAV_WINE_PREFIX)"
    WINE="$(find_wine)" || fail "no wine (./setup windows installs it)"
    WINESERVER="$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)"
    export USER="$KAV_WINE_USER" WINEPREFIX="$KAV_WINE_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
}

# The Windows path of a file or directory here (wine maps / to drive Z:)
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
