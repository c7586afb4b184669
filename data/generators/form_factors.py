"""Atomic form factors and incoherent scattering functions shared by the generators of "cohff.bin"
(data/generators/gen_cohff.py) and of the compiled per-element table src/records/atffac_data.cpp
(data/generators/gen_atffac.py): reading ENDF MF27, the form-factor table as the file holds it, and the
program's tabulation of it (the reader rdatff and the lookup atelff, reproduced with the same
arithmetic) from which the envelopes of F^2 are taken.

Source: ENDF/B-VIII.1 photo-atomic sublibrary (EPDL, D.E. Cullen et al.), MF27 MT502 (coherent
form factor F(x)) and MT504 (incoherent scattering function S(x)), x = sin(theta/2)/lambda in
inverse angstrom; data/sources/endfb81/photoat.tar.xz.

Standard library only.
"""
import math
import struct
import tarfile

import shower_atomic as sa

# Momentum transfer q (MeV) per unit x (1/angstrom): 2hc in MeV angstrom.
XX2QQ = 2.479684880237295e-05 * 1000.0
# Geometric grid of the program's table: ratio and its logarithm as the reader takes them.
GRID_RATIO = 1.055
LN_GRID_RATIO = 0.05354076692802976
# Reading buffers of the reader.
MAXPTS = 700
MAXRANGES = 7
# Largest relative deviation of a dropped point from log-log interpolation between the points
# kept when a form-factor table is thinned to the reader's buffer.
THIN_TOL = 2e-5
# Margin of the envelopes of F^2 used by the Rayleigh sampling.
ENVELOPE_MARGIN = 1.06
# Sub-intervals of each grid interval at which the envelopes are checked (the lookup is
# log-log linear between nodes, so F^2 is a power law there).
ENVELOPE_SUBSTEPS = 16


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def wrea8(x):
    """The reader's widening of a 4-byte real: rounded to six significant digits."""
    x = f32(x)
    if x == 0:
        return 0.0
    ax = abs(x)
    p = (1 if ax < 1 else 0) - int(math.log10(ax)) + 5

    def rnd(v):
        return math.copysign(math.floor(abs(v) + 0.5), v)

    if p >= 0:
        s = math.pow(10.0, p)
        return rnd(x * s) / s
    s = math.pow(10.0, -p)
    return rnd(x / s) * s


def read_mf27(text):
    """{MT: (ranges [(end, law)], [(x, value)])} of the MF27 sections of one ENDF file."""
    secs = {}
    for line in text.splitlines():
        if line[70:72] == "27":
            mt = int(line[72:75])
            if mt > 0:
                secs.setdefault(mt, []).append(line)
    out = {}
    for mt, lines in secs.items():
        cont = lines[1]
        nr = int(cont[44:55])
        np_ = int(cont[55:66])
        vals, i = [], 2
        while len(vals) < 2 * nr:
            vals += [int(lines[i][k * 11:(k + 1) * 11]) for k in range(6)
                     if lines[i][k * 11:(k + 1) * 11].strip()]
            i += 1
        pts = []
        while len(pts) < 2 * np_:
            pts += [sa._endf_float(lines[i][k * 11:(k + 1) * 11]) for k in range(6)
                    if lines[i][k * 11:(k + 1) * 11].strip()]
            i += 1
        out[mt] = ([(vals[2 * k], vals[2 * k + 1]) for k in range(nr)],
                   [(pts[2 * k], pts[2 * k + 1]) for k in range(np_)])
    return out


def read_photoat(path, zs=range(1, 101)):
    """{Z: MF27 sections} of the photo-atomic archive."""
    want = set(zs)
    out = {}
    with tarfile.open(path, "r:xz") as tar:
        for m in tar.getmembers():
            name = m.name.rsplit("/", 1)[-1]
            if name.startswith("photoat-") and name.endswith(".endf") and int(name[8:11]) in want:
                out[int(name[8:11])] = read_mf27(tar.extractfile(m).read().decode())
    return out


def _loglog(xa, fa, xb, fb, x):
    w = math.log(x / xa) / math.log(xb / xa)
    return math.exp(math.log(fa) + w * (math.log(fb) - math.log(fa)))


def _thin(points, tol):
    """Greedy thinning of (x, F) points (x > 0) under log-log interpolation."""
    keep = [0]
    i, n = 0, len(points)
    while i < n - 1:
        j = i + 1
        while j + 1 < n:
            c = j + 1
            xi, fi = points[i]
            xc, fc = points[c]
            if any(abs(_loglog(xi, fi, xc, fc, points[k][0]) - points[k][1]) > tol * points[k][1]
                   for k in range(i + 1, c)):
                break
            j = c
        keep.append(j)
        i = j
    return [points[k] for k in keep]


def form_factor_table(z, data):
    """Table 1 of the file: (ranges, [(x, F)]) with x as the reader widens it.

    Range 1 is the constant range (0, Z) .. (x0, Z) of law 2, range 2 the rest, log-log (the law
    the reader applies to the whole table), thinned to the reader's buffer when longer."""
    ranges, pts = data[502]
    pts = [(wrea8(x), f) for x, f in pts]
    if pts[0][0] != 0 or pts[0][1] != z:
        raise SystemExit("Z=%d: form factor does not start with F(0) = Z" % z)
    if pts[1][0] <= 0 or abs(pts[1][1] - pts[0][1]) > 2e-6 * pts[0][1]:
        raise SystemExit("Z=%d: no constant first range in the form factor" % z)
    if any(f <= 0 for _, f in pts):
        raise SystemExit("Z=%d: form factor not positive" % z)
    rest = [pts[1]]
    for x, f in pts[2:]:
        if x > rest[-1][0]:  # points that coincide after rounding to six digits go
            rest.append((x, f))
    if len(rest) + 1 > MAXPTS:
        rest = _thin(rest, THIN_TOL)
    if len(rest) + 1 > MAXPTS:
        raise SystemExit("Z=%d: form factor longer than %d points after thinning" % (z, MAXPTS))
    table = [pts[0]] + rest
    return [(2, 2), (len(table), 5)], table


