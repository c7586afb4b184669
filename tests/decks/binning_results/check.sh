#!/usr/bin/env bash
# The result files of the two binnings, read back independently of the program: the binary
# file of the box mesh, read with tools/read_usrbin.py, holds the file header, the binning
# record and one record of 5 x 5 x 4 reals, every record framed by equal 4-byte lengths; the
# printed file of the cylinder mesh holds its header, its R - Z heading and 5 x 5 values, ten
# per line.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" "$(dirname "$0")/.." <<'PY'
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import read_usrbin

try:
    header, binnings = read_usrbin.read(f"{work}/fort.21")
except read_usrbin.FormatError as e:
    sys.exit(str(e))
if len(binnings) != 1:
    sys.exit("fort.21 holds %d binnings" % len(binnings))
if not header["title"].startswith("Mesh results: protons through an iron box"):
    sys.exit("fort.21 title %r" % header["title"])
if (header["weight"], header["histories"], header["flag"]) != (200.0, 200, 1):
    sys.exit("fort.21 header fields %r" % header)
b = binnings[0]
if (b["number"], b["name"], b["type"], b["quantity"]) != (1, "BoxMesh", 10, 208):
    sys.exit("fort.21 binning record %r" % ((b["number"], b["name"], b["type"], b["quantity"]),))
mesh = tuple(v for a in b["axes"] for v in (a["low"], a["high"], a["n"], a["width"]))
if mesh != (-5, 5, 5, 2, -5, 5, 5, 2, 0, 10, 4, 2.5):
    sys.exit("fort.21 mesh %r" % (mesh,))
dx, dy, dz = (a["width"] for a in b["axes"])
cells = b["values"]
if len(cells) != 100 or any(c != c or c < 0 for c in cells):
    sys.exit("fort.21 holds negative or undefined cells")
if read_usrbin.unit_of(b) != "GeV/cm3 per unit primary weight":
    sys.exit("unit of an ENERGY mesh: %r" % read_usrbin.unit_of(b))

text = open(f"{work}/fort.22").read().split("\n")
if not any(l.startswith("          Total number of particles followed            200, for a "
                        "total weight of  2.0000E+02") for l in text):
    sys.exit("fort.22 has no file header")
try:
    head = text.index('   R - Z     binning n.   2  "CylMesh   " , generalized particle n.  208')
except ValueError:
    sys.exit("fort.22 has no R - Z heading")
data = [l for l in text[head + 1:] if l.startswith("     ") and "E" in l and ":" not in l
        and "(" not in l and "requested" not in l]
if [len(l.split()) for l in data] != [10, 10, 5]:
    sys.exit("fort.22 value lines %r" % data)
listing = open(f"{work}/fort.11").read()
if "cannot be opened" in listing or "unsuccessful attempts" in listing:
    sys.exit("a result unit was refused")

# Energy conservation between the meshes and the region table: each binning covers exactly one
# region, so the sum of cell value x cell volume equals that region's ENERGY (the regions have
# the default volume 1, so the table holds totals per unit primary weight).  The binary cells are
# single precision; the printed ones carry five digits, which bounds the printed sum to 5e-5.
import math
region = {}
for l in listing.split("\n"):
    f = l.split()
    if len(f) >= 4 and f[0].isdigit() and f[1] in ("BOX", "CYL") and "D" in f[2] and "D" in f[3]:
        region[f[1]] = float(f[3].replace("D", "E"))
if set(region) != {"BOX", "CYL"} or min(region.values()) <= 0:
    sys.exit("region table values %r" % region)
box = sum(cells) * dx * dy * dz
values = [float(v) for l in data for v in l.split()]
cyl = sum(values[iz * 5 + ir] * math.pi * (2 * ir + 1) * 1.0 * 2.0
          for iz in range(5) for ir in range(5))
for name, mesh, tol in (("BOX", box, 1e-5), ("CYL", cyl, 5e-5)):
    if abs(mesh - region[name]) > tol * region[name]:
        sys.exit("%s: mesh sum %.9e against region table %.9e" % (name, mesh, region[name]))

# Energy balance of the run: the regions (black hole included) hold the 3 GeV of each proton
# but for the binding energy of the nucleons the nuclear reactions free, which the summary
# reports as missing (the excited iron nuclei evaporate): a real share of the beam, never most.
sys.path.insert(0, sys.argv[3])
import energy_balance
_, missing = energy_balance.deposits_with_binding(f"{work}/fort.11", 3.0, 0.5)
if missing <= 0:
    sys.exit("no binding energy missing after the protons' nuclear reactions in iron")
PY
