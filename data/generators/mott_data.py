"""Mott-to-Rutherford ratio tables of the nuclear data file (records R36-R39), from the analytic fit
of the ratio of the Mott to the Rutherford cross section of electrons on a bare nucleus.

Source: the form of T. Lijian, H. Qing and L. Zhengming, Radiat. Phys. Chem. 45 (1995) 235, with
the coefficients recalculated for M.J. Boschini et al., Proc. 13th ICPPAT (Como 2011), World
Scientific 2012, arXiv:1111.4042; data/sources/mott/lijian_boschini_mott_ratio.csv.xz (Z = 1..92):
    R(theta, beta) = sum_j a_j s^j,  s = sqrt(1 - cos theta),  j = 0..4,
    a_j = sum_k c[Z][j][k] (beta - 0.7181228)^k,  k = 0..5.

What the records hold (Fortran order, first index fastest; charges Z = 1..100):
* R36 bjkmtt(0:4, 1:6, Z): the coefficients of a_j as polynomials in (beta - 0.7181287), the
  expansion centre of the program; the source polynomials, centred at 0.7181228, are re-expanded
  exactly (binomial shift), so the program's a_j are the source's to rounding.
* R37 cmttmx(1:40, Z): the largest factor over 0 <= s <= sqrt(2) at beta = 0.024925 i, evaluated
  as the program evaluates it (a0 = 1, no renormalisation, below bmnbjk the scaled coefficients
  that keep the spin term exact), on 2000 steps in s; the delta-ray samplers take 1.05-1.1 of it
  as their rejection majorant.
* R38 rnrmtt(1:4, 1:40, Z): 0.  The fit needs no correction of a1..a4; its renormalisation is
  the forward value a0 = 1 exactly (the fitted a0 lies within 1e-3 of 1).
* R39 bmnbjk(Z): the lowest grid velocity 0.024925 i from which up to 0.997 the fitted forward
  value a0 stays within A0_TOLERANCE of its exact value 1 (0.024925 for the light elements, up
  to 0.25 for uranium); below it the program scales the fit down towards the Rutherford limit.
* Z = 93..100, beyond the fit, take the coefficients of Z = 92.
"""
import csv
import lzma
import math
import os

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(REPO, "data", "sources", "mott", "lijian_boschini_mott_ratio.csv.xz")

SOURCE_CENTRE = 0.7181228  # expansion centre of the source coefficients
CENTRE = 0.7181287         # expansion centre of bjkmtt
BETA_MAX = 0.997
GRID_STEP = 0.024925
NGRID, ZMAX, ZFIT = 40, 100, 92
A0_TOLERANCE = 1e-3
S_STEPS = 2000


def read_source(path=SOURCE):
    """c[Z][j] = [c0..c5] for Z = 1..92, j = 0..4, validated for completeness."""
    c = {}
    with lzma.open(path, "rt") as f:
        rows = csv.reader(line for line in f if not line.startswith("#"))
        head = next(rows)
        if head != ["Z", "j", "c0", "c1", "c2", "c3", "c4", "c5"]:
            raise SystemExit(f"{path}: unexpected column names {head}")
        for row in rows:
            z, j = int(row[0]), int(row[1])
            if not (1 <= z <= ZFIT and 0 <= j <= 4) or len(row) != 8 or (z, j) in c:
                raise SystemExit(f"{path}: bad row {row}")
            c[(z, j)] = [float(x) for x in row[2:]]
    if len(c) != 5 * ZFIT:
        raise SystemExit(f"{path}: {len(c)} rows, {5 * ZFIT} expected")
    return c


def recentre(coef, delta):
    """Coefficients d of sum_k coef[k] (x + delta)^k = sum_m d[m] x^m."""
    n = len(coef)
    return [sum(coef[k] * math.comb(k, m) * delta ** (k - m) for k in range(m, n))
            for m in range(n)]


def poly(d, e):
    return sum(dk * e ** k for k, dk in enumerate(d))


def coefficients(b, z, beta_in, bmin):
    """a0..a4 as the program sets them up with renormalisation (a0 = 1, rnrmtt = 0)."""
    beta = max(min(beta_in, BETA_MAX), bmin)
    a = [poly(b[(z, j)], beta - CENTRE) for j in range(5)]
    a[0] = 1.0
    if beta_in < beta:
        rho = beta_in / beta
        a[1] *= rho
        a[3] *= rho
        a[4] *= rho
        a[2] = (0.5 * beta * beta + a[2]) * rho - 0.5 * beta_in * beta_in
    return a


def tables(path=SOURCE):
    """The four records as flat lists in Fortran order: bjkmtt, cmttmx, rnrmtt, bmnbjk."""
    c = read_source(path)
    # Source variable (beta - SOURCE_CENTRE) = (beta - CENTRE) + (CENTRE - SOURCE_CENTRE).
    b = {key: recentre(v, CENTRE - SOURCE_CENTRE) for key, v in c.items()}
    for z in range(ZFIT + 1, ZMAX + 1):
        for j in range(5):
            b[(z, j)] = b[(ZFIT, j)]
    grid = [GRID_STEP * i for i in range(1, NGRID + 1)]
    bmn = []
    for z in range(1, ZMAX + 1):
        lo = NGRID
        for i in range(NGRID, 0, -1):
            if abs(poly(b[(z, 0)], grid[i - 1] - CENTRE) - 1) > A0_TOLERANCE:
                break
            lo = i
        bmn.append(grid[lo - 1])
    cmx = []
    for z in range(1, ZMAX + 1):
        for beta in grid:
            a = coefficients(b, z, beta, bmn[z - 1])
            best = 0.0
            for n in range(S_STEPS + 1):
                s = math.sqrt(2.0) * n / S_STEPS
                best = max(best, a[0] + s * (a[1] + s * (a[2] + s * (a[3] + s * a[4]))))
            cmx.append(best)
    bjk = [b[(z, j)][k] for z in range(1, ZMAX + 1) for k in range(6) for j in range(5)]
    rnr = [0.0] * (4 * NGRID * ZMAX)
    return bjk, cmx, rnr, bmn
