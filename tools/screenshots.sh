#!/usr/bin/env bash
# Regenerates the screenshot gallery in docs/ through the automation mode.
# Usage: tools/screenshots.sh [path/to/kavindor]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$repo/build/kavindor}"
out="$repo/docs"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# Stored records for the events not yet played, so the records screen shows
# every format; the 100 m record comes from the run below.
printf '[Records]\nEvent2=65.5\nEvent3=8.95\nEvent4=3723004.6\n' > "$data/settings.ini"

# P1 feet at (260,1140)/(540,1140); P2 feet at (540,140)/(260,140).
feet1() { for i in $(seq 1 "$1"); do
    if (( i % 2 )); then echo "tap 260 1140"; else echo "tap 540 1140"; fi; echo step; done; }
feet2() { for i in $(seq 1 "$1"); do
    if (( i % 2 )); then echo "touch 0 260 1140"; echo "touch 1 540 140";
    else echo "touch 0 540 1140"; echo "touch 1 260 140"; fi
    echo step; echo "release 0"; echo "release 1"; done; }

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
  echo "tap-on obj_MenuBtn"; echo step; echo "tap-on obj_BtnEvent2"; echo "step 2"; echo "screenshot $out/discus-placeholder.png"
} | "$bin" --headless --data-dir "$data"
