#!/usr/bin/env python3
"""Damaged copies of the data files.

usage: run_damaged.py <voran> <data directory>

A deck that reads all the data files read at START (1 GeV protons into lead and water with the
precision defaults) runs once on the intact data, then once per case with VRUPRO pointing at a
temporary directory that holds the intact files but one damaged copy: cut to half its length, a
table value with its sign-and-exponent byte flipped, or a table value replaced by a quiet or a
signalling NaN.  Each run must either be refused (non-zero exit without a signal, the file's name
and "RECORD" on standard output and on unit 15) or, when the damage lies in data the run does
not read, give the same results as the intact run.

The neutrino cross-section table, the group-wise neutron library and the parton-density grid
have a table of their own (TARGETED): one case per kind of damage (NaN, infinity, signalling NaN,
huge value, short line or record, wrong count, out-of-range index), each of which must be refused
at START with the record or line and the fault in the message.  So have the Glauber parameter
file of the dual-parton-model generator (kanlix/GlauberParameters, read at START by the same
deck), the silicon-damage tables (sidan, sidap, sidae and sidapi.dat, read at START by si.inp,
pions scoring the damage weight) and the master-equation emission files (Fad/, DDS/), which
are read at the first master-equation event: their cases run bme.inp, 16O at 50 MeV/n in water, with the same damage
written into the files of every particle of the 16O + 16O system, so that whichever is read
first refuses it.  The cases run in parallel.
"""
import concurrent.futures
import math
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DECK = os.path.join(HERE, "deck.inp")
BME_DECK = os.path.join(HERE, "bme.inp")
SI_DECK = os.path.join(HERE, "si.inp")
# Text files: the line damaged. cmpdop.dat line 3 holds the nine fit coefficients of
# hydrogen's shell; nunstab.data line 157 a RES line; grv98lo.grid line 100 a grid line.
TEXT_LINES = {"cmpdop.dat": 3, "nunstab.data": 157, "grv98lo.grid": 100,
              "kanlix/GlauberParameters": 2}
FILES = ["nuclear.bin", "fluodt.dat", "gxsect.bin", "cohff.bin", "brems_fin.bin", "cmpdop.dat",
         "sigmapi.bin", "elasct.bin"]
TARGETED_FILES = ["nunstab.data", "neuxsc.bin", "grv98lo.grid", "kanlix/GlauberParameters"]

# Where a binary file is damaged: record (from 1), value index within it, value format.
#   brems_fin.bin  record 4: the first table of element 1 (reduced cross sections)
#   gxsect.bin     record 3: the first (energy, cross section) pairs of element 1; value 3
#                  is the cross section of point 2
#   cohff.bin      record 3: the (x, F) pairs of the form factor of element 1; bytes 52..59
#                  hold F of point 5 (12-byte pairs: a 4-byte x, an 8-byte F)
#   fluodt.dat     record 9: the K-line branchings
#   sigmapi.bin    record 5: the pion-nucleon differential cross sections
#   elasct.bin     record 2: the 64 parameters of the elastic model
#   nuclear.bin    record 10: the natural abundances
#   neuxsc.bin     record 3: the neutron group limits
TABLES = {
    "neuxsc.bin": (3, 5 * 4, "<f"),
    "brems_fin.bin": (4, 20 * 4, "<f"),
    "gxsect.bin": (3, 3 * 4, "<f"),
    "cohff.bin": (3, 4 * 12 + 4, "<d"),
    "fluodt.dat": (9, 3 * 8, "<d"),
    "sigmapi.bin": (5, 100 * 8, "<d"),
    "elasct.bin": (2, 5 * 8, "<d"),
    "nuclear.bin": (10, 0, "<d"),
}


def record_offset(data, record):
    """Byte offset of the payload of a sequential unformatted record (4-byte markers)."""
    pos = 0
    for _ in range(record - 1):
        (n,) = struct.unpack_from("<i", data, pos)
        pos += n + 8
    return pos + 4


def records(data):
    """(payload offset, length) of every sequential unformatted record (4-byte markers)."""
    out, pos = [], 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        out.append((pos + 4, n))
        pos += n + 8
    return out


