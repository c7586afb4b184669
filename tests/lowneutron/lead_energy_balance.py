#!/usr/bin/python3
"""Pb-208's energy balance above 5 MeV by reaction, from its evaluation (ENDF/B-VII.1,
data/sources/neutrons-extra/n-082_Pb_208-ENDF7.1.endf.xz), over the groups of the independent
heating the point-wise kerma is compared with (pointwise_events_test.cpp,
LeadKermaIsWhatStartSays): per reaction the kerma E + QM less the laboratory energy of its
neutrons and photons (MF6; elastic scattering its recoil from MF4), times its cross section
(MF3), averaged over the group with the library's weighting sqrt(E) exp(-E/1.4 MeV) (8-point
Gauss); and for (n,2n) and (n,3n) the recoil the kinematics of the evaluation's own distributions
give: the recoil against its neutrons emitted one by one, independently (their energies times
m/M_R in the centre of mass), plus the energy of the centre of mass's motion, less the motion
times the momentum they carry along the beam (their Kalbach forward peaking).  The
evaluation's own centre-of-mass recoil (MF6) is that for (n,2n) (18.9 keV at 14 MeV against
19.0) but lower for (n,3n) (12.9 keV at 19 MeV against 17.0).

Capture (1 mb here) is left out; a reaction whose balance is negative counts negative.  The
neutrons of the centre-of-mass laws (LCT 2) take their laboratory mean E' + E/(A+1)^2 +
2 sqrt(E E') <mu>/(A+1), <mu> from the Kalbach slope and r of each outgoing energy; the levels'
neutrons (LAW 2) their two-body energy with the law's first Legendre coefficient.

    lead_energy_balance.py SOURCE_DIR [--write]

At 5.8-6.3 MeV, where elastic scattering, the levels and the continuum are all but the whole
cross section, it also gives the damage energy the kinematics of the evaluation's distributions
give their recoils (each recoil partitioned by Robinson's Lindhard fit with the independent
processing's constants, as the event test partitions them): elastic scattering by its MF4
table, each level by its two-body law, the continuum by its spectrum and Kalbach angles, summed
over outgoing energy and cosine on fine grids; the row of Pb-208 at 6 MeV of
pointwise_damage_reference.csv holds it.

writes (--write) or checks pb208_energy_balance.csv beside this script (within 1e-4 of each
figure) and checks that row, so that the figures the event tests hold are those of the
evaluation.
"""
import lzma
import os
import sys

import numpy as np

SRC_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
import endf  # noqa: E402
from distributions import kalbach_slope  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "pb208_energy_balance.csv")
DAMAGE = os.path.join(HERE, "pointwise_damage_reference.csv")
EVALUATION = os.path.join(SRC_DIR, "data", "sources", "neutrons-extra",
                          "n-082_Pb_208-ENDF7.1.endf.xz")
# the groups of the reference heating (eV): 5.8-6.3, 7.9-8.5, 10.0-10.8, 13.6-14.7, 18.5-20 MeV
GROUPS = [(5.809711e6, 6.276381e6), (7.913588e6, 8.549252e6), (9.977864e6, 1.077934e7),
          (1.359116e7, 1.468288e7), (1.851294e7, 2.0e7)]
AMU_N = 1.00866491595  # the neutron's mass in atomic mass units


def rows_at(rows, e):
    """Linear interpolation in the incident energy between (energy, value) rows, 0 outside."""
    es = [r[0] for r in rows]
    if e < es[0] or e > es[-1]:
        return 0.0
    i = max(0, min(len(es) - 2, int(np.searchsorted(es, e, side="right")) - 1))
    t = min(max((e - es[i]) / (es[i + 1] - es[i]), 0.0), 1.0)
    return (1 - t) * rows[i][1] + t * rows[i + 1][1]


