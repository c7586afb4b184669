#!/usr/bin/env bash
# 2 MeV neutrons through 20 cm of iron (the slab of lowneut_iron_self_shielding) with the point-wise
# data of the four iron isotopes: the neutrons transmitted per source neutron.
#
# Reference: a continuous-energy calculation on the same evaluations of natural iron's four
# isotopes transmits 0.36527 +- 0.00020 (1e7 particles).  Point-wise iron transmitted 0.9838 of
# it while its sets lacked the evaluations' own points (Fe-56's window at 2.000 MeV came out
# 2.50 b for 2.41 b); with them this deck gives 0.3640, 0.9965 of it.  The test holds the
# point-wise transmission within four standard errors of the reference (the reference's error
# and this run's own, sqrt(t (1 - t) / N) for its N histories), a window that the self-shielded
# groups' 0.9365 and the sets without the points are far outside.  The physics it checks
# beside: the keV neutrons that stream through the windows between the resonances of Fe-56,
# which no group constant follows, come out at least 1.3 times those of the self-shielded
# groups (1.46 measured), and the whole transmission above the groups'.  Without FE-57's file
# the element cannot be point-wise: START
# names the missing isotope and the run is the groups' to the last digit.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q ' \*\*\* Pointwise cross sections activated for Xsec element IRON \*\*\*' "$work/fort.11" ||
  { echo "the listing does not say that IRON takes point-wise data"; exit 1; }
grep -q 'isotopes (atom %): FE-54 5.8450 %, FE-56 91.7540 %, FE-57 2.1190 %, FE-58 0.2820 %' "$work/fort.11" ||
  { echo "the listing does not give IRON's isotopes with their atom shares"; exit 1; }
grep -q ' \*\*\* START: IRON: medium IRON takes point-wise data, continuous in energy, up to 20 MeV; its self-shielded groups serve the neutrons that come into it at a group energy' "$work/stdout.txt" ||
  { echo "START does not say up to which energy IRON is point-wise"; exit 1; }
# The self-shielded groups from the same seeds.
mkdir "$work/groups"
grep -v '^LOW-NEUT' "$folder/deck.inp" | sed 's/^FREE$/FREE\nLOW-NEUT 0. 0. 0. 0./' > "$work/groups/deck.inp"
(cd "$work/groups" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
# An installation without FE-57's point-wise file.
data=$(dirname "$exe")/data
mkdir "$work/nofe57" "$work/nofe57/data"
for f in "$data"/*; do [ "$(basename "$f")" = 260570-293.pwx ] || ln -s "$f" "$work/nofe57/data/"; done
cp "$folder/deck.inp" "$work/nofe57/deck.inp"
(cd "$work/nofe57" && VRUPRO="$work/nofe57/data/" "$exe" < deck.inp > stdout.txt 2>&1)
grep -q ' \*\*\*   IRON (no point-wise file for FE-57)' "$work/nofe57/fort.11" ||
  { echo "without FE-57's file the listing does not say why IRON stays group-wise"; exit 1; }
PYTHONPATH="$folder/.." /usr/bin/python3 - "$work" <<'PY'
import math, re, sys
from printed_bins import bins
work = sys.argv[1]
def bands(path):
    """Neutrons per source neutron over the whole range and in 10 eV-100 keV."""
    tot = kev = 0.0
    for lo, hi, v in bins(path):
        n = v * (hi - lo) * 2 * 3.141592653589793
        tot += n
        if 1e-8 <= (lo * hi) ** 0.5 < 1e-4:
            kev += n
    return tot, kev
pw, pw_kev = bands(work + "/fort.21")
gr, gr_kev = bands(work + "/groups/fort.21")
no57, _ = bands(work + "/nofe57/fort.21")
reference = 0.36527
want, want_sd = 1.0, 0.00020 / 0.36527
histories = 400000
sd = math.sqrt(want_sd ** 2 + pw * (1 - pw) / histories / reference ** 2)
print("transmitted: point-wise %.5f (%.4f of the continuous-energy reference %.5f, window "
      "%.4f +- %.4f), shielded groups %.5f; 10 eV-100 keV %.5f against %.5f (%.2f)"
      % (pw, pw / reference, reference, want, 4 * sd, gr, pw_kev, gr_kev, pw_kev / gr_kev))
bad = []
if abs(pw / reference - want) > 4 * sd:
    bad.append("the point-wise transmission is %.4f of the reference, not %.4f +- %.4f"
               % (pw / reference, want, 4 * sd))
if not pw_kev >= 1.3 * gr_kev:
    bad.append("the keV neutrons are only %.2f of the groups'" % (pw_kev / gr_kev))
if not pw > gr:
    bad.append("point-wise iron transmits no more than the shielded groups")
if no57 != gr:
    bad.append("without FE-57's file the run (%.6g) is not the groups' (%.6g)" % (no57, gr))
# The group-wise run's START advice gives this slab's figures, groups and point-wise, as shares
# of the reference: they must be what this deck measures, within its errors and the rounding of
# the figures printed.
advice = re.search(r"20 cm of iron at 2 MeV ([0-9.]+), point-wise ([0-9.]+)\)",
                   open(work + "/groups/stdout.txt").read())
if not advice:
    bad.append("the group-wise run's START advice gives no figures for 20 cm of iron")
else:
    for what, printed, measured in (("groups", advice.group(1), gr), ("point-wise", advice.group(2), pw)):
        digits = len(printed.split(".")[1])
        if abs(float(printed) - measured / reference) > 4 * sd + 0.5 * 10 ** -digits:
            bad.append("START's advice gives the %s %s of the reference, this deck %.4f"
                       % (what, printed, measured / reference))
if bad:
    sys.exit("; ".join(bad))
PY
