#!/usr/bin/env bash
# 14.1 MeV neutrons through 20 cm of iron with the point-wise data of the four iron isotopes: the
# neutrons leaving the back face in the bands 1-2, 2-5 and 5-10 MeV (the low-energy groups of
# 0.98-1.97, 1.97-4.98 and 4.98-9.98 MeV) and 10-14.1 MeV (9.98-14.7 MeV: the uncollided and the
# elastic neutrons, with the inelastic ones of the first levels) per source neutron, against the
# self-shielded groups run here from the same seeds, which an independent continuous-energy
# calculation on the same evaluations puts within 0.5 % of its own at 2-10 MeV and 2.8 % above
# it at 1-2 MeV.
#
# Measured (15 million histories each, errors of the ratio from 15 independent cycles), point-wise
# over groups: 1-2 MeV 0.971 +- 0.0014, 2-5 MeV 0.997 +- 0.0026, 5-10 MeV 1.007 +- 0.004,
# 10-14.1 MeV 1.002 +- 0.0014.  While the point-wise events took the continua's laboratory cosines
# as centre-of-mass ones (iron-56's evaluation gives them in the laboratory) they were 0.997,
# 1.046, 1.068 and 1.002.  The test holds each band within 3 % of the groups, or within four
# standard errors of the ratio where those are wider (counted from the neutrons scored, each of
# weight one: 6 % at 5-10 MeV, 3.5 % at 2-5 MeV with these million histories, which the old
# 2-5 MeV figure is outside);
# the single-collision figures behind it are held by the CTest
# PointwiseEvents.EmittedNeutronsAtFourteenMevAreTheEvaluations.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q ' \*\*\* Pointwise cross sections activated for Xsec element IRON \*\*\*' "$work/fort.11" ||
  { echo "the listing does not say that IRON takes point-wise data"; exit 1; }
mkdir "$work/groups"
grep -v '^LOW-NEUT' "$folder/deck.inp" | sed 's/^FREE$/FREE\nLOW-NEUT 0. 0. 0. 0./' > "$work/groups/deck.inp"
(cd "$work/groups" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
PYTHONPATH="$folder/.." /usr/bin/python3 - "$work" <<'PY'
import math, sys
from printed_bins import bins
work = sys.argv[1]
histories = 1000000
BANDS = (("1-2", 0.98e-3, 1.97e-3), ("2-5", 1.97e-3, 4.98e-3), ("5-10", 4.98e-3, 9.98e-3),
         ("10-14.1", 9.98e-3, 14.7e-3))
def bands(path):
    """Neutrons per source neutron in each band (by the group's middle)."""
    v = [0.0] * len(BANDS)
    for lo, hi, x in bins(path):
        mid = math.sqrt(lo * hi)
        for i, (_, a, b) in enumerate(BANDS):
            if a <= mid < b:
                v[i] += x * (hi - lo) * 2 * math.pi
    return v
pw, gr = bands(work + "/fort.21"), bands(work + "/groups/fort.21")
bad = []
for (name, _, _), a, b in zip(BANDS, pw, gr):
    r = a / b
    se = r * math.sqrt(1 / (a * histories) + 1 / (b * histories))
    tol = max(0.03, 4 * se)
    print("%s MeV: point-wise %.5g, groups %.5g per source neutron: %.4f +- %.4f of the groups'"
          % (name, a, b, r, se))
    if abs(r - 1) > tol:
        bad.append("%s MeV: %.4f of the groups' (allowed %.3f)" % (name, r, tol))
if bad:
    sys.exit("; ".join(bad))
PY
