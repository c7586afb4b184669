#!/usr/bin/env bash
# End-to-end deck tests.  Every folder below tests/decks holds:
#   deck.inp     the input deck, run as "voran < deck.inp" in a scratch folder;
#   expect.txt   lines that must appear, in this order, in the listing (fort.11);
#   status       (optional) the expected exit status, 0 when absent ("nonzero": any failure);
#   check.sh     (optional) further checks, run as check.sh <work dir> <voran> <deck folder>.
#   LONG         (optional) the deck takes minutes: CTest labels it long (`make test-long`).
# usage: run_decks.sh <voran> [folder ...]   runs the decks of the folders given (default: all);
#        CTest runs each folder as a test of its own (deck_<folder>), so that they run in parallel.
# To regenerate expect.txt on purpose after a deliberate change of the listing, run
#   tests/decks/run_decks.sh <voran> --show <folder>
# and copy the lines that the feature is about from the listing it prints.
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--show" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_XXXXXX"); cd "$work"; "$exe" < "$here/$2/deck.inp"; echo "exit status $?" >&2; cat fort.11; exit 0
fi
folders=()
if [ $# -eq 0 ]; then
  for d in "$here"/*/; do folders+=("$d"); done
else
  for n in "$@"; do
    [ -f "$here/$n/deck.inp" ] || { echo "no deck folder $n"; exit 1; }
    folders+=("$here/$n/")
  done
fi
pass=0; fail=0
for d in "${folders[@]}"; do
  name=$(basename "$d")
  [ -f "$d/deck.inp" ] || continue
  work=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_XXXXXX")
  # The installation directory is the build's own data directory: VRUPRO is not set.
  (cd "$work" && env -u VRUPRO "$exe" < "$d/deck.inp" > stdout.txt 2> stderr.txt); status=$?
  want=0; [ -f "$d/status" ] && want=$(cat "$d/status")
  ok=1
  if [ "$want" = "nonzero" ]; then [ "$status" -ne 0 ] || ok=0; else [ "$status" -eq "$want" ] || ok=0; fi
  [ $ok -eq 1 ] || echo "$name: exit status $status, expected $want"
  # In a build with the address and undefined-behaviour sanitizers a report fails the deck, also
  # where the deck expects a stop.
  if grep -q -e 'runtime error: ' -e 'Sanitizer' "$work/stderr.txt"; then
    echo "$name: sanitizer report:"; grep -m3 -e 'runtime error: ' -e 'Sanitizer' "$work/stderr.txt"; ok=0
  fi
  if [ -f "$d/expect.txt" ]; then
    # Each expected line must be found after the previous one.
    python3 - "$work/fort.11" "$d/expect.txt" <<'PY' || ok=0
import sys
listing = open(sys.argv[1], errors="replace").read().split("\n")
pos = 0
for want in open(sys.argv[2]).read().split("\n"):
    if want == "":
        continue
    while pos < len(listing) and listing[pos] != want:
        pos += 1
    if pos == len(listing):
        print(f"missing line (or out of order): {want!r}")
        sys.exit(1)
    pos += 1
PY
  fi
  if [ -x "$d/check.sh" ]; then
    "$d/check.sh" "$work" "$exe" "$d" || ok=0
  fi
  if [ $ok -eq 1 ]; then pass=$((pass+1)); rm -rf "$work"; else fail=$((fail+1)); echo "$name: FAILED (kept in $work)"; fi
done
echo "decks: $pass passed, $fail failed"
[ $fail -eq 0 ]
