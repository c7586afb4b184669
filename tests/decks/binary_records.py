"""Readers of the binary estimator files of a run (sequential records framed by their lengths).

records(path) returns the records of a file, checking each frame; floats(record) its 4-byte
reals; yields(path) the values of the first estimator of a USRYIELD file: after the header and
the projectile record comes the estimator record, whose low-energy-neutron flag (the integer at
byte 42) tells whether a record of group boundaries precedes the values (energy bins first, then
the groups).
"""
import struct
import sys


def records(path):
    data = open(path, "rb").read()
    recs, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        if n < 0 or at + 8 + n > len(data):
            sys.exit(f"{path}: record at byte {at} runs past the end")
        (m,) = struct.unpack_from("<i", data, at + 4 + n)
        if m != n:
            sys.exit(f"{path}: record at byte {at}: lengths {n} and {m}")
        recs.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return recs


def floats(rec):
    if len(rec) % 4:
        sys.exit("a value record of %d bytes" % len(rec))
    return struct.unpack("<%df" % (len(rec) // 4), rec)


def yields(path):
    recs = records(path)
    if len(recs) < 4 or len(recs[2]) != 70:
        sys.exit(f"{path}: record lengths {[len(r) for r in recs]}")
    (groups,) = struct.unpack_from("<i", recs[2], 42)
    if groups not in (0, 1) or len(recs) < 4 + groups:
        sys.exit(f"{path}: group flag {groups}, record lengths {[len(r) for r in recs]}")
    values = floats(recs[3 + groups])
    if any(v != v or v < 0 for v in values):
        sys.exit(f"{path}: yields {values}")
    return values
