#!/usr/bin/env bash
# The listing names the group-wise neutron library the set-up read, by its absolute path, once.
set -euo pipefail
work=$1
paths=$(sed -n 's/^ \*\*\* Low-energy neutron library data file: \(.*\/neuxsc\.bin\)$/\1/p' "$work/fort.11")
[ "$(printf '%s\n' "$paths" | grep -c .)" = 1 ] || { echo "library path listed $(printf '%s\n' "$paths" | grep -c .) times"; exit 1; }
case $paths in /*) ;; *) echo "library path not absolute: $paths"; exit 1 ;; esac
[ -f "$paths" ] || { echo "listed library path does not exist: $paths"; exit 1; }
