#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The scan's verdict on standard output names the points in more than one region and both
# regions that hold them, says the run goes on; the histories run, the results are written,
# and the end of the run says again why the status is not 0.
set -u
cd "$1" || exit 1
fail() { echo "$1"; exit 1; }
grep -qxF " *** Geometry debugging scan: 729 points tested: 0 in no region, 216 in more than one region ***" stdout.txt ||
  fail "no count of the points on standard output"
grep -q "is contained in more than 1 region: regions 2 VOID, 3 PHANTOM$" stdout.txt ||
  fail "standard output does not name the two regions of a point"
[ "$(grep -c '^ \*\*\*   (.*regions 2 VOID, 3 PHANTOM$' stdout.txt)" -eq 5 ] ||
  fail "standard output does not list the first five points"
grep -q "the run goes on" stdout.txt || fail "standard output does not say that the run goes on"
for f in stdout.txt fort.11; do
  grep -qF "The geometry debugging scan found 0 points in no region and 216 in more than one region" $f ||
    fail "$f does not give the reason of the status at the end"
done
grep -q 'All cases handled by Feeder' fort.11 || fail "the histories did not run"
[ -s fort.21 ] && [ -s fort.22 ] || fail "the results were not written"
exit 0
