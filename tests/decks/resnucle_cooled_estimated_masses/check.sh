#!/usr/bin/env bash
# 1 GeV protons in tungsten make 178Ta, a ground state whose mass the mass table gives only as an
# estimate; its decay table (2.36 h, beta-plus to stable 178Hf) must bring it into the cooled
# RESNUCLE matrices.  Irradiation of 1 s at 1e10 protons per second; cooling times 10 min and
# 2 h 10 min.  At 10 min its activity is that of the prompt yield decayed with its half-life
# (the prompt matrix prints two digits: 10 %); from 10 min to 2 h 10 min it falls with its
# half-life, give or take what 178W, whose activity the matrices show, can feed into it.
set -u
python3 - "$1/fort.11" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import math
import sys

sys.path.insert(0, sys.argv[2])
import resnucle_listing  # noqa: E402

matrices, activity = resnucle_listing.listing(sys.argv[1], 80, 40, 3)


cool1, cool2, prompt = matrices
t1, t2, dt = 600.0, 7800.0, 7200.0
lam = math.log(2) / (2.36 * 3600)
bad = []
yield_ta = activity(prompt, 178, 73)
if not yield_ta > 0:
    sys.exit(f"no 178Ta among the prompt residual nuclei ({yield_ta})")
a1, a2 = activity(cool1, 178, 73), activity(cool2, 178, 73)
w1, w2 = activity(cool1, 178, 74), activity(cool2, 178, 74)
want1 = lam * yield_ta * 1e10 * math.exp(-lam * t1)
if abs(a1 - want1) > 0.1 * want1:
    bad.append(f"178Ta at 10 min: {a1:.5g} Bq, prompt yield decayed {want1:.5g} Bq")
# Feeding from 178W (21.6 d) adds at most about its own activity at each time.
low, high = (a1 - 1.01 * w1) * math.exp(-lam * dt), a1 * math.exp(-lam * dt) + 1.01 * w2
if not low * (1 - 1e-4) <= a2 <= high * (1 + 1e-4):
    bad.append(f"178Ta at 2 h 10 min: {a2:.5g} Bq, outside {low:.5g}..{high:.5g} Bq")
if activity(cool1, 178, 72) != 0.0:
    bad.append(f"178Hf: {activity(cool1, 178, 72)} Bq (stable)")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
