#!/usr/bin/env bash
# Runs the light-residues tool (a voran built with tools/light_residues/usrein.cpp) on its deck
# in a scratch folder and prints its lines; the environment chooses targets, energies and
# events (see usrein.cpp). Exit 0 when the tool's checks hold.
#   run.sh <voran_light_residues> [VAR=value ...]
# e.g. run.sh build/voran_light_residues LIGHT_TARGETS=CA LIGHT_ENERGIES="2 3" LIGHT_EVENTS=40000
set -uo pipefail
ulimit -c 0
exe=$(readlink -f "$1")
shift
deck=$(cd "$(dirname "$0")" && pwd)/deck.inp
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_light_residues_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u VRUPRO "$@" "$exe" < "$deck" > stdout.txt 2> stderr.txt
status=$?
grep " LIGHTRES" stdout.txt
[ $status -eq 0 ] && grep -qx " LIGHTRES PASSED" stdout.txt && exit 0
echo "exit status $status"
tail -20 stderr.txt
exit 1
