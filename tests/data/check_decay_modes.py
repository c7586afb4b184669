#!/usr/bin/env python3
"""The reading of the NUBASE decay modes in data/generators/gen_nuclear_data.py: B+ is positron emission and
electron capture together, so the e+ and EC shares listed with it are no modes of their own; the
branchings of every state of the shipped table are those of the table; a state whose intensities
do not add up to 100 % stops the generator naming the state.  The modes of every state add up to
1: a dominant mode written as 100 % is 100 % less the others, the rest of the decays goes to the
first mode quoted without an intensity, a mode without a share is not written (it feeds
nothing).  The decay graph check stops on a circle, a branch of 0, an isomer the table lacks and a
chain beyond the program's limits.

usage: check_decay_modes.py <source dir>
"""
import os
import sys

SRC = sys.argv[1]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_nuclear_data as gen  # noqa: E402

failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)


def same(got, want):
    return len(got) == len(want) and all(
        g[0] == w[0] and (g[1] is None if w[1] is None else abs(g[1] - w[1]) < 1e-12)
        for g, w in zip(got, want))


# The states of the shipped table that list B+ with its e+ and EC shares (in either order), and
# their modes worked out by hand: all of B+ to the same daughter, beta-delayed protons apart.
WHOLE_BPLUS = [(a, z, d) for a, z, d in (
    (22, 11, "0"), (58, 27, "0"), (119, 53, "0"), (119, 54, "0"), (122, 53, "0"), (140, 59, "0"),
    (140, 63, "0"), (140, 64, "0"), (142, 61, "0"), (142, 63, "0"), (143, 62, "0"),
    (100, 45, "0"), (117, 52, "0"), (119, 52, "0"), (119, 52, "1"), (141, 60, "0"),
    (142, 64, "0"), (164, 69, "0"), (168, 72, "0"))]
EXPECTED = {(a, z, d): [("B+", 1.0)] for a, z, d in WHOLE_BPLUS}
EXPECTED.update({
    (142, 65, "0"): [("B+", 1.0), ("B+P", 0.0022e-2)],  # B+=100;e+=96.8;EC=3.2;B+p=0.0022
    (142, 66, "0"): [("B+", 1.0), ("B+P", 0.06e-2)],  # B+=100;e+=90;EC=10;B+p=0.06
    (140, 65, "0"): [("B+", 1.0), ("B+P", 0.26e-2)],  # B+=100;EC<3;B+p=0.26
    (164, 67, "0"): [("EC", 0.61), ("B+", 0.39)],  # EC=61;B+=39: two modes adding up to 100 %
    # EC=100;B-=0.93e-4;e+=1.28e-7 (part of EC): the 100 % of EC is rounded
    (54, 25, "0"): [("EC", 1.0 - 0.93e-6), ("B-", 0.93e-6)],
    (143, 62, "1"): [("IT", 0.9976), ("B+", 0.0024)],  # IT~100;B+=0.24
    (60, 27, "1"): [("IT", 0.9975), ("B-", 0.0025)],  # IT~100;B-=0.25
    (189, 76, "1"): [("IT", 1.0), ("B-", None)],  # IT~100;B- ?: the beta branch feeds nothing
    (160, 74, "0"): [("A", 0.87), ("B+", 0.13)],  # A=87 8;B+ ?
    (182, 78, "0"): [("B+", 0.962), ("A", 0.038)],  # written as fractions in the table
    (204, 81, "0"): [("B-", 0.9708), ("B+", 0.0292)],  # B-=97.08;EC+B+=2.92
})
states = gen.read_nubase(os.path.join(SRC, "data", "sources", "nubase2020",
                                      "nubase_4.mas20.txt.xz"))
found = {(s["a"], s["z"], s["digit"]): s for s in states}
for key, want in EXPECTED.items():
    s = found.get(key)
    expect(s is not None and same(s["modes"], want),
           f"A={key[0]} Z={key[1]} state {key[2]}: {s and s['modes']} not {want}")
# The written codes and branchings of 22Na and 142Tb: one B+ branch of 1, B+ less its delayed
# protons and the B+p branch.
codes, br = gen.decay_table(found[(22, 11, "0")]["modes"], found[(22, 11, "0")]["t12"])
expect(codes == [gen.CODE["B+"], 0, 0, 0] and br == [1.0, 0.0, 0.0], f"22Na: {codes} {br}")
codes, br = gen.decay_table(found[(142, 65, "0")]["modes"], found[(142, 65, "0")]["t12"])
expect(codes[:2] == [gen.CODE["B+"], gen.CODE["B+P"]] and abs(br[0] + br[1] - 1.0) < 1e-12
       and abs(br[1] - 2.2e-5) < 1e-12, f"142Tb: {codes} {br}")
