"""The results of a run, of every kind the program writes, as numpy arrays with their bins and
units: the one reader that the merge of cycles (tools/voran-cycles), the readers
(tools/read_usrbin.py, tools/read_usrbdx_usrtrack.py, tools/read_resnucle.py) and the pictures
(tools/voran-plot) share; none of them is imported here.

    load(path, decay=())  -> list of Result

reads a binary result file of USRBIN (meshes and region binnings), USRBDX, USRTRACK, USRCOLL,
USRYIELD, RESNUCLE or DETECT, a formatted RESNUCLE file, the listing (the per-region scores of the
region table) or a merged file of cycles (.npz), and turns each estimator into a Result. It
also parses the framed binary records themselves: read_mesh_file(path) and
read_spectrum_file(path) return a USRBIN or USRBDX/USRTRACK file as (header dict, list of
binning or estimator dicts), as the readers print them.

A Result holds kind, number, name, the quantity and its unit, its axes (name, unit, lower and
upper bound of every bin; region axes give the region number as both bounds), the values as an
array with one dimension per axis, the relative errors (merged files only), the total primary
weight and the number of histories, and `ident`, what must agree between cycles of one deck.

Units. Results are per unit primary weight, with two exceptions that the file cannot always
tell apart: a decay-scored estimator (one that a DCYSCORE card attaches to a cooling time)
gives its quantity per second at the intensity of the irradiation profile, and the activities
(ACTIVITY, ACTOMASS, and RESNUCLE with a cooling time) are in Bq at that intensity. A RESNUCLE
file says whether it has a cooling time; the other kinds do not, and `decay` names the
estimators (name or number, or "all") that the caller knows to be decay-scored. In a
cosmic-ray run the source rescales USRBDX, USRYIELD, USRTRACK, USRCOLL and RESNUCLE to rates
per s at its flux; the run's listing says so, and `load` reads it from the fort.11 of the same
title beside the file. DETECT histograms count histories, whatever their weight: they are
given per GeV per history.
"""
import json
import math
import os
import re
import signal
import struct
import sys
import zipfile

import numpy as np

# ---------------------------------------------------------------------------------------------
# The framed records of the binary result files, their headers, meshes and spectra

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
    238: ("NIEL-DEP", "GeV/cm3"), 239: ("DPA-SCO", "dpa (displacements per atom)"),
    240: ("DOSE-EQ", "pSv"), 241: ("DOSE-EM", "GeV/g"),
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
GENERALISED = {236: "SI1MEVNE", 237: "HADGT20M", 249: "HEHAD-EQ", 250: "THNEU-EQ"}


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


class RecordFile:
    """The length-framed binary records of a file, read as they come: the length markers of a
    record are checked against each other and against the size of the file before its bytes are
    read, so a damaged marker is refused at once, and a reader can ask for the length of the
    next records (peek) before it takes one (take). Use it in a with statement."""

    def __init__(self, path):
        self.path = path
        self.f = open(path, "rb")
        self.size = os.fstat(self.f.fileno()).st_size
        self.pending = []  # (offset of the bytes, length) of records framed but not taken
        self.scan = 0  # offset of the next length marker not yet looked at
        self.number = 1  # the number (from 1) of the next record to take

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.f.close()

    def peek(self, k=0):
        """The length of the k-th record after those taken (0: the next), None beyond the
        last."""
        while len(self.pending) <= k:
            at = self.scan
            if at >= self.size:
                return None
            if at + 4 > self.size:
                raise FormatError(f"{self.path}: truncated length marker at byte {at}")
            self.f.seek(at)
            (n,) = struct.unpack("<i", self.f.read(4))
            if n < 0 or at + 8 + n > self.size:
                raise FormatError(f"{self.path}: record at byte {at} runs past the end ({n} "
                                  f"bytes)")
            self.f.seek(at + 4 + n)
            (m,) = struct.unpack("<i", self.f.read(4))
            if m != n:
                raise FormatError(f"{self.path}: record at byte {at}: leading length {n}, "
                                  f"trailing {m}")
            self.pending.append((at + 4, n))
            self.scan = at + 8 + n
        return self.pending[k][1]

    def start(self, n):
        """The first n bytes of the next record, which stays to be taken."""
        if self.peek() is None:
            return b""
        self.f.seek(self.pending[0][0])
        return self.f.read(min(n, self.pending[0][1]))

    def take(self):
        """The bytes of the next record (None beyond the last)."""
        if self.peek() is None:
            return None
        at, n = self.pending.pop(0)
        self.f.seek(at)
        self.number += 1
        return self.f.read(n)


def records(path):
    """The records of a file of length-framed binary records, as a list of bytes objects."""
    out = []
    with RecordFile(path) as rf:
        while rf.peek() is not None:
            out.append(rf.take())
    return out


def quantity(code):
    """(name, unit) of a scored quantity; a particle code scores stars (or, on a track-length
    binning, fluence), whose unit depends on the binning."""
    return QUANTITIES.get(code, (particle_name(code), None))


def mesh_unit(b, decayed=False):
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
    elif code == 239:  # DPA-SCO: displacements over the atoms per cm3, whatever the type
        unit = ("dpa cm3 (displacements per atom times the region's volume)" if region
                else unit)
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


# The first record of a binary file of the run begins with the run title (80 bytes) and the
# date and time the run started (32 bytes). After them come: in a result file of the estimators
# (USRBIN, USRBDX, USRTRACK, USRCOLL, USRYIELD, RESNUCLE, DETECT) the total primary weight, the
# history counts and a flag (128 bytes in all); in an event-by-event binning file (EVENTBIN)
# nothing (112 bytes); in an event data file (EVENTDAT) the numbers of regions and of scored
# quantities and the codes of those quantities (120 bytes and 4 per quantity).
RESULT_HEADER, EVENTBIN_HEADER = 128, 112


def header_layout(rec):
    """The kind of file whose first record rec is ("result", "EVENTBIN" or "EVENTDAT"), by the
    record's own layout; None for a record of none of them."""
    n = len(rec)
    if n == EVENTBIN_HEADER:
        return "EVENTBIN"
    if n >= 120:
        nr, ns = struct.unpack_from("<2i", rec, 112)
        # Event data of two quantities have the length of a result header: there the word
        # after the date is a count of regions, below 2**23, which as the result header's real
        # weight would be a subnormal number, not the weight of any run.
        if 1 <= nr < 1 << 23 and ns >= 0 and n == 120 + 4 * ns:
            return "EVENTDAT"
    if n == RESULT_HEADER:
        return "result"
    return None


def first_record(path):
    """The first record of a file of length-framed binary records; None for a file that is not
    one (a printed file, say)."""
    try:
        with RecordFile(path) as rf:
            n = rf.peek()
            return rf.start(n) if n is not None else None
    except FormatError:
        return None


def per_event_file(path):
    """Whether a file holds the records of every history (EVENTBIN, EVENTDAT), binary or
    printed, rather than results summed over the run."""
    try:
        first = first_record(path)
        if first is not None:
            return header_layout(first) in ("EVENTBIN", "EVENTDAT")
        with open(path, "rb") as f:
            head = f.read(600)
    except OSError:
        return False
    return b"event by event" in head or head.startswith(b"**** Event-Data ****")


def run_started(path):
    """The date and time ("DATE TIME") of the run that wrote a file, from its header: the date
    field of the first record of a binary file of a known layout (header_layout), the first
    lines of a printed file. None when the file shows none (a file of the user, a dump, a file
    that cannot be read)."""
    try:
        first = first_record(path)
    except OSError:
        return None
    if first is not None:
        if header_layout(first) is None:
            return None
        head = first[80:112]
    else:
        try:
            with open(path, "rb") as f:
                head = f.read(600)
        except OSError:
            return None
    m = re.search(rb"DATE: +(\S+?),? +TIME: +(\S+)", head)
    return f"{m.group(1).decode('latin-1')} {m.group(2).decode('latin-1')}" if m else None


def file_header(path, rf, what):
    """The header dict of a file of records (title, run time, total primary weight, histories,
    flag), taken from rf (a RecordFile) and checked, and that at least one record of `what`
    follows it."""
    if rf.peek() != 128:
        raise FormatError(f"{path}: no 128-byte file header")
    head = rf.take()
    title = head[:80].decode("latin-1").rstrip()
    when = head[80:112].decode("latin-1").rstrip()
    weight, ncase, mcase, flag = struct.unpack_from("<f3i", head, 112)
    header = {"title": title, "time": when, "weight": weight,
              "histories": ncase + 1000000000 * mcase, "flag": flag, "record": head}
    check_header(path, weight, header["histories"])
    if rf.peek() is None:
        raise FormatError(f"{path}: the file ends after its header: no {what}")
    return header


# The program's storage pool holds 90,000,000 4-byte words: no binning has more cells, no
# estimator more values.
POOL_WORDS = 90000000


def read_mesh_file(path):
    """(header dict, list of binning dicts) of a binary USRBIN file."""
    with RecordFile(path) as rf:
        return _read_mesh(path, rf)


