#!/usr/bin/env python3
"""The reader of the finite-range droplet model file in data/generators/gen_nuclear_data.py: the shipped
file reads whole, and each kind of damaged row stops the generator naming the line and the fault
instead of putting a value in the wrong place.

usage: check_frdm_rows.py <source dir>
"""
import lzma
import os
import sys
import tempfile

SRC = sys.argv[1]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_nuclear_data as gen  # noqa: E402

failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)


# The shipped file: every nuclide with values, the rows printed in the file as they are.
table = gen.read_frdm(os.path.join(SRC, "data", "sources", "ripl3", "mass-frdm95.dat.xz"))
expect(len(table) == 8979, f"{len(table)} nuclides with values, not 8979")
for (a, z), want in {(208, 82): (-21.150, -12.840), (238, 92): (47.770, -1.270),
                     (16, 8): (-4.840, 2.140), (339, 136): (359.660, -6.120),
                     (142, 62): (-78.660, 0.0)}.items():
    expect(table.get((a, z)) == want, f"A={a} Z={z}: {table.get((a, z))} not {want}")
expect((4, 2) not in table, "4-He has values, the model gives none below oxygen")

TITLE = gen.FRDM_TITLE + "\n"
PB = "  82 208 Pb 2   -21.764   -21.150   -12.840   0.000  -0.013   0.000   0.000"
U = "  92 238 U  2    47.304    47.770    -1.270   0.215           0.093  -0.015"
# (what, rows after the title, text the stop must hold)
CASES = [
    ("no column titles", [PB], "data before the column titles"),
    ("Z shifted into the A columns", ["   82208 Pb 2   -21.764   -21.150   -12.840"],
     "Z = 8, A = 2208 out of range"),
    ("a blank inside the Z columns", [" 8 2 208 Pb 2   -21.764   -21.150   -12.840"],
     "Z or A not in columns"),
    ("symbol of another element", [PB.replace(" Pb ", " Bi ")], "is not that of Z = 82"),
    ("Z above A", ["  92  90 U  2              47.770    -1.270"], "out of range"),
    ("rows out of order", [U, PB], "rows not in increasing Z, then A"),
    ("a row repeated", [PB, PB], "rows not in increasing Z, then A"),
    ("Emic shifted by one column", [PB[:33] + " " + PB[33:74]], "is not a number with three"),
    ("Mth without Emic", [PB[:33] + " " * 10 + PB[43:]], "Mth and Emic not given together"),
    ("a letter in a value", [PB.replace("-12.840", "-12.8x0")], "is not a number with three"),
    ("Emic of 31 MeV", [PB.replace("-12.840", "-31.840")], "Mth or Emic out of range"),
    ("Mth 20 MeV from the measured mass", [PB.replace("-21.150", " -1.150")],
     "Mexp and Mth differ"),
    ("flag 7", [PB.replace(" Pb 2 ", " Pb 7 ")], "flag not 0, 1 or 2"),
    ("row longer than 75 columns", [PB + "   0.001"], "longer than 75 columns"),
]
with tempfile.TemporaryDirectory() as tmp:
    for what, rows, stop in CASES:
        path = os.path.join(tmp, "frdm.dat.xz")
        with lzma.open(path, "wt", encoding="ascii") as f:
            f.write(("" if what == "no column titles" else TITLE) + "\n".join(rows) + "\n")
        try:
            gen.read_frdm(path)
            failures.append(f"{what}: read without a stop")
        except SystemExit as e:
            text = str(e.code)
            expect(stop in text and "line " in text, f"{what}: stop text {text!r}")
    # A good row reads, a blank trailing field included.
    path = os.path.join(tmp, "good.dat.xz")
    with lzma.open(path, "wt", encoding="ascii") as f:
        f.write(TITLE + PB + "\n" + U.rstrip() + "\n")
    expect(gen.read_frdm(path) == {(208, 82): (-21.15, -12.84), (238, 92): (47.77, -1.27)},
           "two good rows")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
