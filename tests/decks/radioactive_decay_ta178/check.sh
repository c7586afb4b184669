#!/usr/bin/env bash
# 178Ta, whose ground-state mass the mass table gives only as an estimate, made at 1e10 nuclei per
# second for an hour, decays by beta-plus (positron emission and electron capture) to stable
# 178Hf: the activities printed by the three RESNUCLE estimators at 10 minutes, two hours and one
# day of cooling against the decay of a single member of half-life 2.36 h (the decay table's).
# 178Hf shows no activity.
set -u
python3 - "$1/fort.11" <<'PY'
import math
import re
import sys

lines = open(sys.argv[1]).read().split("\n")
nz, nk = 80, 40
matrices = []
for i, line in enumerate(lines):
    if "Data follow in a matrix" not in line:
        continue
    values, j = [], i + 1
    while len(values) < nz * nk:
        # Values below 1e-99 are printed with a three-digit exponent and no E.
        values += [float(re.sub(r"(\d)([-+]\d{3})$", r"\1E\2", t)) for t in lines[j].split()]
        j += 1
    matrices.append(values)
if len(matrices) != 3:
    sys.exit(f"{len(matrices)} RESNUCLE matrices in the listing, not 3")


def activity(values, a, z):
    return values[(a - 2 * z + 4) * nz + z - 1]


lam = math.log(2) / (2.36 * 3600)
rate, t_irr = 1e10, 3600.0
n_end = rate / lam * (1 - math.exp(-lam * t_irr))
bad = []
for values, t in zip(matrices, (600.0, 7200.0, 86400.0)):
    want = lam * n_end * math.exp(-lam * t)
    got = activity(values, 178, 73)
    if abs(got - want) > 2e-4 * want:
        bad.append(f"178Ta at {t:g} s: {got:.5g} Bq, decay law {want:.5g} Bq")
    if activity(values, 178, 72) != 0.0:
        bad.append(f"178Hf at {t:g} s: {activity(values, 178, 72)} (stable)")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
