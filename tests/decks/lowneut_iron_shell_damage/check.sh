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
set -euo pipefail
work=$1
exe=$2
folder=$3
src=$(cd "$folder/../../.." && pwd)
mkdir "$work/pw"
sed 's/^START/LOW-NEUT        260.       42.      0.02        0.       31.        1.\nSTART/' \
  "$folder/deck.inp" > "$work/pw/deck.inp"
(cd "$work/pw" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
grep -q 'Pointwise cross sections activated' "$work/pw/fort.11" ||
  { echo "the second run does not take FE-56 point-wise"; exit 1; }
PYTHONPATH="$folder/.." /usr/bin/python3 - "$work" "$src" <<'PY'
import csv, subprocess, sys
from printed_bins import bins
work, src = sys.argv[1:]
VOLUME = 256.387  # cm3, the shell's
ref = {}
with open(src + "/tests/lowneutron/damage_energy_reference.csv") as f:
    for r in csv.DictReader(line for line in f if not line.startswith("#")):
        if r["medium"] == "FE-56":
            ref[float(r["e_low_ev"])] = float(r["damage_ev_b"])


def run(tool, path):
    return subprocess.run([sys.executable, src + "/tools/" + tool, path], capture_output=True,
                          text=True, check=True).stdout


def ratio(folder):
    dpa = None
    for line in run("read_usrbin.py", folder + "/fort.21").splitlines():
        p = line.split()
        if len(p) >= 3 and p[0] == "1" and p[-1] == "FESH":
            dpa = float(p[1]) / VOLUME
    want = low = 0.0
    for lo, hi, v in bins(folder + "/fort.22"):
        fluence = v * (hi - lo)  # cm-2 per source neutron
        key = [e for e in ref if abs(e / (lo * 1e9) - 1.0) < 1e-5]
        if key:
            want += fluence * ref[key[0]] * 1e-24 * 0.8 / (2.0 * 30.0)
        else:
            low += fluence
    return dpa, want, low


bad = []
for mode, folder in (("groups", work), ("point-wise", work + "/pw")):
    dpa, want, low = ratio(folder)
    print("%s: DPA-SCO %.5g per atom per source neutron, fluence times the reference's damage %.5g: "
          "%.4f; fluence below 1 keV %.3g cm-2" % (mode, dpa, want, dpa / want, low))
    if not abs(dpa / want - 1.0) <= 0.05 + 4 * 0.002:
        bad.append("%s: DPA-SCO %.4f of the reference" % (mode, dpa / want))
    # below 1 keV iron's damage is at most 1.5e3 eV b (thermal capture): its share must be tiny
    if low * 1.5e3 * 1e-24 * 0.8 / 60.0 > 1e-3 * want:
        bad.append("%s: the fluence below 1 keV (%.3g) is not negligible" % (mode, low))
if bad:
    sys.exit("; ".join(bad))
PY
