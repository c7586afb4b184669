#!/usr/bin/env bash
# Standard output, where a new user looks first, carries the cure of the listing's message:
# the lines of expect.txt after the reason of the stop, and no echo of the numbers of an
# earlier card (an unknown card is shown as typed).
set -u
work=$1; deck=$3
python3 - "$work/stdout.txt" "$deck/expect.txt" <<'PY'
import sys
out = open(sys.argv[1]).read()
reason = out.split(" *** Reason:\n", 1)
if len(reason) != 2:
    sys.exit("no reason on standard output:\n" + out)
for want in open(sys.argv[2]).read().splitlines():
    if want.startswith(" ***** Next control card") or want.startswith("  ****"):
        continue
    if want not in reason[1]:
        sys.exit(f"standard output lacks {want!r}:\n{out}")
if "0.000       0.000" in out:
    sys.exit("standard output echoes numbers that the card does not hold:\n" + out)
PY
