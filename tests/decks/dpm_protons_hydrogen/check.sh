#!/usr/bin/env bash
# Protons of 30 TeV on liquid hydrogen through the dual-parton-model generator: the generator's
# events reach the transport (charged pions leave the target, USRYIELD on unit 31), the energy
# balance of the summary closes, the first two events print their fragmentation parameters of
# the fused chains restored on standard output, and a second run from the same seeds gives the
# same final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
DECKS=$here python3 - "$work" <<'PY' || exit 1
import os, sys
work = sys.argv[1]
sys.path.insert(0, os.environ["DECKS"])
from binary_records import yields
from energy_balance import check
os.chdir(work)
check("fort.11")
if not sum(yields("fort.31")) > 0:
    sys.exit("no charged pions leave the target")
out = open("stdout.txt", errors="replace").read().split("\n")
block = [l for l in out if l.startswith(" 2 PARJ(21),PARJ(23),PARJ(24),PARJ(41),PARJ(42)")]
if len(block) != 2:
    sys.exit(f"{len(block)} fused-chain parameter blocks on standard output, expected 2")
for l in block:
    # The defaults of the string package, restored after the fused chains.
    if l.split()[-2:] != ["0.3", "0.86"]:
        sys.exit("fused-chain parameters not restored: " + l)
PY
exec "$here/rerun_same.sh" "$@"
