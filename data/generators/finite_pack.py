"""struct.pack for the records of the data files, refusing a value that is not finite.

The binary generators pack every record through pack(): a NaN or an infinity in a real ('e',
'f' or 'd') stops the generator there, naming the generator, the file it writes (its first
argument), the value's place in the record and the record's format, instead of writing a file
that the program would refuse at START, or worse, read."""

import math
import os
import struct
import sys


class NonFinite(ValueError):
    pass


def _reals(fmt, values):
    """The positions (from 0) in values of the reals of format fmt."""
    out, k = [], 0
    for count, code in _items(fmt):
        if code in "sp":
            k += 1
            continue
        for _ in range(count):
            if code in "efd":
                out.append(k)
            k += 1
    return out


def _items(fmt):
    """(count, code) of each item of a struct format."""
    items, num = [], ""
    for c in fmt:
        if c.isdigit():
            num += c
        elif c in "@=<>! ":
            continue
        else:
            items.append((int(num) if num else 1, c))
            num = ""
    return items


def pack(fmt, *values, where=""):
    """struct.pack(fmt, *values), after checking that every real of the record is finite;
    `where` names the record in the message (e.g. "record 62")."""
    for k in _reals(fmt, values):
        v = values[k]
        if not math.isfinite(v):
            what = "NaN" if math.isnan(v) else ("+INFINITY" if v > 0 else "-INFINITY")
            gen = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "?"
            out = sys.argv[1] if len(sys.argv) > 1 else "?"
            raise NonFinite("%s writing %s: %svalue %d of %d (format %r) is %s"
                            % (gen, out, where + ": " if where else "", k + 1, len(values), fmt,
                               what))
    return struct.pack(fmt, *values)
