#!/usr/bin/env bash
# The dump file of USERDUMP (source particles only, file "srcdump"): per history a 20-byte
# header record (-history, stack entries, stack maximum, energy, weight) and a 36-byte record
# for the one proton (code 1, energy, weight, position, direction), every record framed
# by equal 4-byte length markers.
work=$1
python3 - "$work/srcdump" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
recs, p = [], 0
while p < len(data):
    (n,) = struct.unpack_from("<i", data, p)
    (m,) = struct.unpack_from("<i", data, p + 4 + n)
    if m != n:
        sys.exit(f"record {len(recs)}: markers {n} and {m} differ")
    recs.append(data[p + 4:p + 4 + n])
    p += 8 + n
if len(recs) != 6:
    sys.exit(f"{len(recs)} records, expected 6 (3 histories of 2)")
for h in range(3):
    head, part = recs[2 * h], recs[2 * h + 1]
    if len(head) != 20 or len(part) != 36:
        sys.exit(f"history {h + 1}: record lengths {len(head)}, {len(part)}, expected 20, 36")
    ncase, npart, _ = struct.unpack_from("<3i", head)
    if (ncase, npart) != (-(h + 1), 1):
        sys.exit(f"history {h + 1}: header {ncase}, {npart}")
    code, energy, weight, x, y, z, tx, ty, tz = struct.unpack("<i8f", part)
    # The energy and start point come from the beam source; the layout is what is checked here.
    if code != 1 or weight != 1.0 or (tx, ty, tz) != (0.0, 0.0, 1.0):
        sys.exit(f"history {h + 1}: particle {code} {weight} {tx} {ty} {tz}")
PY
