#!/usr/bin/env bash
# 14.1 MeV neutrons at the centre of a 1 m sphere of ordinary concrete (ten shells of 10 cm with
# importances doubling outwards): the neutrons leaving per source neutron with the self-shielded
# groups, against the same deck with infinitely dilute groups (LOW-MAT WHAT(5) = -1) from the
# same seeds.
#
# Shielding lowers the flights' totals of O-16 and Si-28 in their resonance groups, so fast
# neutrons stream further through the metre of concrete: the leakage above 1 MeV of the shielded
# groups over that of the dilute ones, from the same seeds, is 1.0565 with a standard deviation
# of 0.0068 at 40000 histories (six pairs of runs from independent seeds: 1.069, 1.058, 1.051,
# 1.054, 1.051, 1.056); the test holds it within four of them, 1.029-1.084, which the dilute
# groups (a ratio of 1) are far outside.
#
# Reference of the whole leakage: a continuous-energy calculation on the same evaluations lets
# out 1/0.917 of what the infinitely dilute groups give; those give 0.0010590 +- 1.0 % (four runs
# of 100000 histories of this deck before the self-shielding), so the reference is
# 0.0010590 / 0.917 = 0.0011549.  The self-shielded groups give 0.951 of it (the streaming
# through the deep minima of O-16 over 1 m is not followed within a group): eight independent
# cycles of this deck give 0.915-0.981, a standard deviation of 0.021 for one run of 40000
# histories (the importances' splitting makes it twice a plain count's); the test holds the
# leakage within four of them, 0.867-1.035 of the reference, and the listing's material table
# must name the shielded nuclides.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q '\^\^\^ self-shielded, sigma0: .*O-16 (.* b at 1 MeV' "$work/fort.11" ||
  { echo "the material table does not name O-16 self-shielded"; exit 1; }
# START names the elements whose point-wise data this group-wise run leaves aside.
grep -q ' \*\*\* START: point-wise data are installed for .*OXYGEN.*SILICON.*, which this run takes group-wise' "$work/stdout.txt" ||
  { echo "START does not name the point-wise data the run leaves aside"; exit 1; }
# The same deck with LOW-MAT WHAT(5) = -1, from the same seeds.
mkdir "$work/dilute"
sed 's/^ASSIGNMA CONCRETE SHELL1 SHELL10$/&\nLOW-MAT CONCRETE 0 0 0 -1/' "$folder/deck.inp" > "$work/dilute/deck.inp"
(cd "$work/dilute" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
PYTHONPATH="$(dirname "$0")/.." /usr/bin/python3 - "$work/fort.21" "$work/dilute/fort.21" "$work/stdout.txt" <<'PY'
import math, re, sys
from printed_bins import bins as spectrum  # (low, high, value) of the bins, GeV and per GeV sr


def leak(bins, above=0.0):
    return sum(v * (hi - lo) * 2 * math.pi for lo, hi, v in bins if lo >= above * (1 - 1e-6))


shielded, dilute = spectrum(sys.argv[1]), spectrum(sys.argv[2])
ratio = leak(shielded, 1e-3) / leak(dilute, 1e-3)
tot = leak(shielded)
reference = 0.0010590 / 0.917
print("leaving: self-shielded %.6g, dilute %.6g per source neutron; above 1 MeV shielded over "
      "dilute %.4f" % (tot, leak(dilute), ratio))
print("leaving: %.3f of the continuous-energy reference %.6g" % (tot / reference, reference))
if not 1.029 <= ratio <= 1.084:
    sys.exit("the leakage above 1 MeV of the shielded groups is %.4f of the dilute ones', "
             "not 1.0565 +- 4 x 0.0068" % ratio)
if not 0.867 <= tot / reference <= 1.035:
    sys.exit("the leakage is %.3f of the reference" % (tot / reference))
# START's advice gives the share of the reference that these groups let out: this deck's within
# four of its standard deviations (0.021).
advice = re.search(r"1 m of concrete at 14.1 MeV ([0-9.]+) of its neutrons", open(sys.argv[3]).read())
if not advice or abs(float(advice.group(1)) - tot / reference) > 0.084:
    sys.exit("START's advice gives the groups %s of the reference, this deck %.3f"
             % (advice.group(1) if advice else "no figure", tot / reference))
PY
