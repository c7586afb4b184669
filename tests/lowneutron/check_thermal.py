#!/usr/bin/python3
"""Checks of the thermal groups of the group-wise neutron library "neuxsc.bin" that come from the
ENDF/B-VIII.1 thermal scattering laws (hydrogen bound in water, carbon in crystalline graphite).

The laws are read here with the generic ENDF-6 reader (data/generators/neutron_library/endf.py, not the
generator's MF7 reader), and the cross sections integrated by a plain double trapezoid over the
table's own (alpha, beta) nodes, refined, with the file's interpolation laws; that evaluation
must give the reference values of the regenerated laws (H in H2O at 293.6 K: 51.7 b per H at
0.0253 eV and 20.8 b at 3 eV, as the processing code of the law's authors gives them; graphite
coherent elastic 4.55 b at 0.0253 eV and 296 K) to 1 %.  The library's groups are then compared
with it: the scattering cross section of the group holding 0.0253 eV against the average of
the law's cross section at 296 K over that group with the library's weighting spectrum (a
Maxwellian at 296 K there), to 1 %; for graphite the coherent elastic part, the group's
scattering less the averaged incoherent inelastic, against the averaged Bragg cross section.
The transfer rows obey detailed balance between the thermal groups below 5 kT, where the
weighting is the Maxwellian of the law's temperature.
usage: check_thermal.py <source dir> <data dir>
"""

import atexit
import math
import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

SRC_DIR, DATA_DIR = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_neuxsc as lib  # noqa: E402
import groups  # noqa: E402
from endf import Evaluation, Tab1  # noqa: E402

KB = 8.617333262e-5
ARCHIVE = os.path.join(SRC_DIR, "data", "sources", "endfb81", "tsl-leapr-regenerated.tar.xz")
FAILS = []


def check(cond, what):
    print(("ok:   " if cond else "FAIL: ") + what)
    if not cond:
        FAILS.append(what)


class Law:
    """MF7 of one file at one temperature: S(alpha) per beta as Tab1 objects."""

    def __init__(self, path, temperature):
        ev = Evaluation(path)
        s = ev.section(7, 4)
        _, _, _, self.lat, lasym, _ = s.cont()
        (_, _, self.lln, _, _, _), b = s.list_record()
        assert lasym == 0
        self.a = b[2]
        self.sigma_b = b[0] / b[5] * ((self.a + 1) / self.a) ** 2
        (_, _, _, _, nb), _ = s.tab2()
        self.beta, self.tabs = [], []
        for _ in range(nb):
            t = s.tab1()
            temps, ys, lis = [t.c1], [t.y], []
            for _ in range(t.l1):
                (ti, _, li, _, _, _), v = s.list_record()
                temps.append(ti)
                ys.append(np.array(v))
                lis.append(li)
            y = self._at(temps, ys, lis, temperature)
            if self.lln:
                y = np.exp(y)
            self.beta.append(t.c2)
            self.tabs.append(Tab1(0, t.c2, 0, 0, t.nbt, t.ints, t.x, y))
        self.beta = np.array(self.beta)
        self.t = temperature
        self.kt = KB * temperature
        self.kts = 0.0253 if self.lat == 1 else self.kt
        self.bragg = None
        if ev.has(7, 2):
            s2 = ev.section(7, 2)
            _, _, lthr, _, _, _ = s2.cont()
            if lthr == 1:
                t = s2.tab1()
                temps, ys, lis = [t.c1], [t.y], []
                for _ in range(t.l1):
                    (ti, _, li, _, _, _), v = s2.list_record()
                    temps.append(ti)
                    ys.append(np.array(v))
                    lis.append(li)
                self.bragg = (t.x, self._at(temps, ys, lis, temperature))

    @staticmethod
    def _at(temps, ys, lis, temperature):
        for i, t in enumerate(temps):
            if abs(t - temperature) < 1e-6:
                return ys[i]
        i = int(np.searchsorted(temps, temperature)) - 1
        if i < 0 or i + 1 >= len(temps):
            raise SystemExit("temperature %.1f outside the law" % temperature)
        f = (temperature - temps[i]) / (temps[i + 1] - temps[i])
        y0, y1 = ys[i], ys[i + 1]
        if lis[i] == 4:
            ok = (y0 > 0) & (y1 > 0)
            return np.where(ok, y0 * np.exp(f * np.log(np.where(ok, y1 / np.where(ok, y0, 1), 1))),
                            y0 + f * (y1 - y0))
        return y0 + f * (y1 - y0)

    def s_at(self, alpha, bs):
        """S at the alphas and one |beta| (table scale), ln-linear between the table's betas."""
        j = int(np.clip(np.searchsorted(self.beta, bs) - 1, 0, len(self.beta) - 2))
        s0, s1 = self.tabs[j](alpha), self.tabs[j + 1](alpha)
        f = (bs - self.beta[j]) / (self.beta[j + 1] - self.beta[j])
        ok = (s0 > 0) & (s1 > 0)
        return np.where(ok, s0 * np.exp(f * np.log(np.where(ok, s1 / np.where(ok, s0, 1), 1))),
                        s0 + f * (s1 - s0))

    def inelastic(self, e):
        """Incoherent inelastic cross section (barn) at e (eV): double trapezoid over beta and
        alpha nodes (the table's, each interval cut in 4 and 3)."""
        bmax = self.beta[-1]
        nodes = np.concatenate([-self.beta, self.beta, [-e / self.kts]])
        nodes = np.unique(nodes[(nodes >= -e / self.kts) & (nodes <= bmax)])
        f = np.linspace(0, 1, 5)[:-1]
        bn = np.concatenate([(nodes[:-1, None] + np.diff(nodes)[:, None] * f[None, :]).ravel(),
                             nodes[-1:]])
        al = self.tabs[0].x
        vals = np.zeros(len(bn))
        for k, bs in enumerate(bn):
            ep = e + bs * self.kts
            if ep <= 0:
                continue
            lo = (math.sqrt(e) - math.sqrt(ep)) ** 2 / (self.a * self.kts)
            hi = (math.sqrt(e) + math.sqrt(ep)) ** 2 / (self.a * self.kts)
            an = np.unique(np.concatenate([[lo, hi], al[(al > lo) & (al < hi)]]))
            g = np.linspace(0, 1, 4)[:-1]
            an = np.concatenate([(an[:-1, None] + np.diff(an)[:, None] * g[None, :]).ravel(), an[-1:]])
            sv = self.s_at(an, abs(bs))
            beta = bs * self.kts / self.kt
            vals[k] = math.exp(-beta / 2) * np.trapz(sv, an)
        return self.sigma_b * self.a * self.kts ** 2 / (4 * self.kt * e) * np.trapz(vals, bn)

    def coherent(self, e):
        if self.bragg is None:
            return 0.0
        ex, sv = self.bragg
        i = np.searchsorted(ex, e, side="right") - 1
        return float(sv[i]) / e if i >= 0 else 0.0


