#!/usr/bin/env bash
# The Windows build's window under wine on a private Xvfb with a window
# manager: it opens, reaches the main menu, takes a click and a key, and
# quits cleanly when the window is closed (Alt+F4: a close request, as on
# Windows). It records the session meanwhile, to a path with letters outside
# every code page, and the Linux build replays that recording to the state
# the window ended in.
# Usage: window.sh WINDOWS_KAVINDOR_EXE LINUX_KAVINDOR WORK_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../smoke/x_session.sh"
x_name="${0##*/}"
(( $# == 3 )) || fail "usage: window.sh WINDOWS_KAVINDOR_EXE LINUX_KAVINDOR WORK_DIR"
[[ -n $2 ]] || { echo "${0##*/}: no Linux build to replay with: skipped"; exit 77; }
windows="$(realpath "$1")" linux="$(realpath "$2")" work="$3"
x_need xwininfo xwd convert xdotool
wine_env
# Wine's desktop, which every window lives on, belongs to the prefix's
# session and keeps the display of the program that started it: after the
# headless tests it has none. The window starts a session of its own.
timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true
rm -rf "$work"
mkdir -p "$work/data" "$work/nagrania ż"
x_session "$x_name" 241 290

record="$work/nagrania ż/sesja ü.txt"
"$WINE" "$windows" --display 400x640 --data-dir "$(winpath "$work/data")" --record "$(winpath "$record")" \
    > "$tmp/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 1 600); do  # wine's first window may take a while on a slow machine
    kill -0 "$game_pid" 2>/dev/null || { show_log; fail "the game exited before its window appeared"; }
    wid="$(xdotool search --name '^Kavindor$' 2>/dev/null | head -n 1 || true)"
    [[ -n $wid ]] && xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && break
    wid=""
    sleep 0.1
done
[[ -n $wid ]] || { show_log; fail "no window titled \"Kavindor\" within 60 s"; }
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true

# The colour at canvas (x, y) of the 400x640 window, told apart as magenta
# (the main menu's "2 Players"), cyan (the events menu's buttons) or other.
colour_at() {
    local px r g b
    px="$(xwd -id "$wid" -silent | convert xwd:- -format "%[fx:int(255*p{$(( $1 / 2 )),$(( $2 / 2 ))}.r)] %[fx:int(255*p{$(( $1 / 2 )),$(( $2 / 2 ))}.g)] %[fx:int(255*p{$(( $1 / 2 )),$(( $2 / 2 ))}.b)]" info: 2>/dev/null)" || return 0
    read -r r g b <<< "$px"
    if (( r > 200 && g < 60 && b > 200 )); then echo magenta
    elif (( r < 60 && g > 200 && b > 200 )); then echo cyan
    else echo other; fi
}
wait_for() {  # COLOUR WHAT
    for _ in $(seq 1 200); do
        [[ $(colour_at 300 670) == "$1" ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    show_log
    fail "no $2 within 20 s"
}
wait_for magenta "main menu"
xdotool mousemove --window "$wid" 200 280 click 1  # "1 Player"
wait_for cyan "events menu after a click on 1 Player"
xdotool key --clearmodifiers Escape
wait_for magenta "main menu after Escape"

xdotool key --clearmodifiers alt+F4
rc=""
for _ in $(seq 1 150); do
    kill -0 "$game_pid" 2>/dev/null || { rc=0; wait "$game_pid" || rc=$?; break; }
    sleep 0.1
done
[[ -n $rc ]] || { show_log; fail "the game still runs 15 s after its window was closed"; }
game_pid=""
(( rc == 0 )) || { show_log; fail "the game exited with status $rc after its window was closed"; }

[[ -s $record ]] || fail "no recording at $record"
expected="$(grep -A1 "^# the window's state at the end:" "$record" | tail -n 1 | sed 's/^# //')"
grep -q '"scene": *"rm_MainMenu"' <<< "$expected" || fail "the recording does not end on the main menu: $expected"
(( $(grep -c '^touch ' "$record") >= 2 )) || fail "the click and the key are not in the recording"
replayed="$(SDL_AUDIODRIVER=dummy "$linux" --headless --script "$record" --data-dir "$work/replay-data" | tail -n 1)"
if [[ $replayed != "$expected" ]]; then
    echo "window: $expected" >&2
    echo "replay: $replayed" >&2
    fail "replayed on Linux, the recording ends in another state"
fi
echo "window.sh: ok: the window reached the main menu, took a click and a key, closed with status 0; its recording replays on Linux to the same state"
