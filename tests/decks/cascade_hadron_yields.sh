#!/usr/bin/env bash
# Checks of a deck whose hadron beam meets a thin lead slab through the intranuclear cascade:
# residual nuclei are scored in the lead (RESNUCLE LeadRes, binary unit 24); the particles of the
# USRYIELD estimators on the units given leave the lead (unit:1), or may not (unit:0); no line of
# the consistency checks of the hadron-nucleon collisions or of the annihilation is written on
# units 11 and 15; the energy balance closes; a second run repeats the first.
# usage: cascade_hadron_yields.sh <work dir> <voran> <deck folder> unit:must ...
set -u
work=$1; exe=$2; deck=$3; shift 3; here=$(cd "$(dirname "$0")" && pwd)
DECKS=$here python3 - "$work" "$@" <<'PY' || exit 1
import os, sys
work = sys.argv[1]
sys.path.insert(0, os.environ["DECKS"])
from binary_records import floats, records, yields
os.chdir(work)

recs = records("fort.24")
at = next((i for i, r in enumerate(recs) if b"LeadRes" in r), None)
if at is None or at + 1 >= len(recs):
    sys.exit("no residual-nuclei record LeadRes")
values = floats(recs[at + 1])
if any(v != v or v < 0 for v in values) or not sum(values) > 0:
    sys.exit("no residual nuclei scored in the lead")
for arg in sys.argv[2:]:
    unit, must = arg.split(":")
    values = yields(f"fort.{unit}")
    if must == "1" and not sum(values) > 0:
        sys.exit(f"fort.{unit}: nothing of its kind leaves the lead")
for unit in ("fort.11", "fort.15"):
    for line in open(unit, errors="replace"):
        if line.startswith((" *** Hdncin", " *** Hdncgl", " *** Anncan", " Tesmur",
                            " **** Umfnst")):
            sys.exit(f"check line on {unit}: " + line.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole || exit 1
exec "$here/rerun_same.sh" "$work" "$exe" "$deck"
