#!/usr/bin/env bash
# 1 GeV electrons into lead: the shower interactions seen through the user dump (see usdraw.cpp).
#   run_lead_shower.sh <voran built with tests/lead_shower/usdraw.cpp>
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_lead_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u VRUPRO "$exe" < "$here/../decks/shower_lead_electrons/deck.inp" > stdout.txt 2> stderr.txt
status=$?
grep "LEAD-CHECK" stdout.txt
[ $status -eq 0 ] && grep -qx " LEAD-CHECK PASSED" stdout.txt && exit 0
echo "exit status $status"
tail -20 stderr.txt
exit 1