def scattering_function_table(z, data):
    """Table 2 of the file: the incoherent scattering function S(x) as ENDF gives it."""
    ranges, pts = data[504]
    if len(pts) > MAXPTS or len(ranges) > MAXRANGES:
        raise SystemExit("Z=%d: scattering function beyond the reader's buffer" % z)
    return ranges, pts


class Tabulation:
    """The reader's table of ln F (geometric grid in x of ratio 1.055 from x0, then the file's
    last five points) and its lookup, with the reader's arithmetic."""

    def __init__(self, z, table):
        self.z = z
        xs = [x for x, _ in table]
        fs = [f for _, f in table]
        self.xs, self.fs = xs, fs
        x0 = xs[1]
        npff = len(xs)
        steps = int(math.log(xs[npff - 6] / x0) / LN_GRID_RATIO)
        self.nfq = steps + 1
        ent = [math.log(fs[0])]
        x = x0
        for _ in range(2, self.nfq + 1):
            x = x * GRID_RATIO
            ent.append(math.log(self._file(x)))
        xlast = x
        self.x0 = math.log(x0)
        self.xr = math.log(GRID_RATIO)
        self.xi = [math.log(xlast)] + [math.log(xs[npff - 6 + k]) for k in range(1, 6)]
        ent += [math.log(fs[npff - 6 + k]) for k in range(1, 6)]
        self.ent = ent  # entry j at ent[j - 1]

    def _file(self, x):
        """The reader's interpolation in the file table (law 5 over the whole table)."""
        xs, fs = self.xs, self.fs
        if x <= xs[0]:
            return fs[0]
        if x >= xs[-1]:
            return fs[-1]
        a, b = 0, len(xs) - 1
        while a + 1 < b:
            m = (a + b) // 2
            if x >= xs[m]:
                a = m
            else:
                b = m
        wa = (math.log(xs[b]) - math.log(x)) / (math.log(xs[b]) - math.log(xs[a]))
        return math.exp(math.log(fs[a]) * wa + math.log(fs[b]) * (1 - wa))

    def file_value(self, x):
        return self._file(x)

    def atelff(self, qq):
        x = qq / XX2QQ
        if x <= 1e-30:
            return float(self.z)
        lx = math.log(x)
        if lx <= self.x0:
            return math.exp(self.ent[0])
        if lx > self.xi[5]:
            return 0.0
        if lx >= self.xi[0]:
            k = 0
            while k < 4 and lx > self.xi[k + 1]:
                k += 1
            w = (lx - self.xi[k]) / (self.xi[k + 1] - self.xi[k])
            return math.exp((1 - w) * self.ent[self.nfq + k - 1] + w * self.ent[self.nfq + k])
        t = (lx - self.x0) / self.xr
        i = int(t)
        w = t - i
        return math.exp((1 - w) * self.ent[i] + w * self.ent[i + 1])

    def ln_x_nodes(self):
        """ln x of every node of the tabulation, in order (the start of the constant range
        first)."""
        nodes = [self.x0 + (i - 1) * self.xr for i in range(1, self.nfq)] + [self.xi[0]]
        return nodes + self.xi[1:]

    def envelope_points(self):
        """(s = q^2, F^2) at the nodes of the tabulation and between them."""
        nodes = self.ln_x_nodes()
        out = []
        for a, b in zip(nodes, nodes[1:]):
            for k in range(ENVELOPE_SUBSTEPS):
                lx = a + (b - a) * k / ENVELOPE_SUBSTEPS
                qq = math.exp(lx) * XX2QQ
                out.append((qq * qq, self.atelff(qq) ** 2))
        qq = math.exp(nodes[-1]) * XX2QQ
        out.append((qq * qq, self.atelff(qq) ** 2))
        return out


def envelopes(tab):
    """The largest a0, a1 with c Z^2/(1 + a0 s) >= F^2 and c Z^2/(1 + (a1 s)^2) >= F^2 at every
    point of the tabulation (c = ENVELOPE_MARGIN)."""
    cz2 = ENVELOPE_MARGIN * tab.z * tab.z
    a0 = a1 = math.inf
    for s, f2 in tab.envelope_points():
        if s <= 0 or f2 <= 0:
            continue
        r = cz2 / f2 - 1
        a0 = min(a0, r / s)
        a1 = min(a1, math.sqrt(r) / s)
    return a0, a1


def envelope_violation(tab, a0, a1):
    """The first (s, F^2, g0, g1) where F^2 exceeds an envelope of coefficients a0, a1."""
    cz2 = ENVELOPE_MARGIN * tab.z * tab.z
    for s, f2 in tab.envelope_points():
        g0 = cz2 / (1 + a0 * s)
        g1 = cz2 / (1 + (a1 * s) ** 2)
        if f2 > g0 or f2 > g1:
            return s, f2, g0, g1
    return None
