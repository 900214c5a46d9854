#!/usr/bin/env bash
# Benchmark of korvel_tessaronde on a large generated reflection file: stage times and
# throughput of both passes beside `wc -l`, pair-sum updates per second, peak memory of a run.
# usage: bench/run.sh [BUILD_DIR] [SCRATCH_DIR]
#   environment: NSETS (200), NUNIQ (20000), SEED (1), REPEATS (3), NBIN (0: the program's choice)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
scratch=${2:-$(mktemp -d /tmp/kt_bench.XXXXXX)}
mkdir -p "$scratch"
nsets=${NSETS:-200}
nuniq=${NUNIQ:-20000}
seed=${SEED:-1}
repeats=${REPEATS:-3}
nbin=${NBIN:-0}
file=$scratch/bench_${nsets}x${nuniq}.hkl

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

for exe in kt_gendata kt_bench korvel_tessaronde; do
  [[ -x $build/$exe ]] || { echo "missing $build/$exe (build it first)" >&2; exit 2; }
done

if [[ ! -s $file ]]; then
  echo "generating $file"
  start=$(now)
  "$build/kt_gendata" --out "$file" --groups-out "$file.groups" --spg 19 \
    --cell 50,60,70,90,90,90 --dmin 1.7 --dmax 30 --nsets "$nsets" --nuniq "$nuniq" \
    --groups 4 --completeness 0.8 --seed "$seed"
  echo "generation: $(calc "$(now) - $start") s"
fi

bytes=$(stat -c %s "$file")
cat "$file" > /dev/null  # warm the page cache: every figure below reads from memory
start=$(now)
lines=$(wc -l < "$file")
wc_s=$(calc "$(now) - $start")
echo
printf '%-28s %10.3f %10.1f   (%d lines)\n' "wc -l" "$wc_s" \
  "$(calc "$bytes / 1000000 / $wc_s")" "$lines"

"$build/kt_bench" "$file" "$repeats" "$nbin" | tee "$scratch/bench.txt"

# The whole program, for the peak resident set.
(cd "$scratch" &&
  /usr/bin/time -v "$build/korvel_tessaronde" -nbin "$nbin" "$file" > run.log 2> time.log) || {
  echo "korvel_tessaronde failed:" >&2; tail -5 "$scratch/time.log" >&2; exit 1; }
rss_kib=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$scratch/time.log")
wall=$(awk '/Elapsed \(wall clock\)/ {print $NF}' "$scratch/time.log")
nbin=$(awk '/^nbin=/ {split($1, a, "="); print a[2]}' "$scratch/bench.txt")
nset=$(awk '/^nbin=/ {split($2, a, "="); print a[2]}' "$scratch/bench.txt")
budget=$(( 12 * nbin * nset * nset + 32 * nset * nset + 64 * 1024 * 1024 ))
rss=$(( rss_kib * 1024 ))
echo
printf 'whole run: %s wall, peak RSS %.1f MiB, %s %.1f MiB: %s\n' \
  "$wall" "$(calc "$rss / 1048576")" "budget 12*nbin*nset^2+32*nset^2+64MiB =" \
  "$(calc "$budget / 1048576")" \
  "$([[ $rss -le $budget ]] && echo within || echo OVER)"
echo "scratch folder: $scratch (remove it when done)"
