#!/usr/bin/env bash
# Timed deck: reads a deck of 10,000 cards (all passes of the card loop) and one history.
# usage: bench/read_deck.sh <voran>
set -euo pipefail
exe=$(readlink -f "$1")
work=$(mktemp -d /tmp/voran_bench_XXXXXX)
cd "$work"
{
  echo TITLE
  echo "Ten thousand cards"
  for _ in $(seq 10000); do echo "BEAMPOS          0.0       0.0     -50.0"; done
  echo "GEOBEGIN                                                              COMBNAME"
  echo "    0    0          A cylinder in a box"
  echo "RPP blkbody    -500.0 500.0 -500.0 500.0 -500.0 500.0"
  echo "RPP void       -100.0 100.0 -100.0 100.0 -100.0 100.0"
  echo "RCC target     0.0 0.0 0.0 0.0 0.0 10.0 5.0"
  echo "END"
  echo "BLKHOLE      5 +blkbody -void"
  echo "VOID         5 +void -target"
  echo "TARGET       5 +target"
  echo "END"
  echo "GEOEND"
  echo "ASSIGNMA    BLCKHOLE   BLKHOLE"
  echo "ASSIGNMA      VACUUM      VOID"
  echo "ASSIGNMA    HYDROGEN    TARGET"
  echo "START            1.0"
  echo STOP
} > deck.inp
start=$(date +%s.%N)
"$exe" < deck.inp > /dev/null
end=$(date +%s.%N)
echo "10,000-card deck: $(grep 'input reading' fort.11 | sed 's/^ *//')  (whole run $(echo "$end - $start" | bc) s wall)"
rm -rf "$work"
