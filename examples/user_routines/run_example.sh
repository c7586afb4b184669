#!/usr/bin/env bash
# Checks that an executable built with the example's user routines uses them:
#   run_example.sh <voran executable with the example routines>
# 1. In the executable, source and the six mgdraw entries are the user's strong definitions,
#    not the library's weak defaults.
# 2. The example deck (USERDUMP of the source particles, three histories) runs, the listing
#    shows the user's sodraw line for every history, and the library's default dump file is
#    not written (the default sodraw would have created it).
# 3. The source is a working one: on a water target (water.inp, 20 histories of 100 to 290 MeV
#    protons) the balance offers the energy the source started and closes, and the target and
#    its dose mesh receive it (check_water.py).
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
fail=0

symbols=$(nm -C "$exe")
for f in 'source(int&)' 'sodraw()' 'mgdraw(int const&, int const&)' 'usdraw(' 'endraw(' \
         'bxdraw(' 'eedraw('; do
  echo "$symbols" | grep -F "voran::$f" | grep -q ' T ' \
    || { echo "voran::$f is not the user's definition"; fail=1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/voran_user_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt
status=$?
if [ $status -ne 0 ]; then
  echo "exit status $status"; cat stderr.txt; tail -20 fort.11; exit 1
fi
for h in 1 2 3; do
  grep -qF " USER SODRAW: history   $h, particle   1, weight  1.000" fort.11 \
    || { echo "missing user sodraw line for history $h"; fail=1; }
done
[ ! -e srcdump ] || { echo "the default dump file srcdump was written"; fail=1; }
[ $fail -eq 0 ] || tail -30 fort.11

# The template's protons: 0.1 + 0.01 (i - 1) GeV in history i, a mean of 0.195 GeV over 20.
mkdir water && cd water
"$exe" < "$here/water.inp" > stdout.txt 2> stderr.txt \
  || { echo "water run: exit status $?"; cat stderr.txt; tail -20 fort.11; exit 1; }
/usr/bin/python3 "$here/check_water.py" 0.195 || fail=1
exit $fail
