#!/usr/bin/env bash
# Window smoke test: the game opens a window titled "Kavindor" on a private
# Xvfb, draws something other than black into it, and exits 0 on SIGTERM.
# Usage: window_smoke.sh KAVINDOR_BINARY   ($SMOKE_SHOT: keep the window capture there)
set -euo pipefail

fail() { echo "window_smoke: FAIL: $*" >&2; exit 1; }

bin="${1:-}"
[[ -n "$bin" ]] || fail "usage: window_smoke.sh KAVINDOR_BINARY"
[[ -x "$bin" ]] || fail "$bin is not an executable file"
for tool in Xvfb xdpyinfo xwininfo xwd convert; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (run ./setup test to install it)"
done

min_pixels="${SMOKE_MIN_PIXELS:-150}"   # blank is 0; even one short line of text is well above this
tmp="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-smoke.XXXXXX")"
xvfb_pid=""
game_pid=""

cleanup() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [[ -n "$xvfb_pid" ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

show_log() {
    [[ -s "$tmp/game.log" ]] || return 0
    echo "--- last lines of the game's output:" >&2
    tail -n 20 "$tmp/game.log" >&2
}

# Start Xvfb on the first free display from :91; if another server takes the
# same number first, ours dies and we move on to the next one.
display=""
for n in $(seq 91 140); do
    [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
    Xvfb ":$n" -screen 0 1024x1600x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n "$display" ]] && break
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[[ -n "$display" ]] || fail "could not start Xvfb on any display :91-:140 ($(tail -n 1 "$tmp/xvfb.log" 2>/dev/null))"
export DISPLAY="$display"

mkdir -p "$tmp/data"
SDL_AUDIODRIVER=dummy "$bin" --display 400x640 --data-dir "$tmp/data" >"$tmp/game.log" 2>&1 &
game_pid=$!

# Wait for the window to be mapped.
geometry=""
for _ in $(seq 1 150); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        rc=0; wait "$game_pid" || rc=$?
        game_pid=""
        show_log
        fail "the game exited (status $rc) before its window appeared"
    fi
    if info="$(xwininfo -name Kavindor 2>/dev/null)" && grep -q 'Map State: IsViewable' <<<"$info"; then
        x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
        y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
        w="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
        h="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
        geometry="${w}x${h}+${x}+${y}"
        break
    fi
    sleep 0.1
done
if [[ -z "$geometry" ]]; then
    echo "--- top-level windows:" >&2
    xwininfo -root -children 2>/dev/null | sed -n '/child/,$p' >&2 || true
    show_log
    fail "no mapped window titled \"Kavindor\" within 15 s"
fi

# Capture the window until it shows enough non-black pixels (the first frames
# may still be black), for up to 5 s.
lit=0
for _ in $(seq 1 10); do
    if xwd -root -silent | convert xwd:- -crop "$geometry" +repage png:"$tmp/shot.png" 2>"$tmp/convert.log"; then
        # Pixels brighter than 10 % grey, counted.
        lit="$(convert "$tmp/shot.png" -colorspace Gray -threshold 10% -format '%[fx:round(mean*w*h)]' info:)"
        (( lit > min_pixels )) && break
    fi
    sleep 0.5
done
[[ -f "$tmp/shot.png" ]] || fail "screen capture failed: $(head -n 1 "$tmp/convert.log")"
if [[ -n "${SMOKE_SHOT:-}" ]]; then
    cp "$tmp/shot.png" "$SMOKE_SHOT" || fail "could not write \$SMOKE_SHOT=$SMOKE_SHOT"
fi
if (( lit <= min_pixels )); then
    show_log
    fail "window $geometry looks blank: $lit non-black pixels, want more than $min_pixels"
fi

# A polite stop must end the game cleanly and promptly.
kill -TERM "$game_pid"
for _ in $(seq 1 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    show_log
    fail "the game was still running 5 s after SIGTERM"
fi
rc=0; wait "$game_pid" || rc=$?
game_pid=""
if (( rc != 0 )); then
    show_log
    (( rc > 128 )) && fail "the game died of signal $((rc - 128)) after SIGTERM instead of exiting 0"
    fail "the game exited with status $rc after SIGTERM, want 0"
fi

echo "window_smoke: ok (display $display, window $geometry, $lit non-black pixels, clean exit on SIGTERM)"
