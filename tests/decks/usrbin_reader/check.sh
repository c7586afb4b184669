#!/usr/bin/env bash
# The mesh result reader tools/read_usrbin.py on every layout of the binary file, against the
# program's own printed results:
# - the R-Z mesh written whole and the same mesh kept in reduced memory (count and cell-value
#   pairs) read back to the same cells, and they equal the printed copy of the mesh (unit 22,
#   five significant digits);
# - the cells times their ring volumes add up to the cylinder's deposit in the region table, and
#   the region mesh holds the region table's values of the vacuum and the cylinder (regions of
#   volume 1);
# - the reader's printed table of the R-Z mesh has its bounds and values, with units;
# - a truncated file and an unknown binning name make the reader fail with a message.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" <<'PY'
import math, re, subprocess, sys
work, tools = sys.argv[1], sys.argv[2]
sys.path.insert(0, tools)
import read_usrbin

header, binnings = read_usrbin.read(f"{work}/fort.21")
got = [(b["number"], b["name"], b["type"]) for b in binnings]
if got != [(1, "CylFull", 11), (2, "CylRed", 11), (4, "Regions", 2)]:
    sys.exit(f"binnings of fort.21: {got}")
full, red, reg = binnings
if len(full["values"]) != 200 or full["values"] != red["values"]:
    sys.exit("the reduced-memory mesh does not read back to the full one")
if max(full["values"]) <= 0 or min(full["values"]) < 0:
    sys.exit("mesh values out of range")

text = open(f"{work}/fort.22").read().split("\n")
head = text.index('   R - Z     binning n.   3  "CylText   " , generalized particle n.  208')
printed = [float(v) for l in text[head + 1:] if re.match(r"^ +\d\.\d{4}E[+-]\d\d( |$)", l)
           for v in l.split()]
if len(printed) != 200:
    sys.exit(f"{len(printed)} printed values")
for i, (a, b) in enumerate(zip(full["values"], printed)):
    if abs(a - b) > 5e-5 * abs(a) + 1e-30:
        sys.exit(f"cell {i + 1}: read {a!r}, printed {b!r}")

listing = open(f"{work}/fort.11").read()
table = {m.group(2): float(m.group(3).replace("D", "E"))
         for m in re.finditer(r"^ +(\d) (\S+) +\S+D[+-]\d\d +(\S+D[+-]\d\d) ", listing, re.M)}
if table.get("CYL", 0) <= 0:
    sys.exit(f"region table {table}")
dr, dz = full["axes"][0]["width"], full["axes"][2]["width"]
mesh = sum(full["values"][ir + 10 * iz] * math.pi * dr * dr * (2 * ir + 1) * dz
           for ir in range(10) for iz in range(20))
if abs(mesh - table["CYL"]) > 1e-5 * table["CYL"]:
    sys.exit(f"mesh integral {mesh:.7e} against the cylinder's {table['CYL']:.7e}")
# The black hole (region 1) holds in the table the energy of the particles that escape.
for i, name in ((1, "VOID"), (2, "CYL")):
    if abs(reg["values"][i] - table[name]) > 1e-6 * table["CYL"]:
        sys.exit(f"region bin {i + 1}: {reg['values'][i]} against {name} {table[name]}")

out = subprocess.run([sys.executable, f"{tools}/read_usrbin.py", f"{work}/fort.21",
                      "--binning", "CylFull"], capture_output=True, text=True)
lines = out.stdout.split("\n")
heading = [i for i, l in enumerate(lines) if "r from (cm)" in l and "z to (cm)" in l
           and "value (GeV/cm3 per unit primary weight)" in l]
if out.returncode != 0 or len(heading) != 1 or "CylRed" in out.stdout:
    sys.exit("reader table of CylFull:\n" + out.stdout + out.stderr)
rows = [[float(x) for x in l.split()] for l in lines[heading[0] + 1:] if l.strip()]
if len(rows) != 200:
    sys.exit(f"{len(rows)} table rows")
for k, (i, j) in enumerate(((0, 0), (3, 0), (9, 19))):  # (radial, axial) bins
    r0, r1, z0, z1, v = rows[i + 10 * j]
    want = (0.5 * i, 0.5 * i + 0.5, 0.5 * j, 0.5 * j + 0.5)
    if max(abs(a - b) for a, b in zip((r0, r1, z0, z1), want)) > 1e-6 or \
            abs(v - full["values"][i + 10 * j]) > 1e-5 * abs(v) + 1e-30:
        sys.exit(f"table row of cell ({i}, {j}): {rows[i + 10 * j]}")

data = open(f"{work}/fort.21", "rb").read()
open(f"{work}/cut.bin", "wb").write(data[:len(data) - 10])
for args, why in (([f"{work}/cut.bin"], "runs past the end"),
                  ([f"{work}/fort.21", "--binning", "Nope"], "no binning Nope")):
    out = subprocess.run([sys.executable, f"{tools}/read_usrbin.py"] + args,
                         capture_output=True, text=True)
    if out.returncode == 0 or why not in out.stderr:
        sys.exit(f"reader on {args}: status {out.returncode}, {out.stderr!r}")
PY
