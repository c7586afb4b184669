#!/usr/bin/python3
"""The discrete photons of the point-wise photon tables ("ZA-293.pwg") against the evaluations
they are made from, read here on their own (a reader of the ENDF-6 records of this file, not
the generators'): every point-wise nuclide whose evaluation is an ENDF-6 file.

    check_photon_spectra.py SOURCE_DIR DATA_DIR

For each reaction to a single level whose evaluation gives the level's photons as transition
probabilities (MF12 LO = 2: the level, and per transition its final level, its probability and,
with LG = 2 in the section's HEAD, the fraction of it that is a photon), the cascade from that
level down the levels of the same residual nucleus (the inelastic levels MT51..90 for the
target, the (n,p) levels MT600..648 for the (n,p) residual, and so on) gives the number of each
line per reaction.  Then:
  * conservation: where every transition is a photon, the cascade's lines carry the level's
    whole excitation (sum of number times energy equals the level's energy, 1e-4);
  * the inelastic level channels (7..46, MT51..90 in order): at every row of the table each
    line's number is the cascade's within 1 % (0.002 absolute), and the table holds no other
    line above 0.002 per reaction;
  * the one-particle channels (64..68) whose levels the evaluation gives so: at the row nearest
    14 MeV the number of each line of the levels' cascades, weighted by the levels' shares of
    the channel's cross section there (MF3), within 3 % of the table's at least (the
    continuum's photons may add to a line, never take from it).
A line is one where the table's single precision cannot tell two apart (relative 1e-6).
"""
import lzma
import os
import struct
import sys
import tarfile

import numpy as np

SRC = sys.argv[1] if len(sys.argv) > 1 else "."
DATA = sys.argv[2] if len(sys.argv) > 2 else os.path.join(SRC, "build", "data")
failures = []

# the residual nuclei whose levels the MT ranges give
FAMILIES = ((51, 91), (600, 649), (650, 699), (700, 749), (750, 799), (800, 849), (875, 891))
# one-particle channels of the tables -> the MT range of their levels
CHARGED_LEVELS = {64: (600, 649), 65: (650, 699), 66: (700, 749), 67: (750, 799), 68: (800, 849)}


def check(ok, msg):
    if not ok:
        failures.append(msg)
    return ok


def fnum(s):
    s = s.strip()
    if not s:
        return 0.0
    body = s.replace(" ", "")
    for k in range(len(body) - 1, 0, -1):
        if body[k] in "+-" and body[k - 1] not in "eE":
            return float(body[:k] + "e" + body[k:])
    return float(body)


def sections(text):
    """{(MF, MT): [lines]} of an ENDF-6 file."""
    out = {}
    for ln in text.splitlines():
        if len(ln) < 75:
            continue
        try:
            mf, mt = int(ln[70:72]), int(ln[72:75])
        except ValueError:
            continue
        if mt > 0:
            out.setdefault((mf, mt), []).append(ln)
    return out


def fields(line):
    return [line[11 * k:11 * k + 11] for k in range(6)]


def transitions(lines):
    """(level energy eV, [(final level eV, probability, photon fraction)]) of an MF12 LO=2
    section, None for another LO."""
    head = fields(lines[0])
    lo, lg = int(head[2]), int(head[3])
    if lo != 2:
        return None
    lst = fields(lines[1])
    es, n, nt = fnum(lst[0]), int(lst[4]), int(lst[5])
    vals = []
    for ln in lines[2:]:
        vals += [fnum(f) for f in fields(ln)]
    vals = vals[:n]
    step = lg + 1
    check(n == step * nt, "MF12 LO=2: %d values for %d transitions of LG=%d" % (n, nt, lg))
    return es, [(vals[step * i], vals[step * i + 1], vals[step * i + 2] if lg == 2 else 1.0)
                for i in range(nt)]


