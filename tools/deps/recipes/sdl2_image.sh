# shellcheck shell=bash disable=SC2034
# SDL2_image with its stb backend only: PNG in (stb_image) and out (miniz),
# no libpng, no other format.
SRC_PKG=libsdl2-image
UPSTREAM="2.6.*"
DEPS=(sdl2)

recipe_build() {
    local opts=(
        -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF
        -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
        -DSDL2IMAGE_JPG_SAVE=OFF
    )
    use_checks_cache "${opts[@]}"
    cmake_lib "${opts[@]}"
    write_pc SDL2_image "$(upstream_version)" "image loading library for Simple DirectMedia Layer" "sdl2 >= 2.0.9" "-L\${libdir} -lSDL2_image" "-I\${includedir}/SDL2"
    # Its CMake package asks for libpng whenever PNG is on, stb or not.
    local cfg="$STAGE/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
    sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)$/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/' "$cfg"
    grep -q 'NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED' "$cfg"
}
