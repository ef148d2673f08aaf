# Configure check answers of freetype 2.12.1+dfsg-5+deb12u4 for wasm.
# checks key: c2debe021bd3bf3a
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
