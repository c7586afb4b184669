#!/usr/bin/python3
"""The check that scripts/make_data makes of every file it writes, before it says "wrote".

usage: check_data_files.py DATA_DIR FILE=GENERATOR [FILE=GENERATOR ...]

FILE is a path below DATA_DIR (a directory stands for every file below it), GENERATOR the
generator (or source) that wrote it, named in every fault.  For each file:
* a text file: no number of it is a NaN or an infinity ("nan", "inf", "infinity" in any case and
  sign);
* a file of sequential records (4-byte length markers before and after each record: the .bin
  files but phnemi.bin, fluodt.dat, the point-wise files): the markers frame the whole file;
* a point-wise set "ZA-293.pwx", its angular laws "ZA-293.pwa" and its photon tables
  "ZA-293.pwg": read whole in the program's record layout, every real of every record finite,
  the counts of each record those its headers give, the channels' energies increasing and their
  cross sections not negative, the secondary-energy rows with limits inside [0, E + 20 MeV] (a
  reaction that releases energy gives its neutrons more than E: the (n,n alpha) of tantalum,
  tungsten and lead, Q their alpha decay's, at 1e-5 eV; no reaction of the data releases 20 MeV)
  and a positive variance, the photon tables' layout version 2, their numbers not negative, their
  energies increasing, their anisotropic lines' indices increasing within the lines and their
  Legendre coefficients c_l within (2l+1)/2;
* the photonuclear emission tables (phnemi.bin): read whole in their layout, every real finite.
A fault names the file, the record (or line), the value and the generator; the check lists them
all, removes each damaged file and exits 1, so that a damaged generated file never reaches the
START of a run.
"""

import math
import os
import re
import struct
import sys

# Sequential-record files read by the program (4-byte markers); phnemi.bin and
# neuxsc_forward.bin have layouts of their own (phnemi.bin read whole below, the forward shapes
# installed from their compressed copy, whose own check value xz tests).
RECORD_FILES = re.compile(r"((?<!phnemi)(?<!neuxsc_forward)\.bin|fluodt\.dat|-293\.pwx|-293\.pwa|-293\.pwg)$")
NOT_FINITE = re.compile(r"^[-+]?(nan|inf|infinity)$", re.IGNORECASE)
MAX_FAULTS = 40


class Faults:
    def __init__(self):
        self.items = []

    def add(self, path, where, what, gen):
        self.items.append("%s %s: %s (written by %s)" % (path, where, what, gen))


def is_text(path):
    with open(path, "rb") as f:
        head = f.read(65536)
    if b"\0" in head:
        return False
    try:
        head.decode("utf-8")
    except UnicodeDecodeError as e:
        # a multi-byte character cut at the end of the block read is still text
        return e.start > len(head) - 4
    return True


def check_text(path, name, gen, faults):
    with open(path, "rb") as f:
        for n, line in enumerate(f, 1):
            for tok in re.split(rb"[\s,;=()\[\]]+", line):
                t = tok.decode("utf-8", "replace")
                if NOT_FINITE.match(t):
                    faults.add(name, "LINE %d" % n, "VALUE %r IS NOT A FINITE NUMBER" % t, gen)


def framed(data, name, gen, faults):
    """The payloads of a sequential-record file, or None (the fault noted) where its markers do
    not frame it."""
    out, p = [], 0
    while p < len(data):
        n = struct.unpack_from("<I", data, p)[0] if p + 4 <= len(data) else -1
        if n < 0 or p + 8 + n > len(data) or struct.unpack_from("<I", data, p + 4 + n)[0] != n:
            faults.add(name, "RECORD %d" % (len(out) + 1), "MARKERS DO NOT FRAME THE RECORD (AT "
                       "BYTE %d OF %d)" % (p, len(data)), gen)
            return None
        out.append(data[p + 4:p + 4 + n])
        p += 8 + n
    return out


def finite(values, name, where, gen, faults):
    ok = True
    for k, v in enumerate(values):
        if not math.isfinite(v):
            faults.add(name, where, "VALUE %d OF %d IS %s" % (k + 1, len(values), "NaN" if
                       math.isnan(v) else "INFINITE"), gen)
            ok = False
    return ok


