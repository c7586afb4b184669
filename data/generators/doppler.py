"""Doppler broadening of point-wise cross sections to a temperature by the exact free-gas kernel.

A nucleus of mass ratio A (to the neutron) in a gas of temperature T seen by a neutron of energy
E: in the speed variables x = sqrt(alpha E'), y = sqrt(alpha E), alpha = A / kT, the broadened
cross section is

    sigma_T(y) = 1 / (sqrt(pi) y^2) int_0^inf x^2 sigma_0(x) [exp(-(x - y)^2) - exp(-(x + y)^2)] dx,

of which the second exponential is below exp(-64) wherever it is used here (y >= YMIN = 8: E >=
64 kT / A, 1.6 eV / A at 296 K; the generator asks for 4 eV and above).

One unit of x is one Doppler width, 2 sqrt(E kT / A) in energy.  The cold cross section is taken
linear in energy between its points (linear in x^2 on each panel), so that each panel's integral
is a polynomial in the panel's limits times the moments H_n = int z^n exp(-z^2) dz (n <= 4),
which are error functions and exponentials: the exact integral of the piecewise-linear data,
without quadrature.  Panels more than ZMAX Doppler widths away contribute less than
erfc(ZMAX) / 2 = 8e-9 of the result and are left out.

Where it is done (structured): at an energy whose window of +-ZMAX Doppler widths holds a panel
of the cold data narrower than STRUCTURE Doppler widths.  Data linear to 0.1 % on panels of h
Doppler widths have a curvature of at most 8e-3 sigma / h^2 and are changed by the broadening by
about h^2 / 4 of it, 2e-3 / h^2: below 1.3e-4 for panels of 4 widths and more.  So the resolved
resonances and the point-wise structure of the low energies are broadened, the smooth high
energies (an even coarser grid against a Doppler width that grows only as sqrt(E)) keep their
cold values.  The broadened sections are computed at points spaced 1 / NOUT of a Doppler width
apart (the cold points there, thinned) and interpolated linearly in x to the other cold points:
the broadened curve is smooth on the scale of a Doppler width, and this interpolation is within
2.5e-4 of it at the peak of a resonance narrower than the Doppler width, far less in its area.
"""

import math

import numpy as np

ZMAX = 4.0  # kernel window, Doppler widths
STRUCTURE = 4.0  # a panel narrower than this many Doppler widths is structure to broaden
YMIN = 2.0 * ZMAX  # lowest y broadened
NOUT = 32  # broadened points per Doppler width where the cold points are denser
SQRT_PI = math.sqrt(math.pi)
CHUNK = 1000000  # (output point, input point) pairs computed at once

# erf(z) from a table at steps of 1/64 and its Taylor series to the fifth order in the distance d
# to the nearest entry (|d| <= 1/128: the sixth-order term is below 1e-14); beyond |z| = 6 erf is
# +-1 to double precision
_TSTEP = 64
_TZ = np.arange(-6 * _TSTEP, 6 * _TSTEP + 1) / _TSTEP
_TERF = np.array([math.erf(v) for v in _TZ])
_TEXP = 2.0 / SQRT_PI * np.exp(-_TZ * _TZ)


def erf(z):
    zc = np.clip(z, -6.0, 6.0)
    i = np.rint(zc * _TSTEP).astype(np.int64) + 6 * _TSTEP
    t = _TZ[i]
    d = zc - t
    t2 = t * t
    c4 = t * (3.0 - 2.0 * t2) / 6.0
    c5 = (4.0 * t2 * t2 - 12.0 * t2 + 3.0) / 30.0
    poly = d * (1.0 + d * (-t + d * ((2.0 * t2 - 1.0) / 3.0 + d * (c4 + d * c5))))
    return _TERF[i] + _TEXP[i] * poly


def _panel_sums(x, sig, y, lo, hi):
    """For each output y[j]: sum over the panels [x[k], x[k+1]], lo[j] <= k < hi[j], of
    int x^2 sig(x) exp(-(x - y)^2) dx, sig linear in x^2 on each panel; sig is (n, ncls).
    Returns (len(y), ncls)."""
    out = np.zeros((len(y), sig.shape[1]))
    width = hi - lo + 1  # nodes of each output's panels
    start = 0
    while start < len(y):
        # as many outputs as keep the pair count within CHUNK
        cum = np.cumsum(width[start:start + CHUNK])
        stop = min(start + max(1, int(np.searchsorted(cum, CHUNK))), len(y))
        ys, los, his = y[start:stop], lo[start:stop], hi[start:stop]
        m = int((his - los).max()) + 1
        if m < 2:
            start = stop
            continue
        idx = los[:, None] + np.arange(m)[None, :]
        valid = idx <= his[:, None]
        idx = np.minimum(idx, his[:, None])  # past its last node an output repeats it: no panel
        yy = ys[:, None]
        xk = x[idx]
        z = xk - yy
        g = np.exp(-z * z)
        ef = erf(z)
        z0, z1 = z[:, :-1], z[:, 1:]
        g0, g1 = g[:, :-1], g[:, 1:]
        zg0, zg1 = z0 * g0, z1 * g1
        h0 = 0.5 * SQRT_PI * (ef[:, 1:] - ef[:, :-1])
        h1 = 0.5 * (g0 - g1)
        h2 = 0.5 * (h0 + zg0 - zg1)
        zg0 *= z0
        zg1 *= z1
        h3 = h1 + 0.5 * (zg0 - zg1)
        zg0 *= z0
        zg1 *= z1
        h4 = 1.5 * h2 + 0.5 * (zg0 - zg1)
        x0, x1 = xk[:, :-1], xk[:, 1:]
        c = (x0 - yy) * (x0 + yy)  # x_k^2 - y^2
        y2 = yy * yy
        # on a panel sig = sig_k + s (x^2 - x_k^2); x^2 = (z + y)^2 and
        # x^2 (x^2 - x_k^2) = z^4 + 4 y z^3 + (5 y^2 - c) z^2 + 2 y (y^2 - c) z - c y^2
        base = h2 + 2.0 * yy * h1 + y2 * h0
        slope = h4 + 4.0 * yy * h3 + (5.0 * y2 - c) * h2 + 2.0 * yy * (y2 - c) * h1 - c * y2 * h0
        dx2 = (x1 - x0) * (x1 + x0)
        # the weights of the panel's two nodes: sig_k (base - slope/dx2) + sig_k+1 slope/dx2
        w1 = np.where(dx2 > 0, slope / np.where(dx2 > 0, dx2, 1.0), 0.0)
        w0 = base - w1
        w = np.zeros(z.shape)
        w[:, :-1] = w0
        w[:, 1:] += w1
        w[~valid] = 0.0
        out[start:stop] = np.einsum("jm,jmk->jk", w, sig[idx])
        start = stop
    return out


