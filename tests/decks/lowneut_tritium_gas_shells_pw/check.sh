#!/usr/bin/env bash
# The light nuclei of point-wise low-energy-neutron reactions are counted at the reaction: the
# 3H, 2H and 4He of the thin Li-6 shell, and the 1H and 4He of the thin iron-56 shell, per source neutron,
# against the shell's neutron fluence (USRTRACK, in the library's groups) times the atom density
# times the evaluated production cross section, averaged over each group in ln E and taken at
# 14.1 MeV in the source's group:
#   Li-6 3H: MF3 MT105 (n,t) of ENDF/B-VIII.1 (data/sources/endfb81, the evaluation of the
#     built-in lithium-6 tables; no other reaction of Li-6 makes a triton below 15 MeV, and the
#     file gives no MT205);
#   Li-6 2H and 4He: MT32 (n,n'd)alpha, and MT105 + MT32 + MT41 ((n,t), (n,n'd)alpha and
#     (n,2np)alpha) of that evaluation: the medium's reactions beside capture, (n,t) and (n,p)
#     come from the Li-6 point-wise file with their particles (with them taken from the groups
#     the shell made no 2H and 0.2 of its 4He);
#   Fe-56 1H and 4He: MT203 and MT207 as the sums over the reactions of the ENDF/B-VII.1 file of
#     the point-wise set (data/sources/neutrons-extra) of their protons and alphas, (n,p) and
#     (n,np), (n,alpha) and (n,n'alpha) (its MT5 is 0 below 20 MeV); at 14.1 MeV 0.1646 b and
#     0.0457 b, where an independent processing of the file gives 0.1634 b and 0.0457 b as the
#     averages of the 13.6-14.7 MeV group;
#   Li-7 3H: MF3 MT205 of ENDF/B-VIII.1 (the evaluation of the Li-7 point-wise set; its
#     tritons come from the break-up levels of (n,n't)alpha).
# Five runs of 2e6 histories (RANDOMIZ with seeds 1001 .. 1005); the ratio's standard error is
# the larger of the one from their spread and the counting one, 1/sqrt(n) for the n nuclei
# counted (each of weight 1), which five runs cannot estimate well.  Windows: 2 % (3H) and 3 % (1H, 4He) of the fluence times the cross section, or four
# standard errors where they are wider.  Li-6's tritons are counted analogue, one for each
# (n,t) event drawn in the shell (about 1.5e-3 per source neutron), not as the expected yield of
# every collision: 1e7 histories give some 15 000 of them, a standard error near 0.8 %, so the
# window is four of those, about 3.3 %, rather than 2 %.  Counted where the tritons stop instead
# (as before), a fifth of them were lost to the next shell, far outside.
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
for seed in 1001 1002 1003 1004 1005; do
  dir="$work/run-$seed"
  mkdir -p "$dir"
  sed -e "s/^START          2e+05/RANDOMIZ         1.$(printf '%10s' "$seed.")\nSTART          2e+06/" \
    "$folder/deck.inp" > "$dir/deck.inp"
  # A seed file with a check word of 0 is never accepted: the run starts from the card's seed.
  printf '%040d\n' 0 > "$dir/fort.1"
  (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
    { echo "seed $seed: exit status $?"; exit 1; }
done
grep -q ' \*\*\* START: LI6MET: medium LITHIU-6 takes point-wise data' "$work/run-1001/stdout.txt" ||
  { echo "Li-6 does not take point-wise data"; exit 1; }
grep -q ' \*\*\* START: FE56: medium FE-56 takes point-wise data' "$work/run-1001/stdout.txt" ||
  { echo "Fe-56 does not take point-wise data"; exit 1; }
mkdir -p "$work/endf"
tar -xJf "$root/data/sources/endfb81/neutrons-subset.tar.xz" -C "$work/endf" \
  neutrons/n-003_Li_006.endf neutrons/n-003_Li_007.endf
xz -dc "$root/data/sources/neutrons-extra/n-026_Fe_056-ENDF7.1.endf.xz" > "$work/endf/fe56.endf"
/usr/bin/python3 - "$work" "$root" <<'PY'
import math, os, re, subprocess, sys
work, root = sys.argv[1:]
sys.path.insert(0, os.path.join(root, "data", "generators", "neutron_library"))
import endf  # noqa: E402
sys.path.insert(0, os.path.join(root, "tests", "decks"))
from estimator_tables import density, resnucle, usrtrack  # noqa: E402
tools = os.path.join(root, "tools")
runs = sorted(d for d in os.listdir(work) if d.startswith("run-"))
E0 = 0.0141  # GeV


class Summed:
    """The sum of the MF3 cross sections of the reactions mts of an evaluation, each times the
    number of particles of the kind it emits."""

    def __init__(self, ev, mts):
        present = {mt for (mf, mt) in ev.sections if mf == 3}
        self.parts = [(m, ev.mf3(mt)) for mt, m in mts.items() if mt in present]

    def __call__(self, e):
        return sum(m * float(t(e)) for m, t in self.parts if t.x[0] <= e <= t.x[-1])


# Protons and alphas of the reactions (MT numbers) that emit them.
PROTONS = {103: 1, 28: 1, 41: 1, 42: 1, 44: 2, 45: 1, 111: 2, 112: 1, 115: 1, 116: 1}
ALPHAS = {107: 1, 22: 1, 24: 1, 25: 1, 29: 2, 30: 2, 35: 2, 36: 2, 45: 1, 108: 2, 109: 3,
          112: 1, 113: 2, 114: 1, 117: 1}


def group_sigma(tab):
    """Group cross section (barn): the mean over ln E in the group, the value at the source
    energy in the source's group."""
    def sigma(lo, hi):
        if lo <= E0 <= hi:
            return tab(E0 * 1e9)
        n = 64
        return sum(tab(math.exp(math.log(lo) + (i + 0.5) / n * math.log(hi / lo)) * 1e9)
                   for i in range(n)) / n
    return sigma


ev = {k: endf.Evaluation(os.path.join(work, "endf", f)) for k, f in (
    ("li6", "neutrons/n-003_Li_006.endf"), ("li7", "neutrons/n-003_Li_007.endf"),
    ("fe56", "fe56.endf"))}
listing0 = os.path.join(work, runs[0], "fort.11")
cases = [("3H", "LI6SH", "LI6MET", group_sigma(Summed(ev["li6"], {105: 1})), 0.02),
         ("2H", "LI6SH", "LI6MET", group_sigma(Summed(ev["li6"], {32: 1})), 0.03),
         ("4He", "LI6SH", "LI6MET", group_sigma(Summed(ev["li6"], {105: 1, 32: 1, 41: 1})), 0.03)]
li7_pw = " *** START: LI7MET: medium LITHIU-7 takes point-wise data" in open(
    os.path.join(work, runs[0], "stdout.txt"), errors="replace").read()
if not li7_pw:
    print("START does not say that LITHIU-7 takes point-wise data")
    sys.exit(1)
cases.append(("3H", "LI7SH", "LI7MET", group_sigma(Summed(ev["li7"], {205: 1})), 0.02))
cases += [("1H", "FESH", "FE56", group_sigma(Summed(ev["fe56"], PROTONS)), 0.03),
          ("4He", "FESH", "FE56", group_sigma(Summed(ev["fe56"], ALPHAS)), 0.03)]
volume = {"LI6SH": 660.2581, "LI7SH": 726.2315, "FESH": 795.3465}
histories = 2e6
bad = []
for nuc, shell, mat, sigma, target in cases:
    n = density(listing0, mat)
    ratios, counted = [], 0.0
    for r in runs:
        got = resnucle(os.path.join(work, r, "fort.21"))["R" + shell].get(nuc, 0.0)
        counted += got * volume[shell] * histories
        want = n * sum(phi * sigma(lo, hi) for lo, hi, phi in usrtrack(
            os.path.join(work, r, "fort.22"))["F" + shell])
        ratios.append(got / want)
    k = len(ratios)
    mean = sum(ratios) / k
    se = max(math.sqrt(sum((x - mean) ** 2 for x in ratios) / (k - 1) / k),
             mean / math.sqrt(max(counted, 1.0)))
    win = max(target, 4 * se)
    print("%s in %s: %.4f +- %.4f of fluence x cross section (%d counted, window %.4f)"
          % (nuc, shell, mean, se, counted, win))
    if abs(mean - 1) > win:
        bad.append("%s in %s is %.4f of fluence x cross section, not 1 +- %.4f"
                   % (nuc, shell, mean, win))
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY
