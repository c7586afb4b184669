#!/usr/bin/env bash
# Tracking regression: every deck below runs and each file it writes (seeds, dumps, listings,
# standard output and error; a dump by its SHA-256 checksum) must equal byte for byte the
# reference in ref/<case>/, recorded from an earlier build.  Only what changes from run to run
# or from one checkout to another is masked in text files first: the date and time of the
# banner, the paths of the data files, the times used, and the time per history of the progress
# table.
# The decks are the three 100-region geometries and the lattice of this folder (see
# make_decks.py) and the geometry decks of tests/decks.
# usage: run_regress.sh <voran>            compare with the references
#        run_regress.sh <voran> --record   (re)write the references after a deliberate change
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
record=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
decks=$(cd "$here/../decks" && pwd)
# case name, deck, folder whose files are copied beside it
cases=(
  "grid100 $here/grid100.inp -"
  "spheres100 $here/spheres100.inp -"
  "slabs100 $here/slabs100.inp -"
  "lattice64 $here/lattice64.inp -"
  "geometry_run $decks/geometry_run/deck.inp -"
  "geometry_fixed $decks/geometry_fixed/deck.inp -"
  "geometry_names $decks/geometry_names/deck.inp -"
  "geometry_debug $decks/geometry_debug/deck.inp -"
  "geometry_file $decks/geometry_file/deck.inp $decks/geometry_file"
  "lattice_rounding $decks/lattice_rounding/deck.inp -"
  "lattice_exact $decks/lattice_rounding/exact.inp -"
)
mask() {
  python3 - "$@" <<'PY'
import re, sys
for path in sys.argv[1:]:
  text = open(path, "rb").read().decode("latin-1")
  out = []
  for line in text.split("\n"):
      line = re.sub(r"DATE: .*", "DATE: <masked>", line)
      line = re.sub(r"((Nuclear|Meson-nucleon|Elastic scattering|Fluorescence|Photon cross-section|Form-factor|Bremsstrahlung|Compton profile|Low-energy neutron library) data file: ).*", r"\1<path>", line)
      m = re.match(r"^(.*(Total|Average|Maximum) (CPU )?time used[^:]*:)", line)
      if m:
          line = m.group(1) + " <t>"
      # Progress table rows: handled, left, can still be handled, time per history, time left,
      # stars.  The time per history is the fourth number.
      m = re.match(r"^(\s+\d+\s+-?\d+\s+-?\d+\s+)(\S+)(\s+\S+\s+\d+\s*)$", line)
      if m:
          line = m.group(1) + "<t>" + m.group(3)
      out.append(line)
  open(path, "wb").write("\n".join(out).encode("latin-1"))
PY
}
fail=0
for c in "${cases[@]}"; do
  read -r name deck extra <<< "$c"
  work=$(mktemp -d "${TMPDIR:-/tmp}/voran_regress_XXXXXX")
  [ "$extra" != "-" ] && cp "$extra"/*.geo "$work"/ 2>/dev/null
  (cd "$work" && env -u VRUPRO "$exe" < "$deck" > stdout.txt 2> stderr.txt; echo $? > status)
  texts=()
  for f in "$work"/*; do
    case $(basename "$f") in
      *.geo) rm -f "$f" ;;
      fort.*|stdout.txt|stderr.txt|*.out|status) texts+=("$f") ;;
      # The dumps are large: their checksum stands for them.
      *) sha256sum < "$f" > "$f.sha256"; rm -f "$f" ;;
    esac
  done
  mask "${texts[@]}"
  ref="$here/ref/$name"
  if [ "$record" = "--record" ]; then
    rm -rf "$ref"; mkdir -p "$ref"; cp "$work"/* "$ref"/
    rm -rf "$work"; continue
  fi
  ok=1
  for f in "$ref"/*; do
    b=$(basename "$f")
    if [ ! -f "$work/$b" ]; then echo "$name: $b not written"; ok=0
    elif ! cmp -s "$f" "$work/$b"; then
      echo "$name: $b differs from the reference"; diff "$f" "$work/$b" 2>/dev/null | head -10; ok=0
    fi
  done
  for f in "$work"/*; do
    [ -f "$ref/$(basename "$f")" ] || { echo "$name: $(basename "$f") written but not in the reference"; ok=0; }
  done
  if [ $ok -eq 1 ]; then rm -rf "$work"; else fail=1; echo "$name: FAILED (kept in $work)"; fi
done
[ "$record" = "--record" ] && { echo "references recorded"; exit 0; }
[ $fail -eq 0 ] && echo "tracking regression: all ${#cases[@]} decks identical"
exit $fail