def law1_moments(ev, e, nd, na, v, lep, lang, zap):
    """Of one incident energy e of an MF6 LAW 1 product: the mean outgoing energy and, for a
    neutron with Kalbach angles, the mean of sqrt(E') mu (eV^0.5)."""
    v = np.array(v).reshape(-1, na + 2)
    ep, b = v[:, 0], v[:, 1]
    mean = float(np.sum(ep[:nd] * b[:nd])) if nd else 0.0
    pmu = 0.0
    epc, bc = ep[nd:], b[nd:]
    if len(epc) > 1:
        dx = np.diff(epc)
        if lep == 1:
            mean += float(np.sum(bc[:-1] * dx * 0.5 * (epc[:-1] + epc[1:])))
        else:
            mean += float(np.sum(dx * (bc[:-1] * (2 * epc[:-1] + epc[1:])
                                       + bc[1:] * (epc[:-1] + 2 * epc[1:])) / 6))
        if zap == 1 and lang == 2:
            slope = np.maximum(kalbach_slope(e, epc, ev.z, ev.a), 1e-9)
            mu = v[nd:, 2] * (1 / np.tanh(slope) - 1 / slope)
            g = bc * np.sqrt(epc) * mu
            pmu = float(np.sum(g[:-1] * dx) if lep == 1 else np.sum(dx * (g[:-1] + g[1:]) / 2))
    return mean, pmu


def mf6_products(ev, mt, e):
    """The products of MF6 reaction mt at incident energy e: [(zap, law, yield, mean, pmu)],
    mean the law's mean outgoing energy (LAW 1) or its first Legendre coefficient (LAW 2)."""
    s = ev.section(6, mt)
    _, _, _, lct, nk, _ = s.cont()
    out = []
    for _ in range(nk):
        y = s.tab1()
        zap, law = int(y.c1), y.l2
        yld = float(y(np.array([e]))[0])
        mean = pmu = 0.0
        if law in (1, 2):
            (_, _, lang, lep, ne), _ = s.tab2()
            rows, prow = [], []
            for _ in range(ne):
                (_, ei, l1, l2, nw, n2), v = s.list_record()
                if law == 1:
                    m, p = law1_moments(ev, ei, l1, l2, v, lep, lang, zap)
                    rows.append((ei, m))
                    prow.append((ei, p))
                else:
                    rows.append((ei, v[0] if (l1 == 0 and n2 >= 1) else 0.0))
            mean = rows_at(rows, e)
            pmu = rows_at(prow, e) if prow else 0.0
        out.append((zap, law, yld, mean, pmu))
    return lct, out


def elastic_rows(ev):
    """<mu_cm> of elastic scattering by incident energy (MF4, tabulated or Legendre)."""
    s = ev.section(4, 2)
    _, _, _, ltt, _, _ = s.cont()
    s.cont()
    (_, _, _, _, ne), _ = s.tab2()
    rows = []
    for _ in range(ne):
        if ltt == 2:
            f = s.tab1()
            x, y = f.x, f.y
            m = np.sum(np.diff(x) * (y[:-1] * (2 * x[:-1] + x[1:])
                                     + y[1:] * (x[:-1] + 2 * x[1:])) / 6)
            n = np.sum(np.diff(x) * (y[:-1] + y[1:]) / 2)
            rows.append((f.c2, m / n))
        else:
            (_, ei, _, _, nl, _), v = s.list_record()
            rows.append((ei, v[0] if nl else 0.0))
    return rows