def group_average(f, lo, hi, n=6):
    x, w = np.polynomial.legendre.leggauss(n)
    e = 0.5 * (lo + hi) + 0.5 * (hi - lo) * x
    wt = w * groups.weight(e)
    return sum(wi * f(ei) for wi, ei in zip(wt, e)) / wt.sum()


def transfer_matrix(m, ints, reals, ng):
    p = np.zeros((ng, ng))
    for g in range(ng):
        cnt = int(ints[m.jndwg + g + 1])
        e0 = int(ints[m.jsdwv + g + 1])
        base = m.ptr["pdw"] + m.off + e0
        row = reals[base + 1:base + cnt + 1].astype(np.float64)
        for t, v in enumerate(row):
            gg = g - m.nupsc + t
            if 0 <= gg < ng:
                p[g, gg] += v
    return p


def main():
    edges, _, _, _, media, ints, reals = lib.load(os.path.join(DATA_DIR, "neuxsc.bin"))
    e_ev = edges * 1e9
    ng = len(edges) - 1
    by = {(m.name, m.id1, m.id2): m for m in media}
    check(("HYDROG-1", 1, 1) in by and ("GRAPHITE", 6, -2) in by and ("HYDROGEN", 1, -2) in by,
          "bound media HYDROG-1 (A = 1), HYDROGEN and GRAPHITE in the library")
    manifest = open(os.path.join(DATA_DIR, "neuxsc.manifest")).read()
    check("tsl-leapr-regenerated.tar.xz" in manifest and "H in H2O (MAT 1" in manifest and
          "crystalline graphite (MAT 30" in manifest, "manifest names the ENDF/B-VIII.1 laws")
    check("tsl-processed" not in manifest, "the older processed table is not used at 296 K")
    work = tempfile.mkdtemp(prefix="thermal_check_")
    atexit.register(shutil.rmtree, work, True)  # the extracted evaluations go with the run
    with tarfile.open(ARCHIVE) as t:
        t.extractall(work)
    water_f = os.path.join(work, "tsl-leapr", "tsl-HinH2O-LEAPR14T.endf")
    graph_f = os.path.join(work, "tsl-leapr", "tsl-crystalline-graphite-LEAPR.endf")

    # reference values of the regenerated laws
    w294 = Law(water_f, 293.6)
    for e, ref in ((0.0253, 51.7), (3.0, 20.8)):
        v = w294.inelastic(e)
        check(abs(v / ref - 1) <= 0.01, "H in H2O at 293.6 K, %g eV: %.3f b per H (reference %.1f b)"
              % (e, v, ref))
    g296 = Law(graph_f, 296.0)
    v = g296.coherent(0.0253)
    check(abs(v / 4.55 - 1) <= 0.01, "graphite coherent elastic at 0.0253 eV: %.4f b (reference 4.55 b)" % v)

    # the group of 0.0253 eV at the library's temperature
    g = int(np.nonzero((e_ev[1:] <= 0.0253) & (e_ev[:-1] > 0.0253))[0][0])
    lo, hi = e_ev[g + 1], e_ev[g]
    w296 = Law(water_f, 296.0)
    vals = {}
    for key in (("HYDROG-1", 1, 1), ("GRAPHITE", 6, -2), ("HYDROGEN", 1, -2)):
        m = by[key]
        sigt = lib.vec(m, reals, "xst")
        sigst = lib.vec(m, reals, "xsc")
        vals[key] = (sigt, sigst)
    inel_w = group_average(w296.inelastic, lo, hi)
    point_w = w296.inelastic(0.0253)
    scat = vals[("HYDROG-1", 1, 1)][1][g]
    check(abs(scat / inel_w - 1) <= 0.01,
          "HYDROG-1 bound, group %d [%.4g, %.4g] eV: scattering %.3f b, law averaged over the group "
          "%.3f b (51.7 b at 0.0253 eV and 293.6 K; %.3f b at 296 K, so %.3f b expected of the group)"
          % (g + 1, lo, hi, scat, inel_w, point_w, 51.7 * inel_w / w294.inelastic(0.0253)))
    inel_g = group_average(g296.inelastic, lo, hi)
    coh_g = group_average(g296.coherent, lo, hi)
    scat = vals[("GRAPHITE", 6, -2)][1][g]
    coh_lib = scat - inel_g
    check(abs(coh_lib / coh_g - 1) <= 0.01,
          "GRAPHITE, group %d: scattering %.4f b less the averaged incoherent inelastic %.4f b gives "
          "coherent elastic %.4f b, Bragg cross section averaged over the group %.4f b "
          "(4.55 b at 0.0253 eV)" % (g + 1, scat, inel_g, coh_lib, coh_g))
    # natural hydrogen: the bound H-1 with 0.0145 % deuterium
    sh = vals[("HYDROGEN", 1, -2)][1][g]
    check(abs(sh / vals[("HYDROG-1", 1, 1)][1][g] - 1) <= 1e-3,
          "HYDROGEN scatters as the bound H-1 in group %d (%.3f b)" % (g + 1, sh))

    # detailed balance between thermal groups below 5 kT: flux_g sigma(g -> h) = flux_h sigma(h -> g)
    kt = KB * 296.0
    therm = [k for k in range(ng) if e_ev[k] <= 5 * kt and e_ev[k + 1] >= 1e-4]
    x, w = np.polynomial.legendre.leggauss(8)
    flux = np.zeros(ng)
    for k in therm:
        a, b = e_ev[k + 1], e_ev[k]
        ee = 0.5 * (a + b) + 0.5 * (b - a) * x
        flux[k] = 0.5 * (b - a) * np.sum(w * groups.weight(ee))
    for key in (("HYDROG-1", 1, 1), ("GRAPHITE", 6, -2)):
        m = by[key]
        p = transfer_matrix(m, ints, reals, ng)
        sigst = vals[key][1]
        worst, where = 0.0, None
        for i in therm:
            for j in therm:
                if j <= i:
                    continue
                a = flux[i] * sigst[i] * p[i, j]
                b = flux[j] * sigst[j] * p[j, i]
                if max(p[i, j], p[j, i] * sigst[j] / sigst[i]) < 0.02:
                    continue  # small entries: a share of the row below 2 %
                d = abs(a / b - 1) if b > 0 else 1.0
                if d > worst:
                    worst, where = d, (i + 1, j + 1)
        check(worst <= 0.02, "%s: detailed balance of the transfers between thermal groups below "
              "5 kT, largest departure %.2f %% (groups %s)" % (key[0], 100 * worst, where))
    print("check_thermal: %d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
