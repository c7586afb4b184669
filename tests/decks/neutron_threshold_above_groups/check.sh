#!/usr/bin/env bash
# The run reaches its end; the balance closes against the region table; the neutrons born below
# their threshold give energy to the "particles below threshold" row and none goes to the
# low-energy neutrons (there is no group transport).
exec python3 - "$1/fort.11" "$(dirname "$0")/.." <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import energy_balance
regions, rows = energy_balance.check(sys.argv[1])
below = rows["particles below threshold"]
if not below > 0:
    sys.exit("no energy in the particles below threshold row: %r" % rows)
if rows["low energy neutrons"] != 0:
    sys.exit("energy in the low energy neutrons row without group transport: %r" % rows)
if "End of VORAN" not in open(sys.argv[1], errors="replace").read():
    sys.exit("the run did not reach its end")
PY
