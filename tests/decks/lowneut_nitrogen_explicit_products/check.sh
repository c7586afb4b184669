#!/usr/bin/env bash
# The explicit two-body products of the groups' nitrogen-14 (n,p) and boron-10 (n,alpha) are
# counted once, at the reaction, as products of low-energy neutrons: in each region the 14C and
# 1H (nitrogen) and the 7Li and 4He (boron) per source neutron equal each other (one of each per
# reaction) and the region's neutron fluence (USRTRACK, in the library's groups) times the atom
# density (the listing's) times the evaluated cross section, MF3 MT103 of N-14 and MT107 of B-10
# of the ENDF/B-VIII.1 files the library takes (data/sources/endfb81), averaged over each group
# in ln E (the library's 1/E weighting below 1 MeV).  Neither is counted again where it stops,
# in its region or the next: the estimators of the products of anything else stay empty.  At a
# 1 keV source nothing else makes these nuclei (N-14 (n,alpha) and the others open above 0.1 MeV).
# Five runs of 2e5 histories (RANDOMIZ with seeds 1001 .. 1005); the ratio's standard error is
# the larger of the one from their spread and the counting one.  Window: 2 % (the thermal
# groups' Maxwellian against their mean in ln E), or four standard errors where wider.
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
for seed in 1001 1002 1003 1004 1005; do
  dir="$work/run-$seed"
  mkdir -p "$dir"
  sed -e "s/^START          2e+04/RANDOMIZ         1.$(printf '%10s' "$seed.")\nSTART          2e+05/" \
    "$folder/deck.inp" > "$dir/deck.inp"
  printf '%040d\n' 0 > "$dir/fort.1"
  (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
    { echo "seed $seed: exit status $?"; exit 1; }
done
mkdir -p "$work/endf"
tar -xJf "$root/data/sources/endfb81/neutrons-subset.tar.xz" -C "$work/endf" \
  neutrons/n-007_N_014.endf neutrons/n-005_B_010.endf
/usr/bin/python3 - "$work" "$root" <<'PY'
import math, os, re, subprocess, sys
work, root = sys.argv[1:]
sys.path.insert(0, os.path.join(root, "data", "generators", "neutron_library"))
import endf  # noqa: E402
sys.path.insert(0, os.path.join(root, "tests", "decks"))
from estimator_tables import density, resnucle, usrtrack  # noqa: E402
tools = os.path.join(root, "tools")
runs = sorted(d for d in os.listdir(work) if d.startswith("run-"))
HISTORIES = 2e5
VOLUME = {"NIT": 33510.322, "BOR": 5282.0644}


def group_sigma(table):
    def sigma(lo, hi):
        n = 64
        total = 0.0
        for i in range(n):
            e = math.exp(math.log(lo) + (i + 0.5) / n * math.log(hi / lo)) * 1e9
            if table.x[0] <= e <= table.x[-1]:
                total += float(table(e))
        return total / n
    return sigma


n14 = endf.Evaluation(os.path.join(work, "endf", "neutrons", "n-007_N_014.endf"))
b10 = endf.Evaluation(os.path.join(work, "endf", "neutrons", "n-005_B_010.endf"))
cases = [("NIT", "NITRO-14", ("14C", "1H"), group_sigma(n14.mf3(103))),
         ("BOR", "BORON-10", ("7Li", "4He"), group_sigma(b10.mf3(107)))]
listing0 = os.path.join(work, runs[0], "fort.11")
bad = []
tables = [resnucle(os.path.join(work, r, "fort.21")) for r in runs]
fluences = [usrtrack(os.path.join(work, r, "fort.22")) for r in runs]
for reg, mat, (heavy, light), sigma in cases:
    n = density(listing0, mat)
    ratios, counted = [], 0.0
    for t, f in zip(tables, fluences):
        low, high = t["R%sLOW" % reg], t["R%sHIGH" % reg]
        got = low.get(heavy, 0.0)
        if abs(low.get(light, 0.0) - got) > 1e-6 * got:
            bad.append("%s: %s %.6g and %s %.6g differ" % (reg, heavy, got, light,
                                                         low.get(light, 0.0)))
        if high:
            bad.append("%s: counted where they stop: %s" % (reg, high))
        counted += got * VOLUME[reg] * HISTORIES
        want = n * sum(phi * sigma(lo, hi) for lo, hi, phi in f["F" + reg])
        ratios.append(got / want)
    k = len(ratios)
    mean = sum(ratios) / k
    se = max(math.sqrt(sum((x - mean) ** 2 for x in ratios) / (k - 1) / k),
             mean / math.sqrt(max(counted, 1.0)))
    win = max(0.02, 4 * se)
    print("%s %s: %.4f +- %.4f of fluence x cross section (%d counted, window %.4f)"
          % (mat, heavy, mean, se, counted, win))
    if abs(mean - 1) > win:
        bad.append("%s %s is %.4f of fluence x cross section, not 1 +- %.4f"
                   % (mat, heavy, mean, win))
if bad:
    print("\n".join(bad[:10]))
    sys.exit(1)
PY
