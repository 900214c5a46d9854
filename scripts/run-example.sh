#!/usr/bin/env bash
# Builds the program and runs it on the bundled example in a scratch folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# The same options as the test command's Release build, so the two share build/ in either order.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DKT_TESTS=ON -DKT_BENCH=ON \
  -DKT_SANITIZE=OFF -DKT_FUZZ=OFF >/dev/null
cmake --build "$root/build" --target korvel_tessaronde -j"$(nproc)"
scratch=$(mktemp -d)
cd "$scratch"
"$root/build/korvel_tessaronde" -clu 0 "$root/examples/three_groups.hkl"
echo
echo "files written in $scratch:"
ls -l "$scratch"
echo
echo "the program is $root/build/korvel_tessaronde"
