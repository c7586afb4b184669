#!/usr/bin/env bash
# The light nuclei of low-energy-neutron reactions in water are counted once, at the reaction,
# the same with point-wise data and with the groups: the 1H and 2H of the sphere per source
# neutron (RESNUCLE of the products of low-energy neutrons) against the sphere's neutron fluence
# (USRTRACK, in the library's groups) times the atom densities times the evaluated production
# cross sections:
#   1H: MT203 of O-16 (hydrogen itself makes no proton: the recoil protons of scattering on it
#     are no reaction products);
#   2H: MT204 of O-16 plus the radiative capture of H-1 (MT102, the d of n + p -> d + gamma).
# The groups take the group averages of an independent processing of the evaluations the
# library takes (tests/lowneutron/heating_gas_reference, H1.csv and O16.csv, their
# MT203/MT204 and H-1's capture); the point-wise run takes, for O-16, the sums over the reactions
# of the ENDF/B-VII.1 file of its point-wise set (data/sources/neutron-gapfill) of their protons
# and deuterons, averaged over each group in ln E and taken at 14.1 MeV in the source's group,
# and H-1's capture from the same reference (below 3 eV the bound hydrogen takes its groups).
# The water is H2O of density 1, natural oxygen as O-16 (O-17 and O-18 are 0.24 % of it).
# Five runs of 2e5 histories per mode (RANDOMIZ with seeds 1001 .. 1005); the ratio's standard
# error is the larger of the one from their spread and the counting one, 1/sqrt(n) for the n
# nuclei counted.  Windows: 3 % of the fluence times the cross section (the groups' averaging
# over the spectrum inside a group), or four standard errors where they are wider; the two
# modes' 1H, 2H and 4He agree within 5 %.  What is counted where it stops (the products of
# anything but a low-energy neutron) holds no nucleus a low-energy neutron made: its 1H, from
# the few recoil protons that scatter again on hydrogen, stays below 5 % of the reactions' 1H
# (counted where they stop, the recoil protons gave some 90 times that).
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
for mode in pw groups; do
  for seed in 1001 1002 1003 1004 1005; do
    dir="$work/$mode-$seed"
    mkdir -p "$dir"
    sed -e "s/^START          2e+04/RANDOMIZ         1.$(printf '%10s' "$seed.")\nSTART          2e+05/" \
      "$folder/deck.inp" > "$dir/deck.inp"
    if [ $mode = groups ]; then
      sed -i -e 's/^\(LOW-NEUT        260.       42.      0.02        0.       31.\)        1./\1/' \
        "$dir/deck.inp"
    fi
    printf '%040d\n' 0 > "$dir/fort.1"
    (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
      { echo "$mode seed $seed: exit status $?"; exit 1; }
  done
done
grep -q ' \*\*\* START: WATER: medium OXYGEN takes point-wise data' "$work/pw-1001/stdout.txt" ||
  { echo "the oxygen of WATER does not take point-wise data"; exit 1; }
if grep -q 'takes point-wise data' "$work/groups-1001/stdout.txt"; then
  echo "the group run takes point-wise data"
  exit 1
fi
mkdir -p "$work/endf"
tar -xJf "$root/data/sources/neutron-gapfill/neutron-gapfill.tar.xz" -C "$work/endf" \
  gapfill/n-008_O_016-ENDFB7.1.endf
/usr/bin/python3 - "$work" "$root" <<'PY'
import math, os, re, subprocess, sys
work, root = sys.argv[1:]
sys.path.insert(0, os.path.join(root, "data", "generators", "neutron_library"))
import endf  # noqa: E402
sys.path.insert(0, os.path.join(root, "tests", "decks"))
from estimator_tables import density, resnucle, usrtrack  # noqa: E402
tools = os.path.join(root, "tools")
REF = os.path.join(root, "tests", "lowneutron", "heating_gas_reference")
E0 = 0.0141  # GeV
VOLUME = 33510.322
HISTORIES = 2e5
# Atoms per barn cm of H2O of density 1 (standard atomic weights).
AVOGADRO = 0.602214076
N_H = 2 * AVOGADRO / (2 * 1.00794 + 15.9994)
N_O = N_H / 2


def reference(name, column):
    """{E low in GeV, rounded: group cross section in barn} of a reference file."""
    out, head = {}, None
    for line in open(os.path.join(REF, name)):
        if line.startswith("#"):
            continue
        p = line.strip().split(",")
        if head is None:
            head = p
            continue
        out[round(float(p[1]) * 1e-9, 15)] = float(p[head.index(column)])
    return out


def by_group(table):
    def sigma(lo, hi):
        key = min(table, key=lambda k: abs(k - lo))
        if abs(key - lo) > 1e-4 * lo:  # the fluence table prints five digits
            raise SystemExit("no reference group at %g GeV" % lo)
        return table[key]
    return sigma


class Summed:
    """The sum of the MF3 cross sections of the reactions mts, each times the number of
    particles of the kind it emits."""

    def __init__(self, ev, mts):
        present = {mt for (mf, mt) in ev.sections if mf == 3}
        self.parts = [(m, ev.mf3(mt)) for mt, m in mts.items() if mt in present]

    def __call__(self, e):
        return sum(m * float(t(e)) for m, t in self.parts if t.x[0] <= e <= t.x[-1])


def group_sigma(tab):
    """The mean over ln E in the group; the value at the source energy in the source's group."""
    def sigma(lo, hi):
        if lo <= E0 <= hi:
            return tab(E0 * 1e9)
        n = 64
        return sum(tab(math.exp(math.log(lo) + (i + 0.5) / n * math.log(hi / lo)) * 1e9)
                   for i in range(n)) / n
    return sigma


PROTONS = {103: 1, 28: 1, 41: 1, 42: 1, 44: 2, 45: 1, 111: 2, 112: 1, 115: 1, 116: 1}
DEUTERONS = {104: 1, 11: 1, 32: 1, 35: 1, 114: 1, 115: 1, 117: 1}
o16 = endf.Evaluation(os.path.join(work, "endf", "gapfill", "n-008_O_016-ENDFB7.1.endf"))
h1_capture = by_group(reference("H1.csv", "D_production_b"))
sigma = {
    "groups": {"1H": [(N_O, by_group(reference("O16.csv", "H_production_b")))],
               "2H": [(N_O, by_group(reference("O16.csv", "D_production_b"))),
                      (N_H, h1_capture)]},
    "pw": {"1H": [(N_O, group_sigma(Summed(o16, PROTONS)))],
           "2H": [(N_O, group_sigma(Summed(o16, DEUTERONS))), (N_H, h1_capture)]},
}
bad = []
mean_of = {}
for mode in ("pw", "groups"):
    runs = sorted(d for d in os.listdir(work) if d.startswith(mode + "-"))
    tables = [resnucle(os.path.join(work, r, "fort.21")) for r in runs]
    for nuc in ("1H", "2H"):
        ratios, counted = [], 0.0
        for r, t in zip(runs, tables):
            got = t["RLOW"].get(nuc, 0.0)
            counted += got * VOLUME * HISTORIES
            phi = usrtrack(os.path.join(work, r, "fort.22"))["FWAT"]
            want = sum(phi_g * sum(n * s(lo, hi) for n, s in sigma[mode][nuc])
                       for lo, hi, phi_g in phi)
            ratios.append(got / want)
        k = len(ratios)
        mean = sum(ratios) / k
        se = max(math.sqrt(sum((x - mean) ** 2 for x in ratios) / (k - 1) / k),
                 mean / math.sqrt(max(counted, 1.0)))
        win = max(0.03, 4 * se)
        print("%s %s: %.4f +- %.4f of fluence x cross section (%d counted, window %.4f)"
              % (mode, nuc, mean, se, counted, win))
        if abs(mean - 1) > win:
            bad.append("%s %s is %.4f of fluence x cross section, not 1 +- %.4f"
                       % (mode, nuc, mean, win))
    for nuc in ("1H", "2H", "4He"):
        mean_of[(mode, nuc)] = sum(t["RLOW"].get(nuc, 0.0) for t in tables) / len(tables)
    low = sum(t["RLOW"].get("1H", 0.0) for t in tables)
    high = sum(t["RHIGH"].get("1H", 0.0) for t in tables)
    print("%s: 1H counted where it stops %.4g of the reactions' 1H" % (mode, high / low))
    if not high < 0.05 * low:
        bad.append("%s: 1H counted where it stops is %.4g of the reactions' 1H" % (mode, high / low))
    for t in tables:
        for nuc, v in t["RALL"].items():
            if abs(v - t["RLOW"].get(nuc, 0.0) - t["RHIGH"].get(nuc, 0.0)) > 1e-4 * v:
                bad.append("%s: %s of all products is not the sum of both kinds" % (mode, nuc))
for nuc in ("1H", "2H", "4He"):
    r = mean_of[("pw", nuc)] / mean_of[("groups", nuc)]
    print("%s point-wise / groups: %.4f" % (nuc, r))
    if abs(r - 1) > 0.05:
        bad.append("%s: point-wise %.4g, groups %.4g per cm3 per primary"
                   % (nuc, mean_of[("pw", nuc)], mean_of[("groups", nuc)]))
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY
