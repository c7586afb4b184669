#!/usr/bin/env bash
# The thermal flux in a room-temperature water sphere is smooth from group to group: in the
# groups from 5 meV to 0.1 eV the track-length fluence per unit lethargy of no group departs
# from the cubic in ln E through its four neighbours by more than 3 % (the scattering law's
# kernel integrated over the groups; binning a table's discrete outgoing energies gave jumps of
# 5-10 %, and the statistical noise of this run is below 1 %).  The spectrum is thermal: its
# peak per unit lethargy lies between 0.03 and 0.1 eV (2 kT is 0.051 eV at 296 K).
set -u
work=$1
deck=$3
/usr/bin/python3 - "$work" "$deck/../../../data/generators/neutron_library" <<'PY'
import re, sys
import numpy as np
sys.path.insert(0, sys.argv[2])
import groups
text = open(f"{sys.argv[1]}/fort.21", errors="replace").read()
part, bounds = text.split("Low energy neutron data from group 1 to group")[1].split(
    "Low energy neutron group energy bounds (GeV)")
number = r"-?\d\.\d{4}E[+-]\d\d"
vals = np.array([float(x) for x in re.findall(number, part)])
edges = groups.neutron_edges()  # eV, decreasing
if len(vals) != len(edges) - 1:
    sys.exit(f"{len(vals)} group values, {len(edges) - 1} groups")
# The printed file gives the group bounds after the group values, as the binary file does.
printed = np.array([float(x) for x in re.findall(number, bounds)])
if len(printed) != len(edges) or np.max(np.abs(printed / (edges * 1e-9) - 1)) > 1e-4:
    sys.exit(f"printed group bounds ({len(printed)}) differ from the library's ({len(edges)})")
# per GeV -> per unit lethargy
phi = vals * (edges[:-1] - edges[1:]) * 1e-9 / np.log(edges[:-1] / edges[1:])
lx = np.log(np.sqrt(edges[:-1] * edges[1:]))
worst = 0.0
for g in range(2, len(phi) - 2):
    if not (0.00499 <= edges[g + 1] and edges[g] <= 0.1001):
        continue
    nb = [g - 2, g - 1, g + 1, g + 2]
    if min(phi[nb]) <= 0 or phi[g] <= 0:
        sys.exit(f"group {g + 1}: no fluence")
    c = np.polyfit(lx[nb], np.log(phi[nb]), 3)
    dev = np.log(phi[g]) - np.polyval(c, lx[g])
    print(f"group {g + 1} [{edges[g + 1]:.4g}, {edges[g]:.4g}] eV: {phi[g]:.5g} per unit lethargy, "
          f"{100 * dev:+.2f} % from its neighbours")
    worst = max(worst, abs(dev))
    if abs(dev) > 0.03:
        sys.exit(f"group {g + 1} departs {100 * dev:.2f} % from its neighbours")
th = [g for g in range(len(phi)) if edges[g] <= 0.414]
peak = max(th, key=lambda g: phi[g])
print(f"largest departure {100 * worst:.2f} %; peak in group {peak + 1} "
      f"[{edges[peak + 1]:.4g}, {edges[peak]:.4g}] eV")
if not (edges[peak + 1] >= 0.03 - 1e-9 and edges[peak] <= 0.1 + 1e-9):
    sys.exit("the peak of the thermal flux is not near 2 kT")
PY
