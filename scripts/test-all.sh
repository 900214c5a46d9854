#!/usr/bin/env bash
# Builds and runs the whole test suite twice: as released, and under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run). Also builds the fuzz targets with clang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh"

# Every build folder states all of its options, so an earlier configuration (run-example.sh's, or
# a developer's) cannot leave a suite out; ctest fails when it finds no tests.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DKT_TESTS=ON -DKT_BENCH=ON \
  -DKT_SANITIZE=OFF -DKT_FUZZ=OFF
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure --no-tests=error -j"$jobs")

if [ -f "$root/tests/fuzz/targets.cmake" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKT_FUZZ=ON -DKT_SANITIZE=ON -DKT_TESTS=OFF -DKT_BENCH=OFF
  cmake --build "$root/build-fuzz" -j"$jobs"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_SANITIZE=ON \
  -DKT_TESTS=ON -DKT_BENCH=OFF -DKT_FUZZ=OFF
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure --no-tests=error -j"$jobs")
