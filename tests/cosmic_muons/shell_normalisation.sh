#!/usr/bin/env bash
# How the cosmic-ray source ties the estimators to the shells of the atmosphere that
# tools/atmosphere_geometry.py writes (51 shells): a boundary crossing into region k takes the
# surface of shell k, a track length in region k the volume of layer k, both times the flux
# factor Flux / Fluxst of the listing (particles per cm2 per primary over particles per cm2 per
# s). So a crossing from layer 25 into layer 26 is scored over the sphere of shell 26, one from
# the lowest layer into the Earth over the Earth's surface, and a track length in layer 25 over
# the shell between the spheres of shells 25 and 26, as the guide (section 6) says; the flux
# factor is that of an emission sphere shadowed by the Earth; and the readers, which find the
# listing beside the files, give the estimators per s with the shells' surfaces and volumes.
#   shell_normalisation.sh <voran executable> <source directory>
set -uo pipefail
exe=$(readlink -f "$1")
root=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/voran_shells_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$root/tools/atmosphere_geometry.py" --shells 51 -o atmosphere.inp || exit 1
cat > deck.inp <<'DECK'
TITLE
Estimators of a cosmic-ray run on the shells of the atmosphere
GCR-SPE       51002.
BEAM           -20.0                                                  PROTON
SPECSOUR          1.     7.0E8        2.       10.        2.        2.GCR-ALLF
#include atmosphere.inp
USRBDX          99.0     MUONS     -21.0      L025      L026       0.0Layer26
USRBDX          10.0       1.0       5.0       0.0       0.0       1.0&
USRBDX          99.0     MUONS     -21.0      L050     EARTH       0.0Ground
USRBDX          10.0       1.0       5.0       0.0       0.0       1.0&
USRTRACK        -1.0     MUONS     -22.0      L025       0.0       5.0Track25
USRTRACK        10.0       1.0                                        &
START             2.
STOP
DECK
"$exe" < deck.inp > stdout.txt 2> stderr.txt || { echo "exit status $?"; tail -20 stdout.txt; exit 1; }
/usr/bin/python3 - "$root/tools" <<'PY'
import math, re, sys
sys.path.insert(0, sys.argv[1])
import atmosphere_geometry as ag
from read_usrbdx_usrtrack import read
listing = open("fort.11").read()
flux = float(re.search(r" \*\*\* Flux: +(\S+) +Part/pr/cmq", listing).group(1))
fluxst = float(re.search(r" \*\*\* Fluxst: +(\S+) +nuc/cm\^2/s", listing).group(1))
f = flux / fluxst
r = ag.shell_radii(51)
want = {"Layer26": f * 4 * math.pi * r[25] ** 2, "Ground": f * 4 * math.pi * r[50] ** 2,
        "Track25": f * 4 * math.pi / 3 * (r[24] ** 3 - r[25] ** 3)}
got = {}
for path in ("fort.21", "fort.22"):
    for e in read(path)[1]:
        got[e["name"].strip()] = e["area"] if e["kind"] == "USRBDX" else e["volume"]
bad = [f"{n}: {got.get(n)} instead of {w:.6g}" for n, w in want.items()
       if n not in got or abs(got[n] / w - 1) > 1e-5]
# An emission sphere of 7.0E8 cm is fully shadowed by the Earth: half the directions, so
# Flux = 2 / (4 pi R^2) particles per cm2 per primary (the guide's figure).
if abs(flux / (2 / (4 * math.pi * 7.0e8 ** 2)) - 1) > 1e-5:
    bad.append(f"Flux {flux} is not 2 / (4 pi R^2) = {2 / (4 * math.pi * 7.0e8 ** 2):.6g}")
# The readers take the listing beside the files: rates per s, and the shell's own surface and
# volume rather than the products of the files.
import voran_results as vr
for path in ("fort.21", "fort.22"):
    for res in vr.load(path):
        n = res.name.strip()
        surface = want[n] / f
        word = "area" if res.kind == "USRBDX" else "volume"
        m = re.search(word + r" (\S+) cm", res.description)
        if not res.unit.endswith("per s at the cosmic-ray flux") or not m or \
                abs(float(m.group(1)) / surface - 1) > 2e-4:
            bad.append(f"{n}: read as {res.unit!r}, {res.description!r}")
if bad:
    print("\n".join(bad))
    sys.exit(1)
print("the estimators take the surfaces and volumes of their shells: " +
      ", ".join(f"{n} {got[n]:.6g}" for n in want))
PY
