#!/usr/bin/env bash
# Automation frames per second through a built program, as kav_bench's soak
# counts them (`step N` in a scene, nothing touched, no draw asked for), for
# comparing builds: the Linux one, or the Windows one under wine. Each scene
# runs twice, to its start alone and then with the N frames; the difference
# is the N frames. The best of three runs is kept.
# Usage: tools/binary-soak.sh [-n FRAMES] COMMAND...   (e.g. wine build-win/kavindor.com)
set -euo pipefail
frames=1000000
[[ ${1:-} == -n ]] && { frames="$2"; shift 2; }
(( $# > 0 )) || { echo "usage: binary-soak.sh [-n FRAMES] COMMAND..." >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

declare -A start=(
    ["main menu"]=$'step 130'
    ["100 m 1P"]=$'step 130\ntap-on spr_MainMenuBtn1P\nstep\ntap-on obj_BtnEvent1\nstep 2'
    ["discus 1P"]=$'step 130\ntap-on spr_MainMenuBtn1P\nstep\ntap-on obj_BtnEvent2\nstep 2'
    ["1500 m 2P"]=$'step 130\ntap-on obj_MainMenuBtn2P\nstep\ntap-on obj_BtnEvent4\nstep 2'
)
seconds() {  # SCRIPT COMMAND...: the best wall time of three runs, in ns
    local best="" t0 t1 i
    printf '%s\nstate\n' "$1" > "$work/script.txt"
    shift
    for i in 1 2 3; do
        rm -rf "$work/data"
        t0=$(date +%s%N)
        "$@" --headless --data-dir "$work/data" --script "$work/script.txt" > /dev/null
        t1=$(date +%s%N)
        if [[ -z $best ]] || (( t1 - t0 < best )); then best=$(( t1 - t0 )); fi
    done
    echo "$best"
}
for scene in "main menu" "100 m 1P" "discus 1P" "1500 m 2P"; do
    base=$(seconds "${start[$scene]}" "$@")
    soaked=$(seconds "${start[$scene]}"$'\n'"step $frames" "$@")
    awk -v s="$scene" -v n="$frames" -v d=$(( soaked - base )) \
        'BEGIN { printf "%-10s %.2f million frames/s\n", s, n / (d / 1e9) / 1e6 }'
done
