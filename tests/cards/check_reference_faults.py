#!/usr/bin/python3
"""The completeness check of the card reference (tools/check_card_reference.py) on damaged
copies of docs/CARDS.md: each copy, beside the real card table and the generator's keyword
table, is refused naming the keyword and its fault, with a non-zero exit; the intact copy and a
heading that goes on after the keyword pass.

usage: check_reference_faults.py ROOT
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
CHECKER = os.path.join(ROOT, "tools", "check_card_reference.py")
SOURCES = ["src/records/cdwrch.hpp", "src/dpm/generator_init.cpp"]
REFERENCE = open(os.path.join(ROOT, "docs", "CARDS.md"), encoding="utf-8").read()


def without_entry(text, keyword):
    """The reference without the heading of the keyword and its entry (up to the next heading)."""
    lines = text.split("\n")
    start = next(i for i, l in enumerate(lines) if re.match(rf"### {re.escape(keyword)}\b", l))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("#"))
    return "\n".join(lines[:start] + lines[end:])


def beam_example(text, new):
    """The reference with the example card of the BEAM entry replaced by the line new."""
    old = "\n    BEAM           -0.15 "
    assert old in text, "no BEAM example card in docs/CARDS.md"
    at = text.index(old)
    end = text.index("\n", at + 1)
    return text[:at] + "\n" + new + text[end:]


def without_row(text, keyword):
    """The reference without the table row whose first cell names the keyword."""
    return "\n".join(l for l in text.split("\n") if not l.startswith(f"| `{keyword}` |"))


# (what the copy shows, the damaged reference, the fault line expected or None for a pass)
CASES = [
    ("the intact reference", REFERENCE, None),
    ("a heading that goes on after the keyword",
     REFERENCE.replace("\n### BEAM\n", "\n### BEAM: the primary particle\n"), None),
    ("no BEAM entry", without_entry(REFERENCE, "BEAM"),
     'BEAM: no heading "### BEAM" in docs/CARDS.md'),
    ("BEAM under a level-4 heading", REFERENCE.replace("\n### BEAM\n", "\n#### BEAM\n"),
     'BEAM: no heading "### BEAM" in docs/CARDS.md'),
    ("a second BEAM heading", REFERENCE + "\n## BEAM\n\n    BEAM           -0.15\n",
     "BEAM: 2 headings in docs/CARDS.md, one is wanted"),
    ("BEAM entry without its example card", beam_example(REFERENCE, "Example: none."),
     "BEAM: no example card (an indented line starting with BEAM) in its entry"),
    ("BEAM entry whose only example is a BEAMPOS card",
     beam_example(REFERENCE, "    BEAMPOS           0.        0.       -1."),
     "BEAM: no example card (an indented line starting with BEAM) in its entry"),
    ("BEAM example card not indented", beam_example(REFERENCE, "BEAM           -0.15"),
     "BEAM: no example card (an indented line starting with BEAM) in its entry"),
    ("no entry of the retired ACCURACY", without_entry(REFERENCE, "ACCURACY"),
     'ACCURACY: no heading "### ACCURACY" in docs/CARDS.md'),
    ("no entry of FREE, a line outside the card table", without_entry(REFERENCE, "FREE"),
     'FREE: no heading "### FREE" in docs/CARDS.md'),
    ("no row of the generator's PROJPAR", without_row(REFERENCE, "PROJPAR"),
     "PROJPAR: keyword of the dual-parton-model generator's cards without a row "
     "(| `PROJPAR` | ...) in docs/CARDS.md"),
]

failures = []
work = tempfile.mkdtemp(prefix="voran-card-reference-")
try:
    for source in SOURCES:
        os.makedirs(os.path.join(work, os.path.dirname(source)), exist_ok=True)
        shutil.copy(os.path.join(ROOT, source), os.path.join(work, source))
    os.makedirs(os.path.join(work, "docs"))
    for what, text, fault in CASES:
        if fault is not None and text == REFERENCE:
            failures.append(f"{what}: the damage changed nothing")
            continue
        with open(os.path.join(work, "docs", "CARDS.md"), "w", encoding="utf-8") as f:
            f.write(text)
        p = subprocess.run([sys.executable, CHECKER, work], capture_output=True, text=True)
        lines = p.stdout.strip().split("\n")
        if fault is None:
            ok = p.returncode == 0 and "each with its entry in docs/CARDS.md" in lines[-1]
        else:
            ok = (p.returncode == 1 and lines[:-1] == [fault] and
                  lines[-1].startswith("check_card_reference: 1 faults,"))
        if not ok:
            failures.append(f"{what}: exit {p.returncode}\n{p.stdout}{p.stderr}")
finally:
    shutil.rmtree(work, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
print(f"{len(CASES) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
