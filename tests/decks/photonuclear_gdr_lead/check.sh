#!/usr/bin/env bash
# Photons of 14 MeV, at the giant-dipole peak of lead, in a lead block with photonuclear
# interactions: the listing names the source of each isotope's giant-dipole cross section (the
# evaluated curve for lead-206, -207 and -208, the built-in parametrisation for lead-204, which
# has no evaluation); the absorbed photons emit neutrons that leave the lead; the energy balance
# closes (energy_balance.py).
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import yields
text = open(f"{work}/fort.11", errors="replace").read()
for a in (206, 207, 208):
    m = re.search(rf"Giant dipole of Z =  82, A = {a}: tabulated photoabsorption curve from the "
                  rf"nuclear data, +(\S+) to +(\S+) MeV", text)
    if not m or not float(m.group(1)) < 14.0 < float(m.group(2)):
        sys.exit(f"no evaluated giant-dipole curve listed for lead-{a} around 14 MeV")
if not re.search(r"Giant dipole of Z =  82, A = 204: built-in ", text):
    sys.exit("lead-204 is not listed with the built-in giant-dipole parametrisation")
values = yields(f"{work}/fort.33")
if not sum(values) > 0:
    sys.exit(f"no photoneutrons leave the lead: yields {values[:8]}")
PY
exec python3 "$here/energy_balance.py" "$work/fort.11" --black-hole --em-showers
