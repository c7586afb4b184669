#!/usr/bin/env bash
# The run found nuclear.bin in the build's data directory (VRUPRO unset), names the path it read
# it from, and read it once.
set -euo pipefail
work=$1
line=$(grep '^  \*\*\* Nuclear data file: ' "$work/fort.11") || { echo "no data file path listed"; exit 1; }
path=${line#  *** Nuclear data file: }
case "$path" in */data/nuclear.bin) ;; *) echo "unexpected data file $path"; exit 1 ;; esac
[ -f "$path" ] || { echo "listed data file $path does not exist"; exit 1; }
n=$(grep -c 'Reading evaporation and nuclear data' "$work/fort.11")
[ "$n" -eq 1 ] || { echo "the nuclear data were read $n times"; exit 1; }
