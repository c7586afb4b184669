#!/usr/bin/env bash
# Runs the depth-dose example and checks the table that tools/read_usrbin.py prints from its
# result file against the physics of 150 MeV protons in water:
#   check.sh <voran executable>
# - the free-format deck (deck_free.inp) gives the same table as the fixed-format one;
# - the table has the units of a dose, 100 slices of 0.2 cm, no negative value;
# - at the entrance the dose is that of the protons' stopping power spread over the 30 x 30 cm
#   bin, S/A with S = 5.443 MeV cm2/g (tabulated electronic plus nuclear stopping power of
#   water at 150 MeV), raised by at most 60 % by the energy that nuclear reactions leave;
# - the dose rises to a Bragg peak at least 2.5 times the entrance dose, the peak lies before
#   the continuous-slowing-down range of 15.76 cm and its distal 80 % point within 0.3 cm of it;
# - one centimetre past that range the dose is below 1 % of the peak (only the few neutral
#   secondaries go on);
# - the mesh covers the phantom's first 20 cm across its whole width and a second one-bin mesh
#   (unit 22) the remaining 10 cm, which only secondary neutrons and photons of the nuclear
#   reactions reach: dose x density x bin volume summed over both equals the phantom's energy
#   deposit of the region table to 1e-4, and the tail stays below 5e-3 of it (the intranuclear
#   cascade and exciton emission send a few per cent of the beam energy into fast neutrons, of
#   which the last 10 cm of water keep about 2e-3 of the deposit).
# - five cycles of the deck (tools/voran-cycles), their merged mesh read as value ± relative
#   error and drawn (tools/voran-plot), as the guide and the README run them, give the entrance
#   dose, its error, the peak and its ratio to the entrance that they quote, within three of the
#   run's own standard errors (the ratio within three of its quoted error).
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_depth_dose_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt \
  || { echo "exit status $?"; cat stderr.txt; tail -20 fort.11; exit 1; }
"$here/../../tools/read_usrbin.py" fort.21 > table.txt \
  || { echo "the reader failed"; cat table.txt; exit 1; }
# The free-format deck is the same run: the same table, but for the title and the date.
mkdir free
(cd free && "$exe" < "$here/deck_free.inp" > stdout.txt 2> stderr.txt) \
  || { echo "free format: exit status $?"; cat free/stderr.txt; tail -20 free/fort.11; exit 1; }
"$here/../../tools/read_usrbin.py" free/fort.21 > free/table.txt \
  || { echo "the reader failed on the free-format run"; exit 1; }
diff <(sed 1,2d table.txt) <(sed 1,2d free/table.txt) > /dev/null \
  || { echo "the free-format deck gives another table"; exit 1; }
VORAN_TOOLS="$here/../../tools" /usr/bin/python3 - <<'PY'
import os, re, sys
text = open("table.txt").read()
lines = text.split("\n")
if "5000 histories, total primary weight 5000" not in text:
    sys.exit("no run header in the table:\n" + text)
head = [l for l in lines if "value (GeV/g per unit primary weight)" in l
        and "dose (Gy per unit primary weight)" in l and "z from (cm)" in l]
if len(head) != 1:
    sys.exit("no column heading with the units:\n" + text)
rows = [[float(x) for x in l.split()] for l in lines[lines.index(head[0]) + 1:] if l.strip()]
if len(rows) != 100 or any(len(r) != 4 for r in rows):
    sys.exit("expected 100 rows of 4 numbers, got %d" % len(rows))
for i, (z0, z1, d, gy) in enumerate(rows):
    if abs(z0 - 0.2 * i) > 1e-4 or abs(z1 - 0.2 * (i + 1)) > 1e-4 or d < 0:
        sys.exit("row %d: %r" % (i, rows[i]))
    if abs(gy - d * 1.602176634e-7) > 1e-4 * gy + 1e-30:
        sys.exit("row %d: %g GeV/g is not %g Gy" % (i, d, gy))
dose = [r[2] for r in rows]
entrance = sum(dose[:10]) / 10  # first 2 cm
expected = 5.443e-3 / (30.0 * 30.0)
if not expected <= entrance <= 1.6 * expected:
    sys.exit("entrance dose %.4e GeV/g, stopping power alone gives %.4e" % (entrance, expected))
peak = max(range(100), key=lambda i: dose[i])
zpeak = 0.2 * peak + 0.1
csda = 15.76
if dose[peak] < 2.5 * entrance or not csda - 1.0 < zpeak < csda:
    sys.exit("Bragg peak %.4e GeV/g at %.2f cm, entrance %.4e" % (dose[peak], zpeak, entrance))
# Distal 80 % point, interpolated between slice centres.
i = next(i for i in range(peak, 99) if dose[i + 1] < 0.8 * dose[peak])
r80 = 0.2 * i + 0.1 + 0.2 * (dose[i] - 0.8 * dose[peak]) / (dose[i] - dose[i + 1])
if abs(r80 - csda) > 0.3:
    sys.exit("distal 80 %% point at %.2f cm, range %.2f cm" % (r80, csda))
