#!/usr/bin/env bash
# Muons of 50 GeV in a metre of iron with photonuclear interactions of muons and photons: the
# bremsstrahlung options are listed once; photons, electrons and positrons, and neutrons (which
# only the photonuclear events of the muons and of their photons make here) leave the iron; the
# energy balance closes (energy_balance.py); a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import struct, sys
work = sys.argv[1]
lines = open(f"{work}/fort.11", errors="replace").read().split("\n")
if sum("for charged hadron and muon bremmstrahlung" in l for l in lines) != 1:
    sys.exit("the bremsstrahlung option lines are not listed exactly once")

def records(name):
    data = open(f"{work}/{name}", "rb").read()
    recs, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        if n < 0 or at + 8 + n > len(data):
            sys.exit(f"{name}: record at byte {at} runs past the end")
        recs.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return recs

# Header, projectile, estimator, then the yields of the energy bin (for neutrons followed by
# the low-energy groups).
for unit, what in ((31, "photons"), (32, "electrons and positrons"), (33, "neutrons")):
    recs = records(f"fort.{unit}")
    if len(recs) < 4 or len(recs[3]) % 4:
        sys.exit(f"fort.{unit} record lengths {[len(r) for r in recs]}")
    values = struct.unpack("<%df" % (len(recs[3]) // 4), recs[3])
    if any(v != v or v < 0 for v in values) or not sum(values) > 0:
        sys.exit(f"no {what} leave the iron: yields {values[:8]}")
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole --em-showers || exit 1
exec "$here/rerun_same.sh" "$@"
