#!/bin/bash
# Runs one fuzz target ($2) of the build that tests/fuzz/build.sh made under
# $1 for a bounded time (VELTRANE_FUZZ_SECONDS, 30 by default). Each target
# seeds its own corpus from the sample game folder. Any finding fails.
set -euo pipefail
build="$(cd "$1" && pwd)"
target="$2"
seconds="${VELTRANE_FUZZ_SECONDS:-30}"
binary="$build/fuzz/$target"

if [ ! -x "$binary" ]; then
    echo "$target not built (no clang): skipped"
    exit 0
fi

# Inputs as large as the files they stand for, kept small where a run of the
# game per input is slow.
case "$target" in
    fuzz_bmp) max_len=40000 ;;
    fuzz_font) max_len=140000 ;;
    fuzz_save_image) max_len=12000 ;;
    fuzz_staff_roll) max_len=1024 ;;
    fuzz_deb_flag) max_len=64 ;;
    *) max_len=16384 ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
echo "== $target for ${seconds}s"
if ! (cd "$work" && TMPDIR="$work" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1" "$binary" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/corpus" >"$work/log" 2>&1); then
    tail -80 "$work/log"
    exit 1
fi
grep -E "^stat::number_of_executed_units|^stat::peak_rss|^Done|INITED|cov:" "$work/log" | tail -4
