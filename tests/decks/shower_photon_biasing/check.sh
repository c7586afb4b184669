#!/usr/bin/env bash
# The run stops at START, after the biasing description, with the refusal on the error stream.
set -u
grep -q "STOP:WYDIN-PHOTON-INT-BIASING-NOT-YET-IMPLEMENTED" "$1/stderr.txt" ||
  { echo "no refusal of photon interaction biasing"; exit 1; }
! grep -q "Correspondence of regions" "$1/fort.11" || { echo "set-up went on"; exit 1; }
