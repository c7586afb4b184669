#!/usr/bin/env bash
# The generator's own cards print a table of Glauber cross sections of carbon on carbon at
# c.m. energies of 10, 100 and 1000 GeV on its unit 19 and write the cache file; a second run
# that reads the cache back prints the same rows.
# usage: check.sh <work dir> <voran> <deck folder>
set -uo pipefail
work=$1; exe=$2; deck=$3
cd "$work" || exit 1
rows() {
  # The rows after the column header: E, STOT, SELA, SQEP, SQET, SQE2, SPROD, SINE, ...
  awk '/\(E,STOT,SELA,SQEP,SQET,SQE2,SINE,SPROD\)/ {on=1; next} on && NF >= 8 && $1 ~ /^[0-9.]/ {print}' "$1"
}
fail=0
grep -q 'KANLIX version 3.0-4 ' fort.19 || { echo "no banner on unit 19"; fail=1; }
grep -q '^ DT_WKTINI:' fort.19 || { echo "no DT_WKTINI lines on unit 19"; fail=1; }
grep -q 'XSTABL:' fort.19 || { echo "no XSTABL block on unit 19"; fail=1; }
[ -s cc12.glb ] || { echo "cc12.glb not written"; fail=1; }
rows fort.19 > rows_write.txt
python3 - rows_write.txt <<'PY' || fail=1
import sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
if len(rows) != 3:
    print("expected 3 rows, got", len(rows)); sys.exit(1)
for want, r in zip((10.0, 100.0, 1000.0), rows):
    e, stot, sprod, sine = (float(r[i]) for i in (0, 1, 6, 7))
    if abs(e - want) > 1e-3 * want:
        print("row energy", e, "expected", want); sys.exit(1)
    if not (0 < sine < stot and 0 < sprod < stot):
        print("row", r, "does not have 0 < SINE, SPROD < STOT"); sys.exit(1)
PY
# The repeat reads the cache file.
mkdir -p again && cp cc12.glb again/ && cd again || exit 1
sed 's/^\(GLAUB-PAR 200 49 1\) -1 /\1 1  /' "$deck/deck.inp" > deck.inp
grep -q '^GLAUB-PAR 200 49 1 1 ' deck.inp || { echo "repeat deck not made"; exit 1; }
env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt || { echo "repeat run failed"; fail=1; }
rows fort.19 > rows_read.txt
cmp -s rows_read.txt ../rows_write.txt || { echo "rows read from the cache differ"; diff rows_read.txt ../rows_write.txt; fail=1; }
exit $fail
