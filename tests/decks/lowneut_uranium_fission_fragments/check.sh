#!/usr/bin/env bash
# The fission yields were asked (their tables were loaded) and every fission found its nucleus
# in them: no out-of-bound line and no nucleus without yields in the listing.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
grep -q '^ \*\*\* XNLOAN: Space used' "$work/fort.11" || { echo "the fission yields were never asked"; exit 1; }
if grep -m3 -e 'Out-of-bound fission yield' -e 'No fission information' "$work/fort.11"; then
  echo "$(grep -c -e 'Out-of-bound fission yield' -e 'No fission information' "$work/fort.11") fissions without fragments"
  exit 1
fi
