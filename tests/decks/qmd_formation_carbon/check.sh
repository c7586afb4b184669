#!/usr/bin/env bash
# Carbon ions of 1 GeV per nucleon on a 2 cm carbon target with the QMD threshold set on the
# PHYSICS card: these ion-ion events go to the QMD generator (its version report and those of
# the resonance formation absorb and the in-medium absorption piweg appear once each on its
# unit 21), every event passes the generator's conservation check (no attempt is reported
# for a failed check), the pion yields are written, and a second run from the same seeds
# repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" "$here" <<'PY' || exit 1
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import qmd_listing as q
lines = q.unit_lines(work)
for fault in (q.once(lines, ("-8- relativistic quantum molecular dynamics",
                             "a b s o r b  -- resonance formation",
                             "version  devo 2.3 -- 23-sep-96", "p i w e g")),
              q.failed(lines), q.named_yields(work, ((34, "PiPlus"), (35, "PiMinus")))):
    if fault:
        sys.exit(fault)
PY
exec "$here/rerun_same.sh" "$@"
