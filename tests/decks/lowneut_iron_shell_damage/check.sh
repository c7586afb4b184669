#!/usr/bin/env bash
# A thin iron-56 shell (10-10.2 cm) around a 14.1 MeV point source: the displacements per atom
# that DPA-SCO scores against those of the shell's neutron fluence, group by group, times the
# damage energy of an independent processing of iron-56's evaluation
# (tests/lowneutron/damage_energy_reference.csv; NRT: 0.8 damage / (2 x 30 eV), the default
# threshold), with the library's groups and with the point-wise data (a second run of the deck
# with LOW-NEUT WHAT(6) = 1).  Both within 5 % and four standard errors (0.2 %: DPA-SCO of four
# runs of other seeds, 7.86-7.90e-22 cm3).  The groups gave 0.45 of it while the library's
# damage came from the elastic recoils alone, 1.042 while the recoils of every reaction were
# partitioned in a lattice of their own kind and the reactions without an outgoing neutron were
# taken two-body to the ground state; 1.016 now.  Point-wise 1.050: 1.022 while the continuum
# laws the evaluation gives in the laboratory had their cosines taken as centre-of-mass ones,
# which turned the neutrons forward and the recoils soft.  The 3 % between the two modes is the
# partition: point-wise recoils are partitioned where they stop by the transport's Lindhard
# partition, whose energy scale is 0.011507/0.01014 times the one of the reference and of the
# library's damage tables (1.5-2.8 % more damage for iron's 100-300 keV recoils); partitioned as
# the reference does, the point-wise recoils at 14 MeV give 1.013 of its damage (CTest
# PointwiseEvents.RecoilDamageIsTheEvaluations).  The fluence
# below 1 keV, where the reference file stops, is checked to be negligible.
# The heating (ENERGY less EM-ENRGY, what recoils and charged particles leave) per atom and unit
# fluence against the same fluence times the processing's kerma factor (MT301,
# tests/lowneutron/heating_gas_reference/Fe56.csv): within 3 %, or four standard errors where
# those are wider (at 500000 histories the point-wise run's charged particles, few and
# energetic, give it 2.0 %, the groups' kerma factors 0.75 %: the spread of 32 runs of other
# seeds; the point-wise run takes 4 million histories).
# Measured with 16 million histories: groups 1.000 +- 0.0013, point-wise 1.024 +- 0.0035
# (Fe-56's point-wise kerma is 1.03 of MT301 at 14 MeV: CTest PointwiseEvents.KermaIsTheEvaluations);
# DPA-SCO 1.015 +- 0.0013 and 1.046 +- 0.0017.
set -euo pipefail
work=$1
exe=$2
folder=$3
src=$(cd "$folder/../../.." && pwd)
mkdir "$work/pw"
sed 's/^START .*/LOW-NEUT        260.       42.      0.02        0.       31.        1.\nSTART       4000000./' \
  "$folder/deck.inp" > "$work/pw/deck.inp"
(cd "$work/pw" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
grep -q 'Pointwise cross sections activated' "$work/pw/fort.11" ||
  { echo "the second run does not take FE-56 point-wise"; exit 1; }
PYTHONPATH="$folder/..:$src/tools" /usr/bin/python3 - "$work" "$src" <<'PY'
import csv, math, sys
import read_usrbin
from printed_bins import bins
work, src = sys.argv[1:]
VOLUME = 256.387  # cm3, the shell's
ATOMS = 7.8867 / 55.9349 * 0.602214076  # FE56 atoms per barn cm (the deck's MATERIAL card)
ref = {}
with open(src + "/tests/lowneutron/damage_energy_reference.csv") as f:
    for r in csv.DictReader(line for line in f if not line.startswith("#")):
        if r["medium"] == "FE-56":
            ref[float(r["e_low_ev"])] = float(r["damage_ev_b"])
kerma = {}
with open(src + "/tests/lowneutron/heating_gas_reference/Fe56.csv") as f:
    for r in csv.DictReader(line for line in f if not line.startswith("#")):
        kerma[float(r["E_low_eV"])] = float(r["heating_eV_b"])


def ratio(folder):
    _, meshes = read_usrbin.read(folder + "/fort.21")
    value = {m["name"]: float(m["values"][0]) for m in meshes}
    dpa = value["DPA"] / VOLUME
    heating = (value["Edep"] - value["EdepEM"]) * 1e9  # eV per source neutron
    want = low = phi = heat_want = 0.0
    for lo, hi, v in bins(folder + "/fort.22"):
        fluence = v * (hi - lo)  # cm-2 per source neutron
        phi += fluence
        key = [e for e in ref if abs(e / (lo * 1e9) - 1.0) < 1e-5]
        if key:
            want += fluence * ref[key[0]] * 1e-24 * 0.8 / (2.0 * 30.0)
        else:
            low += fluence
        key = [e for e in kerma if abs(e / (lo * 1e9) - 1.0) < 1e-5]
        if key:
            heat_want += fluence * kerma[key[0]]
    # eV b: per atom of the shell and per unit of its mean fluence
    heat = heating / (ATOMS * 1e24 * VOLUME * phi * 1e-24)
    return dpa, want, low, heat, heat_want / phi


bad = []
# the relative standard error of the heating of one run of 500000 histories, per mode
for mode, folder, histories, sd0 in (("groups", work, 500000, 0.0075),
                                    ("point-wise", work + "/pw", 4000000, 0.020)):
    dpa, want, low, heat, heat_want = ratio(folder)
    print("%s: DPA-SCO %.5g per atom per source neutron, fluence times the reference's damage %.5g: "
          "%.4f; fluence below 1 keV %.3g cm-2" % (mode, dpa, want, dpa / want, low))
    if not abs(dpa / want - 1.0) <= 0.05 + 4 * 0.002:
        bad.append("%s: DPA-SCO %.4f of the reference" % (mode, dpa / want))
    # below 1 keV iron's damage is at most 1.5e3 eV b (thermal capture): its share must be tiny
    if low * 1.5e3 * 1e-24 * 0.8 / 60.0 > 1e-3 * want:
        bad.append("%s: the fluence below 1 keV (%.3g) is not negligible" % (mode, low))
    sd = sd0 * math.sqrt(500000 / histories)
    print("%s: heating %.5g MeV b, the fluence's mean kerma factor %.5g MeV b: %.4f (window %.3f)"
          % (mode, heat * 1e-6, heat_want * 1e-6, heat / heat_want, max(0.03, 4 * sd)))
    if abs(heat / heat_want - 1.0) > max(0.03, 4 * sd):
        bad.append("%s: heating %.4f of the reference" % (mode, heat / heat_want))
if bad:
    sys.exit("; ".join(bad))
PY
