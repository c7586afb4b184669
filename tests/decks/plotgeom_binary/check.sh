#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The unformatted picture file with compressed worms, read back record by record: 4-byte length
# markers around every record, 80-byte texts, 4-byte integers and single-precision reals, the
# -1, -1 separator before the field map and no name lists after it.
set -u
work=$1
cd "$work" || exit 1
[ ! -e PLOTGEOM.BINARY ] || { echo "PLOTGEOM.BINARY left behind"; exit 1; }
python3 - PLOTGEOM.STORE <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = 0
def fail(msg):
    print("PLOTGEOM.STORE:", msg)
    sys.exit(1)
def record():
    global pos
    if pos + 4 > len(data):
        fail("file ends before a record")
    (n,) = struct.unpack_from("<i", data, pos)
    if n < 0 or pos + 8 + n > len(data):
        fail("record length %d beyond the file" % n)
    body = data[pos + 4:pos + 4 + n]
    (m,) = struct.unpack_from("<i", data, pos + 4 + n)
    if m != n:
        fail("length markers %d and %d differ" % (n, m))
    pos += 8 + n
    return body
def ints(b, k):
    if len(b) != 4 * k:
        fail("record of %d bytes, %d integers expected" % (len(b), k))
    return struct.unpack("<%di" % k, b)
mark = record()
if mark != b" ***COMPRESSED***COMPRESSED***".ljust(80):
    fail("compression mark %r" % mark)
title = record()
if title != b"Slice z = 0 of the sphere in the box".ljust(80):
    fail("title %r" % title)
d = record()
if len(d) != 56:
    fail("picture definition of %d bytes" % len(d))
pict = struct.unpack("<14f", d)
want = (-120, -120, 0, 120, 120, 0, 0, 1, 0, 1, 0, 0, 240, 240)
if any(abs(a - b) > 1e-4 for a, b in zip(pict, want)):
    fail("picture definition %r" % (pict,))
for npass in (1, 2):
    nworms, total = ints(record(), 2)
    if nworms < 2:
        fail("pass %d with %d worms" % (npass, nworms))
    written = 0
    for n in range(1, nworms + 1):
        num, head, m = ints(record(), 3)
        if num != n or head < 1 or head > 100 or m < 2:
            fail("worm header %d %d %d" % (num, head, m))
        pts = record()
        if len(pts) != 8 * m:
            fail("worm %d: %d bytes for %d points" % (n, len(pts), m))
        xy = struct.unpack("<%df" % (2 * m), pts)
        for x, y in zip(xy[0::2], xy[1::2]):
            r = ((x - 120) ** 2 + (y - 120) ** 2) ** 0.5
            on_box = min(abs(x - 20), abs(x - 220), abs(y - 20), abs(y - 220)) < 3
            if abs(r - 50) > 3 and not on_box:
                fail("worm point %g %g on no boundary" % (x, y))
        written += m
    # Compression: fewer points written than the scan stored.
    if written >= total:
        fail("pass %d: %d points written of %d stored" % (npass, written, total))
if ints(record(), 2) != (-1, -1):
    fail("no -1, -1 separator")
if ints(record(), 2) != (3, 2):
    fail("grid size")
for k in range(6):
    b = record()
    if len(b) != 24:
        fail("grid record of %d bytes" % len(b))
    reg, mat, cell = struct.unpack_from("<3i", b)
    bx, by, bb = struct.unpack_from("<3f", b, 12)
    inside = k % 3 == 1
    want = (3, 3, 0, 1.0, 0.0, 5 ** 0.5) if inside else (2, 2, 0, 0.0, 0.0, 0.0)
    if (reg, mat, cell) != want[:3] or any(abs(a - c) > 1e-5 for a, c in zip((bx, by, bb), want[3:])):
        fail("grid point %d: %r" % (k + 1, (reg, mat, cell, bx, by, bb)))
if pos != len(data):
    fail("%d bytes after the field map (name lists?)" % (len(data) - pos))
PY
