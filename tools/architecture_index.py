#!/usr/bin/env python3
"""Writes the file and routine lists of docs/ARCHITECTURE.md from the sources.

Every area section of the map ends with a block between the markers
"<!-- files: src/<area>/ -->" and "<!-- end files -->"; this script replaces each block with the
area's files, one line per file, followed by the routines the file defines at namespace scope
(not the file-local helpers). It needs Universal Ctags (`ctags`). Run it after adding, moving or
renaming files or routines:  tools/architecture_index.py [docs/ARCHITECTURE.md]
"""
import collections
import json
import os
import re
import subprocess
import sys

WIDTH = 100


def routines_by_file(root):
    out = subprocess.run(
        ["ctags", "--output-format=json", "--c++-kinds=f", "--fields=+sS", "-R", "-f", "-", "src"],
        cwd=root, capture_output=True, text=True, check=True).stdout
    by = collections.defaultdict(list)
    for line in out.splitlines():
        t = json.loads(line)
        if t.get("_type") != "tag" or t.get("file"):
            continue
        scope = t.get("scope", "")
        if "__anon" in scope or t.get("scopeKind") in ("struct", "class", "union"):
            continue
        if t["name"] not in by[t["path"]]:
            by[t["path"]].append(t["name"])
    return by


def wrap(prefix, words, indent="  "):
    """The file's line and its continuations, each at most WIDTH characters."""
    items = [f"`{w}`," for w in words[:-1]] + [f"`{words[-1]}`"]
    lines, cur = [], prefix.rstrip()
    for item in items:
        if len(cur) + 1 + len(item) > WIDTH:
            lines.append(cur)
            cur = indent + item
        else:
            cur = cur + " " + item
    lines.append(cur)
    return lines


def block(root, area, by):
    lines = []
    files = sorted(f for f in os.listdir(os.path.join(root, area))
                   if f.endswith((".cpp", ".hpp")))
    for f in files:
        path = area + f
        names = by.get(path, [])
        if f.endswith(".hpp") and not names and f[:-4] + ".cpp" in files:
            continue  # declarations only: the .cpp beside it holds the routines
        if names:
            lines += wrap(f"- `{f}`: ", names)
        else:
            lines.append(f"- `{f}`")
    return lines


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    doc = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "ARCHITECTURE.md")
    by = routines_by_file(root)
    text = open(doc, encoding="utf-8").read()
    pat = re.compile(r"(<!-- files: (src/[a-z_]+/) -->\n)(.*?)(<!-- end files -->)", re.S)
    text = pat.sub(lambda m: m.group(1) + "\n".join(block(root, m.group(2), by)) + "\n" + m.group(4),
                   text)
    open(doc, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
