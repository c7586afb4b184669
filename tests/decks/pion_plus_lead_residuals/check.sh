#!/usr/bin/env bash
# Positive pions of 20 GeV/c in a 1 cm lead plate: the interactions above the momentum
# threshold take the multiple-collision road and leave residual nuclei, which RESNUCLE scores
# in the plate (formatted, unit 22); protons leave the plate (USRYIELD, unit 34); the regions,
# the escaping and discarded energy and the summary's missing energy add up to the energy
# available per pion; and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import math, re, struct, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

text = open(f"{work}/fort.22").read()
if "Res. nuclei n.   1" not in text:
    sys.exit("fort.22 has no residual-nuclei header")
cells = [float(x) for x in re.findall(r"-?\d\.\d{4}E[-+]\d\d", text.split("format", 1)[1])]
if sum(1 for c in cells if c > 0) < 5 or any(c < 0 for c in cells):
    sys.exit("residual nuclei: %d positive cells" % sum(1 for c in cells if c > 0))

data = open(f"{work}/fort.34", "rb").read()
recs, at = [], 0
while at < len(data):
    (n,) = struct.unpack_from("<i", data, at)
    recs.append(data[at + 4:at + 4 + n])
    at += 8 + n
values = struct.unpack("<%df" % (len(recs[3]) // 4), recs[3])
if not sum(values) > 0:
    sys.exit("no protons leave the plate")

listing = open(f"{work}/fort.11", errors="replace").read()
available = float(re.search(r"^ +(\S+) +\( *100\.%\) GeV available per beam", listing, re.M).group(1))
m = 0.13957039
want = math.sqrt(20.0 ** 2 + m ** 2)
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
