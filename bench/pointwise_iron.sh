#!/usr/bin/env bash
# Whole-run benchmark of point-wise low-energy neutrons against the self-shielded groups: 2 MeV
# neutrons through 20 cm of iron (bench/neutron_iron_slab_pointwise.inp, LOW-NEUT WHAT(6) = 1,
# and bench/neutron_iron_slab.inp, groups), or any deck given.  The time per source neutron is
# that of a run of N histories less that of a one-history run (the set-up), divided by N - 1,
# each the shortest of three native runs on one core: the wall time and, in brackets, the
# processor time (user and system), which a loaded machine disturbs less.  With a third
# argument (callgrind histories, 0 for none) callgrind counts the instructions inside the
# transport of the histories (voran::kaskad) in a run of M histories and a one-history run:
# their difference divided by M - 1 is the instructions per source neutron (skipped without
# valgrind: see scripts/setup valgrind).
# usage: bench/pointwise_iron.sh <voran> [histories] [callgrind histories] [deck...]
set -euo pipefail
# A failed run stops the benchmark: errexit holds inside the command substitutions as well.
shopt -s inherit_errexit
exe=$(readlink -f "$1")
nhist=${2:-20000}
ncg=${3:-1000}
command -v valgrind > /dev/null || ncg=0
here=$(cd "$(dirname "$0")" && pwd)
shift $(($# < 3 ? $# : 3))
decks=("$@")
[ ${#decks[@]} -gt 0 ] || decks=("$here/neutron_iron_slab_pointwise.inp" "$here/neutron_iron_slab.inp")
work=$(mktemp -d /tmp/voran_pwiron_XXXXXX)
trap 'rm -rf "$work"' EXIT
# A fresh folder per run: the estimators do not write over earlier result files.
run() { # <deck> <histories>: wall and processor seconds of the run
  local d
  d=$(mktemp -d "$work/run_XXXXXX")
  sed "s/^START .*/$(printf 'START     %10.1f' "$2")/" "$1" > "$d/deck.inp"
  local t0 t1 cpu
  t0=$(date +%s.%N)
  cpu=$(cd "$d" && TIMEFORMAT=%3U+%3S && { time "$exe" < deck.inp > out.txt 2>&1; } 2>&1) ||
    { echo "run failed: $d/out.txt" >&2; exit 1; }
  t1=$(date +%s.%N)
  rm -rf "$d"
  python3 -c "print($t1 - $t0, $cpu)"
}
best() { # <deck> <histories>: shortest wall and processor times of three runs
  local b=1e9 u=1e9 t
  for _ in 1 2 3; do
    t=$(run "$1" "$2")
    b=$(python3 -c "print(min($b, ${t% *}))")
    u=$(python3 -c "print(min($u, ${t#* }))")
  done
  echo "$b $u"
}
instructions() { # <deck> <histories>: instructions inside kaskad
  local d
  d=$(mktemp -d "$work/cg_XXXXXX")
  sed "s/^START .*/$(printf 'START     %10.1f' "$2")/" "$1" > "$d/deck.inp"
  (cd "$d" && valgrind --tool=callgrind --callgrind-out-file=cg.out \
    --toggle-collect='voran::kaskad(*' "$exe" < deck.inp > /dev/null 2> vg.txt) ||
    { echo "callgrind run failed: $d/vg.txt" >&2; exit 1; }
  sed -n 's/^\(summary\|totals\): \([0-9]*\).*/\2/p' "$d/cg.out" | head -1
  rm -rf "$d"
}
per() { python3 -c "print(f'{($2 - $1) / ($nhist - 1) * 1e6:.2f}')"; } # <t1> <tn>: us
for deck in "${decks[@]}"; do
  b1=$(best "$deck" 1)
  bn=$(best "$deck" "$nhist")
  read -r t1 u1 <<< "$b1"
  read -r tn un <<< "$bn"
  us="$(per "$t1" "$tn") ($(per "$u1" "$un"))"
  name=$(basename "$deck" .inp)
  [ "$name" != deck ] || name=$(basename "$(dirname "$deck")") # a test deck: its folder
  line="$name: $nhist histories, $us us per source neutron (run $tn s, set-up $t1 s)"
  if [ "$ncg" -gt 1 ]; then
    i1=$(instructions "$deck" 1)
    in=$(instructions "$deck" "$ncg")
    line="$line, $(((in - i1) / (ncg - 1))) instructions per source neutron ($ncg histories)"
  fi
  echo "$line"
done
