#!/usr/bin/env bash
# 143Sm nuclei made at 1e10 per second for an hour decay by beta-plus (positron emission and
# electron capture together) to 143Pm: the activities printed by the three RESNUCLE estimators
# at 10 minutes, one day and one year of cooling against the Bateman solution of the two-member
# chain (half-lives 8.75 min and 265 d of the decay table).  A capture share counted as a
# second branch to the same daughter would give 143Pm 1.6 times its activity.
set -u
python3 - "$1/fort.11" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import math
import sys

sys.path.insert(0, sys.argv[2])
import resnucle_listing  # noqa: E402

matrices, activity = resnucle_listing.listing(sys.argv[1], 65, 30, 3)


l1, l2 = math.log(2) / (8.75 * 60), math.log(2) / (265 * 86400)
rate, t_irr = 1e10, 3600.0
n1 = rate / l1 * (1 - math.exp(-l1 * t_irr))
n2 = rate * ((1 - math.exp(-l2 * t_irr)) / l2
             - (math.exp(-l2 * t_irr) - math.exp(-l1 * t_irr)) / (l1 - l2))
bad = []
for values, t in zip(matrices, (600.0, 86400.0, 3.15e7)):
    sm = l1 * n1 * math.exp(-l1 * t)
    pm = l2 * (n2 * math.exp(-l2 * t)
               + n1 * l1 / (l2 - l1) * (math.exp(-l1 * t) - math.exp(-l2 * t)))
    for name, got, want in (("143Sm", activity(values, 143, 62), sm),
                            ("143Pm", activity(values, 143, 61), pm)):
        if abs(got - want) > 2e-4 * want + 1e-300:
            bad.append(f"{name} at {t:g} s: {got:.5g} Bq, Bateman {want:.5g} Bq")
    if activity(values, 143, 60) != 0.0:
        bad.append(f"143Nd at {t:g} s: {activity(values, 143, 60)} (stable)")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
