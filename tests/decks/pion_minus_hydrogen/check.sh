#!/usr/bin/env bash
# Negative pions of 1.5 GeV/c in a long liquid-hydrogen target: pion-proton reactions in flight,
# pions and muons stopping or decaying, and the captures at rest on the free protons make
# neutrons, so the yield of neutrons leaving the hydrogen is not zero; the regions, the escaping
# and discarded energy and the summary's missing energy add up to the 1.5066 GeV available per
# pion (kinetic energy and the rest mass that a capture releases) with the energy of the
# discarded neutrinos; and a second run from the same
# seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import math, re, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import energy_balance

from binary_records import yields

# The values of the energy bins, with the low-energy neutron groups below them (the record of the
# group boundaries comes first).
values = yields(f"{work}/fort.34")
if not sum(values) > 0:
    sys.exit("no neutrons leave the liquid hydrogen: yields %r" % (values[:8],))

text = open(f"{work}/fort.11", errors="replace").read()
available = float(re.search(r"^ +(\S+) +\( *100\.%\) GeV available per beam", text, re.M).group(1))
m = 0.13957039
want = math.sqrt(1.5 ** 2 + m ** 2)
if abs(available - want) > 1e-3 * want:
    sys.exit("available energy %g GeV, expected %g" % (available, want))
# The neutrinos of the pion and muon decays are discarded: the balance closes with them.
regions, rows = energy_balance.check(f"{work}/fort.11")
total = sum(energy for name, energy, em in regions)
missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
discarded = rows["particles discarded"]
if not 0 < discarded < 0.5 * want:
    sys.exit("discarded energy %g GeV" % discarded)
if not -1e-6 * want <= missing < 0.01 * want:
    sys.exit("missing energy %g GeV" % missing)
if abs(total + discarded + missing - want) > 1e-3 * want:
    sys.exit("deposits %.6e, discarded %g and missing %g GeV do not add up to %g GeV"
             % (total, discarded, missing, want))
PY
exec "$here/rerun_same.sh" "$@"
