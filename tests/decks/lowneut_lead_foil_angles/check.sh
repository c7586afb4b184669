#!/usr/bin/env bash
# 14.1 MeV neutrons through 1 mm of lead: of the neutrons of 2-5 and of 5-10 MeV leaving the back,
# no one of 100 equal solid-angle bins of the forward hemisphere holds more than 15 %.  A
# transfer's cosine is drawn within its cosine bin of 0.2 by a law of the bin's mean cosine;
# taken at the ten discrete cosines themselves, one of these bins held 22 % and 26 %, where a
# continuous law puts at most 2-3 % (an isotropic current: 2 %).
# START says where lead's neutron kerma departs from an independent processing's heating, and
# why: the groups' of Pb-208 here (below the point-wise events'), and in a point-wise run of the
# same deck (ten histories) its point-wise events' ((n,2n)'s recoils by kinematics).
set -euo pipefail
work=$1
exe=$2
src=$(cd "$3/../../.." && pwd)
grep -q " \*\*\* START: LEAD: Pb-208's group kerma above 8 MeV exceeds an independent processing's heating (MT301) of the same evaluation, 1.04 at 8.2 MeV.*is below the point-wise events' (0.99, 0.94, 0.87, 0.89 of it" "$work/stdout.txt" ||
  { echo "START does not say where Pb-208's group kerma departs above 8 MeV"; exit 1; }
mkdir "$work/pointwise"
sed -e 's/^START .*/START 10/' -e 's/^FREE$/FREE\nLOW-NEUT 0 0 0 0 0 1/' "$3/deck.inp" > "$work/pointwise/deck.inp"
(cd "$work/pointwise" && "$exe" < deck.inp > stdout.txt 2>&1)
grep -q " \*\*\* START: 822080-293.pwg: Pb-208's point-wise kerma above 8 MeV exceeds an independent processing's heating (MT301) of the same evaluation, 1.05 at 8.2 MeV.*leave (n,2n) 25 keV at 14.1 MeV (-38 keV at 19 MeV) where its recoil has 85 keV by kinematics" "$work/pointwise/stdout.txt" ||
  { echo "START does not say where and why Pb-208's point-wise kerma departs above 8 MeV"; exit 1; }
! grep -q "Pb-208's group kerma" "$work/pointwise/stdout.txt" ||
  { echo "a point-wise run says that its lead takes Pb-208's groups"; exit 1; }
/usr/bin/python3 - "$work/fort.23" "$src/tools" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import read_usrbdx_usrtrack as r
_, est = r.read(sys.argv[1])
e = est[0]
edges, values = e["group_edges"], e["group_values"]  # GeV, decreasing; per angular bin
fails = []
if len(values) != 100:
    fails.append("%d angular bins, not 100" % len(values))
for lo, hi in ((2e-3, 5e-3), (5e-3, 10e-3)):
    groups = [g for g in range(len(edges) - 1)
              if edges[g + 1] >= lo * 0.999 and edges[g] <= hi * 1.001]
    counts = [sum(row[g] * (edges[g] - edges[g + 1]) for g in groups) for row in values]
    total = sum(counts)
    if not groups or total <= 0:
        fails.append("no neutrons of %g-%g MeV leave the back" % (lo * 1e3, hi * 1e3))
        continue
    top = max(counts) / total
    print("%g-%g MeV: the fullest of 100 bins holds %.2f %%" % (lo * 1e3, hi * 1e3, 100 * top))
    if top > 0.15:
        fails.append("%g-%g MeV: one bin holds %.1f %%" % (lo * 1e3, hi * 1e3, 100 * top))
for f in fails:
    print(f)
sys.exit(1 if fails else 0)
PY
