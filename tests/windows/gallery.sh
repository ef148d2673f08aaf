#!/usr/bin/env bash
# The gallery's command stream (tools/screenshots.sh: two runs on one data
# directory) through the Linux build and through the Windows build under
# wine, with state, entities and draw asked after every screenshot: every
# answer must be the same bytes, every screenshot the same pixels (the PNG
# compressors differ between the builds, so the files may not), and the
# settings file they leave the same file.
# Usage: gallery.sh LINUX_KAVINDOR WINDOWS_KAVINDOR_EXE WORK_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
(( $# == 3 )) || fail "usage: gallery.sh LINUX_KAVINDOR WINDOWS_KAVINDOR_EXE WORK_DIR"
[[ -n $1 ]] || { echo "${0##*/}: no Linux build to compare with: skipped"; exit 77; }
linux="$(realpath "$1")" windows="$(realpath "$2")" work="$3"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[[ -x $linux ]] || fail "no Linux build at $linux"
[[ -f $windows ]] || fail "no Windows build at $windows"
command -v identify >/dev/null || fail "no ImageMagick (identify)"
wine_env
rm -rf "$work"
mkdir -p "$work"

# The commands as the Linux build's gallery run sends them (its screenshots
# go to the scratch directory, not docs/).
mkdir -p "$work/gallery"
KAV_GALLERY_COMMANDS="$work/commands" SDL_AUDIODRIVER=dummy \
    "$repo/tools/screenshots.sh" "$linux" "$work/gallery" > "$work/gallery.log" 2>&1 \
    || { tail -n 5 "$work/gallery.log" >&2; fail "the gallery run failed"; }
for part in part1 part2; do
    sed -E 's#^screenshot .*/([^/]+\.png)$#screenshot \1\nstate\nentities\ndraw#' \
        "$work/commands/$part.txt" > "$work/$part.txt"
done
shots=$(cat "$work"/part1.txt "$work"/part2.txt | grep -c '^screenshot ')
(( shots > 50 )) || fail "the gallery sent only $shots screenshots"

# Both runs of each build on a data directory of its own, from its own
# working directory, where the screenshots land.
play() {  # NAME COMMAND...
    local dir="$work/$1" part status
    shift
    mkdir -p "$dir/data"
    cp "$work/commands/settings.ini" "$dir/data/settings.ini"
    for part in part1 part2; do
        status=0
        (cd "$dir" && "$@" --headless --data-dir data --script "../$part.txt" > "$part.out" 2> "$part.err") \
            || status=$?
        echo "$status" > "$dir/$part.status"
    done
}
play linux "$linux"
play windows "$WINE" "$windows"

status=0
for part in part1 part2; do
    for what in status out; do  # the exit statuses, the answers
        if ! cmp -s "$work/linux/$part.$what" "$work/windows/$part.$what"; then
            status=1
            echo "$part: the $what files differ"
            if [[ $what == out ]]; then
                line=$(cmp "$work/linux/$part.out" "$work/windows/$part.out" | sed -nE 's/.* line ([0-9]+)$/\1/p')
                echo "  first at line ${line:-?}:"
                echo "  linux:   $(sed -n "${line:-1}p" "$work/linux/$part.out" | cut -c1-300)"
                echo "  windows: $(sed -n "${line:-1}p" "$work/windows/$part.out" | cut -c1-300)"
            fi
        fi
    done
    [[ -s $work/windows/$part.err ]] && { echo "$part: windows wrote to stderr:"; head -n 5 "$work/windows/$part.err"; }
done
answers=$(cat "$work"/linux/part*.out | grep -c '"screenshot":')
(( answers == shots )) || { echo "linux: $answers screenshot answers for $shots screenshots"; status=1; }

# Pixels, not files: ImageMagick's signature is a hash of the decoded image.
(cd "$work/linux" && identify -format '%f %#\n' ./*.png) > "$work/linux.pixels"
(cd "$work/windows" && identify -format '%f %#\n' ./*.png) > "$work/windows.pixels" 2>/dev/null || true
if ! cmp -s "$work/linux.pixels" "$work/windows.pixels"; then
    echo "the screenshots differ:"; diff "$work/linux.pixels" "$work/windows.pixels" | head -n 20
    status=1
fi
cmp -s "$work/linux/data/settings.ini" "$work/windows/data/settings.ini" \
    || { echo "the settings files they leave differ"; status=1; }
(( status == 0 )) || fail "the Windows build answers otherwise (kept in $work)"
echo "gallery.sh: ok: $(cat "$work"/linux/part*.out | wc -l) answers and $shots screenshots the same on Linux and Windows"
