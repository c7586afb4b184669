#!/usr/bin/env bash
# Ion-ion events through the QMD generator with its collisions executed: the end-of-run report
# of the generator (unit 36) counts executed collisions and Pauli-blocked ones (both non-zero);
# RESNUCLE scores the de-excited prefragments (residual nuclei other than the target's); the
# regions, the discarded and the missing energy add up to the energy available per ion; and a
# second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

text = open(f"{work}/fort.36", errors="replace").read()
for label in (" collisions     =", " fermi blocks   ="):
    m = re.search(re.escape(label) + r"\s*(\S+)", text)
    if not m:
        sys.exit(f"no {label!r} line on unit 36")
    if not float(m.group(1)) > 0:
        sys.exit(f"{label!r} is {m.group(1)}, expected a positive count")

res = open(f"{work}/fort.22").read()
if "Res. nuclei n.   1" not in res:
    sys.exit("fort.22 has no residual-nuclei header")
cells = [float(x) for x in re.findall(r"-?\d\.\d{4}E[-+]\d\d", res.split("format", 1)[1])]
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
