#!/usr/bin/env bash
# Builds the game's libraries for a cross target (or the Linux desktop) from Debian's source packages,
# or takes them from the cache, and prints the prefix to build the game against.
#
#   tools/deps/build.sh wasm|win64|linux [-j N] [--save-checks]
#
# The prefix holds static libraries, headers, pkg-config files and CMake
# package files. Point CMake at it through the target's toolchain file:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-TARGET.cmake -DKAV_DEPS_PREFIX=PREFIX
#
# Every library is built once per (Debian version, recipe) and kept in
# ${KAV_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kavindor/deps}, outside the
# clone: a recipe is its file, the shared helpers, the target's settings and
# toolchain file, the toolchain's version and the keys of what it builds on.
# Nothing is downloaded but Debian's sources, through apt-get source (which
# needs a deb-src entry: ./setup deps TARGET adds one). --save-checks copies
# the configure check answers of the current recipes into tools/deps/checks/,
# to commit after a recipe or toolchain change (see common.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

die() { echo "deps: $*" >&2; exit 1; }
say() { echo "deps: $*" >&2; }

usage() { echo "usage: tools/deps/build.sh wasm|win64|linux [-j N] [--save-checks]" >&2; exit 2; }

target=""
jobs="${KAV_DEPS_JOBS:-}"
save_checks=0
while (( $# )); do
    case "$1" in
        --save-checks) save_checks=1; shift ;;
        -j) [[ $# -ge 2 ]] || usage; jobs="$2"; shift 2 ;;
        -j*) jobs="${1#-j}"; shift ;;
        wasm|win64|linux) [[ -z "$target" ]] || usage; target="$1"; shift ;;
        *) usage ;;
    esac
done
[[ -n "$target" ]] || usage
[[ -n "$jobs" ]] || jobs="$(nproc)"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || die "-j wants a positive number, not '$jobs'"

# The recipes' flags are the only flags: the caller's would change what is
# built without changing its key.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CC CXX AR RANLIB PKG_CONFIG_PATH PKG_CONFIG_LIBDIR \
      PKG_CONFIG_SYSROOT_DIR CMAKE_PREFIX_PATH CMAKE_TOOLCHAIN_FILE CMAKE_GENERATOR

cache="${KAV_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kavindor/deps}"
mkdir -p "$cache/sources" "$cache/$target" || die "cannot make the cache in $cache"
cache="$(cd "$cache" && pwd)"

# The order builds on itself: a library comes after what it needs.
LIBS=(sdl2 freetype sqlite headers sdl2_ttf sdl2_image)

# shellcheck source=tools/deps/target-wasm.sh
source "$here/target-$target.sh"
# A target may build fewer (the Linux desktop takes the rest from Debian).
if declare -p TARGET_LIBS >/dev/null 2>&1; then
    LIBS=("${TARGET_LIBS[@]}")
fi
target_check_tools || exit 1
for tool in cmake make pkg-config sha256sum flock; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool not found (./setup deps $target installs what is needed)"
done

# One build per target at a time: a second caller waits, then finds the cache warm.
exec 8>"$cache/$target/.lock"
flock 8
# Under the lock, any temporary left is from a run that was killed.
find "$cache/$target" -mindepth 1 -maxdepth 1 -name '.tmp.*' -exec rm -rf {} + 2>/dev/null || true

tmp_root="$(mktemp -d "$cache/$target/.tmp.XXXXXX")"
cleanup() { rm -rf "$tmp_root"; }
trap cleanup EXIT

# --- what each library is ---------------------------------------------------

# recipe_field LIB VAR: a variable the recipe sets, read without running its build.
recipe_field() {
    ( SRC_PKG="" UPSTREAM="" DEPS=() DEV_PKGS=()
      # shellcheck disable=SC1090
      source "$here/recipes/$1.sh"
      case "$2" in DEPS) echo "${DEPS[*]}" ;; DEV_PKGS) echo "${DEV_PKGS[*]}" ;; *) echo "${!2}" ;; esac )
}

# The Debian versions apt would fetch for the source packages, from the local
# indices (no network), asked in one go: SOURCE_VERSION[package].
declare -A SOURCE_VERSION
source_versions() {
    local out dsc
    out="$(apt-get source --print-uris -qq "$@" 2>&1)" || {
        if grep -q "deb-src" <<<"$out"; then
            die "apt has no deb-src entry: run ./setup deps $target (it adds one and updates apt)"
        fi
        die "apt-get source $*: $(head -n 1 <<<"$out")"
    }
    for dsc in $(awk '{print $2}' <<<"$out" | grep '\.dsc$'); do
        dsc="${dsc%.dsc}"
        SOURCE_VERSION[${dsc%%_*}]="${dsc#*_}"
    done
}

