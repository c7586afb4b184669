#!/usr/bin/env bash
# Carbon-12 ions of 20 GeV per nucleon in 1 mm of lead: the nucleus-nucleus interactions above
# the threshold of the "DPMTHRES" card go to the dual-parton-model generator and leave residual
# nuclei, which RESNUCLE scores in the foil (formatted, unit 22), lead-like ones among them and
# none beyond the colliding system (A <= 220, Z <= 88: a target residue may keep a captured
# projectile nucleon or exchange charge, as p + Pb-208 -> Bi-208 + n); the regions, the escaping and discarded energy and the summary's missing
# energy add up to the 240 GeV of an ion; and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

text = open(f"{work}/fort.22").read()
if "Res. nuclei n.   1" not in text:
    sys.exit("fort.22 has no residual-nuclei header")
head = re.search(r"Max\. Z: +(\d+), Max\. N-Z: +(-?\d+) Min\. N-Z: +(-?\d+)", text)
k = int(re.search(r"k: +(-?\d+)", text).group(1))
zmax, nzmin, nzmax = int(head.group(1)), int(head.group(3)), int(head.group(2))
cells = [float(x) for x in re.findall(r"-?\d\.\d{4}E[-+]\d\d", text.split("format", 1)[1])]
if len(cells) < zmax * (nzmax - nzmin + 1):
    sys.exit("residual nuclei: %d cells for Z up to %d" % (len(cells), zmax))
scored = heavy = 0
for i, c in enumerate(cells[:zmax * (nzmax - nzmin + 1)]):
    if c < 0:
        sys.exit("negative residual-nuclei cell %d" % i)
    if c == 0:
        continue
    z, m = i % zmax + 1, i // zmax + 1
    a = 2 * z + m + k
    if z > 88 or a > 220:
        sys.exit("residual nucleus Z = %d, A = %d beyond carbon and lead together" % (z, a))
    scored += 1
    heavy += z >= 60
if scored < 1 or heavy < 1:
    sys.exit("residual nuclei: %d scored, %d of them lead-like" % (scored, heavy))

listing = open(f"{work}/fort.11", errors="replace").read()
available = float(re.search(r"^ +(\S+) +\( *100\.%\) GeV available per beam", listing, re.M).group(1))
want = 12 * 20.0
if abs(available - want) > 1e-3 * want:
    sys.exit("available energy %g GeV, expected %g" % (available, want))
regions, rows = energy_balance.check(f"{work}/fort.11")
total = sum(energy for name, energy, em in regions)
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", listing, re.M).group(1))
discarded = rows.get("particles discarded", 0.0)
if not -1e-6 * want <= missing < 0.05 * want:
    sys.exit("missing energy %g GeV" % missing)
if abs(total + discarded + missing - want) > 1e-3 * want:
    sys.exit("deposits %.6e, discarded %g and missing %g GeV do not add up to %g GeV"
             % (total, discarded, missing, want))
PY
exec "$here/rerun_same.sh" "$@"