def mf3(lines):
    """(energies eV, cross sections b) of an MF3 section (linear between its points)."""
    head = fields(lines[1])
    nr, npts = int(head[4]), int(head[5])
    k = 2 + (nr + 2) // 3
    vals = []
    for ln in lines[k:]:
        vals += [fnum(f) for f in fields(ln)]
    vals = vals[:2 * npts]
    return np.array(vals[0::2]), np.array(vals[1::2])


def cascade(es, levels):
    """{line energy eV: photons per reaction} of the cascade from level es ({level: transitions}
    of its nucleus), and the share of the level's excitation not carried by photons."""
    keys = sorted(levels)
    lines = {}

    def level_at(e):
        best = min(keys, key=lambda k: abs(k - e))
        return best if abs(best - e) <= 1e-4 * max(e, 1.0) + 1.0 else None

    def down(e, w, depth):
        tr = levels[e]
        tot = sum(p for _, p, _ in tr)
        check(depth < 60 and tot > 0, "cascade from %g eV: probabilities %g" % (e, tot))
        for ef, p, gp in tr:
            share = w * p / tot
            if e > ef:
                lines[e - ef] = lines.get(e - ef, 0.0) + share * gp
            nxt = level_at(ef) if ef > 0 else None
            if nxt is not None and nxt < e:
                down(nxt, share, depth + 1)

    down(es, 1.0, 0)
    return lines


def records(path):
    b = open(path, "rb").read()
    out, p = [], 0
    while p < len(b):
        n = struct.unpack("<I", b[p:p + 4])[0]
        out.append(b[p + 4:p + 4 + n])
        p += 8 + n
    return out


def photon_tables(path):
    """{channel: (line energies eV, row energies eV, line numbers per row)} of a .pwg file."""
    r = records(path)
    _, _, nch, nq, layout = struct.unpack("<5i", r[0])
    check(layout == 2, "%s: layout %d" % (path, layout))
    out, k = {}, 2
    for _ in range(nch):
        ch, ne, nl, na, nc = struct.unpack("<5i", r[k])
        k += 1 + (1 if na > 0 else 0)
        lines = np.zeros(0)
        if nl > 0:
            lines = np.frombuffer(r[k], "<f4").astype(float) * 1e9
            k += 1
        rows = np.array([np.frombuffer(r[k + i], "<f4").astype(float) for i in range(ne)])
        k += ne
        out[ch] = (lines, rows[:, 0] * 1e9, rows[:, 1:1 + nl])
    return out


def evaluation_text(header):
    """The ENDF-6 text of the evaluation a point-wise header names, None for a processed
    file."""
    if "(ENDF-6," not in header:
        return None
    words = header.split("(ENDF-6, ", 1)[1].split(")")[0].split()
    name, where = words[0], words[2]
    path = os.path.join(SRC, where)
    if path.endswith(".tar.xz"):
        with tarfile.open(path) as tar:
            member = [m for m in tar.getmembers() if m.name.endswith("/" + name) or
                      m.name == name]
            check(len(member) == 1, "%s: %s in %s" % (name, len(member), where))
            return tar.extractfile(member[0]).read().decode("latin-1")
    data = open(path, "rb").read()
    return (lzma.decompress(data) if path.endswith(".xz") else data).decode("latin-1")


def same_line(a, b):
    return abs(a - b) <= 1e-6 * max(a, b) + 1.0


def table_number(lines, numbers, eg):
    return sum(float(y) for e, y in zip(lines, numbers) if same_line(e, eg))


