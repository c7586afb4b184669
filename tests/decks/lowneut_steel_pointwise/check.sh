#!/usr/bin/env bash
# 2 MeV neutrons through 20 cm of stainless steel SS304 (a user's compound of IRON, CHROMIUM,
# NICKEL and MANGANES) with point-wise data: the neutrons transmitted and the 56Mn and 51Cr made
# in the slab per source neutron.
#
# Reference: a continuous-energy calculation on the same evaluations gives 1/0.891 of the
# transmission of the library's infinitely dilute groups, 1/1.296 of their 56Mn and 1/1.246 of
# their 51Cr; the dilute groups run here from the same seeds (LOW-MAT WHAT(5) = -1) and give the
# reference.  Point-wise steel transmits 0.986 of it (400000 histories); the test holds it
# between 0.96 and 1.04.  56Mn comes out 1.05 and 51Cr 0.96 of their references, with
# statistical errors of 4 and 7 %: each must lie within 8 % of it, widened by three of its
# statistical errors (counted from the nuclei scored, each of weight one).
set -euo pipefail
work=$1
exe=$2
folder=$3
for e in IRON CHROMIUM NICKEL MANGANES; do
  grep -q " \*\*\* Pointwise cross sections activated for Xsec element $e \*\*\*" "$work/fort.11" ||
    { echo "the listing does not say that $e takes point-wise data"; exit 1; }
done
mkdir "$work/dilute"
grep -v '^LOW-NEUT' "$folder/deck.inp" |
  sed 's/^FREE$/FREE\nLOW-NEUT 0. 0. 0. 0./; s/^ASSIGNMA SS304 SLAB$/&\nLOW-MAT SS304 0 0 0 -1/' > "$work/dilute/deck.inp"
(cd "$work/dilute" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
total() { "$(dirname "$0")/../boundary_total.sh" "$1"; }
nuclide() { /usr/bin/python3 "$(dirname "$0")/../../../tools/read_resnucle.py" "$1" | awk -v n="$2" '$1 == n {print $4}'; }
/usr/bin/python3 - "$(total "$work/fort.21")" "$(total "$work/dilute/fort.21")" \
  "$(nuclide "$work/fort.25" 56Mn)" "$(nuclide "$work/dilute/fort.25" 56Mn)" \
  "$(nuclide "$work/fort.25" 51Cr)" "$(nuclide "$work/dilute/fort.25" 51Cr)" <<'PY'
import math, sys
t, td, mn, mnd, cr, crd = map(float, sys.argv[1:])
histories = 400000
bad = []
ratio = t / (td / 0.891)
print("transmitted: point-wise %.5f, dilute groups %.5f: %.3f of the reference" % (t, td, ratio))
if not 0.96 <= ratio <= 1.04:
    bad.append("the transmission is %.3f of the reference" % ratio)
for name, v, vd, f in (("56Mn", mn, mnd, 1.296), ("51Cr", cr, crd, 1.246)):
    r = v / (vd / f)
    err = r * math.sqrt(1 / (v * histories) + 1 / (vd * histories))
    print("%s: point-wise %.4g, dilute %.4g: %.3f +- %.3f of the reference" % (name, v, vd, r, err))
    if abs(r - 1) > 0.08 + 3 * err:
        bad.append("%s is %.3f +- %.3f of the reference" % (name, r, err))
if bad:
    sys.exit("; ".join(bad))
PY
