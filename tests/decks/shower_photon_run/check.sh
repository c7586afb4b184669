#!/usr/bin/env bash
# A second run of the same deck repeats the first exactly: the same final seeds and the same
# energy-balance summary; the balance closes (what is missing is below 1e-9 of the beam energy).
set -u
work=$1; exe=$2; here=$3
second=$(mktemp -d /tmp/voran_deck_XXXXXX)
(cd "$second" && env -u VRUPRO "$exe" < "$here/deck.inp" > /dev/null 2>&1) || { echo "second run failed"; exit 1; }
cmp -s "$work/fort.2" "$second/fort.2" || { echo "second run ends with other seeds"; exit 1; }
summary() { sed -n '/GeV available per beam/,/GeV missing/p' "$1/fort.11"; }
if [ "$(summary "$work")" != "$(summary "$second")" ] || [ -z "$(summary "$work")" ]; then
  echo "second run gives another summary"; exit 1
fi
# What is missing is the rounding of the sums over many steps, far below the beam energy.
missing=$(summary "$work" | sed -n 's/^ *\([^ ]*\) .*GeV missing.*/\1/p')
python3 -c "import sys; sys.exit(0 if abs(float('$missing')) <= 1e-9 else 1)" ||
  { echo "energy balance does not close: $missing GeV missing"; exit 1; }
rm -rf "$second"
