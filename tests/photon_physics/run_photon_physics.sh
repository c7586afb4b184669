#!/usr/bin/env bash
# Photon transport on the lead and water tables of a run: uncollided fractions and interaction
# shares against the partial cross sections (see usrein.cpp).
#   run_photon_physics.sh <voran built with tests/photon_physics/usrein.cpp>
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_photphys_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/../decks/shower_setup/deck.inp" > stdout.txt 2> stderr.txt
status=$?
grep "PHOTON-CHECK" stdout.txt
[ $status -eq 0 ] && grep -qx " PHOTON-CHECK PASSED" stdout.txt && exit 0
tail -20 stderr.txt
exit 1
