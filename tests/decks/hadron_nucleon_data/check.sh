#!/usr/bin/env bash
# A proton run reads the meson-nucleon and elastic-scattering data files from the build's data
# directory (VRUPRO unset) and names their paths; the same deck with VRUPRO pointing at a
# directory whose "elasct.bin" is cut short stops with a line naming the file and a non-zero
# status, on the listing, unit 15 and standard output; a copy whose break-point header is
# inconsistent stops with the inconsistency line last on the listing.
set -euo pipefail
work=$1
exe=$2
deck=$3
for what in "Meson-nucleon data file" "Elastic scattering data file"; do
  line=$(grep "^ \*\*\* $what: " "$work/fort.11") || { echo "no path listed for the $what"; exit 1; }
  path=${line#* *** $what: }
  [ -f "$path" ] || { echo "listed $what $path does not exist"; exit 1; }
done
data=$(dirname "$path")
broken=$(mktemp -d "${TMPDIR:-/tmp}/voran_vrupro_XXXXXX")
trap 'rm -rf "$broken"' EXIT
for f in "$data"/*; do ln -s "$f" "$broken/$(basename "$f")"; done
rm "$broken/elasct.bin"
head -c 1000 "$data/elasct.bin" > "$broken/elasct.bin"
run=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_XXXXXX")
status=0
(cd "$run" && VRUPRO="$broken" "$exe" < "$deck/deck.inp" > stdout.txt 2> stderr.txt) || status=$?
[ "$status" -ne 0 ] || { echo "a damaged elasct.bin did not stop the run"; exit 1; }
for out in fort.11 fort.15 stdout.txt; do
  grep -q "DATA FILE elasct.bin RECORD " "$run/$out" ||
    { echo "no line naming the damaged file in $out"; tail -5 "$run/$out"; exit 1; }
done
rm -rf "$run"
# A copy whose break-point header says 101 percentiles: the listing ends with the line of the
# inconsistent tables, and the run stops with a non-zero status.
rm "$broken/elasct.bin"
python3 - "$data/elasct.bin" "$broken/elasct.bin" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], "rb").read())
pos = 0
for _ in range(9):  # the elastic-scattering records
    pos += 8 + struct.unpack_from("<i", d, pos)[0]
assert struct.unpack_from("<4i", d, pos + 4) == (100, 25, 25, 6)
struct.pack_into("<i", d, pos + 4, 101)
open(sys.argv[2], "wb").write(d)
PY
run=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_XXXXXX")
status=0
(cd "$run" && VRUPRO="$broken" "$exe" < "$deck/deck.inp" > stdout.txt 2> stderr.txt) || status=$?
[ "$status" -ne 0 ] || { echo "an inconsistent break-point header did not stop the run"; exit 1; }
last=$(grep -v '^ *$' "$run/fort.11" | tail -1)
[ "$last" = "  **** Inconsistent parameters in the p_t B_slope rescaling file ****" ] ||
  { echo "the listing does not end with the inconsistency line: $last"; exit 1; }
rm -rf "$run"