SNAN = {"<f": struct.pack("<I", 0x7F800001), "<d": struct.pack("<Q", 0x7FF0000000000001)}


def damage(name, kind, data):
    if kind == "truncated":
        return data[: len(data) // 2]
    if name in TEXT_LINES:
        lines = data.split(b"\n")
        i = TEXT_LINES[name] - 1
        if kind == "nan":
            fields = lines[i].split()
            fields[0] = b"nan"
            lines[i] = b" ".join(fields)
        else:
            lines[i] = bytes([lines[i][0] ^ 0xFF]) + lines[i][1:]
        return b"\n".join(lines)
    record, offset, fmt = TABLES[name]
    pos = record_offset(data, record) + offset
    size = struct.calcsize(fmt)
    out = bytearray(data)
    if kind == "nan":
        out[pos:pos + size] = struct.pack(fmt, math.nan)
    elif kind == "snan":
        out[pos:pos + size] = SNAN[fmt]
    else:
        out[pos + size - 1] ^= 0xFF  # sign and high exponent bits (little-endian)
    return bytes(out)


# Targeted damage of the three files below. Records of neuxsc.bin are counted from 1: 1
# identification, 2 sizes, 3 to 6 the group limits, mean energies and speeds, 7 the title, then
# per medium a header, b transfer-matrix vectors, c title, d cross-section table, e kerma,
# f partial probabilities, g and h residual nuclei, i partial kermas, j and k fission data.
# A medium record is damaged in every medium, so that the media the deck asks for see it.
MEDIUM_RECORDS = "abcdefghijk"


def put_words(data, record, word, raw, every_medium=False):
    """The 4-byte words raw (bytes) written at word `word` of a record (a number, or a medium
    record letter)."""
    recs = records(data)
    out = bytearray(data)
    if every_medium:
        places = [recs[7 + 11 * m + MEDIUM_RECORDS.index(record)]
                  for m in range((len(recs) - 7) // 11)]
    else:
        places = [recs[record - 1]]
    for off, _ in places:
        out[off + 4 * word:off + 4 * word + len(raw)] = raw
    return bytes(out)


def shorten(data, letter):
    """Medium record `letter` of the first medium four bytes short (markers kept consistent)."""
    off, n = records(data)[7 + MEDIUM_RECORDS.index(letter)]
    head = data[:off - 4] + struct.pack("<i", n - 4) + data[off:off + n - 4]
    return head + struct.pack("<i", n - 4) + data[off + n + 4:]


def text_line(data, number, change):
    """Line `number` (from 1) of a text file replaced by change(line), a list of lines."""
    lines = data.split(b"\n")
    lines[number - 1:number] = change(lines[number - 1])
    return b"\n".join(lines)


def field(i, value):
    """A blank-separated field replaced."""
    def f(line):
        parts = line.split()
        parts[i] = value
        return [b"  ".join(parts)]
    return f


def grid_field(i, value):
    """A ten-character field of a grid line replaced."""
    return lambda line: [line[:10 * i] + value.rjust(10) + line[10 * i + 10:]]


def glauber_field(m, value):
    """Fit parameter p(m) (1..12) of a parameter line of the Glauber file replaced: p(1)..p(10)
    in 17 columns after the 4-column counter, p(11) and p(12) in 11 columns after one blank."""
    start, width = (4 + 17 * (m - 1), 17) if m <= 10 else (175 + 11 * (m - 11), 11)
    return lambda line: [line[:start] + value.rjust(width) + line[start + width:]]


def free_field(i, value):
    """A blank-separated field of a free-format line replaced, the others kept."""
    return lambda line: [b" ".join(value if k == i else f for k, f in enumerate(line.split()))]


def every_line_value(line_number, i, value):
    """Value i (from 0) of line line_number of a master-equation file replaced."""
    return lambda d: text_line(d, line_number, free_field(i, value))


# The files of the 16O + 16O system of the master-equation generator, one per emitted particle.
BME_WORDS = ["neu", "pro", "deu", "alf", "he3", "tri"]
BME_FAD = ["Fad/F_%s_OO.dat" % w for w in BME_WORDS]
BME_P0 = ["DDS/OO_%s_P0.dat" % w for w in BME_WORDS]
BME_P2 = ["DDS/OO_%s_P2.dat" % w for w in BME_WORDS]

f4 = lambda x: struct.pack("<f", x)  # noqa: E731
i4 = lambda x: struct.pack("<i", x)  # noqa: E731

# (file, case, damage, text the refusal must show). Line 157 of nunstab.data is the RES neutron
# line of block 12; its fields are energy, channel, target and the eight sigma/E values.
TARGETED = [
    ("nunstab.data", "nan", lambda d: text_line(d, 157, field(3, b"nan")),
     "RECORD 157: SIGMA/E VALUE 1 OF 8 IS NaN"),
    ("nunstab.data", "infinity", lambda d: text_line(d, 157, field(4, b"inf")),
     "RECORD 157: SIGMA/E VALUE 2 OF 8 IS +INFINITY"),
    ("nunstab.data", "huge", lambda d: text_line(d, 157, field(5, b"1e30")),
     "RECORD 157: SIGMA/E VALUE 3 OF 8 IS 1e+30, OUTSIDE"),
    ("nunstab.data", "huge negative", lambda d: text_line(d, 157, field(3, b"-1e30")),
     "RECORD 157: SIGMA/E VALUE 1 OF 8 IS -1e+30, OUTSIDE"),
    ("nunstab.data", "overflow", lambda d: text_line(d, 157, field(3, b"1e999")),
     "RECORD 157: FIELD 4 (1e999) IS OUT OF RANGE"),
    ("nunstab.data", "short line", lambda d: text_line(d, 157, lambda l: [l.rsplit(None, 1)[0]]),
     "RECORD 157: 11 VALUES EXPECTED, 10 FOUND"),
    ("nunstab.data", "wrong count", lambda d: text_line(d, 157, lambda l: [l + b" 1.0"]),
     "RECORD 157: 11 VALUES EXPECTED, 12 FOUND"),
    ("nunstab.data", "inserted line", lambda d: text_line(d, 156, lambda l: [l, l]),
     "RECORD 157: TARGET IS 1 WHERE 2 BELONGS"),
    ("nunstab.data", "index out of range", lambda d: text_line(d, 157, field(2, b"7")),
     "RECORD 157: TARGET IS 7 WHERE 2 BELONGS"),
    ("neuxsc.bin", "nan", lambda d: put_words(d, "d", 100, f4(math.nan), True),
     "TOTAL CROSS SECTION SIGT (BARN) VALUE 101 OF 260 IS NaN"),
    ("neuxsc.bin", "infinity", lambda d: put_words(d, "f", 0, f4(math.inf), True),
     "PARTIAL PROBABILITY VALUE 1 OF 1560 IS +INFINITY"),
    ("neuxsc.bin", "signalling nan", lambda d: put_words(d, "d", 100, SNAN["<f"], True),
     "TOTAL CROSS SECTION SIGT (BARN) VALUE 101 OF 260 IS NaN"),
    ("neuxsc.bin", "huge", lambda d: put_words(d, 3, 0, f4(1e30)),
     "RECORD 3: NEUTRON GROUP LIMITS VALUE 1 OF 261 IS 1e+30, OUTSIDE"),
    ("neuxsc.bin", "huge kerma", lambda d: put_words(d, "e", 7, f4(-1e30), True),
     "KERMA (GEV PER COLLISION) VALUE 8 OF 260 IS -1e+30, OUTSIDE"),
    ("neuxsc.bin", "short record", lambda d: shorten(d, "d"),
     "RECORD 11 (LIBRARY MEDIUM 1 HYDROGEN): XSEC FILE ENDS EARLY OR RECORD TOO SHORT"),
    ("neuxsc.bin", "wrong count", lambda d: put_words(d, "a", 10, i4(259), True),
     "RECORD 8 (LIBRARY MEDIUM 1): NMGP != NGRPN"),
    ("neuxsc.bin", "index out of range", lambda d: put_words(d, "b", 0, i4(2147483647), True),
     "RECORD 9 (LIBRARY MEDIUM 1): TRANSFER ROW 1 LENGTH 2147483647 OUTSIDE"),
    ("neuxsc.bin", "residual index out of range",
     lambda d: put_words(d, "h", 1, i4(2147483647), True),
     "RESIDUAL SPECIES COUNT 2147483647 DOES NOT FIT"),
    ("neuxsc.bin", "pointer out of range", lambda d: put_words(d, "a", 2, i4(100000000), True),
     "RECORD 8 (LIBRARY MEDIUM 1): ITEM POINTER OUTSIDE THE CROSS-SECTION TABLE"),
    ("grv98lo.grid", "nan", lambda d: text_line(d, 100, grid_field(0, b"nan")),
     "RECORD 100: GRID VALUE 1 OF 6 IS NaN"),
    ("grv98lo.grid", "infinity", lambda d: text_line(d, 100, grid_field(3, b"-inf")),
     "RECORD 100: GRID VALUE 4 OF 6 IS -INFINITY"),
    ("grv98lo.grid", "huge", lambda d: text_line(d, 100, grid_field(5, b"1.000E+30")),
     "RECORD 100: GRID VALUE 6 OF 6 IS 1e+30, OUTSIDE"),
    ("grv98lo.grid", "short line", lambda d: text_line(d, 100, lambda l: [l[:50]]),
     "RECORD 100: 6 FIELDS OF 10 CHARACTERS EXPECTED, THE LINE HAS 50"),
    ("grv98lo.grid", "wrong count", lambda d: text_line(d, 100, lambda l: [l, l]),
     "RECORD 1811: MORE LINES THAN THE 1809 OF THE GRID"),
    ("grv98lo.grid", "line dropped", lambda d: text_line(d, 100, lambda l: []),
     "RECORD 1810: END OF FILE AFTER 1808 OF THE 1809 GRID LINES"),
    ("grv98lo.grid", "not a number", lambda d: text_line(d, 100, grid_field(2, b"1.0E+0X")),
     "RECORD 100: FIELD 3 ('1.0E+0X') IS NOT A NUMBER"),
    # Line 1 of the Glauber file is the header of block 1 (two grid indices and the bin width),
    # lines 2 to 13 its parameter lines; line 14 the header of block 2.
    ("kanlix/GlauberParameters", "nan", lambda d: text_line(d, 2, glauber_field(1, b"nan")),
     "RECORD 2: FIT PARAMETER VALUE 1 OF 12 IS NaN"),
    ("kanlix/GlauberParameters", "infinity",
     lambda d: text_line(d, 13, glauber_field(12, b"inf")),
     "RECORD 13: FIT PARAMETER VALUE 12 OF 12 IS +INFINITY"),
    ("kanlix/GlauberParameters", "huge",
     lambda d: text_line(d, 20, glauber_field(8, b"-0.100000000E+31")),
     "RECORD 20: FIT PARAMETER VALUE 8 OF 12 IS -1e+30, OUTSIDE"),
    ("kanlix/GlauberParameters", "zero width",
     lambda d: text_line(d, 3, glauber_field(10, b"0.000000000E+00")),
     "RECORD 3: GAUSSIAN WIDTH P(10) IS 0, OUTSIDE"),
    ("kanlix/GlauberParameters", "bin width nan", lambda d: text_line(d, 14, free_field(2, b"nan")),
     "RECORD 14: BIN WIDTH (FM) IS NaN"),
    ("kanlix/GlauberParameters", "bin width negative",
     lambda d: text_line(d, 1, free_field(2, b"-0.7017725772663054")),
     "RECORD 1: BIN WIDTH (FM) IS -0.701773, OUTSIDE"),
    ("kanlix/GlauberParameters", "index out of range",
     lambda d: text_line(d, 14, free_field(0, b"37")),
     "RECORD 14: GRID INDEX IS 37, OUTSIDE [-1, 36]"),
    # A parameter line dropped: block 1 reads the header of block 2 as its last parameter line,
    # whose columns give no Gaussian width.
    ("kanlix/GlauberParameters", "line dropped", lambda d: text_line(d, 5, lambda l: []),
     "RECORD 13: GAUSSIAN WIDTH P(10) IS 0, OUTSIDE"),
    # The master-equation files: 45 lines of 89 values (emission angles 2..178 degrees).
    (BME_FAD, "nan", every_line_value(1, 0, b"nan"),
     "RECORD 1: CUMULATIVE PROBABILITY VALUE 1 OF 89 IS NaN", BME_DECK),
    (BME_FAD, "decreasing", every_line_value(2, 4, b"0.0"),
     "RECORD 2: CUMULATIVE PROBABILITY DECREASES AT VALUE 5", BME_DECK),
    (BME_FAD, "above one", every_line_value(45, 88, b"1.5"),
     "RECORD 45: CUMULATIVE PROBABILITY VALUE 89 OF 89 IS 1.5, OUTSIDE [0, 1]", BME_DECK),
    (BME_P0, "infinity", every_line_value(1, 2, b"inf"),
     "RECORD 1: SPECTRUM EXPONENT P0 VALUE 3 OF 89 IS +INFINITY", BME_DECK),
    (BME_P0, "negative", every_line_value(10, 0, b"-1.0"),
     "RECORD 10: SPECTRUM EXPONENT P0 VALUE 1 OF 89 IS -1, OUTSIDE", BME_DECK),
    (BME_P2, "nan", every_line_value(1, 88, b"nan"),
     "RECORD 1: SPECTRUM SLOPE P2 (1/MEV) VALUE 89 OF 89 IS NaN", BME_DECK),
    (BME_P2, "negative", every_line_value(1, 0, b"-0.1"),
     "RECORD 1: SPECTRUM SLOPE P2 (1/MEV) VALUE 1 OF 89 IS -0.1, OUTSIDE", BME_DECK),
    # The silicon-damage tables, read at START by si.inp: damage and energy per line, the
    # proton and electron tables on grids of log10(E), the pion table on a grid of E.
    ("sidapi.dat", "huge", lambda d: text_line(d, 41, free_field(1, b"2147483647")),
     "RECORD 41: DAMAGE / (95 MEV MB) IS 2.14748e+09, OUTSIDE", SI_DECK),
    ("sidapi.dat", "energy out of order", lambda d: text_line(d, 41, free_field(0, b"4.1500e+02")),
     "RECORD 41: ENERGY (MEV) 415 IS NOT 405, THE GRID ENERGY OF LINE 40", SI_DECK),
    ("sidap.dat", "negated", lambda d: text_line(d, 6, free_field(0, b"-2.7463786e+01")),
     "RECORD 6: DAMAGE / (95 MEV MB) IS -27.4638, OUTSIDE", SI_DECK),
    ("sidap.dat", "energy negated", lambda d: text_line(d, 6, free_field(1, b"-1.148154e+00")),
     "RECORD 6: ENERGY (MEV) IS -1.14815, OUTSIDE", SI_DECK),
    ("sidap.dat", "nan", lambda d: text_line(d, 6, free_field(1, b"nan")),
     "RECORD 6: ENERGY (MEV) IS NaN", SI_DECK),
    ("sidae.dat", "infinity", lambda d: text_line(d, 24, free_field(0, b"inf")),
     "RECORD 24: DAMAGE / (95 MEV MB) IS +INFINITY", SI_DECK),
    ("sidan.dat", "zero damage", lambda d: text_line(d, 100, free_field(1, b"0.0")),
     "RECORD 100: DAMAGE (KEV MB) IS 0, OUTSIDE", SI_DECK),
    ("sidan.dat", "energies not decreasing", lambda d: text_line(d, 100, free_field(0, b"1e4")),
     "RECORD 100: ENERGY (MEV) DOES NOT DECREASE", SI_DECK),
    # An energy equal to the one before would leave an interval of zero width to divide by.
    ("sidan.dat", "energy equal to the line before",
     lambda d: text_line(d, 100, free_field(0, d.split(b"\n")[98].split()[0])),
     "RECORD 100: ENERGY (MEV) DOES NOT DECREASE", SI_DECK),
]


def run(voran, datadir, work, deck_file=DECK):
    os.makedirs(work, exist_ok=True)
    with open(deck_file) as deck:
        p = subprocess.run([voran], stdin=deck, cwd=work, capture_output=True, text=True,
                           errors="replace", env=dict(os.environ, VRUPRO=datadir + "/"),
                           timeout=120)
    return p


def results(work):
    """The energy balance of the run summary."""
    text = open(os.path.join(work, "fort.11"), errors="replace").read()
    m = re.search(r"GeV available per beam particle.*?GeV missing", text, re.S)
    return m.group(0) if m else None


def linked_copy(data, d, names):
    """Directory d with links to every file of the data directory but those named (paths
    relative to it, at most one subdirectory deep), whose directories are made of links too."""
    os.makedirs(d)
    subdirs = {n.split("/")[0] for n in names if "/" in n}
    for f in os.listdir(data):
        if f in names:
            continue
        if f in subdirs:
            os.makedirs(os.path.join(d, f))
            for g in os.listdir(os.path.join(data, f)):
                if f + "/" + g not in names:
                    os.symlink(os.path.join(data, f, g), os.path.join(d, f, g))
        else:
            os.symlink(os.path.join(data, f), os.path.join(d, f))


def one(voran, data, tmp, name, kind, reference, change=None, expected=None, deck=DECK):
    """One damaged copy of file `name` (or the same damage in each file of a list): by the
    generic damage `kind`, or by change(data) of a targeted case, which must be refused with
    `expected` in the message."""
    names = name if isinstance(name, list) else [name]
    label = name if isinstance(name, str) else os.path.dirname(names[0]) + "/"
    case = "%s %s" % (label, kind)
    d = os.path.join(tmp, ("%s_%s" % (names[0], kind)).replace(" ", "_").replace("/", "_"))
    linked_copy(data, d, names)
    for n in names:
        with open(os.path.join(data, n), "rb") as f:
            damaged = change(f.read()) if change else damage(n, kind, f.read())
        with open(os.path.join(d, n), "wb") as f:
            f.write(damaged)
    work = os.path.join(d, "run")
    p = run(voran, d, work, deck)
    if p.returncode < 0 or p.returncode >= 128:
        return "%s: ended by a signal (status %d)\n%s" % (case, p.returncode, p.stderr[-2000:]), ""
    if p.returncode == 0 and expected:
        return "%s: accepted, not refused" % case, ""
    if p.returncode == 0:
        if results(work) != reference:
            return "%s: accepted, and the results differ from the intact run" % case, ""
        return None, "%s: not read by the run, results unchanged" % case
    unit15 = open(os.path.join(work, "fort.15"), errors="replace").read()
    want = "DATA FILE " + (name + " RECORD " if isinstance(name, str) else label)
    for where, text in (("standard output", p.stdout), ("unit 15", unit15)):
        if want not in text:
            return "%s: refused without %r on %s:\n%s" % (case, want, where, text[-1500:]), ""
    line = next(l for l in p.stdout.split("\n") if want in l)
    if expected and expected not in line:
        return "%s: refused, but without %r:%s" % (case, expected, line), ""
    return None, "%s: refused:%s" % (case, line)


def main():
    # No core files from a crashed run: the program raises its soft core limit to the hard one,
    # so both limits go to 0 for this process and every run it starts.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    voran, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmp = tempfile.mkdtemp(prefix="voran_damaged_")
    try:
        p = run(voran, data, os.path.join(tmp, "intact"))
        reference = results(os.path.join(tmp, "intact"))
        if p.returncode != 0 or reference is None:
            sys.exit("the intact run failed (status %d):\n%s" % (p.returncode, p.stdout[-2000:]))
        cases = [(n, k, None, None) for n in FILES for k in ("truncated", "flipped", "nan")]
        cases += [(n, "snan", None, None) for n in FILES if n in TABLES]
        cases += [(n, k, None, None) for n in TARGETED_FILES for k in ("truncated", "flipped")]
        cases += TARGETED
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            outcomes = list(pool.map(lambda c: one(voran, data, tmp, *c[:2], reference, *c[2:]),
                                     cases))
        for _, shown in outcomes:
            if shown:
                print(shown)
        faults = [f for f, _ in outcomes if f]
        for f in faults:
            print(f)
        print("damaged data: %d cases, %d faults" % (len(cases), len(faults)))
        sys.exit(1 if faults else 0)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
