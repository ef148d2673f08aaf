# Configure check answers of sdl2_ttf 2.20.1+dfsg-2 for linux.
# checks key: a2b81c7fb9ced363
set(LIBC_IS_GLIBC "1" CACHE INTERNAL "")
