#!/usr/bin/env bash
# The bremsstrahlung options are listed once in the run, framed by blank lines; explicit photons
# and pairs of the muons close the energy balance (see energy_balance.py).
set -euo pipefail
work=$1
python3 - "$work/fort.11" <<'PY'
import sys
lines = open(sys.argv[1], errors="replace").read().split("\n")
head = "  **** Nuclear form factor 'a la Sakumoto' selected    ****"
at = [i for i, l in enumerate(lines) if l == head]
if len(at) != 1:
    sys.exit(f"form-factor line found {len(at)} times, expected once")
i = at[0]
if lines[i - 1] != "" or lines[i + 3] != "" or "bremmstrahlung" not in lines[i + 2]:
    sys.exit("the option lines are not framed by blank lines")
if sum("bremmstrahlung" in l for l in lines) != 1:
    sys.exit("the bremsstrahlung banner repeats")
PY
exec python3 "$(dirname "$0")/../energy_balance.py" "$work/fort.11" --black-hole --em-showers
