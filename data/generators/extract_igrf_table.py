#!/usr/bin/python3
"""Extracts the Gauss coefficients of degree 1..6 of the epochs 1945 to 1990, and the mean
change 1990-95 per year, from the casacore IGRF table of Debian's casacore-data-igrf (12-1),
into the text kept in data/sources/igrf/.  Run once (it needs python3-casacore):

    data/generators/extract_igrf_table.py /usr/share/casacore/data/geodetic/IGRF > data/sources/igrf/igrf_1945_1990_deg6.txt
"""
import sys

import casacore.tables as tables

NCOEF = sum(2 * n + 1 for n in range(1, 7))  # g and h of degrees 1 to 6


def main():
    tb = tables.table(sys.argv[1], ack=False)
    mjd = tb.getcol("MJD")
    coef = tb.getcol("COEF")
    dcoef = tb.getcol("dCOEF")
    print("# IGRF Gauss coefficients (nT), degrees 1-6, standard order g10 g11 h11 g20 g21 h21 ...")
    print("# Source: Debian casacore-data-igrf 12-1, table geodetic/IGRF (public domain, IAGA/NOAA)")
    print("# Columns: epoch year, then 48 coefficients; last line 'SV1990' the 1990-95 change per year")
    for i, day in enumerate(mjd):
        year = 1858.87 + day / 365.25  # MJD 0 is 1858-11-17
        epoch = int(round(year))
        if 1945 <= epoch <= 1990:
            print(epoch, " ".join("%d" % round(v) for v in coef[i][:NCOEF]))
            if epoch == 1990:
                sv = " ".join("%.2f" % v for v in dcoef[i][:NCOEF])
    print("SV1990", sv)


if __name__ == "__main__":
    main()
