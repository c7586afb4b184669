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
  echo "START            1.0"
  echo STOP
} > deck.inp
start=$(date +%s.%N)
"$exe" < deck.inp > /dev/null
end=$(date +%s.%N)
echo "10,000-card deck: $(grep 'input reading' fort.11 | sed 's/^ *//')  (whole run $(echo "$end - $start" | bc) s wall)"
rm -rf "$work"
