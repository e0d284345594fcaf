#!/bin/bash
# Starts the real SDL game under a virtual X server without a window manager
# on the sample folder and checks what the server shows against the headless
# game's frames of the same moments: the title menu in full screen (the
# whole 640 x 480 frame at the largest whole scale, letterboxed, over the
# whole screen) and, after F12, in a window. Then closes the game as the
# window system would (SIGTERM arrives as a quit request, which the game
# answers with its close box) and checks that it ended with exit code 0.
#
# Test hooks used: VELTRANE_AUTO_ANSWER=ok answers the close box without
# showing it; VELTRANE_SDL_STATS=FILE makes the back end write its present
# count at the end. veltrane-xprobe reads the screen and clicks.
set -u
build="${1:?usage: run_sdl_xvfb.sh BUILD_DIR}"

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is not installed"
    exit 0
fi
for program in veltrane veltrane-headless veltrane-xprobe veltrane-sample-data; do
    if [ ! -x "$build/$program" ]; then
        echo "SKIP: $build/$program was not built"
        exit 0
    fi
done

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

# The frames to expect: a click on the logo brings the title menu at once.
cat >"$work/script" <<'SCRIPT'
at 1000 frame logo
at 1000 click 320 240
at 3000 frame menu_full
at 3000 key f12
at 5000 frame menu_window
at 5001 quit
SCRIPT
if ! "$build/veltrane-headless" --data "$work/game" --script "$work/script" --frames "$work/ref" \
    >"$work/ref.log" 2>&1; then
    echo "FAIL: the headless reference run"
    cat "$work/ref.log"
    exit 1
fi

# The run inside the X server (1920 x 1080: both the full screen and the
# window come out at scale 2), each step bounded in time.
cat >"$work/run.sh" <<'EOF2'
#!/bin/bash
set -u
probe() { "$BUILD/veltrane-xprobe" "$@" || { echo "step failed: $*" >&2; kill -KILL "$pid"; exit 92; }; }
"$BUILD/veltrane" "$GAME_DIR" &
pid=$!
probe wait "$REF/logo.png" 640 480 30000 --full
probe click 320 240 640 480
probe wait "$REF/menu_full.png" 640 480 10000 --full
probe key f12
probe move 320 240 608 384
probe wait "$REF/menu_window.png" 608 384 10000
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
EOF2

BUILD="$build" GAME_DIR="$work/game" REF="$work/ref" VELTRANE_SDL_STATS="$work/stats" \
    VELTRANE_AUTO_ANSWER=ok SDL_AUDIODRIVER=dummy \
    timeout 90 xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash "$work/run.sh" >"$work/run.log" 2>&1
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
cat "$work/run.log"
echo "PASS: $presents presents, the full screen and the window as the headless frames, clean exit"
