# shellcheck shell=bash disable=SC2034
# SDL2_mixer with every decoder off: the game hands it WAV data in memory,
# which the mixer reads with SDL's own loader.
SRC_PKG=libsdl2-mixer
UPSTREAM="2.6.*"
DEPS=(sdl2)

recipe_build() {
    local opts=(
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=OFF
    )
    use_checks_cache "${opts[@]}"
    cmake_lib "${opts[@]}"
    write_pc SDL2_mixer "$(upstream_version)" "mixer library for Simple DirectMedia Layer" "sdl2 >= 2.0.9" "-L\${libdir} -lSDL2_mixer" "-I\${includedir}/SDL2"
}
