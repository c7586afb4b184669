#!/usr/bin/env bash
# The nuclear data agree with the particle masses (no mass check reports), and the mass formula
# was initialised by the read of the data before the comparison: its 11-B value is a mass
# excess, not the -1e30 answer of a first call.
set -euo pipefail
work=$1
if grep -q 'Inconsistent' "$work/fort.11"; then
  echo "a consistency check reported:"; grep 'Inconsistent' "$work/fort.11"; exit 1
fi
line=$(grep '^  \*\*\*\* Cameron E\. m\. for 11-B  : ' "$work/fort.11") || { echo "no Cameron line"; exit 1; }
value=$(echo "$line" | awk '{print $(NF-2)}')
python3 -c "import sys; v = float(sys.argv[1]); sys.exit(0 if abs(v) < 0.1 else 1)" "$value" ||
  { echo "Cameron excess of 11-B is $value GeV"; exit 1; }
