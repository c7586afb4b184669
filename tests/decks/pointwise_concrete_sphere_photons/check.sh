#!/usr/bin/env bash
# 14.1 MeV neutrons at the centre of a 1 m sphere of concrete with 1 % potassium, photons
# transported, the concrete's elements point-wise: the photons leaving the sphere and the energy
# deposited in it against a continuous-energy calculation on the same evaluations
# (reference.csv, copied with its source named), whose heating is split into that of photons,
# electrons and positrons and the kerma of the neutrons' reactions (here the deposit less its
# electromagnetic part).  The photons leaving and each heating must be within 2 % of the
# reference, the photons of each 1 MeV bin of 1-10 MeV within 10 %, each window widened to four
# combined standard errors where those are wider (sphere_photons.py).
#
# The deck's own run must take point-wise data for the concrete; then sixteen cycles of 50000
# histories (the deck's START), their spread giving the errors (sixteen, so that the errors of
# the 1 MeV bins are themselves known within a fifth): the photons leaving scatter about 10 %
# from cycle to cycle in both modes (a history's photons leave together), the heating 0.8 %.
# Measured (3 million histories): photons leaving 0.999 +- 0.011 of the reference, the 1 MeV
# bins of 1-10 MeV 0.97-1.06 (+- 0.03-0.13), the photons' and electrons' heating 0.999 +- 0.001
# and the neutrons' kerma 1.002 +- 0.0005.
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
for el in OXYGEN SILICON CALCIUM; do
  grep -q " \*\*\* START: CONCRETE: medium $el takes point-wise data, continuous in energy, up to 20 MeV" "$work/stdout.txt" ||
    { echo "START does not say that $el is point-wise to 20 MeV"; exit 1; }
done
mkdir "$work/cycles"
cp "$folder/deck.inp" "$work/cycles/sphere.inp"
(cd "$work/cycles" && /usr/bin/python3 "$root/tools/voran-cycles" sphere.inp -n 16 -j 4 --voran "$exe" > cycles.log 2>&1) ||
  { echo "the cycles failed:"; tail -5 "$work/cycles/cycles.log"; exit 1; }
/usr/bin/python3 "$here/sphere_photons.py" "$work/cycles/sphere-cycles" "$here/reference.csv" --check
