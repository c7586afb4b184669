#!/usr/bin/python3
"""Writes src/records/pointwise_tables.hpp, the built-in point-wise neutron tables of hydrogen-1
(h1pwxs) and lithium-6 (li6pwx): ln of the cross sections (barn) on equally spaced ln-energy
grids and the Legendre density coefficients c_l = (2l+1)/2 a_l (c_0 = 1/2) of the centre-of-mass
angular distributions.  Deterministic; needs numpy (Debian's /usr/bin/python3).  Run by hand
after a change of its sources or rules.

usage: gen_pointwise_tables.py [OUTPUT]

Source: ENDF/B-VIII.1 incident-neutron evaluations n-001_H_001 and n-003_Li_006 (NNDC, 2024),
in data/sources/endfb81/neutrons-subset.tar.xz, read through
data/generators/neutron_library/endf.py: MF3 MT2 (elastic), MT102 (capture), for lithium-6 also
MT1 (total), MT105 (n,t), MT103 (n,p); MF4 MT2 (elastic, Legendre, centre of mass).  Cross
sections are the evaluation's values at the grid energies under its interpolation laws.  For the
extension of hydrogen-1 above the evaluation's 20 MeV: the proton-neutron forward and backward
peak model A_f exp(-2p^2(1-mu)B) + A_b exp(-2p^2(1+mu)B) (p the centre-of-mass momentum, A_f,
A_b, B the charge-exchange table of the cascade interpolated in ln E), normalised and projected
on P_l.

Rules (the program's own, stated here):
* Given values kept exactly: the grids, seln1h(1) = 3.01935114, sabn1h(1) = 2.81714374,
  seln1h(230) = -2.59125432, sabn1h(230) = -11.3140746, stt6li(1) = 10.7652357,
  str6li(1) = 10.764964, sel6li(1) = 2.75205711, sab6li(1) = 0.66088925,
  spr6li(201) = -5.31852007, and the rows of clg21h and clg31h at 5e-06, 3.53553e-04, 0.025,
  0.0512095 and 0.1 GeV.  The first values differ from ENDF/B-VIII.1 (an older evaluation):
  hydrogen elastic 20.478 b against 20.436 b, lithium-6 elastic 15.68 b against 0.748 b at
  1e-5 eV; they are kept at that one point.
* Hydrogen-1 above 20 MeV: ln sigma linear in ln E from the evaluation's 20 MeV value to the
  given value at 0.1 GeV (elastic and capture).
* Hydrogen-1 coefficients: the source value (ENDF below 20 MeV, the peak model above) times a
  factor linear in ln E between the given rows, so that every given row holds exactly; the
  coefficients 7 to 14 take the factor of the 0.1 GeV row everywhere.  20 MeV is a further
  knot: the factor is 1 there on the evaluation's side, and on the model's side the ratio of
  the evaluation's to the model's value, so that the coefficients join continuously where the
  source changes (one factor across the change would multiply the evaluation's values by the
  model's ratios, up to 2800, and put spikes of 0.1 into c_3 and c_5 below 20 MeV).
* Lithium-6 (n,p) below its threshold: 1e-8 b (ln = -18.42068); (n,t) coefficients zero
  (its angular distribution is not taken).
* Left out: the evaluations' other reactions (lithium-6 (n,n'), (n,2n) and (n,n't) alpha
  channels are in the total only), photon production, and the (n,t) angular distribution.
"""
import math
import os
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_setup  # noqa: E402  (numpy's kernels, chosen before numpy is imported)
import numpy as np  # noqa: E402

numpy_setup.require('gen_pointwise_tables.py')

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "data", "generators", "neutron_library"))
import endf  # noqa: E402

DEFAULT_OUT = os.path.join(REPO, "src", "records", "pointwise_tables.hpp")
ARCHIVE = os.path.join(REPO, "data", "sources", "endfb81", "neutrons-subset.tar.xz")
E_END = 2.0e7  # eV, upper end of the evaluations

# Grids (GeV): lower energies, steps in ln E, intervals.
EKEI1H = [1e-14, 5e-06, 0.025]
DLNI1H = [0.2003011865638647, 0.08517193191416238, 0.04780325383172037]
NPOI1H = [100, 100, 29]
NLGI1H = [0, 6, 14]
EKE6LI = [1e-14, 5e-06]
DLN6LI = [0.2003011865638647, 0.08294049640102027]
NPO6LI = [100, 100]
NLG6LI = [0, 6]

SELN1H_1, SABN1H_1 = "3.01935114", "2.81714374"
SELN1H_230, SABN1H_230 = "-2.59125432", "-11.3140746"
LI6_FIRST = {"stt6li": "10.7652357", "str6li": "10.764964", "sel6li": "2.75205711",
             "sab6li": "0.66088925"}
