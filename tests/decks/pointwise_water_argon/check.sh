#!/usr/bin/env bash
# The photons leaving the argon shell (USRBDX, text on unit 33) show the hydrogen capture line:
# above 1 MeV the strongest bin is the one holding 2.22455 MeV less the 1.3 keV recoil of the
# deuteron, and it stands out of the continuum of the argon-41 capture cascades (whose photons
# reach 6.1 MeV, so that some lie above the line) by more than ten times every other bin there.
# The region deposits and the run's energy balance agree.
set -euo pipefail
work=$1
python3 - "$work/fort.33" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
m = re.search(r"linear energy binning from +(\S+) to +(\S+) GeV, +(\d+) bins", text)
if not m:
    sys.exit("no energy binning in the USRBDX output")
emin, emax, nbin = float(m.group(1)), float(m.group(2)), int(m.group(3))
data = text[text.index("Data follow"):].split("\n", 1)[1]
values = [float(v) for v in re.findall(r"-?\d\.\d+E[+-]\d+", data)][:nbin]
if len(values) != nbin:
    sys.exit("%d spectrum values, expected %d" % (len(values), nbin))
width = (emax - emin) / nbin
line = 2.22455e-3 - 1.3e-6  # capture photon less the deuteron recoil, GeV
want = int((line - emin) / width)
above = [i for i in range(nbin) if emin + i * width >= 1e-3 and values[i] > 0]
if not above:
    sys.exit("no photons above 1 MeV")
top = max(above, key=lambda i: values[i])
lo = emin + top * width
if top != want:
    sys.exit("strongest bin above 1 MeV is %.5f-%.5f MeV, not the capture line's %.5f MeV"
             % (lo * 1e3, (lo + width) * 1e3, line * 1e3))
rest = max([values[i] for i in above if i != top] or [0.0])
if not values[top] > 10.0 * rest:
    sys.exit("the capture line bin (%.4e) is not ten times every other bin above 1 MeV (%.4e)"
             % (values[top], rest))
print("capture line in %.2f-%.2f MeV: %.4e" % (lo * 1e3, (lo + width) * 1e3, values[top]))
PY
exec python3 "$(dirname "$0")/../energy_balance.py" "$work/fort.11" --black-hole
