#!/usr/bin/env bash
# PHYSICS EVAPORAT with WHAT(1) = 3 switches heavy-fragment evaporation on: START lists the
# activation, more evaporation states than the six light particles, the last state's A, Z and
# the Cameron mass excess of 208-Pb.
set -euo pipefail
work=$1
lis=$work/fort.11
grep -q '^ \+\*\*\* Heavy fragment evaporation activated \*\*\*$' "$lis" ||
  { echo "no activation line"; exit 1; }
line=$(grep '^ Total number of evaporation states considered: ' "$lis") ||
  { echo "no state count"; exit 1; }
n=${line##*: }
[ "$n" -gt 6 ] || { echo "only $n evaporation states"; exit 1; }
line=$(grep '^ A and Z of the last one: ' "$lis") || { echo "no last state"; exit 1; }
read -r a z <<<"${line##*: }"
[ "$a" -ge 5 ] && [ "$a" -le 25 ] && [ "$z" -ge 1 ] && [ "$z" -le 16 ] ||
  { echo "last state A=$a Z=$z"; exit 1; }
# The Cameron mass excess of 208-Pb includes Cameron's shell-and-pairing terms of Z = 82 and
# N = 126 (about -0.0184 GeV; the smooth formula alone gives about -0.0070 GeV).
line=$(grep '^  \*\*\*\* Cameron E\. m\. for 208-Pb: ' "$lis") || { echo "no Cameron 208-Pb line"; exit 1; }
v=$(awk '{print $(NF-2)}' <<<"$line")
awk -v v="$v" 'BEGIN { exit !(v > -0.0186 && v < -0.0182) }' ||
  { echo "Cameron excess of 208-Pb $v GeV"; exit 1; }
