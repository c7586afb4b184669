#!/usr/bin/env python3
"""Writes docs/RECORDS.md: every shared record of src/records/ with the rooms that write and read it.

A record is a global instance declared in a header of src/records/ (`inline Resnuc resnuc;`).  A
room is a directory of src/.  The script reads every source file of src/ (comments and string
literals removed) and counts, per room:

- written: an assignment to the record or to one of its members or elements
  (`resnuc = ...`, `resnuc.ekres = ...`, `resnuc.bhyres(2) += ...`, `++genstk.np`), a non-const
  reference or pointer bound to the record or to a member (`Genstk& g = genstk`, `&resnuc.ekres`),
  or a member handed on as a buffer (`.data()`, `.fill(`);
- read: any other use of the record's name.

A member passed to a routine that takes it by non-const reference counts as read only: the table
gives the rooms that change a record directly, not through the routines of another room.
Run it after adding records or moving code:  tools/records_map.py [docs/RECORDS.md]
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

# Rooms in the order of the layering (lowest first), as the Layout table of ARCHITECTURE lists them.
ROOMS = ["runtime", "records", "numerics", "run", "user", "input", "geometry", "source",
         "transport", "dedx", "scoring", "emshower", "lowneutron", "optical", "decay", "hadronic",
         "nuclear", "photonuclear", "neutrino", "cascade", "ions", "dpm", "stringfrag",
         "photohadron", "qmd", "oldstring"]

DECL = re.compile(r"^inline\s+(?!constexpr)([A-Z]\w*)\s+([a-z]\w*)\s*(?:\{\s*\})?;", re.M)
STRIP = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'', re.S)


def strip(text):
    return STRIP.sub(lambda m: " " if m.group(0).startswith("/") else '""', text)


def records():
    out = []
    rdir = os.path.join(SRC, "records")
    for name in sorted(os.listdir(rdir)):
        if not name.endswith(".hpp"):
            continue
        text = strip(open(os.path.join(rdir, name), encoding="utf-8").read())
        for m in DECL.finditer(text):
            out.append((m.group(2), m.group(1), name))
    return out


def sources():
    by_room = collections.defaultdict(list)
    for room in ROOMS:
        for dirpath, _, files in os.walk(os.path.join(SRC, room)):
            for f in files:
                if f.endswith((".cpp", ".hpp")):
                    path = os.path.join(dirpath, f)
                    by_room[room].append(strip(open(path, encoding="utf-8").read()))
    main = os.path.join(SRC, "main.cpp")
    by_room["run"].append(strip(open(main, encoding="utf-8").read()))
    return by_room


ASSIGN = re.compile(r"\s*(?:(?:[+\-*/%|&^]|<<|>>)?=(?!=)|\+\+|--|\.\s*(?:data|fill|begin)\s*\()")
# A member chain with optional element indices: .a, .a(i), .a(i).b, .a[i]
CHAIN = re.compile(r"(?:\s*\.\s*\w+(?:\s*\((?:[^;()]|\((?:[^;()]|\([^;()]*\))*\))*\)|\s*\[[^\]]*\])*)*")
ALIAS = re.compile(r"(?:^|[^\w])(const\s+)?(?:[\w:]+(?:<[^;<>]*>)?)\s*[&*]\s*\w+\s*=\s*&?\s*$")
DECLARED = re.compile(r"(\w+|>)\s*[&*]?\s+$")
KEYWORDS = {"return", "case", "else", "do", "not", "and", "or", "throw", "delete", "new", "sizeof",
            "co_return"}
PRE_INC = re.compile(r"(?:\+\+|--)\s*$")
ADDR = re.compile(r"(?<![&\w)\]])&\s*$")


def uses(text, names):
    """Yields (name, written) for every use of a record name in text."""
    pat = re.compile(r"(?<![\w.>])(" + "|".join(map(re.escape, names)) + r")\b(?!\s*[(\[])")
    for m in pat.finditer(text):
        i, e = m.start(), m.end()
        if text[max(0, i - 2):i] == "::" and not text[max(0, i - 7):i] == "voran::":
            continue
        c = CHAIN.match(text, e)
        after = c.end()
        member = after > e
        written = bool(ASSIGN.match(text, after))
        before = text[max(0, i - 120):i]
        before = before[max(before.rfind(";"), before.rfind("{"), before.rfind("}")) + 1:]
        d = DECLARED.search(before)
        if d and d.group(1) not in KEYWORDS:
            continue  # a declaration of a member or local of the same name
        if PRE_INC.search(before) or ADDR.search(before) and member:
            written = True
        a = ALIAS.search(before)
        if a and not a.group(1):
            written = True
        if re.search(r"std::swap\s*\(\s*$", before):
            written = True
        yield m.group(1), written


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "RECORDS.md")
    recs = records()
    by_room = sources()
    names = sorted({r[0] for r in recs}, key=len, reverse=True)
    wrote = collections.defaultdict(set)
    read = collections.defaultdict(set)
    for room in ROOMS:
        for text in by_room.get(room, []):
            own = set(re.findall(r"\binline\s+[A-Z]\w*\s+([a-z]\w*)\s*(?:\{\s*\})?;", text))
            for name, written in uses(text, names):
                if room == "records" and name in own:
                    continue
                (wrote if written else read)[name].add(room)
    rows = []
    for inst, type_name, header in recs:
        w = [r for r in ROOMS if r in wrote[inst]]
        rd = [r for r in ROOMS if r in read[inst] and r not in wrote[inst]]
        rows.append((inst, type_name, header, w, rd))
    with open(target, "w", encoding="utf-8") as f:
        f.write("# Shared records and the rooms that use them\n\n")
        f.write("Written by `tools/records_map.py` from the sources (rerun it after moving code); "
                "do not edit by hand.\nOne row per global record of `src/records/`; rooms in the "
                "order of the layering (`docs/ARCHITECTURE.md`, Layout). *Writes*: the room "
                "assigns the record or one of its members, or binds a non-const reference or "
                "pointer to it. *Reads only*: the room uses it and does none of that. A member changed "
                "through a routine of another room that takes it by reference counts for that "
                "routine's room, not the caller's. `src/main.cpp` counts for run; tests are not counted.\n\n")
        f.write(f"{len(rows)} records in {len({r[2] for r in rows})} headers; "
                f"{sum(1 for r in rows if not r[3] and not r[4])} are used by no room "
                "outside `src/records/`.\n\n")
        f.write("| record | struct | header | writes | reads only |\n|---|---|---|---|---|\n")
        for inst, type_name, header, wrote, read in rows:
            f.write(f"| `{inst}` | `{type_name}` | `{header}` | {', '.join(wrote) or '-'} | "
                    f"{', '.join(read) or '-'} |\n")


if __name__ == "__main__":
    main()
