#!/bin/bash
# Builds the fuzz targets (tests/fuzz/fuzz_*.cpp, libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) with clang in their own build folder under
# $1, and runs each for a bounded time. Any finding fails the test. Without
# clang there is nothing to do.
set -euo pipefail
build="$1"
seconds="${VELTRANE_FUZZ_SECONDS:-20}"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
    echo "clang not found: fuzz targets skipped"
    exit 0
fi

fuzz_build="$build/fuzz"
log="$fuzz_build/build.log"
mkdir -p "$fuzz_build"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$fuzz_build" -DVELTRANE_FUZZ=ON -DVELTRANE_TESTS=OFF \
    -DVELTRANE_BENCH=OFF -DVELTRANE_SDL=OFF -DVELTRANE_SANITIZE=OFF >"$log" 2>&1 ||
    { cat "$log"; exit 1; }
targets=()
for src in "$source_dir"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$fuzz_build" -j"$(nproc)" --target veltrane-sample-data "${targets[@]}" >>"$log" 2>&1 ||
    { tail -50 "$log"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Seeds: the small pictures of the sample folder.
"$fuzz_build/veltrane-sample-data" "$work/game" >/dev/null
failed=0
for target in "${targets[@]}"; do
    corpus="$work/corpus-$target"
    mkdir -p "$corpus"
    if [ "$target" = fuzz_bmp ]; then
        cp "$work/game/bmp/winchip.BMP" "$work/game/bmp/mcsrfont.BMP" "$corpus/"
    fi
    echo "== $target for ${seconds}s"
    if ! (cd "$work" && TMPDIR="$work" "$fuzz_build/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$work/$target.log" 2>&1); then
        tail -60 "$work/$target.log"
        failed=1
    else
        grep -E "^stat::number_of_executed_units|^Done" "$work/$target.log" || true
    fi
done
exit "$failed"
