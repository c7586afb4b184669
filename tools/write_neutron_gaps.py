#!/usr/bin/env python3
"""Writes the list of the default neutron library's isotopes without data into the card reference.

The list is made from the shipped manifest data/neutron_library/neuxsc.manifest alone: its
lines "missing: ELEMENT Z A ISOTOPE share% stand-in|left-out | text" (each isotope of a natural
element without data, stood in by another isotope or left out, with the products its reactions
do not make), its notes of elements left without a medium, and its lines "left out: FILE (why)"
of evaluations the generator could not read.  It goes into docs/CARDS.md between the lines

    <!-- neutron-gaps: ... -->
    <!-- end of neutron-gaps -->

(the text in between is replaced; the marker lines stay).  With --check nothing is written: the
run fails when the list in docs/CARDS.md is not the one the manifest gives, naming the command
that writes it.

usage: write_neutron_gaps.py [--check] [ROOT]
  ROOT  the source tree (default: the parent of this script's folder)
"""
import os
import re
import sys

MANIFEST = os.path.join("data", "neutron_library", "neuxsc.manifest")
REFERENCE = os.path.join("docs", "CARDS.md")
BEGIN = "<!-- neutron-gaps:"
END = "<!-- end of neutron-gaps -->"
BEGIN_LINE = (BEGIN + " written by tools/write_neutron_gaps.py from " + MANIFEST +
              "; do not edit by hand -->")

MISSING_RE = re.compile(r"missing: (\S+) (\d+) (\d+) (\S+) (\S+) (\S+) \| (.*)$")
COUNT_RE = re.compile(r"isotopes without data \(.*\): (\d+)$")
LEFT_RE = re.compile(r"neutrons pass its atoms: \S+ is (.*?) at (?:its|their) natural shares?, "
                     r"(\S+) % of its atoms")
STAND_RE = re.compile(r"its share scatters, captures and reacts as (\S+), whose residues are "
                      r"(\S+) % above their own")
SKIPPED_RE = re.compile(r"left out: (\S+) \((.*)\)$")
NO_MEDIUM_RE = re.compile(r"(\S+): no natural isotope has data or a stand-in: no medium of the "
                          r"element$")
MEDIUM_LEFT_RE = re.compile(r"(\S+)\s+(\d+)\s+-2\s+\d+\s+natural, .*; left out: (.*)$")


class ManifestError(Exception):
    pass


def isotope(name):
    """A nuclide of the manifest ("NI-58") as the reference writes it ("Ni-58")."""
    m = re.fullmatch(r"([A-Z]{1,2})-(\d+)", name)
    return "%s-%s" % (m.group(1).capitalize(), m.group(2)) if m else name


