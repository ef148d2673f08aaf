# shellcheck shell=bash disable=SC2034
# FreeType for SDL2_ttf, with none of its optional codecs (the font is a plain
# TrueType file).
SRC_PKG=freetype
UPSTREAM="2.12.*"
DEPS=()

recipe_build() {
    local opts=(
        -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE
        -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
    )
    use_checks_cache "${opts[@]}"
    cmake_lib "${opts[@]}"
    mkdir -p "$STAGE/share/licenses/freetype"
    cp "$SRC/LICENSE.TXT" "$SRC/docs/FTL.TXT" "$STAGE/share/licenses/freetype/"
}
