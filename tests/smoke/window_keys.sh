#!/usr/bin/env bash
# The keyboard in the real window, under Xvfb, played with xdotool:
# - the local profile is signed in from the start, so the first Rank click
#   shows the leaderboards;
# - while the boards stand, no key reaches the game behind them, and Enter or
#   Escape closes them;
# - Escape on an event's results acts as Menu;
# - in the 1500 m, player 2's W/A/S/D press the arrow buttons that steer
#   towards the top, left, bottom and right of the screen.
# The window is 800x1280, one window pixel per canvas pixel. Every wait is for
# something the window shows; what the game saw is read afterwards from the
# session it recorded (--record).
# Usage: window_keys.sh KAVINDOR_BINARY
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_name=window_keys

bin="${1:-}"
[[ -x "$bin" ]] || fail "usage: window_keys.sh KAVINDOR_BINARY"
x_need xwininfo xwd convert xdotool
# Keys go to the focused window: the window manager gives the focus.
x_session window_keys 191 240

mkdir -p "$tmp/data"
SDL_AUDIODRIVER=dummy "$bin" --display 800x1280 --data-dir "$tmp/data" \
    --record "$tmp/session.txt" >"$tmp/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 1 150); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        game_pid=""
        show_log
        fail "the game exited before its window appeared"
    fi
    wid="$(xdotool search --name '^Kavindor$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$wid" ]] && xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && break
    wid=""
    sleep 0.1
done
[[ -n "$wid" ]] || { show_log; fail "no window titled \"Kavindor\" within 15 s"; }
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
size="$(xwininfo -id "$wid" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}')"
[[ "$size" == 800x1280 ]] || fail "the window is $size, want 800x1280"

