#!/usr/bin/python3
"""Compares two group-wise neutron libraries "neuxsc.bin" item by item.

usage: tools/compare_neuxsc.py OLD.bin NEW.bin

The media are paired by name (a medium only in one library is named); every record but the
angular tables is compared byte for byte (the header's pointers, table
length and number of discrete angles only where both libraries have the same number of discrete
angles); the angular tables entry by entry: entries with the same cosines and probabilities,
entries that became uniform in the cosine (negative first cumulative probability), and entries
with other cosines.  Prints one line per medium with a difference and a summary; exits with 1
when anything besides the angular tables differs.
"""

import struct
import sys

import numpy as np

# header positions (0-based): the pointers (absolute: they move with the size of every medium
# before; compared relative to the medium's base irsg), and those that move with the angular tables
POINTERS = (0, 1, 2, 3, 4, 5, 7, 8, 9, 22, 23, 26, 27)
IRSG = 9
ANGULAR = (5, 6, 7, 3)  # ianmtx, istrsz, iangpr, itpn2g
NANSCT = 18


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    out, pos = [], 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        out.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out


def media(recs):
    """Per medium: (name, header ints, the other records, cross-section items, angles)."""
    out = []
    k = 7
    while k < len(recs):
        h = np.frombuffer(recs[k], dtype="<i4")
        ixstlc, ipdwpm, ianmtx, istrsz, iangpr, itpn2g = (int(h[0]), int(h[4]), int(h[5]),
                                                         int(h[6]), int(h[7]), int(h[3]))
        nansct = int(h[NANSCT])
        d = np.frombuffer(recs[k + 3], dtype="<f4")
        rel = lambda p: p - ixstlc  # noqa: E731
        nent = rel(iangpr) - rel(ipdwpm)
        items = {"group vectors": d[:rel(ipdwpm)].tobytes(),
                 "transfer probabilities": d[rel(ipdwpm):rel(iangpr)].tobytes(),
                 "neutron-to-gamma": d[rel(itpn2g):].tobytes()}
        angp = d[rel(iangpr):rel(iangpr) + nent * nansct].reshape(nent, nansct)
        angc = d[rel(ianmtx):rel(ianmtx) + nent * nansct].reshape(nent, nansct)
        name = recs[k + 2][:10].decode("ascii").strip()
        other = [recs[k + 1], recs[k + 2]] + recs[k + 4:k + 11]
        out.append((name, h, other, items, angp, angc))
        k += 11
    return out


def main():
    old, new = records(sys.argv[1]), records(sys.argv[2])
    bad = []
    for i in range(7):
        if old[i] != new[i]:
            bad.append("library record %d" % (i + 1))
    mo, mn = media(old), media(new)
    if len(mo) != len(mn):
        bad.append("number of media %d, %d" % (len(mo), len(mn)))

    def keyed(ms):
        """The media by name and rank among those of that name (HYDROG-1 bound, then free)."""
        out, seen = {}, {}
        for m in ms:
            seen[m[0]] = seen.get(m[0], 0) + 1
            out[(m[0], seen[m[0]])] = m
        return out

    ko, kn = keyed(mo), keyed(mn)
    for k in ko:
        if k not in kn:
            bad.append("%s: not in the new library" % k[0])
    for k in kn:
        if k not in ko:
            bad.append("%s: new medium" % k[0])
    same_n = uniform = other_c = 0
    for (n0, h0, o0, it0, p0, c0), (n1, h1, o1, it1, p1, c1) in (
            (ko[k], kn[k]) for k in ko if k in kn):
        diffs = []
        r0 = [int(h0[j]) - (int(h0[IRSG]) if j in POINTERS else 0) for j in range(len(h0))]
        r1 = [int(h1[j]) - (int(h1[IRSG]) if j in POINTERS else 0) for j in range(len(h1))]
        keep = [j for j in range(len(h0))
                if h0[NANSCT] == h1[NANSCT] or (j not in ANGULAR and j != NANSCT)]
        if len(h0) != len(h1) or any(r0[j] != r1[j] for j in keep):
            diffs.append("header")
        if n0 != n1:
            diffs.append("name")
        for j, (a, b) in enumerate(zip(o0, o1)):
            if a != b:
                diffs.append("record %s" % "bcefghijk"[j])
        for key in it0:
            if it0[key] != it1[key]:
                diffs.append(key)
        if diffs:
            bad.append("%s: %s" % (n0, ", ".join(diffs)))
        if len(p0) != len(p1):
            continue
        iso1 = p1[:, 0] < 0
        iso0 = p0[:, 0] < 0
        if p0.shape == p1.shape:
            same = np.all(p0 == p1, axis=1) & np.all(c0 == c1, axis=1)
        else:
            same = iso0 & iso1
        nu = int(np.sum(iso1 & ~iso0))
        no = int(np.sum(~same & ~(iso1 & ~iso0)))
        same_n += int(np.sum(same))
        uniform += nu
        other_c += no
        if nu or no:
            print("%-8s angles: %7d entries the same, %7d now uniform, %7d other cosines"
                  % (n0, int(np.sum(same)), nu, no))
    print("angular entries: %d the same, %d now uniform in the cosine, %d with other cosines"
          % (same_n, uniform, other_c))
    for b in bad:
        print("DIFFERS:", b)
    print("everything but the angular tables is the same" if not bad else
          "%d differences besides the angular tables" % len(bad))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
