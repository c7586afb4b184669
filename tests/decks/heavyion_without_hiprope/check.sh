#!/usr/bin/env bash
# The notice of the default ion is also on standard output, where a new user looks first.
set -u
grep -qF " *** BEAM HEAVYION without a HI-PROPE card: the beam ion is the default one, Z = 6, A = 12 (carbon-12); give HI-PROPE" "$1/stdout.txt" || { echo "no notice on standard output"; exit 1; }
