#!/usr/bin/env bash
# 14.1 MeV neutrons at the centre of a 1 m sphere of ordinary concrete (the deck of
# lowneut_concrete_self_shielding) with point-wise data for all its elements: the neutrons leaving
# per source neutron.
#
# Reference: a continuous-energy calculation on the same evaluations, 0.0011535 +- 0.66 % (2e7
# histories; that of lowneut_concrete_self_shielding, 0.0010590 / 0.917 = 0.0011549, agrees with
# it within 0.12 %).  The point-wise sets reach 20 MeV, and their level and continuum neutrons
# follow the evaluations' angular laws:
# 0.998 +- 0.003 of the reference (eight runs of 150000 histories; this deck 1.003), against
# 0.94-0.955 for the self-shielded groups; with the level and continuum neutrons emitted
# isotropically it was 0.926, and 0.974 while the copies split at the shells' importance
# boundaries flew their first flight with the group totals.
# 30 million histories of the reference's own deck (no shells) give 0.995 +- 0.009 of it, its
# bands above 10 keV 0.944-1.015 (+- 0.02-0.04), the fluence in the sphere 0.999-1.002 of the
# reference's in every band above 10 keV.  At 100000 histories (1 %) the test holds the leakage
# within 3 % of the reference;
# START must say that the elements are point-wise to 20 MeV and the angular laws must be read;
# it names the isotopes whose evaluations give no photons (oxygen's O-17 and O-18: O-16's
# photons are the evaluation's) and no others, and Ca-40's channels of two charged particles,
# whose energies are shared by a model; and, for the calcium isotopes and no others, that their
# evaluations' capture photons carry much less than the capture's energy (Ca-40's 0.66 of
# Q + E A/(A+1) at 0.0253 eV: 5.51 of 8.36 MeV in its processed file's photon product).
set -euo pipefail
work=$1
for el in OXYGEN SILICON CALCIUM; do
  grep -q " \*\*\* START: CONCRETE: medium $el takes point-wise data, continuous in energy, up to 20 MeV" "$work/stdout.txt" ||
    { echo "START does not say that $el is point-wise to 20 MeV"; exit 1; }
done
grep -q "medium OXYGEN takes point-wise .* are those of the evaluation's photon production .*; those of O-17, O-18, whose evaluation gives none, come from its level tables" "$work/stdout.txt" ||
  { echo "START does not say that O-16's photons are the evaluation's and O-17's and O-18's not"; exit 1; }
grep -q " \*\*\* START: 200400-293.pwx: channels 69 71 72 75: two charged particles and no neutron, their spectra not taken from the evaluation" "$work/stdout.txt" ||
  { echo "START does not name Ca-40's channels of two charged particles and their model"; exit 1; }
grep -q " \*\*\* START: 200400-293.pwg: capture's photons (the evaluation's) carry 0.66 of its energy Q + E A/(A+1) at 0.0253 eV" "$work/stdout.txt" ||
  { echo "START does not say how much of Ca-40's capture energy its photons carry"; exit 1; }
if grep "capture's photons (the evaluation's) carry" "$work/stdout.txt" | grep -vq "START: 200[0-9]*-293.pwg"; then
  echo "START says of an isotope other than calcium's that its capture photons fall short"; exit 1
fi
if grep "medium SILICON takes point-wise" "$work/stdout.txt" | grep -q "whose evaluation gives none"; then
  echo "START names isotopes of silicon without photons"; exit 1
fi
grep -q ' \*\*\* Point-wise angular data file: .*80160-293.pwa' "$work/fort.11" ||
  { echo "the angular laws of O-16 were not read"; exit 1; }
tot=$("$(dirname "$0")/../boundary_total.sh" "$work/fort.21")
/usr/bin/python3 - "$tot" <<'PY'
import sys
tot = float(sys.argv[1])
reference = 0.0011535
print("leaving: %.6g per source neutron, %.3f of the continuous-energy reference %.6g"
      % (tot, tot / reference, reference))
if not 0.97 <= tot / reference <= 1.03:
    sys.exit("the leakage is %.3f of the reference" % (tot / reference))
PY
