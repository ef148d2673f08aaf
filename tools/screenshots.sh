#!/usr/bin/env bash
# Regenerates the screenshot gallery in docs/ through the automation mode.
# Usage: tools/screenshots.sh [path/to/kavindor [output directory]]
# With KAV_GALLERY_COMMANDS=DIR set, the commands sent to the game are also
# written to DIR: settings.ini as the run starts, then part1.txt and part2.txt
# for its two runs of the game on that data directory (the second with the
# 1500 m's live steering as it was sent), for comparing builds answer for answer.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$repo/build/kavindor}"
out="${2:-$repo/docs}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# Stored records for the events not yet played, so the records screen shows
# every format; the 100 m record comes from the run below.
printf '[Records]\nEvent2=65.5\nEvent3=8.95\nEvent4=3723004.6\n' > "$data/settings.ini"
log1=/dev/null log2=/dev/null
if [[ -n ${KAV_GALLERY_COMMANDS:-} ]]; then
    mkdir -p "$KAV_GALLERY_COMMANDS"
    cp "$data/settings.ini" "$KAV_GALLERY_COMMANDS/settings.ini"
    log1="$KAV_GALLERY_COMMANDS/part1.txt" log2="$KAV_GALLERY_COMMANDS/part2.txt"
    : > "$log1"; : > "$log2"
fi

# P1 feet at (260,1140)/(540,1140); P2 feet at (540,140)/(260,140).
feet1() { for i in $(seq 1 "$1"); do
    if (( i % 2 )); then echo "tap 260 1140"; else echo "tap 540 1140"; fi; echo step; done; }
feet2() { for i in $(seq 1 "$1"); do
    if (( i % 2 )); then echo "touch 0 260 1140"; echo "touch 1 540 140";
    else echo "touch 0 540 1140"; echo "touch 1 260 140"; fi
    echo step; echo "release 0"; echo "release 1"; done; }
# The discus: the knob dragged to full power; Set and the three frames to the
# tap catcher; Continue and the frame to the next attempt; a release in the
# frame after the start, straight into the cage.
full_power() { echo "touch 0 100 1180"; echo step
    for x in 140 180 220 260 300 340 380 400; do echo "drag 0 $x 1180"; echo step; done
    echo "release 0"; echo step; }
discus_set() { echo "tap-on obj_Event2Btn"; echo "step 4"; }
discus_continue() { echo "tap-on obj_E2ContinueBtn"; echo "step 2"; }
discus_cage() { discus_set; echo "tap 400 640"; echo step; echo "tap 400 640"; echo "step 40"; }
# The long jump: the same slider and Set; at full speed the jumper reaches
# x = 360 49 frames after the start, and 21 frames after the stop the angle
# is 46 degrees.
jump_set() { echo "tap-on obj_Event3Btn"; echo "step 4"; }
jump_continue() { echo "tap-on obj_E3ContinueBtn"; echo "step 2"; }
jump_tap() { echo "tap 400 640"; echo step; }

