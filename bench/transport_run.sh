#!/usr/bin/env bash
# Whole-run benchmark of the transport loop: protons into three slabs (water, aluminium, lead),
# 1000 histories with the physics the build has. Reports histories per second (wall clock, best
# of five, the set-up of a one-history run subtracted; the set-up dominates a short run, so pass
# a larger count for a steadier rate) and instructions per history (user-space instructions
# counted by perf, else by valgrind, of the full run minus those of a one-history run).
# The deck is bench/transport_run.inp (the default SCORE quantities), or the one given third,
# e.g. bench/transport_run_noscore.inp (no SCORE quantity).
# usage: bench/transport_run.sh <voran> [histories] [deck]
set -euo pipefail
exe=$(readlink -f "$1")
nhist=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
input=$(readlink -f "${3:-$here/transport_run.inp}")
work=$(mktemp -d /tmp/voran_bench_XXXXXX)
cd "$work"
deck() { sed "s/^START .*/START     $(printf '%7.1f' "$1")/" "$input"; }
deck "$nhist" > full.inp
deck 1 > one.inp
# Wall time of a run: the shortest of five, since the set-up dominates a short run and the
# machine may be busy.
timed() {
  local best=1e9 t0 t1
  for _ in 1 2 3 4 5; do
    t0=$(date +%s.%N); "$exe" < "$1" > /dev/null 2>&1; t1=$(date +%s.%N)
    best=$(python3 -c "print(min($best, $t1 - $t0))")
  done
  echo "$best"
}
mkdir a b && cp full.inp a/ && cp one.inp b/
tfull=$(cd a && timed full.inp)
tone=$(cd b && timed one.inp)
rate=$(python3 -c "print(($nhist - 1) / max($tfull - $tone, 1e-9))")
printf 'transport run (%s): %d histories in %.3f s (set-up %.3f s): %.0f histories/s\n' \
  "$(basename "$input" .inp)" "$nhist" "$tfull" "$tone" "$rate"
count() {
  if perf stat -x, -e instructions:u -o perf.txt "$exe" < "$1" > /dev/null 2>&1 &&
     grep -q instructions perf.txt && ! grep -q 'not supported\|not counted' perf.txt; then
    grep instructions perf.txt | cut -d, -f1
  elif command -v valgrind > /dev/null; then
    valgrind --tool=callgrind --callgrind-out-file=cg.out "$exe" < "$1" > /dev/null 2> vg.txt
    grep -E '^(summary|totals):' cg.out | head -1 | awk '{print $2}'
  else
    echo 0
  fi
}
ifull=$(cd a && count full.inp)
ione=$(cd b && count one.inp)
if [ "$ifull" != 0 ]; then
  echo "transport run ($(basename "$input" .inp)): $(( (ifull - ione) / (nhist - 1) )) instructions per history"
fi
rm -rf "$work"
