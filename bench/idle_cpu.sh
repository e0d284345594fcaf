#!/bin/bash
# The SDL game's processor use at rest, in two places: the title menu and the
# first stage's map waiting for a click. Starts `veltrane` full screen on the
# sample folder under a virtual X server without a window manager, reaches
# each place by playing the player's part on the X server (veltrane-xprobe),
# proves it is there by the screen matching the headless game's frame of the
# same place (whose hash is printed), and reads the process's user and system
# time from /proc over a fixed wall time. Targets: the map's wait below 2 %
# of one core, the title menu's about 1 %.
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build="${1:-build}"
seconds="${2:-5}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
for program in veltrane veltrane-headless veltrane-xprobe veltrane-sample-data; do
    [ -x "$build/$program" ] || { echo "$build/$program was not built"; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# A runtime folder of our own, so that the single-instance lock of a game
# running elsewhere on the machine does not stop this one.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
"$build/veltrane-sample-data" "$work/game" >/dev/null

# The frames of the two places from the headless game: a click on the held
# title brings the menu, "new game" the first stage, whose story lines take a
# click each (three seconds apart here, on the player's prompt in the SDL
# run) until the map waits with the pointer in the middle of the screen.
{
    echo "at 9000 frame title"
    echo "at 9500 click 320 240"
    echo "at 10400 frame menu"
    echo "at 10500 click 300 349"
    for t in $(seq 14000 3000 50000); do echo "at $t click 320 240"; done
    echo "at 56000 frame map"
    echo "at 56001 quit"
} >"$work/script"
"$build/veltrane-headless" --data "$work/game" --script "$work/script" --frames "$work/ref" >"$work/ref.log"
hash_of() { awk -v n="$1" '$1 == "frame" && $3 == n { sub("hash=", "", $4); print $4 }' "$work/ref.log"; }

cat >"$work/measure.sh" <<'EOF2'
#!/bin/bash
set -u
probe() { "$BUILD/veltrane-xprobe" "$@" >/dev/null || { echo "not reached: $*" >&2; kill -KILL "$pid"; exit 1; }; }
# Nanoseconds of CPU time of all the process's threads (the scheduler's own
# count, finer than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# CPU over the wall time, then the same frame still on the screen.
measure() {
    local name="$1" ref="$2" t0 c0 c1 t1
    sleep 1  # settled
    t0=$(date +%s.%N)
    c0=$(cpu_ns "$pid")
    sleep "$SECONDS_TO_MEASURE"
    c1=$(cpu_ns "$pid")
    t1=$(date +%s.%N)
    probe wait "$ref" 640 480 2000 --full
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v name="$name" -v h="$3" \
        'BEGIN { printf "%-10s %5.2f %% of one core over %.1f s (frame %s)\n", name, 100 * (c1 - c0) / 1e9 / (t1 - t0), t1 - t0, h }'
}
"$BUILD/veltrane" "$GAME_DIR" &
pid=$!
probe wait "$REF/title.png" 640 480 30000 --full
probe click 320 240 640 480
probe wait "$REF/menu.png" 640 480 10000 --full
measure "title menu" "$REF/menu.png" "$MENU_HASH"
probe click 300 349 640 480
probe move 320 240 640 480
probe drive "$REF/map.png" 640 480 180000 --full
measure "stage map" "$REF/map.png" "$MAP_HASH"
kill -TERM "$pid"
wait "$pid" || true
EOF2

BUILD="$build" GAME_DIR="$work/game" REF="$work/ref" SECONDS_TO_MEASURE="$seconds" \
    MENU_HASH="$(hash_of menu)" MAP_HASH="$(hash_of map)" \
    VELTRANE_AUTO_ANSWER=ok SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -br" bash "$work/measure.sh" 2>&1 | grep -v "^message box"
