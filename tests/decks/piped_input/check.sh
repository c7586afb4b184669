#!/usr/bin/env bash
# A deck given through a pipe is read in all its passes, exactly as the same deck from a file.
set -u
work=$1; exe=$2; here=$3
cd "$work" && mkdir piped && cd piped || exit 1
cat "$here/deck.inp" | "$exe" > /dev/null 2>&1 || { echo "piped run failed"; exit 1; }
a=$(grep -c 'Next control card' fort.11); b=$(grep -c 'Next control card' ../fort.11)
[ "$a" = "$b" ] || { echo "piped run read $a cards, file run $b"; exit 1; }
grep -q 'Unexpected end of input' fort.11 && { echo "piped run lost cards"; exit 1; }
exit 0
