#!/usr/bin/env bash
# START initialises the neutrino generators: the summary line between its blank lines on the
# listing, then the header and generation date of the installed cross-section table. Run again
# with an installation directory that lacks the table (VRUPRO pointing to a copy of the build's
# data directory without it): the file opener's message follows the summary, unit 15 names the
# file, and the run goes on to its end.
set -euo pipefail
work=$1
exe=$2
d=$3
python3 - "$work/fort.11" "$work/fort.15" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
block = ("\n\n\n ****  Neutrino generators initialized  F  T  T ****\n\n"
         "\n\n *** Neutrino xsec file header: gen_nunstab.cpp GRV98-LO RES/DIS ***\n")
if block not in text:
    print("no neutrino summary followed by the table header"); sys.exit(1)
if not re.search(r"\n \*\*\* Neutrino xsec file generated on: .{32} \*\*\*\n", text):
    print("no generation date line of 32 characters"); sys.exit(1)
if "nunstab" in open(sys.argv[2], errors="replace").read():
    print("unit 15 mentions the table although it is installed"); sys.exit(1)
PY
grep -q 'All cases handled by Feeder' "$work/fort.11" || { echo "the run did not end"; exit 1; }

data=$(dirname "$exe")/data
[ -f "$data/nunstab.data" ] || { echo "the build's data directory has no nunstab.data"; exit 1; }
bare=$(mktemp -d "${TMPDIR:-/tmp}/voran_nodata_XXXXXX")
trap 'rm -rf "$bare"' EXIT
for f in "$data"/*; do [ "$(basename "$f")" = nunstab.data ] || ln -s "$f" "$bare/"; done
mkdir "$bare/run"
(cd "$bare/run" && VRUPRO="$bare/" "$exe" < "$d/deck.inp" > stdout.txt 2> stderr.txt) ||
  { echo "the run without the table failed"; exit 1; }
python3 - "$bare/run/fort.11" <<'PY'
import sys
text = open(sys.argv[1], errors="replace").read()
block = ("\n\n\n ****  Neutrino generators initialized  F  T  T ****\n\n"
         " *** Impossible to open file ***\n nunstab.data\n *** on unit    1 ***\n")
if block not in text:
    print("without the table: no summary followed by the file opener's message"); sys.exit(1)
PY
grep -qx ' !!! error in opening nunstab.data' "$bare/run/fort.15" ||
  { echo "unit 15 does not name nunstab.data"; exit 1; }
grep -q 'All cases handled by Feeder' "$bare/run/fort.11" ||
  { echo "the run without the table did not end"; exit 1; }
