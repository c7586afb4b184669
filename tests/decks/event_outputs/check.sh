#!/usr/bin/env bash
# The per-event outputs against the run-wide ones, read back independently of the program:
# - summed over the histories, the EVENTBIN cells divided by the primary weight and the cell
#   volume equal the USRBIN cells of the same mesh;
# - summed over the histories, the EVENTDAT amounts of the box equal its region-table value
#   times its volume and the primary weight, and in every history the unbalanced energy is the
#   primary energy less the first nine balance contributions;
# - the DETECT histogram on unit 17 counts every history once;
# - the RESNUCLE file holds its header, its estimator record and the Z x (N-Z) matrix.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" <<'PY'
import re, struct, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import read_usrbin


def records(name):
    try:
        return read_usrbin.records(f"{work}/{name}")
    except read_usrbin.FormatError as e:
        sys.exit(str(e))


def close(a, b, what):
    if abs(a - b) > 2e-4 * max(abs(a), abs(b), 1e-12):
        sys.exit(f"{what}: {a!r} against {b!r}")

histories, ncell, volume = 50, 2 * 2 * 10, 5.0 * 5.0 * 2.0

# Run-wide mesh.
try:
    usr_header, (usr,) = read_usrbin.read(f"{work}/fort.21")
except (read_usrbin.FormatError, ValueError) as e:
    sys.exit(f"fort.21: {e}")
weipri = usr_header["weight"]
if weipri != histories:
    sys.exit(f"primary weight {weipri}")
usrbin = usr["values"]
if len(usrbin) != ncell:
    sys.exit(f"fort.21 holds {len(usrbin)} cells")

# Per-event mesh: file header, binning record, then per history a 3-item record and the pairs.
evt = records("fort.22")
if [len(r) for r in evt[:2]] != [112, 86]:
    sys.exit("fort.22 header lengths %r" % [len(r) for r in evt[:2]])
sums, events, weights = [0.0] * ncell, 0, 0.0
for first, pairs in zip(evt[2::2], evt[3::2]):
    if len(first) != 12:
        sys.exit("fort.22 first record of %d bytes" % len(first))
    nb, ncase, w = struct.unpack("<iif", first)
    events += 1
    weights += w
    if ncase != events:
        sys.exit(f"fort.22 history {ncase} where {events} was expected")
    (n,) = struct.unpack_from("<i", pairs)
    if len(pairs) != 4 + 8 * n:
        sys.exit("fort.22 pair record length")
    for j in range(n):
        c, v = struct.unpack_from("<if", pairs, 4 + 8 * j)
        sums[c - 1] += v
if events != histories or weights != histories:
    sys.exit(f"fort.22 has {events} histories of total weight {weights}")
if max(usrbin) <= 0:
    sys.exit("nothing was deposited in the mesh")
for c in range(ncell):
    close(sums[c] / weipri / volume, usrbin[c], f"cell {c + 1}")

# Event data: header, then per history the event, balance, quantity and region records, with
# the seeds wherever the event loop reported them.
ev = records("events.bin")
nregs, nsco = struct.unpack_from("<ii", ev[0], 112)
if (nsco, struct.unpack_from("<i", ev[0], 120)[0]) != (1, 208):
    sys.exit("events.bin header %r" % ((nregs, nsco),))
MARK = struct.unpack("<f", struct.pack("<f", -1.0e30))[0]
box, nev = 0.0, 0
at = 1
while at < len(ev):
    ncase, w, eprim = struct.unpack("<iff", ev[at])
    if w == MARK:  # a seeds marker and the seeds record
        if eprim != MARK or len(ev[at + 1]) != 40:
            sys.exit(f"events.bin seeds after history {ncase}")
        at += 2
        continue
    bal = struct.unpack("<12f", ev[at + 1])
    # Each of the ten reals is rounded to single precision on its own.
    if abs(bal[11] - (eprim - sum(bal[:9]))) > 1e-6 * eprim:
        sys.exit(f"unbalanced energy of history {ncase}: {bal[11]} against {eprim} - {bal[:9]}")
    if struct.unpack("<ii", ev[at + 2]) != (1, 208):
        sys.exit("events.bin quantity record")
    regions = struct.unpack(f"<{nregs}f", ev[at + 3])
    box += regions[2]
    nev += 1
    at += 4
if nev != histories:
    sys.exit(f"events.bin has {nev} histories")
listing = open(f"{work}/fort.11").read().split("\n")
rows = [l for l in listing if re.match(r"^ +3 BOX ", l)]
if not rows:
    sys.exit("no region-table line of the box")
vol, value = (float(x.replace("D", "E")) for x in rows[-1].split()[2:4])
close(box, value * vol * weipri, "energy of the box")

# Detector: 1024 counts adding up to the number of histories.
det = records("fort.17")
if len(det) != 3 or len(det[2]) != 4096:
    sys.exit("fort.17 record lengths %r" % [len(r) for r in det])
if sum(struct.unpack("<1024i", det[2])) != histories:
    sys.exit("fort.17 does not count every history once")

# Residual nuclei: header, estimator record, matrix.
res = records("fort.24")
n, title, kind, region, vol, nmz, nz, nmin = struct.unpack("<i10siifiii", res[1])
if (n, title, kind, region, nmin) != (1, b"BoxRes    ", 3, 3, -5) or len(res[2]) != 4 * nz * nmz:
    sys.exit("fort.24 estimator record %r" % ((n, title, kind, region, nmin),))
PY
