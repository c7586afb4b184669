#!/usr/bin/env bash
# 2 MeV neutrons through 20 cm of iron (a pencil beam on a slab of 4 m by 4 m): the neutrons
# transmitted per source neutron, with the self-shielded groups, and again with LOW-MAT WHAT(5)
# = -1 (the infinitely dilute groups of the library).
#
# Reference: a continuous-energy calculation on the same evaluations of natural iron's four
# isotopes transmits 0.36527 +- 0.00020 (1e7 particles).  The self-shielded groups transmit
# 0.9365 +- 0.0013 of it, measured on this problem (the Bondarenko factors take the
# narrow-resonance flux of an infinite medium; the windows of Fe-56 through which neutrons
# stream in 20 cm are not all followed within a group); the infinitely dilute groups 0.860 of
# it.  The test holds the self-shielded transmission within four standard errors of 0.9365 of
# the reference (the error of that figure and this run's own, sqrt(t (1 - t) / N) for its N
# histories): shielding lost, weakened or overdone falls outside.  The dilute control must give
# today's 0.31408 +- 0.0007 (400000 histories of this deck before the self-shielding)
# within four standard deviations.  Factors that leave out IRON's medium or FE-56 keep them dilute, and
# START says so.
set -euo pipefail
work=$1
exe=$2
folder=$3
total() { "$(dirname "$0")/../boundary_total.sh" "$1"; }
grep -q ' \*\*\* START: IRON: resonance self-shielding, background cross sections FE-54' "$work/stdout.txt" ||
  { echo "START does not say that IRON is self-shielded"; exit 1; }
# The listing's material table names the shielded nuclides under IRON's row.
grep -q '^ *\^\^\^ self-shielded, sigma0: FE-54 (.* b at 1 MeV' "$work/fort.11" ||
  { echo "the material table does not name FE-54 self-shielded under IRON"; exit 1; }
# The shielded copy of IRON's medium draws its forward bins in the cells of the original's.
grep -q ' \*\*\* START: forward shapes of the neutron transfers loaded (neuxsc_forward.bin): [0-9]* forward bins of 1 library media (2 media of the run with their self-shielded copies)' "$work/stdout.txt" ||
  { echo "START does not say that IRON's shielded copy has the forward shapes of its medium"; exit 1; }
shielded=$(total "$work/fort.21")
mkdir "$work/dilute"
sed 's/^ASSIGNMA IRON SLAB$/ASSIGNMA IRON SLAB\nLOW-MAT IRON 0 0 0 -1/' "$folder/deck.inp" > "$work/dilute/deck.inp"
(cd "$work/dilute" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
if grep -q 'resonance self-shielding, background' "$work/dilute/stdout.txt"; then
  echo "LOW-MAT WHAT(5) = -1 left IRON self-shielded"; exit 1
fi
dilute=$(total "$work/dilute/fort.21")
# Factors that do not cover the composition: without IRON's medium line the material keeps its
# dilute groups, the same run as the dilute one, and START says so; without FE-56's factors
# START names the nuclide kept dilute.
data=$(dirname "$exe")/data
for cut in medium nuclide; do
  mkdir "$work/no-$cut"
  for f in neuxsc.bin neuxsc.manifest neuxsc_forward.bin; do ln -s "$data/$f" "$work/no-$cut/$f"; done
  if [ $cut = medium ]; then
    grep -v '^medium IRON ' "$data/selfshield.dat" > "$work/no-$cut/selfshield.dat"
  else
    awk '/^nuclide /{skip = ($2 == "FE-56")} !skip' "$data/selfshield.dat" > "$work/no-$cut/selfshield.dat"
  fi
  # the cut file with its own digest beside it, as START checks it
  echo "$(sha256sum "$work/no-$cut/selfshield.dat" | cut -d' ' -f1)  selfshield.dat" > "$work/no-$cut/selfshield.sha256"
  cp "$folder/deck.inp" "$work/no-$cut/deck.inp"
  (cd "$work/no-$cut" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
done
grep -q ' \*\*\* START: IRON: medium IRON is not in the media table of the self-shielding factors: it stays infinitely dilute' "$work/no-medium/stdout.txt" ||
  { echo "START does not say that IRON's medium, missing from the factors, stays dilute"; exit 1; }
[ "$(total "$work/no-medium/fort.21")" = "$dilute" ] ||
  { echo "IRON without its medium's factors does not transmit what the dilute groups do"; exit 1; }
grep -q ' \*\*\* START: IRON: nuclide FE-56 of medium IRON has no self-shielding factors: it stays infinitely dilute' "$work/no-nuclide/stdout.txt" ||
  { echo "START does not say that FE-56, missing from the factors, stays dilute"; exit 1; }
grep -q ' \*\*\* START: IRON: resonance self-shielding, background cross sections FE-54 .*FE-57' "$work/no-nuclide/stdout.txt" ||
  { echo "IRON's other isotopes are not shielded when FE-56 has no factors"; exit 1; }
python3 - "$shielded" "$dilute" <<'PY'
import math, sys
shielded, dilute = map(float, sys.argv[1:])
today, sigma = 0.31408, 0.0007
reference = 0.36527
want, want_sd = 0.9365, 0.0013
histories = 400000
sd = math.sqrt(want_sd ** 2 + shielded * (1 - shielded) / histories / reference ** 2)
print("transmitted: self-shielded %.5f (%.4f of the continuous-energy reference %.5f, window "
      "%.4f +- %.4f), dilute %.5f (today %.5f)"
      % (shielded, shielded / reference, reference, want, 4 * sd, dilute, today))
bad = []
if abs(dilute - today) > 4 * sigma:
    bad.append("the dilute groups no longer transmit today's %.5f" % today)
if abs(shielded / reference - want) > 4 * sd:
    bad.append("the self-shielded transmission is %.4f of the reference, not %.4f +- %.4f"
               % (shielded / reference, want, 4 * sd))
if bad:
    sys.exit("; ".join(bad))
PY
# Energy: each shielded group keeps its energy balance as the dilute one does, so the run's
# missing energy (the summary's, per source neutron: -3.9 % of the 2 MeV with the shielded
# groups, -8.1 % with the dilute ones) does not grow beyond the dilute run's by more than 1 % of
# the source energy (a transfer row that lost the shielding's change of the total gives -35 %).
python3 - "$work/fort.11" "$work/dilute/fort.11" <<'PY'
import re, sys
beam = 0.002
miss = [float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", open(p, errors="replace").read(),
                        re.M).group(1)) for p in sys.argv[1:]]
print("missing energy per source neutron: self-shielded %.4g GeV, dilute %.4g GeV" % tuple(miss))
if abs(miss[0]) > abs(miss[1]) + 0.01 * beam:
    sys.exit("the self-shielded groups lose %.3g of the source energy, the dilute ones %.3g"
             % (-miss[0] / beam, -miss[1] / beam))
PY
