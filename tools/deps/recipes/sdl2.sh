# shellcheck shell=bash disable=SC2034
# SDL2, static, with the subsystems the game uses (and what they need).
SRC_PKG=libsdl2
UPSTREAM="2.26.*"
DEPS=()

recipe_build() {
    local opts=(
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF
        -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_UNINSTALL=ON -DSDL_CCACHE=OFF
        # Not used by the game: no force feedback, motion sensors, battery,
        # locale queries, raw HID gamepad drivers or Vulkan.
        -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF
        -DSDL_HIDAPI=OFF -DSDL_VULKAN=OFF -DSDL_DISKAUDIO=OFF
        "${TARGET_SDL2_OPTIONS[@]}"
    )
    use_checks_cache "${opts[@]}"
    cmake_lib "${opts[@]}"
    # sdl2-config names absolute paths; the pkg-config file and the CMake
    # package say the same relocatably.
    rm -f "$STAGE/bin/sdl2-config"
    if [[ "$TARGET" == wasm ]]; then
        # SDL's Web Audio driver calls two of emscripten's JS library functions
        # that only emscripten's own SDL port asks for. A '$' in a link flag
        # does not survive CMake, so the flag lies in a response file that
        # sdl2.pc names: every program linked through pkg-config gets it.
        # (A program that sets DEFAULT_LIBRARY_FUNCS_TO_INCLUDE itself must
        # name these two as well: the last setting wins.)
        echo "'-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\$autoResumeAudioContext,\$dynCall'" \
            >"$STAGE/lib/sdl2-emscripten.rsp"
        sed -i 's#^Libs: \(.*\)$#Libs: \1 @${libdir}/sdl2-emscripten.rsp#' "$STAGE/lib/pkgconfig/sdl2.pc"
        grep -q '^Libs: .*sdl2-emscripten.rsp$' "$STAGE/lib/pkgconfig/sdl2.pc"
    fi
}
