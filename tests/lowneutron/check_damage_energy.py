"""The damage energies of the installed neutron library (partial kerma 16, the total damage,
times the total cross section: eV b) against an independent processing of the same
evaluations (damage_energy_reference.csv beside this script, 12 nuclides, every group from
20 keV up).

  - up to 1 MeV (elastic scattering and the first levels: two-body recoils, far above the
    displacement threshold) every group of every nuclide within 5 %;
  - iron-56, the structural steel's nuclide, in every group from 20 keV to 20 MeV within 7 %:
    the damage of its continuum reactions ((n,n') continuum, (n,2n), (n,np)), two thirds of it at
    14 MeV, is there (without it the groups above 8 MeV held 0.33-0.5 of the damage);
  - above 1 MeV no group of any nuclide below 0.9 of the reference: none of the reactions'
    recoils is lost (the continuum's model of the recoil, from its neutrons' spectra and the
    other particles' mean momenta, lies above the reference by up to a third, beryllium's (n,2n)
    and sodium's near 10 MeV the farthest).

usage: check_damage_energy.py <source dir> <data dir>
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (the library's reader; reads the same two arguments)
import numpy as np  # noqa: E402

FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        if len(FAILS) < 100:
            print("FAIL:", what)


ref = {}
with open(os.path.join(HERE, "damage_energy_reference.csv")) as f:
    for r in csv.DictReader(line for line in f if not line.startswith("#")):
        ref.setdefault(r["medium"], []).append((int(r["group"]), float(r["e_low_ev"]), float(r["damage_ev_b"])))

_, _, _, _, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
check(len(ref) == 12, "%d nuclides in the reference, 12 expected" % len(ref))
for name, rows in sorted(ref.items()):
    m = [x for x in media if x.name == name and x.id2 != -2]
    check(len(m) >= 1, "%s: no nuclide medium in the library" % name)
    if not m:
        continue
    m = m[-1]
    sigt = cn.vec(m, reals, "xst")
    dam = m.pkerma[:, 15] * sigt * 1e9  # GeV per collision times barn, in eV b
    worst = {"low": 0.0, "high": 0.0}
    for g, elow, d in rows:
        got = dam[g - 1]
        ratio = got / d if d > 0 else (1.0 if got == 0 else np.inf)
        if elow < 1e6:
            worst["low"] = max(worst["low"], abs(ratio - 1.0))
            check(abs(ratio - 1.0) <= 0.05, "%s group %d (%.4g eV): damage %.5g eV b, the reference's %.5g"
                  % (name, g, elow, got, d))
        else:
            worst["high"] = max(worst["high"], abs(ratio - 1.0))
            check(ratio >= 0.9, "%s group %d (%.4g eV): damage %.5g eV b, under 0.9 of the reference's %.5g"
                  % (name, g, elow, got, d))
        if name == "FE-56":
            check(abs(ratio - 1.0) <= 0.07, "FE-56 group %d (%.4g eV): damage %.5g eV b, the reference's %.5g"
                  % (g, elow, got, d))
    print("%-8s largest departure from the reference: %.3f up to 1 MeV, %.3f above"
          % (name, worst["low"], worst["high"]))
print("damage energies: %d failed checks" % len(FAILS))
sys.exit(1 if FAILS else 0)