{
  echo "step 60"; echo "screenshot $out/loading.png"
  echo "step 70"; echo "screenshot $out/main-menu.png"
  echo "tap-on obj_SoundBtn"; echo step; echo "screenshot $out/main-menu-sound-off.png"
  echo "tap-on obj_SoundBtn"; echo step
  echo "tap-on spr_MainMenuBtn1P"; echo "step 2"; echo "screenshot $out/events-menu-1p.png"
  echo "tap-on obj_BtnEvent1"; echo "step 2"; echo "screenshot $out/dash-1p-marks.png"
  feet1 5; echo "step 40"; echo "screenshot $out/dash-1p-ready.png"
  echo "step 300"; feet1 6; echo "screenshot $out/dash-1p-running.png"
  feet1 80; echo "step 2"; echo "screenshot $out/dash-1p-new-record.png"
  echo "step 130"; echo "screenshot $out/dash-1p-result-buttons.png"
  echo "tap-on obj_RestartBtn"; echo step
  feet1 5; echo "step 35"; echo "tap 260 1140"; echo "step 2"; echo "screenshot $out/dash-1p-false-start.png"
  echo "step 180"; feet1 5; echo "step 35"; echo "tap 260 1140"; echo "step 70"; echo "screenshot $out/dash-1p-disqualified.png"
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on obj_MainMenuBtnRecords"; echo "step 2"; echo "screenshot $out/records.png"
  echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on obj_MainMenuBtn2P"; echo "step 2"; echo "screenshot $out/events-menu-2p.png"
  echo "tap-on obj_BtnEvent1"; echo "step 2"
  for i in 1 2 3 4 5; do if (( i % 2 )); then echo "tap 260 1140"; else echo "tap 540 1140"; fi; echo step; done
  echo "screenshot $out/dash-2p-waiting.png"
  for i in 1 2 3 4 5; do if (( i % 2 )); then echo "tap 540 140"; else echo "tap 260 140"; fi; echo step; done
  echo "step 300"; feet2 80; echo "step 2"; echo "screenshot $out/dash-2p-tie.png"
  echo "step 120"; echo "tap-on obj_RestartBtn"; echo step
  feet2 5; echo "step 35"; echo "tap 540 140"; echo "step 2"; echo "screenshot $out/dash-2p-false-start.png"
  echo "step 180"; feet2 5; echo "step 300"; feet1 90; echo "step 2"; echo "screenshot $out/dash-2p-winner.png"
  echo "step 120"; echo "screenshot $out/dash-2p-result-buttons.png"
  # The discus, one player: a throw into the sector (a new record), a step
  # over the circle, a throw into the cage.
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on spr_MainMenuBtn1P"; echo step; echo "tap-on obj_BtnEvent2"; echo "step 2"
  full_power; echo "screenshot $out/discus-1p-power.png"
  discus_set; echo "screenshot $out/discus-1p-ready.png"
  echo "tap 400 640"; echo "step 12"; echo "screenshot $out/discus-1p-rotating.png"
  echo "step 5"; echo "tap 400 640"; echo "step 60"; echo "screenshot $out/discus-1p-flight.png"
  echo "step 250"; echo "screenshot $out/discus-1p-distance.png"
  discus_continue; discus_set; echo "tap 400 640"; echo "step 130"; echo "screenshot $out/discus-1p-foul-circle.png"
  echo "step 60"; discus_continue; discus_cage; echo "screenshot $out/discus-1p-foul-cage.png"
  echo "step 60"; discus_continue; echo step; echo "screenshot $out/discus-1p-results.png"
  # Two players: player 1 lands beside the lines, player 2 equals the record.
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on obj_MainMenuBtn2P"; echo step; echo "tap-on obj_BtnEvent2"; echo "step 2"
  full_power; discus_set; echo "tap 400 640"; echo "step 19"; echo "tap 400 640"; echo "step 300"
  echo "screenshot $out/discus-2p-foul-sector.png"
  discus_continue; echo "screenshot $out/discus-2p-player2.png"
  full_power; discus_set; echo "tap 400 640"; echo "step 12"; echo "screenshot $out/discus-2p-rotating.png"
  echo "step 5"; echo "tap 400 640"; echo "step 300"; echo "screenshot $out/discus-2p-distance.png"
  for i in 1 2 3 4; do discus_continue; discus_cage; echo "step 60"; done
  discus_continue; echo step; echo "screenshot $out/discus-2p-results.png"
  # The long jump, one player: a good jump, over the board at 70 %, the angle
  # run out at 70 %.
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on spr_MainMenuBtn1P"; echo step; echo "tap-on obj_BtnEvent3"; echo "step 2"
  full_power; echo "screenshot $out/longjump-1p-speed.png"
  jump_set; echo "screenshot $out/longjump-1p-ready.png"
  jump_tap; echo "step 30"; echo "screenshot $out/longjump-1p-run-up.png"
  echo "step 19"; jump_tap; echo "step 15"; echo "screenshot $out/longjump-1p-angle.png"
  echo "step 6"; jump_tap; echo "step 25"; echo "screenshot $out/longjump-1p-flight.png"
  echo "step 45"; echo "screenshot $out/longjump-1p-landing.png"
  echo "step 40"; echo "screenshot $out/longjump-1p-distance.png"
  echo "step 60"; jump_continue; jump_set; jump_tap; echo "step 150"; echo "screenshot $out/longjump-1p-foul-board.png"
  echo "step 60"; jump_continue; jump_set; jump_tap; echo "step 80"; jump_tap; echo "step 95"
  echo "screenshot $out/longjump-1p-foul-angle.png"
  echo "step 60"; jump_continue; echo step; echo "screenshot $out/longjump-1p-results.png"
  # Two players: player 1 jumps straight up and lands short; player 2 jumps
  # well, then both run over the board.
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on obj_MainMenuBtn2P"; echo step; echo "tap-on obj_BtnEvent3"; echo "step 2"
  full_power; jump_set; jump_tap; echo "step 44"; jump_tap; jump_tap; echo "step 130"
  echo "screenshot $out/longjump-2p-foul-short.png"
  echo "step 60"; jump_continue; echo "screenshot $out/longjump-2p-player2.png"
  full_power; jump_set; jump_tap; echo "step 49"; jump_tap; echo "step 10"; echo "screenshot $out/longjump-2p-angle.png"
  echo "step 11"; jump_tap; echo "step 25"; echo "screenshot $out/longjump-2p-flight.png"
  echo "step 100"; echo "screenshot $out/longjump-2p-distance.png"
  for i in 1 2 3 4; do echo "step 60"; jump_continue; jump_set; jump_tap; echo "step 155"; done
  echo "step 60"; jump_continue; echo step; echo "screenshot $out/longjump-2p-results.png"
  # The pause overlay in each event: two players running, a disc in flight, a
  # jumper in the air.
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_BtnEvent1"; echo "step 2"
  feet2 5; echo "step 300"; feet2 6; echo "tap-on obj_E1PauseBtn"; echo step
  echo "screenshot $out/dash-2p-paused.png"
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on spr_MainMenuBtn1P"; echo step; echo "tap-on obj_BtnEvent2"; echo "step 2"
  full_power; discus_set; echo "tap 400 640"; echo "step 17"; echo "tap 400 640"; echo "step 40"
  echo "tap-on obj_E2PauseBtn"; echo step; echo "screenshot $out/discus-1p-paused.png"
  echo "tap-on obj_E2ResumeBtn"; echo "step 4"; echo "screenshot $out/discus-1p-resumed.png"
  echo "tap-on obj_E2PauseBtn"; echo step; echo "tap-on obj_MenuBtn"; echo step
  echo "tap-on obj_BtnEvent3"; echo "step 2"
  full_power; jump_set; jump_tap; echo "step 49"; jump_tap; echo "step 21"; jump_tap; echo "step 20"
  echo "tap-on obj_E3PauseBtn"; echo step; echo "screenshot $out/longjump-1p-paused.png"
} | tee "$log1" | "$bin" --headless --data-dir "$data"

