#!/usr/bin/env bash
# Photon energy per decay of a Co-60 beam at rest against its gamma lines (see usdraw.cpp).
#   run_co60_decay.sh <voran built with tests/co60_decay/usdraw.cpp>
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_co60_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u VRUPRO "$exe" < "$here/../decks/radioactive_decay_co60/deck.inp" > stdout.txt 2> stderr.txt
status=$?
grep "CO60-CHECK" stdout.txt
[ $status -eq 0 ] && grep -qx " CO60-CHECK PASSED" stdout.txt && exit 0
echo "exit status $status"
tail -20 stderr.txt
exit 1
