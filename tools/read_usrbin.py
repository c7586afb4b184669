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
"""
import math
import signal
import struct
import sys
import zipfile

# Generalised quantities, by code: name and unit of a cell value of a spatial mesh (region
# binnings drop the "/cm3", as they are not divided by a volume).
QUANTITIES = {
    201: ("ALL-PART", None), 202: ("ALL-CHAR", None), 203: ("ALL-NEUT", None),
    204: ("ALL-NEGA", None), 205: ("ALL-POSI", None), 206: ("NUCLEONS", None),
    207: ("NUC&PI+-", None), 208: ("ENERGY", "GeV/cm3"), 209: ("PIONS+-", None),
    210: ("BEAMPART", None), 211: ("EM-ENRGY", "GeV/cm3"), 212: ("MUONS", None),
    213: ("E+&E-", None), 214: ("AP&AN", None), 215: ("KAONS", None), 216: ("STRANGE", None),
    217: ("KAONS+-", None), 218: ("HAD-CHAR", None), 219: ("FISSIONS", "fissions/cm3"),
    220: ("HE-FISS", "fissions/cm3"), 221: ("LE-FISS", "fissions/cm3"),
    222: ("NEU-BALA", None), 223: ("HAD-NEUT", None), 224: ("KAONS0", None),
    225: ("C-MESONS", None), 226: ("C-(A)BAR", None), 227: ("CHARMED", None),
    228: ("DOSE", "GeV/g"), 229: ("UNB-ENER", "GeV/cm3"), 230: ("UNB-EMEN", "GeV/cm3"),
    231: ("X-MOMENT", "GeV/c/cm3"), 232: ("Y-MOMENT", "GeV/c/cm3"),
    233: ("Z-MOMENT", "GeV/c/cm3"), 234: ("ACTIVITY", "ACTIVITY/cm3"),
    235: ("ACTOMASS", "ACTOMASS/g"),
    238: ("NIEL-DEP", "GeV/cm3"), 240: ("DOSE-EQ", "pSv"), 241: ("DOSE-EM", "GeV/g"),
    242: ("NET-CHRG", "charge/cm3"), 243: ("DOSEQLET", "GeV/g"), 244: ("RES-NIEL", "GeV/cm3"),
}
# Transport particle names by code, -6 .. 64 (the order of the program's particle table).
PARTICLES = (
    "4-HELIUM 3-HELIUM TRITON DEUTERON HEAVYION OPTIPHOT RAY PROTON APROTON ELECTRON POSITRON "
    "NEUTRIE ANEUTRIE PHOTON NEUTRON ANEUTRON MUON+ MUON- KAONLONG PION+ PION- KAON+ KAON- "
    "LAMBDA ALAMBDA KAONSHRT SIGMA- SIGMA+ SIGMAZER PIZERO KAONZERO AKAONZER RESERVED NEUTRIM "
    "ANEUTRIM RESERVED RESERVED ASIGMA- ASIGMAZE ASIGMA+ XSIZERO AXSIZERO XSI- AXSI+ OMEGA- "
    "AOMEGA+ WWLOWNEU TAU+ TAU- NEUTRIT ANEUTRIT D+ D- D0 D0BAR DS+ DS- LAMBDAC+ XSIC+ XSIC0 "
    "XSIPC+ XSIPC0 OMEGAC0 ALAMBDC- AXSIC- AXSIC0 AXSIPC- AXSIPC0 AOMEGAC0 RESERVED "
    "RESERVED").split()
# Generalised particles that score no quantity of a mesh of their own here.
GENERALISED = {236: "SI1MEVNE", 237: "HADGT20M", 239: "DPA-SCO", 249: "HEHAD-EQ",
               250: "THNEU-EQ"}


def particle_name(code):
    """The name of a particle or generalised-particle code as the cards give it, e.g. NEUTRON
    for 8 and MUONS for 212; a code the program does not know stays a number."""
    if -6 <= code <= 64:
        return PARTICLES[code + 6]
    if code in QUANTITIES:
        return QUANTITIES[code][0]
    return GENERALISED.get(code, f"particle {code}")


GEV_PER_G_IN_GY = 1.602176634e-7  # 1 GeV/g = 1.602176634e-10 J / 1e-3 kg

MESHES = {0: "Cartesian X-Y-Z", 1: "cylindrical R-Phi-Z", 2: "region",
          8: "region, lattice cell and user coordinate"}
AXES = {0: ("x", "y", "z"), 1: ("r", "phi", "z"), 2: ("set 1", "set 2", "set 3"),
        8: ("region", "lattice", "u")}
LENGTH_UNITS = {0: ("cm", "cm", "cm"), 1: ("cm", "rad", "cm"), 2: ("", "", ""),
                8: ("", "", "")}


class FormatError(Exception):
    pass


# Mesh types a binning record may hold: the kind of mesh in the last digit, 10 more for scoring
# along the tracks; Cartesian with all three symmetries (6) is refused by the program's set-up.
MESH_TYPES = tuple(t for t in range(20) if t % 10 != 6)


def check_header(path, weight, histories):
    """A file header's totals: a run handles at least one history and sums a positive, finite
    primary weight; anything else is a damaged file or one of no run."""
    if histories < 1:
        raise FormatError(f"{path}: the header gives {histories} histories: a damaged file or "
                          f"not the file of a run")
    if not (math.isfinite(weight) and weight > 0):
        raise FormatError(f"{path}: the header gives a total primary weight of {weight}: a "
                          f"damaged file")


def check_values(path, what, values):
    """Every value of a result is finite: the program writes no other."""
    for i, v in enumerate(values):
        if not math.isfinite(v):
            raise FormatError(f"{path}: {what}: value {i + 1} is {v}: a damaged file")


def run_tool(name, main, argv):
    """Runs a tool's main(argv). A damaged or foreign file, or a path that cannot be read or
    written, ends with one line naming the tool, the file and the fault, and exit status 1;
    output into a pipe that closes early (| head) ends quietly, as for any command."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    try:
        return main(argv)
    except FormatError as e:
        sys.exit(f"{name}: {e}")
    except OSError as e:
        where = e.filename if e.filename is not None else ""
        sys.exit(f"{name}: {where}: {e.strerror or e}" if where else f"{name}: {e}")
    except zipfile.BadZipFile as e:
        sys.exit(f"{name}: not a complete merged file ({e})")


