#!/usr/bin/env python3
"""Writes "elasct.bin", the elastic-scattering data file read by elsgrd at start-up.

usage: gen_elasct.py <output file>

Elastic part.  Source: none beyond the layout of the file.  Record 1 holds the grid sizes and
limits of the tabulated nucleon-nucleus elastic model (152 points from 0 to 0.75 in steps of
0.005, 153 from 0.7485 to 0.975 in steps of 0.0015, 152 from 0.974834 to 0.9999 in steps of
0.000166).  Records 2 to 9 (the 64 parameters, the two functions on the three grids and three
scalars) are zeros: no model of the program evaluates them.

Break-point tables (the eleven records of the tail).  Source: none; they are computed from the
law they tabulate.  The break-point variable is eps = 1 - cos(theta) of a hadron of mass m and
momentum p whose transverse momentum follows the physical-boundary law of the transverse-momentum
sampler without Gaussian factor: with alpha = b p and beta = b m (b the slope), the density is

    f(eps) = exp(-(sqrt(beta^2 + alpha^2 eps (2 - eps)) - beta))   on [0, 1],
    f(eps) = f(1)                                                  on (1, 2].

Grids: ln alpha from ln 0.01 to ln 1000 and ln beta from ln 0.01 to ln 100, 26 points each
(25 equal steps; the upper limit is written as lower limit + 25 step).  Per node: the 101
percentile points (eps where F reaches ip/100; eps(0) = 0 and eps(100) = 2, the ends of the
support), the 7 decade points F = 1 - 10^-(id+2), the point F = 1 - 1e-9, and F at eps = 0.05,
0.1, 0.5, 1.  The 0.99 decade point is the 99th percentile, the same number.

Method: the integral over [0, 1] is taken in theta (eps = 1 - cos theta, d eps = sin theta
d theta), where the integrand exp(-(s - beta)) sin(theta), s = sqrt(beta^2 + alpha^2 sin^2
theta), is smooth at both ends; panels of a quarter of the width over which s - beta grows by
one (at most pi/64) up to s - beta = 80, wider ones beyond, the first one cut geometrically
down to beta/(16 alpha), where the exponent turns from quadratic to linear; each panel by
16-point Gauss-Legendre.
Points with F above 1/2 are found from the complementary integral, so that the tail points
keep their relative accuracy; a point inside a panel is solved by safeguarded Newton steps on
theta to a relative 1e-15.  The result is accurate to about 1e-12 relative.  Plain Python,
deterministic: the same file on every machine.
"""
import math
import struct
import sys
import finite_pack  # noqa: E402  (every real of a record finite)

NPRC, NAL, NBE, NDCD = 100, 25, 25, 6
EPSEPI = 1e-9
AL_LO, AL_HI = 0.01, 1000.0
BE_LO, BE_HI = 0.01, 100.0


def rec(payload):
    n = len(payload)
    return finite_pack.pack("<i", n) + payload + finite_pack.pack("<i", n)


def zeros(n):
    return finite_pack.pack("<%dd" % n, *([0.0] * n))


