#!/usr/bin/env bash
# The generator's card GLAUB-INI writes the Glauber table file of helium-4 on carbon-12 for
# laboratory energies of 10 and 100 GeV (one interval): its header, the projectile masses 1..4,
# the target 12, and (1 + 1) x 1 x (4 + 2) = 12 blocks of 10 distribution points. A second run
# that names the file with GLAUB-PAR mode 100 reads it back (its listing echoes the grid and
# the two hadron projectiles); with one block removed that run stops on the block count.
# usage: check.sh <work dir> <voran> <deck folder>
set -uo pipefail
work=$1; exe=$2; deck=$3
cd "$work" || exit 1
fail=0
f=he4c12.glb
[ -s $f ] || { echo "$f not written"; exit 1; }
[ "$(sed -n 1p $f)" = "   1:   1.00000E+01  1.00000E+02" ] || { echo "header: $(sed -n 1p $f)"; fail=1; }
[ "$(sed -n 2p $f)" = "   4:    1   2   3   4" ] || { echo "projectiles: $(sed -n 2p $f)"; fail=1; }
[ "$(sed -n 3p $f)" = "   1:   12" ] || { echo "targets: $(sed -n 3p $f)"; fail=1; }
# Block heads: five integers of ten columns and the c.m. energy; 10 points take two lines.
heads=$(awk 'NR > 3 && length($0) == 65' $f | wc -l)
[ "$heads" -eq 12 ] || { echo "expected 12 blocks, found $heads"; fail=1; }
[ "$(wc -l < $f)" -eq $((3 + 12 * 5)) ] || { echo "file has $(wc -l < $f) lines"; fail=1; }
kinds=$(awk 'NR > 3 && length($0) == 65 {print $1}' $f | sort | uniq -c | awk '{printf "%s:%s ", $2, $1}')
[ "$kinds" = "1:8 13:2 15:2 " ] || { echo "projectile indices of the blocks: $kinds"; fail=1; }
# The repeat reads the file: GLAUB-PAR mode 100 with the same name, no GLAUB-INI, and a
# cross-section table to make the Glauber calculation look for its tables.
reader() {
  mkdir -p "$1" && cp "$2" "$1/$f" && cd "$1" || exit 1
  python3 - "$deck/deck.inp" > deck.inp <<'PY'
import sys
for l in open(sys.argv[1]).read().split('\n'):
    if l.startswith('GLAUB-INI'):
        continue
    if l.startswith('GLAUB-PAR'):
        l = 'GLAUB-PAR  20 10 0 100'.ljust(70) + 'he4c12'
    print(l)
    if l.startswith('ENERGY'):
        print('XS-TABLE  -10 -100 -1')
PY
  env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt
  status=$?
  cd "$work"
  return $status
}
reader again "$work/$f" || { echo "reading run failed"; fail=1; }
grep -q 'GLBSET: impact parameter distributions read from file he4c12.glb' again/fort.19 ||
  { echo "no read listing on unit 19"; fail=1; }
grep -A1 'projectiles: (mass number)' again/fort.19 | grep -q '^         1   2   3   4$' ||
  { echo "projectile masses not echoed"; fail=1; }
grep -A1 'projectiles other than protons and nuclei' again/fort.19 | grep -q '^        13  15$' ||
  { echo "hadron projectiles not echoed"; fail=1; }
head -n $((3 + 11 * 5)) $f > short.glb
if reader short "$work/short.glb"; then
  echo "a file with a block missing was accepted"; fail=1
fi
grep -q 'GLBSET: NSET.NE.NSET0 !' short/stdout.txt || { echo "no block-count stop on standard output"; fail=1; }
exit $fail
