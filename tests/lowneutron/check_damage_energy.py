"""The damage energies of the installed neutron library (partial kerma 16, the total damage,
times the total cross section: eV b) against an independent processing of the same
evaluations (damage_energy_reference.csv beside this script, 12 nuclides, every group from
1 keV up), and the damage of every medium against its kerma.

  - every group from 1 keV up of every nuclide within 5 % of the reference, but in the windows
    of WINDOWS, each with its own bounds and reason (measured figures in the reasons);
  - in every group of every medium of the library the damage energy lies between 0 and the
    kerma (the recoils' share of the energy given to charged particles and recoils), and the
    elastic, inelastic and no-neutron damages between 0 and the total damage.

What it catches: a recoil partitioned in a lattice of its own kind instead of the target's
(beryllium-9's (n,2n), whose 8Be is two alphas, 1.27 of the reference above 2 MeV; aluminium
1.12 and lead 1.17 at 14-20 MeV), the reactions without an outgoing neutron taken two-body to the
ground state (aluminium and silicon 1.10-1.12 at 14-20 MeV), capture's recoil from one photon of
the whole energy (nickel-60's capture resonances at 2-5 keV 1.9-2.1 of the reference), and a
damage missing from any reaction (the groups above 8 MeV held 0.33-0.5 of iron's damage without
its continuum reactions).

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
TOLERANCE = 0.05
THRESHOLD_40 = ("the reference takes a displacement threshold of 40 eV for this element, the "
                "library 30 eV: near 1 keV the elastic recoils, of at most 4 A / (A + 1)^2 E, "
                "are near the thresholds, and fewer of them displace atoms in the reference")
# (medium, lowest and highest lower group limit (eV) of the window, least and largest ratio to
# the reference there, reason)
WINDOWS = [
    ("FE-56", 1.0e3, 1.9e3, 0.95, 1.25, THRESHOLD_40 + " (1.17 measured at 1.0-1.1 keV)"),
    ("MN-55", 1.0e3, 1.9e3, 0.95, 1.25, THRESHOLD_40 + " (1.135 measured at 1.0-1.1 keV)"),
    ("NI-58", 1.0e3, 1.9e3, 0.95, 1.25, THRESHOLD_40 + " (1.20 measured at 1.0-1.1 keV)"),
    ("NI-60", 1.0e3, 1.9e3, 0.95, 1.25, THRESHOLD_40 + " (1.19 measured at 1.0-1.1 keV)"),
    ("PB-208", 1.0e3, 4.0e3, 0.0, 1.0,
     "the reference takes a displacement threshold of 25 eV for lead, the library 30 eV: the "
     "elastic recoils reach at most 0.019 E, 30 eV from 1.57 keV, so that the library has no "
     "damage at 1.2-1.5 keV and 0.05-0.95 of the reference's up to 4.1 keV"),
    ("NI-60", 4.4e3, 5.6e3, 1.0, 1.22,
     "capture resonances at 4.4-5.6 keV, where the capture recoil is most of the damage: the "
     "library's recoil from the squared momenta of the capture photons gives up to 1.19 of "
     "the reference"),
    ("PB-208", 2.6e6, 7.4e6, 1.0, 1.20,
     "inelastic scattering to lead's levels at 2.6-7.4 MeV: the library's damage of its levels' "
     "two-body recoils is up to 1.17 of the reference's"),
    ("NA-23", 9.2e6, 12.6e6, 1.0, 1.32,
     "the reference dips by up to a quarter at 9.2-12.6 MeV (1.02e5 eV b at 10.8 MeV against "
     "1.16e5 below and 1.35e5 above), the library's damage does not (1.29 measured)"),
    ("O-16", 8.5e6, 12.6e6, 0.90, 1.0,
     "at 8.5-13.6 MeV oxygen's damage, most of it from (n,alpha) and the continuum, is 0.92-0.95 "
     "of the reference's"),
    ("AL-27", 7.3e6, 7.4e6, 1.0, 1.08,
     "the reference falls 3 % in the one group of 7.3-7.9 MeV, where aluminium's continuum "
     "inelastic scattering opens, and is back at its neighbours' level above (1.058 measured)"),
    ("MN-55", 10.7e6, 10.8e6, 0.93, 1.0,
     "the reference rises in the one group of 10.8-11.6 MeV above the groups on both sides "
     "(2.461e5 eV b against 2.453e5 above and 2.346e5 below); the library's falls smoothly "
     "(0.947 measured)"),
]


def check(cond, what):
    if not cond:
        FAILS.append(what)
        if len(FAILS) < 100:
            print("FAIL:", what)


def window(name, elow):
    for w in WINDOWS:
        if w[0] == name and w[1] <= elow <= w[2]:
            return w
    return None


ref = {}
with open(os.path.join(HERE, "damage_energy_reference.csv")) as f:
    for r in csv.DictReader(line for line in f if not line.startswith("#")):
        ref.setdefault(r["medium"], []).append((int(r["group"]), float(r["e_low_ev"]), float(r["damage_ev_b"])))

_, _, _, _, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
check(len(ref) == 12, "%d nuclides in the reference, 12 expected" % len(ref))
used = set()
for name, rows in sorted(ref.items()):
    m = [x for x in media if x.name == name and x.id2 != -2]
    check(len(m) >= 1, "%s: no nuclide medium in the library" % name)
    if not m:
        continue
    m = m[-1]
    sigt = cn.vec(m, reals, "xst")
    dam = m.pkerma[:, 15] * sigt * 1e9  # GeV per collision times barn, in eV b
    worst, worst_in = 0.0, 0.0
    for g, elow, d in rows:
        if elow < 1e3 * (1 - 1e-9):
            continue
        got = dam[g - 1]
        ratio = got / d if d > 0 else (1.0 if got == 0 else np.inf)
        w = window(name, elow)
        if w is None:
            worst = max(worst, abs(ratio - 1.0))
            check(abs(ratio - 1.0) <= TOLERANCE, "%s group %d (%.4g eV): damage %.5g eV b, the reference's %.5g"
                  % (name, g, elow, got, d))
        else:
            used.add(WINDOWS.index(w))
            worst_in = max(worst_in, abs(ratio - 1.0))
            check(w[3] <= ratio <= w[4], "%s group %d (%.4g eV): damage %.5g eV b, %.3f of the reference's %.5g, "
                  "outside %.2f-%.2f (%s)" % (name, g, elow, got, ratio, d, w[3], w[4], w[5]))
    print("%-8s largest departure from the reference from 1 keV up: %.3f outside its windows, %.3f in them"
          % (name, worst, worst_in))
for i, w in enumerate(WINDOWS):
    check(i in used, "window %s %.4g-%.4g eV holds no group of the reference" % (w[0], w[1], w[2]))

# every medium: 0 <= damage <= kerma, the partial damages within the total
for m in media:
    k, pk = m.kerma, m.pkerma
    tot = pk[:, 15]
    slack = 1e-5 * np.abs(k) + 1e-30
    check(np.all(tot >= 0), "%s: negative damage energy" % m.name)
    bad = np.nonzero(tot > k + slack)[0]
    check(len(bad) == 0, "%s: damage energy above the kerma in %d group(s), first group %d (%.4g > %.4g GeV)"
          % (m.name, len(bad), bad[0] + 1 if len(bad) else 0, tot[bad[0]] if len(bad) else 0,
             k[bad[0]] if len(bad) else 0))
    for j in (16, 17, 18):
        check(np.all(pk[:, j] >= 0) and np.all(pk[:, j] <= tot + 1e-5 * tot + 1e-30),
              "%s: partial damage %d outside 0 and the total damage" % (m.name, j + 1))
print("damage energies: %d media checked against their kerma; %d failed checks" % (len(media), len(FAILS)))
sys.exit(1 if FAILS else 0)