def records(path):
    """The records of a file of length-framed binary records, as a list of bytes objects."""
    with open(path, "rb") as f:
        data = f.read()
    recs, at = [], 0
    while at < len(data):
        if at + 4 > len(data):
            raise FormatError(f"{path}: truncated length marker at byte {at}")
        (n,) = struct.unpack_from("<i", data, at)
        if n < 0 or at + 8 + n > len(data):
            raise FormatError(f"{path}: record at byte {at} runs past the end ({n} bytes)")
        (m,) = struct.unpack_from("<i", data, at + 4 + n)
        if m != n:
            raise FormatError(f"{path}: record at byte {at}: leading length {n}, trailing {m}")
        recs.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return recs


def quantity(code):
    """(name, unit) of a scored quantity; a particle code scores stars (or, on a track-length
    binning, fluence), whose unit depends on the binning."""
    return QUANTITIES.get(code, (particle_name(code), None))


def unit_of(b, decayed=False):
    """Unit of a cell value of binning b. A spatial mesh is divided by the primary weight and
    the cell volume; a region binning (mesh type 2 or 8) by the primary weight only, so its
    dose is a sum of E/rho (GeV cm3/g) and its mass activity Bq cm3/g. A binning that a
    DCYSCORE card attaches to a cooling time (decayed) is per second at the intensity of the
    irradiation profile instead of per unit primary weight; activities are always so."""
    code = b["quantity"]
    _, unit = quantity(code)
    region = b["type"] % 10 in (2, 8)
    track = b["type"] >= 10
    if code in (228, 241, 243):  # DOSE, DOSE-EM, DOSEQLET: deposit over density
        unit = "GeV cm3/g" if region else "GeV/g"
    elif code == 234:  # ACTIVITY
        unit = "Bq" if region else "Bq/cm3"
    elif code == 235:  # ACTOMASS
        unit = "Bq cm3/g" if region else "Bq/g"
    elif code == 240:  # DOSE-EQ: fluence times a coefficient in pSv cm2
        unit = "pSv cm3" if region else "pSv"
    elif unit is None:
        if track:
            unit = "cm (track length)" if region else "cm-2 (fluence)"
        else:
            unit = "stars" if region else "stars/cm3"
    elif region:
        unit = unit.replace("/cm3", "")
    if code in (234, 235):
        return unit + " at the irradiation profile's intensity"
    return unit + (" per second at the irradiation profile's intensity" if decayed
                   else " per unit primary weight")


