#!/usr/bin/env python3
"""Checks that the card reference docs/CARDS.md has an entry for every keyword the program reads.

The keywords are read from the card table of src/records/cdwrch.hpp (the entries of
cdwtab::entries and the retired keywords of codobs); the input lines that are no card of the
table (FREE, FIXED, GEOBEGIN's block, the preprocessor directives, the two table cards of the
dual-parton-model generator) are listed below.  The keywords of the dual-parton-model
generator's own reader (the table kCode of src/dpm/generator_init.cpp) each need a row of the
reference's table of them, a first cell that names the keyword in backticks.  Each
keyword needs a heading of its own in the reference, "## KEYWORD" or "### KEYWORD" (the heading
may go on after a blank, "### BEAM: the primary particle"), and each keyword of the card table
needs an example card in its entry: an indented line (a code block) that starts with the
keyword, in the fixed layout (the WHAT fields are then in columns 11-70).  A keyword with two
headings is a fault too.

usage: check_card_reference.py [ROOT]
  ROOT  the source tree (default: the parent of this script's folder)
Fails naming each keyword without a heading (or with more than one) and each entry without an
example card.
"""
import os
import re
import sys

# Input lines the program reads that are not in the card table.
OTHER_KEYWORDS = [
    "FREE", "FIXED", "GEOEND", "END", "LATTICE", "VOXELS", "#define", "#undef", "#if",
    "#elif", "#else", "#endif", "#include", "XS-TABLE", "GLAUB-PAR",
]


def table_keywords(header):
    """The keywords of the card table, in dispatch order, then the retired ones."""
    with open(header, encoding="utf-8") as f:
        text = f.read()
    start = text.find("entries{{")
    end = text.find("}};", start)
    if start < 0 or end < 0:
        sys.exit(f"check_card_reference: no table cdwtab::entries in {header}")
    keywords = re.findall(r'\{"([^"]+)",\s*\{', text[start:end])
    declared = re.search(r"mxkwrd\s*=\s*(\d+)", text)
    if declared is None or int(declared.group(1)) != len(keywords):
        sys.exit(f"check_card_reference: {len(keywords)} keywords read from {header}, "
                 f"mxkwrd says {declared.group(1) if declared else 'nothing'}")
    retired = re.findall(r'codobs\(\d\)\s*=\s*"([^"]+)"', text)
    if not retired:
        sys.exit(f"check_card_reference: no retired keywords (codobs) in {header}")
    return keywords, retired


def generator_keywords(source):
    """The keywords of the dual-parton-model generator's own card reader (its table kCode)."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"kCode\[\d+\]\s*=\s*\{(.*?)\};", text, re.S)
    if m is None:
        sys.exit(f"check_card_reference: no keyword table kCode in {source}")
    return [k for k in re.findall(r'"([^"]*)"', m.group(1)) if k]


def table_rows(reference):
    """The words in backticks of the first cell of every table row."""
    words = set()
    with open(reference, encoding="utf-8") as f:
        for line in f:
            if line.startswith("|"):
                cells = line.split("|")
                if len(cells) > 2:
                    words.update(re.findall(r"`([^`]+)`", cells[1]))
    return words


def entries(reference):
    """Maps the first word of each heading of level 2 or 3 to the lines of its entry, and counts
    the headings of each first word."""
    found, count = {}, {}
    current = None
    with open(reference, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#{2,3} (\S+)", line)
            if m:
                current = m.group(1).rstrip(":,")
                found.setdefault(current, [])
                count[current] = count.get(current, 0) + 1
                continue
            if current is not None:
                found[current].append(line.rstrip("\n"))
    return found, count


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    keywords, retired = table_keywords(os.path.join(root, "src", "records", "cdwrch.hpp"))
    reference = os.path.join(root, "docs", "CARDS.md")
    if not os.path.isfile(reference):
        sys.exit(f"check_card_reference: no card reference {reference}")
    found, count = entries(reference)
    faults = []
    for kw in keywords + retired + OTHER_KEYWORDS:
        if kw not in found:
            faults.append(f"{kw}: no heading \"### {kw}\" in docs/CARDS.md")
        elif count[kw] > 1:
            faults.append(f"{kw}: {count[kw]} headings in docs/CARDS.md, one is wanted")
    rows = table_rows(reference)
    generator = generator_keywords(os.path.join(root, "src", "dpm", "generator_init.cpp"))
    for kw in generator:
        if kw not in rows:
            faults.append(f"{kw}: keyword of the dual-parton-model generator's cards without a "
                          f"row (| `{kw}` | ...) in docs/CARDS.md")
    for kw in keywords:
        if kw in found and not any(
                line.startswith("    " + kw) and (len(line) == 4 + len(kw) or
                                                  line[4 + len(kw)] == " ")
                for line in found[kw]):
            faults.append(f"{kw}: no example card (an indented line starting with {kw}) "
                          "in its entry")
    for fault in faults:
        print(fault)
    total = len(keywords) + len(retired) + len(OTHER_KEYWORDS) + len(generator)
    if faults:
        print(f"check_card_reference: {len(faults)} faults, {total} keywords")
        return 1
    print(f"check_card_reference: {total} keywords, each with its entry in docs/CARDS.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
