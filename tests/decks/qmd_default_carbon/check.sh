#!/usr/bin/env bash
# Carbon-12 ions of 1 GeV per nucleon on a 2 cm carbon target without a PHYSICS card: the QMD
# generator takes the ion-ion events at its default threshold. Its version report and those of
# the resonance formation absorb and the in-medium absorption piweg appear once each on its unit
# 21, no event fails the generator's conservation check (no attempt is reported as an error),
# charged pions come out of the target (without the generator the ions would cross it without a
# nuclear interaction), and a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import binary_records
import qmd_listing as q

lines = q.unit_lines(work)
for fault in (q.once(lines, ("-8- relativistic quantum molecular dynamics",
                             "a b s o r b  -- resonance formation",
                             "version  devo 2.3 -- 23-sep-96", "p i w e g")),
              q.failed(lines)):
    if fault:
        sys.exit(fault)
yields = binary_records.yields(f"{work}/fort.34")
if not sum(yields) > 0:
    sys.exit(f"no charged pion came out of the target: {yields}")
PY
exec "$here/rerun_same.sh" "$@"
