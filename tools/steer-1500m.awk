# One frame of steady 1500 m play through the automation mode: reads the
# `state` answer, then one `entities obj_1500mRunnerPn` answer per player, and
# prints the touches for the next frame: the arrow that turns each runner
# towards its line round the track, or the one that sets a waiting runner off.
# Usage: awk -v players=1|2 -f tools/steer-1500m.awk
function num(s, key,   r) {
    if (!match(s, "\"" key "\":-?[0-9.eE+-]+")) return ""
    r = substr(s, RSTART, RLENGTH)
    sub(/^"[^"]*":/, "", r)
    return r + 0
}
function round(v) { return v >= 0 ? int(v + 0.5) : -int(-v + 0.5) }
function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v }
function gap(a, b,   d) { d = (a > b ? a - b : b - a) % 360; return d < 360 - d ? d : 360 - d }
# The turn tables: the new direction, or -1 for no effect; START says whether
# the row sets a waiting runner going. Arrows: 0 Up, 1 Down, 2 Left, 3 Right.
function turn(a, d, s) {
    START = a >= 2
    if (a == 0) return d == 0 ? 45 : d == 45 ? 90 : d == 135 ? 90 : d == 180 ? 135 : -1
    if (a == 1) return d == 0 ? 315 : d == 180 ? 225 : d == 225 ? 270 : d == 315 ? 270 : -1
    if (a == 2) return d == 90 ? 135 : d == 135 ? (s == 1 ? 135 : 180) : d == 180 ? 180 : \
                       d == 225 ? (s == 1 ? 225 : 180) : d == 270 ? 225 : -1
    return d == 0 ? 0 : d == 45 ? (s == 2 ? 45 : 0) : d == 90 ? 45 : d == 270 ? 315 : \
           d == 315 ? (s == 2 ? 315 : 0) : -1
}
# The heading that brings a runner at (x, y) back to the line `line` pixels
# out from the track's spine (y 639.5, x 210 to 590), counter-clockwise.
function wanted(x, y, line,   sx, vx, vy, around, out) {
    sx = clamp(x, 210, 590); vx = x - sx; vy = y - 639.5
    around = atan2(-vy, vx) * 180 / 3.141592653589793
    out = sqrt(vx * vx + vy * vy) - line
    return (round((around + 90 + clamp(out * 3, -40, 40)) / 45) * 45 + 720) % 360
}
BEGIN {
    # Arrow positions by table, player 1 then player 2.
    split("400 1010 400 1180 224 1088 576 1088", pad1, " ")
    split("400 100 400 270 224 192 576 192", pad2, " ")
    line1 = players == 2 ? 135 : 147.5
    line2 = 160
}
NR == 1 { state = $0; next }
{
    p = NR - 1
    if (p > players || !match($0, /"x":/)) next
    x = num($0, "x"); y = num($0, "y"); d = num($0, "direction"); s = num($0, "sector")
    stopped = num(state, "stoppedP" p); ready = num(state, "readyP" p); phase = num(state, "eventstate")
    pick = -1
    if (stopped == -1 && ((phase == 0 && ready == 0) || phase >= 4)) {
        for (a = 2; a <= 3 && pick < 0; a++) if (turn(a, d, s) >= 0 && START) pick = a
    } else if (stopped != -1) {
        want = wanted(x, y, p == 1 ? line1 : line2)
        best = gap(d, want)
        for (a = 0; a < 4; a++) {
            t = turn(a, d, s)
            if (t >= 0 && gap(t, want) < best) { best = gap(t, want); pick = a }
        }
    }
    if (pick >= 0)
        print "touch " (p - 1) " " (p == 1 ? pad1[2 * pick + 1] " " pad1[2 * pick + 2] \
                                           : pad2[2 * pick + 1] " " pad2[2 * pick + 2])
}
