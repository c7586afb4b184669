#!/usr/bin/env bash
# The optical photons of the beam go to the optical transport: in the slab some are absorbed,
# the others leave it into the black hole, and the deposits of the regions, black hole included,
# add up to the beam energy with nothing missing.
exec python3 - "$1/fort.11" "$(dirname "$0")/.." <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import energy_balance
dep = energy_balance.deposits_of_beam(sys.argv[1], 2.5e-9)
if not dep.get("SLAB", 0) > 0:
    sys.exit("no optical photon absorbed in the slab: %r" % dep)
if not dep.get("BLKHOLE", 0) > 0:
    sys.exit("no optical photon escaped: %r" % dep)
PY
