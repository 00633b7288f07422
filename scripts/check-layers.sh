#!/usr/bin/env bash
# Fails when a source file includes a header of a folder in a higher layer. The order is the
# one in the top-level CMakeLists.txt; a sub-folder belongs to its top folder's layer
# (platform/desktop is platform), except options/picker, which sits above the options windows.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(base protocol inifile decode platform settings library engine widgets online options options/picker
  manager shell updater)

rank() {
  local folder=$1 i best=-1 bestLength=0
  for i in "${!layers[@]}"; do
    local layer=${layers[$i]}
    if [[ $folder == "$layer" || $folder == "$layer"/* ]] && ((${#layer} > bestLength)); then
      best=$i
      bestLength=${#layer}
    fi
  done
  echo "$best"
}

status=0
while IFS= read -r file; do
  from=$(dirname "$file")
  fromRank=$(rank "$from")
  ((fromRank >= 0)) || continue
  while IFS= read -r header; do
    to=$(dirname "$header")
    toRank=$(rank "$to")
    ((toRank >= 0)) || continue
    if ((toRank > fromRank)); then
      echo "$file includes $header: $to is above $from"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/\|^bench/\|^scripts/')
exit $status