def broaden_at(x, sig, y):
    """The cold sections sig (n, ncls), linear in x^2 between the points x (increasing, x =
    sqrt(alpha E)), broadened at the points y by the exact kernel over the panels within ZMAX of
    each y; zero outside the points' range.  Returns (len(y), ncls).  Every y must be at least
    YMIN: there the kernel's second exponential, exp(-(x + y)^2) < exp(-YMIN^2), is far below
    the panels outside the window and is left out, and the panels taken lie at x >= y / 2, where
    the moments about y keep their precision (near x = 0 they would lose it as (y / x)^4 against
    the cold section there, and the two exponentials would cancel)."""
    y = np.asarray(y, dtype=float)
    if len(y) and y.min() < YMIN:
        raise ValueError("Doppler broadening asked at %.3g Doppler widths above 0 (at least %g)"
                         % (y.min(), YMIN))
    lo = np.maximum(np.searchsorted(x, y - ZMAX, side="right") - 1, 0)
    hi = np.minimum(np.searchsorted(x, y + ZMAX, side="left"), len(x) - 1)
    return _panel_sums(x, sig, y, lo, hi) / (SQRT_PI * (y * y)[:, None])


def structured(x, elow_x):
    """The cold points x whose +-ZMAX window holds a panel narrower than STRUCTURE Doppler widths,
    at or above elow_x, with the whole window inside the points' range."""
    dx = np.diff(x)
    narrow = np.zeros(len(x), dtype=bool)
    narrow[:-1] |= dx < STRUCTURE
    narrow[1:] |= dx < STRUCTURE
    # a point is structured if a narrow point lies within ZMAX: running count of narrow points
    cnt = np.concatenate([[0], np.cumsum(narrow)])
    a = np.searchsorted(x, x - ZMAX, side="left")
    b = np.searchsorted(x, x + ZMAX, side="right")
    out = (cnt[b] - cnt[a]) > 0
    return out & (x >= max(elow_x, YMIN)) & (x - ZMAX >= x[0]) & (x + ZMAX <= x[-1])


def broaden(e, sigs, awr, kt, elow):
    """The point-wise sections sigs (a list of arrays on the increasing energies e, eV, at 0 K)
    broadened to the temperature kt (eV) for a nucleus of mass ratio awr, at the structured
    points at or above elow (eV); the others keep their cold values.  Returns (the broadened
    list, the number of points broadened, the number computed by the kernel)."""
    alpha = awr / kt
    x = np.sqrt(alpha * np.asarray(e, dtype=float))
    sig = np.stack([np.asarray(s, dtype=float) for s in sigs], axis=1)
    todo = structured(x, math.sqrt(alpha * elow))
    out = [np.array(s, dtype=float) for s in sigs]
    ib = np.nonzero(todo)[0]
    if len(ib) == 0:
        return out, 0, 0
    # the points computed: where the floor of NOUT x changes, and both ends of every run of
    # structured points
    xb = x[ib]
    cell = np.floor(xb * NOUT)
    first = np.ones(len(ib), dtype=bool)
    first[1:] = (cell[1:] != cell[:-1]) | (ib[1:] != ib[:-1] + 1)
    lastp = np.ones(len(ib), dtype=bool)
    lastp[:-1] = ib[1:] != ib[:-1] + 1
    comp = ib[first | lastp]
    hot = broaden_at(x, sig, x[comp])
    for k in range(len(sigs)):
        out[k][ib] = np.interp(xb, x[comp], hot[:, k])
        out[k][comp] = hot[:, k]
    return out, len(ib), len(comp)


def classes_at_temperature(ev, g, sig_cls, kt, elow):
    """The reaction classes' point-wise sections of a nuclide on its grid g at the temperature
    kt: those of an ENDF-6 evaluation (resonances reconstructed at 0 K, MF3 at 0 K) broadened
    above elow, those of the processed form (already at 294 K) as they are.  Returns ({class:
    section}, their total, the number of points broadened)."""
    names = list(sig_cls)
    if ev.form != "ENDF-6":
        return sig_cls, sum(sig_cls[c] for c in names), 0
    hot, nb, _ = broaden(g.e, [sig_cls[c] for c in names], ev.awr, kt, elow)
    out = dict(zip(names, hot))
    return out, sum(out[c] for c in names), nb
