#!/usr/bin/env python3
"""The excitation energies of the isomers in the nuclear data file (its last record, R107):
for every isomer the file keeps, in the file's order, NUBASE's own excitation column, not the
difference of the two mass excesses (71Ni: 499 keV, the excesses 0.2 keV apart; 236Am: 50 keV,
both excesses estimates).  Positive for every isomer but those whose order against the ground
state NUBASE leaves open (its flags "*" or "&" of columns 68-69).  The NUBASE lines are read here
on their own, not through the generator.

usage: check_isomer_excitation.py <source dir> <nuclear.bin>
"""
import array
import lzma
import os
import struct
import sys

SRC, FILE = sys.argv[1:3]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_nuclear_data as gen  # noqa: E402

failures = []

# NUBASE's lines by (A, Z, state digit): excitation column (keV) and order flags.
lines = {}
with lzma.open(os.path.join(SRC, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz"),
               "rt", encoding="ascii") as f:
    for line in f:
        if line.startswith("#") or len(line) < 32:
            continue
        lines[(int(line[0:3]), int(line[4:7]), line[7])] = (line[42:54].strip(), line[67:69])

kept = gen.kept_isomers(gen.read_nubase(gen.DEFAULT_NUBASE))

data = open(FILE, "rb").read()
n = struct.unpack("<I", data[-4:])[0]
if n != 8 * gen.NISMMX:
    sys.exit(f"the last record of {FILE} holds {n} bytes, not {8 * gen.NISMMX}")
r107 = array.array("d", data[-4 - n:-4])

below = []
for i, s in enumerate(kept):
    col, flags = lines[(s["a"], s["z"], s["digit"])]
    name = f"{s['a']}-{s['z']} state {s['digit']}"
    try:
        kev = float(col.replace("#", ""))
    except ValueError:
        failures.append(f"{name}: no excitation energy in NUBASE ({col!r})")
        continue
    if abs(1000 * r107[i] - kev) > 1e-9 * max(1.0, abs(kev)):
        failures.append(f"{name}: {1000 * r107[i]} keV in the file, NUBASE {kev}")
    if not kev > 0:
        below.append(name)
        if "*" not in flags and "&" not in flags:
            failures.append(f"{name}: {kev} keV, and NUBASE does not leave its order open")
if any(r107[len(kept):]):
    failures.append("values beyond the kept isomers")
for want, kev in (((236, 95, "1"), 50.0), ((71, 28, "1"), 499.0), ((174, 68, "1"), 1111.5)):
    i = next((i for i, s in enumerate(kept) if (s["a"], s["z"], s["digit"]) == want), None)
    if i is None or abs(1000 * r107[i] - kev) > 1e-9 * kev:
        failures.append(f"{want}: not at {kev} keV")

print(f"{len(kept)} isomers; at or below the ground state, their order open in NUBASE: "
      f"{', '.join(below)}")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
