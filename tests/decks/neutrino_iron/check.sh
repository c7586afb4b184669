#!/usr/bin/env bash
# Muon neutrinos forced to interact in iron through the cascade: residual nuclei scored
# (RESNUCLE, binary unit 24), negative muons and protons leave the iron (USRYIELD, unit 34), no
# line of the neutrino handler's balance check or of the channel choice's conservation check on
# the error unit, and a second run repeats the first.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import floats, records

def scored(name, label):
    recs = records(f"{work}/{name}")
    at = next((i for i, r in enumerate(recs) if label in r), None)
    if at is None:
        sys.exit(f"{name}: no record {label!r}")
    # The values follow the estimator's header records: the first record of floats after it.
    for r in recs[at + 1:at + 4]:
        if len(r) % 4 == 0 and len(r) >= 4:
            values = floats(r)
            if any(v != v or v < 0 for v in values):
                sys.exit(f"{name}: {label!r} has a negative or undefined value")
            if sum(values) > 0:
                return
    sys.exit(f"{name}: nothing scored in {label!r}")

scored("fort.24", b"IronRes")
scored("fort.34", b"MuonYld")
scored("fort.34", b"ProtYld")
for line in open(f"{work}/fort.15", errors="replace"):
    if "*** NUNCLN: Issu,Iccu,Ibbu" in line or "*** Nuncsc: failure!!!" in line:
        sys.exit("unit 15: " + line.rstrip())
listing = open(f"{work}/fort.11", errors="replace").read()
if "Total number of primaries run:           1000" not in listing:
    sys.exit("the run did not follow 1000 primaries")
PY
exec "$here/rerun_same.sh" "$@"
