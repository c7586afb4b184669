#!/usr/bin/env bash
# Thermal neutrons in point-wise water scatter on bound hydrogen: below the point-wise range of
# bound hydrogen (3.059 eV) its collisions take the group data of the medium, with the library's
# thermal law of H in H2O, and the listing says so.  Four runs of 100000 histories (seeds 1-4)
# in each of three modes: point-wise (this deck), group-wise, and point-wise with free-gas
# hydrogen.  The mean energy of the fluence below 0.414 eV and the fluence from 0.414 to 3.06 eV
# per source neutron of the point-wise runs agree with the group-wise runs within 4 standard
# errors (of the means of four runs), and both lie more than 8 standard errors from the
# free-gas runs (mean energy 0.0568 eV bound, 0.0556 eV free; the 0.4-3 eV fluence 7 % lower
# with free gas).
set -euo pipefail
work=$1
exe=$2
deck=$3
grep -q '^ \*\*\* Bound hydrogen: point-wise cross sections from  3.059E-09 GeV; below, the group data of its medium with their bound thermal law (H in H2O) \*\*\*$' "$work/fort.11" ||
  { echo "the listing does not say what bound hydrogen takes below its point-wise range"; exit 1; }
if grep -q 'No bound pointwise' "$work/fort.11"; then echo "the old bound-hydrogen line is back"; exit 1; fi
run() { # mode seed: a run in $work/<mode><seed>
  local mode=$1 seed=$2 dir="$work/$1$2"
  mkdir "$dir"
  case $mode in
    pw) cp "$deck/deck.inp" "$dir/deck.inp" ;;
    gw) sed 's/^LOW-NEUT .*$/LOW-NEUT          0.        0.        0.        0.        0.       -1./' "$deck/deck.inp" > "$dir/deck.inp" ;;
    free) sed 's/^LOW-NEUT .*$/&\nLOW-MAT     HYDROGEN        1.       31.      296.                    HYDROG-1/' "$deck/deck.inp" > "$dir/deck.inp" ;;
  esac
  if [ "$seed" != 1 ]; then
    # another main seed: the seed file of the first run is not accepted and the run starts afresh
    cp "$work/fort.1" "$dir/fort.1"
    sed -i "s/^START .*\$/RANDOMIZ          1.$(printf '%10s' "$seed.")\n&/" "$dir/deck.inp"
  fi
  (cd "$dir" && "$exe" < deck.inp > stdout.txt 2>&1) || { echo "run $mode $seed failed"; exit 1; }
}
mkdir "$work/pw1" && cp "$work/fort.22" "$work/pw1/fort.22"
for seed in 2 3 4; do run pw $seed; done
for seed in 1 2 3 4; do run gw $seed; run free $seed; done
grep -q 'H-1 free gas' "$work/free1/stdout.txt" || { echo "the free-gas runs do not take free hydrogen"; exit 1; }
PYTHONPATH="$deck/.." /usr/bin/python3 - "$work" <<'PY'
import math, re, sys
from group_fluence import group_fluence
import numpy as np
work = sys.argv[1]

def measures(path):
    """Mean energy (eV) of the fluence below 0.414 eV, and the fluence from 0.414 to 3.06 eV."""
    phi, edges = group_fluence(path)
    mid = np.sqrt(edges[:-1] * edges[1:])
    th = edges[:-1] <= 0.4141
    ep = (edges[1:] >= 0.4139) & (edges[:-1] <= 3.061)
    return np.array([np.dot(phi[th], mid[th]) / phi[th].sum(), phi[ep].sum()])

res = {}
for mode in ("pw", "gw", "free"):
    m = np.array([measures("%s/%s%d/fort.22" % (work, mode, s)) for s in (1, 2, 3, 4)])
    res[mode] = (m.mean(axis=0), m.std(axis=0, ddof=1) / 2)
fail = False
for i, what in enumerate(("mean thermal energy (eV)", "fluence 0.414-3.06 eV (cm-2)")):
    (pw, spw), (gw, sgw), (fr, sfr) = [(res[k][0][i], res[k][1][i]) for k in ("pw", "gw", "free")]
    dgw = (pw - gw) / math.hypot(spw, sgw)
    dfr = (pw - fr) / math.hypot(spw, sfr)
    dgf = (gw - fr) / math.hypot(sgw, sfr)
    print("%s: point-wise %.5g +- %.2g, group-wise %.5g +- %.2g, free gas %.5g +- %.2g; "
          "point-wise - group-wise %+.2f s.e., point-wise - free gas %+.1f s.e."
          % (what, pw, spw, gw, sgw, fr, sfr, dgw, dfr))
    if abs(dgw) > 4:
        print("  point-wise water is not the group-wise bound run within 4 standard errors")
        fail = True
    if abs(dfr) < 8 or abs(dgf) < 8:
        print("  bound and free-gas hydrogen are not told apart by 8 standard errors")
        fail = True
sys.exit(1 if fail else 0)
PY
