#!/bin/bash
# Builds the fuzz targets (tests/fuzz/fuzz_*.cpp, libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) with clang in their own build folder, $1/fuzz,
# for tests/fuzz/run.sh. Without clang there is nothing to build.
set -euo pipefail
build="$1"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
    echo "clang not found: fuzz targets skipped"
    exit 0
fi

fuzz_build="$build/fuzz"
log="$fuzz_build/build.log"
mkdir -p "$fuzz_build"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_FUZZ=ON \
    -DVELTRANE_TESTS=OFF -DVELTRANE_BENCH=OFF -DVELTRANE_SDL=OFF -DVELTRANE_SANITIZE=OFF >"$log" 2>&1 ||
    { cat "$log"; exit 1; }
targets=()
for src in "$source_dir"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$fuzz_build" -j"${VELTRANE_JOBS:-$(nproc)}" --target "${targets[@]}" >>"$log" 2>&1 ||
    { tail -50 "$log"; exit 1; }
echo "built: ${targets[*]}"
