#!/usr/bin/env bash
# A thin natural-iron shell (10-10.2 cm) around a 14.1 MeV point source: the heating (ENERGY less
# EM-ENRGY, the energy that charged particles and recoils leave) and the damage (DPA-SCO) of the
# point-wise data against those of the self-shielded groups, whose kermas and damage energies are
# the evaluations' MT301 and MT444 (CTest check_damage_energy).  Four runs of each (this deck
# and three more seeds; 1e6 histories each, a second or two), their spread giving the errors.
# The point-wise heating must be within 3 % of the groups' and the damage within 5 %, each
# widened by four standard errors of the ratio.  Measured 1.028 +- 0.009 and 1.027 +- 0.004
# (heating 1.025 while the charged channels' residual excitation that photons do not carry went
# nowhere);
# 1.114 +- 0.006 while iron-54's (n,p) and (n,alpha) particles went two-body to the ground state
# (the processed evaluation gives them no spectrum: they now leave the residual at the energy the
# reaction's photons carry, which START names as a model).
set -euo pipefail
work=$1
exe=$2
folder=$3
grep -q ' \*\*\* START: 260540-293.pwa: channels 64 65 68: the evaluation gives the particle of these reactions no spectrum; it goes two-body, isotropically, leaving the residual in one of the levels the evaluation gives the reaction by their cross sections, else at the energy its photons carry' "$work/stdout.txt" ||
  { echo "START does not name iron-54's two-body model"; exit 1; }
cp "$work/fort.21" "$work/pw0.21"
for s in 11 22 33; do
  mkdir "$work/pw$s"
  sed "s/^START/RANDOMIZ          1.$(printf '%10s' "$s.")\nSTART/" "$folder/deck.inp" > "$work/pw$s/deck.inp"
  cp "$work/fort.1" "$work/pw$s/"
  (cd "$work/pw$s" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
done
for s in 0 11 22 33; do
  mkdir "$work/gr$s"
  grep -v '^LOW-NEUT' "$folder/deck.inp" > "$work/gr$s/deck.inp"
  if [ $s != 0 ]; then
    sed -i "s/^START/RANDOMIZ          1.$(printf '%10s' "$s.")\nSTART/" "$work/gr$s/deck.inp"
    cp "$work/fort.1" "$work/gr$s/"
  fi
  (cd "$work/gr$s" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
done
/usr/bin/python3 - "$work" "$(dirname "$0")/../../../tools" <<'PY'
import math, sys
work, tools = sys.argv[1:]
sys.path.insert(0, tools)
import read_usrbin  # noqa: E402
def values(path):
    _, bins = read_usrbin.read(path)
    v = [float(b["values"][0]) for b in bins]
    return v[0] - v[1], v[2]  # heating, damage
pw = [values(work + ("/pw0.21" if s == 0 else "/pw%d/fort.21" % s)) for s in (0, 11, 22, 33)]
gr = [values(work + "/gr%d/fort.21" % s) for s in (0, 11, 22, 33)]
bad = []
for i, (what, tol) in enumerate((("heating", 0.03), ("damage", 0.05))):
    a = [p[i] for p in pw]
    b = [g[i] for g in gr]
    ma, mb = sum(a) / 4, sum(b) / 4
    sa = math.sqrt(sum((x - ma) ** 2 for x in a) / 3 / 4)
    sb = math.sqrt(sum((x - mb) ** 2 for x in b) / 3 / 4)
    r = ma / mb
    sr = r * math.sqrt((sa / ma) ** 2 + (sb / mb) ** 2)
    print("%s: point-wise %.5g, groups %.5g: %.4f +- %.4f of the groups'" % (what, ma, mb, r, sr))
    if abs(r - 1) > tol + 4 * sr:
        bad.append("the point-wise %s is %.4f +- %.4f of the groups', not within %g" % (what, r, sr, tol))
if bad:
    sys.exit("; ".join(bad))
PY
