#!/bin/bash
# Two runs of veltrane-headless with the same folder and script must print the
# same trace and write byte-identical frames.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/veltrane-sample-data" "$work/game"
cat >"$work/script" <<'SCRIPT'
# clicks and keys across the first seconds
at 300 move 100 100
at 1200 click 320 200
at 1500 frame early
at 2500 rclick 10 10
at 3000 key return
at 4000 frame later
at 6000 quit
SCRIPT

run() {
    "$build/veltrane-headless" --data "$work/game" --script "$work/script" --frames "$work/frames$1" \
        --time-limit 20000 >"$work/trace$1" || echo "exit status $?" >>"$work/trace$1"
}
run 1
run 2

if ! cmp -s "$work/trace1" "$work/trace2"; then
    echo "traces differ:"
    diff "$work/trace1" "$work/trace2" || true
    exit 1
fi
if ! diff -r "$work/frames1" "$work/frames2" >/dev/null; then
    echo "frames differ:"
    diff -r "$work/frames1" "$work/frames2" || true
    exit 1
fi
[ -s "$work/frames1/end.png" ] || { echo "no end.png written"; exit 1; }
echo "same trace and frames in two runs:"
cat "$work/trace1"
