#!/usr/bin/env bash
# Standard output names the state too, and a ground-state source says it is one.
set -uo pipefail
work=$1 exe=$2
grep -q '^ \*\*\* BEAM ISOTOPE source: Z = 72, A = 177, isomer 1 of the nuclide tables, 2740.0 keV above the ground state, half-life  3.0840E+03 s \*\*\*$' "$work/stdout.txt" ||
  { echo "standard output does not name the state"; exit 1; }
d=$(mktemp -d "${TMPDIR:-/tmp}/voran_ground_XXXXXX")
sed 's/^HI-PROPE         72.      177.       -1./HI-PROPE         72.      177.        0./' "$3/deck.inp" > "$d/deck.inp"
(cd "$d" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1) || { echo "the ground-state run failed"; exit 1; }
grep -q '^ \*\*\* BEAM ISOTOPE source: Z = 72, A = 177, the ground state, stable \*\*\*$' "$d/stdout.txt" ||
  { grep 'BEAM ISOTOPE' "$d/stdout.txt"; echo "the ground state is not named"; exit 1; }
# The excitation is the evaluation's: 236Am's isomer lies 50 keV above its ground state, though
# both its excesses are estimates and the ground state's mass comes from the mass formula; an
# isomer whose order against its ground state the evaluation leaves open is said to be so.
for c in "95.      236.|50.0 keV above the ground state, half-life  1.7400E+02 s" \
         "61.      154.|230.0 keV below the ground state (the order of the two is uncertain in the nuclear data), half-life  1.0380E+02 s"; do
  card=${c%%|*} want=${c#*|}
  sed "s/^HI-PROPE         72.      177.       -1./HI-PROPE         $card       -1./" "$3/deck.inp" > "$d/deck.inp"
  (cd "$d" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1) || { echo "the run of $card failed"; exit 1; }
  grep -q "isomer 1 of the nuclide tables, $want \*\*\*\$" "$d/stdout.txt" ||
    { grep 'BEAM ISOTOPE' "$d/stdout.txt"; echo "$card: not \"$want\""; exit 1; }
done
rm -rf "$d"