SPR6LI_201 = "-5.31852007"
NP_FLOOR = 1e-8  # barn, lithium-6 (n,p) below threshold

# Given coefficient rows: (segment, point) -> c_1 .. c_n.
GIVEN = {
    (2, 1): ["-1.434885e-05", "1.331325e-09", "-8.00765e-14", "9.8514e-15", "1.60435e-14",
             "2.81463e-15"],
    (2, 51): ["-8.28338233e-04", "1.31767948e-05", "-2.12705036e-08", "1.79680276e-10",
              "3.00189833e-13", "-1.40557715e-13"],
    (2, 101): ["-0.021318", "0.029615", "-0.00796005", "0.00587745", "-0.001401015",
               "0.0001947075"],
    (3, 16): ["-0.0171481758", "0.140605271", "-0.00228113714", "0.026395701",
              "-0.0131419979", "0.0134875358"],
    (3, 30): ["-0.057639", "0.366875", "0.01528275", "0.0776385", "-0.03282235", "0.0646048",
              "-0.0235515", "0.01654525", "-0.003475385", "0.000729246", "-1.081782e-07",
              "3.33525e-07", "-4.133835e-07", "5.74896e-07"],
}

# Charge-exchange table of the cascade: E_k = 0.01 * 1.2^(k-1) GeV; A_f, A_b, B (GeV^-2).
PRCXNP = [
    (0.48794, 0.53004, 24.549), (0.48625, 0.53519, 22.147), (0.48421, 0.54137, 20.017),
    (0.48422, 0.54745, 18.315), (0.48783, 0.55488, 17.548), (0.50472, 0.56627, 18.872),
    (0.52907, 0.58165, 19.753), (0.55627, 0.61446, 20.489), (0.59418, 0.6614, 20.966),
    (0.64339, 0.72553, 21.114), (0.70217, 0.80987, 20.916), (0.77692, 0.92081, 20.49),
    (0.85202, 1.0539, 19.666), (0.91929, 1.1532, 18.346), (0.95373, 1.2903, 16.386),
]
AMPRTN, AMNTRN = 0.93827231, 0.93956563


def grid(e0, dl, npoi):
    """(segment, point, E in GeV, ln E) of the grid; the last point of a segment is the first
    of the next and is listed once."""
    pts = []
    for s, (e, d, n) in enumerate(zip(e0, dl, npoi), start=1):
        for j in range(1, n + 2):
            if s > 1 and j == 1:
                continue
            ln = math.log(e) + (j - 1) * d
            pts.append((s, j, math.exp(ln), ln))
    return pts


def seg_points(e0, dl, n, seg):
    ln0 = math.log(e0[seg - 1])
    return [math.exp(ln0 + (j - 1) * dl[seg - 1]) for j in range(1, n[seg - 1] + 2)]


def load(name, tmp):
    with tarfile.open(ARCHIVE) as t:
        t.extract("neutrons/%s.endf" % name, tmp)
    return endf.Evaluation(os.path.join(tmp, "neutrons", "%s.endf" % name))


def xs(ev, mt, e_gev):
    """The evaluation's cross section (barn) at the energies (GeV), clipped to its range."""
    t = ev.mf3(mt)
    e = np.clip(np.asarray(e_gev) * 1e9, t.x[0], E_END)
    return t(e)


def legendre_mf4(ev):
    """Incident energies (eV) and a_1..a_n of the elastic Legendre representation."""
    s = ev.section(4, 2)
    s.cont()
    _, _, li, lct, _, _ = s.cont()
    if li != 0 or lct != 2:
        raise SystemExit("%s: MF4 MT2 not Legendre in the centre of mass" % ev.path)
    (_, _, _, _, ne), _ = s.tab2()
    es, coef = [], []
    for _ in range(ne):
        (_, e, _, _, nl, _), c = s.list_record()
        es.append(e)
        coef.append(c)
    nmax = max(len(c) for c in coef)
    a = np.zeros((len(es), nmax))
    for i, c in enumerate(coef):
        a[i, :len(c)] = c
    return np.array(es), a


def endf_coefficients(es, a, e_gev, n):
    """c_1..c_n at the energies (GeV <= 20 MeV), a_l linear in E between the source energies."""
    e = np.asarray(e_gev) * 1e9
    out = np.zeros((len(e), n))
    for l in range(1, n + 1):
        if l <= a.shape[1]:
            out[:, l - 1] = (2 * l + 1) / 2.0 * np.interp(e, es, a[:, l - 1])
    return out


