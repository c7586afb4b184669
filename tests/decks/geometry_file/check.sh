#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The deck itself ran where its geometry file is missing, and had to stop.  Here it runs again
# beside target.geo: the geometry comes from that file, its printout goes to target.out, and the
# passes of the deck (written with names) that do not read the geometry pass over the file too.
set -u
work=$1; exe=$2; here=$3
mkdir "$work/with_file" && cd "$work/with_file" || exit 1
cp "$here/target.geo" . || exit 1
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt || { echo "run beside target.geo failed"; exit 1; }
fail=0
# A whole line of the file, trailing blanks aside.
has() { sed 's/ *$//' "$1" | grep -qxF -- "${2%"${2##*[! ]}"}" || { echo "$1: missing line: '$2'"; fail=1; }; }
has fort.11 ' *** Geometry input  unit #  20 file: target.geo'
has fort.11 ' *** Geometry output unit #  21 file: target.out'
[ "$(grep -c 'Geometry input  unit' fort.11)" -eq 1 ] || { echo "geometry banner not once"; fail=1; }
has fort.11 '  Accuracy parameter:  3.89E-04 suggested:  3.89E-04'
has fort.11 ' All cases handled by Feeder.'
has target.out ' Number of input regions       3'
has target.out ' All region volumes set to 1'
has target.out ' Region n.        3 TGT     '
grep -q 'Body data' fort.11 && { echo "body listing on the listing instead of target.out"; fail=1; }
# The translation directive of the file moved the target to z = 0 .. 20.
grep -A1 '^ Body n.        3  RPP  target' target.out | tail -1 | grep -q ' 0.000000  *20.00000 *$' ||
  { echo "target not translated"; fail=1; }
# The regions named on the ASSIGNMA cards are the regions of the file.
[ "$(grep -c '^ \*\*\*\*\* Next control card \*\*\*\*\*   ASSIGNMA' fort.11)" -eq 3 ] || fail=1
exit $fail
