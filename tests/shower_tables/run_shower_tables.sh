#!/usr/bin/env bash
# The shower tables of lead and water built at START agree with the functions they tabulate
# within the tabulation error (see usrein.cpp).
#   run_shower_tables.sh <voran built with tests/shower_tables/usrein.cpp>
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_showertab_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/../decks/shower_setup/deck.inp" > stdout.txt 2> stderr.txt
status=$?
grep "SHOWER-CHECK" stdout.txt
[ $status -eq 0 ] && grep -qx " SHOWER-CHECK PASSED" stdout.txt && exit 0
tail -20 stderr.txt
exit 1
