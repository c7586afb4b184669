#!/usr/bin/env bash
# Natural lithium in point-wise mode takes both isotopes from their files (START says which set
# each comes from), and its tritium is the evaluations' own:
# 1. 14.1 MeV (this deck, 200000 histories): the 3H that RESNUCLE counts in the sphere equals the
#    neutron fluence per group folded with the point-wise files' Li-6 (n,t) and Li-7 break-up
#    level cross sections (the levels above the t + alpha threshold, 7Li's (n,n't)alpha) times
#    the atom densities, within 4 standard errors of the count (each history makes few tritons:
#    sqrt(2 x count / histories) bounds the error of the difference); about 0.29 from Li-6 and
#    0.43 from Li-7 per source neutron.  Without the break-up the Li-7 part is missing.
# 2. 14.1 MeV, point-wise against group-wise (200000 histories each): the Li-6 and the Li-7
#    tritium (the fluence folded as above) and the 3H and 4He that RESNUCLE counts agree within
#    2 % or 4 standard errors.  Without 7Li's (n,2n alpha) and (n,3n alpha) and 6Li's (n,2np)
#    (the files left them out) the point-wise Li-6 tritium was 0.943 +- 0.002 of the groups', the
#    Li-7 tritium 1.021 +- 0.001 and the 4He 0.973 +- 0.001; with them 0.996 +- 0.002, 1.002 +-
#    0.001 and 0.998 +- 0.001 (five runs of 400000 histories in each mode).
# 3. 1 MeV, point-wise and group-wise (200000 histories each): the Li-6 (n,t) reactions (the
#    fluence folded as above) agree within 4 standard errors (binomial: at most one absorption
#    per history, no multiplication below 1 MeV).
set -euo pipefail
work=$1
exe=$2
deck=$3
grep -q ' \*\*\* START: LITHIUM: point-wise LI-6 from the file 30060-293.pwx, LI-7 from the file 30070-293.pwx (the medium LITHIU-6 takes capture, (n,t) and (n,p) from the built-in Li-6 tables, its other reactions from the file)' "$work/stdout.txt" ||
  { echo "START does not say which sets natural lithium's isotopes take"; exit 1; }
grep -q ' \*\*\* Pointwise cross sections activated for Xsec element LITHIUM' "$work/fort.11" ||
  { echo "natural lithium is not point-wise"; exit 1; }
# The 1 MeV runs, point-wise and group-wise, and the 14.1 MeV group-wise run.
for mode in 1. -1.; do
  mkdir "$work/mev$mode"
  sed -e 's/^BEAM         -0.0141 /BEAM          -0.001 /' \
    -e "s/^LOW-NEUT .*\$/LOW-NEUT          0.        0.        0.        0.        0.$(printf '%10s' "$mode")/" \
    "$deck/deck.inp" > "$work/mev$mode/deck.inp"
  (cd "$work/mev$mode" && "$exe" < deck.inp > stdout.txt 2>&1) ||
    { echo "the 1 MeV run (LOW-NEUT WHAT(6) = $mode) failed"; exit 1; }
done
mkdir "$work/groups"
sed -e "s/^LOW-NEUT .*\$/LOW-NEUT          0.        0.        0.        0.        0.       -1./" \
  "$deck/deck.inp" > "$work/groups/deck.inp"
(cd "$work/groups" && "$exe" < deck.inp > stdout.txt 2>&1) ||
  { echo "the 14.1 MeV group-wise run failed"; exit 1; }
if grep -q 'Pointwise cross sections activated' "$work/groups/fort.11"; then
  echo "the 14.1 MeV group-wise run is point-wise"; exit 1
fi
grep -q 'Pointwise cross sections activated for Xsec element LITHIUM' "$work/mev1./fort.11" ||
  { echo "the 1 MeV point-wise run is not point-wise"; exit 1; }
if grep -q 'Pointwise cross sections activated' "$work/mev-1./fort.11"; then
  echo "the 1 MeV group-wise run is point-wise"; exit 1
fi
made() {
  /usr/bin/python3 "$deck/../../../tools/read_resnucle.py" "$1/fort.21" | awk -v n="$2" '$1 == n {print $4}'
}
tritium=$(made "$work" 3H)
data=$(dirname "$(readlink -f "$exe")")/data
PYTHONPATH="$deck/.." /usr/bin/python3 - "$work" "$data" "${tritium:-0}" "$(made "$work/groups" 3H)" \
  "$(made "$work" 4He)" "$(made "$work/groups" 4He)" <<'PY'
import math, re, struct, sys
from group_fluence import group_fluence
import numpy as np
work, data, tritium = sys.argv[1], sys.argv[2], float(sys.argv[3])
t_groups, he_pw, he_groups = (float(x or 0) for x in sys.argv[4:7])
HISTORIES = 200000
VOLUME = 113097.0  # cm3, the estimators' volume
# atoms per barn-cm: Li2O of density 2.013 with the program's natural lithium (6.940) and oxygen
NLI = 2 * 2.013 / (2 * 6.940 + 15.999) * 0.602214076
N6, N7 = 0.0759 * NLI, 0.9241 * NLI

