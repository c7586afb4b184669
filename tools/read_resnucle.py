#!/usr/bin/python3
"""Reads a result file of RESNUCLE (residual nuclei) estimators, binary (a negative output unit
on the card) or formatted (a positive one), or a merged file of cycles (merged/fort.NN.npz of
tools/voran-cycles), and prints the nuclides with their yields or activities and units.

    read_resnucle.py <file> [--estimator NAME|NUMBER] [--decay NAME,...|all] [--csv OUT.csv]
                     [--listing LISTING]

Without a cooling time an estimator gives the nuclei produced, per cm3 of its volume and per
unit primary weight; with one (a DCYSCORE card) the activity of each nuclide after that cooling
time, in Bq/cm3 at the intensity of the irradiation profile. The binary file says which: each
such estimator writes its cooling time before its matrix, wherever it stands on the unit. The
formatted file does not, so --decay names its estimators that have one. A
formatted file writes a value below 1E-99 with a three-digit exponent and no exponent letter
("3.9661-276"); it is read as 3.9661E-276. --csv writes the nuclides as comma-separated rows
(Z, N-Z, value; a merged file adds the relative error).

Binary records after the file header (its history counts negated, and the irradiation record
after it, when the unit's first estimator has a cooling time: the number of intervals, then per
interval its intensity in particles per second and its end time in s): per estimator
its record of 38 bytes (number, name of 10 characters, kind, region, volume in cm3, columns of
N-Z, rows of Z, the lowest N-Z index -5), its cooling time in s (estimators with one only), the
matrix of Z x (N-Z) values (Z fastest; N-Z = k - 5 for column k), and with isomer production
the text "ISOMERS:" with the number of isomer slots, then their values. The slots are in the
order of the program's isomer table; the run's listing names them (its table "Isomer slots of the
unformatted RESNUCLE results", written after the results: slot, A, Z and rank), and the reader
prints the isomers as the formatted file does ("58Co*": one star per rank). It takes the listing
fort.11 beside the file, or the one --listing names; without one it prints the slots by number.
--csv writes the isomers after the nuclides (nuclide, Z, A, rank, value). The "all" line (and
the csv's last row) sums the nuclides and the isomers: an isomer counts in its slot only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voran_results as vr  # noqa: E402


def main(argv):
    if "-h" in argv[1:] or "--help" in argv[1:]:
        print(__doc__.strip())
        return 0
    args, want, decay, csv, listing = argv[1:], None, (), None, None
    for opt in ("--estimator", "--decay", "--csv", "--listing"):
        if opt in args:
            i = args.index(opt)
            if i + 1 >= len(args):
                sys.exit(f"read_resnucle.py: {opt} needs a value")
            val = args[i + 1]
            args = args[:i] + args[i + 2:]
            if opt == "--estimator":
                want = val
            elif opt == "--decay":
                decay = tuple(x for x in val.split(",") if x)
            elif opt == "--listing":
                listing = val
            else:
                csv = val
    if len(args) != 1:
        sys.exit("usage: read_resnucle.py <RESNUCLE file or merged .npz> [--estimator NAME|NUMBER]"
                 " [--decay NAME,...|all] [--csv OUT.csv] [--listing LISTING]")
    path = args[0]
    try:
        if path.endswith(".npz"):
            if decay:
                sys.exit(f"read_resnucle.py: --decay: {path} is a merged file, whose units its "
                         f"merge settled: a binary RESNUCLE file says which estimators have a "
                         f"cooling time, and for a formatted one give --decay to the merge "
                         f"(voran-cycles --merge FOLDER --decay NAME)")
            results, meta = vr.load_npz(path)
        else:
            kind = vr.kind_of(path)
            if kind not in ("RESNUCLE", "RESNUCLE text"):
                sys.exit(f"read_resnucle.py: " +
                         (vr.csv_table(path) or f"{path} is no RESNUCLE result file"))
            if listing and not os.path.isfile(listing):
                sys.exit(f"read_resnucle.py: {listing}: no such listing")
            results = vr.load(path, decay, listing)
            meta = {"title": results[0].title if results else "", "cycles": 0,
                    "histories": results[0].histories if results else 0,
                    "weight": results[0].weight if results else 0.0}
    except (OSError, vr.FormatError, ValueError, KeyError) as e:
        sys.exit(f"read_resnucle.py: {e}")
    results = [r for r in results if r.kind == "RESNUCLE" and
               (want is None or r.name == want or str(r.number) == want)]
    if not results:
        sys.exit(f"read_resnucle.py: no RESNUCLE estimator {want or ''} in {path}")
    if meta.get("cycles"):
        vr.print_merged(results, meta)
    else:
        print(f"Title: {meta['title']}")
        print(f"{meta['histories']} histories, total primary weight {meta['weight']:g}")
        if path.endswith(".npz") is False and vr.kind_of(path) == "RESNUCLE text" and not decay:
            print("A formatted file does not tell the estimators with a cooling time (DCYSCORE), "
                  "whose values are activities in Bq/cm3: name them with --decay NAME (or all)")
        for r in results:
            print()
            vr.print_nuclides(r)
    if csv:
        vr.write_csv(csv, results, meta)
        print(f"\nwritten {csv}")
    return 0


if __name__ == "__main__":
    sys.exit(vr.run_tool("read_resnucle.py", main, sys.argv))
