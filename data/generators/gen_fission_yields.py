#!/usr/bin/env python3
"""Writes the ENDF-6 fission-product yield tapes of the low-energy neutrons (standard library
only; deterministic).

usage: gen_fission_yields.py <output file>

The file name chooses the tape:
* "e6r1nds3.fyi": the ENDF/B-VIII.1 neutron-induced fission-product yield sublibrary
  (data/sources/endfb81/nfy.tar.xz, NNDC, Brookhaven National Laboratory, 30 August 2024), every
  material (MF1/MT451, MF8/MT454 independent and MF8/MT459 cumulative yields) joined into one
  tape in ascending MAT: one tape-identification line, the lines of each file between its own
  tape-identification line and its end-of-tape record, unchanged, and one end-of-tape record.
* "jendl3.fyi", "jef2.fyi": no JENDL or JEF evaluation of fission-product yields is available
  here, so these are empty tapes that open and contribute nothing: the tape-identification line
  (which says so), a material-end record and the end-of-tape record.
"""
import io
import os
import sys
import tarfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(REPO, "data", "sources", "endfb81", "nfy.tar.xz")

MEND = " 0.000000+0 0.000000+0          0          0          0          0   0 0  0"
TEND = " " * 66 + "  -1 0  0"
EMPTY = {"jendl3.fyi": "JENDL-3", "jef2.fyi": "JEF-2"}


def tpid(text):
    """A tape-identification line: the text in columns 1-66, tape number 1, MF 0, MT 0."""
    if len(text) > 66:
        raise SystemExit("tape identification longer than 66 columns: " + text)
    return text.ljust(66) + "   1 0  0"


def materials():
    """(MAT, lines between the tape identification and the end-of-tape record) per file."""
    out = []
    with tarfile.open(SOURCE, "r:xz") as tar:
        for m in sorted(tar.getmembers(), key=lambda m: m.name):
            if not m.isfile() or not m.name.endswith(".endf"):
                continue
            lines = io.TextIOWrapper(tar.extractfile(m), encoding="ascii").read().splitlines()
            if not lines or lines[-1][66:70].strip() != "-1":
                raise SystemExit(f"{m.name}: no end-of-tape record")
            body = lines[1:-1]
            mats = {line[66:70] for line in body if line[66:70].strip() not in ("0", "")}
            if len(mats) != 1:
                raise SystemExit(f"{m.name}: expected one material, found {sorted(mats)}")
            out.append((int(mats.pop()), m.name, body))
    mats = [m for m, _, _ in out]
    if len(set(mats)) != len(mats):
        raise SystemExit("two files of the sublibrary share a MAT number")
    return sorted(out)


def main():
    out = sys.argv[1]
    name = os.path.basename(out)
    if name == "e6r1nds3.fyi":
        mats = materials()
        lines = [tpid(f" ENDF/B-VIII.1 neutron fission yields (NNDC, BNL 2024), {len(mats)} MATs")]
        for _, _, body in mats:
            lines += body
        lines.append(TEND)
    elif name in EMPTY:
        lines = [tpid(f" Empty tape: no {EMPTY[name]} fission-yield evaluation available here"),
                 MEND, TEND]
    else:
        raise SystemExit(f"gen_fission_yields.py: unknown tape {name}")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
