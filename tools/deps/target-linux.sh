# shellcheck shell=bash disable=SC2034
# The Linux desktop (the machine's own compiler) settings for tools/deps/build.sh.
# Only SDL2 and the font's libraries are built: the rest comes from Debian's
# packages as they are.

target_check_tools() {
    local tool
    for tool in gcc ar; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "deps: $tool not found (./setup installs build-essential)" >&2
            return 1
        }
    done
}

# What the cache keys name of the toolchain, and of the headers SDL's
# backends are built against: a new compiler or a new -dev package rebuilds.
target_identity() {
    gcc --version 2>/dev/null | head -n 1
    # shellcheck disable=SC2046
    dpkg-query -W -f='${Package} ${Version}\n' gcc libc6-dev $(linux_sdl2_dev_packages) 2>/dev/null || true
}

# The -dev packages SDL's backends are configured from (./setup installs them).
linux_sdl2_dev_packages() {
    echo libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev \
         libxinerama-dev libxxf86vm-dev libxkbcommon-dev libwayland-dev libwayland-bin \
         libdecor-0-dev libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev \
         libasound2-dev libpulse-dev libpipewire-0.3-dev libsndio-dev libsamplerate0-dev libudev-dev
}

TARGET_LIBS=(sdl2 freetype sdl2_ttf)
TARGET_CC=gcc
TARGET_AR=ar
TARGET_CFLAGS="-O2"
# Every backend is opened with dlopen when it is first tried, so that start-up
# maps none of them: X11's libraries when video starts, the sound server's when
# the audio device opens. Joysticks as Debian's SDL has them (raw HID through
# hidraw, udev opened at run time) and the disk writer's audio. No input
# methods (IBus, Fcitx) and no D-Bus: the game takes no composed text, and
# without them SDL_Init(VIDEO) starts no session bus (which spawns
# dbus-launch where none runs); X11 holds the screensaver off through the
# XScreenSaver extension, Wayland through its idle inhibitor.
TARGET_SDL2_OPTIONS=(
    -DSDL_HIDAPI=ON -DSDL_HIDAPI_LIBUSB=OFF -DSDL_DISKAUDIO=ON
    -DSDL_IBUS=OFF -DSDL_DBUS=OFF
    -DSDL_X11=ON -DSDL_X11_SHARED=ON
    -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
    -DSDL_KMSDRM=ON -DSDL_KMSDRM_SHARED=ON
    -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON
    -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_SNDIO=ON -DSDL_SNDIO_SHARED=ON
    -DSDL_LIBSAMPLERATE=ON -DSDL_LIBSAMPLERATE_SHARED=ON
    -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF
    -DSDL_RPATH=OFF
)
TARGET_SQLITE_FLAGS=""
