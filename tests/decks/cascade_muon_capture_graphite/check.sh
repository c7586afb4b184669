#!/usr/bin/env bash
# Negative muons stopping in graphite: the captures on carbon send out the muon's atomic 1s
# binding energy, B = Z^2 alpha^2 m_mu / 2 (reduced by m_e/m_mu in the Bohr radius) = 101.28 keV
# at Z = 6, as one photon. With the photon cut-off of the slab lowered to 10 keV, the photon
# yield in 0.5 keV bins from 80 to 120 keV (binary unit 34) has its line in the bin of
# 101.0-101.5 keV, more than ten times above any other bin (the decay electrons' bremsstrahlung
# and Compton-scattered photons make a low continuum); no line of the cascade's
# closure and collision checks is written; the energy balance closes; a second run repeats the
# first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
DECKS=$here python3 - "$work" <<'PY' || exit 1
import os, re, sys
work = sys.argv[1]
sys.path.insert(0, os.environ["DECKS"])
from binary_records import yields as read_yields
yields = read_yields(f"{work}/fort.34")
if len(yields) != 80:
    sys.exit(f"fort.34: {len(yields)} bins")
coulpr, bohr, amu, ame = 0.0014399651731164017, 52917.72545476467, 0.105658389, 0.00051099906
line = 0.5 * 36 * coulpr / bohr * amu / ame
peak = int((line - 8e-5) / 5e-7)
if not (peak == 42 and abs(line - 1.0128e-4) < 1e-8):
    sys.exit(f"binding energy {line} GeV, bin {peak}")
if not yields[peak] > 10 * max(y for i, y in enumerate(yields) if i != peak):
    sys.exit(f"no line in bin {peak}: {yields}")
listing = open(f"{work}/fort.11", errors="replace").read()
stars = re.search(r"Total number of inelastic interactions \(stars\): +(\d+)", listing)
if not stars or int(stars.group(1)) < 100:
    sys.exit("too few captures: %s" % (stars.group(1) if stars else "no star count"))
for unit in ("fort.11", "fort.15"):
    for l in open(f"{work}/{unit}", errors="replace"):
        if l.startswith((" *** Hdncin", " *** Hdncgl", " Tesmur", " **** Umfnst")):
            sys.exit(f"check line on {unit}: " + l.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole --em-showers || exit 1
exec "$here/rerun_same.sh" "$@"
