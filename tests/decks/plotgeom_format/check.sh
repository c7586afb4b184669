#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The formatted picture file: title, picture definition, the worms of both passes, the field
# map of 3 x 2 points and the name lists, in this order; the sizes of the working storage on
# the listing, not on standard output; no scratch file left behind.
set -u
work=$1
cd "$work" || exit 1
[ -f PLOTGEOM.STORE ] || { echo "no PLOTGEOM.STORE"; exit 1; }
[ ! -e PLOTGEOM.BINARY ] || { echo "PLOTGEOM.BINARY left behind"; exit 1; }
for w in ' KBLNKL' ' NWMHOL' ' NFREEZ'; do
  grep -q "^$w " fort.11 || { echo "no '$w' on the listing"; exit 1; }
  ! grep -q "$w" stdout.txt || { echo "'$w' on standard output"; exit 1; }
done
python3 - PLOTGEOM.STORE <<'PY'
import re, sys
lines = open(sys.argv[1]).read().split("\n")
def fail(msg):
    print("PLOTGEOM.STORE:", msg)
    sys.exit(1)
if not lines[0].startswith("1PLOTGEOM**Slice z = 0 of the sphere in the box"):
    fail("first line %r" % lines[0])
if lines[1] != " Origin and axis parameters":
    fail("no picture definition")
if not lines[2].startswith("  X0PICT=  -0.12000E+03  Y0PICT=  -0.12000E+03"):
    fail("corner P0 %r" % lines[2])
if lines[4] != "  TYX=   0.00000E+00 TYY=   0.10000E+01 TYZ=   0.00000E+00":
    fail("y axis %r" % lines[4])
if lines[5] != "  TXX=   0.10000E+01 TXY=   0.00000E+00 TXZ=   0.00000E+00":
    fail("derived x axis %r" % lines[5])
if lines[6] != "  XAXLEN=   0.24000E+03 YAXLEN=   0.24000E+03":
    fail("sides %r" % lines[6])
# Two passes, each a header, then per worm its header and its points; every worm point lies on
# a boundary: the sphere of radius 50 (centre at 120, 120 in picture units) or the box edge
# (picture coordinates 20 and 220).
i = 7
for npass in (1, 2):
    m = re.fullmatch(r" Cold storage contains (.{5}) worms of total length (.{5})", lines[i])
    if not m:
        fail("pass %d header %r" % (npass, lines[i]))
    nworms, total = int(m.group(1)), int(m.group(2))
    if nworms < 2:
        fail("pass %d has %d worms" % (npass, nworms))
    i += 1
    points = 0
    for n in range(1, nworms + 1):
        m = re.fullmatch(r" Worm no (.{5}) starts at (.{5}) and has length (.{5})", lines[i])
        if not m or int(m.group(1)) != n:
            fail("worm header %r" % lines[i])
        k = int(m.group(3))
        points += k
        i += 1
        for l in range(k):
            x, y = float(lines[i][:14]), float(lines[i][14:28])
            r = ((x - 120) ** 2 + (y - 120) ** 2) ** 0.5
            on_box = min(abs(x - 20), abs(x - 220), abs(y - 20), abs(y - 220)) < 3
            if abs(r - 50) > 3 and not on_box:
                fail("worm point %g %g on no boundary" % (x, y))
            i += 1
    if points != total:
        fail("pass %d: the worms hold %d points, the header says %d" % (npass, points, total))
if lines[i].rstrip() != " ***MATERIAL***FIELD***" or len(lines[i]) != 80:
    fail("no field map separator: %r" % lines[i])
if lines[i + 1] != "#Grid:     3     2":
    fail("grid %r" % lines[i + 1])
grid = lines[i + 2:i + 8]
# Points at x = -60, 0, 60 and y = -40, 40 (cm): the middle column lies in the sphere, which
# carries the field (1, 0, 2) T: along the picture's x axis 1, across 0, strength sqrt(5).
for k, g in enumerate(grid):
    reg, mat, cell = int(g[0:5]), int(g[5:10]), int(g[10:15])
    bx, by, b = float(g[15:27]), float(g[27:39]), float(g[39:51])
    names = g[51:].split()
    inside = k % 3 == 1
    want = (3, 3, 0, 1.0, 0.0, 5 ** 0.5, "TARGET") if inside else (2, 2, 0, 0.0, 0.0, 0.0, "VOID")
    got = (reg, mat, cell, bx, by, b, names[0])
    if got[:3] != want[:3] or got[6] != want[6] or any(abs(a - c) > 1e-4 for a, c in zip(got[3:6], want[3:6])):
        fail("grid point %d: %r" % (k + 1, g))
if lines[i + 8] != " ***MATERIAL***NAMES***":
    fail("no material names: %r" % lines[i + 8])
j = lines.index(" ***REGION***NAMES***")
if lines[j + 1:j + 4] != ["      1 BLKHOLE ", "      2 VOID    ", "      3 TARGET  "]:
    fail("region names %r" % lines[j + 1:j + 4])
PY