# The colour of an (r, g, b): "cyan", "magenta", "brown" (the square
# buttons), "panel" (the leaderboards' panels), "black" or "other".
classify() {
    local r="$1" g="$2" b="$3"
    if (( r < 60 && g > 200 && b > 200 )); then echo cyan
    elif (( r > 200 && g < 60 && b > 200 )); then echo magenta
    elif (( r > 70 && r < 120 && g > 25 && g < 60 && b < 20 )); then echo brown
    elif (( r > 15 && r < 35 && g > 5 && g < 20 && b < 8 )); then echo panel
    elif (( r < 15 && g < 15 && b < 15 )); then echo black
    else echo other; fi
}
# What is up, told by a few canvas points of one capture: a menu by the
# colour of a button (300, 670), the events menu by its buttons' greater width
# (220, 700) whatever their colour, the leaderboards by
# a panel (100, 660), an event's result buttons by the Menu square
# (100, 1120), the pause overlay by the Resume square (578, 1120) on black,
# where the 100 m's results show a white track line (300, 536) and the
# pause button (740, 60) stands while an event runs.
screen() {
    local points="300,670 100,660 100,1120 578,1120 300,536 740,60 220,700" fx="" p
    for p in $points; do
        fx+="%[fx:int(255*p{$p}.r)] %[fx:int(255*p{$p}.g)] %[fx:int(255*p{$p}.b)] "
    done
    local values
    values="$(xwd -id "$wid" -silent | convert xwd:- -format "$fx" info: 2>/dev/null)" \
        || { echo none; return; }
    local -a v c
    read -r -a v <<<"$values"
    (( ${#v[@]} == 21 )) || { echo none; return; }
    for i in 0 1 2 3 4 5 6; do c[i]="$(classify "${v[3*i]}" "${v[3*i+1]}" "${v[3*i+2]}")"; done
    if [[ "${c[1]}" == panel ]]; then echo boards
    elif [[ "${c[0]}" == cyan || "${c[0]}" == magenta ]]; then
        if [[ "${c[6]}" == black ]]; then echo main; else echo events; fi
    elif [[ "${c[3]}" == brown && "${c[4]}" == black && "${c[5]}" == black ]]; then echo paused
    elif [[ "${c[2]}" == brown ]]; then echo results
    else echo other; fi
}
wait_for() {  # SCREEN WHY [KEYS...]: until SCREEN shows, pressing KEYS between looks
    local want="$1" why="$2" now="" deadline=$((SECONDS + 60))
    shift 2
    while (( SECONDS < deadline )); do
        now="$(screen)"
        [[ "$now" == "$want" ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        if (( $# )); then xdotool key --delay 20 "$@"; else sleep 0.1; fi
    done
    show_log
    fail "$why: no $want screen within 60 s (shows: $now)"
}
key() { xdotool key --clearmodifiers "$@"; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

wait_for main "after loading"
key 1
wait_for events "the key 1 on the main menu"
key 1
# To the marks and off before the gun, twice: disqualified, the result
# buttons come up.
wait_for results "Left and Right over and over in the 100 m" Left Right
click 638 1180  # Rank
wait_for boards "the first click on Rank"
# Behind the boards: Right and Enter once restarted the race, M left it.
key Right Tab Down r m 1 Left
key Return
wait_for results "Enter on the leaderboards"
click 638 1180
wait_for boards "the second click on Rank"
key Escape
wait_for results "Escape on the leaderboards"
key Escape
wait_for events "Escape on the results"
key Escape
wait_for main "Escape on the events menu"
key 2
wait_for events "the key 2 on the main menu"
key 4
wait_for other "the key 4 on the events menu"
key w w a a s d
key Escape
wait_for paused "Escape in the 1500 m"

kill -TERM "$game_pid"
rc=0; wait "$game_pid" || rc=$?
game_pid=""
(( rc == 0 )) || { show_log; fail "the game exited with status $rc"; }
session="$tmp/session.txt"
[[ -s "$session" ]] || fail "no recording written"

# Signed in before the first frame ran.
first_step="$(grep -n -m1 '^step' "$session" | cut -d: -f1)"
signed="$(grep -n -m1 '^service signed-in 1$' "$session" | cut -d: -f1 || true)"
[[ -n "$signed" && "$signed" -lt "$first_step" ]] \
    || fail "the window was not signed in from the start (line ${signed:-none}, first step at $first_step)"

# Every touch the game saw, as "x y", from the first Rank click on. Nothing
# behind the boards: the two Rank clicks, then Escape's Menu on the results;
# Escape on the events menu and the keys 2 and 4 follow. Last come W, W, A,
# A, S and D on player 2's top, top, left, left, bottom and right arrow
# buttons, with Escape's pause; keys that fall in one frame reach it
# together, in the order of their touch points, so those seven are compared
# as a set, in which a mirrored pair would show by its counts.
mapfile -t touches < <(awk '/^touch / {print $3, $4}' "$session" | sed -n '/^638 1180$/,$p')
seen="$(printf '%s|' "${touches[@]}")"
(( ${#touches[@]} == 13 )) || fail "the game saw ${#touches[@]} touches from the first Rank click on, want 13: $seen"
[[ "${touches[*]:0:3}" == "638 1180 638 1180 162 1180" ]] \
    || fail "behind the leaderboards or on the results the game saw: $seen"
last="$(printf '%s\n' "${touches[@]:6}" | sort | paste -sd '|')"
want="$(printf '%s\n' "400.5 100.5" "400.5 100.5" "224.5 192.5" "224.5 192.5" "400.5 270.5" \
    "576.5 192.5" "740 60" | sort | paste -sd '|')"
[[ "$last" == "$want" ]] || fail "W/A/S/D and Escape in the 1500 m pressed $last, want $want"

# The window's own last state.
expected="$(grep -A1 "^# the window's state at the end:" "$session" | tail -n 1 | sed 's/^# //')"
grep -q '"scene": *"rm_Event4"' <<<"$expected" || fail "the session did not end in the 1500 m: $expected"
grep -q '"players": *2' <<<"$expected" || fail "the 1500 m was not for two players: $expected"
grep -q '"gamepaused": *1' <<<"$expected" || fail "Escape did not pause the 1500 m: $expected"

echo "window_keys: ok (display $display, signed in from the start, the boards took every key, Escape was Menu on the results, W/A/S/D pressed player 2's buttons as the screen shows them)"
