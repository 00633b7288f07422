#!/bin/bash
# Fresh-process comparison: each round runs the reference, the Qt anchor and ours once per
# picture, each as a new process under GNU time, in turn, so that the load of a shared machine
# falls on all three alike. Prints the median wall time and its ratio to the reference, the
# median CPU time (user + system, which waiting for a busy CPU does not inflate) and its ratio,
# and the median peak resident memory.
# usage: fresh.sh ANCHORS_DIR MIREVO_BENCH_COMPOSE [rounds]
set -euo pipefail
ANCHORS=${1:?anchors folder (built copy of the shared bench)}
OURS=${2:?path of mirevo-bench-compose}
ROUNDS=${3:-7}
DATA=${DATA:-/tmp/bench-data}
OUT=${OUT:-/tmp/bench-out}
mkdir -p "$OUT"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
# Prints "wall_us peak_kb cpu_s" of one run.
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$OUT/.fresh-time" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(tail -1 "$OUT/.fresh-time" | awk '{print $1, $2 + $3}')"
}

echo "| picture | ref ms | Qt anchor ms | ours ms | Qt / ref | ours / ref | CPU ms ref / Qt / ours | CPU ours / ref | peak MB ref / Qt / ours |"
echo "|---|---|---|---|---|---|---|---|---|"
for pic in photo24.jpg photo50.jpg big.png small.jpg; do
  declare -A wall=([ref]="" [qt]="" [ours]="") peak=([ref]="" [qt]="" [ours]="") cpu=([ref]="" [qt]="" [ours]="")
  for ((round = 0; round < ROUNDS; round++)); do
    for tool in ref qt ours; do
      case $tool in
        ref) set -- "$ANCHORS/ref_compose" ;;
        qt) set -- "$ANCHORS/qt_compose" ;;
        ours) set -- "$OURS" ;;
      esac
      read -r us kb seconds < <(run "$@" "$DATA/$pic" "$DATA/bg.jpg" "$OUT/fresh-$tool.bmp")
      wall[$tool]+="$us"$'\n'
      peak[$tool]+="$kb"$'\n'
      cpu[$tool]+="$seconds"$'\n'
    done
  done
  m() { printf '%s' "$1" | grep . | median; }
  awk -v p="$pic" -v r="$(m "${wall[ref]}")" -v q="$(m "${wall[qt]}")" -v o="$(m "${wall[ours]}")" \
    -v rr="$(m "${peak[ref]}")" -v qr="$(m "${peak[qt]}")" -v or="$(m "${peak[ours]}")" \
    -v rc="$(m "${cpu[ref]}")" -v qc="$(m "${cpu[qt]}")" -v oc="$(m "${cpu[ours]}")" \
    'BEGIN { printf "| %s | %.1f | %.1f | %.1f | %.2fx | %.2fx | %.0f / %.0f / %.0f | %.2fx | %.1f / %.1f / %.1f |\n",
             p, r / 1000, q / 1000, o / 1000, q / r, o / r, rc * 1000, qc * 1000, oc * 1000, oc / rc,
             rr / 1024, qr / 1024, or / 1024 }'
done
