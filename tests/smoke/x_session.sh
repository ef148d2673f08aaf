# Sourced by the window tests: a private Xvfb with a window manager, a
# scratch directory, and all of it stopped and removed when the test exits.
#   x_session NAME FIRST LAST [SCREEN]   (SCREEN: Xvfb's, 1024x1600x24 unless given)
# sets $tmp and $display, starts Xvfb on the first free display from :FIRST
# to :LAST (each test has its own range, so that tests run side by side do
# not meet; if another server takes the same number first, ours dies and the
# next is tried), exports DISPLAY and starts openbox, which gives the keyboard
# focus and lets windows be minimised. The test keeps its game's pid in
# $game_pid; a game still running at the exit is killed. fail MESSAGE and
# show_log are defined too.

x_name="" tmp="" display="" xvfb_pid="" wm_pid="" game_pid=""

fail() { echo "$x_name: FAIL: $*" >&2; exit 1; }

# The last lines the game wrote, for a failure's report.
show_log() {
    [[ -s "$tmp/game.log" ]] || return 0
    echo "--- last lines of the game's output:" >&2
    tail -n 20 "$tmp/game.log" >&2
}

x_cleanup() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    for pid in "$wm_pid" "$xvfb_pid"; do
        if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [[ -n "$tmp" ]]; then rm -rf "$tmp"; fi
}

# x_need TOOL...: fails unless every tool is installed.
x_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool not found (run ./setup test to install it)"
    done
}

x_session() {
    x_name="$1"
    local first="$2" last="$3" screen="${4:-1024x1600x24}" n
    display=""
    x_need Xvfb xdpyinfo xprop openbox
    tmp="$(mktemp -d "${TMPDIR:-/tmp}/kavindor-$x_name.XXXXXX")"
    trap x_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    for n in $(seq "$first" "$last"); do
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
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
    [[ -n "$display" ]] \
        || fail "could not start Xvfb on any display :$first-:$last ($(tail -n 1 "$tmp/xvfb.log" 2>/dev/null))"
    export DISPLAY="$display"

    openbox >"$tmp/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
        || fail "the window manager did not start ($(tail -n 1 "$tmp/wm.log" 2>/dev/null))"
}
