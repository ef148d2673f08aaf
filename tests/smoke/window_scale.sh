#!/usr/bin/env bash
# A window smaller than the canvas shows each of its pixels as the area
# average of the canvas pixels it covers, with the default software renderer
# and with --renderer gpu. The still main menu at 645x1032 (a 1080-line
# screen's default window) is held, below its advert banner, which only the
# window draws, against a headless screenshot at the canvas's own size that
# ImageMagick's -scale averages down the same way; a channel may differ by
# 2/255 (blended edges, rounding).
# Usage: window_scale.sh KAVINDOR_BINARY
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_name=window_scale

bin="${1:-}"
[[ -x "$bin" ]] || fail "usage: window_scale.sh KAVINDOR_BINARY"
x_need xwininfo xwd convert compare
# The screen of a 1080-line display turned upright, so the default window fits.
x_session window_scale 291 340 1080x1920x24

size=645x1032
below_banner=645x968+0+64

# The reference: the same frame headless on the whole canvas, averaged down.
printf 'step 130\nscreenshot %s\n' "$tmp/canvas.png" >"$tmp/script.txt"
SDL_AUDIODRIVER=dummy "$bin" --headless --display 800x1280 --script "$tmp/script.txt" \
    --data-dir "$tmp/headless-data" >/dev/null || fail "the headless screenshot failed"
convert "$tmp/canvas.png" -scale "$size!" -crop "$below_banner" +repage "$tmp/want.png"

report=""
for renderer in software gpu; do
    rm -rf "$tmp/data"
    SDL_AUDIODRIVER=dummy "$bin" --display "$size" --renderer "$renderer" --data-dir "$tmp/data" \
        >"$tmp/game.log" 2>&1 &
    game_pid=$!
    # The loading screen first, then the main menu, which stands still.
    off=-1
    for _ in $(seq 1 100); do
        kill -0 "$game_pid" 2>/dev/null || fail "$renderer: the game exited: $(tail -n 3 "$tmp/game.log")"
        sleep 0.1
        info="$(xwininfo -name Kavindor 2>/dev/null)" || continue
        grep -q 'Map State: IsViewable' <<<"$info" || continue
        x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
        y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
        xwd -root -silent | convert xwd:- -crop "$size+$x+$y" +repage -crop "$below_banner" +repage \
            "$tmp/shown.png" 2>/dev/null || continue
        # Pixels that differ by more than 1 %, that is by 3/255 or more.
        off="$(compare -fuzz 1% -metric AE "$tmp/shown.png" "$tmp/want.png" null: 2>&1 || true)"
        [[ "$off" == 0 ]] && break
    done
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    game_pid=""
    [[ "$off" == 0 ]] || fail "$renderer: the window's main menu at $size differs from the averaged canvas in $off pixels"
    report+=" $renderer"
done
echo "window_scale: ok (display $display, the window at $size shows the averaged canvas with:$report)"