def catmull_rom(table, x, x0, h):
    """Four-point interpolation (inside the table) at x on the grid x0 + (i-1) h."""
    u = (x - x0) / h
    m = int(math.floor(u))
    t = u - m
    if m < 1 or m + 2 >= len(table):
        raise SystemExit("peak-model energy outside the table")
    p0, p1, p2, p3 = (np.array(table[m - 1 + k]) for k in range(4))
    return p1 + 0.5 * t * (p2 - p0) + t * t * (p0 - 2.5 * p1 + 2 * p2 - 0.5 * p3) + \
        t * t * t * (1.5 * (p1 - p2) + 0.5 * (p3 - p0))


def model_coefficients(e_gev, n):
    """c_1..c_n of the normalised forward and backward peak model at neutron energy E (GeV)."""
    mu, w = np.polynomial.legendre.leggauss(400)
    pl = endf.legendre_table(n, mu)
    out = np.zeros((len(e_gev), n))
    for i, e in enumerate(e_gev):
        af, ab, b = catmull_rom(PRCXNP, math.log(e), math.log(0.01), math.log(1.2))
        plab2 = e * (e + 2 * AMNTRN)
        s = 2 * e * AMPRTN + (AMPRTN + AMNTRN) ** 2
        p2 = AMPRTN ** 2 * plab2 / s
        f = af * np.exp(-2 * p2 * (1 - mu) * b) + ab * np.exp(-2 * p2 * (1 + mu) * b)
        norm = np.sum(w * f)
        for l in range(1, n + 1):
            out[i, l - 1] = (2 * l + 1) / 2.0 * np.sum(w * f * pl[l]) / norm
    return out


def h1_tables(ev):
    pts = grid(EKEI1H, DLNI1H, NPOI1H)
    assert len(pts) == 230
    e = np.array([p[2] for p in pts])
    ln = np.array([p[3] for p in pts])
    sel = np.log(xs(ev, 2, e))
    sab = np.log(xs(ev, 102, e))
    # above the evaluation: ln sigma linear in ln E up to the given 0.1 GeV values
    l20 = math.log(E_END * 1e-9)
    el20, ab20 = math.log(xs(ev, 2, [0.02])[0]), math.log(xs(ev, 102, [0.02])[0])
    lend = ln[-1]
    for i in range(len(e)):
        if e[i] * 1e9 > E_END:
            t = (ln[i] - l20) / (lend - l20)
            sel[i] = el20 + t * (float(SELN1H_230) - el20)
            sab[i] = ab20 + t * (float(SABN1H_230) - ab20)
    sel_s = [repr(float(v)) for v in sel]
    sab_s = [repr(float(v)) for v in sab]
    sel_s[0], sab_s[0] = SELN1H_1, SABN1H_1
    sel_s[-1], sab_s[-1] = SELN1H_230, SABN1H_230

    es, a = legendre_mf4(ev)

    def raw(e_gev, n):
        e_gev = np.asarray(e_gev)
        lo = e_gev * 1e9 <= E_END
        out = np.zeros((len(e_gev), n))
        if lo.any():
            out[lo] = endf_coefficients(es, a, e_gev[lo], n)
        if (~lo).any():
            out[~lo] = model_coefficients(e_gev[~lo], n)
        return out

    e2 = np.array(seg_points(EKEI1H, DLNI1H, NPOI1H, 2))
    e3 = np.array(seg_points(EKEI1H, DLNI1H, NPOI1H, 3))
    r2, r3 = raw(e2, 6), raw(e3, 14)
    # knots of the factor: (ln E, given row)
    knots = [(math.log(e2[0]), GIVEN[(2, 1)]), (math.log(e2[50]), GIVEN[(2, 51)]),
             (math.log(e2[100]), GIVEN[(2, 101)]), (math.log(e3[15]), GIVEN[(3, 16)]),
             (math.log(e3[29]), GIVEN[(3, 30)])]
    kraw = raw([math.exp(k[0]) for k in knots], 14)
    kx = [k[0] for k in knots]

    # at 20 MeV the factor is 1 on the evaluation's side and joins the model to the
    # evaluation's value on the other side
    l20 = math.log(E_END * 1e-9)
    end20 = endf_coefficients(es, a, [E_END * 1e-9], 6)[0]
    mod20 = model_coefficients([E_END * 1e-9], 6)[0]

    def factor(l, lne):
        if l > 6:
            return float(GIVEN[(3, 30)][l - 1]) / kraw[-1, l - 1]
        f = [float(k[1][l - 1]) / kraw[i, l - 1] for i, k in enumerate(knots)]
        if lne <= l20:
            return float(np.interp(lne, kx[:2] + [l20], f[:2] + [1.0]))
        return float(np.interp(lne, [l20] + kx[2:], [end20[l - 1] / mod20[l - 1]] + f[2:]))

    c2 = np.zeros((101, 6))
    c3 = np.zeros((30, 14))
    for j in range(101):
        for l in range(1, 7):
            c2[j, l - 1] = r2[j, l - 1] * factor(l, math.log(e2[j]))
    for j in range(30):
        for l in range(1, 15):
            c3[j, l - 1] = r3[j, l - 1] * factor(l, math.log(e3[j]))
    c2s = [[repr(float(v)) for v in row] for row in c2]
    c3s = [[repr(float(v)) for v in row] for row in c3]
    c2s[0], c2s[50], c2s[100] = GIVEN[(2, 1)], GIVEN[(2, 51)], GIVEN[(2, 101)]
    c3s[0][:6] = GIVEN[(2, 101)]
    c3s[15][:6] = GIVEN[(3, 16)]
    c3s[29] = GIVEN[(3, 30)]
    return sel_s, sab_s, c2s, c3s


