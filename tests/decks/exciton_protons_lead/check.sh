#!/usr/bin/env bash
# Checks of 0.05 GeV protons on lead: protons and neutrons leave the lead (USRYIELD, binary unit
# 34), among them protons above 25 MeV, which the exciton stage emits and evaporation practically
# never does; no negative excitation or closure failure is reported; the region table and the
# summary's energy balance agree; a second run repeats the first.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import struct, sys
work = sys.argv[1]
data = open(f"{work}/fort.34", "rb").read()
recs, at = [], 0
while at < len(data):
    (n,) = struct.unpack_from("<i", data, at)
    if n < 0 or at + 8 + n > len(data):
        sys.exit(f"fort.34: record at byte {at} runs past the end")
    recs.append(data[at + 4:at + 4 + n])
    at += 8 + n

def values(name):
    at = next((i for i, r in enumerate(recs) if name in r), None)
    if at is None or at + 1 >= len(recs) or len(recs[at + 1]) % 4:
        sys.exit(f"no yield record {name!r}")
    v = struct.unpack("<%df" % (len(recs[at + 1]) // 4), recs[at + 1])
    if any(x != x or x < 0 for x in v):
        sys.exit(f"{name!r}: negative or undefined yield {v}")
    return v

prot = values(b"ProtYld")
if len(prot) != 2 or not prot[0] > 0 or not prot[1] > 0:
    sys.exit(f"protons below and above 25 MeV: {prot}")
if not sum(values(b"NeutYld")) > 0:
    sys.exit("no neutrons leave the lead")
for line in open(f"{work}/fort.15", errors="replace"):
    if line.startswith((" PREPRE: TVCMS", " Tesmur", " *** Ponfin", " **** Umfnst")):
        sys.exit("check line on unit 15: " + line.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole || exit 1
exec "$here/rerun_same.sh" "$@"
