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

Used as a module by tests: read(path) returns (header dict, list of estimator dicts); each
estimator has "kind" ("USRBDX" or "USRTRACK"), "edges" (energy bin edges, GeV, upward),
"values" (a list per angular bin, one for USRTRACK), "group_edges" (GeV, decreasing) and
"group_values" (a list per angular bin).
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_usrbin import (FormatError, check_header, check_values,  # noqa: E402
                         cosmic_normalisation, particle_name, records, run_tool)

BDX_RECORD = 78
TRACK_RECORD = 50


def energy_edges(low, high, n, width, logarithmic):
    """The n + 1 edges of an energy binning, GeV, upward."""
    if logarithmic:
        return [low * width ** i for i in range(n)] + [high]
    return [low + width * i for i in range(n)] + [high]


def estimator(path, r):
    """The estimator of a USRBDX or USRTRACK record."""
    if len(r) == BDX_RECORD:
        h = struct.unpack("<i10s4if3i2fif2fif", r)
        e = {"kind": "USRBDX", "number": h[0], "name": h[1].decode("latin-1").rstrip(),
             "type": h[2], "particle": h[3], "regions": (h[4], h[5]), "area": h[6],
             "two_way": bool(h[7]), "fluence": bool(h[8]), "groups": bool(h[9]),
             "energy": (h[10], h[11], h[12], h[13]), "angle": (h[14], h[15], h[16], h[17])}
        e["logarithmic"] = e["type"] < 0
        e["nangles"] = e["angle"][2]
    elif len(r) == TRACK_RECORD:
        h = struct.unpack("<i10s3ifi2fif", r)
        e = {"kind": "USRTRACK", "number": h[0], "name": h[1].decode("latin-1").rstrip(),
             "type": h[2], "particle": h[3], "region": h[4], "volume": h[5],
             "groups": bool(h[6]), "energy": (h[7], h[8], h[9], h[10])}
        e["logarithmic"] = e["type"] < 0
        e["nangles"] = 1
    else:
        raise FormatError(f"{path}: a record of {len(r)} bytes is no USRBDX ({BDX_RECORD}) or "
                          f"USRTRACK ({TRACK_RECORD}) estimator record")
    low, high, n, width = e["energy"]
    if n < 0 or e["nangles"] < 1:
        raise FormatError(f"{path}: estimator {e['number']} has {n} energy and "
                          f"{e['nangles']} angular bins")
    limits = list(e["energy"]) + (list(e["angle"]) if e["kind"] == "USRBDX" else [])
    if not all(math.isfinite(x) for x in limits):
        raise FormatError(f"{path}: estimator {e['number']}: energy or angle limits {limits} "
                          f"are not finite")
    if n > 0 and not (high > low >= 0 and width > 0 and
                      (not e["logarithmic"] or (low > 0 and width > 1))):
        raise FormatError(f"{path}: estimator {e['number']}: energies from {low:g} to {high:g} "
                          f"GeV in bins of {width:g}: a damaged estimator record")
    e["edges"] = energy_edges(low, high, n, width, e["logarithmic"]) if n > 0 else []
    return e


def read(path):
    recs = records(path)
    if not recs or len(recs[0]) != 128:
        raise FormatError(f"{path}: no 128-byte file header")
    title = recs[0][:80].decode("latin-1").rstrip()
    when = recs[0][80:112].decode("latin-1").rstrip()
    weight, ncase, mcase, flag = struct.unpack_from("<f3i", recs[0], 112)
    header = {"title": title, "time": when, "weight": weight,
              "histories": ncase + 1000000000 * mcase, "flag": flag}
    check_header(path, weight, header["histories"])
    if len(recs) < 2:
        raise FormatError(f"{path}: the file ends after its header: no estimator")
    found, at = [], 1
    while at < len(recs):
        e = estimator(path, recs[at])
        at += 1
        ngroups = 0
        e["group_edges"] = []
        if e["groups"]:
            if at >= len(recs) or len(recs[at]) < 4:
                raise FormatError(f"{path}: estimator {e['number']}: no group record")
            (ngroups,) = struct.unpack_from("<i", recs[at])
            if ngroups < 1 or len(recs[at]) != 4 * (ngroups + 2):
                raise FormatError(f"{path}: estimator {e['number']}: group record of "
                                  f"{len(recs[at])} bytes for {ngroups} groups")
            e["group_edges"] = list(struct.unpack_from(f"<{ngroups + 1}f", recs[at], 4))
            at += 1
        nbins, nang = e["energy"][2], e["nangles"]
        want = (nbins + ngroups) * nang
        if at >= len(recs) or len(recs[at]) != 4 * want:
            got = len(recs[at]) if at < len(recs) else 0
            raise FormatError(f"{path}: estimator {e['number']}: {got} bytes of values, "
                              f"{4 * want} expected")
        v = struct.unpack(f"<{want}f", recs[at])
        check_values(path, f"estimator {e['number']}", v)
        at += 1
        e["values"] = [list(v[k * nbins:(k + 1) * nbins]) for k in range(nang)]
        g0 = nbins * nang
        e["group_values"] = [list(v[g0 + k * ngroups:g0 + (k + 1) * ngroups])
                             for k in range(nang)] if ngroups else []
        found.append(e)
    return header, found


