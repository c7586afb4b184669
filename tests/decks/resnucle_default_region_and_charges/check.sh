#!/usr/bin/env bash
# The estimator whose charge range is given on the card is listed without the note of the
# default range, and the note of the black hole is given for region 1 only.
set -u
cd "$1" || exit 1
given=$(awk '/Res. nuclei n.   3/{on=1; next} /Res. nuclei n./{on=0} on' fort.11 | head -5)
grep -q 'from the materials' <<<"$given" && { echo "estimator 3 has its range on the card, yet the note"; exit 1; }
[ "$(grep -c 'Region n. 1 is the black hole' fort.11)" = 1 ] || { echo "black-hole note not once"; exit 1; }
exit 0
