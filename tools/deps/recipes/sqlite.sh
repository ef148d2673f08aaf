# shellcheck shell=bash disable=SC2034
# SQLite: the amalgamation made natively from Debian's source tree (its make
# rules need tclsh), compiled for the target as one static library.
SRC_PKG=sqlite3
UPSTREAM="3.*"
DEPS=()

recipe_build() {
    command -v tclsh >/dev/null 2>&1 || { echo "tclsh not found (./setup deps installs tcl)" >&2; return 1; }
    mkdir -p "$BUILD/native" "$BUILD/target"
    # Only the generator runs here, with the machine's own compiler.
    (cd "$BUILD/native" && env -u CC -u CFLAGS "$SRC/configure" --disable-tcl --disable-readline \
        --disable-shared >configure.log && make -j "$JOBS" sqlite3.c sqlite3.h)
    local flags="$TARGET_CFLAGS $TARGET_SQLITE_FLAGS -DSQLITE_OMIT_DEPRECATED=1"
    # shellcheck disable=SC2086
    "$TARGET_CC" $flags -c "$BUILD/native/sqlite3.c" -o "$BUILD/target/sqlite3.o"
    mkdir -p "$STAGE/lib" "$STAGE/include" "$STAGE/share/licenses/sqlite3"
    "$TARGET_AR" rcs "$STAGE/lib/libsqlite3.a" "$BUILD/target/sqlite3.o"
    cp "$BUILD/native/sqlite3.h" "$SRC/src/sqlite3ext.h" "$STAGE/include/"
    cp "$SRC/debian/copyright" "$STAGE/share/licenses/sqlite3/copyright"
    local version
    version="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$STAGE/include/sqlite3.h")"
    write_pc sqlite3 "$version" "SQL database engine" "" "-L\${libdir} -lsqlite3" "-I\${includedir}"
}