def reaction_balance(ev, mt, e, mu_el):
    """Per reaction at e: (kerma by the balance (eV), the kinematic recoil (eV) or None)."""
    a = ev.awr
    if mt == 2:
        return e * 2 * a / (a + 1) ** 2 * (1 - rows_at(mu_el, e)), None
    xs = ev.mf3(mt)
    lct, prods = mf6_products(ev, mt, e)
    cm = lct in (2, 3)
    out = 0.0
    ecm = 0.0  # the neutrons' centre-of-mass energy
    along = 0.0  # the neutrons' centre-of-mass momentum along the beam, in sqrt(2m) units
    for zap, law, yld, mean, pmu in prods:
        if zap == 1 and law == 2:
            beta = a * np.sqrt(max(0.0, 1 + (a + 1) * xs.c2 / (a * e)))
            out += e / (a + 1) ** 2 * (1 + beta ** 2 + 2 * beta * mean)
        elif zap == 1:
            out += yld * (mean + (e / (a + 1) ** 2 + 2 * np.sqrt(e) * pmu / (a + 1) if cm else 0.0))
            along += yld * pmu
            ecm += yld * mean
        elif zap == 0:
            out += yld * mean
    balance = e + xs.c1 - out
    if mt not in (16, 17):
        return balance, None
    # The residual (mass ar neutron masses) recoils against neutrons emitted one by one, each
    # independently of the others: its centre-of-mass energy is the sum of their momenta
    # squared over 2 M_R, (m / M_R) times their energies; in the laboratory the centre of mass's
    # motion adds (1/2) M_R V^2 (V = sqrt(2 m E)/(M + m)) less V times the momentum the
    # neutrons carry along the beam.
    ar = a + 1 - (2 if mt == 16 else 3)
    motion = e * ar / (a + 1) ** 2
    return balance, ecm / ar + motion - 2 * np.sqrt(e) * along / (a + 1)


def group_table(ev):
    summed = (1, 3, 4, 5, 102, 103, 104, 105, 106, 107)  # sums, and capture
    mts = [mt for mt in ev.mts(3) if mt not in summed and mt < 900]
    mu_el = elastic_rows(ev)
    xg, wg = np.polynomial.legendre.leggauss(8)
    table = []
    for lo, hi in GROUPS:
        es = 0.5 * (hi - lo) * xg + 0.5 * (hi + lo)
        ws = wg * np.sqrt(es) * np.exp(-es / 1.4e6)
        ws /= ws.sum()
        total = 0.0
        part = {16: [0.0, 0.0, 0.0], 17: [0.0, 0.0, 0.0]}  # sigma k, sigma, sigma recoil
        for e, w in zip(es, ws):
            for mt in mts:
                sig = float(ev.mf3(mt)(np.array([e]))[0])
                if sig <= 0 or (mt != 2 and not ev.has(6, mt)):
                    continue
                k, recoil = reaction_balance(ev, mt, e, mu_el)
                total += w * sig * k
                if mt in part:
                    part[mt][0] += w * sig * k
                    part[mt][1] += w * sig
                    part[mt][2] += w * sig * recoil
        row = [lo, hi, total]
        for mt in (16, 17):
            s_k, s, s_r = part[mt]
            row += [s_k, s_k / s / 1e3 if s > 0 else 0.0, s_r / s / 1e3 if s > 0 else 0.0]
        row.append(total - part[16][0] - part[17][0])
        table.append(row)
    return table


# cosines on a fine grid: the cells' middles and widths
MU_EDGES = np.linspace(-1.0, 1.0, 2001)
MU = 0.5 * (MU_EDGES[1:] + MU_EDGES[:-1])
DMU = np.diff(MU_EDGES)


def robinson(er, zr=82, ar=208, zl=82, al=208):
    """Damage energy (eV) of a recoil (zr, ar) of energy er (eV) in a lattice (zl, al):
    Robinson's fit of Lindhard's partition, energy scale 30.724 Z1 Z2 (Z1^2/3 + Z2^2/3)^1/2
    (A1 + A2)/A2 eV, 0 below the 30 eV displacement threshold."""
    z23 = zr ** (2.0 / 3) + zl ** (2.0 / 3)
    el = 30.724 * zr * zl * np.sqrt(z23) * (ar + al) / al
    kl = (0.0793 * zr ** (2.0 / 3) * np.sqrt(zl) * (ar + al) ** 1.5
          / (z23 ** 0.75 * ar ** 1.5 * np.sqrt(al)))
    x = np.asarray(er, dtype=float) / el
    g = 3.4008 * x ** (1.0 / 6) + 0.40244 * x ** 0.75 + x
    return np.where(x * el >= 30, x * el / (1 + kl * g), 0.0)


def recoil_energy(ev, e, ecm_out, mu):
    """The laboratory energy (eV) of the residual (mass A) against a neutron of centre-of-mass
    energy ecm_out at centre-of-mass cosine mu about the beam (neutron masses, non-relativistic)."""
    a = ev.awr
    v = np.sqrt(2 * e) / (a + 1)
    p = np.sqrt(2 * ecm_out)  # the neutron's centre-of-mass momentum, sqrt(m) units
    return 0.5 * a * (v * v + p * p / (a * a) - 2 * v * p * mu / a)


