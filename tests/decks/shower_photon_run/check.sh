#!/usr/bin/env bash
# A second run of the same deck repeats the first exactly: the same final seeds and the same
# energy-balance summary; the balance closes (nothing missing beyond rounding).
set -u
work=$1; exe=$2; here=$3
second=$(mktemp -d /tmp/voran_deck_XXXXXX)
(cd "$second" && env -u VRUPRO "$exe" < "$here/deck.inp" > /dev/null 2>&1) || { echo "second run failed"; exit 1; }
cmp -s "$work/fort.2" "$second/fort.2" || { echo "second run ends with other seeds"; exit 1; }
summary() { sed -n '/GeV available per beam/,/GeV missing/p' "$1/fort.11"; }
if [ "$(summary "$work")" != "$(summary "$second")" ] || [ -z "$(summary "$work")" ]; then
  echo "second run gives another summary"; exit 1
fi
# Nothing missing beyond the rounding of the tallies' sums: |missing| <= 1e-12 GeV per GeV.
summary "$work" | awk '/GeV available per beam/ { a = $1 } /GeV missing/ { m = $1 }
  END { exit !(a > 0 && (m < 0 ? -m : m) <= 1e-12 * a) }' ||
  { echo "energy balance does not close"; exit 1; }
rm -rf "$second"
