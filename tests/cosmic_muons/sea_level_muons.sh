#!/usr/bin/env bash
# The whole cosmic-ray chain once: primaries of the all-nucleon flux of a solar-average year on
# the atmosphere of tools/atmosphere_geometry.py (101 shells of the 1976 U.S. Standard
# Atmosphere over a black-hole Earth), their showers through the air, and the muons that reach
# the ground, scored by a boundary-crossing fluence from the lowest layer (region 100) into the
# Earth (region 101), which the source normalises to the shell of the Earth's surface: muons
# per cm2 per s per GeV per sr.
#   sea_level_muons.sh <voran executable> <source directory> [primaries]
# The vertical intensity of muons above 1 GeV/c at sea level is about 70 per m2 s sr (the
# textbook value); the run must give it within 25 %, which allows for the site and the solar
# cycle. The site is a mid-latitude one: instead of a geomagnetic field the primaries start at
# 2 GeV per nucleon, about the vertical cut-off there (3 to 4 GV); lower ones give hardly any
# muon above 1 GeV/c at the ground. The vertical intensity I_v is taken from the muons within
# 60 degrees of the vertical (the first five of ten angular bins equal in solid angle, cos 1 to
# 0.5), by the zenith-angle law I = I_v cos^2 of muons of a few GeV: their fluence per unit
# area is I_v 2 pi (1 - 0.5^3) / 3. Three runs, each continuing the random sequence of the one before from
# its seed file, give the mean and its spread; the runs' time is printed.
set -uo pipefail
exe=$(readlink -f "$1")
root=$(cd "$2" && pwd)
primaries=${3:-400}
work=$(mktemp -d /tmp/voran_sea_muons_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$root/tools/atmosphere_geometry.py" --shells 101 -o atmosphere.inp || exit 1
start=$SECONDS
for seed in 1 2 3; do
  mkdir "run$seed"
  cp atmosphere.inp "run$seed/"
  randomiz="* the default seeds"
  if [ "$seed" -gt 1 ]; then
    cp "run$((seed - 1))/fort.2" "run$seed/fort.1"
    randomiz="RANDOMIZ         1.0"
  fi
  # Fixed format: keyword in columns 1-8, fields of ten columns, SDUM from column 71.
  cat > "run$seed/deck.inp" <<DECK
TITLE
Muons at sea level from the all-nucleon cosmic-ray flux, part $seed
GCR-SPE      101002.
BEAM        -1.1E+04                                                  PROTON
SPECSOUR          1.     7.0E8        2.     1.0E4        2.        2.GCR-ALLF
#include atmosphere.inp
USRBDX          99.0     MUONS     -21.0      L100     EARTH       0.0SeaMuons
USRBDX       10000.0    0.8997      20.0       0.0       0.0      10.0&
$randomiz
START      ${primaries}.
STOP
DECK
  (cd "run$seed" && "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
    { echo "run $seed: exit status $?"; tail -20 "run$seed/stdout.txt"; exit 1; }
done
took=$((SECONDS - start))
echo "3 runs of $primaries primaries: $took s"
/usr/bin/python3 - "$root/tools" run1/fort.21 run2/fort.21 run3/fort.21 <<'PY'
import math, sys
sys.path.insert(0, sys.argv[1])
from read_usrbdx_usrtrack import read
law = 2 * math.pi * (1 - 0.5**3) / 3  # integral of cos^2 over the solid angle, cos 1 .. 0.5
values = []
for path in sys.argv[2:]:
    _, (e,) = read(path)
    if e["nangles"] != 10:
        sys.exit(f"{path}: {e['nangles']} angular bins, not 10")
    edges, width = e["edges"], 2 * math.pi / e["nangles"]  # sr per angular bin
    per_cm2 = sum(v * (hi - lo) * width for spectrum in e["values"][:5]
                  for v, lo, hi in zip(spectrum, edges, edges[1:]))
    values.append(per_cm2 * 1e4 / law)  # per m2 s sr, vertical
mean = sum(values) / len(values)
spread = math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1) / len(values))
print("vertical intensity of muons above 1 GeV/c at sea level: " +
      ", ".join(f"{v:.1f}" for v in values) + f" per m2 s sr; mean {mean:.1f} +- {spread:.1f}")
if not 70 * 0.75 <= mean <= 70 * 1.25:
    print("outside 70 per m2 s sr within 25 %")
    sys.exit(1)
PY
