#!/bin/bash
# In-process comparison: each program composes the same picture N times in one process and
# reports its median; this repeats for several rounds and prints the median of the medians
# with the ratio to the reference of the same run.
# usage: inprocess.sh ANCHORS_DIR MIREVO_BENCH_COMPOSE [rounds] [repeats]
set -euo pipefail
ANCHORS=${1:?anchors folder (built copy of the shared bench)}
OURS=${2:?path of mirevo-bench-compose}
ROUNDS=${3:-3}
N=${4:-7}
DATA=${DATA:-/tmp/bench-data}
OUT=${OUT:-/tmp/bench-out}
mkdir -p "$OUT"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
run() { "$@" 2>&1 >/dev/null | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p'; }

echo "| picture | ref ms | Qt anchor ms | ours ms | Qt / ref | ours / ref |"
echo "|---|---|---|---|---|---|"
for pic in photo24.jpg photo50.jpg big.png small.jpg; do
  declare -A results=([ref]="" [qt]="" [ours]="")
  for ((round = 0; round < ROUNDS; round++)); do
    results[ref]+="$(run "$ANCHORS/ref_compose" -n "$N" "$DATA/$pic" "$DATA/bg.jpg" "$OUT/ip-ref.bmp")"$'\n'
    results[qt]+="$(run "$ANCHORS/qt_compose" -n "$N" "$DATA/$pic" "$DATA/bg.jpg" "$OUT/ip-qt.bmp")"$'\n'
    results[ours]+="$(run "$OURS" -n "$N" "$DATA/$pic" "$DATA/bg.jpg" "$OUT/ip-ours.bmp")"$'\n'
  done
  ref=$(printf '%s' "${results[ref]}" | grep . | median)
  qt=$(printf '%s' "${results[qt]}" | grep . | median)
  ours=$(printf '%s' "${results[ours]}" | grep . | median)
  awk -v p="$pic" -v r="$ref" -v q="$qt" -v o="$ours" \
    'BEGIN { printf "| %s | %.1f | %.1f | %.1f | %.2fx | %.2fx |\n", p, r, q, o, q / r, o / r }'
done
