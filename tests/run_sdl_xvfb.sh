#!/bin/bash
# Starts the real SDL game under a virtual X server on the sample folder, lets
# it run for a few seconds, closes it as the window system would (SIGTERM
# arrives as a quit request, which the game answers with its close box), and
# checks that it presented frames and ended with exit code 0.
#
# Test hooks used: VELTRANE_AUTO_ANSWER=ok answers the close box without
# showing it; VELTRANE_SDL_STATS=FILE makes the back end write its present
# count at the end.
set -u
build="${1:?usage: run_sdl_xvfb.sh BUILD_DIR}"

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is not installed"
    exit 0
fi
if [ ! -x "$build/veltrane" ]; then
    echo "SKIP: $build/veltrane was not built"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# SDL and the X libraries it loads keep allocations to the end of the
# process, some in libraries already unloaded by then, which no suppression
# can name; leaks in our own code are the unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A runtime folder of our own, so that the single-instance lock of a game
# running elsewhere on the machine does not stop this one.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
if ! "$build/veltrane-sample-data" "$work/game" >"$work/sample.log" 2>&1; then
    echo "FAIL: writing the sample folder"
    cat "$work/sample.log"
    exit 1
fi

# The run inside the X server: start, wait, send the close, wait for the end
# (killed after a bounded time).
cat >"$work/run.sh" <<'EOF'
#!/bin/bash
"$VELTRANE" "$GAME_DIR" &
pid=$!
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "ended early with $?" >&2
    exit 90
fi
kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "no exit within 10 s of the close" >&2
    kill -KILL "$pid"
    wait "$pid"
    exit 91
fi
wait "$pid"
EOF

VELTRANE="$build/veltrane" GAME_DIR="$work/game" VELTRANE_SDL_STATS="$work/stats" \
    VELTRANE_AUTO_ANSWER=ok SDL_AUDIODRIVER=dummy \
    timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/run.sh" >"$work/run.log" 2>&1
code=$?

fail() {
    echo "FAIL: $1"
    cat "$work/run.log"
    [ -f "$work/stats" ] && cat "$work/stats"
    exit 1
}
[ "$code" -eq 0 ] || fail "exit code $code"
[ -f "$work/stats" ] || fail "no statistics written"
presents="$(awk '$1 == "presents" { print $2 }' "$work/stats")"
[ "${presents:-0}" -gt 0 ] || fail "no frame presented"
echo "PASS: $presents presents, clean exit"
