#!/usr/bin/env bash
# 14.1 MeV neutrons on 20 cm of stainless steel SS304 with point-wise data: the photons leaving
# the back and the front face per source neutron, against the library's groups run here from the
# same deck (LOW-NEUT without point-wise data), whose photons come from the same evaluations'
# photon production.
#
# The point-wise photons are the evaluations' own (lines and continua of every reaction, the
# summed reactions' photons shared over their partials as the groups share them): photons above
# 1 MeV leaving the back 1.001 +- 0.008 of the groups', the front 0.991 +- 0.002, each photon
# group of 1.3-9.9 MeV within 0.94-1.04, 9.9-12 MeV 0.91 +- 0.06 (back) and 1.02 +- 0.04, 1.06-1.3
# MeV 1.08 (1.2 million histories); with the level tables' photons
# (one photon for a continuum's excitation) it was 0.834, 0.761, 0.36-0.68 at 2-5.4 MeV and 3.8-6
# times at 8-12 MeV.  At 200000 histories the test holds the back between 0.94 and 1.06, the
# front between 0.96 and 1.04 and the 2-6 MeV photons of each face between 0.9 and 1.1 of the
# groups'; the listing must say that iron-56's photon tables were read.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q ' \*\*\* Point-wise photon data file: .*260560-293.pwg' "$work/fort.11" ||
  { echo "the photon tables of Fe-56 were not read"; exit 1; }
mkdir "$work/groups"
sed 's/^LOW-NEUT 0. 0. 0. 0. 0. 1.$/LOW-NEUT 0. 0. 0. 0./' "$folder/deck.inp" > "$work/groups/deck.inp"
(cd "$work/groups" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
PYTHONPATH="$folder/.." /usr/bin/python3 - "$work" <<'PY'
import math, sys
import printed_bins
work = sys.argv[1]
def bins(path):
    """(low edge, photons per source neutron) of each bin."""
    return [(lo, x * (hi - lo) * 2 * math.pi) for lo, hi, x in printed_bins.bins(path)]
bad = []
for unit, face, lo, hi in ((21, "back", 0.94, 1.06), (22, "front", 0.96, 1.04)):
    pw, gr = bins("%s/fort.%d" % (work, unit)), bins("%s/groups/fort.%d" % (work, unit))
    above = sum(x for e, x in pw if e >= 0.001) / sum(x for e, x in gr if e >= 0.001)
    band = (sum(x for e, x in pw if 0.002 <= e < 0.006) /
            sum(x for e, x in gr if 0.002 <= e < 0.006))
    print("photons leaving the %s face: above 1 MeV %.3f, 2-6 MeV %.3f of the groups'"
          % (face, above, band))
    if not lo <= above <= hi:
        bad.append("%s face: %.3f of the groups' photons above 1 MeV" % (face, above))
    if not 0.9 <= band <= 1.1:
        bad.append("%s face: %.3f of the groups' photons of 2-6 MeV" % (face, band))
if bad:
    sys.exit("; ".join(bad))
PY
