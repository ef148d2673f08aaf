#!/usr/bin/env bash
# Times the web part of ./setup test on two cores (taskset -c 0,1): the web's
# libraries (warm: from the dependency cache; cold: a cache of its own,
# built from Debian's sources), the web build and its site, the browser
# test's npm ci, and the two web tests. Needs the desktop build in build/.
#   bench/web_setup_time.sh warm|cold
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
mode="${1:-warm}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
[[ $mode == cold ]] && export KAV_DEPS_CACHE="$scratch/deps-cache"
two=(taskset -c 0,1)
now() { date +%s.%N; }
lap() { printf '%-28s %6.1f s\n' "$1" "$(echo "$(now) - $2" | bc)"; }

start=$(now)
t=$(now)
prefix="$("${two[@]}" tools/deps/build.sh wasm -j 2)"
lap "libraries ($mode)" "$t"
t=$(now)
"${two[@]}" cmake -S . -B "$scratch/build-web" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-wasm.cmake \
    -DKAV_DEPS_PREFIX="$prefix" -DKAV_TESTS=OFF -DCMAKE_BUILD_TYPE=Release > "$scratch/configure.log"
"${two[@]}" cmake --build "$scratch/build-web" -j2 > "$scratch/build.log"
lap "web build and site" "$t"
t=$(now)
mkdir "$scratch/npm"
cp tests/web/package.json tests/web/package-lock.json "$scratch/npm/"
(cd "$scratch/npm" && PUPPETEER_SKIP_DOWNLOAD=1 "${two[@]}" npm ci --no-audit --no-fund > npm.log 2>&1)
lap "npm ci" "$t"
t=$(now)
SDL_AUDIODRIVER=dummy "${two[@]}" tests/web/headless_gallery.sh build/kavindor \
    "$scratch/build-web/headless/kavindor.js" "$scratch/gallery" > "$scratch/gallery.log"
lap "web_headless_gallery" "$t"
t=$(now)
"${two[@]}" tests/web/run_page_test.sh "$scratch/build-web/site" build/kavindor > "$scratch/page.log" 2>&1 \
    || { tail -30 "$scratch/page.log"; exit 1; }
lap "web_page" "$t"
lap "the web part in all" "$start"
