#!/usr/bin/env bash
# The same flood of muons through the lattice whose cell bodies are exact images of the
# prototype (exact.inp): the track length per history in each prototype region, summed from the
# trajectories of the two dumps, agrees within 3 standard errors between the two lattices and
# with the fluence 1 / (pi R^2) per primary times the region's volume in the four cells; no
# trajectory ends inside a cell; the typed lattice reports its first 100 rounding recoveries
# one by one on unit 15, says once that the rest are only counted and gives at the end their
# total, the number of the summary; the exact one has none.
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
mkdir exact && (cd exact && "$exe" < "$here/exact.inp" > /dev/null 2>&1) || { echo "the exact lattice run failed"; exit 1; }
n=$(sed -n 's/^  Total number of lattice rounding recoveries: *\([0-9]*\)$/\1/p' fort.11)
[ -n "$n" ] && [ "$n" -gt 100 ] ||
  { echo "the listing reports '$n' recoveries, more than 100 expected"; exit 1; }
listed=$(grep -c 'lattice rounding issue' fort.15)
[ "$listed" -eq 100 ] || { echo "$listed recoveries listed on unit 15, not the first 100"; exit 1; }
[ "$(grep -c 'lattice rounding recoveries: the rest are not listed' fort.15)" -eq 1 ] ||
  { echo "unit 15 does not say once that the rest are only counted"; exit 1; }
grep -q "^ \*\*\* Lattice rounding recoveries (the first 100 listed above): *$n\$" fort.15 ||
  { echo "unit 15 does not give the total $n"; exit 1; }
grep -q 'lattice rounding' exact/fort.11 exact/fort.15 && { echo "rounding reported for the exact lattice"; exit 1; }
python3 - tracks exact/tracks <<'PY'
import math, struct, sys

ANGLES = [20, 35, 50, 65]
CENTRES = [(92, -8), (108, -8), (92, 8), (108, 8)]
HALF, PIN_R, PIN_AXIS, FLOOD_R = 5.0, 2.5, (0.5, 0.3), 20.0

def region(x, y, z):
    """Prototype region of a point of the lattice (exact geometry): 'matrix', 'pin' or None."""
    for a, (cx, cy) in zip(ANGLES, CENTRES):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        px, py = c * (x - cx) + s * (y - cy), -s * (x - cx) + c * (y - cy)
        if max(abs(px), abs(py), abs(z)) < HALF:
            inpin = (px - PIN_AXIS[0]) ** 2 + (py - PIN_AXIS[1]) ** 2 < PIN_R ** 2
            return "pin" if inpin else "matrix"
    return None

def histories(path):
    """Per history: track length in each prototype region, and the trajectory's last point."""
    data = open(path, "rb").read()
    out, p = [], 0
    while p < len(data):
        (n,) = struct.unpack_from("<i", data, p)
        rec = data[p + 4:p + 4 + n]
        p += 8 + n
        (m,) = struct.unpack_from("<i", rec, 0)
        if m < 0:  # source record: a new history; its particle record follows
            (n,) = struct.unpack_from("<i", data, p)
            p += 8 + n
            out.append({"matrix": 0.0, "pin": 0.0, "end": None})
        elif m > 0:  # trajectory: ntrack points, mtrack deposits, the step length
            (n,) = struct.unpack_from("<i", data, p)
            f = struct.unpack_from("<%df" % (n // 4), data, p + 4)
            p += 8 + n
            pts = [f[3 * i:3 * i + 3] for i in range(m + 1)]
            for a, b in zip(pts, pts[1:]):
                r = region(*[(u + v) / 2 for u, v in zip(a, b)])
                if r:
                    out[-1][r] += math.dist(a, b)
            out[-1]["end"] = pts[-1]
        else:  # energy deposit: its position record follows
            (n,) = struct.unpack_from("<i", data, p)
            p += 8 + n
    return out

runs = {"typed": histories(sys.argv[1]), "exact": histories(sys.argv[2])}
ok = True
for name, hist in runs.items():
    lost = [h["end"] for h in hist if h["end"] and region(*h["end"])]
    if lost:
        print(f"{name}: {len(lost)} trajectories end inside a cell, e.g. at {lost[0]}")
        ok = False
volume = {"pin": 4 * math.pi * PIN_R ** 2 * 2 * HALF}
volume["matrix"] = 4 * (2 * HALF) ** 3 - volume["pin"]
for r in ("matrix", "pin"):
    stats = {}
    for name, hist in runs.items():
        v = [h[r] for h in hist]
        mean = sum(v) / len(v)
        err = math.sqrt(max(sum(x * x for x in v) / len(v) - mean * mean, 0) / len(v))
        stats[name] = (mean, err)
    (mt, et), (me, ee) = stats["typed"], stats["exact"]
    expected = volume[r] / (math.pi * FLOOD_R ** 2)
    print(f"{r}: typed {mt:.5f} +- {et:.5f}, exact {me:.5f} +- {ee:.5f}, expected {expected:.5f}")
    if abs(mt - me) > 3 * math.hypot(et, ee):
        print(f"{r}: the typed and exact lattices differ by more than 3 standard errors")
        ok = False
    for name, (m, e) in stats.items():
        if abs(m - expected) > 3 * e:
            print(f"{r}: the {name} lattice is more than 3 standard errors from the fluence")
            ok = False
sys.exit(0 if ok else 1)
PY
