#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345 and the history, with a photon of about 396 GeV, runs to its
# end; the photon tables of the water reach the kinetic energy of the whole ion (197 x 100 GeV)
# and the energy balance of the listing closes.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
grep -q 'Total number of primaries run: *1 ' fort.11 || { echo "the seeded history did not end"; exit 1; }
python3 - <<'PY' || exit 1
import re, sys
tops = [float(x) for x in re.findall(r"Up = +(\S+) MeV", open("fort.11", errors="replace").read())]
if not tops or min(tops) < 197 * 100e3:
    sys.exit("photon table tops %s MeV below the whole ion's kinetic energy" % tops)
PY
python3 "$decks/energy_balance.py" fort.11 || exit 1
exit 0
