#!/usr/bin/env python3
"""The reading of the NUBASE decay modes in data/generators/gen_nuclear_data.py: B+ is positron emission and
electron capture together, so the e+ and EC shares listed with it are no modes of their own; the
branchings of every state of the shipped table are those of the table; a state whose intensities
do not add up to 100 % stops the generator naming the state.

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
    (54, 25, "0"): [("EC", 1.0), ("B-", 0.93e-6)],  # EC=100;B-=0.93e-4;e+=1.28e-7 (part of EC)
    (143, 62, "1"): [("IT", 1.0), ("B+", 0.0024)],  # IT~100;B+=0.24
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
# No state of the table with every intensity given has its branchings above the table's 100 % by
# more than its precision: the rounding of values quoted as "~100" beside small branches, or the
# table's own uncertainties (151Ho: 88(3) + 22(3) %).
worst = max(sum(v for n, v in s["modes"] if n not in gen.DELAYED_MINUS
                and n not in gen.DELAYED_PLUS and n != "BDSF")
            for s in states if all(v is not None for _, v in s["modes"]))
expect(worst <= 1.1 + 1e-9, f"a state's branchings add up to {worst}")

# Lines of a table: (what, intensities, modes or the text of the stop).
CASES = [
    ("B+ with its shares, e+ first", "B+=100;e+=90.57 8;EC=9.43 6", [("B+", 1.0)]),
    ("B+ with its shares, EC first", "B+=100;EC=95.1 5;e+=4.9 5", [("B+", 1.0)]),
    ("B+ with an approximate share", "B+=100;EC~98;e+~2", [("B+", 1.0)]),
    ("EC and B+ adding up to 100 %", "EC=61 1;B+=39 1", [("EC", 0.61), ("B+", 0.39)]),
    ("a mode without intensity", "A=60 2;B+ ?", [("A", 0.6), ("B+", None)]),
    ("approximately all", "IT~100;B+=0.24 5", [("IT", 1.0), ("B+", 0.0024)]),
    ("beta-delayed inside its beta", "B-=100;B-n=30 2", [("B-", 1.0), ("B-N", 0.3)]),
    ("within the uncertainties", "A=94 4;B+=14 4", [("A", 0.94), ("B+", 0.14)]),
    ("above 100 %", "B-=100;A=5 1", "decay modes of 99Xx add up to 105 %"),
    ("EC not a share of a partial B+", "B+=60 1;EC=60 1", "decay modes of 99Xx add up to 120 %"),
    ("below 100 % with every mode given", "A=50 1;B+=30 1", "add up to 80 %, not 100 %"),
]
for what, line, want in CASES:
    try:
        got = gen.parse_modes(line, "99Xx")
    except SystemExit as stop:
        expect(isinstance(want, str) and want in str(stop), f"{what}: stopped with '{stop}'")
        continue
    expect(not isinstance(want, str) and same(got, want), f"{what}: {got}, not {want}")

for f in failures:
    print("FAIL:", f)
print(f"decay modes: {len(failures)} failures")
sys.exit(1 if failures else 0)
