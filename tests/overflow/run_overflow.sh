#!/usr/bin/env bash
# A run whose main stack overflows: the listing says so, no end-of-run summary is written, and
# the run exits with a failure status.
#   run_overflow.sh <voran built with tests/overflow/source.cpp>
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_overflow_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt
status=$?
fail=0
[ $status -ne 0 ] || { echo "the run ended with status 0"; fail=1; }
grep -qx " Stack overflow in Feeder. Execution terminated." fort.11 \
  || { echo "no overflow line in the listing"; fail=1; }
grep -q "Summary of VORAN" fort.11 && { echo "a summary was written"; fail=1; }
grep -q "Total number of primaries run" fort.11 && { echo "a summary was written"; fail=1; }
[ $fail -eq 0 ] || { tail -30 fort.11; cat stderr.txt; }
exit $fail