def channels(path):
    """The channel tables of a point-wise file: {channel: (energies eV, cross sections b)}."""
    raw = open(path, "rb").read()
    recs, pos = [], 0
    while pos < len(raw):
        n = struct.unpack_from("<I", raw, pos)[0]
        recs.append(raw[pos + 4:pos + 4 + n])
        pos += n + 8
    nrc = struct.unpack("<3i", recs[0])[2]
    d = struct.unpack("<%di" % (3 * nrc), recs[2])
    out = {}
    for r in range(nrc):
        p = np.array(struct.unpack("<%df" % (2 * d[3 * r + 1]), recs[3 + r]), dtype=float)
        out[d[3 * r]] = (p[0::2] * 1e9, p[1::2])
    return out

def fold(phi, edges, tables):
    """Reactions per source neutron per atom per barn-cm of volume: the fluence of each group
    times the sum of the tables averaged over ln E in the group."""
    total = 0.0
    for e, s in tables:
        sg = np.empty(len(phi))
        for g in range(len(phi)):
            x = np.exp(np.linspace(np.log(edges[g + 1]), np.log(edges[g]), 64))
            sg[g] = np.mean(np.interp(x, e, s, left=s[0] * np.sqrt(e[0] / x[0]), right=0.0))
        total += float(np.dot(phi, sg))
    return total * VOLUME

li6 = channels(data + "/30060-293.pwx")
li7 = channels(data + "/30070-293.pwx")
# Li-7's levels: channel 7 + j is level j + 1 of the inelastic block; those above 2.467 MeV
# break up.  The level energies come from each channel's threshold, E_level (A+1)/A.
breakup = []
for ch in range(7, 47):
    if ch in li7:
        e, s = li7[ch]
        start = e[np.argmax(s > 0)]
        if start * 7.0 / 8.0 > 2.467e6:
            breakup.append(li7[ch])
if len(breakup) < 20:
    sys.exit("only %d Li-7 levels above the t + alpha threshold" % len(breakup))
phi, edges = group_fluence(work + "/fort.22")
from6 = N6 * fold(phi, edges, [li6[66]])
from7 = N7 * fold(phi, edges, breakup)
made = tritium * VOLUME
sigma = math.sqrt(2 * made / HISTORIES)
print("14.1 MeV: 3H made %.4f per source neutron; fluence folded: Li-6 (n,t) %.4f + Li-7 "
      "break-up %.4f = %.4f (%+.2f standard errors)"
      % (made, from6, from7, from6 + from7, (made - from6 - from7) / sigma))
if abs(made - from6 - from7) > 4 * sigma:
    sys.exit("the tritium made is not the folded Li-6 (n,t) and Li-7 break-up reactions")
# Point-wise against group-wise at 14.1 MeV: each isotope's tritium and the 3H and 4He counted;
# the error of each as that of a count of it (sqrt(2 x count / histories) for each run).
g6 = N6 * fold(*group_fluence(work + "/groups/fort.22"), [li6[66]])
g7 = N7 * fold(*group_fluence(work + "/groups/fort.22"), breakup)
bad = []
for name, p, g in (("Li-6 3H", from6, g6), ("Li-7 3H", from7, g7), ("3H counted", made,
                   t_groups * VOLUME), ("4He counted", he_pw * VOLUME, he_groups * VOLUME)):
    s = math.sqrt(2 * p / HISTORIES + 2 * g / HISTORIES)
    print("14.1 MeV: %s per source neutron, point-wise %.4f, group-wise %.4f (ratio %.4f, %+.2f "
          "standard errors)" % (name, p, g, p / g if g > 0 else 0, (p - g) / s if s > 0 else 0))
    if not g > 0 or abs(p - g) > max(0.02 * g, 4 * s):
        bad.append(name)
if bad:
    sys.exit("point-wise %s at 14.1 MeV not the group-wise within 2 %% or 4 standard errors"
             % ", ".join(bad))
pw = N6 * fold(*group_fluence(work + "/mev1./fort.22"), [li6[66]])
gw = N6 * fold(*group_fluence(work + "/mev-1./fort.22"), [li6[66]])
sig = math.sqrt(pw * (1 - pw) / 200000 + gw * (1 - gw) / 200000)
print("1 MeV: Li-6 (n,t) per source neutron, point-wise %.4f, group-wise %.4f (ratio %.4f, "
      "%+.2f standard errors)" % (pw, gw, pw / gw, (pw - gw) / sig))
if abs(pw - gw) > 4 * sig:
    sys.exit("point-wise Li-6 (n,t) at 1 MeV is not the group-wise within 4 standard errors")
PY
