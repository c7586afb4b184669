#!/usr/bin/env bash
# START names on standard output the media the library lacks, with their elements and materials,
# what becomes of their neutrons and what the run loses in them, and, per medium, whether
# "--neutrons-all" supplies it (molybdenum, an element of data/sources) or nothing shipped does
# (platinum, hafnium).  The neutrons end in the platinum where they start: the whole beam energy
# is deposited below threshold, and that share prints as 100 %.
set -euo pipefail
work=$1
out=$work/stdout.txt
fail() { echo "$1"; cat "$out"; exit 1; }
grep -q '^ \*\*\* START: the low-energy neutron library .*/neuxsc.bin has no data for these media of the run:$' "$out" ||
  fail "no announcement at START"
grep -q '^     PLATINUM (Z = 78), in PLATINUM$' "$out" || fail "platinum not named"
grep -q '^     HAFNIUM (Z = 72), in HAFNIUM, STEEL$' "$out" || fail "the hafnium of the steel not named"
grep -q '^       every neutron below 20 MeV born in HAFNIUM or STEEL ends where it is born or enters: a converter or shield of it emits none' "$out" ||
  fail "what the steel loses not said"
grep -q '^     MOLYBDEN (Z = 42), in MOLYBDEN$' "$out" || fail "molybdenum not named"
grep -q 'Neutrons below the library.s top energy (2.0000E-02 GeV) are not transported in these materials' "$out" ||
  fail "what becomes of the neutrons not said"
grep -q "^ \*\*\* MOLYBDEN: add them with 'scripts/make_data --neutrons-all .*' (in the source tree), then run again.$" "$out" ||
  fail "the command that adds molybdenum not given"
grep -q '^ \*\*\* PLATINUM, HAFNIUM: data/sources holds no evaluation of the element' "$out" ||
  fail "platinum and hafnium not said to be without any evaluation"
# the announcement of the missing media ends at the first empty line (elements that lack
# isotopes only are named after it as elements the library does not hold whole)
! awk '/has no data for these media/{on=1} on && /^$/{exit} on' "$out" | grep -q 'IRON\|NICKEL\|CHROMIUM' ||
  fail "an element with data named as missing"
grep -q '^   0.1000E-01  (100.%)   0.0000E+00 ( 0.0%) GeV particles below threshold$' "$work/fort.11" ||
  { grep 'below threshold' "$work/fort.11"; echo "the beam energy not all below threshold at 100 %"; exit 1; }
! grep -q '(\*\*\*\*%)' "$work/fort.11" || { echo "a share printed as asterisks"; exit 1; }
