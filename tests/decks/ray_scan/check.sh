#!/usr/bin/env bash
# The RAY file on unit 10 read back by its 4-byte record markers: per ray three start records
# (ray number, region, cell, material as 4-byte integers and the energy; position; direction
# and pseudorapidity) and four records per change of region (region, cell, material, name,
# discard flag; crossing point; the region's path products; the running totals), all reals in
# 4 bytes. Two rays along +z cross the vacuum, 10 cm of water, aluminium and lead, the vacuum
# again and end in the black hole.
set -u
work=$1
python3 - "$work/fort.10" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
recs, p = [], 0
while p < len(b):
    n = struct.unpack_from("<i", b, p)[0]
    if p + 8 + n > len(b) or struct.unpack_from("<i", b, p + 4 + n)[0] != n:
        sys.exit("broken record marker at byte %d" % p)
    recs.append(b[p + 4:p + 4 + n])
    p += n + 8
per_ray = 3 + 4 * 5
if len(recs) != 2 * per_ray:
    sys.exit("%d records, expected %d" % (len(recs), 2 * per_ray))
want = {"WATER": (1.0, 0.019), "ALUMINUM": (2.699, 0.0), "LEAD": (11.35, 0.0)}
for ray in range(2):
    r = recs[ray * per_ray:(ray + 1) * per_ray]
    if [len(x) for x in r[:3]] != [20, 28, 24]:
        sys.exit("start records of ray %d: %r" % (ray + 1, [len(x) for x in r[:3]]))
    num, reg, lat, mat, ek = struct.unpack("<4if", r[0])
    if num != ray + 1 or abs(ek - 10.0) > 1e-6:
        sys.exit("ray header %r" % ((num, reg, lat, mat, ek),))
    eta = struct.unpack("<6f", r[2])[5]
    if eta != struct.unpack("<f", struct.pack("<f", 1e30))[0]:
        sys.exit("a ray along the beam axis must have eta = 1e30, got %g" % eta)
    total = 0.0
    names = []
    for k in range(5):
        head, pos, here, tot = r[3 + 4 * k:7 + 4 * k]
        if [len(head), len(pos), len(here), len(tot)] != [24, 28, 36, 36]:
            sys.exit("region records of ray %d" % (ray + 1))
        _, _, _, name, idisc = struct.unpack("<3i8si", head)
        name = name.decode().strip()
        names.append(name)
        step, si, sp, sn, sg, x0, de, rl, tc = struct.unpack("<9f", here)
        total += step
        if abs(tc - step / 29979245800.0) > 1e-6 * tc:
            sys.exit("L/c of %s: %g for %g cm" % (name, tc, step))
        if name in want:
            rho, _ = want[name]
            if abs(step - 10.0) > 1e-5 or abs(rl - 10.0 * rho) > 1e-4 * rl:
                sys.exit("%s: path %g, mass thickness %g" % (name, step, rl))
            if not (si > 0 and sg > 0 and x0 > 0 and de > 0):
                sys.exit("%s: interaction lengths and loss must be positive" % name)
        elif name == "VACUUM":
            if any(v != 0 for v in (si, sp, sn, sg, x0, de, rl)):
                sys.exit("vacuum with a non-zero interaction length or loss")
        tl = struct.unpack("<9f", tot)[0]
        if abs(tl - total) > 1e-4:
            sys.exit("running path %g, expected %g" % (tl, total))
    if names != ["VACUUM", "WATER", "ALUMINUM", "LEAD", "VACUUM"]:
        sys.exit("regions crossed: %r" % names)
PY
