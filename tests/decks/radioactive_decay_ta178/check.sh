#!/usr/bin/env bash
# 178Ta, whose ground-state mass the mass table gives only as an estimate, made at 1e10 nuclei per
# second for an hour, decays by beta-plus (positron emission and electron capture) to stable
# 178Hf: the activities printed by the three RESNUCLE estimators at 10 minutes, two hours and one
# day of cooling against the decay of a single member of half-life 2.36 h (the decay table's).
# 178Hf shows no activity.
set -u
python3 - "$1/fort.11" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import math
import sys

sys.path.insert(0, sys.argv[2])
import resnucle_listing  # noqa: E402

matrices, activity = resnucle_listing.listing(sys.argv[1], 80, 40, 3)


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
