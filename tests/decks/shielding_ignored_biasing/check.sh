#!/usr/bin/env bash
# Standard output tells of the ignored EXPTRANS card as the listing does; the same card with
# region names instead of numbers stops, and its message says that the card takes numbers.
# The shielding defaults take point-wise data for the iron, whose files are installed; with
# silver in the last layer (no files) the silver stays group-wise and START says why; a LOW-NEUT
# card with WHAT(6) blank keeps the point-wise data, one with WHAT(6) < 0 keeps the groups.
set -u
work=$1
exe=$2
deck=$3/deck.inp
fail=0
for line in " **** EXPTRANS for regions 3 to 12 in steps of 1: the region-wise exponential transform is not available ****" \
            " **** the card is ignored and the run goes on without it ****"; do
  grep -qxF -- "$line" "$work/stdout.txt" || { echo "standard output lacks: '$line'"; fail=1; }
done
names="$work/names"
mkdir -p "$names"
sed 's/^EXPTRANS 1.0 0.5 0 3 12 0$/EXPTRANS 1.0 0.5 0 L1 L10 0/' "$deck" > "$names/deck.inp"
grep -q '^EXPTRANS 1.0 0.5 0 L1 L10 0$' "$names/deck.inp" || { echo "no EXPTRANS card to rename"; exit 1; }
(cd "$names" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt)
status=$?
[ $status -ne 0 ] || { echo "region names on EXPTRANS: exit status 0, expected a stop"; fail=1; }
for f in stdout.txt fort.11; do
  for line in " *** The 4th field L1         of the following input card ***" \
              " *** does not contain a valid formatted real number    ***" \
              " *** EXPTRANS by region takes region numbers, not region names, in WHAT(4) to WHAT(6) ***"; do
    grep -qxF -- "$line" "$names/$f" || { echo "$f of the run with region names lacks: '$line'"; fail=1; }
  done
done
pointwise=" *** Pointwise cross sections activated for Xsec element IRON ***"
grep -qxF -- "$pointwise" "$work/fort.11" || { echo "fort.11 lacks: '$pointwise'"; fail=1; }
grep -q "which this run takes group-wise" "$work/stdout.txt" &&
  { echo "the shielding run offers point-wise data it should take"; fail=1; }

# One variant of the deck: its name, and a sed script applied to the deck (2 histories).
variant() {
  mkdir -p "$work/$1"
  sed -e 's/^START 20 0 0 0 0 0$/START 2 0 0 0 0 0/' -e "$2" "$deck" > "$work/$1/deck.inp"
  (cd "$work/$1" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
    { echo "$1: exit status $?"; fail=1; }
}
lowneut() { printf 'LOW-NEUT         0.0       0.0       0.0       0.0       0.0%10s' "$1"; }

variant silver 's/^ASSIGNMA        IRON        L1       L10$/ASSIGNMA        IRON        L1        L9\nASSIGNMA      SILVER       L10/'
grep -q '^ASSIGNMA      SILVER       L10$' "$work/silver/deck.inp" || { echo "no silver layer"; fail=1; }
python3 - "$work/silver/fort.11" <<'PY' || fail=1
import sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
want = [" *** Pointwise cross sections activated for Xsec element IRON ***",
        " *** Point-wise data taken where installed; these media stay group-wise:",
        " ***   SILVER (no point-wise file for AG-107, AG-109)"]
at = [lines.index(w) if w in lines else -1 for w in want]
if -1 in at or at[2] != at[1] + 1:
    print("silver: the listing lacks, or has out of order:", [w for w, a in zip(want, at) if a < 0] or want)
    sys.exit(1)
if any("activated for Xsec element SILVER" in l for l in lines):
    print("silver: SILVER took point-wise data")
    sys.exit(1)
PY

variant blank "/^DEFAULTS/a $(lowneut '')"
grep -qxF -- "$pointwise" "$work/blank/fort.11" ||
  { echo "LOW-NEUT with WHAT(6) blank: fort.11 lacks '$pointwise'"; fail=1; }

variant groups "/^DEFAULTS/a $(lowneut -1.0)"
grep -q '^LOW-NEUT .*-1.0$' "$work/groups/deck.inp" || { echo "no LOW-NEUT card added"; fail=1; }
grep -q "Pointwise cross sections activated" "$work/groups/fort.11" &&
  { echo "LOW-NEUT WHAT(6) = -1: point-wise data taken"; fail=1; }
offer=" *** START: point-wise data are installed for IRON, which this run takes group-wise: LOW-NEUT WHAT(6) = 1"
grep -qF -- "$offer" "$work/groups/stdout.txt" ||
  { echo "LOW-NEUT WHAT(6) = -1: standard output lacks '$offer'"; fail=1; }
exit $fail
