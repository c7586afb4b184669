#!/usr/bin/env bash
# PHYSICS EVAPORAT with WHAT(1) = 3 and no DEFAULTS card: START builds the Fermi break-up tables
# on the installation's light-nucleus level list without a stop, and the heavy-fragment ejectiles
# are the six light particles plus every level of that list from the first one of mass number 4
# or more other than helium-4 on, helium-4 levels and levels of negative stability code left
# out.  The expected count and the last ejectile's A and Z are read from the level list of
# "nuclear.bin" itself (records R40-R45).
set -euo pipefail
work=$1
data=$(dirname "$(readlink -f "$2")")/data
lis=$work/fort.11
grep -q '^ \+\*\*\*\* Fermi Break Up  *requested & activated \*\*\*\* *$' "$lis" ||
  { echo "no break-up activation line"; exit 1; }
grep -q '^ \+\*\*\* Heavy fragment evaporation activated \*\*\*$' "$lis" ||
  { echo "no heavy-fragment activation line"; exit 1; }
! grep -q 'STOP:FRBKIN' "$lis" || { echo "a break-up set-up stop"; exit 1; }
line=$(grep '^ Total number of evaporation states considered: ' "$lis") ||
  { echo "no state count"; exit 1; }
n=${line##*: }
line=$(grep '^ A and Z of the last one: ' "$lis") || { echo "no last state"; exit 1; }
read -r a z <<<"${line##*: }"
read -r want wa wz < <(python3 - "$data/nuclear.bin" <<'PY'
import struct, sys
recs = []
with open(sys.argv[1], "rb") as f:
    while len(recs) < 45:
        (m,) = struct.unpack("<i", f.read(4))
        recs.append(f.read(m))
        f.read(4)
iposst = struct.unpack("<6i", recs[39])[0]
col = [struct.unpack("<700i", recs[k]) for k in (40, 41, 44)]  # N, Z, stability code
first = next(i for i in range(iposst) if col[0][i] + col[1][i] >= 4
             and not (col[0][i] == 2 and col[1][i] == 2))
kept = [i for i in range(first, iposst)
        if not (col[0][i] == 2 and col[1][i] == 2) and col[2][i] >= 0][:700 - 6]
last = kept[-1]
print(6 + len(kept), col[0][last] + col[1][last], col[1][last])
PY
)
[ "$n" -eq "$want" ] || { echo "$n evaporation states, expected $want"; exit 1; }
[ "$a" -eq "$wa" ] && [ "$z" -eq "$wz" ] || { echo "last state A=$a Z=$z, expected $wa $wz"; exit 1; }
