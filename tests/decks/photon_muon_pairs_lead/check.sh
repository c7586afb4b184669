#!/usr/bin/env bash
# The biased muon pairs of the shower photons reach the main stack and lose energy as muons, and
# the split weights keep the energy balance (see energy_balance.py).
set -euo pipefail
work=$1
python3 - "$work/fort.11" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
m = re.search(r"^\s*(\S+)\s+\(.*\)\s+\S+\s+\(.*\)\s+GeV hadron and muon dE/dx", text, re.M)
if not m or not float(m.group(1)) > 0:
    sys.exit("no energy lost by muons: no muon pair reached the main stack")
PY
exec python3 "$(dirname "$0")/../energy_balance.py" "$work/fort.11" --black-hole --em-showers