declare -A SRC_PKG_OF DEPS_OF
for lib in "${LIBS[@]}"; do
    SRC_PKG_OF[$lib]="$(recipe_field "$lib" SRC_PKG)"
    DEPS_OF[$lib]="$(recipe_field "$lib" DEPS)"
done
# shellcheck disable=SC2046
source_versions $(printf '%s\n' "${SRC_PKG_OF[@]}" | grep . | sort -u)
identity="$(target_identity)"

declare -A VERSION KEY ENTRY
for lib in "${LIBS[@]}"; do
    src_pkg="${SRC_PKG_OF[$lib]}"
    if [[ -n "$src_pkg" ]]; then
        VERSION[$lib]="${SOURCE_VERSION[$src_pkg]:-}"
        [[ -n "${VERSION[$lib]}" ]] \
            || die "apt-get source names no .dsc of $src_pkg (is its deb-src index fetched? apt-get update)"
        upstream="$(recipe_field "$lib" UPSTREAM)"
        # shellcheck disable=SC2053
        [[ "${VERSION[$lib]}" == $upstream ]] \
            || die "$src_pkg is ${VERSION[$lib]} in apt, the recipe is for $upstream: review tools/deps/recipes/$lib.sh"
    else
        # Header-only: the installed -dev packages.
        v=""
        for pkg in $(recipe_field "$lib" DEV_PKGS); do
            pv="$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null)" \
                || die "$pkg is not installed (./setup deps $target installs it)"
            v+="${v:+,}$pkg=$pv"
        done
        VERSION[$lib]="$v"
    fi
    key_text="$(
        echo "lib $lib ${VERSION[$lib]} target $target"
        echo "$identity"
        cat "$here/recipes/$lib.sh" "$here/common.sh" "$here/target-$target.sh" \
            "$repo/cmake/toolchain-$target.cmake"
        for dep in ${DEPS_OF[$lib]}; do echo "dep $dep ${KEY[$dep]:?$dep must come before $lib}"; done
    )"
    KEY[$lib]="$(sha256sum <<<"$key_text" | cut -c1-16)"
    ENTRY[$lib]="$cache/$target/$lib-${VERSION[$lib]//[:,=]/_}-${KEY[$lib]}"
done

# --- sources -----------------------------------------------------------------