# The modes of every state of the table add up to 1, beta-delayed branches inside their beta
# mode; no mode has a share of 0.
worst, zero = 0.0, []
for s in states:
    main = [v for n, v in s["modes"] if v is not None and n not in gen.DELAYED_MINUS
            and n not in gen.DELAYED_PLUS and n != "BDSF"]
    if main:
        worst = max(worst, abs(sum(main) - 1.0))
    zero += [s["name"] for _, v in s["modes"] if v is not None and not v > 0.0]
expect(worst < 1e-12, f"a state's branchings miss 1 by {worst}")
expect(not zero, f"modes of a share of 0: {zero[:10]}")
# The written tables of 189mOs and 60mCo: IT alone, and IT with the beta branch to 60Ni.
codes, br = gen.decay_table(found[(189, 76, "1")]["modes"], found[(189, 76, "1")]["t12"])
expect(codes == [gen.CODE["IT"], 0, 0, 0] and br == [1.0, 0.0, 0.0], f"189mOs: {codes} {br}")
codes, br = gen.decay_table(found[(60, 27, "1")]["modes"], found[(60, 27, "1")]["t12"])
expect(codes[:2] == [gen.CODE["IT"], gen.CODE["B-"]] and abs(br[0] - 0.9975) < 1e-12
       and abs(br[1] - 0.0025) < 1e-12 and abs(sum(br) - 1.0) < 1e-15, f"60mCo: {codes} {br}")

# Lines of a table: (what, intensities, modes or the text of the stop).
CASES = [
    ("B+ with its shares, e+ first", "B+=100;e+=90.57 8;EC=9.43 6", [("B+", 1.0)]),
    ("B+ with its shares, EC first", "B+=100;EC=95.1 5;e+=4.9 5", [("B+", 1.0)]),
    ("B+ with an approximate share", "B+=100;EC~98;e+~2", [("B+", 1.0)]),
    ("EC and B+ adding up to 100 %", "EC=61 1;B+=39 1", [("EC", 0.61), ("B+", 0.39)]),
    ("the rest to a mode without intensity", "A=60 2;B+ ?", [("A", 0.6), ("B+", 0.4)]),
    ("the rest to the first of two without", "A=54 5;B+ ?;p ?",
     [("A", 0.54), ("B+", 0.46), ("P", None)]),
    ("the rest to a mode with a limit only", "IT<94.1 3; B+>5.9 3", [("IT", 0.941), ("B+", 0.059)]),
    ("without intensity beside 100 %", "IT~100;B- ?", [("IT", 1.0), ("B-", None)]),
    ("nothing quantified: the first mode", "B- ?;B-n ?", [("B-", 1.0), ("B-N", None)]),
    ("a share of 0 feeds nothing", "2n ?;B-=0", [("2N", 1.0), ("B-", None)]),
    ("approximately all", "IT~100;B+=0.24 5", [("IT", 0.9976), ("B+", 0.0024)]),
    ("all but a small mode", "EC=100;A=2.6e-5 3", [("EC", 1.0 - 2.6e-7), ("A", 2.6e-7)]),
    ("beta-delayed inside its beta", "B-=100;B-n=30 2", [("B-", 1.0), ("B-N", 0.3)]),
    ("a beta mode holds its delayed part", "A~100;B+=?;B+SF~0.011",
     [("A", 1.0 - 1.1e-4), ("B+", 1.1e-4), ("BDSF", 1.1e-4)]),
    ("within the uncertainties, scaled", "A=94 4;B+=14 4",
     [("A", 0.94 / 1.08), ("B+", 0.14 / 1.08)]),
    ("above 100 %", "B-=100;A=5 1", "decay modes of 99Xx add up to 105 %"),
    ("EC not a share of a partial B+", "B+=60 1;EC=60 1", "decay modes of 99Xx add up to 120 %"),
    ("below 100 % with every mode given", "A=50 1;B+=30 1", "add up to 80 %, not 100 %"),
]
for what, line, want in CASES:
    try:
        got = gen.parse_modes(line, "99Xx", notes=[])
    except SystemExit as stop:
        expect(isinstance(want, str) and want in str(stop), f"{what}: stopped with '{stop}'")
        continue
    expect(not isinstance(want, str) and same(got, want), f"{what}: {got}, not {want}")

