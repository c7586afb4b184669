#!/usr/bin/env bash
# Range of 500 carbon-12 ions of 400 MeV/n in water: the depth dose in 0.1 mm bins from 20 to
# 30 cm (USRBIN, read with tools/read_usrbin.py), averaged over five bins, falls behind the
# Bragg peak to 80 % of its maximum (R80) at 27.40 cm, the ICRU 73 range recomputed with the
# water's mean excitation energy of 75 eV, within 0.07 cm. An error of 0.3 % in the ions'
# stopping power moves R80 by 0.08 cm; before the ions took the shell correction of protons at
# their velocity it lay at 27.21 cm.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" <<'PY'
import sys
work, tools = sys.argv[1], sys.argv[2]
sys.path.insert(0, tools)
import read_usrbin

_, (mesh,) = read_usrbin.read(f"{work}/fort.21")
dose = mesh["values"]
axis = mesh["axes"][2]
n = axis["n"]
if n != 1000 or len(dose) != 1000:
    sys.exit(f"{len(dose)} depth bins")
z0, dz = axis["low"], (axis["high"] - axis["low"]) / n
mean = [sum(dose[max(0, i - 2):i + 3]) / len(dose[max(0, i - 2):i + 3]) for i in range(n)]
peak = max(range(n), key=lambda i: mean[i])
r80 = None
for i in range(peak, n - 1):
    if mean[i] >= 0.8 * mean[peak] > mean[i + 1]:
        r80 = z0 + (i + 0.5 + (mean[i] - 0.8 * mean[peak]) / (mean[i] - mean[i + 1])) * dz
        break
if r80 is None:
    sys.exit("no fall to 80 % behind the Bragg peak")
print(f"carbon_range_water: Bragg peak at {z0 + (peak + 0.5) * dz:.3f} cm, R80 {r80:.3f} cm")
if abs(r80 - 27.40) > 0.07:
    sys.exit(f"R80 {r80:.3f} cm, ICRU 73 (I = 75 eV) gives 27.40 cm")
PY
