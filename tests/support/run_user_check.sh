#!/usr/bin/env bash
# Runs a deck with a voran built with a test's own user routines, which print "<TAG> ..." lines
# on the standard output and " <TAG> PASSED" when every check of theirs holds; passes when the
# run ends normally and that line is there.  The installation directory is the build's own
# data directory (VRUPRO is not set).
#   run_user_check.sh <voran built with the test's routines> <deck folder under tests/decks> <TAG>
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
deck=$(cd "$(dirname "$0")/../decks/$2" && pwd)/deck.inp
tag=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_usercheck_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u VRUPRO "$exe" < "$deck" > stdout.txt 2> stderr.txt
status=$?
grep "$tag" stdout.txt
[ $status -eq 0 ] && grep -qx " $tag PASSED" stdout.txt && exit 0
echo "exit status $status"
tail -20 stderr.txt
exit 1