def is_dose_per_mass(b):
    """A spatial mesh of dose, whose value converts to Gy."""
    return b["quantity"] in (228, 241, 243) and b["type"] % 10 not in (2, 8)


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
        raise FormatError(f"{path}: the file ends after its header: no binning")
    binnings, at = [], 1
    while at < len(recs):
        r = recs[at]
        if len(r) != 86:
            raise FormatError(f"{path}: record {at + 1} is not a binning record ({len(r)} bytes)")
        h = struct.unpack("<i10s2i2fif2fif2fifi3f", r)
        b = {"number": h[0], "name": h[1].decode("latin-1").rstrip(), "type": h[2],
             "quantity": h[3], "lntzer": bool(h[16]), "birks": (h[17], h[18]),
             "time_cut": h[19]}
        b["axes"] = [{"low": h[4 + 4 * i], "high": h[5 + 4 * i], "n": h[6 + 4 * i],
                      "width": h[7 + 4 * i]} for i in range(3)]
        check_binning(path, b)
        ncell = 1
        for a in b["axes"]:
            ncell *= a["n"]
        at += 1
        if at >= len(recs):
            raise FormatError(f"{path}: binning {b['number']} has no data record")
        if len(recs[at]) == 4 * ncell:
            values = list(struct.unpack(f"<{ncell}f", recs[at]))
            at += 1
        elif len(recs[at]) == 4 and at + 1 < len(recs):
            # Reduced-memory storage: a count, then (cell, value) pairs.
            (kept,) = struct.unpack("<i", recs[at])
            pairs = recs[at + 1]
            if kept < 0 or len(pairs) != 8 * kept:
                raise FormatError(f"{path}: binning {b['number']}: {kept} cells in "
                                  f"{len(pairs)} bytes")
            values = [0.0] * ncell
            for j in range(kept):
                cell, v = struct.unpack_from("<if", pairs, 8 * j)
                if not 1 <= cell <= ncell:
                    raise FormatError(f"{path}: binning {b['number']}: cell {cell} outside "
                                      f"1..{ncell}")
                values[cell - 1] = v
            at += 2
        else:
            raise FormatError(f"{path}: binning {b['number']}: data record of "
                              f"{len(recs[at])} bytes for {ncell} cells")
        check_values(path, f"binning {b['number']}", values)
        b["values"] = values
        binnings.append(b)
    return header, binnings