def read_manifest(path):
    """(missing, no_medium, skipped) of the manifest: per isotope without data a dict, the
    elements without a medium, the evaluations the generator left out.  A line of these kinds
    that does not read as the generator writes it, a count that does not match its lines or a
    medium that leaves out an isotope without its "missing:" line stops the tool."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f]
    except OSError as exc:
        raise ManifestError("cannot read %s: %s" % (path, exc.strerror))
    missing, no_medium, skipped, left_in_media = [], [], [], {}
    count = None
    section = None
    for number, line in enumerate(lines, 1):
        where = "%s line %d" % (path, number)
        text = line.strip()
        if not line.startswith(" "):
            section = text.split(" (")[0].rstrip(":")
            m = COUNT_RE.match(text)
            if text.startswith("isotopes without data"):
                if m is None:
                    raise ManifestError("%s: no count of the isotopes without data: %r" % (where, text))
                count = int(m.group(1))
            continue
        if text.startswith("missing:"):
            m = MISSING_RE.match(text)
            if m is None:
                raise ManifestError("%s: not a line \"missing: ELEMENT Z A ISOTOPE share "
                                    "stand-in|left-out | text\": %r" % (where, text))
            element, z, a, name, share, use, what = m.groups()
            clauses = what.split("; ")
            entry = {"element": element, "z": int(z), "a": int(a), "isotope": isotope(name),
                     "share": share, "stand_in": None, "held": None, "products": []}
            if use == "left-out":
                lm = LEFT_RE.match(clauses[0])
                if lm is None:
                    raise ManifestError("%s: a left-out isotope without \"neutrons pass its "
                                        "atoms: ...\": %r" % (where, clauses[0]))
                entry["held"] = ([isotope(x) for x in lm.group(1).split()], lm.group(2))
            else:
                sm = STAND_RE.match(clauses[0])
                if sm is None or sm.group(1) != use:
                    raise ManifestError("%s: stand-in %s without \"its share scatters, captures "
                                        "and reacts as %s, ...\": %r" % (where, use, use, clauses[0]))
                entry["stand_in"] = (isotope(use), sm.group(2))
            for clause in clauses[1:]:
                if clause.startswith("not produced: "):
                    entry["products"] = clause[len("not produced: "):].split(", ")
            missing.append(entry)
            continue
        m = SKIPPED_RE.match(text)
        if m and section == "evaluations used":
            skipped.append(m.groups())
            continue
        m = NO_MEDIUM_RE.match(text)
        if m:
            no_medium.append(m.group(1))
            continue
        m = MEDIUM_LEFT_RE.match(text)
        if m and section == "media":
            for part in m.group(3).split():
                left_in_media.setdefault((m.group(1), int(m.group(2))), []).append(
                    int(part.split(":")[0]))
    if count is None:
        raise ManifestError("%s: no line \"isotopes without data (...): N\"" % path)
    if count != len(missing):
        raise ManifestError("%s: %d isotopes without data announced, %d lines \"missing:\""
                            % (path, count, len(missing)))
    named = {(e["z"], e["a"]) for e in missing if e["stand_in"] is None}
    for (element, z), mass_numbers in sorted(left_in_media.items()):
        for a in mass_numbers:
            if (z, a) not in named:
                raise ManifestError("%s: medium %s leaves out A = %d, which no line \"missing:\" "
                                    "names left out" % (path, element, a))
    return missing, no_medium, skipped


def gap_text(missing, no_medium, skipped):
    """The lines of the list."""
    out = []
    if not missing:
        out.append("In the default library every natural element holds all its isotopes: none "
                   "is left out or stood in by another.")
    else:
        out += ["In the default library (`neuxsc.manifest` lines \"missing:\"):", "",
                "| isotope | of | natural share | in the library | not produced |",
                "|---|---|---|---|---|"]
        for e in missing:
            if e["stand_in"] is None:
                held, pct = e["held"]
                how = ("left out; the medium holds %s, %s %% of the atoms" % (", ".join(held), pct)
                       if held else "left out; no isotope of the element has data")
            else:
                how = "stood in by %s (its residues %s %% above their own)" % e["stand_in"]
            out.append("| %s | `%s` | %s %% | %s | %s |" % (
                e["isotope"], e["element"], e["share"], how, ", ".join(e["products"]) or "-"))
    for element in no_medium:
        out += ["", "`%s` has no medium: none of its natural isotopes has data or a stand-in."
                % element]
    if skipped:
        out += ["", "Evaluations the generator left out: " +
                "; ".join("%s (%s)" % (name, why) for name, why in skipped) + "."]
    return out


def splice(text, block, path):
    """The reference with the lines between the markers replaced by block."""
    lines = text.split("\n")
    begins = [i for i, line in enumerate(lines) if line.startswith(BEGIN)]
    ends = [i for i, line in enumerate(lines) if line == END]
    if len(begins) != 1 or len(ends) != 1 or ends[0] < begins[0]:
        raise ManifestError("%s: wants one line starting %r and after it one line %r "
                            "(found %d and %d)" % (path, BEGIN, END, len(begins), len(ends)))
    return "\n".join(lines[:begins[0]] + [BEGIN_LINE] + block + lines[ends[0]:])


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print("usage: write_neutron_gaps.py [--check] [ROOT]")
        return 2
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    reference = os.path.join(root, REFERENCE)
    try:
        block = gap_text(*read_manifest(os.path.join(root, MANIFEST)))
        with open(reference, encoding="utf-8") as f:
            text = f.read()
        new = splice(text, block, reference)
    except (ManifestError, OSError) as exc:
        print("write_neutron_gaps: %s" % exc)
        return 1
    if check:
        if new != text:
            print("write_neutron_gaps: the list of isotopes without neutron data in %s is not the "
                  "one %s gives; write it with: /usr/bin/python3 tools/write_neutron_gaps.py"
                  % (REFERENCE, MANIFEST))
            return 1
        print("write_neutron_gaps: %s lists the isotopes without data of %s" % (REFERENCE, MANIFEST))
        return 0
    if new != text:
        with open(reference, "w", encoding="utf-8") as f:
            f.write(new)
        print("write_neutron_gaps: wrote the list into %s" % REFERENCE)
    else:
        print("write_neutron_gaps: %s unchanged" % REFERENCE)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
