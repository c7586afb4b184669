#!/usr/bin/env bash
# Knock-out nucleons of 0.1 GeV protons: neutrons and protons leave the lead, neutrons with
# energies up to the upper half of the beam energy, none above it; the nucleon-nucleon collisions never met inconsistent level
# thresholds, and the checks of the cascade decks (residual nuclei, balance, closure, rerun).
set -u
work=$1
python3 - "$work" <<'PY' || exit 1
import struct, sys
work = sys.argv[1]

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

# Energy bins of 0.01 GeV: the neutrons' from 0.02 GeV (their last record holds these bins, then
# the low-energy groups), the protons' from 0.
seen = {}
for unit, what, emin, nb in ((34, "neutrons", 0.02, 10), (35, "protons", 0.0, 12)):
    recs = records(f"fort.{unit}")
    if len(recs) < 4 or len(recs[-1]) < 4 * nb or len(recs[-1]) % 4:
        sys.exit(f"fort.{unit}: record lengths {[len(r) for r in recs]}")
    bins = struct.unpack(f"<{nb}f", recs[-1][:4 * nb])
    if any(v != v or v < 0 for v in bins):
        sys.exit(f"{what}: a negative or undefined yield {bins}")
    if not sum(bins) > 0:
        sys.exit(f"no {what} leave the lead: {bins}")
    # Nothing above 0.11 GeV.
    if any(v > 0 for i, v in enumerate(bins) if emin + 0.01 * i >= 0.11 - 1e-9):
        sys.exit(f"{what} above the beam energy: {bins}")
    seen[what] = sum(v for i, v in enumerate(bins) if emin + 0.01 * i >= 0.05 - 1e-9)
# Knock-out neutrons reach the upper half of the beam energy.
if not seen["neutrons"] > 0:
    sys.exit("no neutrons above 0.05 GeV leave the lead")
for line in open(f"{work}/fort.15", errors="replace"):
    if line.startswith(" *** Nucnuc"):
        sys.exit("level thresholds: " + line.rstrip())
PY
exec "$(dirname "$0")/../cascade_residuals.sh" "$@"
