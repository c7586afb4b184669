#!/usr/bin/env bash
# Prints the particles crossing per primary of a binary USRBDX file of one angular bin over the
# 2 pi of a face: its spectrum (per GeV per steradian) summed over the energy bins, times 2 pi.
# usage: boundary_total.sh <fort.NN>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
/usr/bin/python3 "$here/tools/read_usrbdx_usrtrack.py" "$1" | /usr/bin/python3 -c '
import math, sys
tot = 0.0
for line in sys.stdin:
    p = line.split()
    if len(p) == 3:
        try:
            lo, hi, v = map(float, p)
        except ValueError:
            continue
        tot += v * (hi - lo) * 2 * math.pi
print("%.6g" % tot)'
