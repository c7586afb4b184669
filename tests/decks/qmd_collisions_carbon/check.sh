#!/usr/bin/env bash
# Carbon ions of 1 GeV per nucleon on a 2 cm carbon target with the QMD generator chosen for
# ion-ion events above 0.125 GeV per nucleon: the events of the generator are accepted (its
# collision search finds nucleon-nucleon collisions, so no attempt is rejected for want of
# one); the version reports of the next-event search, the collision list, its repair and the
# total cross sections appear once each on the generator's unit (26), the cross sections' after
# their resonance normalisation line; RESNUCLE scores residual nuclei other than carbon in the
# target; the regions, the discarded and the missing energy add up to the energy available per
# ion; and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

lines = open(f"{work}/fort.26", errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
for s in ("-8- fndnxt: find the next event(collision,decay)",
          "-8- coload -- collision array rebuild",
          "-8- c u p d a t  -- collision update",
          "-8- cross1 -- total and elastic crossections",
          "-8- wnorm1="):
    if count(s) != 1:
        sys.exit(f"{count(s)} lines with {s!r} on unit 26, expected 1")
first = lambda s: next(i for i, l in enumerate(lines) if s in l)
if not first("-8- wnorm1=") < first("-8- cross1 -- total and elastic crossections"):
    sys.exit("the cross sections' version report comes before their normalisation line")

text = open(f"{work}/fort.22").read()
if "Res. nuclei n.   1" not in text:
    sys.exit("fort.22 has no residual-nuclei header")
cells = [float(x) for x in re.findall(r"-?\d\.\d{4}E[-+]\d\d", text.split("format", 1)[1])]
# Carbon itself fills one cell; fragments of the target fill others.
if sum(1 for c in cells if c > 0) < 3 or any(c < 0 for c in cells):
    sys.exit("residual nuclei: %d positive cells" % sum(1 for c in cells if c > 0))

listing = open(f"{work}/fort.11", errors="replace").read()
available = float(re.search(r"^ +(\S+) +\( *100\.%\) GeV available per beam", listing, re.M).group(1))
regions, rows = energy_balance.check(f"{work}/fort.11")
total = sum(energy for name, energy, em in regions)
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", listing, re.M).group(1))
discarded = rows.get("particles discarded", 0.0)
if abs(total + discarded + missing - available) > 1e-3 * available:
    sys.exit("deposits %.6e, discarded %g and missing %g GeV do not add up to %g GeV"
             % (total, discarded, missing, available))
PY
exec "$here/rerun_same.sh" "$@"