def bracket(rows, e):
    """The two rows about e and the weight of the upper one."""
    es = [r[0] for r in rows]
    i = max(0, min(len(es) - 2, int(np.searchsorted(es, e, side="right")) - 1))
    return rows[i], rows[i + 1], min(max((e - es[i]) / (es[i + 1] - es[i]), 0.0), 1.0)


def elastic_damage(ev, rows, e):
    lo, hi, t = bracket(rows, e)
    f = (1 - t) * lo[1](MU) + t * hi[1](MU)
    f = f / np.sum(f * DMU)
    er = e * 2 * ev.awr / (ev.awr + 1) ** 2 * (1 - MU)
    return float(np.sum(f * DMU * robinson(er)))


def level_damage(ev, mt, e):
    """A level's recoils' damage an event at e: two-body, the MF6 LAW 2 Legendre law in the
    centre of mass."""
    xs = ev.mf3(mt)
    a = ev.awr
    ecm_out = (e * a / (a + 1) + xs.c2) * a / (a + 1)  # the neutron's share of what is left
    if ecm_out <= 0:
        return 0.0
    s = ev.section(6, mt)
    s.cont()
    s.tab1()
    (_, _, _, _, ne), _ = s.tab2()
    rows = []
    for _ in range(ne):
        (_, ei, lang, _, _, _), v = s.list_record()
        if lang != 0:
            raise ValueError("MT%d: LANG %d" % (mt, lang))
        f = 0.5 * np.ones_like(MU)
        for l, c in enumerate(v, start=1):
            f += (2 * l + 1) / 2.0 * c * np.polynomial.legendre.Legendre.basis(l)(MU)
        rows.append((ei, f))
    lo, hi, t = bracket(rows, e)
    f = np.maximum((1 - t) * lo[1] + t * hi[1], 0.0)
    f = f / np.sum(f * DMU)
    return float(np.sum(f * DMU * robinson(recoil_energy(ev, e, ecm_out, MU))))


def continuum_damage(ev, e):
    """The continuum's (MT91) recoils' damage an event at e: the neutron's centre-of-mass
    spectrum (MF6 LAW 1, histogram cells split in ten) with its Kalbach angles, the two rows
    about e weighted linearly."""
    s = ev.section(6, 91)
    s.cont()
    s.tab1()
    (_, _, lang, lep, ne), _ = s.tab2()
    if lang != 2 or lep != 1:
        raise ValueError("MT91: LANG %d, LEP %d" % (lang, lep))
    rows = []
    for _ in range(ne):
        (_, ei, nd, na, _, _), v = s.list_record()
        rows.append((ei, np.array(v).reshape(-1, na + 2)[nd:]))

    def row_damage(v):
        ep, b, r = v[:, 0], v[:, 1], v[:, 2]
        total = damage = 0.0
        for j in range(len(ep) - 1):
            sub = np.linspace(ep[j], ep[j + 1], 11)
            for x in 0.5 * (sub[1:] + sub[:-1]):
                w = b[j] * (ep[j + 1] - ep[j]) / 10
                slope = max(float(kalbach_slope(e, x, ev.z, ev.a)), 1e-9)
                f = np.cosh(slope * MU) + r[j] * np.sinh(slope * MU)
                f = f / np.sum(f * DMU)
                damage += w * float(np.sum(f * DMU * robinson(recoil_energy(ev, e, x, MU))))
                total += w
        return damage / total

    lo, hi, t = bracket(rows, e)
    return (1 - t) * row_damage(lo[1]) + t * row_damage(hi[1])


