#!/bin/bash
# Fresh-process comparison: each round runs the reference, the Qt anchor and ours once per
# picture, each as a new process under GNU time, in turn, so that the load of a shared machine
# falls on all three alike. Prints the median wall time, the ratio to the reference and the
# median peak resident memory.
# usage: fresh.sh ANCHORS_DIR MIREVO_BENCH_COMPOSE [rounds]
set -euo pipefail
ANCHORS=${1:?anchors folder (built copy of the shared bench)}
OURS=${2:?path of mirevo-bench-compose}
ROUNDS=${3:-7}
DATA=${DATA:-/tmp/bench-data}
OUT=${OUT:-/tmp/bench-out}
mkdir -p "$OUT"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
# Prints "wall_ms peak_kb" of one run.
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$OUT/.fresh-time" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(tail -1 "$OUT/.fresh-time")"
}

echo "| picture | ref ms | Qt anchor ms | ours ms | Qt / ref | ours / ref | ref / Qt / ours peak MB |"
echo "|---|---|---|---|---|---|---|"
for pic in photo24.jpg photo50.jpg big.png small.jpg; do
  declare -A wall=([ref]="" [qt]="" [ours]="") peak=([ref]="" [qt]="" [ours]="")
  for ((round = 0; round < ROUNDS; round++)); do
    for tool in ref qt ours; do
      case $tool in
        ref) set -- "$ANCHORS/ref_compose" ;;
        qt) set -- "$ANCHORS/qt_compose" ;;
        ours) set -- "$OURS" ;;
      esac
      read -r us kb < <(run "$@" "$DATA/$pic" "$DATA/bg.jpg" "$OUT/fresh-$tool.bmp")
      wall[$tool]+="$us"$'\n'
      peak[$tool]+="$kb"$'\n'
    done
  done
  m() { printf '%s' "$1" | grep . | median; }
  awk -v p="$pic" -v r="$(m "${wall[ref]}")" -v q="$(m "${wall[qt]}")" -v o="$(m "${wall[ours]}")" \
    -v rr="$(m "${peak[ref]}")" -v qr="$(m "${peak[qt]}")" -v or="$(m "${peak[ours]}")" \
    'BEGIN { printf "| %s | %.1f | %.1f | %.1f | %.2fx | %.2fx | %.1f / %.1f / %.1f |\n",
             p, r / 1000, q / 1000, o / 1000, q / r, o / r, rr / 1024, qr / 1024, or / 1024 }'
done