# fetch_source PKG VERSION: the unpacked, patched Debian source tree, fetched
# once per version (apt checks the files against the signed indices).
fetch_source() {
    local pkg="$1" version="$2" dir="$cache/sources/${1}_${2//:/_}" work
    if [[ ! -d "$dir" ]]; then
        exec 7>"$cache/sources/.lock"
        flock 7
        if [[ ! -d "$dir" ]]; then
            say "fetching the source of $pkg $version"
            work="$(mktemp -d "$cache/sources/.tmp.XXXXXX")"
            if ! (cd "$work" && apt-get source -qq --download-only "$pkg=$version" >fetch.log 2>&1 \
                    && dpkg-source -x ./*.dsc tree >>fetch.log 2>&1); then
                tail -n 20 "$work/fetch.log" >&2
                rm -rf "$work"
                flock -u 7
                die "could not fetch the source of $pkg $version"
            fi
            mv "$work" "$dir"
        fi
        flock -u 7
    fi
    echo "$dir/tree"
}

# --- building ----------------------------------------------------------------

# build_lib LIB: builds into a temporary and renames it into place, so a half
# built entry never passes for a whole one.
build_lib() {
    local lib="$1" work src="" dep started log
    work="$(mktemp -d "$tmp_root/$lib.XXXXXX")"
    log="$work/build.log"
    started=$SECONDS
    src_pkg="${SRC_PKG_OF[$lib]}"
    if [[ -n "$src_pkg" ]]; then
        src="$(fetch_source "$src_pkg" "${VERSION[$lib]}")"
    fi
    # What the library builds on, merged into one prefix of its own.
    mkdir -p "$work/deps" "$work/stage"
    for dep in ${DEPS_OF[$lib]}; do
        cp -a "${ENTRY[$dep]}/." "$work/deps/"
    done
    say "building $lib ${VERSION[$lib]} for $target"
    # Not under "if !": there bash ignores set -e inside the subshell too, and
    # a failed configure would go on to build, and its check answers be kept.
    local status
    set +e
    (
        set -euo pipefail
        export TARGET="$target" REPO="$repo" SRC="$src" BUILD="$work/build" STAGE="$work/stage" \
               DEPS_PREFIX="$work/deps" JOBS="$jobs" LIB="$lib" LIB_VERSION="${VERSION[$lib]}" \
               CHECKS_DIR="$cache/$target/checks"
        cd "$work"
        # shellcheck source=tools/deps/common.sh
        source "$here/common.sh"
        # shellcheck disable=SC1090
        source "$here/recipes/$lib.sh"
        recipe_build
        finish_stage
    ) >"$log" 2>&1
    status=$?
    set -e
    if (( status != 0 )); then
        tail -n 40 "$log" >&2
        cp "$log" "$cache/$target/$lib-failed.log"
        die "building $lib for $target failed; the whole log is $cache/$target/$lib-failed.log"
    fi
    cp "$log" "$work/stage/.build.log"
    rm -f "$cache/$target/$lib-failed.log"
    chmod -R u+rwX,go+rX "$work/stage"
    mv -T "$work/stage" "${ENTRY[$lib]}"
    rm -rf "$work"
    say "built $lib in $(( SECONDS - started )) s"
}

# Libraries whose needs are met are built side by side: configure steps run
# one check at a time, so two of them fill two cores.
declare -A BUILT
for lib in "${LIBS[@]}"; do
    [[ -d "${ENTRY[$lib]}" ]] && BUILT[$lib]=1
done
while :; do
    batch=()
    for lib in "${LIBS[@]}"; do
        [[ -n "${BUILT[$lib]:-}" ]] && continue
        ready=1
        for dep in ${DEPS_OF[$lib]}; do [[ -n "${BUILT[$dep]:-}" ]] || ready=0; done
        (( ready )) && batch+=("$lib")
    done
    (( ${#batch[@]} )) || break
    pids=()
    for lib in "${batch[@]}"; do
        build_lib "$lib" & pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    (( failed )) && die "stopped: a library did not build"
    for lib in "${batch[@]}"; do BUILT[$lib]=1; done
done

# --- the prefix --------------------------------------------------------------

all_keys="$(for lib in "${LIBS[@]}"; do echo "$lib ${KEY[$lib]}"; done)"
prefix="$cache/$target/prefix-$(sha256sum <<<"$all_keys" | cut -c1-16)"
if [[ ! -d "$prefix" ]]; then
    work="$(mktemp -d "$tmp_root/prefix.XXXXXX")"
    for lib in "${LIBS[@]}"; do
        cp -a "${ENTRY[$lib]}/." "$work/"
    done
    rm -f "$work/.build.log" "$work/.checks-key"
    {
        echo "# Libraries of this prefix: name, Debian version, recipe key."
        for lib in "${LIBS[@]}"; do echo "$lib ${VERSION[$lib]} ${KEY[$lib]}"; done
    } >"$work/kavindor-deps.txt"
    chmod -R u+rwX,go+rX "$work"
    mv -T "$work" "$prefix"
fi
if (( save_checks )); then
    mkdir -p "$here/checks"
    for lib in "${LIBS[@]}"; do
        [[ -f "${ENTRY[$lib]}/.checks-key" ]] || continue
        answers="$cache/$target/checks/$(cat "${ENTRY[$lib]}/.checks-key").cmake"
        if [[ -f "$answers" ]] && grep -q '^set(' "$answers"; then
            cp "$answers" "$here/checks/$target-$lib.cmake"
            say "saved tools/deps/checks/$target-$lib.cmake"
        fi
    done
fi

# What this run used is marked used; what no run used for a month goes, so the
# cache does not grow with every recipe change (other clones may still use a
# younger entry).
touch "$prefix" "${ENTRY[@]}"
find "$cache/$target" -mindepth 1 -maxdepth 1 -type d -not -name checks -not -name '.tmp.*' -mtime +30 \
    -exec rm -rf {} + 2>/dev/null || true
find "$cache/$target/checks" -maxdepth 1 -type f -mtime +30 -delete 2>/dev/null || true

# The latest prefix of the target, for people finding it by hand.
ln -sfn "$(basename "$prefix")" "$cache/$target/.current.tmp" && mv -T "$cache/$target/.current.tmp" "$cache/$target/current"
echo "$prefix"
