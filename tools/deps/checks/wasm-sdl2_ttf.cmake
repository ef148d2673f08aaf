# Configure check answers of sdl2_ttf 2.20.1+dfsg-2 for wasm.
# checks key: f69754c6578b478a
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
