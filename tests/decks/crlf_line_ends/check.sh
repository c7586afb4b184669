#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# A line may end in CR LF as well as in LF: the deck (its cards, directives, comments, inline
# comments and the file name of an OPEN card) and the geometry file it names run with CR LF line
# ends, or with a CR on some lines only, as with LF ones, and give the same results.  A CR inside
# a line stops the run at that line.  The deck itself ran without its geometry file and had to
# stop; here it runs beside target.geo.
set -u
work=$1; exe=$2; here=$3
python3 - "$work" "$exe" "$here" <<'PY'
import os, re, subprocess, sys
work, exe, here = sys.argv[1:4]
deck = open(os.path.join(here, "deck.inp")).read().split("\n")[:-1]
geo = open(os.path.join(here, "target.geo")).read().split("\n")[:-1]

def crlf(lines):
    return "".join(l + "\r\n" for l in lines)

def lf(lines):
    return "".join(l + "\n" for l in lines)

def run(name, deck_text, geo_text):
    d = os.path.join(work, name)
    os.mkdir(d)
    with open(os.path.join(d, "target.geo"), "w", newline="") as f:
        f.write(geo_text)
    p = subprocess.run([exe], input=deck_text.encode(), cwd=d, capture_output=True,
                       env={k: v for k, v in os.environ.items() if k != "VRUPRO"})
    return d, p

# The listing without the lines that hold the date, the times and the memory of the run, and
# without the lines of the progress table (they hold the time a history took).
progress = re.compile(r"^ +[0-9]+ +[0-9]+ +[0-9]+ +[-+.0-9E]+ +[-+.0-9E]+ +[0-9]+ *$")
def results(d):
    text = open(os.path.join(d, "fort.11"), errors="replace").read()
    return [l for l in text.split("\n")
            if not progress.match(l) and not re.search(
                r"time|Time|TIME|[0-9]+:[0-9]+:[0-9]+|date|Date|DATE|\bsec|memory", l)]

fail = 0
base_dir, base = run("lf", lf(deck), lf(geo))
if base.returncode != 0:
    print(f"LF deck: exit status {base.returncode}\n{base.stdout.decode()[-1500:]}")
    sys.exit(1)
# The result file without the line of its date and time.
def depth_of(d):
    text = open(os.path.join(d, "depth.txt"), "rb").read().split(b"\n")
    return [l for l in text if b"DATE:" not in l]

depth = depth_of(base_dir)
listing = results(base_dir)
if "Total number of primaries run:" not in "\n".join(listing) or not any(b"Depth" in l for l in depth):
    print("LF deck: no histories or no depth result")
    fail = 1
assign = next(i for i, l in enumerate(deck) if l.startswith("ASSIGNMA       WATER"))
region = next(i for i, l in enumerate(geo) if l.startswith("VOID"))
name_line = deck.index("depth.txt")
# (case, deck, geometry file)
cases = [
    ("CR LF everywhere", crlf(deck), crlf(geo)),
    ("CR LF in the deck", crlf(deck), lf(geo)),
    ("CR LF in the geometry file", lf(deck), crlf(geo)),
    # A CR on single lines: after a region named on ASSIGNMA (with an inline comment), after
    # BEAM's SDUM, after the OPEN file name, after a region expression of the geometry file,
    # and on the last line without a line feed.
    ("CR on single lines",
     lf(deck[:assign]) + deck[assign] + "\r\n" + lf(deck[assign + 1:name_line]) + "depth.txt\r\n"
     + lf(deck[name_line + 1:-1]) + deck[-1] + "\r",
     lf(geo[:region]) + geo[region] + "\r\n" + lf(geo[region + 1:])),
]
for name, d_text, g_text in cases:
    d, p = run(name.replace(" ", "_"), d_text, g_text)
    problems = []
    if p.returncode != 0:
        problems.append(f"exit status {p.returncode}")
    elif depth_of(d) != depth:
        problems.append("depth.txt differs from the LF run's")
    elif results(d) != listing:
        problems.append("the listing differs from the LF run's")
    if sorted(os.listdir(d)) != sorted(os.listdir(base_dir)):
        problems.append(f"files {sorted(os.listdir(d))} instead of {sorted(os.listdir(base_dir))}")
    for pr in problems:
        print(f"{name}: {pr}")
        fail = 1
    if problems:
        print(p.stdout.decode()[-1500:])

# A CR inside a line is no line end: the run stops at that line, before any history, and says
# where the CR stands, for a card of the deck as for a line of the geometry file.
beam = next(i for i, l in enumerate(deck) if l.startswith("BEAM "))
stops = [
    ("CR inside a card", lf(deck[:beam]) + deck[beam][:20] + "\r" + deck[beam][21:] + "\n"
     + lf(deck[beam + 1:]), lf(geo), f"line {beam + 1} of the standard input, in column 21"),
    ("CR inside a geometry line", lf(deck),
     lf(geo[:region]) + "VOID\r" + geo[region][5:] + "\n" + lf(geo[region + 1:]),
     f"line {region + 1} of file target.geo, in column 5"),
]
for name, d_text, g_text, where in stops:
    d, p = run(name.replace(" ", "_"), d_text, g_text)
    out = p.stdout.decode(errors="replace")
    want = (f" *** There is a carriage return (CR) inside {where}: a CR counts only as part of "
            "a line end, just before it; please remove it !!! ***")
    problems = []
    if p.returncode != 1:
        problems.append(f"exit status {p.returncode}, expected 1")
    if want not in out:
        problems.append(f"standard output lacks {want!r}")
    if "Total number of primaries run:" in open(os.path.join(d, "fort.11"), errors="replace").read():
        problems.append("histories ran")
    for pr in problems:
        print(f"{name}: {pr}")
        fail = 1
    if problems:
        print(out[-1500:])
sys.exit(fail)
PY
