#!/usr/bin/python3
"""The group library's kerma against an independent processing of the same evaluations: the
heating (MT301, eV b) of heating_gas_reference/ beside this script, averaged over the
library's 260 groups with its weighting, for its twelve nuclides (H-1 as the free gas), group
by group from 0.14 eV up (below it the thermal motion of the target, which the two processings
take differently, matters): the library's kerma per collision times its total cross section
within 3 % of the reference, except in the windows of WINDOWS, each with its reason.

    check_group_kerma.py SOURCE_DIR DATA_DIR [--table]

--table prints every group's ratio.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (the library's reader; reads the two arguments)
import group_windows as gw  # noqa: E402
import numpy as np  # noqa: E402

REFERENCE = os.path.join(cn.SRC_DIR, "tests", "lowneutron", "heating_gas_reference")
TOL = 0.03
E_MIN = 0.14
# nuclide -> (Z, A of the medium; H-1's free gas is A = 31)
NUCLIDES = {"H1": (1, 31), "Be9": (4, 9), "C12": (6, 12), "O16": (8, 16), "Na23": (11, 23),
            "Al27": (13, 27), "Si28": (14, 28), "Mn55": (25, 55), "Fe56": (26, 56),
            "Ni58": (28, 58), "Ni60": (28, 60), "Pb208": (82, 208)}
# (nuclide, lowest eV, highest eV, lowest ratio, highest ratio, reason): the groups' kerma is
# each reaction's energy balance with the masses' Q; where that is not the reference's heating,
# the band holds what the library gives, so that a change shows.
BALANCE = ("capture by its energy balance: the evaluation's capture photons carry less than "
           "Q + E A/(A+1) (Fe-56's 7.6453 of 7.646 MeV at thermal energies), which the balance "
           "leaves to the kerma beside the recoil; the reference takes the recoil alone")
RECOIL = ("capture's recoil, most of the kerma here, from the evaluation's own capture photons: "
          "below the recoil the reference implies (Mn-55's and Ni-60's model files 0.270 and "
          "0.243 keV per capture against 0.310 and 0.293)")
RESOLVED = ("elastic recoils in the resolved resonances, the groups' from 0 K sections, the "
            "reference's broadened to 296 K: not explained further")
WINDOWS = [
    ("Be9", 7.914e6, 1.586e7, 0.948, 0.980, "Be-9's (n,2n) neutron spectra are histograms, "
     "which the reference takes half a bin low, leaving more to its kerma"),
    ("C12", 0.3, 0.9685, 0.955, 0.98, RECOIL),
    ("O16", 0.14, 1.13, 1.03, 1.88, BALANCE),
    ("Na23", 1.97e6, 9.978e6, 1.04, 1.59, "the evaluation's MT3 photon spectra (MF15) are "
     "histograms in incident energy, as its file's law says: they carry less than its neutrons "
     "leave (taken linearly between their energies, as the reference seems to, the groups' "
     "kerma is within 1 % here)"),
    ("Na23", 1.078e7, 1.258e7, 0.92, 0.95, "not explained"),
    ("Na23", 1.714e7, 2.0e7, 0.78, 0.93, "the MT3 photon spectra as histograms (above): the "
     "17 MeV spectrum holds up to the empty table at 20 MeV"),
    ("Al27", 1.129e5, 1.318e5, 1.03, 1.06, RESOLVED),
    ("Al27", 9530.0, 1.046e5, 1.03, 9.7, BALANCE),
    ("Al27", 5137.0, 6476.0, 1.03, 1.94, BALANCE),
    ("Si28", 1.318e5, 1.538e5, 1.06, 1.16, RESOLVED),
    ("Si28", 6.576e4, 7.104e4, 1.10, 1.12, RESOLVED),
    ("Mn55", 1.258e7, 1.359e7, 0.96, 0.98, "not explained"),
    ("Mn55", 0.14, 371.4, 0.867, 0.978, RECOIL),
    ("Fe56", 4.902e5, 9.826e5, 1.02, 1.155, RESOLVED),
    ("Fe56", 2.854e5, 3.599e5, 1.03, 1.05, RESOLVED),
    ("Fe56", 7.675e4, 1.94e5, 1.02, 1.125, RESOLVED),
    ("Fe56", 2.23e4, 4.828e4, 1.02, 1.29, BALANCE),
    ("Fe56", 1095.0, 1183.0, 1.34, 1.37, BALANCE),
    ("Fe56", 0.14, 938.6, 1.02, 1.83, BALANCE),
    ("Ni58", 0.14, 99.86, 0.867, 0.978, RECOIL),
    ("Ni60", 4401.0, 5549.0, 1.03, 1.13, BALANCE),
    ("Ni60", 2196.0, 2372.0, 0.955, 0.975, RECOIL),
    ("Ni60", 0.14, 468.2, 0.82, 0.977, RECOIL),
    ("Pb208", 7.914e6, 2.0e7, 1.02, 2.14, "not explained"),
    ("Pb208", 1.662e5, 1.796e5, 1.03, 1.05, RESOLVED),
    ("Pb208", 0.14, 1.046, 0.94, 0.975, RECOIL),
]

# The figures START gives for Pb-208's group kerma (pointwise_elements.cpp, the note of a lead
# medium that takes Pb-208's groups): (nuclide, an energy of the group, the ratio said), each
# held within 3 % of the library's, so that the note says what the run does.
NOTED = [("Pb208", 8.2e6, 1.04), ("Pb208", 10.4e6, 1.13), ("Pb208", 14.1e6, 1.47),
         ("Pb208", 19.0e6, 2.12)]


def main():
    table = "--table" in sys.argv
    ref_dir = REFERENCE
    if not os.path.isdir(ref_dir):
        sys.exit("no reference directory %s" % REFERENCE)
    edges, _, _, _, media, _, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
    worst = []
    used = set()
    for name, (z, a) in NUCLIDES.items():
        found = [m for m in media if (m.id1, m.id2) == (z, a)]
        cn.check(len(found) == 1, "%s: %d media of Z %d A %d" % (name, len(found), z, a))
        if not found:
            continue
        m = found[0]
        kf = m.kerma * cn.vec(m, reals, "xst") * 1e9  # eV b per group, group 1 the highest
        ref = gw.read_reference(os.path.join(ref_dir, name + ".csv"), "heating_eV_b")
        rows, bad = gw.compare(name, kf, ref, WINDOWS, TOL, E_MIN)
        for msg in bad:
            cn.check(False, msg)
        used.update(id(w) for _, _, _, _, w in rows if w is not None)
        for nuc, e, said in NOTED:
            if nuc != name:
                continue
            at = [r for g, lo, hi, r, _ in rows if lo <= e < hi]
            cn.check(len(at) == 1 and abs(at[0] / said - 1) <= 0.03,
                     "%s at %.4g eV: the group kerma %s of the reference, START says %.2f"
                     % (name, e, "%.4f" % at[0] if at else "not", said))
        free = [r for r in rows if r[4] is None]
        dev = max(free, key=lambda r: abs(r[3] - 1)) if free else None
        worst.append((name, len(rows), dev))
        if table:
            # the shares of the elastic and of the reactions without an outgoing neutron
            # (capture) in each group's kerma
            share = np.where(m.kerma > 0, m.pkerma[:, [1, 10]].T / np.maximum(m.kerma, 1e-300),
                             0.0)
            for g, lo, hi, r, w in rows:
                print("%-5s %3d %11.5g %11.5g %.4f  elastic %.3f capture %.3f%s" % (
                    name, g, lo, hi, r, share[0, g - 1], share[1, g - 1],
                    "  [%s]" % w[5] if w else ""))
    for w in WINDOWS:
        cn.check(id(w) in used, "window %s %g-%g eV holds no group" % w[:3])
    for name, n, dev in worst:
        if dev:
            print("%-5s %3d groups; outside the windows the largest departure %.4f (group %d, "
                  "%.4g-%.4g eV)" % (name, n, dev[3], dev[0], dev[1], dev[2]))
    if cn.FAILS:
        print("%d failure(s)" % len(cn.FAILS))
        sys.exit(1)
    print("group kerma: %d nuclides within %.0f %% of the reference outside %d windows"
          % (len(NUCLIDES), 100 * TOL, len(WINDOWS)))


if __name__ == "__main__":
    main()
