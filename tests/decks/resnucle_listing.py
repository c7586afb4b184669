"""The RESNUCLE matrices a run prints in its listing.

listing(path, nz, nk, count) returns the value lists of the `count` "Data follow in a matrix"
blocks of the listing, in the order printed, each nz x nk values (Z varying fastest), and
activity(values, a, z), the value of the nucleus of mass a and charge z (columns of N - Z from
-4); another number of blocks, or a block cut short, stops the check.
"""
import re


def listing(path, nz, nk, count):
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
    if len(found) != count:
        raise SystemExit(f"{len(found)} RESNUCLE matrices in the listing, not {count}")

    def activity(values, a, z):
        return values[(a - 2 * z + 4) * nz + z - 1]

    return found, activity