def check_nuclide(name, secs, tables):
    schemes = []
    for lo, hi in FAMILIES:
        fam = {}
        for mt in range(lo, hi):
            if (12, mt) in secs:
                got = transitions(secs[(12, mt)])
                if got is not None:
                    fam[mt] = got
        schemes.append(fam)
    levels_of = [{es: tr for es, tr in fam.values()} for fam in schemes]
    cascades = {}
    for k, fam in enumerate(schemes):
        for mt, (es, tr) in fam.items():
            lines = cascade(es, levels_of[k])
            cascades[mt] = lines
            if all(gp == 1.0 for _, _, gp in tr) and all(
                    gp == 1.0 for t in levels_of[k].values() for _, _, gp in t):
                carried = sum(y * e for e, y in lines.items())
                check(abs(carried - es) <= 1e-4 * es,
                      "%s MT%d: the cascade carries %.6g eV of the level's %.6g" % (
                          name, mt, carried, es))
    n = 0
    level_mts = sorted(mt for (mf, mt) in secs if mf == 3 and 51 <= mt <= 90)
    for ch in range(7, 47):
        if ch not in tables or ch - 7 >= len(level_mts):
            continue
        mt = level_mts[ch - 7]
        if mt not in cascades:
            continue
        lines, rows, numbers = tables[ch]
        want = cascades[mt]
        for i, er in enumerate(rows):
            for eg, y in want.items():
                got = table_number(lines, numbers[i], eg)
                if not check(abs(got - y) <= 0.01 * y + 0.002,
                             "%s channel %d (MT%d) at %.4g MeV: %.4g MeV line %.4g per reaction, "
                             "the evaluation's cascade %.4g" % (name, ch, mt, er * 1e-6,
                                                                eg * 1e-6, got, y)):
                    break
            extra = [(e, y) for e, y in zip(lines, numbers[i])
                     if y > 0.002 and not any(same_line(e, w) for w in want)]
            check(not extra, "%s channel %d (MT%d) at %.4g MeV: lines not in the evaluation's "
                  "cascade %s" % (name, ch, mt, er * 1e-6,
                                  ["%.4g MeV: %.3g" % (e * 1e-6, y) for e, y in extra[:4]]))
        n += 1
    e0 = 14.0e6
    for ch, (lo, hi) in CHARGED_LEVELS.items():
        parts = [mt for mt in range(lo, hi) if mt in cascades and (3, mt) in secs]
        if not parts or ch not in tables:
            continue
        lines, rows, numbers = tables[ch]
        i = int(np.argmin(np.abs(rows - e0)))
        check(abs(rows[i] - e0) <= 0.05 * e0, "%s channel %d: no row near 14 MeV" % (name, ch))
        members = [mt for mt in range(lo, hi + 1) if (3, mt) in secs]
        sig = {mt: float(np.interp(rows[i], *mf3(secs[(3, mt)]), left=0.0, right=0.0))
               for mt in members}
        tot = sum(sig.values())
        if tot <= 0:
            continue
        want = {}
        for mt in parts:
            for eg, y in cascades[mt].items():
                key = [w for w in want if same_line(w, eg)]
                key = key[0] if key else eg
                want[key] = want.get(key, 0.0) + y * sig[mt] / tot
        at = numbers[i]
        for eg, y in sorted(want.items()):
            if y < 0.002:
                continue
            got = table_number(lines, at, eg)
            check(got >= 0.97 * y - 0.002,
                  "%s channel %d at %.4g MeV: %.4g MeV line %.4g per reaction, its levels' "
                  "cascades %.4g" % (name, ch, rows[i] * 1e-6, eg * 1e-6, got, y))
        n += 1
    return n


def main():
    names = sorted(f[:-4] for f in os.listdir(DATA) if f.endswith("-293.pwg"))
    check(len(names) >= 30, "%d photon-table files in %s" % (len(names), DATA))
    checked = 0
    for name in names:
        header = open(os.path.join(DATA, name + ".pwx.txt")).read()
        text = evaluation_text(header)
        if text is None:
            continue
        secs = sections(text)
        tables = photon_tables(os.path.join(DATA, name + ".pwg"))
        k = check_nuclide(name, secs, tables)
        checked += k
        print("%s: %d channels with the evaluation's level cascades" % (name, k))
    check(checked >= 100, "only %d channels checked" % checked)
    if failures:
        print("\n".join(failures[:60]))
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("photon spectra: %d channels agree with the evaluations' cascades" % checked)


if __name__ == "__main__":
    main()
