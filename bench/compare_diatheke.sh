#!/usr/bin/env bash
# Runs queries through search_cli (this program's search over kjv.json, all words) and through SWORD's
# diatheke (multiword search of the KJV module), each as a whole process, and prints their wall times
# and hit counts side by side.
#
#   bench/compare_diatheke.sh [BUILD_DIR] [QUERY ...]
#
# diatheke's multiword search also matches words spread over neighbouring verses, so it can count more
# ("Jesus wept": John 11:35 and verses where "Jesus" ends one verse and "wept" begins the next).
# The KJV module must be named engKJV2006eb: `-b KJV` prints nothing and still exits 0.
set -euo pipefail

build=${1:-build}
shift || true
queries=("$@")
if [ ${#queries[@]} -eq 0 ]; then
  queries=("Jesus wept" "love" "faith hope charity" "in the beginning" "shepherd")
fi
cli="$build/search_cli"
[ -x "$cli" ] || { echo "no $cli: build the target search_cli first" >&2; exit 1; }
command -v diatheke >/dev/null || { echo "diatheke is missing (scripts/setup installs it)" >&2; exit 1; }

timed() { # command... -> its output in $out, its wall time in $ms (milliseconds)
  local start
  start=$(date +%s%N)
  out=$("$@")
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
}

printf '%-22s %13s %8s %13s %8s\n' "query" "search_cli ms" "verses" "diatheke ms" "verses"
for q in "${queries[@]}"; do
  timed "$cli" --mode allWords "$q"; t1=$ms; ours=$out
  n1=$(printf '%s\n' "$ours" | tail -1 | sed -E 's/^([0-9]+) verses.*/\1/')
  timed diatheke -b engKJV2006eb -s multiword -k "$q"; t2=$ms; theirs=$out
  n2=$(printf '%s' "$theirs" | grep -oE '[0-9]+ matches total' | grep -oE '^[0-9]+' || true)
  if [ -z "$n2" ]; then
    echo "diatheke printed no count for \"$q\" (is the module engKJV2006eb installed?)" >&2
    n2="?"
  fi
  printf '%-22s %13s %8s %13s %8s\n' "\"$q\"" "$t1" "$n1" "$t2" "$n2"
done
