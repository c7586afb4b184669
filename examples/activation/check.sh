#!/usr/bin/env bash
# Runs the activation example and checks its results against the decay law:
#   check.sh <voran executable>
# - the run ends normally and prints no BRDDAU warning (no daughter of a decay is given more than
#   its parent's decays, as a capture share counted twice as a second branch did for 22Na);
# - at each cooling time the target's total activity of the region binning equals the volume
#   times the sum of the RESNUCLE activities, ground states and isomers, to the printed digits;
# - 22Na and 54Mn, which no parent feeds after a day, decay between one and thirty days of
#   cooling by their half-lives (2.6019 y and 312.081 d);
# - the dose rate of the decay photons beside the target is positive and falls with cooling.
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_activation_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt \
  || { echo "exit status $?"; cat stdout.txt stderr.txt; tail -20 fort.11; exit 1; }
if grep -q BRDDAU stdout.txt; then echo "BRDDAU warning:"; grep BRDDAU stdout.txt; exit 1; fi
/usr/bin/python3 - "$here/../../tools" <<'PY'
import math
import re
import sys

sys.path.insert(0, sys.argv[1])
import read_usrbin  # noqa: E402

VOLUME = 1570.8  # cm3, WHAT(6) of the RESNUCLE cards: the cylinder of 5 cm radius, 20 cm long
NZ, NK = 30, 15


def number(text):
    # Values below 1e-99 are printed with a three-digit exponent and no E.
    return float(re.sub(r"(\d)([-+]\d{3})$", r"\1E\2", text))


def resnucle(path):
    """({(A, Z): Bq/cm3} of the ground states, sum of the isomers' Bq/cm3) of a printed file."""
    lines = open(path).read().split("\n")
    start = next(i for i, line in enumerate(lines) if "Data follow in a matrix" in line)
    values, j = [], start + 1
    while len(values) < NZ * NK:
        values += [number(t) for t in lines[j].split()]
        j += 1
    ground = {(2 * z + k - 5, z): values[(k - 1) * NZ + z - 1]
              for k in range(1, NK + 1) for z in range(1, NZ + 1)}
    isomers = 0.0
    for line in lines[j:]:
        fields = line.split()
        if len(fields) == 4 and all(f.isdigit() for f in fields[:3]):
            isomers += number(fields[3])
    return ground, isomers


bad = []
cooled = [resnucle(f"fort.{u}") for u in (21, 22, 23)]
_, activity = read_usrbin.read("fort.31")
_, dose = read_usrbin.read("fort.32")
for (ground, isomers), binning, t in zip(cooled, activity, ("1 h", "1 d", "30 d")):
    total = VOLUME * (sum(ground.values()) + isomers)
    region = float(binning["values"][0])
    if abs(region - total) > 2e-4 * total:
        bad.append(f"{t}: region activity {region:.5g} Bq, RESNUCLE sum {total:.5g} Bq")
day = 86400.0
for name, a, z, t12 in (("22Na", 22, 11, 2.6019 * 365.2422 * day), ("54Mn", 54, 25, 312.081 * day)):
    want = math.exp(-math.log(2) * 29 * day / t12)
    one, thirty = cooled[1][0][(a, z)], cooled[2][0][(a, z)]
    if not one > 0 or abs(thirty / one - want) > 1e-3 * want:
        bad.append(f"{name}: {thirty:.5g} / {one:.5g} Bq/cm3 from 1 to 30 d, decay law {want:.5f}")
rates = [float(b["values"][0]) for b in dose]
if not (rates[0] > rates[1] > rates[2] > 0):
    bad.append(f"dose rates {rates} pSv/s do not fall with cooling")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