def li6_tables(ev):
    pts = grid(EKE6LI, DLN6LI, NPO6LI)
    assert len(pts) == 201
    e = np.array([p[2] for p in pts])
    out = {}
    for name, mt in (("stt6li", 1), ("str6li", 105), ("sel6li", 2), ("sab6li", 102)):
        v = [repr(float(x)) for x in np.log(xs(ev, mt, e))]
        v[0] = LI6_FIRST[name]
        out[name] = v
    np_ = xs(ev, 103, e)
    v = [repr(float(math.log(max(x, NP_FLOOR)))) for x in np_]
    v[-1] = SPR6LI_201
    out["spr6li"] = v
    es, a = legendre_mf4(ev)
    e2 = np.array(seg_points(EKE6LI, DLN6LI, NPO6LI, 2))
    c = endf_coefficients(es, a, np.minimum(e2, E_END * 1e-9), 6)
    out["cle6li"] = [[repr(float(x)) for x in row] for row in c]
    return out


def column_major(rows):
    """Flat column-major order of a table given by rows (first index fastest)."""
    return [rows[j][l] for l in range(len(rows[0])) for j in range(len(rows))]


def emit(name, ctype, values):
    return "inline constexpr %s %s[%d] = {%s};\n" % (ctype, name, len(values), ", ".join(values))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    with tempfile.TemporaryDirectory() as tmp:
        h1 = load("n-001_H_001", tmp)
        li6 = load("n-003_Li_006", tmp)
        sel, sab, c2, c3 = h1_tables(h1)
        li = li6_tables(li6)
    head = ("Built-in point-wise neutron tables of hydrogen-1 (h1pwxs) and lithium-6 (li6pwx):\n"
            "ln of the cross sections (barn) on equally spaced ln-energy grids and the Legendre\n"
            "density coefficients c_l = (2l+1)/2 a_l (c_0 = 1/2) of the centre-of-mass angular\n"
            "distributions.\n\nSource:" + __doc__.split("Source:")[1])
    text = ["// Generated by data/generators/gen_pointwise_tables.py: do not edit."]
    text += ["// " + ln if ln else "//" for ln in head.strip().splitlines()]
    text += ["#pragma once", "", "namespace voran::pwxtab {", ""]
    body = ""
    body += emit("ekei1h", "double", [repr(x) for x in EKEI1H])
    body += emit("elni1h", "double", [repr(math.log(x)) for x in EKEI1H])
    body += emit("dlni1h", "double", [repr(x) for x in DLNI1H])
    body += emit("npoi1h", "int", [str(x) for x in NPOI1H])
    body += emit("nlgi1h", "int", [str(x) for x in NLGI1H])
    body += emit("seln1h", "double", sel)
    body += emit("sabn1h", "double", sab)
    body += "// clg21h(101, 6) and clg31h(30, 14), column by column\n"
    body += emit("clg21h", "double", column_major(c2))
    body += emit("clg31h", "double", column_major(c3))
    body += emit("eke6li", "double", [repr(x) for x in EKE6LI])
    body += emit("eln6li", "double", [repr(math.log(x)) for x in EKE6LI])
    body += emit("dln6li", "double", [repr(x) for x in DLN6LI])
    body += emit("npo6li", "int", [str(x) for x in NPO6LI])
    body += emit("nlg6li", "int", [str(x) for x in NLG6LI])
    for name in ("stt6li", "str6li", "spr6li", "sel6li", "sab6li"):
        body += emit(name, "double", li[name])
    body += "// cle6li(101, 6) and clt6li(101, 6), column by column\n"
    body += emit("cle6li", "double", column_major(li["cle6li"]))
    body += emit("clt6li", "double", ["0.0"] * 606)
    with open(out, "w") as f:
        f.write("\n".join(text) + "\n" + body + "\n} // namespace voran::pwxtab\n")
    fmt = "clang-format"
    try:
        subprocess.run([fmt, "-i", out], check=True)
    except (OSError, subprocess.CalledProcessError):
        pass


if __name__ == "__main__":
    main()
