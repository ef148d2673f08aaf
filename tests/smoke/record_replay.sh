#!/usr/bin/env bash
# A window session recorded under Xvfb replays headless to the same state: the
# game is played by keys and clicks (xdotool) with --record, closed, and the
# script it wrote is run with --headless --script; the state the replay prints
# must be the state the window ended in, byte for byte.
# Usage: record_replay.sh KAVINDOR_BINARY
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_name=record_replay

bin="${1:-}"
[[ -x "$bin" ]] || fail "usage: record_replay.sh KAVINDOR_BINARY"
x_need xwininfo xdotool
# Keys go to the focused window: the window manager gives the focus.
x_session record_replay 141 190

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