class Reader:
    """The records of a point-wise file taken in order, each as integers or as reals."""

    def __init__(self, recs, name, gen, faults):
        self.recs, self.name, self.gen, self.faults, self.k = recs, name, gen, faults, 0

    def where(self):
        return "RECORD %d" % self.k

    def take(self, kind, count=None):
        if self.k >= len(self.recs):
            raise EOFError("THE RECORDS END BEFORE THEIR COUNTS (RECORD %d MISSING)" % (self.k + 1))
        p = self.recs[self.k]
        self.k += 1
        if len(p) % 4:
            raise EOFError("RECORD %d OF %d BYTES, NOT A WHOLE NUMBER OF WORDS" % (self.k, len(p)))
        v = struct.unpack("<%d%s" % (len(p) // 4, kind), p)
        if count is not None and len(v) != count:
            raise EOFError("RECORD %d HOLDS %d VALUES, ITS HEADER GIVES %d" % (self.k, len(v),
                                                                                count))
        if kind == "f":
            finite(v, self.name, self.where(), self.gen, self.faults)
        return v

    def fault(self, what):
        self.faults.add(self.name, self.where(), what, self.gen)


# GeV: more than any reaction of the point-wise data releases (E'max of a row at most E + Q_MAX)
Q_MAX = 0.02


def increasing(v):
    return all(b > a for a, b in zip(v, v[1:]))


def check_pwx(r):
    za, temp, nrc = r.take("i", 3)
    r.take("f", 2)
    d = r.take("i", 3 * nrc) if nrc > 0 else r.take("i")
    for i in range(nrc):
        ch, n = d[3 * i], d[3 * i + 1]
        v = r.take("f", 2 * n)
        e, s = v[0::2], v[1::2]
        if not increasing(e):
            r.fault("CHANNEL %d: ENERGIES NOT INCREASING" % ch)
        if any(x < 0 for x in s):
            r.fault("CHANNEL %d: A NEGATIVE CROSS SECTION" % ch)
    ne, nl, _ = r.take("i", 3)
    for _ in range(ne):
        r.take("f", nl + 1)
    for _ in ("capture", "inelastic"):
        (n,) = r.take("i", 1)
        if n > 0:
            r.take("f", n * (n + 1) // 2)
    for blk in range(1, 9):
        ne, nd, _ = r.take("i", 3)
        if ne > 0:
            v = r.take("f", ne * nd)
            rows = [v[j * nd:(j + 1) * nd] for j in range(ne)]
            if nd >= 5:
                for j, row in enumerate(rows, 1):
                    e, lo, hi, var = row[0], row[1], row[2], row[4]
                    if not (0 <= lo < hi <= (e + Q_MAX) * (1 + 1e-5)):
                        r.fault("SECONDARY-ENERGY BLOCK %d ROW %d: LIMITS %.6g..%.6g OUTSIDE "
                                "[0, %.6g]" % (blk, j, lo, hi, e + Q_MAX))
                    if not var > 0:
                        r.fault("SECONDARY-ENERGY BLOCK %d ROW %d: VARIANCE %.6g NOT POSITIVE"
                                % (blk, j, var))


def check_pwa(r):
    def laws(n, width, nhead):
        for _ in range(n):
            ch, ne, nl = r.take("i", nhead)[:3]
            if ne < 1 or nl < 0:
                r.fault("CHANNEL %d: %d ENERGIES, %d COEFFICIENTS" % (ch, ne, nl))
                return
            energies = [r.take("f", width(nl))[0] for _ in range(ne)]
            if not increasing(energies):
                r.fault("CHANNEL %d: ENERGIES NOT INCREASING" % ch)

    za, temp, nlaw = r.take("i", 3)
    laws(nlaw, lambda nl: nl + 1, 3)
    ncont, nb, nq = r.take("i", 3)
    probs = r.take("f", nq + 1)
    if not increasing(probs) or probs[0] != 0 or probs[-1] != 1:
        r.fault("PROBABILITIES OF THE QUANTILES NOT INCREASING FROM 0 TO 1")
    if ncont and any(k / nb not in probs for k in range(1, nb)):
        r.fault("A BAND'S EDGE NOT AMONG THE PROBABILITIES OF THE QUANTILES")
    # (a continuum law's header: channel, energies, coefficients, frame)
    laws(ncont, lambda nl: 2 + nq + nb * nl, 4)


def check_pwg(r):
    za, temp, nch, nq, layout = r.take("i", 5)
    if layout != 2:
        r.fault("LAYOUT %d, NOT 2" % layout)
        return
    probs = r.take("f", nq + 1)
    if not increasing(probs) or probs[0] != 0 or probs[-1] != 1:
        r.fault("PROBABILITIES OF THE CONTINUUM ENERGIES NOT INCREASING FROM 0 TO 1")
    for _ in range(nch):
        ch, ne, nl, na, nc = r.take("i", 5)
        if ne < 1 or nl < 0 or not 0 <= na <= nl or not (1 if na else 0) <= nc <= 24:
            r.fault("CHANNEL %d: %d ENERGIES, %d LINES, %d ANISOTROPIC WITH %d COEFFICIENTS"
                    % (ch, ne, nl, na, nc))
            return
        if na > 0:
            idx = r.take("i", na)
            if idx[0] < 1 or idx[-1] > nl or any(b <= a for a, b in zip(idx, idx[1:])):
                r.fault("CHANNEL %d: ANISOTROPIC LINES NOT INCREASING IN 1..%d" % (ch, nl))
        if nl > 0 and not increasing(r.take("f", nl)):
            r.fault("CHANNEL %d: LINE ENERGIES NOT INCREASING" % ch)
        rows = [r.take("f", 2 + nl + nq + 1 + na * nc) for _ in range(ne)]
        if not increasing([row[0] for row in rows]):
            r.fault("CHANNEL %d: ENERGIES NOT INCREASING" % ch)
        for j, row in enumerate(rows, 1):
            if any(y < 0 for y in row[1:nl + 2]):
                r.fault("CHANNEL %d ROW %d: A NEGATIVE NUMBER OF PHOTONS" % (ch, j))
            q = row[nl + 2:nl + nq + 3]
            if any(b < a for a, b in zip(q, q[1:])) or q[0] < 0:
                r.fault("CHANNEL %d ROW %d: CONTINUUM ENERGIES NOT INCREASING" % (ch, j))
            # a density nowhere negative has |a_l| <= 1, so |c_l| = |(2l+1)/2 a_l| <= l + 1/2
            c = row[nl + nq + 3:]
            if any(abs(v) > (k % nc + 1.5) * (1 + 1e-5) for k, v in enumerate(c)):
                r.fault("CHANNEL %d ROW %d: A LEGENDRE COEFFICIENT BEYOND (2L+1)/2" % (ch, j))


def check_pointwise(data, name, gen, faults):
    recs = framed(data, name, gen, faults)
    if recs is None:
        return
    r = Reader(recs, name, gen, faults)
    try:
        {".pwx": check_pwx, ".pwa": check_pwa, ".pwg": check_pwg}[name[-4:]](r)
        if r.k != len(recs):
            r.fault("%d RECORDS, THE LAYOUT READS %d" % (len(recs), r.k))
    except (EOFError, struct.error) as e:
        r.fault(str(e))


def check_phnemi(data, name, gen, faults):
    pos = [8]
    where = ["HEADER"]

    def get(fmt):
        v = struct.unpack_from("<" + fmt, data, pos[0])
        pos[0] += struct.calcsize("<" + fmt)
        return v

    def reals(n):
        finite(get("%dd" % n), name, where[0], gen, faults)

    if data[:8] != b"VRPHNEMI":
        faults.add(name, "HEADER", "NOT AN EMISSION FILE", gen)
        return
    try:
        _, nnuc = get("ii")
        for _ in range(nnuc):
            z, a, length = get("iiq")
            where[0] = "NUCLIDE %d-%d" % (z, a)
            end = pos[0] + length
            reals(2)
            (ng,) = get("i")
            reals(ng)
            reals(ng)
            (nsets,) = get("i")
            for _ in range(nsets):
                for _ in range(6):
                    (ntab,) = get("i")
                    for _ in range(ntab):
                        reals(1)
                        _, _, n = get("iii")
                        for _ in range(4):
                            reals(n)
            (nch,) = get("i")
            for _ in range(nch):
                get("iiii")
                reals(1)
                get("i")
                (nleg,) = get("i")
                for _ in range(nleg):
                    reals(1)
                    (nc,) = get("i")
                    reals(nc)
                reals(ng)
                (ndec,) = get("i")
                for _ in range(ndec):
                    get("6i")
                    reals(ng)
            if pos[0] != end:
                faults.add(name, where[0], "BLOCK OF %d BYTES, ITS LAYOUT READS %d" % (
                    length, pos[0] - (end - length)), gen)
                pos[0] = end
        if pos[0] != len(data):
            faults.add(name, "END", "%d BYTES AFTER THE LAST NUCLIDE" % (len(data) - pos[0]), gen)
    except struct.error:
        faults.add(name, where[0], "THE FILE ENDS BEFORE ITS COUNTS", gen)


def check_file(path, name, gen, faults):
    if os.path.getsize(path) == 0:
        faults.add(name, "", "EMPTY FILE", gen)
        return
    if name.endswith("phnemi.bin"):
        with open(path, "rb") as f:
            check_phnemi(f.read(), name, gen, faults)
    elif RECORD_FILES.search(name):
        with open(path, "rb") as f:
            data = f.read()
        if name.endswith((".pwx", ".pwa", ".pwg")):
            check_pointwise(data, name, gen, faults)
        else:
            framed(data, name, gen, faults)
    elif is_text(path):
        check_text(path, name, gen, faults)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__.split("\n\n")[1])
    top = argv[0]
    faults = Faults()
    count = 0
    for arg in argv[1:]:
        name, _, gen = arg.partition("=")
        path = os.path.join(top, name)
        if os.path.isdir(path):
            items = sorted(os.path.relpath(os.path.join(d, f), top)
                           for d, _, fs in os.walk(path) for f in fs)
        elif os.path.exists(path):
            items = [name]
        else:
            faults.add(name, "", "NOT WRITTEN", gen)
            continue
        for it in items:
            check_file(os.path.join(top, it), it, gen or "?", faults)
            count += 1
    if faults.items:
        for line in faults.items[:MAX_FAULTS]:
            print("make data: DAMAGED FILE %s" % line)
        if len(faults.items) > MAX_FAULTS:
            print("make data: ... and %d faults more" % (len(faults.items) - MAX_FAULTS))
        damaged = sorted({f.split(" ")[0] for f in faults.items})
        for name in damaged:
            if os.path.isfile(os.path.join(top, name)):
                os.remove(os.path.join(top, name))
        print("make data: %d of the files written in %s are damaged and were removed: %s"
              % (len(damaged), top, " ".join(damaged)))
        sys.exit(1)
    return count


if __name__ == "__main__":
    main(sys.argv[1:])
