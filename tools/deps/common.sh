# shellcheck shell=bash
# Helpers for the recipes in tools/deps/recipes/, sourced in the subshell that
# builds one library. Set by build.sh: TARGET, REPO, SRC (the Debian source
# tree), BUILD, STAGE (where the library installs), DEPS_PREFIX (what it builds
# on), JOBS, LIB, LIB_VERSION, CHECKS_DIR; and the target's settings
# (target-*.sh).

# What every CMake-built library is configured with, beside its own options.
cmake_common_args() {
    echo "-DCMAKE_TOOLCHAIN_FILE=$REPO/cmake/toolchain-$TARGET.cmake"
    echo "-DCMAKE_BUILD_TYPE=Release"
    echo "-DCMAKE_INSTALL_LIBDIR=lib"
    echo "-DBUILD_SHARED_LIBS=OFF"
}

# cmake_lib [CMAKE ARGS...]: configures SRC with the target's toolchain file,
# builds and installs into STAGE, static and optimised.
cmake_lib() {
    local seed=() checks from="" started=$SECONDS common=()
    mapfile -t common < <(cmake_common_args)
    checks="$(checks_file)"
    if [[ -n "$checks" ]]; then
        if [[ -f "$checks" ]]; then
            touch "$checks"
            seed=(-C "$checks") from="the cache"
        elif seed_matches "$(seed_file)"; then
            seed=(-C "$(seed_file)") from="tools/deps/checks"
        fi
    fi
    cmake "${seed[@]}" -S "$SRC" -B "$BUILD" "${common[@]}" \
        -DKAV_DEPS_PREFIX="$DEPS_PREFIX" -DCMAKE_INSTALL_PREFIX="$STAGE" "$@"
    [[ -n "$checks" ]] && save_checks "$checks"
    echo "configured in $(( SECONDS - started )) s${from:+ (check answers from $from)}"
    started=$SECONDS
    cmake --build "$BUILD" -j "$JOBS"
    cmake --install "$BUILD"
    echo "built in $(( SECONDS - started )) s"
}

# Configure checks run the compiler once or twice each, one at a time: with
# emcc, a python start, a compile and a link, over a second each, and SDL has
# some 160 of them. Their answers depend only on the toolchain, the library's
# version and the options given, so a recipe names those (use_checks_cache
# OPTIONS...) and the answers are kept under that key: in the cache, and as
# committed seeds in tools/deps/checks/ (build.sh --save-checks writes them)
# that are used only when their key is the same, so a cold cache on the same
# toolchain skips them too.
use_checks_cache() {
    CHECKS_KEY="$(
        { target_identity; echo "$LIB_VERSION"; cmake_common_args | sed "s#$REPO/##"; printf '%s\n' "$@"
          cat "$REPO/cmake/toolchain-$TARGET.cmake"; } | sha256sum | cut -c1-16)"
    echo "$CHECKS_KEY" >"$STAGE/.checks-key"
}

checks_file() {
    [[ -n "${CHECKS_KEY:-}" ]] && echo "$CHECKS_DIR/$CHECKS_KEY.cmake"
}

seed_file() {
    echo "$REPO/tools/deps/checks/$TARGET-$LIB.cmake"
}

seed_matches() {
    [[ -f "$1" ]] && grep -qx "# checks key: $CHECKS_KEY" "$1"
}

# save_checks FILE: the answers of the configure just run (check results are
# the cache's HAVE_* entries), as an initial cache, renamed into place whole.
save_checks() {
    local file="$1" tmp
    [[ ! -f "$file" && -f "$BUILD/CMakeCache.txt" ]] || return 0
    mkdir -p "$CHECKS_DIR"
    tmp="$(mktemp "$CHECKS_DIR/.tmp.XXXXXX")"
    {
        echo "# Configure check answers of $LIB $LIB_VERSION for $TARGET."
        echo "# checks key: $CHECKS_KEY"
        sed -n 's/^\(HAVE_[A-Za-z0-9_]*\|COMPILER_SUPPORTS_[A-Za-z0-9_]*\|LIBC_[A-Za-z0-9_]*\):INTERNAL=\(.*\)$/set(\1 "\2" CACHE INTERNAL "")/p' \
            "$BUILD/CMakeCache.txt"
    } >"$tmp"
    chmod 644 "$tmp"
    mv "$tmp" "$file"
}

# finish_stage: makes the installed tree relocatable and static-only, so that
# it can be renamed into the cache and merged with the others.
finish_stage() {
    local pc f
    rm -rf "${STAGE:?}/share/doc" "${STAGE:?}/share/man" "${STAGE:?}/share/aclocal" "${STAGE:?}/bin"
    find "$STAGE" -name '*.la' -delete
    # pkg-config files find their prefix from where they lie. The prefix is
    # static-only, so what a static link needs is what every link needs.
    for pc in "$STAGE"/lib/pkgconfig/*.pc; do
        [[ -f "$pc" ]] || continue
        awk -v stage="$STAGE" '
            function field(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
            /^prefix=/ { print "prefix=${pcfiledir}/../.."; next }
            /^Libs\.private:/ { lp = field($0); next }
            /^Requires\.private:/ { rp = field($0); next }
            { gsub(stage, "${prefix}"); lines[++n] = $0 }
            END {
                for (i = 1; i <= n; i++) {
                    line = lines[i]
                    if (line ~ /^Libs:/ && lp != "") line = line " " lp
                    if (line ~ /^Requires:/ && rp != "") { line = line (field(line) == "" ? "" : ",") " " rp; rp_done = 1 }
                    print line
                }
                if (rp != "" && !rp_done) print "Requires: " rp
            }' "$pc" >"$pc.new"
        mv "$pc.new" "$pc"
    done
    # Nothing may point back into the build's temporaries.
    f="$(grep -rlIF -e "$STAGE" -e "$DEPS_PREFIX" -e "$BUILD" "$STAGE" || true)"
    if [[ -n "$f" ]]; then
        echo "these files name the build's temporary paths:" >&2
        echo "$f" >&2
        grep -rnIF -e "$STAGE" -e "$DEPS_PREFIX" -e "$BUILD" "$STAGE" | head -n 20 >&2
        return 1
    fi
    find "$STAGE" -name '*.a' | grep -q . || [[ "${HEADER_ONLY:-0}" == 1 ]] || {
        echo "no static library was installed" >&2
        return 1
    }
}

# write_pc NAME VERSION DESCRIPTION REQUIRES LIBS CFLAGS: a pkg-config file
# for a library whose own build writes none (SQLite; the SDL satellites write
# theirs for shared builds only).
write_pc() {
    mkdir -p "$STAGE/lib/pkgconfig"
    cat >"$STAGE/lib/pkgconfig/$1.pc" <<PC
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $3
Version: $2
Requires: $4
Libs: $5
Cflags: $6
PC
}

# upstream_version: 2.20.1 of 2.20.1+dfsg-2.
upstream_version() {
    local v="${LIB_VERSION#*:}"
    v="${v%-*}"
    echo "${v%%+*}"
}
