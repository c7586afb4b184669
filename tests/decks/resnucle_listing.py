"""The RESNUCLE matrices a run prints in its listing.

matrices(path, nz, nk) returns the value lists of every "Data follow in a matrix" block of the
listing, in the order printed, each nz x nk values (Z varying fastest); activity(values, a, z, nz)
the value of the nucleus of mass a and charge z (columns of N - Z from -4).
"""
import re


def matrices(path, nz, nk):
    lines = open(path).read().split("\n")
    found = []
    for i, line in enumerate(lines):
        if "Data follow in a matrix" not in line:
            continue
        values, j = [], i + 1
        while len(values) < nz * nk:
            if j >= len(lines):
                raise SystemExit(f"{path}: a RESNUCLE matrix ends after {len(values)} of "
                                 f"{nz * nk} values")
            # Values below 1e-99 are printed with a three-digit exponent and no E.
            values += [float(re.sub(r"(\d)([-+]\d{3})$", r"\1E\2", t)) for t in lines[j].split()]
            j += 1
        found.append(values)
    return found


def activity(values, a, z, nz):
    return values[(a - 2 * z + 4) * nz + z - 1]
