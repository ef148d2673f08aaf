# Configure check answers of sdl2_ttf 2.20.1+dfsg-2 for win64.
# checks key: 5f2f6a9107a97ebf
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
