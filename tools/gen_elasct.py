#!/usr/bin/env python3
"""Writes "elasct.bin", the elastic-scattering data file read by elsgrd at start-up.

usage: gen_elasct.py <output file>

Source: none beyond the layout of the file.  Record 1 holds the grid sizes and limits of the
tabulated nucleon-nucleus elastic model (152 points from 0 to 0.75 in steps of 0.005, 153
from 0.7485 to 0.975 in steps of 0.0015, 152 from 0.974834 to 0.9999 in steps of 0.000166).
Records 2 to 9 (the 64 parameters, the two functions on the three grids and three scalars)
are zeros: no model of the program evaluates them.  The eleven records of the break-point
tables of the chain hadronisation follow with their header (100 percentiles, 25 x 25 grid
intervals, 6 decades, extreme probability 1e-9) and zero grids and tables, to be filled when
the hadron-nucleon event generator is built.
"""
import struct
import sys


def rec(payload):
    n = len(payload)
    return struct.pack("<i", n) + payload + struct.pack("<i", n)


def zeros(n):
    return struct.pack("<%dd" % n, *([0.0] * n))


def main():
    out = sys.argv[1]
    chunks = [rec(struct.pack("<i3di3di3d", 152, 0.005, 0.0, 0.75, 153, 0.0015, 0.7485, 0.975,
                              152, 0.000166, 0.974834, 0.9999))]
    for n in (64, 152, 153, 152, 3, 152, 153, 152):
        chunks.append(rec(zeros(n)))
    chunks.append(rec(struct.pack("<4i", 100, 25, 25, 6)))
    chunks.append(rec(zeros(3)))
    chunks.append(rec(zeros(3)))
    chunks.append(rec(struct.pack("<d", 1e-9)))
    for n in (101 * 26 * 26, 7 * 26 * 26, 676, 676, 676, 676, 676):
        chunks.append(rec(zeros(n)))
    with open(out, "wb") as f:
        f.write(b"".join(chunks))


if __name__ == "__main__":
    main()