# The 1500 m, played live: each frame the runners are looked at and
# tools/steer-1500m.awk picks the arrow to tap, so this part talks to the game
# instead of piping a fixed stream into it.
coproc KAV { "$bin" --headless --data-dir "$data"; }
send() { printf '%s\n' "$@" >&"${KAV[1]}"; printf '%s\n' "$@" >> "$log2"; }
ask() { send "$1"; IFS= read -r reply <&"${KAV[0]}"; }
shot() { ask "screenshot $out/$1.png"; }
field() { ask state; [[ $reply =~ \"$1\":(-?[0-9.]+) ]] && echo "${BASH_REMATCH[1]}"; }
players=1
# One frame of play; while a player's runner waits at its mark nothing is tapped.
play() {
    local st e1 e2=""
    ask state; st=$reply
    ask "entities obj_1500mRunnerP1"; e1=$reply
    if (( players == 2 )); then ask "entities obj_1500mRunnerP2"; e2=$reply; fi
    local cmds
    cmds=$(printf '%s\n%s\n%s\n' "$st" "$e1" "$e2" | awk -v players="$players" -f "$repo/tools/steer-1500m.awk")
    [[ -n $cmds ]] && send "$cmds"
    send step "release 0" "release 1"
}
# Plays (or only waits, with "wait") until the field has the value.
until_field() { local n=0; while [[ $(field "$1") != "$2" ]] && (( n++ < 4000 )); do
    if [[ ${3:-} == wait ]]; then send step; else play; fi; done; }
frames() { local i; for (( i = 0; i < $1; i++ )); do play; done; }
left1() { send "tap 224 1088" step; }
left2() { send "tap 224 192" step; }

send "step 125" "tap-on spr_MainMenuBtn1P" step "tap-on obj_BtnEvent4" "step 2"
shot 1500m-1p-marks
frames 60; shot 1500m-1p-to-the-mark
until_field eventstate 2; shot 1500m-1p-ready
until_field eventstate 3 wait; left1; shot 1500m-1p-false-start
until_field eventstate 0 wait; until_field eventstate 4; frames 20; shot 1500m-1p-go
frames 400; shot 1500m-1p-running
until_field eventstate 6; send step; shot 1500m-1p-new-record
send "step 120"; shot 1500m-1p-result-buttons
send "tap-on obj_RestartBtn" step
until_field readyP1 1; until_field eventstate 2 wait; left1; until_field eventstate 0 wait
until_field readyP1 1; until_field eventstate 2 wait; left1; send "step 70"; shot 1500m-1p-disqualified

players=2
send "tap-on obj_MenuBtn" step "tap-on obj_MenuBtn" step "tap-on obj_MainMenuBtn2P" step \
    "tap-on obj_BtnEvent4" "step 2"
shot 1500m-2p-marks
until_field readyP1 1; send step; shot 1500m-2p-waiting
until_field eventstate 3; shot 1500m-2p-set
left2; shot 1500m-2p-false-start
until_field eventstate 0 wait; until_field eventstate 4; frames 500; shot 1500m-2p-running
until_field eventstate 6; send step; shot 1500m-2p-winner
send "step 120"; shot 1500m-2p-result-buttons
send quit
wait "$KAV_PID" || true
