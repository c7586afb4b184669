#!/usr/bin/python3
"""Reads the binary result file of USRBIN meshes (a negative output unit on the card) and prints
its binnings as tables with units.

    read_usrbin.py <file> [--binning NAME|NUMBER] [--decay NAME,...|all] [--csv OUT.csv]

The file is a sequence of records, each framed by its length in bytes as a 4-byte little-endian
integer before and after it:
  - the file header, 128 bytes: run title (80 characters), run date and time (32 characters),
    total primary weight (4-byte real), histories handled below 10^9 and whole 10^9 (two 4-byte
    integers), a flag (4-byte integer, 1);
  - per binning, its binning record of 86 bytes: number, name (10 characters), mesh type,
    scored quantity, then for each of the three coordinates lower limit, upper limit (reals),
    number of bins (integer) and bin width (real), the only-non-zero flag (integer), the two
    Birks coefficients and the time cut (reals);
  - then the cell values: either one record of nx*ny*nz 4-byte reals, first coordinate fastest,
    or (reduced-memory storage) one record holding the number of cells kept and one record of
    (cell number, value) pairs, cell numbers counted from 1, cells not listed being zero.
Values are per unit primary weight and, for spatial meshes, per unit volume of the cell (a
region binning is divided by the weight only: its dose is in GeV cm3/g). A binning that a
DCYSCORE card attaches to a cooling time is per second at the irradiation profile's intensity
instead; the file does not tell, so --decay names those binnings (activities always are).
--csv writes the cells as comma-separated rows: the bounds of each coordinate (region binnings:
the region), then the value.

Used as a module by tests: read(path) returns (header dict, list of binning dicts).
A merged file of cycles (merged/fort.NN.npz of tools/voran-cycles) is printed as value ±
relative error per cell; so is the merged region table of the listings (merged/fort.11.npz).
--decay and --csv act on it as on a single cycle's file.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import voran_results as vr  # noqa: E402  (the one module that parses result files)
from voran_results import (AXES, GEV_PER_G_IN_GY, LENGTH_UNITS, MESHES,  # noqa: E402,F401
                           QUANTITIES, FormatError, is_dose_per_mass, listing_regions, quantity,
                           records, region_bins, region_label, table)

# For scripts that use this file as a module: the mesh file as (header, binnings) and the unit
# of a binning's cells.
read = vr.read_mesh_file
unit_of = vr.mesh_unit


def print_binning(b, out=sys.stdout, decayed=False, names=None):
    mesh = b["type"] % 10
    name, _ = quantity(b["quantity"])
    unit = unit_of(b, decayed)
    print(f'Binning {b["number"]} "{b["name"]}": {MESHES.get(mesh, "type %d" % b["type"])} '
          f'mesh of {name}' + (", scored along the tracks" if b["type"] >= 10 else ""),
          file=out)
    axes, lunits = AXES.get(mesh, ("1", "2", "3")), LENGTH_UNITS.get(mesh, ("", "", ""))
    for a, ax, lu in zip(b["axes"], axes, lunits):
        if mesh == 2:
            print(f'  {ax:>7}: regions {a["low"]:g} to {a["high"]:g} in steps of {a["width"]:g}',
                  file=out)
        else:
            print(f'  {ax:>7}: {a["n"]} bins from {a["low"]:g} to {a["high"]:g} {lu}'.rstrip(),
                  file=out)
    dose = is_dose_per_mass(b)
    if mesh == 2:
        print("  bin i sums the i-th region of every set (a region in two sets counts in the "
              "first)", file=out)
        bins = region_bins(b)
        head = f"{'bin':>12}  {'value (' + unit + ')':<}"
        if dose:
            head += ("   dose (Gy/s at the irradiation profile's intensity)" if decayed
                     else "   dose (Gy per unit primary weight)")
        print(head + "   regions", file=out)
        for i, v in enumerate(b["values"]):
            line = f"{i + 1:>12d}  {v:.5e}"
            if dose:
                line += f"   {v * GEV_PER_G_IN_GY:.5e}"
            print(line + "   " + region_label(bins[i], names or {}), file=out)
        return
    # Coordinates with more than one bin are the columns of the table.
    cols = [i for i in range(3) if b["axes"][i]["n"] > 1] or [2]
    head = ""
    for i in cols:
        lu = f" ({lunits[i]})" if lunits[i] else ""
        head += f"{axes[i] + ' from' + lu:>18}{axes[i] + ' to' + lu:>18}" if mesh not in (
            2, 8) else f"{axes[i] + ' bin':>12}"
    head += f"  {'value (' + unit + ')':<}"
    if dose:
        head += ("   dose (Gy/s at the irradiation profile's intensity)" if decayed
                 else "   dose (Gy per unit primary weight)")
    print(head, file=out)
    for row in table(b):
        line = ""
        for i in cols:
            if mesh in (2, 8):
                line += f"{row[i][0]:>12d}"
            else:
                line += f"{row[i][0]:>18.5g}{row[i][1]:>18.5g}"
        line += f"  {row[3]:.5e}"
        if dose:
            line += f"   {row[3] * GEV_PER_G_IN_GY:.5e}"
        print(line, file=out)


def main(argv):
    if "-h" in argv[1:] or "--help" in argv[1:]:
        print(__doc__.strip())
        return 0
    args = argv[1:]
    want, decay = None, ()
    csv = None
    for opt in ("--decay", "--csv"):
        if opt in args:
            i = args.index(opt)
            if i + 1 >= len(args):
                sys.exit(f"read_usrbin.py: {opt} needs a value")
            if opt == "--decay":
                decay = tuple(x for x in args[i + 1].split(",") if x)
            else:
                csv = args[i + 1]
            args = args[:i] + args[i + 2:]
    if len(args) == 3 and args[1] == "--binning":
        want = args[2]
        args = args[:1]
    if len(args) != 1:
        sys.exit("usage: read_usrbin.py <binary USRBIN file or merged .npz> [--binning NAME|NUMBER]"
                 " [--decay NAME,...|all] [--csv OUT.csv]")
    if args[0].endswith(".npz"):
        return print_merged(args[0], want, decay, csv)
    if vr.csv_table(args[0]):
        sys.exit(f"read_usrbin.py: {vr.csv_table(args[0])}")
    try:
        header, binnings = read(args[0])
    except (OSError, FormatError, struct.error) as e:
        sys.exit(f"read_usrbin.py: {e}")
    if want is not None:
        binnings = [b for b in binnings if b["name"] == want or str(b["number"]) == want]
        if not binnings:
            sys.exit(f"read_usrbin.py: no binning {want} in {args[0]}")
    if csv:
        results = [r for r in vr.load(args[0], decay)
                   if any(r.number == b["number"] for b in binnings)]
        vr.write_csv(csv, results, {"title": header["title"], "weight":
                                               header["weight"],
                                               "histories": header["histories"]})
    print(f'Title: {header["title"]}')
    print(f'Run:   {header["time"]}')
    print(f'{header["histories"]} histories, total primary weight {header["weight"]:g}')
    if not decay and any(b["quantity"] not in (234, 235) for b in binnings):
        print(DECAY_HINT)
    for b in binnings:
        print()
        decayed = "all" in decay or b["name"] in decay or str(b["number"]) in decay
        print_binning(b, decayed=decayed, names=listing_regions(args[0], header["title"]))
    return 0


DECAY_HINT = ("Values per unit primary weight; a binning that a DCYSCORE card attaches to a "
              "cooling time is per second at the irradiation profile's intensity instead, which "
              "the file does not tell: name it with --decay NAME (or --decay all)")


def print_merged(path, want, decay=(), csv=None):
    """A merged file of cycles (tools/voran-cycles): every mesh as value ± relative error, the
    binnings that --decay names per second at the irradiation profile's intensity."""
    try:
        results, meta = vr.load_merged(path, decay)
    except (OSError, ValueError, KeyError) as e:
        sys.exit(f"read_usrbin.py: {path}: {e}")
    # The region table of the listing (merged/fort.11.npz) is printed as the region binnings.
    chosen = [r for r in results if r.kind in ("USRBIN", "SCORE") and
              (want is None or r.name == want or str(r.number) == want)]
    if not chosen:
        sys.exit(f"read_usrbin.py: no USRBIN binning {want or ''} in {path}".replace("  ", " "))
    if csv:
        vr.write_csv(csv, chosen, meta)
    if not decay and any(r.kind == "USRBIN" and vr.PER_WEIGHT in r.unit for r in chosen):
        print(DECAY_HINT)
    vr.print_merged(chosen, meta)
    return 0


if __name__ == "__main__":
    sys.exit(vr.run_tool("read_usrbin.py", main, sys.argv))
