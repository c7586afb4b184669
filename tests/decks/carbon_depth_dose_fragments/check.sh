#!/usr/bin/env bash
# The carbon-ion example of the user guide: 400 ions of 100 MeV/n in water (enough for some 30
#   helium ions through the plane, well above the floor of the check).
# - depth dose (USRBIN, read with tools/read_usrbin.py): the entrance dose is the ions'
#   stopping power over the 400 cm2 of the bin, 36 times that of 100 MeV protons (7.29 MeV cm2/g)
#   within 12 %; the Bragg peak lies at the ions' range, 2.3 to 2.7 cm, 3 to 8 times the entrance
#   dose; beyond it the fragments leave a tail, above 0 and below a tenth of the peak;
# - fragments through the plane at 2 cm (USRBDX, read with tools/read_usrbdx_usrtrack.py):
#   0.8 to 1.2 ions heavier than helium per primary (the carbon ions less those lost to nuclear
#   interactions, plus heavy fragments), and some helium ions and protons;
# - with HI-PROPE given, standard output carries no notice of the default ion.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" <<'PY'
import math, sys
work, tools = sys.argv[1], sys.argv[2]
sys.path.insert(0, tools)
import read_usrbin, read_usrbdx_usrtrack as bdx

_, (mesh,) = read_usrbin.read(f"{work}/fort.21")
dose = mesh["values"]
if len(dose) != 40:
    sys.exit(f"{len(dose)} depth bins")
want = 36 * 7.29e-3 / 400
entrance = sum(dose[:3]) / 3
if abs(entrance / want - 1) > 0.12:
    sys.exit(f"entrance dose {entrance:.4e} GeV/g, stopping power gives {want:.4e}")
peak = max(range(40), key=lambda i: dose[i])
if not (23 <= peak <= 26) or not (3 < dose[peak] / entrance < 8):
    sys.exit(f"Bragg peak in bin {peak + 1}, {dose[peak] / entrance:.2f} times the entrance dose")
tail = dose[28:]
if not (min(tail) > 0 and max(tail) < 0.1 * dose[peak]):
    sys.exit(f"fragment tail {min(tail):.3e} .. {max(tail):.3e}")

_, found = bdx.read(f"{work}/fort.24")
per_primary = {}
for e in found:
    low, high, _, _ = e["energy"]
    alow, ahigh, _, _ = e["angle"]
    per_primary[e["name"]] = e["values"][0][0] * (high - low) * (ahigh - alow) * e["area"]
print(per_primary)
if not 0.8 < per_primary.get("HeavyIons", 0) < 1.2:
    sys.exit(f"heavy ions through the plane per primary: {per_primary}")
if not (per_primary.get("Helium", 0) > 0.02 and per_primary.get("Protons", 0) > 0.02):
    sys.exit(f"fragments through the plane per primary: {per_primary}")
if "HI-PROPE" in open(f"{work}/stdout.txt").read():
    sys.exit("notice of the default ion although HI-PROPE is given")
PY
