#!/bin/bash
# The whole campaign on the sample game folder through veltrane-headless
# --developer and tests/scripts/whole_campaign.txt, once for each ending: from
# the title through every stage to the staff roll and back to the title, with
# no message box. And the developer switch changes nothing of a run that does
# not use its commands.
set -euo pipefail
build="$1"
script="$(cd "$(dirname "$0")" && pwd)/scripts/whole_campaign.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/veltrane-sample-data" "$work/game"

fail() {
    echo "$1"
    shift
    for file in "$@"; do
        echo "---- $file (last lines)"
        tail -n 40 "$file"
    done
    exit 1
}

# ending name, developer flags, track of the staff roll's music (19 bad, 20 happy, + 2)
play() {
    local name="$1" flags="$2" track="$3"
    local trace="$work/$name.trace" err="$work/$name.err"
    printf '%s' "$flags" >"$work/game/deb_flag"
    "$build/veltrane-headless" --developer --data "$work/game" --script "$script" --time-limit 3000000 \
        >"$trace" 2>"$err" || fail "$name ending: exit status $?" "$trace" "$err"
    grep -q ' script quit$' "$trace" || fail "$name ending: the run did not end back at the title" "$trace" "$err"
    if grep -q '^box ' "$trace"; then fail "$name ending: a message box came up" "$trace"; fi
    grep -q "CdPlay track=$track ok" "$trace" || fail "$name ending: no staff roll music (track $track)" "$trace"
    # The debug overlay names each module as its flow starts: the title, the
    # three episodes, the title again.
    local modules
    modules="$(grep -o '^Module:\[[A-Za-z0-9]*\]' "$err" | tr '\n' ' ')"
    [ "$modules" = "Module:[Menu] Module:[Game1] Module:[Game2] Module:[Game3] Module:[Menu] " ] ||
        fail "$name ending: modules seen: $modules" "$err"
    echo "$name ending: $(tail -n 1 "$trace")"
}
play bad 2 21
play happy 3 22

# Into the first stage's map and out again: the same trace with and without the switch.
rm -f "$work/game/deb_flag"
cat >"$work/short" <<'SCRIPT'
auto prompt click
at 1000 click 300 240
when menu stage -1
+200 click hotspot 0
+100 move 320 256
when stage 0 map
+500 quit
SCRIPT
"$build/veltrane-headless" --data "$work/game" --script "$work/short" >"$work/plain" 2>/dev/null
"$build/veltrane-headless" --developer --data "$work/game" --script "$work/short" >"$work/developer" 2>/dev/null
cmp -s "$work/plain" "$work/developer" || { diff "$work/plain" "$work/developer" || true; exit 1; }
echo "the same trace without and with the developer switch"
