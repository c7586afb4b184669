#!/usr/bin/env bash
# Protons of 1 GeV on thin lead: the inelastic hadron-nucleon collisions of the cascade make
# charged pions, more positive than negative ones; protons leave; kaons (below their production
# threshold on a nucleon at rest) may be absent.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
DECKS=$here python3 - "$1" <<'PY' || exit 1
import os, sys
sys.path.insert(0, os.environ["DECKS"])
from binary_records import yields
plus, minus = (sum(yields(f"{sys.argv[1]}/fort.{u}")) for u in (31, 32))
if not plus > minus > 0:
    sys.exit("positive pion yield %g, negative %g" % (plus, minus))
PY
exec "$here/cascade_hadron_yields.sh" "$@" 31:1 32:1 33:0 34:0 35:1