def check_binning(path, b):
    """A binning record as the program writes it: a known mesh type, finite limits, at least
    one bin per coordinate, and for a spatial mesh limits in order with a positive bin width
    that the bins fill."""
    what = f"binning {b['number']} \"{b['name']}\""
    if b["type"] not in MESH_TYPES:
        raise FormatError(f"{path}: {what}: mesh type {b['type']} is none the program writes")
    spatial = b["type"] % 10 not in (2, 8)
    for i, a in enumerate(b["axes"]):
        c = AXES.get(b["type"] % 10, ("first", "second", "third"))[i]
        if a["n"] < 1:
            raise FormatError(f"{path}: {what} has {a['n']} bins in {c}")
        if not all(math.isfinite(a[k]) for k in ("low", "high", "width")):
            raise FormatError(f"{path}: {what}: {c} limits {a['low']}, {a['high']}, bin "
                              f"width {a['width']}: not finite")
        if spatial and not (a["high"] > a["low"] and a["width"] > 0):
            raise FormatError(f"{path}: {what}: {c} from {a['low']:g} to {a['high']:g} in "
                              f"bins of {a['width']:g}: a damaged binning record")
        if spatial and abs(a["n"] * a["width"] - (a["high"] - a["low"])) > \
                1e-4 * (a["high"] - a["low"]):
            raise FormatError(f"{path}: {what}: {a['n']} bins of {a['width']:g} do not fill "
                              f"{c} from {a['low']:g} to {a['high']:g}")


def bounds(b, axis, i):
    """Lower and upper bound of bin i (from 0) of a coordinate of a spatial mesh."""
    a = b["axes"][axis]
    return a["low"] + i * a["width"], a["low"] + (i + 1) * a["width"]


def table(b):
    """Rows (bounds of the three coordinates, value) of every cell of binning b, first
    coordinate fastest; for region binnings the bounds are the bin numbers."""
    nx, ny, nz = (a["n"] for a in b["axes"])
    mesh = b["type"] % 10
    rows = []
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                v = b["values"][i + nx * (j + ny * k)]
                if mesh in (2, 8):
                    rows.append(((i + 1,), (j + 1,), (k + 1,), v))
                else:
                    rows.append((bounds(b, 0, i), bounds(b, 1, j), bounds(b, 2, k), v))
    return rows


def region_bins(b):
    """The regions of each bin of a region binning (mesh type 2): a list per bin. A set runs
    from its first region to its last in its steps, and its i-th region scores in bin i; so
    bin i sums the i-th regions of the three sets. A region that two sets hold scores in the
    bin of the first of them."""
    n = b["axes"][0]["n"] * b["axes"][1]["n"] * b["axes"][2]["n"]
    bins, seen = [[] for _ in range(n)], set()
    for a in b["axes"]:
        first, last = round(a["low"]), round(a["high"])
        step = round(a["width"]) or 1
        count = (last - first) // step + 1 if (last - first) * step >= 0 else 1
        for i in range(min(count, n)):
            r = first + i * step
            if r >= 1 and r not in seen:
                seen.add(r)
                bins[i].append(r)
    return bins


