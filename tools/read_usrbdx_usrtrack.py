#!/usr/bin/python3
"""Reads the binary result file of USRBDX (boundary crossing) or USRTRACK (track length; also
USRCOLL, collisions) estimators (a negative output unit on the card) and prints their energy
spectra as tables with units.

    read_usrbdx_usrtrack.py <file> [--estimator NAME|NUMBER] [--decay NAME,...|all] [--csv OUT.csv]

A merged file of cycles (merged/fort.NN.npz of tools/voran-cycles) is printed as value ±
relative error per bin, for USRBDX, USRTRACK, USRCOLL, USRYIELD and DETECT estimators. A single
run's binary USRYIELD file (the projectile record after the header) is printed bin by bin with its
unit: per unit of the binned variable and of the window's variable, and per steradian where
either is a polar angle (its limits are in radians, its bins and window divided by their solid
angle). A DETECT file (fort.17) is printed as the histories counted per bin of energy
deposited, with their distribution per GeV per history.

The file is a sequence of records, each framed by its length in bytes as a 4-byte little-endian
integer before and after it:
  - the file header, 128 bytes: run title (80 characters), run date and time (32 characters),
    total primary weight (4-byte real), histories handled below 10^9 and whole 10^9 (two 4-byte
    integers), a flag (4-byte integer, 1);
  - per estimator, its estimator record: USRBDX 78 bytes (number, name of 10 characters, type,
    particle, region left, region entered, area, two-way, fluence and low-energy-neutron flags,
    lower and upper energy, number of energy bins, energy bin width or ratio, lower and upper
    solid angle, number of angular bins, angular bin width or ratio); USRTRACK 50 bytes
    (number, name, type, particle, region, volume, low-energy-neutron flag, lower and upper
    energy, number of energy bins, energy bin width or ratio);
  - with low-energy neutron groups: one record with the number of groups and their edges in
    GeV, decreasing (group 1 is the highest);
  - the values, one record of 4-byte reals: the energy bins (USRBDX: energy fastest, then the
    angular bins), then the groups (USRBDX: per angular bin).
Values are per GeV (USRBDX also per sr) per unit primary weight: particles per cm2 (fluence or
current over the area) for USRBDX, track length over the volume (cm-2) for USRTRACK.

--decay names the estimators that a DCYSCORE card attaches to a cooling time (the file does not
tell): their values are per second at the irradiation profile's intensity. --csv writes the
bins as comma-separated rows (energy limits, angular limits, value; groups and bins upward).

Used as a module: read(path) returns (header dict, list of estimator dicts) of every file the
command line prints; each estimator has "kind" ("USRBDX", "USRTRACK", "USRYIELD" or "DETECT"),
"number", "name" and, but for DETECT, "edges" (bin edges, upward: GeV for energies),
"values" (a list per angular bin, one for the other kinds), "group_edges" (GeV, decreasing) and
"group_values" (a list per angular bin). A DETECT estimator has "edges"
(GeV) and "counts" (the histories of each bin) instead of values. A merged file gives "kind",
"number", "name", "unit", "edges" (groups and bins in one list, upward), "values" and "errors";
its header holds the title, histories, total weight and number of cycles.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import voran_results as vr  # noqa: E402  (the one module that parses result files)
from voran_results import (BDX_RECORD, TRACK_RECORD, FormatError,  # noqa: E402,F401
                           cosmic_normalisation, energy_edges, records)

# For scripts that use this file as a module: the unit of an estimator's values and its
# description.
unit_of = vr.spectrum_unit
describe = vr.describe_spectrum


def read(path):
    """(header dict, list of estimator dicts) of every file the command line prints: a USRBDX
    or USRTRACK (USRCOLL) file, a USRYIELD file, a DETECT file or a merged file of cycles."""
    if path.endswith(".npz"):
        return read_merged(path)
    kind = shared_kind(path)
    if kind == "USRYIELD":
        return vr.read_yield_file(path)
    if kind == "DETECT":
        return vr.read_detect_file(path)
    return vr.read_spectrum_file(path)


MERGED_KINDS = ("USRBDX", "USRTRACK", "USRCOLL", "USRYIELD", "DETECT")


def read_merged(path):
    """A merged file of cycles as (header, estimators): the header holds the title, the
    histories, the total weight and the number of cycles; each estimator its kind, number,
    name, unit, "edges" (GeV, upward: the low-energy neutron groups and the bins in one
    list), "values" and "errors" (a list per angular bin, one for the other kinds)."""
    results, meta = vr.load_npz(path)
    header = {k: meta.get(k) for k in ("title", "histories", "weight", "cycles")}
    found = []
    for r in results:
        if r.kind not in MERGED_KINDS:
            continue
        e = r.axes[0]
        values = r.values.reshape((len(e.low), -1))
        errors = r.errors.reshape(values.shape)
        found.append({"kind": r.kind, "number": r.number, "name": r.name, "unit": r.unit,
                      "edges": list(e.low) + [float(e.high[-1])],
                      "values": [list(values[:, k]) for k in range(values.shape[1])],
                      "errors": [list(errors[:, k]) for k in range(values.shape[1])],
                      "group_edges": [], "group_values": []})
    if not found:
        raise FormatError(f"{path}: no USRBDX, USRTRACK, USRCOLL, USRYIELD or DETECT estimator "
                          f"in the merged file")
    return header, found

def options(argv, names):
    """The values of the options names in argv, and the other arguments."""
    args, got = list(argv), {}
    for opt in names:
        if opt in args:
            i = args.index(opt)
            if i + 1 >= len(args):
                return None, None
            got[opt] = args[i + 1]
            del args[i:i + 2]
    return got, args


def main(argv):
    if "-h" in argv[1:] or "--help" in argv[1:]:
        print(__doc__.strip())
        return 0
    got, args = options(argv[1:], ("--estimator", "--decay", "--csv"))
    if got is None or len(args) != 1:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    path, key = args[0], got.get("--estimator")
    decay = tuple(x for x in got.get("--decay", "").split(",") if x)
    if path.endswith(".npz"):
        return print_merged(path, key, decay, got.get("--csv"))
    if shared_kind(path):
        return print_yield(path, key, decay, got.get("--csv"))
    try:
        header, found = read(path)
    except (OSError, FormatError) as err:
        print(f"read_usrbdx_usrtrack.py: {err}", file=sys.stderr)
        return 1
    if key is not None:
        found = [e for e in found if e["name"] == key or str(e["number"]) == key]
        if not found:
            print(f"read_usrbdx_usrtrack.py: no estimator {key} in {path}", file=sys.stderr)
            return 1
    if "--csv" in got:
        results = [r for r in vr.load(path, decay)
                   if any(r.number == e["number"] and r.name == e["name"] for e in found)]
        vr.write_csv(got["--csv"], results, {
            "title": header["title"], "histories": header["histories"],
            "weight": header["weight"]})
    print(f"{header['title']}\n{header['time']}\n{header['histories']} histories, total "
          f"weight {header['weight']:.6g}")
    cosmic = cosmic_normalisation(path, header["title"])
    if cosmic:
        print(f"A cosmic-ray run (its listing fort.11 beside the file says so): values "
              f"{cosmic['per'].get('USRBDX', 'per unit primary weight')} (USRBDX), "
              f"{cosmic['per'].get('USRTRACK', 'per unit primary weight')} (USRTRACK)")
    elif not decay:
        print("Values per unit primary weight; an estimator that a DCYSCORE card attaches to a "
              "cooling time is per second at the irradiation profile's intensity instead, which "
              "the file does not tell: name it with --decay NAME (or --decay all)")
    for e in found:
        kind = "USRCOLL" if e["kind"] == "USRTRACK" and abs(e["type"]) == 2 else e["kind"]
        decayed = "all" in decay or e["name"] in decay or str(e["number"]) in decay
        unit = unit_of(e, decayed)
        text = describe(e)
        if cosmic and not decayed and kind in cosmic["per"]:
            unit = unit.replace("per unit primary weight", cosmic["per"][kind])
            ratio = (cosmic["flux"] / cosmic["fluxst"] if cosmic["fluxst"] > 0
                     else cosmic["flux"])
            text = vr.cosmic_area(text, e["kind"], ratio)
        print(f"\n{text}")
        for k in range(e["nangles"]):
            if e["nangles"] > 1:
                print(f"  angular bin {k + 1}")
            print(f"  {'E from (GeV)':>12} {'E to (GeV)':>12}  value ({unit})")
            for i, v in enumerate(e["values"][k]):
                print(f"  {e['edges'][i]:12.5e} {e['edges'][i + 1]:12.5e}  {v:.5e}")
            if e["group_values"]:
                g = e["group_edges"]
                print(f"  low-energy neutron groups {len(g) - 1} .. 1:")
                for i in reversed(range(len(g) - 1)):
                    print(f"  {g[i + 1]:12.5e} {g[i]:12.5e}  {e['group_values'][k][i]:.5e}")
    return 0


def shared_kind(path):
    """"USRYIELD" for a binary USRYIELD file (its second record is the 28-byte projectile
    record), "DETECT" for a DETECT file (30-byte detector records), else None."""
    try:
        kind = vr.kind_of(path)
    except (OSError, FormatError):
        return None
    return kind if kind in ("USRYIELD", "DETECT") else None


def print_yield(path, want, decay, csv):
    """The estimators of a single run's USRYIELD or DETECT file, through the shared result
    module."""
    try:
        results = vr.load(path, decay)
    except (OSError, FormatError, ValueError) as e:
        print(f"read_usrbdx_usrtrack.py: {e}", file=sys.stderr)
        return 1
    chosen = [r for r in results if want is None or r.name == want or str(r.number) == want]
    if not chosen:
        print(f"read_usrbdx_usrtrack.py: no estimator {want} in {path}", file=sys.stderr)
        return 1
    r0 = results[0]
    if csv:
        vr.write_csv(csv, chosen, {"title": r0.title, "histories": r0.histories,
                                              "weight": r0.weight})
    print(f"{r0.title}\n{r0.histories} histories, total weight {r0.weight:.6g}")
    for r in chosen:
        print()
        vr.print_result(r)
    return 0


def print_merged(path, want, decay=(), csv=None):
    """A merged file of cycles: its estimators as value ± relative error, those that --decay
    names per second at the irradiation profile's intensity."""
    try:
        results, meta = vr.load_merged(path, decay)
    except (OSError, ValueError, KeyError) as e:
        print(f"read_usrbdx_usrtrack.py: {path}: {e}", file=sys.stderr)
        return 1
    chosen = [r for r in results if r.kind in ("USRBDX", "USRTRACK", "USRCOLL", "USRYIELD",
                                               "DETECT")
              and (want is None or r.name == want or str(r.number) == want)]
    if not chosen:
        print(f"read_usrbdx_usrtrack.py: no such estimator in {path}", file=sys.stderr)
        return 1
    if csv:
        vr.write_csv(csv, chosen, meta)
    vr.print_merged(chosen, meta)
    return 0


if __name__ == "__main__":
    sys.exit(vr.run_tool("read_usrbdx_usrtrack.py", main, sys.argv))
