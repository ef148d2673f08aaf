#!/usr/bin/env bash
# A window session recorded under Xvfb replays headless to the same state: the
# game is played by keys and clicks (xdotool) with --record, closed, and the
# script it wrote is run with --headless --script; the state the replay prints
# must be the state the window ended in, byte for byte.
# Usage: record_replay.sh KAVINDOR_BINARY
set -euo pipefail

fail() { echo "record_replay: FAIL: $*" >&2; exit 1; }

bin="${1:-}"
[[ -x "$bin" ]] || fail "usage: record_replay.sh KAVINDOR_BINARY"
for tool in Xvfb xdpyinfo xwininfo xprop xdotool openbox; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (run ./setup test to install it)"
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-record.XXXXXX")"
xvfb_pid="" wm_pid="" game_pid=""
cleanup() {
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

display=""
for n in $(seq 141 190); do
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
[[ -n "$display" ]] || fail "could not start Xvfb on any display :141-:190"
export DISPLAY="$display"

# Keys go to the focused window: a window manager gives the focus.
openbox >"$tmp/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

mkdir -p "$tmp/data"
SDL_AUDIODRIVER=dummy "$bin" --display 400x640 --data-dir "$tmp/data" \
    --record "$tmp/session.txt" >"$tmp/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 1 150); do
    kill -0 "$game_pid" 2>/dev/null || { cat "$tmp/game.log" >&2; fail "the game exited early"; }
    wid="$(xdotool search --name '^Kavindor$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$wid" ]] && xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && break
    wid=""
    sleep 0.1
done
[[ -n "$wid" ]] || fail "no window titled \"Kavindor\""
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true

key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# Canvas (x, y) in the 400x640 window is (x / 2, y / 2).
click() { xdotool mousemove --window "$wid" "$(( $1 / 2 ))" "$(( $2 / 2 ))" click 1; sleep 0.4; }

sleep 3                    # the loading screen's two seconds
key 2                      # two players
click 400 420              # the 100 m, by the mouse
sleep 0.5
key Left; key Right; key a; key d   # to the marks
key Escape                 # paused

kill -TERM "$game_pid"
rc=0; wait "$game_pid" || rc=$?
game_pid=""
(( rc == 0 )) || { cat "$tmp/game.log" >&2; fail "the game exited with status $rc"; }
[[ -s "$tmp/session.txt" ]] || fail "no recording written"

expected="$(grep -A1 "^# the window's state at the end:" "$tmp/session.txt" | tail -n 1 | sed 's/^# //')"
[[ -n "$expected" ]] || fail "the recording ends without the window's state"
grep -q '"scene": *"rm_Event1"' <<<"$expected" || fail "the session did not reach the 100 m: $expected"
grep -q '"players": *2' <<<"$expected" || fail "the key 2 did not choose two players: $expected"
grep -q '"gamepaused": *1' <<<"$expected" || fail "Escape did not pause: $expected"
grep -q '^touch ' "$tmp/session.txt" || fail "no touches recorded"

replayed="$("$bin" --headless --script "$tmp/session.txt" --data-dir "$tmp/replay-data" | tail -n 1)"
if [[ "$replayed" != "$expected" ]]; then
    echo "window: $expected" >&2
    echo "replay: $replayed" >&2
    fail "the replay ends in another state"
fi
echo "record_replay: ok ($(grep -c . "$tmp/session.txt") lines)"
