#!/usr/bin/env bash
# Charged particles in vacuum reach every estimator.  The deck (an electron under PRECISIO) is
# run again, in the same way, for each case of the table below: electrons and positrons under
# each defaults set, and a proton, whose reading of the same deck is the reference.  In every
# run, one primary of 100 MeV crosses the 10 cm of the vacuum box straight along z:
#   - the region binning (USRBIN 12) reads the 10 cm of track in the box, the mesh (USRBIN 10)
#     and the track-length estimator (USRTRACK) 10 cm over 4000 cm3, 0.0025 cm-2;
#   - the boundary crossings into and out of the box and from the vacuum into the silicon foil
#     300 cm downstream (USRBDX, one way, over 400 cm2) each count the primary once: 0.0025 cm-2.
# Results are single precision.
set -u
work=$1
exe=$2
deck=$3/deck.inp
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
cases="ELECTRON:PRECISIO POSITRON:PRECISIO ELECTRON:NEW-DEFA POSITRON:NEW-DEFA
ELECTRON:EM-CASCA POSITRON:EM-CASCA PROTON:PRECISIO"
fail=0
for c in $cases; do
  particle=${c%%:*}
  defaults=${c##*:}
  dir="$work/$particle-$defaults"
  mkdir -p "$dir"
  sed -e "s/^\(BEAM -0.1 0 0 0 0 0 \)ELECTRON$/\1$particle/" \
      -e "s/^\(DEFAULTS  *\)PRECISIO$/\1$defaults/" "$deck" > "$dir/deck.inp"
  grep -q "^BEAM .* $particle$" "$dir/deck.inp" && grep -q "^DEFAULTS .*$defaults$" "$dir/deck.inp" \
    || { echo "$c: the deck's BEAM or DEFAULTS card was not found"; fail=1; continue; }
  (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) \
    || { echo "$c: exit status $?"; fail=1; continue; }
  /usr/bin/python3 - "$dir" "$tools" "$c" <<'PY' || fail=1
import sys
work, tools, case = sys.argv[1:4]
sys.path.insert(0, tools)
import read_usrbin, read_usrbdx_usrtrack as bdx

want = 10 / 4000
read = {}
_, (region,) = read_usrbin.read(f"{work}/fort.21")
_, (mesh,) = read_usrbin.read(f"{work}/fort.22")
read["USRBIN 12 Regfl"] = region["values"][0] / 4000
read["USRBIN 10 Meshfl"] = mesh["values"][0]
_, estimators = bdx.read(f"{work}/fort.23")
_, crossings = bdx.read(f"{work}/fort.24")
for e in estimators + crossings:
    low, high, _, _ = e["energy"]
    value = e["values"][0][0] * (high - low)
    if e["kind"] == "USRBDX":
        alow, ahigh, _, _ = e["angle"]
        value *= ahigh - alow
    read[f'{e["kind"]} {e["name"]}'] = value
names = ["USRBIN 12 Regfl", "USRBIN 10 Meshfl", "USRTRACK Trk", "USRBDX Bin", "USRBDX Bout",
         "USRBDX Bfoil"]
bad = [f"{n} {read.get(n)!r}" for n in names if abs(read.get(n, 0) / want - 1) > 1e-6]
if bad:
    sys.exit(f"{case}: against {want}: " + ", ".join(bad))
PY
done
exit $fail
