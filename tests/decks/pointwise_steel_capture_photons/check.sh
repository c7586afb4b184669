#!/usr/bin/env bash
# 2 MeV neutrons on 20 cm of stainless steel SS304 with point-wise data: the capture photons
# leaving both faces per source neutron, per 1 MeV bin of 2-10 MeV, against the library's groups
# run here from the same deck (LOW-NEUT without point-wise data).  Both are scored in the
# library's 42 photon groups; each group's photons are spread evenly over its width into the
# 1 MeV bins, as the groups draw a photon's energy, so that a line (iron-56's 7.646 MeV) falls
# into the same bins in both.  Four runs of each (this deck and three more seeds, 400000
# histories each), their spread giving the errors.  Every 1 MeV bin of 2-10 MeV and the whole
# of 2-10 MeV must be within 10 % of the groups', or four standard errors of the ratio where
# that is more.
#
# Measured with ten runs of 600000 histories of each: 2-10 MeV per 1 MeV bin 1.05-1.13 (+-
# 0.02-0.04) of the groups' (1.08 +- 0.01 in all).  Before, the photon tables' continuum
# means took equal weights for unequal quantile intervals, and capture's photons, bound by
# Q + E A/(A+1), were scaled down to 0.63-0.92 of the evaluations': 0.79-0.85 per bin of
# 2-8 MeV.  The point-wise slab captures about 6 % more neutrons than the groups (55Fe 1.06 +-
# 0.03, 59Ni 1.066 +- 0.014, 56Mn 1.04 +- 0.02 of the groups'), the photons per capture
# being the library's within 0.2 % (CTest pointwise_data): what is left above 1 is the
# neutrons', not the photons'.
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q ' \*\*\* Point-wise photon data file: .*260560-293.pwg' "$work/fort.11" ||
  { echo "the photon tables of Fe-56 were not read"; exit 1; }
mkdir "$work/pw0"
cp "$work/fort.21" "$work/fort.22" "$work/pw0/"
pids=()
for s in 11 22 33; do
  mkdir "$work/pw$s"
  sed "s/^START/RANDOMIZ          1.$(printf '%10s' "$s.")\nSTART/" "$folder/deck.inp" > "$work/pw$s/deck.inp"
  cp "$work/fort.1" "$work/pw$s/"
  (cd "$work/pw$s" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1) & pids+=($!)
done
for s in 0 11 22 33; do
  mkdir "$work/gr$s"
  grep -v '^LOW-NEUT' "$folder/deck.inp" > "$work/gr$s/deck.inp"
  if [ $s != 0 ]; then
    sed -i "s/^START/RANDOMIZ          1.$(printf '%10s' "$s.")\nSTART/" "$work/gr$s/deck.inp"
    cp "$work/fort.1" "$work/gr$s/"
  fi
  (cd "$work/gr$s" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1) & pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
PYTHONPATH="$folder/.." /usr/bin/python3 - "$work" <<'PY'
import math, sys
from printed_bins import bins as printed
work = sys.argv[1]
def groups(path):
    """(low, high, photons per source neutron) of each photon group of an USRBDX file."""
    return [(lo, hi, x * (hi - lo) * 2 * math.pi) for lo, hi, x in printed(path)]
def bins(run):
    """Photons leaving both faces per 1 MeV bin of 2-10 MeV, and in all of 2-10 MeV."""
    g = [(lo, hi, x + y[2]) for (lo, hi, x), y in
         zip(groups(run + "/fort.21"), groups(run + "/fort.22"))]
    out = []
    for k in range(2, 10):
        a, b = k * 1e-3, (k + 1) * 1e-3
        out.append(sum(x * max(0.0, min(b, hi) - max(a, lo)) / (hi - lo) for lo, hi, x in g))
    return out + [sum(out)]
def mean_err(runs):
    vals = [bins(r) for r in runs]
    n = len(vals)
    m = [sum(v[i] for v in vals) / n for i in range(len(vals[0]))]
    s = [math.sqrt(sum((v[i] - m[i]) ** 2 for v in vals) / (n - 1) / n) for i in range(len(m))]
    return m, s
pw, spw = mean_err(["%s/pw%d" % (work, s) for s in (0, 11, 22, 33)])
gr, sgr = mean_err(["%s/gr%d" % (work, s) for s in (0, 11, 22, 33)])
bad = []
for i, (a, sa, b, sb) in enumerate(zip(pw, spw, gr, sgr)):
    name = "%d-%d MeV" % (i + 2, i + 3) if i < 8 else "2-10 MeV"
    r = a / b
    sr = r * math.sqrt((sa / a) ** 2 + (sb / b) ** 2)
    print("photons leaving, %s: point-wise %.4g, groups %.4g per source neutron: %.3f +- %.3f "
          "of the groups'" % (name, a, b, r, sr))
    if abs(r - 1) > max(0.10, 4 * sr):
        bad.append("%s: %.3f +- %.3f of the groups'" % (name, r, sr))
if bad:
    sys.exit("; ".join(bad))
PY
