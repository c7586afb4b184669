#!/usr/bin/env bash
# START initialises the neutrino generators: the summary line between its blank lines on the
# listing; the cross-section tables of the installation are missing, so the file opener's
# message follows, unit 15 names the file, and the run goes on to its end.
set -euo pipefail
work=$1
python3 - "$work/fort.11" <<'PY'
import sys
text = open(sys.argv[1], errors="replace").read()
block = "\n\n\n ****  Neutrino generators initialized  F  T  T ****\n\n"
if block not in text:
    print("no neutrino summary between its blank lines"); sys.exit(1)
PY
grep -qx ' !!! error in opening nunstab.data' "$work/fort.15" ||
  { echo "unit 15 does not name nunstab.data"; exit 1; }
grep -q 'All cases handled by Feeder' "$work/fort.11" || { echo "the run did not end"; exit 1; }
