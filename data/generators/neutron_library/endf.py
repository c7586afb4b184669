"""Reader of ENDF-6 formatted evaluations (incident neutrons).

Only what the group-library generator needs: the sections are split by (MF, MT) and decoded on
demand into plain Python structures (CONT, LIST, TAB1, TAB2 records of the ENDF-6 format).
"""

import math
import re

import numpy as np

_FLOAT_RE = re.compile(r"^([+-]?[0-9.]+)([+-][0-9]+)$")


def fnum(s):
    """Decodes one 11-column ENDF number (also the exponent form without the letter E)."""
    s = s.strip()
    if not s:
        return 0.0
    try:
        return float(s)
    except ValueError:
        m = _FLOAT_RE.match(s.replace(" ", ""))
        if not m:
            raise ValueError("bad ENDF number '%s'" % s)
        return float(m.group(1) + "e" + m.group(2))


def inum(s):
    s = s.strip()
    return int(s) if s else 0


class Section:
    """Sequential reader over the lines of one (MF, MT) section."""

    def __init__(self, lines):
        self.lines = lines
        self.pos = 0

    def _line(self):
        if self.pos >= len(self.lines):
            raise ValueError("ENDF section ends early")
        line = self.lines[self.pos]
        self.pos += 1
        return line

    def cont(self):
        ln = self._line()
        return (fnum(ln[0:11]), fnum(ln[11:22]), inum(ln[22:33]), inum(ln[33:44]),
                inum(ln[44:55]), inum(ln[55:66]))

    def values(self, n):
        out = []
        while len(out) < n:
            ln = self._line()
            for k in range(6):
                if len(out) >= n:
                    break
                out.append(fnum(ln[11 * k:11 * k + 11]))
        return out

    def ints(self, n):
        out = []
        while len(out) < n:
            ln = self._line()
            for k in range(6):
                if len(out) >= n:
                    break
                out.append(inum(ln[11 * k:11 * k + 11]))
        return out

    def list_record(self):
        c1, c2, l1, l2, npl, n2 = self.cont()
        return (c1, c2, l1, l2, npl, n2), self.values(npl)

    def tab1(self):
        c1, c2, l1, l2, nr, np_ = self.cont()
        interp = self.ints(2 * nr)
        xy = self.values(2 * np_)
        x = np.array(xy[0::2])
        y = np.array(xy[1::2])
        nbt = interp[0::2]
        ints = interp[1::2]
        return Tab1(c1, c2, l1, l2, nbt, ints, x, y)

    def tab2(self):
        c1, c2, l1, l2, nr, nz = self.cont()
        interp = self.ints(2 * nr)
        return (c1, c2, l1, l2, nz), interp


class Tab1:
    """A TAB1 record: a tabulated function with ENDF interpolation laws 1-5."""

    def __init__(self, c1, c2, l1, l2, nbt, ints, x, y):
        self.c1, self.c2, self.l1, self.l2 = c1, c2, l1, l2
        self.nbt, self.ints, self.x, self.y = nbt, ints, x, y

    def law_of_interval(self):
        """Interpolation law of each interval i (between points i and i+1)."""
        n = len(self.x)
        law = np.full(max(n - 1, 0), 2, dtype=int)
        lo = 0
        for nb, it in zip(self.nbt, self.ints):
            law[lo:max(nb - 1, lo)] = it
            lo = nb - 1
        return law

    def __call__(self, e):
        """Values at the energies e (0 outside the table)."""
        e = np.asarray(e, dtype=float)
        x, y = self.x, self.y
        out = np.zeros_like(e)
        if len(x) == 0:
            return out
        if len(x) == 1:
            out[e == x[0]] = y[0]
            return out
        inside = (e >= x[0]) & (e <= x[-1])
        ee = e[inside]
        # Interval index: the last point at or below e (a jump takes the value above it).
        i = np.searchsorted(x, ee, side="right") - 1
        i = np.clip(i, 0, len(x) - 2)
        x0, x1, y0, y1 = x[i], x[i + 1], y[i], y[i + 1]
        law = self.law_of_interval()[i]
        res = np.empty_like(ee)
        dx = x1 - x0
        safe = dx > 0
        t = np.where(safe, (ee - x0) / np.where(safe, dx, 1.0), 0.0)
        lin = y0 + t * (y1 - y0)
        res[:] = lin
        m = law == 1
        res[m] = y0[m]
        # lin-log: y linear in ln x
        m = (law == 3) & (x0 > 0)
        if m.any():
            tt = np.log(ee[m] / x0[m]) / np.log(x1[m] / x0[m])
            res[m] = y0[m] + tt * (y1[m] - y0[m])
        # log-lin: ln y linear in x
        m = (law == 4) & (y0 > 0) & (y1 > 0)
        if m.any():
            res[m] = y0[m] * np.exp(t[m] * np.log(y1[m] / y0[m]))
        m = (law == 5) & (y0 > 0) & (y1 > 0) & (x0 > 0)
        if m.any():
            tt = np.log(ee[m] / x0[m]) / np.log(x1[m] / x0[m])
            res[m] = y0[m] * np.exp(tt * np.log(y1[m] / y0[m]))
        out[inside] = res
        return out

    def nonlinear(self):
        return any(it != 2 for it in self.ints)


class Evaluation:
    """One ENDF-6 evaluation file, split into its sections."""

    def __init__(self, path, text=None):
        self.path = path
        if text is None:
            with open(path, "r", errors="replace") as f:
                text = f.read()
        self.sections = {}
        for line in text.splitlines():
            if len(line) < 75:
                continue
            try:
                mf = int(line[70:72])
                mt = int(line[72:75])
            except ValueError:
                continue
            if mf <= 0 or mt <= 0:
                continue
            self.sections.setdefault((mf, mt), []).append(line)
        if (1, 451) not in self.sections:
            raise ValueError("%s: no MF1/MT451 section" % path)
        s = self.section(1, 451)
        za, awr, lrp, lfi, nlib, nmod = s.cont()
        self.za = int(round(za))
        self.awr = awr
        self.lrp = lrp
        self.lfi = lfi
        self.z = self.za // 1000
        self.a = self.za % 1000
        c = s.cont()
        self.lis = c[2]
        c = s.cont()
        self.awi = c[0]
        self.emax = c[1]
        c = s.cont()  # TEMP, 0, LDRV, 0, NWD, NXC
        nwd = c[4]
        self.description = []
        for _ in range(nwd):
            self.description.append(s._line()[:66])

    def has(self, mf, mt):
        return (mf, mt) in self.sections

    def section(self, mf, mt):
        return Section(self.sections[(mf, mt)])

    def mts(self, mf):
        return sorted(mt for (f, mt) in self.sections if f == mf)

    def mf3(self, mt):
        """The MF3 cross section of reaction mt as a Tab1 with QM in c1 and QI in c2."""
        s = self.section(3, mt)
        s.cont()
        return s.tab1()


def legendre_table(nl_max, mu):
    """P_0..P_nl_max at the cosines mu (shape (nl_max+1, len(mu)))."""
    mu = np.asarray(mu, dtype=float)
    p = np.zeros((nl_max + 1, len(mu)))
    p[0] = 1.0
    if nl_max >= 1:
        p[1] = mu
    for l in range(2, nl_max + 1):
        p[l] = ((2 * l - 1) * mu * p[l - 1] - (l - 1) * p[l - 2]) / l
    return p


def title_words(text):
    return [t for t in text.split() if t]


def isclose(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=0.0)
