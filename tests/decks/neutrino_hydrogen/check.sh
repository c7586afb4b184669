#!/usr/bin/env bash
# Energy balance of the neutrino-proton events: the energy scored in all regions, per primary,
# is the neutrino's energy (a free proton has no binding; the rest-mass changes of the charged-
# current events are below a few MeV).
work=$1
python3 - "$work/fort.11" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
m = re.search(r"Total \(integrated over volume\):\s+(\S+)", text)
if not m:
    sys.exit("no energy total in the listing")
total = float(m.group(1).replace("D", "E"))
if abs(total - 50.0) > 0.005:
    sys.exit(f"energy scored per primary {total} GeV, beam 50 GeV")
PY
