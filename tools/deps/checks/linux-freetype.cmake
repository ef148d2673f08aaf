# Configure check answers of freetype 2.12.1+dfsg-5+deb12u4 for linux.
# checks key: c2dcd9ac8ca54538
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
