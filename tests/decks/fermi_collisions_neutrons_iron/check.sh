#!/usr/bin/env bash
# No collision of the multiple-collision events gets a collision mass squared far below zero
# (beyond any rounding), and no valence collision an imaginary mass.
work=$1
python3 - "$work/fort.15" <<'PY'
import sys
bad = []
for line in open(sys.argv[1], errors="replace"):
    if "Ferevv: Umo < 0" in line:
        bad.append(line.strip())
    elif "enough invariant mass for interaction" in line and "Ferevv" in line:
        if float(line.split()[-1]) < -100:
            bad.append(line.strip())
if bad:
    print(f"{len(bad)} collisions with a collision mass squared far below zero, e.g.")
    print(bad[0])
    sys.exit(1)
PY
