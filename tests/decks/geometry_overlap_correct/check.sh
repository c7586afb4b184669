#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The scan of the correct geometry finds every point in one region and says so.
set -u
cd "$1" || exit 1
grep -qxF " *** Geometry debugging scan: 729 points tested, each one in exactly one region ***" stdout.txt ||
  { echo "no verdict on standard output"; exit 1; }
grep -q "Geometry error found" fort.11 && { echo "errors reported"; exit 1; }
[ -s fort.21 ] || { echo "the results were not written"; exit 1; }
exit 0
