#!/usr/bin/env bash
# The protons start in vacuum 5.5E5 cm outside the gas shell, so their first straight steps lie
# inside the nearest-boundary distance and skip the geometry; the step that reaches the shell
# must then trace from where the proton is, not from where the tracer last left it.  So no
# geometry error is reported, and each proton runs exactly the straight chord of its line: in
# the vacuum from the start to the shell, in the gas from the shell to the black-hole sphere
# (the gas is too thin to scatter it measurably), where it stops.
set -u
work=$1
grep -q 'causing trouble' "$work/fort.15" && { echo "a geometry error is reported"; exit 1; }
grep -qF 'Total number of primaries run:            200' "$work/fort.11" || { echo "not 200 primaries"; exit 1; }
python3 - "$work" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import math, struct, sys
sys.path.insert(0, sys.argv[2])
from binary_records import records
x = (3.162436E6, 3.332938E6, 5.281148E6)
u = (-0.9669683, 0.16818475)
u = u + (-math.sqrt(1 - u[0]**2 - u[1]**2),)
b = sum(p * q for p, q in zip(x, u))
r2 = sum(p * p for p in x)
def entry(radius):  # path to the first crossing of a sphere about the origin
    return -b - math.sqrt(b * b - (r2 - radius**2))
want = {"InVacuum": (entry(6449691.63), 1e-6),
        "InShell": (entry(6378140.0) - entry(6449691.63), 1e-4)}
for unit, name in ((31, "InVacuum"), (32, "InShell")):
    recs = records(f"{sys.argv[1]}/fort.{unit}")
    if [len(r) for r in recs] != [128, 50, 4]:
        sys.exit(f"fort.{unit} record lengths {[len(r) for r in recs]}")
    head = struct.unpack("<i10s3ifi2fif", recs[1])
    if head[1].decode().strip() != name:
        sys.exit(f"fort.{unit} holds {head[1]!r}")
    (value,) = struct.unpack("<f", recs[2])
    track = value * head[-1]  # per primary: fluence x bin width x volume 1
    path, tol = want[name]
    if abs(track / path - 1) > tol:
        sys.exit(f"{name}: track length {track:.6g} cm per proton, the chord is {path:.6g} cm")
PY
