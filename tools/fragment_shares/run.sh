#!/usr/bin/env bash
# Runs the fragment-shares tool (a voran built with tools/fragment_shares/usrein.cpp) on its
# water deck in a scratch folder and prints its lines; the environment chooses the beam
# (see usrein.cpp). Exit 0 when the tool's checks hold.
#   run.sh <voran_fragment_shares> [VAR=value ...]
# e.g. run.sh build/voran_fragment_shares FRAGMENT_ION="16 8" FRAGMENT_EKN=0.4 FRAGMENT_EVENTS=20000
# FRAGMENT_PREEQUILIBRIUM=1 among them runs the deck with the QMD generator's pre-equilibrium
# option (PHYSICS RQMDFLAG WHAT(2) = 1: slow nucleons stay with their nucleus and excite it).
set -uo pipefail
ulimit -c 0
exe=$(readlink -f "$1")
shift
deck=$(cd "$(dirname "$0")" && pwd)/deck.inp
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_fragments_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if printf '%s\n' "$@" | grep -qx 'FRAGMENT_PREEQUILIBRIUM=1'; then
  sed 's/^START/PHYSICS           0.        1.                                        RQMDFLAG\nSTART/' \
    "$deck" > deck.inp
  deck=$work/deck.inp
fi
env -u VRUPRO "$@" "$exe" < "$deck" > stdout.txt 2> stderr.txt
status=$?
grep " FRAGS" stdout.txt
[ $status -eq 0 ] && grep -qx " FRAGS PASSED" stdout.txt && exit 0
echo "exit status $status"
tail -20 stderr.txt
exit 1
