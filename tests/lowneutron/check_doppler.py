#!/usr/bin/python3
"""The self-shielding generator's Doppler broadening (data/generators/doppler.py) against what
the free-gas kernel gives in closed form and against quantities computed apart from it.

For a nucleus of A = 236 at 296 K:
  - laws the kernel keeps in closed form, on fine grids: 1/v stays 1/v; a constant becomes
    1 + 1/(2 y^2) (y^2 = A E / kT), 1 within 1e-6 far above kT; a section linear in E becomes
    (y^2 + 3 + 3/(4 y^2)) kT / A;
  - single-level Breit-Wigner shapes, the symmetric sqrt(E0/E) / (1 + x^2) and the interference
    2x / (1 + x^2), x = 2 (E - E0) / Gamma, at resonances narrower and wider than the Doppler
    width: against a direct quadrature of the kernel over the analytic shape (the exact result)
    and against the psi and chi functions of the Gaussian limit, computed from the Faddeeva
    function (its power series and Laplace's continued fraction, here); the area kept;
  - the whole path (broaden(): the points taken as structure, those computed and those
    interpolated) on a grid of a resonance over a coarse 1/v background: within the kernel's
    values at the resonance, and the coarse points far from it untouched.
usage: check_doppler.py <source dir>
"""

import math
import sys

import numpy as np

from generator_checks import FAILS, check  # and the generator's path
import doppler  # noqa: E402
import groups  # noqa: E402

A = 236.0
KT = groups.KT296
ALPHA = A / KT


def faddeeva(z):
    """w(z) = exp(-z^2) erfc(-i z) for Im z > 0."""
    if abs(z) < 3.0:
        s, n, iz = 0j, 0, 1j * z
        while True:
            term = iz ** n / math.gamma(n / 2.0 + 1.0)
            s += term
            if n > 10 and abs(term) < 1e-17 * abs(s):
                return s
            n += 1
    f = z
    for k in range(200, 0, -1):
        f = z - (k / 2.0) / f
    return 1j / math.sqrt(math.pi) / f


def psi_chi(xi, x):
    w = faddeeva(complex(xi * x / 2.0, xi / 2.0))
    return math.sqrt(math.pi) * xi / 2.0 * w.real, math.sqrt(math.pi) * xi * w.imag


def kernel_quadrature(f, e):
    """The exact kernel integrated by the trapezoidal rule over the analytic section f(E) on a
    fine grid in x = sqrt(alpha E) (the second exponential negligible here)."""
    y = math.sqrt(ALPHA * e)
    x = np.linspace(y - 8.0, y + 8.0, 320001)
    v = x * x * f(x * x / ALPHA) * np.exp(-(x - y) ** 2)
    return np.trapz(v, x) / (math.sqrt(math.pi) * y * y)


def erf_table():
    z = np.linspace(-7.0, 7.0, 140001)
    dev = np.abs(doppler.erf(z) - np.array([math.erf(v) for v in z])).max()
    check(dev < 5e-14, "erf of the table: %.3g from math.erf" % dev)


def smooth_laws():
    e = np.geomspace(1e-3, 1e5, 400001)
    x = np.sqrt(ALPHA * e)
    laws = [
        ("1/v", lambda en: 1.0 / np.sqrt(en), lambda en, y: 1.0 / math.sqrt(en), 1e-7),
        ("constant", lambda en: np.ones_like(en), lambda en, y: 1.0 + 0.5 / (y * y), 1e-7),
        ("linear in E", lambda en: en, lambda en, y: (y * y + 3.0 + 0.75 / (y * y)) / ALPHA, 1e-7),
    ]
    at = np.array([0.01, 0.1, 1.0, 6.67, 100.0, 1e4])
    sig = np.stack([law(e) for _, law, _, _ in laws], axis=1)
    hot = doppler.broaden_at(x, sig, np.sqrt(ALPHA * at))
    for k, (name, _, want, tol) in enumerate(laws):
        for j, en in enumerate(at):
            y = math.sqrt(ALPHA * en)
            w = want(en, y)
            ok = abs(hot[j, k] / w - 1.0) < tol
            check(ok, "%s at %g eV: broadened %.10g, closed form %.10g" % (name, en, hot[j, k], w))
    check(abs(hot[4, 1] - 1.0) < 1e-6, "a constant at 100 eV: %.8g, not 1" % hot[4, 1])


def resonance_grid(e0, gam, width):
    """A reconstruction-like grid: dense over the peak, sparse in the wings, to +-60 Doppler
    widths, on a geometric background."""
    th = np.linspace(-math.pi / 2 + 1e-4, math.pi / 2 - 1e-4, 6001)
    peak = e0 + 0.5 * gam * np.tan(th)
    e = np.concatenate([peak, np.geomspace(e0 / 4.0, e0 * 4.0, 4001)])
    e = np.unique(e[(e > e0 - 60 * width) & (e < e0 + 60 * width)])
    return e


