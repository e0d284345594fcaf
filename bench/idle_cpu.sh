#!/bin/bash
# The SDL game's processor use while it waits for a click: starts `veltrane`
# on the sample folder under a virtual X server, lets it settle, then reads
# the process's user and system time from /proc over a few seconds.
# Target: below 2 % of one core.
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build="${1:-build}"
seconds="${2:-5}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# A runtime folder of our own, so that the single-instance lock of a game
# running elsewhere on the machine does not stop this one.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
"$build/veltrane-sample-data" "$work/game" >/dev/null

cat >"$work/measure.sh" <<'EOF'
#!/bin/bash
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
"$VELTRANE" "$GAME_DIR" &
pid=$!
sleep 2  # start-up and the first fade
t0=$(date +%s.%N)
c0=$(cpu_ticks "$pid")
sleep "$SECONDS_TO_MEASURE"
c1=$(cpu_ticks "$pid")
t1=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || true
awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "idle CPU: %.2f %% of one core over %.1f s\n", 100 * c / hz / (t1 - t0), t1 - t0 }'
EOF

VELTRANE="$build/veltrane" GAME_DIR="$work/game" SECONDS_TO_MEASURE="$seconds" \
    VELTRANE_AUTO_ANSWER=ok SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/measure.sh" 2>&1 | grep -v "^message box"
