#!/usr/bin/env python3
"""Writes "cohff.bin", the atomic form factors and incoherent scattering functions of the
electromagnetic shower per element, from the ENDF/B-VIII.1 photo-atomic sublibrary (EPDL) kept
in data/sources/endfb81/ (standard library only; deterministic: the same inputs give the same
bytes).

usage: gen_cohff.py [--photoat FILE] [--jobs N] OUTPUT

Layout (read by src/emshower/form_factors.cpp, rdatff): for Z = 1..100 a record with Z, then
three tables, each a header record (MT, points, ranges, then range end and law per range) and a
record of (x in 1/angstrom as a 4-byte real, value as an 8-byte real) pairs:
* table 1, MT 502: the coherent form factor F(x).  Range 1 is the constant range (0, Z),
  (0.001, Z) of ENDF, lin-lin; range 2 the rest, log-log.  ENDF tabulates F lin-lin on about
  900 to 1250 points; the table is thinned to the reader's 700 points by dropping a point when
  log-log interpolation between the points kept reproduces it within THIN_TOL of
  data/generators/form_factors.py (2e-5 relative).  x values that coincide after the reader's rounding to
  six digits are kept once.
* table 2, MT 504: the incoherent scattering function S(x), the ENDF points and ranges unchanged.
* table 3, MT 0: a zero table of two points (the reader does not use it).

Check before writing: the envelopes of F^2 of the Rayleigh sampling, with the coefficients
a0, a1 that the program carries for the elements whose values are fixed (SAMPLE_ENVELOPES
below, the rows kept in src/records/atffac_data.cpp), must bound F^2 of the program's
tabulation of this file everywhere; otherwise the generator stops naming the element, since
the sampling would stop the run.

Source: ENDF/B-VIII.1 photo-atomic sublibrary (EPDL, D.E. Cullen et al.), MF27 MT502 and MT504,
data/sources/endfb81/photoat.tar.xz.
"""
import argparse
import multiprocessing
import os
import struct
import sys
import finite_pack  # noqa: E402  (every real of a record finite)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import form_factors as ff  # noqa: E402

# Envelope coefficients (a0, a1 in MeV^-2) the program carries for these elements unchanged.
SAMPLE_ENVELOPES = {1: (96324.2, 71112.7), 6: (48088.3, 6591.55), 26: (22505.5, 1293.74),
                    82: (11281.7, 311.015), 100: (9605.36, 189.27)}


def table_records(mt, ranges, pts):
    head = finite_pack.pack("<3i", mt, len(pts), len(ranges)) + b"".join(
        finite_pack.pack("<2i", e, law) for e, law in ranges)
    body = b"".join(finite_pack.pack("<fd", x, v) for x, v in pts)
    return [head, body]


def element_block(z, data):
    ranges, table = ff.form_factor_table(z, data)
    if z in SAMPLE_ENVELOPES:
        bad = ff.envelope_violation(ff.Tabulation(z, table), *SAMPLE_ENVELOPES[z])
        if bad is not None:
            raise SystemExit("Z=%d: the envelopes a0, a1 do not bound F^2 at q^2 = %g MeV^2 "
                             "(F^2 %g, envelopes %g, %g): Rayleigh sampling would stop" % ((z,) + bad))
    recs = [finite_pack.pack("<i", z)]
    recs += table_records(502, ranges, table)
    recs += table_records(504, *ff.scattering_function_table(z, data))
    recs += table_records(0, [(2, 2)], [(0.0, 0.0), (1e9, 0.0)])
    return b"".join(struct.pack("<i", len(r)) + r + struct.pack("<i", len(r)) for r in recs)


def element(args):
    try:
        return element_block(*args)
    except SystemExit as e:  # a worker must report, not hang the pool
        return "Z=%d: %s" % (args[0], e)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--photoat",
                    default=os.path.join(here, "..", "..", "data", "sources", "endfb81", "photoat.tar.xz"))
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("output")
    args = ap.parse_args()
    data = ff.read_photoat(args.photoat)
    with multiprocessing.Pool(args.jobs) as pool:
        blocks = pool.map(element, [(z, data[z]) for z in range(1, 101)], chunksize=4)
    for b in blocks:
        if isinstance(b, str):
            raise SystemExit(b)
    with open(args.output + ".tmp", "wb") as f:
        for b in blocks:
            f.write(b)
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
