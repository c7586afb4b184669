#!/usr/bin/env bash
# Calcium ions of 1 GeV per nucleon on thin calcium with the QMD generator run with its
# potentials (RQMDFLAG WHAT(1) < 0): the events are accepted; the generator's unit (26) shows
# the potential between all baryons and the soft Skyrme equation of state at each attempt, the
# version report of the constraint step once, and no failure of the pending energy correction;
# a second run from the same seeds repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]
lines = open(f"{work}/fort.26", errors="replace").read().split("\n")
def count(s):
    return sum(s in l for l in lines)
pot = count("-8- potential between all baryons")
eos = count(" qmd skyrme   alpha= -0.437  beta=  0.385 gamma=  1.167")
soft = count(" soft e.o.s")
if pot < 1 or pot != eos or eos != soft:
    sys.exit(f"potential/skyrme/soft lines: {pot} {eos} {soft}, expected equal and at least 1")
if count(" r e l h a m  propagates the particles") != 1:
    sys.exit("the constraint step's version report is not there exactly once")
if count("version devo 2.3 --10-sep-96") != 1:
    sys.exit("the constraint step's version text is not there exactly once")
if count("-8- relham:problem with pcorr") != 0:
    sys.exit("the pending energy correction ran out of its band")
listing = open(f"{work}/fort.11", errors="replace").read()
if "Total number of primaries run:             50" not in listing:
    sys.exit("the run did not complete its 50 histories")
PY
exec "$here/rerun_same.sh" "$@"
