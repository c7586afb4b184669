"""The natural compositions of the elements: those of the twelve elements of interval atomic
weights (H, Li, B, C, N, O, Mg, Si, S, Cl, Br, Tl), whose NUBASE2020 abundances are the middles of
the intervals, against IUPAC's representative isotopic compositions
(data/sources/iupac/isotopic_compositions_1997.csv.xz, read here on its own), every other
element against NUBASE2020's abundances: every natural medium of the neutron library (its
manifest's "natural," lines, the left-out isotopes included) and every element of the nuclear
data file (records R4, R5 and R10, the program's own natural isotopes), isotope by isotope.

usage: check_natural_compositions.py <source dir> <data dir>
"""
import array
import lzma
import os
import re
import struct
import sys

SRC, DATA = sys.argv[1:3]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


table = {}
with lzma.open(os.path.join(SRC, "data", "sources", "iupac", "isotopic_compositions_1997.csv.xz"), "rt") as f:
    for line in f:
        if line.startswith("#") or line.startswith("z,"):
            continue
        z, _, a, pct, _ = line.rstrip("\n").split(",")
        table.setdefault(int(z), {})[int(a)] = float(pct)
# the lithium of the reference materials, not NUBASE's midpoint of 4.85 %
if table.get(3) != {6: 7.59, 7: 92.41}:
    fail("the table's lithium is %s, not 6Li 7.59 %% 7Li 92.41 %%" % table.get(3))
INTERVAL = (1, 3, 5, 6, 7, 8, 12, 14, 16, 17, 35, 81)
# NUBASE2020's abundances ("IS="): of the ground states for the library's media, and with the
# naturally occurring isomer 180m-Ta for the nuclear data file's isotopes
ground, states = {}, {}
with lzma.open(os.path.join(SRC, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz"), "rt") as f:
    for line in f:
        m = re.search(r"IS=([0-9.]+)", line)
        if line.startswith("#") or not m:
            continue
        z, a = int(line[4:7]), int(line[0:3])
        states.setdefault(z, {})[a] = float(m.group(1))
        if line[7] == "0":
            ground.setdefault(z, {})[a] = float(m.group(1))


def composition(nub):
    """{z: {a: percent}}: the table's composition for the interval elements, NUBASE's else."""
    return {z: dict(table[z]) if z in INTERVAL else dict(isos) for z, isos in nub.items()}


# ---- the neutron library's natural media: "  LITHIUM  3  -2  296  natural, 6:7.59% 7:92.41%";
# a stood-in isotope is written with its stand-in's mass number, so the shares are compared as
# the table's and the stand-ins named by the manifest's "missing:" lines
manifest = open(os.path.join(DATA, "neuxsc.manifest")).read().splitlines()
standin = {}
for line in manifest:
    m = re.match(r"missing: \S+ (\d+) (\d+) \S+ \S+ (\S+) \|", line)
    if m and m.group(3) != "left-out":
        standin[(int(m.group(1)), int(m.group(2)))] = m.group(3)
media = 0
for line in manifest:
    m = re.match(r"  (\S+)\s+(\d+)\s+-2\s+\d+\s+natural, (.*)$", line)
    if not m:
        continue
    name, z, text = m.group(1), int(m.group(2)), m.group(3)
    media += 1
    shares = [(int(a), float(p)) for a, p in re.findall(r"(\d+):([0-9.eE+-]+)%", text)]
    want = composition(ground).get(z)
    if not want:
        fail("%s: element %d has no natural composition" % (name, z))
        continue
    if sorted(p for _, p in shares) != sorted(want.values()):
        fail("%s: shares %s, expected %s" % (name, sorted(p for _, p in shares), sorted(want.values())))
        continue
    for a, p in shares:
        if want.get(a) != p and not any(want.get(x) == p for (zz, x) in standin if zz == z):
            fail("%s: %d:%g%% is neither the share of A = %d nor a stood-in isotope's" % (name, a, p, a))
if media < 35:
    fail("%d natural media in the manifest, at least 35 expected" % media)
if "natural compositions: IUPAC representative isotopic compositions" not in "\n".join(manifest):
    fail("the manifest does not name the source of the natural compositions")

# ---- nuclear.bin: records of [length][payload][length]; R4 the first and last index (from 1)
# of each element's isotopes, R5 their mass numbers, R10 their abundances (fractions)
data = open(os.path.join(DATA, "nuclear.bin"), "rb").read()
recs, pos = [], 0
while pos < len(data) and len(recs) < 10:
    n = struct.unpack_from("<I", data, pos)[0]
    recs.append(data[pos + 4:pos + 4 + n])
    pos += n + 8
isondx, isomnm = array.array("i", recs[3]), array.array("i", recs[4])
abuiso = array.array("d", recs[9])
checked = 0
for z in range(1, len(isondx) // 2 + 1):
    first, last = isondx[2 * z - 2], isondx[2 * z - 1]
    got = {isomnm[i - 1]: abuiso[i - 1] for i in range(first, last + 1)}
    nat = composition(states).get(z)
    if not nat or not got:
        if bool(nat) != bool(got):
            fail("nuclear.bin element %d: natural isotopes %s, expected %s" % (z, got, nat))
        continue
    total = sum(nat.values())
    want = {a: p / total for a, p in nat.items()}
    if set(got) != set(want) or any(abs(got[a] - want[a]) > 1e-12 for a in want):
        fail("nuclear.bin element %d: %s, expected %s" % (z, got, want))
    checked += 1
if checked < 80:
    fail("nuclear.bin: %d natural elements checked, at least 80 expected" % checked)
print("%d natural media and %d elements of nuclear.bin checked" % (media, checked))
sys.exit(1 if failures else 0)
