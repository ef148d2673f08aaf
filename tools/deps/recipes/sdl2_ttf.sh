# shellcheck shell=bash disable=SC2034
# SDL2_ttf against our FreeType (Debian's tarball has no vendored copies).
SRC_PKG=libsdl2-ttf
UPSTREAM="2.20.*"
DEPS=(sdl2 freetype)

recipe_build() {
    local opts=(
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
    )
    use_checks_cache "${opts[@]}"
    cmake_lib "${opts[@]}"
    write_pc SDL2_ttf "$(upstream_version)" "ttf library for Simple DirectMedia Layer with FreeType 2 support" "sdl2 >= 2.0.10, freetype2" "-L\${libdir} -lSDL2_ttf" "-I\${includedir}/SDL2"
}
