#!/usr/bin/env bash
# Checks of a deck whose beam meets thin carbon and lead slabs through the intranuclear cascade:
# residual nuclei are scored in both slabs (RESNUCLE, binary unit 24), neutrons leave the lead
# (USRYIELD, binary unit 34), the region table and the summary's energy balance agree, the
# error unit has no line of the cascade's closure checks, and a second run repeats the first.
# usage: cascade_residuals.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")" && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from binary_records import floats, records, yields

# RESNUCLE: a title record, then per estimator its header record and its values.
recs = records(f"{work}/fort.24")
for name in (b"CarbRes", b"LeadRes"):
    at = next((i for i, r in enumerate(recs) if name in r), None)
    if at is None or at + 1 >= len(recs):
        sys.exit(f"no residual-nuclei record {name!r}")
    values = floats(recs[at + 1])
    if any(v != v or v < 0 for v in values) or not sum(values) > 0:
        sys.exit(f"no residual nuclei scored in {name!r}")
values = yields(f"{work}/fort.34")
if not sum(values) > 0:
    sys.exit("no neutrons leave the lead")
for line in open(f"{work}/fort.15", errors="replace"):
    if line.startswith((" Tesmur", " *** Ponfin", " **** Umfnst")):
        sys.exit("closure check line on unit 15: " + line.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole || exit 1
exec "$here/rerun_same.sh" "$@"
