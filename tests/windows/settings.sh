#!/usr/bin/env bash
# settings.ini through the Windows build under wine, against the Linux build:
# for each case the data directory is set up alike for both, the game is
# started, the sound switched off (a save) and started again; what both print
# (the settings as read, the save's event, the settings read back), the file
# they leave and what else is left in the directory must be the same bytes.
# Usage: settings.sh LINUX_KAVINDOR WINDOWS_KAVINDOR_EXE WORK_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
(( $# == 3 )) || fail "usage: settings.sh LINUX_KAVINDOR WINDOWS_KAVINDOR_EXE WORK_DIR"
[[ -n $1 ]] || { echo "${0##*/}: no Linux build to compare with: skipped"; exit 77; }
linux="$(realpath "$1")" windows="$(realpath "$2")" work="$3"
[[ -x $linux ]] || fail "no Linux build at $linux"
[[ -f $windows ]] || fail "no Windows build at $windows"
wine_env
rm -rf "$work"
mkdir -p "$work"

# Each case fills the data directory $1.
damaged() {  # binary junk, NUL bytes and a lone CR around readable lines
    { head -c 3000 /dev/zero | tr '\0' '\377'; printf '\0\0\n[Records]\nEvent2 = 55.5\n\001\002\r'
      printf 'Event3 = 7.2\0005\n[Settings]\nSound = 1\n'; head -c 2000 /dev/zero; } > "$1/settings.ini"
}
odd_values() {  # none of them the game could have written
    printf '[Records]\nEvent1 = nan\nEvent2 = inf\nEvent3 = -7.25\nEvent4 = 0x10\n[Settings]\nSound = 1e999\n' > "$1/settings.ini"
}
odd_values_beside_good() {
    printf '[Records]\nEvent1 = -9580\nEvent2 = 65.5\nEvent3 = 99\nEvent4 = 1e3\nEvent1 = 9580\n[Settings]\nSound = 2\n' > "$1/settings.ini"
}
kept_lines() {  # a player's own file: comments, CRLF, a byte-order mark, no last line end
    printf '\357\273\277; my records, do not lose them\r\n\r\n[Records]\r\nEvent2 = 61.25 ; a good day\r\n' > "$1/settings.ini"
    printf '[Mine]\r\nSound = 1\r\nwhatever = ü and Ł\r\n[Settings]\r\n  Sound   =   1\r\n; the end' >> "$1/settings.ini"
}
interrupted_save() {  # a save cut off: its temporary is left, a stranger's file is not ours
    printf '[Records]\nEvent4 = 254000\n' > "$1/settings.ini"
    printf '[Records]\nEvent4 = 2' > "$1/settings.ini.tmp-Ab12Cd"
    printf 'not ours\n' > "$1/settings.ini.tmp-xyz"
    printf 'not ours\n' > "$1/other.ini.tmp-Ab12Cd"
}
not_a_file() {  # a folder by the name: nothing to read, no save possible
    mkdir "$1/settings.ini"
}
missing() { :; }
cases=(damaged odd_values odd_values_beside_good kept_lines interrupted_save not_a_file missing)

# shellcheck disable=SC2034 # read through ${!script}
first=$'step 130\nstate\ntap-on obj_SoundBtn\nstep\nevents\nstate\n'
# shellcheck disable=SC2034
again=$'step 130\nstate\n'
# Both runs of one build in its own copy of the case; the answers, then the
# directory's names and the file's bytes.
run() {  # CASE BUILD COMMAND...
    local dir="$work/$1/$2" status
    shift 2
    mkdir -p "$dir/data"
    "$case" "$dir/data"
    for script in first again; do
        status=0
        printf '%s' "${!script}" > "$dir/$script.txt"
        (cd "$dir" && "$@" --headless --data-dir data --script "$script.txt" > "$script.out" 2> "$script.err") || status=$?
        echo "exit $status" >> "$dir/$script.out"
    done
    (cd "$dir/data" && LC_ALL=C ls -A) > "$dir/names"
    if [[ -f $dir/data/settings.ini ]]; then cp "$dir/data/settings.ini" "$dir/file"; else echo "(not a file)" > "$dir/file"; fi
}

status=0
for case in "${cases[@]}"; do
    run "$case" linux "$linux"
    run "$case" windows "$WINE" "$windows"
    for what in first.out again.out names file; do
        if ! cmp -s "$work/$case/linux/$what" "$work/$case/windows/$what"; then
            echo "$case: $what differs:"
            diff <(cut -c1-200 "$work/$case/linux/$what") <(cut -c1-200 "$work/$case/windows/$what") | head -n 6 || true
            status=1
        fi
    done
    # What holds whatever the Linux build does.
    grep -q '"sound":0' "$work/$case/windows/again.out" || [[ $case == not_a_file ]] \
        || { echo "$case: the sound switch did not stay off"; status=1; }
    if grep -qE '^settings\.ini\.tmp-[A-Za-z0-9]{6}$' "$work/$case/windows/names"; then
        echo "$case: a temporary of a save is left: $(tr '\n' ' ' < "$work/$case/windows/names")"; status=1
    fi
done
grep -q '^; my records, do not lose them' <(tail -c +4 "$work/kept_lines/windows/file") \
    && grep -q '^whatever = ü and Ł' "$work/kept_lines/windows/file" \
    || { echo "kept_lines: the player's lines were not kept"; status=1; }
grep -qx 'settings.ini.tmp-xyz' "$work/interrupted_save/windows/names" \
    && grep -qx 'other.ini.tmp-Ab12Cd' "$work/interrupted_save/windows/names" \
    || { echo "interrupted_save: files that are not the save's temporaries went"; status=1; }
(( status == 0 )) || fail "the Windows build keeps its settings otherwise (kept in $work)"
echo "settings.sh: ok: ${#cases[@]} cases read, saved and read back alike on Linux and Windows"