def damage_at_6mev(ev):
    """The damage energy (eV b) of the group 5.8-6.3 MeV by the kinematics (see above)."""
    lo, hi = GROUPS[0]
    xg, wg = np.polynomial.legendre.leggauss(8)
    es = 0.5 * (hi - lo) * xg + 0.5 * (hi + lo)
    ws = wg * np.sqrt(es) * np.exp(-es / 1.4e6)
    ws /= ws.sum()
    s = ev.section(4, 2)
    s.cont()
    s.cont()
    (_, _, _, _, ne), _ = s.tab2()
    elastic = []
    for _ in range(ne):
        f = s.tab1()
        elastic.append((f.c2, f))
    levels = [mt for mt in range(51, 91) if ev.has(3, mt)]
    damage = 0.0
    for e, w in zip(es, ws):
        sig = lambda mt: float(ev.mf3(mt)(np.array([e]))[0])  # noqa: E731
        d = sig(2) * elastic_damage(ev, elastic, e) + sig(91) * continuum_damage(ev, e)
        d += sum(sig(mt) * level_damage(ev, mt, e) for mt in levels if sig(mt) > 0)
        covered = sig(2) + sig(91) + sum(sig(mt) for mt in levels)
        if covered < 0.999 * sig(1):
            raise ValueError("at %.4g eV elastic, levels and continuum are %.4f of the total"
                             % (e, covered / sig(1)))
        damage += w * d
    return damage


HEADER = ("# Pb-208's energy balance by reaction (ENDF/B-VII.1) over the reference heating's\n"
          "# groups, written by lead_energy_balance.py (its docstring says how): the kerma of all\n"
          "# reactions but capture (eV b); of (n,2n) and (n,3n) their part (eV b), its kerma an\n"
          "# event by the balance and the recoil the kinematics of the evaluation's distributions\n"
          "# give (keV); the rest (eV b).\n"
          "e_low_ev,e_high_ev,balance_ev_b,n2n_ev_b,n2n_balance_kev,n2n_recoil_kev,"
          "n3n_ev_b,n3n_balance_kev,n3n_recoil_kev,rest_ev_b\n")


def main():
    with lzma.open(EVALUATION, "rt") as f:
        ev = endf.Evaluation(EVALUATION, f.read())
    table = group_table(ev)
    lines = [",".join("%.6e" % x for x in row) for row in table]
    if "--write" in sys.argv:
        with open(TABLE, "w") as f:
            f.write(HEADER + "\n".join(lines) + "\n")
        print("wrote %s; Pb-208's damage energy at 5.81-6.28 MeV by the kinematics %.6e eV b"
              % (TABLE, damage_at_6mev(ev)))
        return
    with open(TABLE) as f:
        kept = [ln.strip() for ln in f if ln.strip() and not ln.startswith(("#", "e_"))]
    fails = 0
    if len(kept) != len(table):
        print("FAIL: %d rows in %s, %d made" % (len(kept), TABLE, len(table)))
        sys.exit(1)
    for ln, row in zip(kept, table):
        got = [float(x) for x in ln.split(",")]
        for g, w in zip(got, row):
            if abs(g - w) > 1e-4 * max(abs(w), 1.0):
                print("FAIL: %s: %.6e made from the evaluation" % (ln, w))
                fails += 1
    damage = damage_at_6mev(ev)
    lo, hi = GROUPS[0]
    rows = [ln.split(",") for ln in open(DAMAGE) if ln.startswith("822080,")]
    held = [float(r[3]) for r in rows if abs(float(r[1]) - lo) < 1]
    print("5.81-6.28 MeV: damage energy by the kinematics %.6e eV b" % damage)
    if len(held) != 1 or abs(held[0] - damage) > 1e-4 * damage:
        print("FAIL: %s holds %s for Pb-208 at 5.81-6.28 MeV" % (DAMAGE, held))
        fails += 1
    for row in table:
        print("%.4g-%.4g MeV: balance %.4e eV b; (n,2n) %.1f keV an event, its recoil %.1f keV; "
              "(n,3n) %.1f, %.1f keV; rest %.4e eV b" % (row[0] * 1e-6, row[1] * 1e-6, row[2],
                                                       row[4], row[5], row[7], row[8], row[9]))
    if fails:
        sys.exit(1)
    print("Pb-208's energy balance: the table holds the evaluation's figures")


if __name__ == "__main__":
    main()