def run_listing(path, title):
    """The text of the listing fort.11 beside a result file when it is that run's listing (it
    holds the file's title), else ""."""
    import os
    listing = os.path.join(os.path.dirname(os.path.abspath(path)), "fort.11")
    try:
        with open(listing, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return ""
    return text if not title.strip() or title.strip() in text else ""


def listing_regions(path, title):
    """Region names from the run's listing beside a result file: {number: name}."""
    import re
    return {int(m.group(1)): m.group(2) for m in
            re.finditer(r"^ Region n\. +(\d+) (\S+)", run_listing(path, title), re.M)}


# The cosmic-ray source rescales these estimators, and says so in the listing, one line each.
COSMIC_LABELS = {"Boundary crossing": ("USRBDX",), "Particle yield": ("USRYIELD",),
                 "Track length/Collision": ("USRTRACK", "USRCOLL"),
                 "Residual Nuclei": ("RESNUCLE",)}
PER_SECOND = "per s at the cosmic-ray flux"
PER_UNIT_FLUX = "per unit incident cosmic-ray flux"


def cosmic_normalisation(path, title):
    """What the cosmic-ray source made of the estimators of a run, from its listing beside
    the file: {"flux": Flux (particles per cm2 per primary), "fluxst": Fluxst (particles per
    cm2 per s, 0 when the spectrum has no absolute flux), "per": {kind: what the values are
    per}}; None for a run without the cosmic-ray normalisation. The source multiplies each
    estimator's area (volume) by the surface (volume) of its shell and by Flux/Fluxst, so that
    the results come out per cm2 per s over the shell; the file's area is that product."""
    import re
    text = run_listing(path, title)
    found = {}
    for label, kinds in COSMIC_LABELS.items():
        m = re.search(r"^ \*\*\* " + re.escape(label) + r" estimators (already in absolute "
                      r"units|normalized to incident unit flux) \*\*\*", text, re.M)
        if m:
            for k in kinds:
                found[k] = PER_SECOND if m.group(1).startswith("already") else PER_UNIT_FLUX
    if not found:
        return None

    def number(name):
        m = re.search(r"^ +\*\*\* " + name + r": +(\S+)", text, re.M)
        try:
            return float(m.group(1).replace("D", "E")) if m else 0.0
        except ValueError:
            return 0.0
    return {"flux": number("Flux"), "fluxst": number("Fluxst"), "per": found}


def region_label(regions, names):
    """ "7 AXIS, 8 OUTER": the regions of a bin with their names where known."""
    return ", ".join(f"{r} {names[r]}" if r in names else str(r) for r in regions) or "none"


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
        return print_merged(args[0], want)
    try:
        header, binnings = read(args[0])
    except (OSError, FormatError, struct.error) as e:
        sys.exit(f"read_usrbin.py: {e}")
    if want is not None:
        binnings = [b for b in binnings if b["name"] == want or str(b["number"]) == want]
        if not binnings:
            sys.exit(f"read_usrbin.py: no binning {want} in {args[0]}")
    if csv:
        import voran_results  # numpy: only for the export
        results = [r for r in voran_results.load(args[0], decay)
                   if any(r.number == b["number"] for b in binnings)]
        voran_results.write_csv(csv, results, {"title": header["title"], "weight":
                                               header["weight"],
                                               "histories": header["histories"]})
    print(f'Title: {header["title"]}')
    print(f'Run:   {header["time"]}')
    print(f'{header["histories"]} histories, total primary weight {header["weight"]:g}')
    if not decay and any(b["quantity"] not in (234, 235) for b in binnings):
        print("Values per unit primary weight; a binning that a DCYSCORE card attaches to a "
              "cooling time is per second at the irradiation profile's intensity instead, which "
              "the file does not tell: name it with --decay NAME (or --decay all)")
    for b in binnings:
        print()
        decayed = "all" in decay or b["name"] in decay or str(b["number"]) in decay
        print_binning(b, decayed=decayed, names=listing_regions(args[0], header["title"]))
    return 0


def print_merged(path, want):
    """A merged file of cycles (tools/voran-cycles): every mesh as value ± relative error."""
    import voran_results  # the shared reader of results; it imports this module
    try:
        results, meta = voran_results.load_npz(path)
    except (OSError, ValueError, KeyError) as e:
        sys.exit(f"read_usrbin.py: {path}: {e}")
    # The region table of the listing (merged/fort.11.npz) is printed as the region binnings.
    chosen = [r for r in results if r.kind in ("USRBIN", "SCORE") and
              (want is None or r.name == want or str(r.number) == want)]
    if not chosen:
        sys.exit(f"read_usrbin.py: no USRBIN binning {want or ''} in {path}".replace("  ", " "))
    voran_results.print_merged(chosen, meta)
    return 0


if __name__ == "__main__":
    # Run as the module that the shared reader imports, so that both raise one FormatError.
    import read_usrbin  # noqa: E402
    sys.exit(read_usrbin.run_tool("read_usrbin.py", read_usrbin.main, sys.argv))
