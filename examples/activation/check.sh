#!/usr/bin/env bash
# Runs the activation example and checks its results against the decay law:
#   check.sh <voran executable>
# - the run ends normally and prints no BRDDAU warning (no daughter of a decay is given more than
#   its parent's decays, as a capture share counted twice as a second branch did for 22Na);
# - at each cooling time the target's total activity of the region binning equals the volume
#   times the sum of the RESNUCLE activities, ground states and isomers, to the printed digits;
# - 22Na and 54Mn, which no parent feeds after a day, decay between one and thirty days of
#   cooling by their half-lives (2.6019 y and 312.081 d);
# - the dose rate of the decay photons beside the target is positive and falls with cooling;
# - the table of section 11 of the user guide ("What it gives") is this run's: every activity,
#   total and dose rate it quotes equals the run's value to the digits quoted, so that a change
#   of the physics or of the random sequence cannot leave the guide's figures behind the deck.
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_activation_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt \
  || { echo "exit status $?"; cat stdout.txt stderr.txt; tail -20 fort.11; exit 1; }
if grep -q BRDDAU stdout.txt; then echo "BRDDAU warning:"; grep BRDDAU stdout.txt; exit 1; fi
/usr/bin/python3 - "$here/../../tools" "$here/../../docs/USER-GUIDE.md" <<'PY'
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


# The guide's table of this run: rows "| 56Mn (2.58 h) | 2.47E+08 | 5.10E+05 | 0 |", then the
# total activity (Bq), the dose rate (pSv/s) and the same in uSv/h, at 1 h, 1 d and 30 d.
SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu "
           "Zn").split()
guide = open(sys.argv[2]).read()
section = guide[guide.index("## 11. Activation"):]
section = section[section.index("### What it gives"):]
rows = [line for line in section.split("\n") if line.startswith("| ")][1:]
if len(rows) < 4:
    bad.append(f"the guide's table of the example has {len(rows)} rows")
totals = [float(binning["values"][0]) for binning in activity]


def quoted_matches(text, value):
    """True when value, rounded as the quoted text is written, gives the text."""
    text = text.strip()
    if text == "0":
        return abs(value) < 0.5
    mantissa = text.split("E")[0]
    digits = len(mantissa.split(".")[1]) if "." in mantissa else 0
    exponent = int(text.split("E")[1]) if "E" in text else 0
    unit = 10.0 ** (exponent - digits)
    return abs(value - float(text)) <= 0.5 * unit * (1 + 1e-9)


for row in rows:
    cells = [c.strip() for c in row.strip("|").split("|")]
    label, quoted = cells[0], cells[1:]
    m = re.match(r"(\d+)([A-Z][a-z]?) \(", label)
    if m:
        a, z = int(m.group(1)), SYMBOLS.index(m.group(2)) + 1
        values = [VOLUME * c[0][(a, z)] for c in cooled]
    elif label.startswith("total activity"):
        values = totals
    elif label.startswith("dose rate"):
        values = rates
    elif label.startswith("the same in uSv/h"):
        values = [r * 3600 * 1e-6 for r in rates]
    else:
        bad.append(f"the guide's table has a row this check does not know: {label!r}")
        continue
    for t, text, value in zip(("1 h", "1 d", "30 d"), quoted, values):
        if not quoted_matches(text, value):
            bad.append(f"guide, {label} at {t}: {text}, the run gives {value:.4E}")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