def _read_mesh(path, rf):
    header = file_header(path, rf, "binning")
    binnings = []
    while rf.peek() is not None:
        if rf.peek() != 86:
            raise FormatError(f"{path}: record {rf.number} is not a binning record "
                              f"({rf.peek()} bytes)")
        r = rf.take()
        h = struct.unpack("<i10s2i2fif2fif2fifi3f", r)
        b = {"number": h[0], "name": h[1].decode("latin-1").rstrip(), "type": h[2],
             "quantity": h[3], "lntzer": bool(h[16]), "birks": (h[17], h[18]),
             "time_cut": h[19], "record": r}
        b["axes"] = [{"low": h[4 + 4 * i], "high": h[5 + 4 * i], "n": h[6 + 4 * i],
                      "width": h[7 + 4 * i]} for i in range(3)]
        check_binning(path, b)
        ncell = 1
        for a in b["axes"]:
            ncell *= a["n"]
        if ncell > POOL_WORDS:
            raise FormatError(f"{path}: binning {b['number']} \"{b['name']}\": {ncell} cells, "
                              f"more than the program's storage holds: a damaged binning "
                              f"record")
        n = rf.peek()
        if n is None:
            raise FormatError(f"{path}: binning {b['number']} has no data record")
        if n == 4 * ncell:
            values = list(struct.unpack(f"<{ncell}f", rf.take()))
        elif n == 4 and rf.peek(1) is not None:
            # Reduced-memory storage: a count, then (cell, value) pairs.
            (kept,) = struct.unpack("<i", rf.take())
            if not 0 <= kept <= ncell or rf.peek() != 8 * kept:
                raise FormatError(f"{path}: binning {b['number']}: {kept} cells in "
                                  f"{rf.peek()} bytes")
            pairs = rf.take()
            values = [0.0] * ncell
            for j in range(kept):
                cell, v = struct.unpack_from("<if", pairs, 8 * j)
                if not 1 <= cell <= ncell:
                    raise FormatError(f"{path}: binning {b['number']}: cell {cell} outside "
                                      f"1..{ncell}")
                values[cell - 1] = v
        else:
            raise FormatError(f"{path}: binning {b['number']}: data record of "
                              f"{n} bytes for {ncell} cells")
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
    listing = os.path.join(os.path.dirname(os.path.abspath(path)), "fort.11")
    try:
        with open(listing, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return ""
    return text if not title.strip() or title.strip() in text else ""


def listing_regions(path, title):
    """Region names from the run's listing beside a result file: {number: name}."""
    return {int(m.group(1)): m.group(2) for m in
            re.finditer(r"^ Region n\. +(\d+) (\S+)", run_listing(path, title), re.M)}


# The block of an estimator in the run's listing opens with a line that names its kind, number
# and name ("   Cartesian binning n.   5  "DosePhot  " , ...", "   Bdrx n.   2  ...") and lists
# an AUXSCORE particle filter among its option lines.
LISTING_BLOCK = re.compile(r'^   (?P<head>[A-Za-z/ .-]+?) +n\. +(?P<n>\d+)  "(?P<name>.{10})"')
LISTING_FILTER = re.compile(r"^      Secondary selection criterium: generalized particle n\. +"
                            r"(?P<code>-?\d+) \( *(?P<name>.*?) *\)")
BLOCK_KINDS = {"Bdrx": "USRBDX", "Track": "USRTRACK", "Coll": "USRCOLL", "Yield": "USRYIELD"}


def estimator_filters(text):
    """The AUXSCORE particle filters that a run's listing gives its estimators:
    {(kind, number): (estimator name, particle name)}."""
    found, at = {}, None
    for line in text.split("\n"):
        m = LISTING_BLOCK.match(line)
        if m:
            head = m.group("head").strip()
            kind = "USRBIN" if head.endswith("binning") else BLOCK_KINDS.get(head)
            at = (kind, int(m.group("n")), m.group("name").rstrip()) if kind else None
            continue
        m = LISTING_FILTER.match(line)
        if m and at is not None:
            found[at[:2]] = (at[2], m.group("name") or f"code {m.group('code')}")
    return found


def _filters(path, results):
    """Each result that the run's listing beside its file gives an AUXSCORE particle filter
    gets it as r.filter, and its description says so."""
    filters = estimator_filters(run_listing(path, results[0].title))
    for r in results:
        f = filters.get((r.kind, r.number))
        if f and f[0] == r.name:
            r.filter = f[1]
            r.description += f"; AUXSCORE filter: {f[1]} only"
    return results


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



BDX_RECORD = 78
TRACK_RECORD = 50


def energy_edges(low, high, n, width, logarithmic):
    """The n + 1 edges of an energy binning, GeV, upward."""
    if logarithmic:
        return [low * width ** i for i in range(n)] + [high]
    return [low + width * i for i in range(n)] + [high]


def spectrum_estimator(path, r):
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
    if n * e["nangles"] > POOL_WORDS:
        raise FormatError(f"{path}: estimator {e['number']}: {n} energy and {e['nangles']} "
                          f"angular bins, more values than the program's storage holds: a "
                          f"damaged estimator record")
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


def read_spectrum_file(path):
    """(header dict, list of estimator dicts) of a binary USRBDX or USRTRACK file."""
    with RecordFile(path) as rf:
        header = file_header(path, rf, "estimator")
        found = []
        while rf.peek() is not None:
            if rf.peek() not in (BDX_RECORD, TRACK_RECORD):
                raise FormatError(f"{path}: a record of {rf.peek()} bytes is no USRBDX "
                                  f"({BDX_RECORD}) or USRTRACK ({TRACK_RECORD}) estimator record")
            r = rf.take()
            e = spectrum_estimator(path, r)
            e["record"] = r
            ngroups = 0
            e["group_edges"] = []
            if e["groups"]:
                g = group_record(path, rf, f"estimator {e['number']}")
                ngroups = len(g) - 1
                e["group_edges"] = g
            nbins, nang = e["energy"][2], e["nangles"]
            want = (nbins + ngroups) * nang
            if rf.peek() != 4 * want:
                raise FormatError(f"{path}: estimator {e['number']}: {rf.peek() or 0} bytes of "
                                  f"values, {4 * want} expected")
            v = struct.unpack(f"<{want}f", rf.take())
            check_values(path, f"estimator {e['number']}", v)
            e["values"] = [list(v[k * nbins:(k + 1) * nbins]) for k in range(nang)]
            g0 = nbins * nang
            e["group_values"] = [list(v[g0 + k * ngroups:g0 + (k + 1) * ngroups])
                                 for k in range(nang)] if ngroups else []
            found.append(e)
    return header, found


def group_record(path, rf, what):
    """The edges (GeV, decreasing) of the record of low-energy neutron groups that follows an
    estimator with them: the number of groups, then their n + 1 edges. Its length is checked
    against its count before it is read."""
    n = rf.peek()
    if n is None or n < 4:
        raise FormatError(f"{path}: {what}: no group record")
    (ng,) = struct.unpack("<i", rf.start(4))
    if not 1 <= ng <= POOL_WORDS or n != 4 * (ng + 2):
        raise FormatError(f"{path}: {what}: group record of {n} bytes for {ng} groups")
    edges = list(struct.unpack_from(f"<{ng + 1}f", rf.take(), 4))
    check_values(path, f"{what}: group edges", edges)
    return edges


def dose_or(unit, particle):
    """The unit of an estimator's values: that of its fluence or count, or for DOSE-EQ (240) the
    dose the coefficients (pSv cm2) make of it: pSv for a fluence or a current, pSv cm2 for a
    count."""
    if particle != 240:
        return unit
    return "pSv" if unit == "cm-2" else f"pSv cm2 {unit}".rstrip()


def spectrum_unit(e, decayed=False):
    """Unit of a value; an estimator that a DCYSCORE card attaches to a cooling time (decayed)
    is per second at the irradiation profile's intensity instead of per unit primary weight."""
    per = ("per second at the irradiation profile's intensity" if decayed
           else "per unit primary weight")
    if e["kind"] == "USRBDX":
        return dose_or("cm-2", e["particle"]) + " GeV-1 sr-1 " + per
    return dose_or("cm-2", e["particle"]) + " GeV-1 " + per


def describe_spectrum(e):
    if e["kind"] == "USRBDX":
        what = "fluence" if e["fluence"] else "current"
        way = "two-way" if e["two_way"] else "one-way"
        return (f'USRBDX {e["number"]} "{e["name"]}": {way} {what} of {particle_name(e["particle"])} '
                f'from region {e["regions"][0]} into region {e["regions"][1]}, area '
                f'{e["area"]:.5g} cm2, {e["nangles"]} angular bin(s) from '
                f'{e["angle"][0]:.5g} to {e["angle"][1]:.5g} sr')
    return (f'USRTRACK {e["number"]} "{e["name"]}": track-length fluence of '
            f'{particle_name(e["particle"])} in region {e["region"]}, volume {e["volume"]:.5g} cm3')





PER_WEIGHT = "per unit primary weight"
PER_DECAY = "per second at the irradiation profile's intensity"
YIELD_PROJECTILE = 28
YIELD_RECORD = 70
DETECT_RECORD = 30  # number, name, bin count, lower edge, bin width, cut-off
RESNUCLE_RECORD = 38
NMZMIN = -5  # lowest N-Z index offset of a residual-nuclei matrix: k = N - Z - NMZMIN

YIELD_VARIABLES = {
    1: "Laboratory Kinetic Energy", 2: "Laboratory Total Momentum", 3: "Laboratory Rapidity",
    4: "CMS rapidity", 5: "Laboratory Pseudorapidity", 6: "CMS Pseudorapidity",
    7: "Laboratory X", 8: "CMS Feynmann X", 9: "Transverse Momentum", 10: "Transverse Mass",
    11: "Lab. Longitudinal Momentum", 12: "CMS Longitudinal Momentum",
    13: "Laboratory Total Energy", 14: "Laboratory Angle (radians)",
    15: "CMS Angle (radians)", 16: "Squared transverse momentum",
    17: "Weighted Lab. Angle (radians)", 18: "Weighted transverse momentum",
    19: "Fractional momentum", 20: "Transverse kinetic energy", 21: "Excitation energy",
    22: "Particle charge", 23: "Particle LET", 26: "Lab. Kinetic Energy / nucleon",
    27: "Laboratory Momentum / nucleon", 28: "Particle baryonic charge",
    29: "four momentum transfer -t", 30: "CMS Long. Feynmann X", 31: "Excited mass squared",
    32: "Excited mass squared / s", 33: "Time (s)",
}
# Units of the yield variables (blank: a pure number, or a unit the file does not fix).
YIELD_UNITS = {1: "GeV", 2: "GeV/c", 9: "GeV/c", 10: "GeV", 11: "GeV/c", 12: "GeV/c",
               13: "GeV", 14: "rad", 15: "rad", 16: "(GeV/c)2", 17: "rad", 18: "GeV/c",
               20: "GeV", 21: "GeV", 26: "GeV/n", 27: "GeV/c/n", 29: "GeV2", 31: "GeV2",
               32: "", 33: "s"}
# Angles are binned and windowed in radians but the values are per steradian: a bin or window
# of polar angle (14, 15) is divided by its solid angle 2 pi (cos t1 - cos t2), and each
# particle of the weighted angle (17) counts 1/(2 pi sin t), which makes a width in radians a
# solid angle; the weighted transverse momentum (18) counts 1/(2 pi pT), per (GeV/c)2 of the
# transverse-momentum plane.
YIELD_PER = {14: "sr", 15: "sr", 17: "sr", 18: "(GeV/c)2"}


def yield_per(code, logarithmic=False):
    """What a yield value is per, for the variable of code: a unit, or the variable's name.
    Logarithmic bins of an angle are divided by their width in radians, not by a solid
    angle."""
    if code in YIELD_PER and not (logarithmic and code in (14, 15)):
        return YIELD_PER[code]
    return YIELD_UNITS.get(code) or "unit of " + YIELD_VARIABLES.get(code, f"variable {code}")


ELEMENTS = ("n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
            "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
            "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
            "Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr").split()


class Axis:
    def __init__(self, name, unit, low, high, regions=False):
        self.name, self.unit = name, unit
        self.low = np.asarray(low, dtype=float)
        self.high = np.asarray(high, dtype=float)
        self.regions = regions  # bins are labels (regions, nuclides), not intervals

    def label(self):
        return f"{self.name} ({self.unit})" if self.unit else self.name


class Result:
    def __init__(self, kind, number, name, quantity, unit, axes, values, ident, weight,
                 histories, title="", description="", errors=None):
        self.kind, self.number, self.name = kind, number, name
        self.quantity, self.unit = quantity, unit
        self.axes, self.values, self.errors = axes, values, errors
        self.ident, self.weight, self.histories = ident, weight, histories
        self.title, self.description = title, description
        self.filter = None  # the particle an AUXSCORE card restricts the estimator to

    def key(self):
        return f"{self.kind} {self.number} \"{self.name}\""


def _decayed(decay, kind, number, name):
    return "all" in decay or str(number) in decay or name in decay or \
        f"{kind}:{number}" in decay or f"{kind}:{name}" in decay


def _header(path, rec):
    if len(rec) != 128:
        raise FormatError(f"{path}: no 128-byte file header")
    title = rec[:80].decode("latin-1").rstrip()
    weight, ncase, mcase, _flag = struct.unpack_from("<f3i", rec, 112)
    # A residual-nuclei file with cooling times negates its history counts.
    check_header(path, weight, abs(ncase) + 10 ** 9 * abs(mcase))
    return title, weight, ncase, mcase


# ---------------------------------------------------------------------------------------------
# USRBIN

def _usrbin_results(path, decay):
    header, binnings = read_mesh_file(path)
    title, weight, ncase, mcase = _header(path, header["record"])
    out = []
    region_names = None
    for b in binnings:
        mesh = b["type"] % 10
        names = AXES.get(mesh, ("1", "2", "3"))
        units = LENGTH_UNITS.get(mesh, ("", "", ""))
        axes = []
        qname, _ = quantity(b["quantity"])
        desc = (f"{MESHES.get(mesh, 'type %d' % b['type'])} mesh of {qname}" +
                (", scored along the tracks" if b["type"] >= 10 else ""))
        if mesh == 2:
            # One axis of bins; bin i sums the i-th region of each of the three sets.
            if region_names is None:
                region_names = listing_regions(path, title)
            bins = region_bins(b)
            k = np.arange(1, len(bins) + 1)
            ax = Axis("bin", "", k, k, regions=True)
            ax.names = [region_label(r, region_names) for r in bins]
            axes.append(ax)
            values = np.asarray(b["values"], dtype=float)
            desc += "; bin i sums the i-th region of every set: " + "; ".join(
                f"bin {i + 1}: regions {n}" for i, n in enumerate(ax.names))
        else:
            for i, a in enumerate(b["axes"]):
                k = np.arange(a["n"])
                if mesh == 8:
                    axes.append(Axis(names[i], "", k + 1, k + 1, regions=True))
                else:
                    axes.append(Axis(names[i], units[i], a["low"] + k * a["width"],
                                     a["low"] + (k + 1) * a["width"]))
            shape = tuple(a["n"] for a in b["axes"])
            values = np.asarray(b["values"], dtype=float).reshape(shape, order="F")
        decayed = _decayed(decay, "USRBIN", b["number"], b["name"])
        out.append(Result("USRBIN", b["number"], b["name"], qname,
                          mesh_unit(b, decayed), axes, values,
                          ("USRBIN", b["record"]), weight, ncase + 10 ** 9 * mcase, title, desc))
    return out


# ---------------------------------------------------------------------------------------------
# USRBDX, USRTRACK, USRCOLL

def _spectrum_axis(e):
    """Energy axis of bins and low-energy neutron groups, upward: groups (lowest first), then
    the bins; and the index order that puts the file's values (bins, then groups 1..n) so."""
    nb = len(e["edges"]) - 1 if e["edges"] else 0
    g = e["group_edges"]
    ng = len(g) - 1 if g else 0
    low = [g[i + 1] for i in reversed(range(ng))] + e["edges"][:nb]
    high = [g[i] for i in reversed(range(ng))] + e["edges"][1:nb + 1]
    order = [nb + i for i in reversed(range(ng))] + list(range(nb))
    return Axis("E", "GeV", low, high), order, nb, ng


def _bdx_track_results(path, decay):
    header, found = read_spectrum_file(path)
    title, weight, ncase, mcase = _header(path, header["record"])
    out = []
    for e in found:
        energy, order, nb, ng = _spectrum_axis(e)
        kind = e["kind"]
        if kind == "USRTRACK" and abs(e["type"]) == 2:
            kind = "USRCOLL"
        decayed = _decayed(decay, kind, e["number"], e["name"])
        per = PER_DECAY if decayed else PER_WEIGHT
        groups = tuple(e["group_edges"])
        if e["kind"] == "USRBDX":
            lo_a, hi_a, na, da = e["angle"]
            k = np.arange(na)
            if e["type"] in (-2, 2):  # logarithmic angles: first bin from 0 to the low limit
                up = lo_a * da ** k
                low = np.concatenate(([0.0], up[:-1]))
                angle = Axis("solid angle", "sr", low, up)
            else:
                angle = Axis("solid angle", "sr", lo_a + k * da, lo_a + (k + 1) * da)
            values = np.zeros((nb + ng, na))
            for ia in range(na):
                flat = e["values"][ia] + (e["group_values"][ia] if ng else [])
                values[:, ia] = np.asarray(flat, dtype=float)[order]
            what = "fluence" if e["fluence"] else "current"
            unit = f"{dose_or('cm-2', e['particle'])} GeV-1 sr-1 {per}"
            axes = [energy, angle]
            desc = describe_spectrum(e).split(": ", 1)[1]
            quantity = f"{what} of {particle_name(e['particle'])}"
        else:
            flat = e["values"][0] + (e["group_values"][0] if ng else [])
            values = np.asarray(flat, dtype=float)[order]
            unit = f"{dose_or('cm-2', e['particle'])} GeV-1 {per}"
            axes = [energy]
            desc = describe_spectrum(e).split(": ", 1)[1]
            if kind == "USRCOLL":
                desc = desc.replace("track-length", "collision")
                quantity = f"collision fluence of {particle_name(e['particle'])}"
            else:
                quantity = f"track-length fluence of {particle_name(e['particle'])}"
        out.append(Result(kind, e["number"], e["name"], quantity, unit, axes, values,
                          (kind, e["record"], groups), weight, ncase + 10 ** 9 * mcase, title, desc))
    return out


# ---------------------------------------------------------------------------------------------
# USRYIELD

MAX_YIELD = 1000  # yield estimators a run defines at most


def read_yield_file(path):
    """(header dict, list of estimator dicts) of a binary USRYIELD file, in the form of
    read_spectrum_file: "kind" "USRYIELD", "number", "name", the codes "itusyl" (binned and
    window variables), "ixusyl" (kind of yield), "particle", "regions", "normalisation",
    "cross_section" (mb, 1 for none), "window" (its limits), "logarithmic", "edges" (the bins'
    edges, upward), "values" (one list in a list, as for USRTRACK), "group_edges" (GeV,
    decreasing) and "group_values" (likewise, by group). The header also holds the projectile record ("projectile")."""
    with RecordFile(path) as rf:
        if rf.peek() != 128:
            raise FormatError(f"{path}: no 128-byte file header")
        head = rf.take()
        title, weight, ncase, mcase = _header(path, head)
        header = {"title": title, "time": head[80:112].decode("latin-1").rstrip(),
                  "weight": weight, "histories": ncase + 10 ** 9 * mcase, "record": head}
        if rf.peek() != YIELD_PROJECTILE:
            raise FormatError(f"{path}: no USRYIELD projectile record after the header")
        header["projectile"] = rf.take()
        if rf.peek() is None:
            raise FormatError(f"{path}: the file ends after its projectile record: no "
                              f"estimator")
        found = []
        while rf.peek() is not None:
            if rf.peek() != YIELD_RECORD:
                raise FormatError(f"{path}: record {rf.number} of {rf.peek()} bytes is no "
                                  f"USRYIELD estimator record ({YIELD_RECORD})")
            r = rf.take()
            e = _yield_estimator(path, r)
            gedges = []
            if e["groups"]:
                gedges = group_record(path, rf, f"yield estimator {e['number']}")
            n, ng = e["nbins"], len(gedges) - 1 if gedges else 0
            if rf.peek() != 4 * (n + ng):
                raise FormatError(f"{path}: yield estimator {e['number']}: data record of "
                                  f"{rf.peek() or 0} bytes, {4 * (n + ng)} expected")
            flat = struct.unpack(f"<{n + ng}f", rf.take())
            check_values(path, f"yield estimator {e['number']}", flat)
            e["values"], e["group_edges"] = [list(flat[:n])], gedges
            e["group_values"] = [list(flat[n:])] if ng else []
            found.append(e)
    return header, found


def _yield_estimator(path, r):
    """The estimator of a USRYIELD record, checked as the program writes it."""
    h = struct.unpack("<i10s5i2fi2fi3f", r)
    number, name = h[0], h[1].decode("latin-1").rstrip()
    itusyl, ixusyl, idusyl, nr1, nr2 = h[2:7]
    usnr, sgus, groups, low, high, n, step, alow, ahigh = h[7:16]
    what = f"yield estimator {number}"
    if not 1 <= number <= MAX_YIELD:
        raise FormatError(f"{path}: a yield estimator numbered {number}, not 1 to {MAX_YIELD}: "
                          f"a damaged estimator record")
    fields = {"normalisation": usnr, "cross section": sgus, "lower limit": low,
              "upper limit": high, "bin width": step, "window's lower limit": alow,
              "window's upper limit": ahigh}
    for field, v in fields.items():
        if not math.isfinite(v):
            raise FormatError(f"{path}: {what} \"{name}\": {field} {v}: a damaged estimator "
                              f"record")
    if not 0 <= n <= POOL_WORDS:
        raise FormatError(f"{path}: {what} has {n} bins")
    first = itusyl - 100 * round(0.01 * itusyl)
    logarithmic = first < 0
    if n > 0 and not (high > low and step > 0 and (not logarithmic or (low > 0 and step > 1))):
        raise FormatError(f"{path}: {what} \"{name}\": from {low:g} to {high:g} in bins of "
                          f"{step:g}: a damaged estimator record")
    return {"kind": "USRYIELD", "number": number, "name": name, "itusyl": itusyl,
            "ixusyl": ixusyl, "particle": idusyl, "regions": (nr1, nr2), "normalisation": usnr,
            "cross_section": sgus, "groups": bool(groups), "nbins": n,
            "window": (alow, ahigh), "logarithmic": logarithmic, "record": r,
            "edges": energy_edges(low, high, n, step, logarithmic) if n else []}


def _yield_results(path, decay):
    header, found = read_yield_file(path)
    title, weight, ncase, mcase = _header(path, header["record"])
    projectile = header["projectile"]
    out = []
    for e in found:
        number, name, itusyl, ixusyl = e["number"], e["name"], e["itusyl"], e["ixusyl"]
        nr1, nr2 = e["regions"]
        idusyl, sgus = e["particle"], e["cross_section"]
        alow, ahigh = e["window"]
        gedges = e["group_edges"]
        r = e["record"]
        flat = np.asarray(e["values"][0] + (e["group_values"][0] if gedges else []),
                          dtype=float)
        first = itusyl - 100 * round(0.01 * itusyl)
        second = abs(round(0.01 * itusyl)) or 1
        logarithmic = e["logarithmic"]
        axis, order, _, _ = _spectrum_axis(e)
        axis.unit = YIELD_UNITS.get(abs(first), "")
        # the name without the unit it carries ("Laboratory Angle (radians)", "Time (s)")
        axis.name = re.sub(r" \((radians|s)\)$", "", YIELD_VARIABLES.get(
            abs(first), f"variable {abs(first)}"))
        decayed = _decayed(decay, "USRYIELD", number, name)
        second_name = YIELD_VARIABLES.get(second, f"variable {second}")
        second_unit = YIELD_UNITS.get(second, "")
        where = (f"from region {nr1} to region {nr2}" if nr1 > 0 or nr2 > 0 else
                 "from inelastic interactions")
        desc = (f"{particle_name(idusyl)} {where}, kind {ixusyl}; {second_name} from {alow:.5g} to "
                f"{ahigh:.5g} {second_unit}").rstrip()
        if 14 in (abs(first), second) or 15 in (abs(first), second):
            desc += ("; angles in radians, values per steradian of the angle's linear bin or "
                     "window")
        if 17 in (abs(first), second):
            desc += ("; weighted angle: each particle counts 1/(2 pi sin theta), values per "
                     "steradian")
        k = ixusyl % 100 % 50
        if k not in (0, 1, 3):
            desc += (f"; kind {k % 50}: each particle also counts its kind's Jacobian factor, "
                     f"so the unit below holds for the counts before that factor")
        # kinds 1, 2 and 53 to 99 are multiplied by the inelastic cross section (mb)
        per = PER_DECAY if decayed else PER_WEIGHT
        unit = (f"{dose_or('', idusyl)} per {yield_per(abs(first), logarithmic)} per "
                f"{yield_per(second)}, {per}").lstrip()
        if sgus != 1:
            unit = f"mb {unit} (the yield times the inelastic cross section, {sgus:.5g} mb)"
        out.append(Result("USRYIELD", number, name, f"yield of {particle_name(idusyl)}", unit,
                          [axis], flat[order], ("USRYIELD", projectile, r, tuple(gedges)),
                          weight, ncase + 10 ** 9 * mcase, title, desc))
    return out


# ---------------------------------------------------------------------------------------------
# DETECT

def read_detect_file(path):
    """(header dict, list of detector dicts) of a DETECT file: "kind" "DETECT", "number",
    "name", "edges" (the bins' edges, GeV), "cutoff" (GeV, 0 for none) and "counts" (an int64
    array: the histories of each bin). A count below 0, or counts that add up to more than the
    histories of the header (a history is counted once, or not at all), are refused."""
    with RecordFile(path) as rf:
        if rf.peek() != 128:
            raise FormatError(f"{path}: no 128-byte file header")
        head = rf.take()
        title, weight, ncase, mcase = _header(path, head)
        histories = ncase + 10 ** 9 * mcase
        header = {"title": title, "time": head[80:112].decode("latin-1").rstrip(),
                  "weight": weight, "histories": histories, "record": head}
        found = []
        while rf.peek() is not None:
            if rf.peek() != DETECT_RECORD:
                raise FormatError(f"{path}: record {rf.number} of {rf.peek()} bytes is no DETECT "
                                  f"detector record ({DETECT_RECORD})")
            r = rf.take()
            number, name, n, low, width, cut = struct.unpack("<i10si3f", r)
            name = name.decode("latin-1").rstrip()
            what = f"detector {number} \"{name}\""
            if not 1 <= n <= POOL_WORDS or not width > 0 or not all(
                    math.isfinite(x) for x in (low, width, cut)):
                raise FormatError(f"{path}: {what} has {n} bins of width {width} from {low}, "
                                  f"cut-off {cut}: a damaged detector record")
            if rf.peek() != 4 * n:
                raise FormatError(f"{path}: {what}: count record of {rf.peek() or 0} bytes, "
                                  f"{4 * n} expected")
            counts = np.frombuffer(rf.take(), "<i4").astype(np.int64)
            if counts.min() < 0:
                k = int(np.argmax(counts < 0))
                raise FormatError(f"{path}: {what}: bin {k + 1} counts {counts[k]} histories: a "
                                  f"damaged file")
            if counts.sum() > histories:
                raise FormatError(f"{path}: {what}: its bins count {int(counts.sum())} "
                                  f"histories, more than the {histories} of the run: a damaged "
                                  f"file")
            k = np.arange(n)
            found.append({"kind": "DETECT", "number": number, "name": name, "cutoff": cut,
                          "low": low, "width": width, "record": r, "counts": counts,
                          # edges in single precision, as the file gives the lower edge and
                          # the width
                          "edges": low + np.arange(n + 1) * width})
    if not found:
        raise FormatError(f"{path}: no detector in the file")
    return header, found


def _detect_results(path):
    """Per detector: its record (number, name, 1024, lower edge, bin width, cut-off) and the
    1024 counts of histories (4-byte integers) by energy deposited. The counts become a
    distribution per GeV per history (count / (histories x bin width)), which cycles of
    different lengths merge into one and whose sum times the width is the fraction of the
    histories counted; the counts themselves are kept as `counts`."""
    header, found = read_detect_file(path)
    title, weight, histories = header["title"], header["weight"], header["histories"]
    out = []
    for d in found:
        counts, edges, width = d["counts"], d["edges"], d["width"]
        n, low, cut = len(counts), d["low"], d["cutoff"]
        axis = Axis("energy deposited", "GeV", edges[:-1], edges[1:])
        values = counts / (max(histories, 1) * width)
        desc = (f"energy deposited per history, {n} bins of {width:.5g} GeV from {low:.5g} "
                f"GeV" + (f"; coincidence cut-off {cut:.5g} GeV" if cut else ""))
        res = Result("DETECT", d["number"], d["name"], "histories by energy deposited",
                     "GeV-1 per history", [axis], values, ("DETECT", d["record"]), weight,
                     histories, title, desc)
        res.counts = counts
        out.append(res)
    return out


# ---------------------------------------------------------------------------------------------
# RESNUCLE

def nuclide(z, a):
    sym = ELEMENTS[z] if 0 <= z < len(ELEMENTS) else f"Z={z}"
    return f"{a}{sym}"


def _resnucle_result(number, name, kind, region, volume, values_zk, cooling, weight, hist,
                     title, ident, isomers=None):
    nz, nk = values_zk.shape
    zs = np.arange(1, nz + 1)
    nmz = np.arange(1, nk + 1) + NMZMIN  # N - Z
    axes = [Axis("Z", "", zs, zs, regions=True), Axis("N-Z", "", nmz, nmz, regions=True)]
    what = {1: "high-energy", 2: "low-energy"}.get(min(max(kind, 1), 3), "all")
    # cooling: None (nuclei produced), the cooling time in s, or "decay" (an activity whose
    # cooling time the formatted file does not give)
    if cooling is None:
        quantity, unit = "residual nuclei", f"nuclei/cm3 {PER_WEIGHT}"
    else:
        when = "" if cooling == "decay" else f" after a cooling time of {cooling:.6g} s"
        quantity = "activity" + when
        unit = "Bq/cm3 at the irradiation profile's intensity"
    desc = (f"{what} products in region {region}, "
            f"volume {volume:.5g} cm3" +
            ("" if cooling in (None, "decay") else f", cooling time {cooling:.6g} s"))
    r = Result("RESNUCLE", number, name, quantity, unit, axes, values_zk, ident, weight, hist,
               title, desc)
    r.isomers = isomers
    return r


ISOMER_SLOTS = "Isomer slots of the unformatted RESNUCLE results:"


def isomer_slot_names(listing):
    """{slot: (A, Z, rank)} of the isomer slots of the unformatted RESNUCLE results, from the
    run's listing (its table after the results); None when the listing is missing or has no
    table."""
    try:
        with open(listing, "rb") as f:
            text = f.read().decode("latin-1")
    except OSError:
        return None
    at = text.rfind(ISOMER_SLOTS)
    if at < 0:
        return None
    lines = text[at:].split("\n")
    m = re.search(r":\s*(\d+) slots", lines[0])
    if not m:
        return None
    count, names = int(m.group(1)), {}
    for line in lines[1:]:
        f = line.split()
        if not f or len(f) % 4 or not all(x.isdigit() for x in f):
            break
        for i in range(0, len(f), 4):
            slot, a, z, rank = (int(x) for x in f[i:i + 4])
            names[slot] = (a, z, rank)
    return names if len(names) == count else None


def _name_slots(r, path, listing):
    """Names the isomer slots of a binary result from the run's listing (by default fort.11
    beside the file)."""
    iso = getattr(r, "isomers", None)
    if iso is None or isinstance(iso, list):
        return
    names = isomer_slot_names(listing or os.path.join(os.path.dirname(os.path.abspath(path)),
                                                      "fort.11"))
    if names is not None and all(k in names for k in range(1, len(iso) + 1)):
        r.isomer_names = [names[k] for k in range(1, len(iso) + 1)]


MAX_RESNUCLE = 400  # residual-nuclei estimators a run defines at most


def _cooling_record(rf, nvalues):
    """Whether the record after an estimator record is its cooling time (4 bytes) rather than
    its matrix. A matrix of one value is also a record of 4 bytes: the cooling time is then
    followed by a second record of 4 bytes (the matrix), while the matrix is followed by the
    isomer record, the next estimator record or the end of the file."""
    if rf.peek() != 4:
        return False
    return nvalues != 1 or rf.peek(1) == 4


def _resnucle_binary(path, listing=None):
    """The estimators of a binary RESNUCLE file. The unit's first estimator decides its header:
    counts negated and the irradiation record after it when that estimator has a cooling time,
    plain counts otherwise; every estimator with a cooling time, wherever it stands on the unit,
    writes that time before its matrix."""
    with RecordFile(path) as rf:
        if rf.peek() != 128:
            raise FormatError(f"{path}: no 128-byte file header")
        title, weight, ncase, mcase = _header(path, rf.take())
        decay = ncase < 0 or mcase < 0
        profile = b""
        if decay:
            ncase, mcase = -ncase, -mcase
            profile = _irradiation_record(path, rf)
        if rf.peek() is None:
            raise FormatError(f"{path}: the file ends after its header: no estimator")
        out = []
        while rf.peek() is not None:
            out.append(_resnucle_estimator(path, rf, title, weight, ncase + 10 ** 9 * mcase,
                                           profile, decay and not out))
            _name_slots(out[-1], path, listing)
    return out


def _irradiation_record(path, rf):
    """The irradiation record after a header of negated counts: the number of intervals, then
    per interval its intensity (particles/s, not negative) and end time (s), finite."""
    n = rf.peek()
    if n is None or n < 4:
        raise FormatError(f"{path}: no irradiation profile record after the header")
    (nirr,) = struct.unpack("<i", rf.start(4))
    if nirr < 0 or n != 4 + 8 * nirr:
        raise FormatError(f"{path}: irradiation record of {n} bytes for {nirr} intervals")
    rec = rf.take()
    pairs = struct.unpack_from(f"<{2 * nirr}f", rec, 4)
    for i in range(nirr):
        intensity, end = pairs[2 * i], pairs[2 * i + 1]
        if not (math.isfinite(intensity) and intensity >= 0 and math.isfinite(end)):
            raise FormatError(f"{path}: irradiation interval {i + 1}: intensity {intensity} "
                              f"per s, end time {end} s: a damaged file")
    return rec


def _resnucle_estimator(path, rf, title, weight, histories, profile, first_of_decay_unit):
    """One estimator of a binary RESNUCLE file: its record, cooling time (when it has one),
    matrix and isomer slots."""
    if rf.peek() != RESNUCLE_RECORD:
        raise FormatError(f"{path}: record {rf.number} of {rf.peek()} bytes is no RESNUCLE "
                          f"estimator record ({RESNUCLE_RECORD})")
    r = rf.take()
    number, name, kind, region, volume, imr, izr, nmzmin = struct.unpack("<i10s2if3i", r)
    name = name.decode("latin-1").rstrip()
    what = f"estimator {number} \"{name}\""
    if not 1 <= number <= MAX_RESNUCLE:
        raise FormatError(f"{path}: a residual-nuclei estimator numbered {number}, not 1 to "
                          f"{MAX_RESNUCLE}: a damaged estimator record")
    if imr < 1 or izr < 1 or imr * izr > 10 ** 7:
        raise FormatError(f"{path}: estimator {number}: a matrix of {izr} x {imr}")
    if not (math.isfinite(volume) and volume > 0):
        raise FormatError(f"{path}: {what}: volume {volume} cm3: a damaged estimator record")
    cooling = None
    if _cooling_record(rf, imr * izr):
        (cooling,) = struct.unpack("<f", rf.take())
        if not math.isfinite(cooling):
            raise FormatError(f"{path}: {what}: cooling time {cooling} s: a damaged file")
    if first_of_decay_unit and cooling is None:
        raise FormatError(f"{path}: {what}: the header's negated counts say the first "
                          f"estimator has a cooling time, and it has none: a damaged file")
    if rf.peek() != 4 * imr * izr:
        raise FormatError(f"{path}: estimator {number}: matrix record of {rf.peek() or 0} bytes "
                          f"for {izr} x {imr} values")
    m = np.asarray(struct.unpack(f"<{imr * izr}f", rf.take()), dtype=float)
    check_values(path, f"residual-nuclei estimator {number}", m)
    isomers = None
    if rf.peek() == 14 and rf.start(8) == b"ISOMERS:":
        (nis,) = struct.unpack_from("<i", rf.take(), 10)
        if not 0 <= nis <= POOL_WORDS or rf.peek() != 4 * nis:
            raise FormatError(f"{path}: estimator {number}: isomer record does not hold "
                              f"{nis} values")
        isomers = np.asarray(struct.unpack(f"<{nis}f", rf.take()), dtype=float)
        check_values(path, f"isomers of residual-nuclei estimator {number}", isomers)
    return _resnucle_result(number, name, kind, region, volume,
                            m.reshape((izr, imr), order="F"), cooling, weight, histories,
                            title, ("RESNUCLE", r, profile, cooling), isomers)


# An E11.4 number; below 1e-99 the exponent letter is dropped for a three-digit exponent
# ("3.9661-276").
_NUMBER = re.compile(r"[-+]?\d*\.\d+(?:[EeDd][-+]?\d+|[-+]\d{3})")


def fortran_float(text):
    """A number as a formatted result file writes it, with or without its exponent letter."""
    t = text.strip().replace("D", "E").replace("d", "E")
    m = re.fullmatch(r"([-+]?\d*\.\d+)([-+]\d{3})", t)
    if m:
        t = m.group(1) + "E" + m.group(2)
    return float(t)


def _resnucle_text(path, text, decay):
    lines = text.split("\n")
    title, weight, hist = "", 0.0, 0
    for i, line in enumerate(lines[:12]):
        if line.startswith(" *****") and line.rstrip().endswith("*****"):
            title = line[8:88].rstrip()
        m = re.search(r"Total number of particles followed +(\d+), for a total weight of +(\S+)",
                      line)
        if m:
            hist, weight = int(m.group(1)), fortran_float(m.group(2))
    check_header(path, weight, hist)
    out, i = [], 0
    head = re.compile(r'^ +Res\. nuclei n\. +(\d+) +"(.{10})" ,(.*)region n\. *(-?\d+)')
    while i < len(lines):
        m = head.match(lines[i])
        if not m:
            i += 1
            continue
        number, name, kindtext, region = int(m.group(1)), m.group(2).rstrip(), m.group(3), \
            int(m.group(4))
        kind = 1 if "high" in kindtext else 2 if "low" in kindtext else 3
        if i + 2 >= len(lines):
            raise FormatError(f"{path}: the file ends after the estimator line of {number}: a "
                              f"file cut short")
        vol = re.search(r"detector volume: +(\S+)", lines[i + 1])
        lim = re.search(r"Max\. Z: *(\d+), Max\. N-Z: *(-?\d+)", lines[i + 2])
        if not vol or not lim:
            raise FormatError(f"{path}: line {i + 2}: no volume or limits after the estimator "
                              f"line of {number}")
        volume = fortran_float(vol.group(1))
        izr, imr = int(lim.group(1)), int(lim.group(2)) + 5
        # The formatted file does not say whether the estimator has a cooling time.
        cooling = "decay" if _decayed(decay, "RESNUCLE", number, name) else None
        j = i + 3
        values = []
        while j < len(lines) and "Data follow in a matrix" not in lines[j]:
            j += 1
        j += 1
        while j < len(lines) and len(values) < izr * imr:
            s = lines[j].strip()
            if s:
                found = _NUMBER.findall(lines[j])
                if not found or len(found) != len(s.split()):
                    raise FormatError(f"{path}: line {j + 1}: not a line of values: {s!r}")
                values += [fortran_float(v) for v in found]
            j += 1
        if len(values) != izr * imr:
            raise FormatError(f"{path}: estimator {number}: {len(values)} values for a matrix "
                              f"of {izr} x {imr}")
        m2 = np.asarray(values).reshape((izr, imr), order="F")
        # Isomers: "A, Z, mth, data" lines, those of at least 5E-16 only.
        isomers = None
        while j < len(lines) and not lines[j].strip():
            j += 1
        if j < len(lines) and "Isomeric data follow" in lines[j]:
            isomers = []
            j += 1
            while j < len(lines):
                f = lines[j].split()
                if len(f) != 4 or not all(x.isdigit() for x in f[:3]):
                    break
                isomers.append((int(f[0]), int(f[1]), int(f[2]), fortran_float(f[3])))
                j += 1
        r = _resnucle_result(number, name, kind, region, volume, m2, cooling, weight, hist,
                             title, ("RESNUCLE text", number, name, izr, imr, cooling), isomers)
        out.append(r)
        i = j
    if not out:
        raise FormatError(f"{path}: no residual-nuclei estimator in the file")
    return out


# ---------------------------------------------------------------------------------------------
# The listing: per-region scores of the region table

def _listing(path, text):
    lines = text.split("\n")
    start = [i for i, l in enumerate(lines) if l.startswith("1Region # name     volume")]
    if not start:
        return []
    i = start[-1]
    titles = [lines[i][34 + 24 * s:34 + 24 * s + 8].strip() for s in range(4)]
    units = re.findall(r"(\S+)/cm\*\*3", lines[i + 1])
    weight, hist = 0.0, 0
    m = re.search(r"Total number of primaries run: +(\d+) for a weight of: +(\S+)", text)
    if m:
        hist, weight = int(m.group(1)), fortran_float(m.group(2))
    regions, names, vols, rows = [], [], [], []
    for line in lines[i + 4:]:
        if line.startswith(" Total (integrated"):
            break
        f = line.split()
        if len(f) < 7:
            continue
        regions.append(int(f[0]))
        names.append(f[1])
        vols.append(fortran_float(f[2]))
        rows.append([fortran_float(v) for v in f[3:7]])
    values = np.asarray(rows, dtype=float).reshape((len(rows), 4))
    title = ""
    out = []
    for s in range(4):
        if not titles[s] and not values[:, s].any():
            continue
        unit = (units[s] if s < len(units) else "Stars").replace("Stars", "stars")
        ax = Axis("region", "", regions, regions, regions=True)
        ax.names = names
        r = Result("SCORE", s + 1, titles[s] or f"column {s + 1}", titles[s] or "stars",
                   f"{unit}/cm3 {PER_WEIGHT}", [ax], values[:, s].copy(),
                   ("SCORE", s, titles[s], tuple(names), tuple(vols)), weight, hist, title,
                   f"region table, column {s + 1} ({titles[s] or 'stars'}), volumes in cm3: " +
                   ", ".join(f"{n} {v:g}" for n, v in zip(names, vols)))
        out.append(r)
    return out


# ---------------------------------------------------------------------------------------------
# Merged files

def save_npz(path, results, meta):
    arrays, info = {}, []
    for k, r in enumerate(results):
        p = f"b{k + 1}_"
        arrays[p + "mean"] = r.values
        arrays[p + "relerr"] = r.errors
        for i, a in enumerate(r.axes):
            arrays[p + f"low{i}"] = a.low
            arrays[p + f"high{i}"] = a.high
            # Contiguous bins also as their n + 1 edges, for histogram and plotting calls.
            if not a.regions and np.allclose(a.high[:-1], a.low[1:], rtol=1e-6, atol=0):
                arrays[p + f"edges{i}"] = np.append(a.low, a.high[-1])
        iso = getattr(r, "isomers", None)
        if iso is not None:
            names = [t[:3] for t in iso] if isinstance(iso, list) else \
                getattr(r, "isomer_names", None)
            arrays[p + "iso_mean"] = np.asarray([t[3] for t in iso] if isinstance(iso, list)
                                                else iso, dtype=float)
            arrays[p + "iso_relerr"] = np.asarray(_isomer_errors(r), dtype=float)
            if names:
                arrays[p + "iso_names"] = np.asarray(names, dtype=np.int32).reshape((-1, 3))
        if getattr(r, "total", None) is not None:
            arrays[p + "total"] = np.asarray([r.total, r.total_error], dtype=float)
        info.append({"kind": r.kind, "number": r.number, "name": r.name,
                     "quantity": r.quantity, "unit": r.unit, "description": r.description,
                     "filter": getattr(r, "filter", None),
                     "axes": [{"name": a.name, "unit": a.unit, "regions": a.regions,
                               "names": getattr(a, "names", None)} for a in r.axes]})
    meta = dict(meta, binnings=info)
    arrays["meta"] = np.array(json.dumps(meta))
    np.savez(path, **arrays)


def load_npz(path):
    """The results and the description of a merged file; a cut or foreign file is refused with
    a FormatError naming it."""
    try:
        return _load_npz(path)
    except (zipfile.BadZipFile, EOFError, KeyError, ValueError, TypeError, IndexError) as e:
        raise FormatError(f"{path}: not a complete merged file of cycles ({e})") from None


# The kinds whose values a DCYSCORE card makes per second at the irradiation profile's
# intensity, which their files do not say (a RESNUCLE file says it).
DECAY_KINDS = ("USRBIN", "USRBDX", "USRTRACK", "USRCOLL", "USRYIELD")


def load_merged(path, decay=()):
    """load_npz, with the units of the estimators that decay names (name or number, or "all")
    per second at the irradiation profile's intensity: a merge made without --decay labels
    them per unit primary weight, as the cycles' files do, and the reader of a merged file
    names them as the reader of a single file does."""
    results, meta = load_npz(path)
    for r in results:
        if r.kind in DECAY_KINDS and _decayed(decay, r.kind, r.number, r.name):
            r.unit = r.unit.replace(PER_WEIGHT, PER_DECAY)
    return results, meta


def _load_npz(path):
    with np.load(path, allow_pickle=False) as z:
        meta = json.loads(str(z["meta"]))
        out = []
        for k, b in enumerate(meta["binnings"]):
            p = f"b{k + 1}_"
            axes = []
            for i, a in enumerate(b["axes"]):
                ax = Axis(a["name"], a["unit"], z[p + f"low{i}"], z[p + f"high{i}"],
                          a["regions"])
                if a.get("names"):
                    ax.names = a["names"]
                axes.append(ax)
            check_values(path, f"{b['kind']} {b['number']}", z[p + "mean"].reshape(-1))
            out.append(Result(b["kind"], b["number"], b["name"], b["quantity"], b["unit"], axes,
                              z[p + "mean"], None, meta.get("weight", 0.0),
                              meta.get("histories", 0), meta.get("title", ""),
                              b["description"], errors=z[p + "relerr"]))
            if b.get("filter"):
                out[-1].filter = b["filter"]
            if p + "iso_mean" in z:
                out[-1].isomers = z[p + "iso_mean"]
                out[-1].isomer_errors = z[p + "iso_relerr"]
                if p + "iso_names" in z:
                    out[-1].isomer_names = [tuple(int(v) for v in t) for t in z[p + "iso_names"]]
            if p + "total" in z:
                out[-1].total, out[-1].total_error = (float(v) for v in z[p + "total"])
    return out, meta


# ---------------------------------------------------------------------------------------------

def kind_of(path):
    """The kind of a result file: "USRBIN", "BDXTRACK", "USRYIELD", "RESNUCLE", "DETECT",
    "RESNUCLE text", "LISTING", "MERGED", or None for a file that holds no results. It reads
    the first two records of a binary file, and a text file until it has seen what it holds."""
    if path.endswith(".npz"):
        return "MERGED"
    with open(path, "rb") as f:
        start = f.read(4096)
    if len(start) >= 4 and struct.unpack_from("<i", start)[0] == 128:
        with RecordFile(path) as rf:
            if rf.peek() != 128 or rf.peek(1) is None:
                return None
            n = rf.peek(1)
            head = rf.take()
            if header_layout(head) != "result":
                return None
            (ncase,) = struct.unpack_from("<i", head, 116)
        # Negated history counts: a residual-nuclei file with its irradiation profile next,
        # whose length may be that of another kind's first record.
        if ncase < 0:
            return "RESNUCLE"
        if n == 86:
            return "USRBIN"
        if n in (BDX_RECORD, TRACK_RECORD):
            return "BDXTRACK"
        if n == YIELD_PROJECTILE:
            return "USRYIELD"
        if n == RESNUCLE_RECORD:
            return "RESNUCLE"
        if n == DETECT_RECORD:
            return "DETECT"
        return None
    if b"Res. nuclei n." in start:
        return "RESNUCLE text"
    # A printed file holds no NUL byte: a file that does is none of the printed kinds.
    markers = (b"Res. nuclei n.", b"Data follow in a matrix A(z,n-z-k)", b"1Region # name",
               b"1Region # name     volume")
    seen, tail = set(), b""
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                break
            if b"\0" in chunk:
                return None
            data = tail + chunk
            seen |= {m for m in markers if m in data}
            tail = data[-64:]
    if markers[0] in seen and markers[1] in seen and markers[2] not in seen:
        return "RESNUCLE text"
    if markers[3] in seen:
        return "LISTING"
    return None


_ANNOUNCED = re.compile(r'^ \*\*\*   (\S+) .*: unit -?\d+, file (\S+?)(?:,|;|$)', re.M)


def announced(path, title):
    """How many estimators the run's listing beside a result file (fort.11 of the same title in
    its folder) announced for that file at START, or None when there is no such listing or it
    names none for the file."""
    text = "" if os.path.basename(path) == "fort.11" else run_listing(path, title)
    start = text.rfind("*** Result units of the estimators, settled before the first history")
    if start < 0:
        return None
    block = text[start:].split("\n\n", 1)[0]
    n = sum(1 for m in _ANNOUNCED.finditer(block) if m.group(2) == os.path.basename(path))
    return n or None


def cosmic_area(text, kind, flux_ratio):
    """A description's area (volume) as the cosmic-ray source left it, in words: the file holds
    the shell's surface (volume) times Flux/Fluxst."""
    if not flux_ratio > 0:
        return text
    what, unit = ("area", "cm2") if kind == "USRBDX" else ("volume", "cm3")

    def words(m):
        v = fortran_float(m.group(1))
        return (f"{what} {v / flux_ratio:.5g} {unit} over which the cosmic-ray source spreads "
                f"the counts (the file's {v:.5g} is it times Flux/Fluxst = {flux_ratio:.5g} s)")
    return re.sub(rf"\b{what} (\S+) {unit}", words, text, count=1)


def _cosmic(path, results):
    """Units of the estimators that a cosmic-ray source rescaled (its listing beside the file
    says so): per s at the flux of the source (or per unit incident flux for a spectrum without
    an absolute flux) instead of per unit primary weight."""
    if not results:
        return results
    c = cosmic_normalisation(path, results[0].title)
    if not c:
        return results
    ratio = c["flux"] / c["fluxst"] if c["fluxst"] > 0 else c["flux"]
    for r in results:
        per = c["per"].get(r.kind)
        if per is None or PER_WEIGHT not in r.unit:
            continue
        r.unit = r.unit.replace(PER_WEIGHT, per)
        if r.kind != "USRYIELD":
            r.description = cosmic_area(r.description, r.kind, ratio)
    return results


def load(path, decay=(), listing=None):
    """The results of one file (see the module's description).  listing: the run's listing,
    which names the isomer slots of a binary RESNUCLE file (default: fort.11 beside it). A file
    that holds fewer estimators than the run's listing beside it announced for it was cut
    short, though at the end of a record, and is refused."""
    kind = kind_of(path)
    results = _load(path, kind, decay, listing)
    if not results:
        raise FormatError(f"{path}: no estimator in the file")
    if kind in ("MERGED", "LISTING"):
        return results
    want = announced(path, results[0].title)
    if want is not None and len(results) < want:
        raise FormatError(f"{path}: {len(results)} estimators, where the run's listing beside it "
                          f"(fort.11) announced {want} for this file: a file cut short")
    return _cosmic(path, _filters(path, results))


def _load(path, kind, decay, listing):
    if kind == "USRBIN":
        return _usrbin_results(path, decay)
    if kind == "BDXTRACK":
        return _bdx_track_results(path, decay)
    if kind == "USRYIELD":
        return _yield_results(path, decay)
    if kind == "RESNUCLE":
        return _resnucle_binary(path, listing)
    if kind == "DETECT":
        return _detect_results(path)
    if kind in ("RESNUCLE text", "LISTING"):
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
        return _resnucle_text(path, text, decay) if kind == "RESNUCLE text" else _listing(path, text)
    if kind == "MERGED":
        return load_merged(path, decay)[0]
    raise FormatError(csv_table(path) or f"{path}: not a result file of a known kind")


def csv_table(path):
    """When path is a table of results that write_csv wrote (merged/fort.NN.csv of the merge of
    cycles, or a reader's --csv), the line that says so and names the file to read instead;
    None for any other file."""
    try:
        with open(path, "rb") as f:
            lines = f.read(4096).decode("latin-1").split("\n")
    except OSError:
        return None
    if len(lines) < 3 or not lines[0].startswith("# "):
        return None
    m = re.match(r"# (merged from \d+ cycles|one run): \d+ histories", lines[1])
    if not m:
        return None
    if m.group(1) == "one run":
        return (f"{path} is a table of results written by a reader's --csv, already the table "
                f"to read: give the reader the result file it was written from")
    npz = os.path.splitext(path)[0] + ".npz"
    return (f"{path} is the table (CSV) of the merge of cycles, already the table to read: for "
            f"this reader give it the merged file {npz}" +
            ("" if os.path.isfile(npz) else " (it is missing beside the table)"))


def merge(cycles):
    """Mean per unit primary weight and relative standard error per bin of the results of
    several cycles: cycles is a list of (label, list of Result) of one output file. Each cycle
    is weighted by its total primary weight w_i: mean = sum w_i x_i / W, and the variance of
    the mean is (sum w_i x_i^2 / W - mean^2) / (n - 1), which for equal weights is the usual
    sum (x_i - mean)^2 / (n (n - 1)). Raises ValueError naming the cycle and what differs when
    the files are not of one deck and binning."""
    label0, first = cycles[0]
    for label, res in cycles[1:]:
        if len(res) != len(first):
            raise ValueError(f"{label}: {len(res)} estimators, {label0} has {len(first)}")
        for a, b in zip(first, res):
            if a.title != b.title:
                raise ValueError(f"{label}: run title {b.title!r}, {label0} has {a.title!r}: "
                                 f"not the same deck")
            if a.ident != b.ident or a.values.shape != b.values.shape:
                raise ValueError(f"{label}: {b.key()} differs from {label0}'s {a.key()}: " +
                                 difference(a, b))
    n = len(cycles)
    w = np.array([res[0].weight if res else 0.0 for _, res in cycles], dtype=float)
    for (label, _), wi in zip(cycles, w):
        if not (math.isfinite(wi) and wi > 0):
            raise ValueError(f"{label}: total primary weight {wi}: no primaries were run, or "
                             f"a damaged header")
    total = w.sum()
    merged = []
    for k, r in enumerate(first):
        x = np.stack([res[k].values for _, res in cycles])
        shape = (n,) + (1,) * r.values.ndim
        mean = (w.reshape(shape) * x).sum(axis=0) / total
        if n > 1:
            var = ((w.reshape(shape) * x * x).sum(axis=0) / total - mean * mean) / (n - 1)
            var = np.maximum(var, 0.0)
        else:
            var = np.zeros_like(mean)
        # Cycles that agree to the last bit (a result no random number enters) give that value
        # with an error of 0, not one of rounding.
        same = np.all(x == x[:1], axis=0)
        mean, var = np.where(same, x[0], mean), np.where(same, 0.0, var)
        with np.errstate(divide="ignore", invalid="ignore"):
            rel = np.where(mean != 0, np.sqrt(var) / np.abs(mean), 0.0)
        m = Result(r.kind, r.number, r.name, r.quantity, r.unit, r.axes, mean, r.ident, total,
                   sum(res[k].histories for _, res in cycles), r.title, r.description, rel)
        if getattr(r, "filter", None):
            m.filter = r.filter
        _merge_isomers(m, [(label, res[k]) for label, res in cycles], w)
        if r.kind == "RESNUCLE":
            m.total, m.total_error = _merged_total([res[k] for _, res in cycles], w)
        merged.append(m)
    return merged


def _merged_total(parts, w):
    """Mean and relative standard error of the sums over nuclides and isomers of the cycles'
    results of one RESNUCLE estimator, weighted as the bins are."""
    x = np.array([nuclide_total(p)[0] for p in parts], dtype=float)
    mean = float((w * x).sum() / w.sum())
    n = len(x)
    var = max(float((w * x * x).sum() / w.sum()) - mean * mean, 0.0) / (n - 1) if n > 1 else 0.0
    return mean, (math.sqrt(var) / abs(mean) if mean != 0 else 0.0)


def _merge_isomers(m, parts, w):
    """The isomers of the cycles' results of one RESNUCLE estimator, merged as the matrix is:
    binary slots slot by slot (with the names of the slots, when a listing gives them), the
    isomers of formatted files by A, Z and rank (one missing from a cycle is below 5E-16 there
    and counts 0)."""
    isos = [getattr(r, "isomers", None) for _, r in parts]
    if all(i is None for i in isos):
        return
    if all(isinstance(i, list) for i in isos):
        keys = sorted({t[:3] for i in isos for t in i})
        x = np.array([[dict(((a, z, n), v) for a, z, n, v in i).get(key, 0.0) for key in keys]
                      for i in isos], dtype=float).reshape((len(isos), len(keys)))
    else:
        bad = next((lb for (lb, _), i in zip(parts, isos) if i is None or isinstance(i, list)
                    or len(i) != len(isos[0])), None)
        if bad is not None:
            raise ValueError(f"{bad}: its isomer slots differ from those of {parts[0][0]}")
        x = np.stack([np.asarray(i, dtype=float) for i in isos])
        named = [r.isomer_names for _, r in parts if getattr(r, "isomer_names", None)]
        if any(n != named[0] for n in named):
            raise ValueError(f"{parts[0][0]}: the listings of the cycles name the isomer "
                             f"slots differently")
        if named:
            m.isomer_names = named[0]
    n, total = len(isos), w.sum()
    mean = (w[:, None] * x).sum(axis=0) / total
    var = np.maximum(((w[:, None] * x * x).sum(axis=0) / total - mean * mean) / (n - 1), 0.0) \
        if n > 1 else np.zeros_like(mean)
    same = np.all(x == x[:1], axis=0)
    mean, var = np.where(same, x[0], mean), np.where(same, 0.0, var)
    with np.errstate(divide="ignore", invalid="ignore"):
        rel = np.where(mean != 0, np.sqrt(var) / np.abs(mean), 0.0)
    if isinstance(isos[0], list):
        m.isomers = [key + (v,) for key, v in zip(keys, mean)]
    else:
        m.isomers = mean
    m.isomer_errors = rel


def difference(a, b):
    """What differs between two estimators' definitions, in words."""
    if a.kind != b.kind:
        return f"kind {b.kind} against {a.kind}"
    if a.name != b.name or a.number != b.number:
        return f"name or number {b.number} \"{b.name}\" against {a.number} \"{a.name}\""
    if a.quantity != b.quantity:
        return f"quantity {b.quantity} against {a.quantity}"
    if a.values.shape != b.values.shape:
        return f"{b.values.shape} bins against {a.values.shape}"
    for x, y in zip(a.axes, b.axes):
        if not (np.array_equal(x.low, y.low) and np.array_equal(x.high, y.high)):
            return (f"{x.name} bins {y.low[0]:g} .. {y.high[-1]:g} against "
                    f"{x.low[0]:g} .. {x.high[-1]:g}")
    return "the estimator's definition (limits, regions or options) differs"


def write_csv(path, merged, meta):
    with open(path, "w") as f:
        f.write(f"# {meta['title']}\n")
        if meta.get("cycles"):
            f.write(f"# merged from {meta['cycles']} cycles: {meta['histories']} histories, "
                    f"total primary weight {meta['weight']:.6g}\n")
        else:
            f.write(f"# one run: {meta['histories']} histories, total primary weight "
                    f"{meta['weight']:.6g}\n")
        for r in merged:
            f.write(f"# {r.key()}: {r.description}\n")
            f.write(f"# quantity: {r.quantity}; unit: {r.unit}\n")
            cols = []
            for a in r.axes:
                if a.regions:
                    cols.append(a.name)
                    if getattr(a, "names", None):
                        cols.append("regions" if a.name == "bin" else "name")
                else:
                    u = f" ({a.unit})" if a.unit else ""
                    cols += [f"{a.name} low{u}", f"{a.name} high{u}"]
            last = ["mean", "relative error"] if r.errors is not None else ["value"]
            f.write("# " + ",".join(cols + last) + "\n")
            for idx in np.ndindex(*reversed(r.values.shape)):
                idx = tuple(reversed(idx))
                if r.kind == "RESNUCLE" and r.values[idx] == 0:
                    continue
                row = []
                for a, i in zip(r.axes, idx):
                    row += [f"{a.low[i]:g}"] if a.regions else [f"{a.low[i]:.6g}",
                                                                 f"{a.high[i]:.6g}"]
                    if a.regions and getattr(a, "names", None):
                        row.append(a.names[i].replace(", ", " + "))
                row += [f"{r.values[idx]:.6e}"]
                if r.errors is not None:
                    row += [f"{r.errors[idx]:.4e}"]
                f.write(",".join(row) + "\n")
            rows = isomer_rows(r)
            if rows:
                f.write("# isomers: " + ",".join(["nuclide", "Z", "A", "rank"] + last) + "\n")
                for name, z, a, rank, v, e in rows:
                    f.write(",".join([name, str(z), str(a), str(rank), f"{v:.6e}"] +
                                     ([] if r.errors is None else [f"{e or 0.0:.4e}"])) + "\n")
            if r.kind == "RESNUCLE":
                total, error = nuclide_total(r)
                f.write("# total of the nuclides and their isomers: " +
                        ",".join(["all"] + last) + "\n")
                f.write(",".join(["all", f"{total:.6e}"] +
                                 ([] if r.errors is None else [f"{error or 0.0:.4e}"])) + "\n")


def isomer_rows(r):
    """(name, Z, A, rank, value, relative error or None) of the non-zero isomers of a RESNUCLE
    result, named "58Co*" (one star per rank) or, for a binary slot that no listing named,
    "slot N" with Z, A and rank left empty."""
    iso = getattr(r, "isomers", None)
    if iso is None:
        return []
    errors = _isomer_errors(r)
    if isinstance(iso, list):
        named = [(a, z, m, v) for a, z, m, v in iso]
    elif getattr(r, "isomer_names", None):
        named = [(a, z, m, v) for (a, z, m), v in zip(r.isomer_names, iso)]
    else:
        return [(f"slot {k}", "", "", "", v, e)
                for k, (v, e) in enumerate(zip(iso, errors), 1) if v != 0]
    return [(nuclide(z, a) + "*" * m, z, a, m, v, e)
            for (a, z, m, v), e in zip(named, errors) if v != 0]


def format_value(v, e=None):
    """A value, and with a relative error "value ± x.x %"."""
    if e is None:
        return f"{v:.5e}"
    return f"{v:.5e} ± {100 * e:5.1f} %"


def print_result(r, out=sys.stdout):
    """A table of one result: the bins of every axis with more than one bin, then the value (±
    its relative error for a merged result)."""
    print(f"{r.key()}: {r.description}", file=out)
    print(f"  quantity: {r.quantity}; unit: {r.unit}", file=out)
    counts = getattr(r, "counts", None)  # DETECT: the histories of each bin
    if counts is not None:
        print(f"  {int(counts.sum())} of {r.histories} histories counted (the others deposited "
              f"at or above the upper edge, or failed the coincidence)", file=out)
    cols = [i for i, a in enumerate(r.axes) if len(a.low) > 1] or [len(r.axes) - 1]
    head = ""
    for i in cols:
        a = r.axes[i]
        u = f" ({a.unit})" if a.unit else ""
        head += f"{a.name:>12}" if a.regions else f"{a.name + ' from' + u:>18}{a.name + ' to' + u:>18}"
    print(head + "  value" + (" ± relative error" if r.errors is not None else ""), file=out)
    for idx in np.ndindex(*reversed(r.values.shape)):
        idx = tuple(reversed(idx))
        if r.kind in ("RESNUCLE", "DETECT") and r.values[idx] == 0:
            continue
        line = ""
        for i in cols:
            a = r.axes[i]
            line += f"{a.low[idx[i]]:>12g}" if a.regions else \
                f"{a.low[idx[i]]:>18.5g}{a.high[idx[i]]:>18.5g}"
            if getattr(a, "names", None):
                line += f" {a.names[idx[i]]:<8}"
        e = None if r.errors is None else r.errors[idx]
        if counts is not None:
            line += f"{counts[idx]:>10d} histories"
        print(line + "  " + format_value(r.values[idx], e), file=out)


def print_nuclides(r, out=sys.stdout):
    """The nuclides of a residual-nuclei result with their yields or activities (± relative
    error for a merged result), by Z and A, and the isomers the file gives."""
    print(f"{r.key()}: {r.description}", file=out)
    print(f"  {r.quantity}, in {r.unit}", file=out)
    print(f"  {'nuclide':>8} {'Z':>4} {'A':>4}  value" +
          (" ± relative error" if r.errors is not None else ""), file=out)
    zs, nmz = r.axes[0].low.astype(int), r.axes[1].low.astype(int)
    for i in range(len(zs)):
        for k in range(len(nmz)):
            v = r.values[i, k]
            if v == 0:
                continue
            z, a = zs[i], 2 * zs[i] + nmz[k]
            e = None if r.errors is None else r.errors[i, k]
            print(f"  {nuclide(z, a):>8} {z:4d} {a:4d}  {format_value(v, e)}", file=out)
    iso = getattr(r, "isomers", None)
    if iso is not None and len(iso):
        if isinstance(iso[0], tuple):
            print("  isomers (A, Z, rank, value; those of at least 5E-16):", file=out)
            for (a, z, m, v), e in zip(iso, _isomer_errors(r)):
                print(f"  {nuclide(z, a) + '*' * m:>10} {z:4d} {a:4d}  {format_value(v, e)}",
                      file=out)
        elif getattr(r, "isomer_names", None):
            print("  isomers (A, Z, rank, value):", file=out)
            for (a, z, m), v, e in zip(r.isomer_names, iso, _isomer_errors(r)):
                if v != 0:
                    print(f"  {nuclide(z, a) + '*' * m:>10} {z:4d} {a:4d}  {format_value(v, e)}",
                          file=out)
        else:
            kept = [(k, v, e) for k, (v, e) in enumerate(zip(iso, _isomer_errors(r)), 1)
                    if v != 0]
            print(f"  isomer slots (the run's listing, fort.11 beside the file, names them; "
                  f"none found): {len(iso)}, {len(kept)} non-zero", file=out)
            for k, v, e in kept:
                print(f"  {'slot ' + str(k):>10}  {format_value(v, e)}", file=out)
    total, error = nuclide_total(r)
    print(f"  {'all':>8} {'':4} {'':4}  {format_value(total, error)}" +
          ("  (the nuclides and their isomers)" if iso is not None and len(iso) else ""),
          file=out)


def nuclide_total(r):
    """(sum, relative error or None) of a residual-nuclei result over its nuclides and their
    isomers: with isomer production on, an isomer counts in its slot only, not in the matrix, so
    the sum of the matrix alone leaves the isomers out. A merged result carries the error of
    the cycles' sums."""
    if getattr(r, "total", None) is not None:
        return r.total, r.total_error
    total = float(np.sum(r.values))
    iso = getattr(r, "isomers", None)
    if iso is not None and len(iso):
        total += sum(t[3] for t in iso) if isinstance(iso, list) else float(np.sum(iso))
    return total, None


def _isomer_errors(r):
    errors = getattr(r, "isomer_errors", None)
    return [None] * len(r.isomers) if errors is None else errors


def print_merged(chosen, meta, out=sys.stdout):
    """Prints estimators read from a merged file (load_npz) under the merge's header line."""
    print(f"Title: {meta['title']}", file=out)
    print(f"Merged from {meta['cycles']} cycles: {meta['histories']} histories, total primary "
          f"weight {meta['weight']:g}; values are means ± their relative standard errors",
          file=out)
    for r in chosen:
        print(file=out)
        if r.kind == "RESNUCLE":
            print_nuclides(r, out)
        else:
            print_result(r, out)


def lethargy_width(low, high):
    """ln(high/low) of energy bins, 0 where a bin starts at 0."""
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where((low > 0) & (high > low), np.log(high / np.where(low > 0, low, 1)), 0.0)