# The states whose intensities cannot add up to 100 % as written are named, with what was done.
for line, text in (("A=60 2;B+ ?", "99Xx: B+, quoted without an intensity, gets the rest of the "
                    "decays, 40 %: 'A=60 2;B+ ?'"),
                   ("A=94 4;B+=14 4", "99Xx: the intensities add up to 108 %, scaled to 100 %"),
                   ("IT~100;B-=0.25 3", None), ("IT~100;B- ?", None)):
    notes = []
    gen.parse_modes(line, "99Xx", notes=notes)
    expect(notes == [] if text is None else len(notes) == 1 and notes[0].startswith(text),
           f"{line}: notes {notes}")

# The decay graph of a written table: (A, Z, isomer number) -> (half-life, codes, branchings).
BM, EC, IT, BMM = gen.CODE["B-"], gen.CODE["EC"], gen.CODE["IT"], gen.CODE["B-M"]
STABLE = (1e30, [0, 0, 0, 0], [0.0, 0.0, 0.0])


def one(code, t12=100.0):
    return (t12, [code, 0, 0, 0], [1.0, 0.0, 0.0])


def ladder(n):
    """A chain of n beta decays from A = 200, Z = 60."""
    t = {(200, 60 + k, 0): one(BM) for k in range(n)}
    t[(200, 60 + n, 0)] = STABLE
    return t


GRAPHS = [
    ("a chain of 30 decays", ladder(30), "=30 chains; the deepest of 30 decays (200Nd)"),
    ("a chain of 31 decays", ladder(31), "31 decays along one path, more than the 30"),
    ("an isomer fed and decaying", {(100, 40, 0): one(BMM), (100, 41, 1): one(IT),
                                    (100, 41, 0): STABLE},
     "=2 chains; the deepest of 2 decays (100Zr)"),
    ("a circle through an isomer",
     {(189, 77, 0): (1e6, [EC, gen.CODE["B+M"], 0, 0], [0.9, 0.1, 0.0]),
      (189, 76, 1): (2e4, [IT, BM, 0, 0], [0.9, 0.1, 0.0]), (189, 76, 0): STABLE},
     "the decays run in a circle: 189Osm -> 189Ir -> 189Osm"),
    ("a branch of 0", {(189, 76, 1): (2e4, [IT, BM, 0, 0], [1.0, 0.0, 0.0]),
                       (189, 76, 0): STABLE, (189, 77, 0): STABLE}, "branch 2 (B-) of 0"),
    ("a fourth branch of 0", {(10, 4, 0): (1.0, [BM, EC, IT, gen.CODE["A"]], [0.5, 0.3, 0.2])},
     "branch 4 (A) of 0"),
    ("branchings above 1", {(60, 27, 1): (628.0, [IT, BM, 0, 0], [1.0, 0.0025, 0.0]),
                            (60, 27, 0): STABLE, (60, 28, 0): STABLE}, "add up to 1.0025"),
    ("an isomer the table lacks", {(100, 40, 0): one(BMM), (100, 41, 0): STABLE},
     "B-M to an isomer of 100Nb that the table does not keep"),
]
# The third field: the text of the stop, or after "=" the start of the report.
for what, table, stop in GRAPHS:
    try:
        lines = gen.check_decay_graph(table)
    except SystemExit as e:
        expect(not stop.startswith("=") and stop in str(e), f"{what}: stopped with '{e}'")
        continue
    expect(stop.startswith("=") and lines[0].startswith(stop[1:]), f"{what}: no stop, {lines}")
# A lattice of beta decays and neutron emissions (13 x 13 nuclides): millions of paths; a chain
# of 28 beta decays whose members each emit one, two or three neutrons to a nuclide that
# fissions: 112 members.
lattice = {}
for i in range(13):
    for j in range(13):
        lattice[(200 - i, 60 + j, 0)] = STABLE if 12 in (i, j) else \
            (1.0, [BM, gen.CODE["N"], 0, 0], [0.5, 0.5, 0.0])
fans = {(200, 78, 0): STABLE}
for z in range(50, 78):
    fans[(200, z, 0)] = (1.0, [BM, gen.CODE["N"], gen.CODE["2N"], gen.CODE["3N"]],
                         [0.25, 0.25, 0.25])
    for da in (1, 2, 3):
        fans[(200 - da, z, 0)] = one(gen.CODE["SF"])
for what, table, stop in (("paths", lattice, "paths, more than the 7000"),
                          ("members", fans, "112 members, more than the 110")):
    try:
        gen.check_decay_graph(table)
        expect(False, f"{what}: no stop")
    except SystemExit as e:
        expect(stop in str(e), f"{what}: '{e}'")

for f in failures:
    print("FAIL:", f)
print(f"decay modes: {len(failures)} failures")
sys.exit(1 if failures else 0)