def gauss_legendre(n):
    """Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1] (Newton on P_n)."""
    xs, ws = [], []
    for i in range(1, n + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for k in range(2, n + 1):
                p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
            dp = n * (x * p1 - p0) / (x * x - 1.0)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        p0, p1 = 1.0, x
        for k in range(2, n + 1):
            p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
        dp = n * (x * p1 - p0) / (x * x - 1.0)
        xs.append(x)
        ws.append(2.0 / ((1.0 - x * x) * dp * dp))
    return xs, ws


GX, GW = gauss_legendre(16)


class Node:
    """The distribution of eps at one (alpha, beta) node."""

    def __init__(self, alpha, beta):
        self.a2 = alpha * alpha
        self.beta = beta
        # The flat density above eps = 1.
        self.f1 = math.exp(-(self.a2 / (math.sqrt(beta * beta + self.a2) + beta)))
        # Panels in theta.
        half = 0.5 * math.pi
        sc = math.sqrt(1.0 + 2.0 * beta) / alpha  # sin(theta) where s - beta = 1
        h = min(0.25 * math.asin(sc) if sc < 1.0 else half, half / 16.0)
        # Below theta = beta/alpha the exponent turns from quadratic to linear in theta: the
        # first panel is cut geometrically down to a sixteenth of that scale.
        edges = [0.0]
        tt = beta / alpha / 16.0
        if tt < h / 2:
            first = []
            x = h / 2
            while x > tt:
                first.append(x)
                x /= 2
            edges += sorted(first)
        edges.append(h)
        while edges[-1] + h < half and self.expo(edges[-1] + h) < 80.0:
            edges.append(edges[-1] + h)
        w = h
        while edges[-1] < half:
            w *= 2.0
            edges.append(min(edges[-1] + w, half))
        if half - edges[-2] < 0.25 * h and len(edges) > 2:
            del edges[-2]
        self.edges = edges
        self.pan = [self.integral(edges[k], edges[k + 1]) for k in range(len(edges) - 1)]
        n = len(self.pan)
        # cum[k]: integral from 0 to edges[k]; comp[k]: from edges[k] to 2 (flat part included).
        self.cum = [math.fsum(self.pan[:k]) for k in range(n + 1)]
        self.comp = [math.fsum(self.pan[k:] + [self.f1]) for k in range(n + 1)]
        self.z = math.fsum(self.pan + [self.f1])

    def expo(self, th):
        sn = math.sin(th)
        q = self.a2 * sn * sn
        return q / (math.sqrt(self.beta * self.beta + q) + self.beta)

    def dens(self, th):
        return math.exp(-self.expo(th)) * math.sin(th)

    def integral(self, a, b):
        c, d = 0.5 * (a + b), 0.5 * (b - a)
        return d * math.fsum(w * self.dens(c + d * x) for x, w in zip(GX, GW))

    def solve(self, k, target, upper):
        """theta in panel k where the integral from its lower edge (upper: from theta to its
        upper edge) equals target."""
        a, b = self.edges[k], self.edges[k + 1]
        lo, hi = a, b
        x = a + (b - a) * (target / self.pan[k] if self.pan[k] > 0 else 0.5)
        x = min(max(x, a), b)
        for _ in range(200):
            g = self.integral(x, b) - target if upper else self.integral(a, x) - target
            # g is increasing in x for the lower form, decreasing for the upper one
            if (g > 0) != upper:
                hi = x
            else:
                lo = x
            d = self.dens(x)
            nx = x + g / d if upper else x - g / d
            if d <= 0 or not (lo < nx < hi):
                nx = 0.5 * (lo + hi)
            if abs(nx - x) <= 1e-15 * abs(x) or hi - lo <= 1e-16 * hi:
                x = nx
                break
            x = nx
        return x

    def point(self, prob, comp):
        """eps where F = prob; comp is 1 - prob, exact, and is used when prob > 1/2."""
        if prob <= 0.0:
            return 0.0
        if comp <= 0.0:
            return 2.0
        n = len(self.pan)
        if prob <= 0.5:
            t = prob * self.z
            if t >= self.cum[n]:
                return 1.0 + (t - self.cum[n]) / self.f1
            k = max(i for i in range(n) if self.cum[i] <= t)
            th = self.solve(k, t - self.cum[k], False)
        else:
            t = comp * self.z
            if t <= self.f1:
                return 2.0 - t / self.f1
            k = min(i for i in range(n) if self.comp[i + 1] < t)
            th = self.solve(k, t - self.comp[k + 1], True)
        s = math.sin(0.5 * th)
        return 2.0 * s * s

    def cdf(self, eps):
        """F(eps) for eps in (0, 1]."""
        th = 2.0 * math.asin(math.sqrt(0.5 * eps))
        k = max(i for i in range(len(self.pan)) if self.edges[i] <= th)
        return (self.cum[k] + self.integral(self.edges[k], th)) / self.z


def breakpoint_records():
    lal0, lal1 = math.log(AL_LO), math.log(AL_HI)
    lbe0, lbe1 = math.log(BE_LO), math.log(BE_HI)
    dal = (lal1 - lal0) / NAL
    dbe = (lbe1 - lbe0) / NBE
    lal1 = lal0 + NAL * dal
    lbe1 = lbe0 + NBE * dbe
    per, dcd, omn = [], [], []
    pr = [[], [], [], []]
    for ib in range(NBE + 1):
        for ia in range(NAL + 1):
            node = Node(math.exp(lal0 + ia * dal), math.exp(lbe0 + ib * dbe))
            pts = [node.point(ip / 100.0, (100 - ip) / 100.0) for ip in range(NPRC + 1)]
            per.append(pts)
            dec = [pts[99]] + [node.point(1.0 - 10.0 ** -(id + 2), 10.0 ** -(id + 2))
                               for id in range(1, NDCD + 1)]
            dcd.append(dec)
            omn.append(node.point(1.0 - EPSEPI, EPSEPI))
            for j, e in enumerate((0.05, 0.1, 0.5, 1.0)):
                pr[j].append(node.cdf(e))
    # storage order: first index fastest (percentile, then alpha, then beta)
    flat_per = [v for node in per for v in node]
    flat_dcd = [v for node in dcd for v in node]
    recs = [rec(finite_pack.pack("<4i", NPRC, NAL, NBE, NDCD)),
            rec(finite_pack.pack("<3d", lal0, lal1, dal)),
            rec(finite_pack.pack("<3d", lbe0, lbe1, dbe)),
            rec(finite_pack.pack("<d", EPSEPI)),
            rec(finite_pack.pack("<%dd" % len(flat_per), *flat_per)),
            rec(finite_pack.pack("<%dd" % len(flat_dcd), *flat_dcd)),
            rec(finite_pack.pack("<%dd" % len(omn), *omn))]
    for p in pr:
        recs.append(rec(finite_pack.pack("<%dd" % len(p), *p)))
    return recs


def main():
    out = sys.argv[1]
    chunks = [rec(finite_pack.pack("<i3di3di3d", 152, 0.005, 0.0, 0.75, 153, 0.0015, 0.7485, 0.975,
                              152, 0.000166, 0.974834, 0.9999))]
    for n in (64, 152, 153, 152, 3, 152, 153, 152):
        chunks.append(rec(zeros(n)))
    chunks += breakpoint_records()
    with open(out, "wb") as f:
        f.write(b"".join(chunks))


if __name__ == "__main__":
    main()