def unit_of(e, decayed=False):
    """Unit of a value; an estimator that a DCYSCORE card attaches to a cooling time (decayed)
    is per second at the irradiation profile's intensity instead of per unit primary weight."""
    per = ("per second at the irradiation profile's intensity" if decayed
           else "per unit primary weight")
    if e["kind"] == "USRBDX":
        return "cm-2 GeV-1 sr-1 " + per
    return "cm-2 GeV-1 " + per


def describe(e):
    if e["kind"] == "USRBDX":
        what = "fluence" if e["fluence"] else "current"
        way = "two-way" if e["two_way"] else "one-way"
        return (f'USRBDX {e["number"]} "{e["name"]}": {way} {what} of {particle_name(e["particle"])} '
                f'from region {e["regions"][0]} into region {e["regions"][1]}, area '
                f'{e["area"]:.5g} cm2, {e["nangles"]} angular bin(s) from '
                f'{e["angle"][0]:.5g} to {e["angle"][1]:.5g} sr')
    return (f'USRTRACK {e["number"]} "{e["name"]}": track-length fluence of '
            f'{particle_name(e["particle"])} in region {e["region"]}, volume {e["volume"]:.5g} cm3')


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
        return print_merged(path, key)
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
        import voran_results  # numpy: only for the export
        results = [r for r in voran_results.load(path, decay)
                   if any(r.number == e["number"] and r.name == e["name"] for e in found)]
        voran_results.write_csv(got["--csv"], results, {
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
            import voran_results  # the shared reader of results; it imports this module
            unit = unit.replace("per unit primary weight", cosmic["per"][kind])
            ratio = (cosmic["flux"] / cosmic["fluxst"] if cosmic["fluxst"] > 0
                     else cosmic["flux"])
            text = voran_results.cosmic_area(text, e["kind"], ratio)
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
        recs = records(path)
    except (OSError, FormatError):
        return None
    if len(recs) < 2 or len(recs[0]) != 128:
        return None
    return {28: "USRYIELD", 30: "DETECT"}.get(len(recs[1]))


def print_yield(path, want, decay, csv):
    """The estimators of a single run's USRYIELD or DETECT file, through the shared result
    module."""
    import voran_results  # the shared reader of results; it imports this module
    try:
        results = voran_results.load(path, decay)
    except (OSError, FormatError, ValueError) as e:
        print(f"read_usrbdx_usrtrack.py: {e}", file=sys.stderr)
        return 1
    chosen = [r for r in results if want is None or r.name == want or str(r.number) == want]
    if not chosen:
        print(f"read_usrbdx_usrtrack.py: no estimator {want} in {path}", file=sys.stderr)
        return 1
    r0 = results[0]
    if csv:
        voran_results.write_csv(csv, chosen, {"title": r0.title, "histories": r0.histories,
                                              "weight": r0.weight})
    print(f"{r0.title}\n{r0.histories} histories, total weight {r0.weight:.6g}")
    for r in chosen:
        print()
        voran_results.print_result(r)
    return 0


def print_merged(path, want):
    import voran_results  # the shared reader of results; it imports this module
    try:
        results, meta = voran_results.load_npz(path)
    except (OSError, ValueError, KeyError) as e:
        print(f"read_usrbdx_usrtrack.py: {path}: {e}", file=sys.stderr)
        return 1
    chosen = [r for r in results if r.kind in ("USRBDX", "USRTRACK", "USRCOLL", "USRYIELD",
                                               "DETECT")
              and (want is None or r.name == want or str(r.number) == want)]
    if not chosen:
        print(f"read_usrbdx_usrtrack.py: no such estimator in {path}", file=sys.stderr)
        return 1
    voran_results.print_merged(chosen, meta)
    return 0


if __name__ == "__main__":
    # Run as the module that the shared reader imports, so that both raise one FormatError.
    import read_usrbdx_usrtrack  # noqa: E402
    sys.exit(read_usrbdx_usrtrack.run_tool("read_usrbdx_usrtrack.py", read_usrbdx_usrtrack.main, sys.argv))
