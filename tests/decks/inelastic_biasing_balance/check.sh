#!/usr/bin/env bash
# 400 MeV protons into 30 cm of water with the proton inelastic length shortened 20 times: each
# biased interaction hands 5 % of the proton's weight to the event and keeps 95 % on the
# surviving proton, so the deposits of all regions (black hole included), the summary's missing
# energy and the energy of the discarded particles add up to the beam energy; the missing
# energy is the binding energy of the nucleons and fragments the nuclear reactions free (a few
# per cent of the beam), the discarded particles are the neutrinos of the decays of the
# positive pions that the proton-proton collisions make (a fraction of a per cent).  The biasing
# acts: over 3 inelastic interactions per proton (about 0.4 without it), and the events leave
# nuclear recoils and heavy fragments (the excited residual nuclei evaporate to their ground
# state, so no residual excitation is left).
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$work/fort.11" "$here" <<'PY'
import re, sys
sys.path.insert(0, sys.argv[2])
from energy_balance import check
path = sys.argv[1]
regions, rows = check(path)
dep = {name: energy for name, energy, em in regions}
total = sum(dep.values())
text = open(path, errors="replace").read()
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
if not 0 < missing < 0.1 * 0.4:
    sys.exit("missing energy %g GeV is not a binding energy of a few per cent" % missing)
discarded = rows["particles discarded"]
if not 0 <= discarded < 0.01 * 0.4:
    sys.exit("discarded energy %g GeV is more than the neutrinos of pion decays" % discarded)
if abs(total + missing + discarded - 0.4) > 1e-3 * 0.4:
    sys.exit("deposits %.9e, missing %g and discarded %g GeV do not add up to the beam"
             % (total, missing, discarded))
if not dep.get("WATERS", 0) > 0.1:
    sys.exit("the water holds too little of the beam: %r" % dep)
text = open(path, errors="replace").read()
stars = re.search(r"Total number of inelastic interactions \(stars\): +(\S+)", text)
if not stars:
    sys.exit("no count of inelastic interactions in the summary")
n = float(stars.group(1).replace("D", "E"))
if not n > 3 * 200:
    sys.exit("only %g inelastic interactions for 200 biased protons" % n)
m = re.search(r"^ +(\S+) +\( *[\d.]+%\) +\S+ +\( *[\d.]+%\) GeV nuclear recoils and heavy fragments", text, re.M)
if not m or not float(m.group(1)) > 0:
    sys.exit("no energy of nuclear recoils and heavy fragments booked")
PY
