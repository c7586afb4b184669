#!/usr/bin/env bash
# 14.1 MeV neutrons at the centre of a 1 m sphere of ordinary concrete (ten shells of 10 cm with
# importances doubling outwards): the neutrons leaving per source neutron with the self-shielded
# groups.
#
# Reference: a continuous-energy calculation on the same evaluations lets out 1/0.917 of what the
# infinitely dilute groups give; those give 0.0010590 +- 1.0 % (four runs of 100000 histories of
# this deck before the self-shielding), so the reference is 0.0010590 / 0.917 = 0.0011549.  The
# self-shielded groups give 0.001091 +- 1.0 % (four runs), 0.945 of it: the Bondarenko factors of
# O-16 and Si-28 at their sigma0 of 4-30 b move the leakage by 3 %, a third of what the
# continuous-energy code shows (the streaming through the deep minima of O-16 over 1 m is not
# followed within a group).  At 150000 histories (0.8 %) the test holds the leakage between 0.92
# and 1.03 of the reference, and the listing's material table must name the shielded nuclides;
# the shielded run must not give the dilute run's result.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q '\^\^\^ self-shielded, sigma0: .*O-16 (.* b at 1 MeV' "$work/fort.11" ||
  { echo "the material table does not name O-16 self-shielded"; exit 1; }
# START names the elements whose point-wise data this group-wise run leaves aside.
grep -q ' \*\*\* START: point-wise data are installed for .*OXYGEN.*SILICON.*, which this run takes group-wise' "$work/stdout.txt" ||
  { echo "START does not name the point-wise data the run leaves aside"; exit 1; }
tot=$("$(dirname "$0")/../boundary_total.sh" "$work/fort.21")
# The same deck with LOW-MAT WHAT(5) = -1: from the same seeds a run that lost the shielding
# would give the dilute result to the last digit.
mkdir "$work/dilute"
sed 's/^ASSIGNMA CONCRETE SHELL1 SHELL10$/&\nLOW-MAT CONCRETE 0 0 0 -1/' "$folder/deck.inp" > "$work/dilute/deck.inp"
(cd "$work/dilute" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
dilute=$("$(dirname "$0")/../boundary_total.sh" "$work/dilute/fort.21")
echo "leaving: self-shielded $tot, dilute $dilute per source neutron"
[ "$tot" != "$dilute" ] || { echo "the self-shielded run gives the dilute groups' result"; exit 1; }
/usr/bin/python3 - "$tot" <<'PY'
import sys
tot = float(sys.argv[1])
reference = 0.0010590 / 0.917
print("leaving: %.6g per source neutron, %.3f of the continuous-energy reference %.6g"
      % (tot, tot / reference, reference))
if not 0.92 <= tot / reference <= 1.03:
    sys.exit("the leakage is %.3f of the reference" % (tot / reference))
PY