def breit_wigner():
    # (E0 eV, Gamma eV): the Gaussian limit (psi, chi) leaves out terms of relative order 1/y
    # (y = 248 at 6.67 eV, 3041 at 1 keV): psi is taken within 0.5 / y of the peak, chi 2 / y
    cases = [(6.67, 0.0235), (36.7, 0.06), (1000.0, 0.1), (1000.0, 5.0)]
    offsets = [-6.0, -3.0, -1.5, -0.7, -0.3, 0.0, 0.3, 0.7, 1.5, 3.0, 6.0]
    for e0, gam in cases:
        width = math.sqrt(4.0 * e0 * KT / A)  # Doppler width at E0
        xi = gam / width
        shapes = [lambda en: np.sqrt(e0 / en) / (1.0 + (2.0 * (en - e0) / gam) ** 2),
                  lambda en: 4.0 * (en - e0) / gam / (1.0 + (2.0 * (en - e0) / gam) ** 2)]
        e = resonance_grid(e0, gam, width)
        x = np.sqrt(ALPHA * e)
        sig = np.stack([s(e) for s in shapes], axis=1)
        at = np.array([e0 + o * width for o in offsets])
        hot = doppler.broaden_at(x, sig, np.sqrt(ALPHA * at))
        peak = [max(abs(v) for v in hot[:, k]) for k in range(2)]
        worst = [0.0, 0.0, 0.0, 0.0]
        for j, en in enumerate(at):
            p, c = psi_chi(xi, 2.0 * (en - e0) / gam)
            gauss = (p * math.sqrt(e0 / en), c)
            for k in range(2):
                exact = kernel_quadrature(shapes[k], en)
                worst[k] = max(worst[k], abs(hot[j, k] - exact) / peak[k])
                worst[2 + k] = max(worst[2 + k], abs(hot[j, k] - gauss[k]) / peak[k])
        label = "resonance %g eV, Gamma %g eV (xi %.3g)" % (e0, gam, xi)
        print("%-42s kernel quadrature %.2e %.2e, psi-chi %.2e %.2e (of the peak)" % (label, *worst))
        check(max(worst[:2]) < 1e-4, "%s: broadened against the kernel's quadrature: %.3g of the "
              "peak" % (label, max(worst[:2])))
        y0 = math.sqrt(ALPHA * e0)
        check(worst[2] < 0.5 / y0 and worst[3] < 2.0 / y0, "%s: broadened against psi %.3g and "
              "chi %.3g of the peak (y %.0f)" % (label, worst[2], worst[3], y0))
        # the area kept (the cold and the broadened symmetric shape over +-40 Doppler widths,
        # the broadened one, smooth on the scale of a Doppler width, in steps of 0.04 of it)
        ea = np.linspace(e0 - 40 * width, e0 + 40 * width, 2001)
        ea = ea[ea > 0]
        hot_a = doppler.broaden_at(x, sig[:, :1], np.sqrt(ALPHA * ea))[:, 0]
        fine = np.unique(np.concatenate([ea, e[(e >= ea[0]) & (e <= ea[-1])]]))
        cold_a = np.trapz(shapes[0](fine), fine)
        area = np.trapz(hot_a, ea)
        check(abs(area / cold_a - 1.0) < 2e-4, "%s: area broadened %.6g, cold %.6g" % (label, area, cold_a))
        # the whole path: the resonance on a coarse 1/v background from 4 eV (steps of 0.25 %),
        # on its dense grid (most points interpolated) and sampled at half Doppler widths (all
        # computed: structure all the same)
        bg = np.geomspace(4.0, 1e5, 4000)
        sampled = np.arange(e0 - 60 * width, e0 + 60 * width, 0.5 * width)
        for res_pts, thinned in ((e, True), (sampled, False)):
            eg = np.unique(np.concatenate([bg[np.abs(bg - e0) > 61 * width], res_pts]))
            cold = [1.0 / np.sqrt(eg) + np.interp(eg, e, sig[:, 0], left=0.0, right=0.0)]
            out, nb, nc = doppler.broaden(eg, cold, A, KT, 4.0)
            near = np.abs(eg - e0) < 6 * width
            want = doppler.broaden_at(np.sqrt(ALPHA * eg), np.stack(cold, axis=1),
                                      np.sqrt(ALPHA * eg[near]))[:, 0]
            dev = np.abs(out[0][near] - want).max() / want.max()
            check(dev < 3e-4, "%s: broaden() against the kernel at every point: %.3g of the peak"
                  % (label, dev))
            far = eg > 1e4
            check(np.array_equal(out[0][far], cold[0][far]) and nb < len(eg) and (nc < nb or not thinned),
                  "%s: the coarse points far above are broadened, or the points computed (%d of "
                  "%d) are not as the grid asks" % (label, nc, nb))


def main():
    erf_table()
    smooth_laws()
    breit_wigner()
    try:
        doppler.broaden_at(np.linspace(0.0, 20.0, 100), np.ones((100, 1)), np.array([3.0]))
        check(False, "broadening asked below YMIN did not stop")
    except ValueError:
        pass
    if FAILS:
        sys.exit("%d check(s) failed" % len(FAILS))
    print("Doppler broadening agrees with the closed forms, the kernel quadrature and psi-chi")


if __name__ == "__main__":
    main()
