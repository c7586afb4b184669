#!/usr/bin/env bash
# Second run in the same folder: the existing fort.21 moves the mesh to unit 22 and both the
# standard output and the listing say where it goes, once, before the first history; then, with EVENTDAT on an existing
# "events.bin", the run stops at once with a non-zero status and says that the file exists.
work=$1 exe=$2 here=$3
cd "$work" || exit 1
fail() { echo "$1"; exit 1; }
[ -f fort.21 ] || fail "the first run wrote no fort.21"
cp fort.21 first.21
env -u VRUPRO "$exe" < "$here/deck.inp" > again.txt 2>&1 || fail "the second run failed"
# Said once, before the first history.
moved=' ***   USRBIN binning n.   1 "BoxMesh": unit 22, file fort.22, instead of unit 21; units passed over: 21 (fort.21 exists)'
grep -qxF -- "$moved" again.txt || fail "standard output does not say where the mesh went"
grep -qxF -- "$moved" fort.11 || fail "the listing does not say where the mesh went"
[ "$(grep -c 'fort.22' again.txt)" -eq 1 ] || fail "standard output names fort.22 more than once"
grep -qF "because its file fort.21 already exists" fort.11 || fail "the listing does not say why"
cmp -s fort.21 first.21 || fail "the existing fort.21 was changed"
[ -s fort.22 ] || fail "no mesh on fort.22"
# Event data on a file that exists.
printf 'earlier\n' > events.bin
sed 's/^START /EVENTDAT       -23.0                                                  events.bin\nSTART /' \
  "$here/deck.inp" > events.inp
env -u VRUPRO "$exe" < events.inp > events.txt 2>&1 && fail "EVENTDAT on an existing file ended with status 0"
grep -q 'events.bin" already exists' events.txt || fail "standard output does not say that events.bin exists"
grep -q 'events.bin" already exists' fort.11 || fail "the listing does not say that events.bin exists"
[ "$(cat events.bin)" = "earlier" ] || fail "the existing events.bin was changed"
exit 0
