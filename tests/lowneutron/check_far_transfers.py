#!/usr/bin/python3
"""Fast neutrons of the group-wise neutron library do not reach the thermal groups, or the groups
below 10 eV, in one collision more often than the kinematics of the emission allow, in every
medium: per collision of a neutron of a source group at or above 1 MeV, the neutrons the
transfers put wholly below E_b (E_b = 0.414 eV, the top of the thermal groups, and 10 eV) stay
under the bound derived here.  A table of every medium's largest share and its bound is printed.

The bound.  A neutron of laboratory energy E on a target of A neutron masses leaves with the
velocity v = V + v', V that of the centre of mass (the energy of a neutron moving with it
Ec = E / (A + 1)^2) and v' its own there, of energy E'.  It leaves below E_b only if v' lies in
the ball of radius u_b (the speed of energy E_b) about -V.  In units where a neutron's energy is
its speed squared, an emission of energy density g(E') and cosine density h(mu) in the centre of
mass has the density g(E') h(mu) / (pi v') in velocity space (dE' = 2 v' dv', d^3v' = v'^2 dv'
dmu dphi), so that

    P(E < E_b) <= (4/3) pi u_b^3 max g h / (pi v') = (4/3) h_max E_b^(3/2) max g(E') / E'^(1/2),

the maximum taken over the ball, whatever Ec.  The continuum of a collision (evaporation, the
(n,2n) and (n,np) neutrons, fission-like spectra) is, near E' = 0, g = E'^s exp(-E'/T) /
(Gamma(s + 1) T^(s + 1)) with s from 1/2 (a Maxwellian) to 1 (evaporation): g / E'^(1/2) is at
most 1/Gamma(3/2) T^(-3/2) = 1.128 T^(-3/2) (s = 1/2; 0.43 T^(-3/2) for s = 1), so

    P(E < E_b) <= 1.50 h_max (E_b / T)^(3/2)

per neutron, times the neutrons per collision (the library's production probability).  The bound
takes h_max = 1 (twice the isotropic density 1/2: the emission's forward peak is at high E', not
in the ball) and T = 50 keV, below the 0.3-1.5 MeV nuclear temperatures of collisions at 1-20 MeV
(near a threshold, where the spectrum is squeezed to small E', the section vanishes): 3.6e-8 per
neutron below 0.414 eV, 4.2e-6 below 10 eV.  Two-body emissions (elastic scattering, single
levels) have a fixed E': elastic scattering ends at alpha E = ((A - 1) / (A + 1))^2 E, above 10 eV
for A >= 2 from 1 MeV; on hydrogen its energy is spread evenly on [0, E] (isotropic in the
centre of mass), P <= 2 h_max E_b / E, added for the media of hydrogen; a level reaches the ball
only within a few E_b^(1/2) Ec^(1/2) of its threshold, a share of the group below 1e-4 of its
section.

Faults it found: the generator sent every backward neutron of a centre-of-mass table below E' =
mu^2 Ec into the lowest group (K-41 1.2e-2, Zn-68 2.3e-2, Pb-206 1.6e-2 of the collisions at 2-11
MeV), and interpolated the groups of a threshold's table (all of it at E' near 0) linearly into
the next energy's (Na-23's MT91 0.998 of its neutrons below 0.414 eV at 6.5 MeV).

usage: check_far_transfers.py <source dir> <data dir>
"""

import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

E_FAST = 1.0e6  # eV: the source groups checked, those whose lower limit is at or above it
SINKS = (0.414, 10.0)  # eV: the sinks, the groups wholly below each
T_MIN = 5.0e4  # eV: the lowest nuclear temperature of the bound
H_MAX = 1.0  # the largest centre-of-mass cosine density near the ball (isotropic: 1/2)


def bound(eb, e_source, neutrons, hydrogen):
    """The bound of the neutrons per collision below eb from a source group of lower limit
    e_source with neutrons per collision (derivation above)."""
    b = 1.50 * H_MAX * (eb / T_MIN) ** 1.5
    if hydrogen:
        b += 2.0 * H_MAX * eb / e_source
    return neutrons * b


def far_transfers(cn, edges, media, ints, reals):
    """Per medium, per sink: (largest share per collision, its bound, the source group's lower
    limit in eV); failures are reported through cn.check.  cn: the reader check_neuxsc."""
    e_ev = edges * 1e9  # decreasing group limits
    table = []
    for m in media:
        pn = cn.vec(m, reals, "nab")
        worst = []
        for eb in SINKS:
            best = (0.0, bound(eb, e_ev[1], 1.0, m.id1 == 1), 0.0)
            for g in range(len(e_ev) - 1):
                if e_ev[g + 1] < E_FAST:
                    continue
                nn = int(ints[m.jndwg + g + 1])
                e0 = int(ints[m.jsdwv + g + 1])
                base = m.ptr["pdw"] + m.off + e0
                row = reals[base + 1:base + nn + 1].astype(np.float64)
                gi = np.arange(g - m.nupsc, g - m.nupsc + nn)
                ok = (gi >= 0) & (gi < len(e_ev) - 1)
                low = np.zeros(nn, dtype=bool)
                low[ok] = e_ev[gi[ok]] <= eb * (1.0 + 1e-6)
                share = float(pn[g] * row[low].sum())
                b = bound(eb, e_ev[g + 1], float(pn[g]), m.id1 == 1)
                cn.check(share <= b, "%s (%d,%d): from group %d [%.4g, %.4g] MeV %.3g neutrons per "
                         "collision below %g eV, the kinematics allow %.3g"
                         % (m.name, m.id1, m.id2, g + 1, e_ev[g + 1] * 1e-6, e_ev[g] * 1e-6, share,
                            eb, b))
                if share / b > best[0] / best[1]:
                    best = (share, b, e_ev[g + 1])
            worst.append(best)
        table.append((m.name, m.id1, m.id2, worst))
    return table


def print_table(table):
    print("neutrons per collision from the groups above %.3g MeV: the largest share below each "
          "sink, its bound and the source group's lower limit" % (E_FAST * 1e-6))
    print("  %-9s %4s %5s" % ("medium", "Z", "A") +
          "".join("   below %-5g eV  (bound)    from MeV" % eb for eb in SINKS))
    for name, z, a, worst in table:
        print("  %-9s %4d %5d" % (name, z, a) +
              "".join("   %9.3g  (%9.3g)  %8.4g" % (s, b, e * 1e-6) for s, b, e in worst))


def main():
    import check_neuxsc as cn  # noqa: E402  (reads the same two arguments)
    edges, _, _, _, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
    table = far_transfers(cn, edges, media, ints, reals)
    print_table(table)
    if cn.FAILS:
        print("%d check(s) failed" % len(cn.FAILS))
        sys.exit(1)
    print("transfers of fast neutrons far below of %d media: all checks passed" % len(media))


if __name__ == "__main__":
    main()
