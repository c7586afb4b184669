#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# A line that holds data beyond the columns its reader reads stops the run at that line, before
# any history, naming the line, its length, the width and the cure; blanks beyond the width, a
# comment line and an inline comment that runs on are harmless.  The deck itself (a region line
# of 163 columns, after a comment line and a body line padded with blanks past column 132) is
# checked by expect.txt; here its variants run, one a case of the table below.
set -u
work=$1; exe=$2; here=$3
python3 - "$work" "$exe" "$here/deck.inp" <<'PY'
import os, subprocess, sys
work, exe, deck = sys.argv[1:4]
base = open(deck).read().split("\n")
region = base.index([l for l in base if l.startswith("TARGET ")][0])

def replace(i, *new):
    return lambda d: d[:i] + list(new) + d[i + 1:]

def insert(i, *new):
    return lambda d: d[:i] + list(new) + d[i:]

ran = "  Total number of primaries run:"
long_name = "results/" + "a" * 90 + ".txt"
# The deck with its cure: the region over two lines.  Each case changes it once more.
cured = replace(region, "TARGET       5 +target", "             +void +void")(base)
last = len(cured) - 3  # the START card
# (name, change of the cured deck, exit status, texts standard output must hold (@LINE@ stands for
#  " Line <n> of the standard input holds characters up to column ", n the number of the first
#  line that starts as `at`), texts the listing must hold, texts the listing must not hold)
cases = [
    # The cure of the stop: the region over two lines runs, and the region keeps its terms.
    ("region over two lines", lambda d: d, 0, None, [],
     ["TARGET       5 +        target   +        void     +        void", ran], []),
    # A card of the deck: free format lets a card run on; beyond column 132 it stops.
    ("free card beyond 132", replace(last, "FREE", "START, " + " " * 130 + "1.0"), 1, "START,",
     [" STOP INPUT LINE LONGER THAN 132 COLUMNS", "@LINE@140; a card is read in its first 132 "
      "columns", "Write the card in 132 columns"], [], [ran]),
    # An inline comment may run on past column 132: it is no data.
    ("inline comment beyond 132",
     replace(last, "START            1.0" + " " * 20 + "! one history, " + "x" * 120), 0, None,
     [], [ran], []),
    # A card of the geometry block is read in 80 columns.
    ("GEOEND beyond 80", replace(cured.index("GEOEND"), "GEOEND" + " " * 80 + "DEBUG"), 1,
     "GEOEND", [" STOP INPUT LINE LONGER THAN 80 COLUMNS", "@LINE@91; a geometry card is read in "
                "its first 80 columns"], [], [ran]),
    # A file name longer than its 80 columns would open another file.
    ("OPEN name beyond 80",
     insert(2, "OPEN            21.0                                                  NEW",
            long_name), 1, "results/",
     [" STOP INPUT LINE LONGER THAN 80 COLUMNS", "@LINE@102; the file name of an OPEN card is "
      "read in its first 80 columns", "Give a file name of at most 80 characters"], [], [ran]),
    # A picture line of PLOTGEOM holds six numbers in 60 columns: a seventh field stops.
    ("PLOTGEOM numbers beyond 60",
     insert(last, "PLOTGEOM                                    -100.0", "Slice z = 0",
            "     -50.0     -50.0       0.0      50.0      50.0       0.0",
            "       0.0       1.0       0.0       0.0       0.0       0.0       9.0",
            "       1.0       1.0       3.0       2.0"), 1, "       0.0       1.0",
     [" STOP INPUT LINE LONGER THAN 60 COLUMNS", "@LINE@70; a picture line of PLOTGEOM is "
      "read in its first 60 columns"], [], [ran]),
    # A card in the fixed layout is read in 80 columns: what it holds beyond them is named.
    ("fixed card beyond 80", replace(last, "START            1.0" + " " * 60 + "xy"), 0, "START",
     ["@LINE@82: a card in the fixed layout is read in its first 80 columns, and columns 81 to "
      "82 (\"xy\") are not read"],
     ["holds characters up to column 82: a card in the fixed layout", ran], []),
    # A single character in column 81, the first column not read, is named too.
    ("fixed card to column 81", replace(last, "START            1.0" + " " * 60 + "z"), 0,
     "START", ["@LINE@81: a card in the fixed layout is read in its first 80 columns, and columns "
               "81 to 81 (\"z\") are not read"],
     ["holds characters up to column 81: a card in the fixed layout", ran], []),
    # A PLOTGEOM title is text too: kept to 80 columns, with a word in the listing.
    ("PLOTGEOM title beyond 80",
     insert(last, "PLOTGEOM                                    -100.0", "Slice z = 0 " + "x" * 80,
            "     -50.0     -50.0       0.0      50.0      50.0       0.0",
            "       0.0       1.0       0.0       0.0       0.0       0.0",
            "       1.0       1.0       3.0       2.0"), 0, None, [],
     [" *** The PLOTGEOM title line holds 92 characters: the title keeps its first 80 ***", ran],
     []),
    # A title is text: a longer one is kept to 80 columns, and the listing says so.
    ("title beyond 80", replace(1, "A title " + "that goes on " * 8), 0, None, [],
     [" *** The title line holds 111 characters: the title keeps its first 80 ***", ran], []),
]
fail = 0
for name, change, status, at, out_has, listing_has, listing_lacks in cases:
    run = os.path.join(work, name.replace(" ", "_"))
    os.mkdir(run)
    deck_lines = change(list(cured))
    if at is not None:
        n = 1 + next(i for i, l in enumerate(deck_lines) if l.startswith(at))
        out_has = [t.replace("@LINE@", f" Line {n} of the standard input holds characters up to "
                             "column ") for t in out_has]
    text = "\n".join(deck_lines)
    p = subprocess.run([exe], input=text, cwd=run, capture_output=True, text=True,
                       env={k: v for k, v in os.environ.items() if k != "VRUPRO"})
    listing = open(os.path.join(run, "fort.11"), errors="replace").read()
    problems = []
    if p.returncode != status:
        problems.append(f"exit status {p.returncode}, expected {status}")
    problems += [f"standard output lacks {t!r}" for t in out_has if t not in p.stdout]
    problems += [f"listing lacks {t!r}" for t in listing_has if t not in listing]
    problems += [f"listing holds {t!r}" for t in listing_lacks if t in listing]
    for pr in problems:
        print(f"{name}: {pr}")
    if problems:
        fail = 1
        print(p.stdout[-1500:])
sys.exit(fail)
PY
