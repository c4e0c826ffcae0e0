#!/usr/bin/env bash
# Runs the simulation of each reference report and compares the new report
# with it, line for line, leaving out the "speed" lines (the only ones that
# differ between runs with the same options). A reference holds the options
# on its first line ("# simulate OPTIONS") and the report after it.
#
#   scripts/simulate-compare.sh [--update] [--jobs N] [REFERENCE...]
#
# Without references, every tests/data/simulate/*.report is compared.
# --update writes the new report into the reference instead (after a change
# that is meant to change outcomes). Exit status 0 when every report matches.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SIMULATE="${SIMULATE:-$ROOT/build/simulate}"
update=0
jobs="$(nproc)"
refs=()
while (($#)); do
  case "$1" in
    --update) update=1 ;;
    --jobs) jobs="$2"; shift ;;
    *) refs+=("$1") ;;
  esac
  shift
done
((${#refs[@]})) || refs=("$ROOT"/tests/data/simulate/*.report)
[[ -x "$SIMULATE" ]] || { echo "simulate-compare: no $SIMULATE (build the target simulate)" >&2; exit 2; }

passed=0
failed=0
for ref in "${refs[@]}"; do
  header="$(head -n 1 "$ref")"
  if [[ "$header" != "# simulate "* ]]; then
    echo "simulate-compare: $ref: the first line is not \"# simulate OPTIONS\"" >&2
    failed=$((failed + 1))
    continue
  fi
  read -r -a options <<<"${header#\# simulate }"
  new="$(mktemp)"
  "$SIMULATE" "${options[@]}" --jobs "$jobs" | grep -v '^speed' >"$new"
  if ((update)); then
    { echo "$header"; cat "$new"; } >"$ref"
    echo "updated: $ref"
    passed=$((passed + 1))
  elif diff -u <(tail -n +2 "$ref") "$new"; then
    echo "same: $ref"
    passed=$((passed + 1))
  else
    echo "DIFFERENT: $ref"
    failed=$((failed + 1))
  fi
  rm -f "$new"
done
echo "$passed passed, $failed failed"
((failed == 0))
