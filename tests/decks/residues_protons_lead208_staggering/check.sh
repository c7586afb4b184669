#!/usr/bin/env bash
# The residual nuclei of 1 GeV protons in lead-208 near the target (A = 180 to 200, where the
# measured cross sections show no odd-even staggering): the mean over the odd A from 181 to 199
# of the yield of A over the mean of its even neighbours A - 1 and A + 1 must lie within 0.06 of
# 1 (about 2.5 standard deviations of the 300000 primaries, some 17000 interactions, about 350
# residues of each mass number).  The listing's RESNUCLE matrix (unit 21) is summed over Z.
set -u
python3 - "$1/fort.21" <<'PY'
import re
import sys

lines = open(sys.argv[1]).read().split("\n")
start = next(i for i, line in enumerate(lines) if "Data follow in a matrix" in line)
nz, nk = 86, 50
values, j = [], start + 1
while len(values) < nz * nk:
    # Values below 1e-99 are printed with a three-digit exponent and no E.
    values += [float(re.sub(r"(\d)([-+]\d{3})$", r"\1E\2", t)) for t in lines[j].split()]
    j += 1
yields = {}
for k in range(1, nk + 1):
    for z in range(1, nz + 1):
        a = 2 * z + k - 5
        yields[a] = yields.get(a, 0.0) + values[(k - 1) * nz + z - 1]
ratios = [2 * yields[a] / (yields[a - 1] + yields[a + 1]) for a in range(181, 200, 2)]
ratio = sum(ratios) / len(ratios)
print(f"odd-A to even-A yield ratio over A = 180-200: {ratio:.3f} "
      f"(per odd A: {' '.join(f'{r:.2f}' for r in ratios)})")
if abs(ratio - 1) > 0.06:
    print(f"staggering: ratio {ratio:.3f} outside 1 +- 0.06")
    sys.exit(1)
PY
