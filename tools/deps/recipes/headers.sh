# shellcheck shell=bash disable=SC2034
# The header-only libraries, from the installed Debian -dev packages: only
# their own files (headers, CMake package, pkg-config file) are copied.
DEV_PKGS=(nlohmann-json3-dev libcli11-dev)
DEPS=()
HEADER_ONLY=1

recipe_build() {
    local pkg file rel
    for pkg in "${DEV_PKGS[@]}"; do
        while IFS= read -r file; do
            [[ -f "$file" ]] || continue
            case "$file" in
                /usr/include/*) rel="include/${file#/usr/include/}" ;;
                /usr/share/cmake/*) rel="share/cmake/${file#/usr/share/cmake/}" ;;
                /usr/lib/cmake/*) rel="lib/cmake/${file#/usr/lib/cmake/}" ;;
                */pkgconfig/*.pc) rel="lib/pkgconfig/${file##*/}" ;;
                /usr/share/doc/*/copyright) rel="share/licenses/$pkg/copyright" ;;
                *) continue ;;
            esac
            mkdir -p "$STAGE/$(dirname "$rel")"
            cp "$file" "$STAGE/$rel"
        done < <(dpkg -L "$pkg")
    done
    # Debian's pkg-config files name /usr; ours name the prefix.
    for file in "$STAGE"/lib/pkgconfig/*.pc; do
        sed -i -e 's#^prefix=/usr$#prefix=${pcfiledir}/../..#' -e 's#-I/usr/include#-I${prefix}/include#' "$file"
        grep -q '/usr' "$file" && { echo "$file still names /usr" >&2; return 1; }
    done
    [[ -f "$STAGE/include/nlohmann/json.hpp" && -f "$STAGE/include/CLI/CLI.hpp" ]]
}
