#!/usr/bin/env bash
# Window smoke test on a private Xvfb with a window manager: the game opens a
# window titled "Kavindor" and draws into it; resized to 675x1080, a click lands
# on what is drawn under it; minimised, it sleeps; restored, it plays on; and
# a race minimised is paused when it is restored, and stays paused; and it
# exits 0 on SIGTERM, also while minimised.
# Usage: window_smoke.sh KAVINDOR_BINARY   ($SMOKE_SHOT: keep the first window capture there)
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
x_name=window_smoke

bin="${1:-}"
[[ -n "$bin" ]] || fail "usage: window_smoke.sh KAVINDOR_BINARY"
[[ -x "$bin" ]] || fail "$bin is not an executable file"
x_need xwininfo xwd convert xdotool

min_pixels="${SMOKE_MIN_PIXELS:-150}"   # blank is 0; even one short line of text is well above this
# Minimising needs the window manager.
x_session window_smoke 91 140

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

wid="$(xdotool search --name '^Kavindor$' | head -n 1)"
[[ -n "$wid" ]] || fail "xdotool finds no window titled \"Kavindor\""

# The window's client area now, as WxH+X+Y.
window_geometry() {
    local info
    info="$(xwininfo -id "$wid" 2>/dev/null)" || return 1
    awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} /Absolute upper-left X:/ {x=$4}
         /Absolute upper-left Y:/ {y=$4} END {print w "x" h "+" x "+" y}' <<<"$info"
}
map_state() { xwininfo -id "$wid" 2>/dev/null | awk '/Map State:/ {print $3}'; }

# Canvas point to window point for a window filled by the 800x1280 canvas.
wx() { echo $(( $1 * ${geometry%%x*} / 800 )); }
wy() { local h="${geometry#*x}"; h="${h%%+*}"; echo $(( $1 * h / 1280 )); }

# The colour shown at canvas point (x, y): "cyan", "magenta", "brown", "black"
# or "other".
colour_at() {
    local g px
    g="$(window_geometry)" || return 1
    xwd -root -silent | convert xwd:- -crop "$g" +repage png:"$tmp/now.png" 2>/dev/null || return 1
    px="$(convert "$tmp/now.png" -format "%[fx:int(255*p{$(wx "$1"),$(wy "$2")}.r)] %[fx:int(255*p{$(wx "$1"),$(wy "$2")}.g)] %[fx:int(255*p{$(wx "$1"),$(wy "$2")}.b)]" info:)" || return 1
    read -r r g b <<<"$px"
    if (( r < 60 && g > 200 && b > 200 )); then echo cyan
    elif (( r > 200 && g < 60 && b > 200 )); then echo magenta
    elif (( r > 70 && r < 120 && g > 25 && g < 60 && b < 20 )); then echo brown
    elif (( r < 15 && g < 15 && b < 15 )); then echo black
    else echo other; fi
}

# Which screen is up, told by canvas (300, 670): the main menu's magenta
# "2 Players" or the events menu's cyan "Long Jump".
screen() {
    case "$(colour_at 300 670)" in
        magenta) echo main ;; cyan) echo events ;; *) echo other ;;
    esac
}
wait_screen() {  # NAME WHY
    for _ in $(seq 1 100); do
        [[ "$(screen)" == "$1" ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    show_log
    fail "$2: no $1 menu within 10 s (shows: $(screen))"
}
click() { xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy "$2")" click 1; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
wait_map() {  # IsViewable | IsUnMapped
    for _ in $(seq 1 50); do
        [[ "$(map_state)" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the window's map state is $(map_state), want $1"
}

wait_screen main "after loading"

# Resized, the picture and the touches keep to one transform.
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 675 1080
for _ in $(seq 1 50); do
    geometry="$(window_geometry)"
    [[ "$geometry" == 675x1080+* ]] && break
    sleep 0.1
done
[[ "$geometry" == 675x1080+* ]] || fail "the window did not take the size 675x1080 (it is $geometry)"
sleep 0.3
click 400 630   # the gap between "1 Player" and "2 Players"
sleep 0.5
[[ "$(screen)" == main ]] || fail "at 675x1080 a click between the buttons opened a menu"
click 400 590   # the lower part of "1 Player"
wait_screen events "at 675x1080, a click on the lower part of \"1 Player\""

# Minimised, the game draws nothing and sleeps.
xdotool windowminimize "$wid"
wait_map IsUnMapped
sleep 0.5
before="$(cpu_ticks)"
sleep 1.5
spent=$(( $(cpu_ticks) - before ))
(( spent <= 15 )) || fail "minimised, the game used $spent clock ticks of CPU in 1.5 s"

# Restored, it plays on: the Menu button leads back to the main menu.
xdotool windowactivate "$wid" 2>/dev/null || xdotool windowmap "$wid"
wait_map IsViewable
wait_screen events "restored"
click 400 1040
wait_screen main "restored, a click on Menu"

# A race minimised pauses: restored, it shows the overlay with the Resume
# button, and it does not resume by itself.
paused() { [[ "$(colour_at 578 1120)" == brown && "$(colour_at 400 700)" == black ]]; }
click 400 560   # "1 Player"
wait_screen events "from the main menu, a click on \"1 Player\""
click 400 420   # "100m Dash"
for _ in $(seq 1 100); do [[ "$(screen)" == other ]] && break; sleep 0.1; done
[[ "$(screen)" == other ]] || fail "a click on \"100m Dash\" left the events menu up"
sleep 0.3
paused && fail "the 100 m shows the pause overlay before any pause"
xdotool windowminimize "$wid"
wait_map IsUnMapped
sleep 0.5
xdotool windowactivate "$wid" 2>/dev/null || xdotool windowmap "$wid"
wait_map IsViewable
for _ in $(seq 1 30); do paused && break; sleep 0.1; done
paused || fail "restored after a minimise, the 100 m is not paused ($(colour_at 578 1120) on the Resume button)"
sleep 1
paused || fail "the paused 100 m resumed by itself"
click 638 1180  # Resume
for _ in $(seq 1 50); do paused || break; sleep 0.1; done
paused && fail "a click on Resume left the pause overlay up"

# A polite stop must end the game cleanly and promptly, also while it sleeps.
xdotool windowminimize "$wid"
wait_map IsUnMapped
sleep 0.3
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

echo "window_smoke: ok (display $display, $lit non-black pixels at first, clicks land at 675x1080, minimised $spent CPU ticks in 1.5 s, a minimised race paused, clean exit on SIGTERM)"