beyond = max(dose[int((csda + 1.0) / 0.2):])
if beyond > 0.01 * dose[peak]:
    sys.exit("dose %.3e beyond the range, peak %.3e" % (beyond, dose[peak]))
listing = open("fort.11", errors="replace").read()
m = re.search(r"^ +\d+ PHANTOM +\S+ +(\S+)", listing, re.M)
deposit = float(m.group(1).replace("D", "E"))
sys.path.insert(0, os.environ["VORAN_TOOLS"])
import read_usrbin
_, tail_meshes = read_usrbin.read("fort.22")
if len(tail_meshes) != 1 or len(tail_meshes[0]["values"]) != 1:
    sys.exit("fort.22 does not hold the one-bin tail mesh")
tail = tail_meshes[0]["values"][0] * 1.0 * 30.0 * 30.0 * 10.0
mesh = sum(dose) * 1.0 * 30.0 * 30.0 * 0.2
if not 0 <= tail < 5e-3 * deposit:
    sys.exit("deposit %.6e GeV beyond 20 cm, phantom deposit %.6e GeV" % (tail, deposit))
if abs(mesh + tail - deposit) > 1e-4 * deposit:
    sys.exit("mesh integral %.6e + %.6e GeV, phantom deposit %.6e GeV" % (mesh, tail, deposit))
print("Bragg peak %.3e GeV/g at %.1f cm (%.1f x entrance), distal 80 %% at %.2f cm"
      % (dose[peak], zpeak, dose[peak] / entrance, r80))
PY
[ $? -eq 0 ] || exit 1
# The worked example as the guide and the README run it: five cycles, the merged mesh read as
# value ± relative error, and its picture; the numbers they quote, within their errors.
mkdir cycles && cd cycles || exit 1
"$here/../../tools/voran-cycles" "$here/deck.inp" -n 5 --voran "$exe" > cycles.txt \
  || { echo "voran-cycles failed"; cat cycles.txt; exit 1; }
"$here/../../tools/read_usrbin.py" deck-cycles/merged/fort.21.npz > merged.txt \
  || { echo "the reader failed on the merged mesh"; cat merged.txt; exit 1; }
"$here/../../tools/voran-plot" deck-cycles/merged/fort.21.npz --binning DepthDose -o dose.png \
  > plot.txt && [ -s dose.png ] || { echo "voran-plot failed"; cat plot.txt; exit 1; }
/usr/bin/python3 - <<'PY'
import re, sys
rows = [(float(a), float(b), float(v), float(e)) for a, b, v, e in
        re.findall(r"^ +(\S+) +(\S+)  (\S+) ± +(\S+) %$", open("merged.txt").read(), re.M)]
if len(rows) != 100:
    sys.exit(f"{len(rows)} rows of value ± relative error in the merged table")
entrance, err = rows[0][2], rows[0][3] / 100
peak = max(range(100), key=lambda i: rows[i][2])
ratio = rows[peak][2] / entrance
# Quoted: 6.23E-6 GeV/g ± 0.5 %, the peak 3.118E-5 GeV/g ± 0.4 % at 15.4 - 15.6 cm, 5.01 ± 0.04
# times the entrance.  The quoted means are these five cycles' (seeds 1 to 5): a run within
# three of its own standard errors (and the rounding of the quoted figure) gives them; a larger
# difference is a change of the physics that the docs no longer show.
def far(value, quoted, rel, digits):
    return abs(value / quoted - 1) > 3 * rel + 0.5 * 10.0 ** -digits / quoted
# The error itself, an estimate from five cycles (four degrees of freedom), lies within the
# 0.1 % and 99.9 % points of its chi-square spread around the error of five cycles that forty
# cycles give, 0.48 %: 0.15 to 2.15 times that.
if far(entrance, 6.23e-6, err, 8) or not 0.15 * 0.0048 < err < 2.15 * 0.0048:
    sys.exit(f"entrance dose {entrance:.4e} ± {100 * err:.1f} %, the docs say 6.23E-6 ± 0.5 %")
if far(rows[peak][2], 3.118e-5, rows[peak][3] / 100, 8):
    sys.exit(f"peak dose {rows[peak][2]:.4e} ± {rows[peak][3]:.1f} %, the docs say 3.118E-5 ± 0.4 %")
if abs(rows[peak][0] - 15.4) > 0.25 or abs(ratio - 5.01) > 3 * 0.04:
    sys.exit(f"peak at {rows[peak][0]:.1f} cm, {ratio:.2f} times the entrance: the docs say "
             f"15.4 cm and 5.01 ± 0.04")
print(f"5 cycles: entrance {entrance:.3e} GeV/g ± {100 * err:.1f} %, peak {ratio:.2f} x")
PY
