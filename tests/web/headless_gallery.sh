#!/usr/bin/env bash
# The automation mode built for the web, under node, against the desktop's:
# the gallery's whole command stream (tools/screenshots.sh, both of its runs
# on one data directory), with state, entities and draw asked after every
# screenshot, must get the same answers byte for byte, and every screenshot
# the same picture. PNG bytes differ (another compressor), so pictures are
# compared decoded: Debian's desktop SDL blends per-pixel alpha with MMX, the
# web's in plain C, and the two round a few edge pixels 1 apart; up to 2 per
# channel is what the page's canvas is held to as well.
# Usage: headless_gallery.sh DESKTOP_KAVINDOR WEB_HEADLESS_JS [scratch-dir]
# Exits 77 (skipped) without node, ImageMagick or the web build.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
desktop="$(realpath "$1")" web="$(realpath -m "$2")"
work="${3:-$(mktemp -d)}"
for tool in node compare; do
    command -v "$tool" > /dev/null || { echo "headless_gallery: no $tool, skipped"; exit 77; }
done
[[ -f $web ]] || { echo "headless_gallery: no $web (build the web version), skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work/gallery"

KAV_GALLERY_COMMANDS="$work/commands" \
    "$repo/tools/screenshots.sh" "$desktop" "$work/gallery" > "$work/gallery.log" 2>&1 \
    || { echo "the gallery run failed:"; tail -20 "$work/gallery.log"; exit 1; }

# Screenshots into the run's own folder, by relative path (the answers name
# them), each followed by what the answers hold of that frame.
for part in part1 part2; do
    sed -E 's#^screenshot .*/([^/]+\.png)$#screenshot shots/\1\nstate\nentities\ndraw#' \
        "$work/commands/$part.txt" > "$work/$part.txt"
done

run() {  # name command...
    local dir="$work/$1"; shift
    mkdir -p "$dir/shots" "$dir/data"
    cp "$work/commands/settings.ini" "$dir/data/"
    for part in part1 part2; do
        (cd "$dir" && "$@" --headless --script "$work/$part.txt" --data-dir data > "$part.out")
    done
}
SDL_AUDIODRIVER=dummy run desktop "$desktop"
run web node "$web"

status=0
for part in part1 part2; do
    if cmp -s "$work/desktop/$part.out" "$work/web/$part.out"; then
        echo "$part: the same $(wc -l < "$work/web/$part.out") answers"
    else
        echo "$part: the answers differ:"
        diff <(cut -c1-300 "$work/desktop/$part.out") <(cut -c1-300 "$work/web/$part.out") | head -20 || true
        status=1
    fi
done
shots=0
for shot in "$work"/desktop/shots/*.png; do
    name="$(basename "$shot")"
    [[ -f $work/web/shots/$name ]] || { echo "$name: missing from the web's run"; status=1; continue; }
    # Peak absolute error over every pixel and channel, as a fraction.
    # (compare exits 1 for pictures that differ at all.)
    peak="$({ compare -metric PAE "$shot" "$work/web/shots/$name" null: 2>&1 || true; } | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/')"
    if ! awk -v p="$peak" 'BEGIN { exit !(p * 255 <= 2.0001) }'; then
        echo "$name: a channel differs by $(awk -v p="$peak" 'BEGIN { printf "%.0f", p * 255 }')"
        status=1
    fi
    shots=$((shots + 1))
done
echo "$shots screenshots compared"
(( shots > 0 )) || status=1
exit $status
