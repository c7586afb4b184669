#!/usr/bin/python3
"""The list of isotopes without neutron data in the card reference (tools/write_neutron_gaps.py)
on copies of the shipped manifest and of docs/CARDS.md in a scratch tree:
  - the shipped manifest less its Pb-206 line (as once that isotope has data) fails --check,
    naming the command that writes the list; written, the list lacks Pb-206 and keeps the others,
    and --check passes;
  - a stand-in, an element left without a medium and an evaluation the generator left out each
    appear in the list; a manifest without any isotope missing says so;
  - a count of isotopes that does not match the "missing:" lines, a medium that leaves out an
    isotope no "missing:" line names, an unreadable "missing:" line and a reference without its
    end marker each stop the tool naming the fault, leaving the reference as it was.
usage: check_neutron_gaps.py ROOT
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
TOOL = os.path.join(ROOT, "tools", "write_neutron_gaps.py")
MANIFEST = open(os.path.join(ROOT, "data", "neutron_library", "neuxsc.manifest"),
                encoding="utf-8").read()
REFERENCE = open(os.path.join(ROOT, "docs", "CARDS.md"), encoding="utf-8").read()
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL: " + what)


def run(tree, manifest, reference, *args):
    """Runs the tool on a tree holding the manifest and the reference: (exit code, output, the
    reference afterwards)."""
    if os.path.isdir(tree):
        shutil.rmtree(tree)
    os.makedirs(os.path.join(tree, "data", "neutron_library"))
    os.makedirs(os.path.join(tree, "docs"))
    with open(os.path.join(tree, "data", "neutron_library", "neuxsc.manifest"), "w") as f:
        f.write(manifest)
    with open(os.path.join(tree, "docs", "CARDS.md"), "w") as f:
        f.write(reference)
    p = subprocess.run([sys.executable, TOOL, *args, tree], capture_output=True, text=True)
    with open(os.path.join(tree, "docs", "CARDS.md")) as f:
        return p.returncode, p.stdout + p.stderr, f.read()


def gaps(reference):
    """The lines between the markers."""
    lines = reference.split("\n")
    begin = next(i for i, line in enumerate(lines) if line.startswith("<!-- neutron-gaps:"))
    end = lines.index("<!-- end of neutron-gaps -->")
    return "\n".join(lines[begin + 1:end])


def with_missing(manifest, lines):
    """The manifest with its "missing:" lines (and their count) replaced by lines."""
    head, _, _ = manifest.partition("isotopes without data (")
    top = manifest[len(head):].split("\n")[0]
    count = re.sub(r": \d+$", ": %d" % len(lines), top)
    return head + count + "\n" + "".join("  %s\n" % line for line in lines)


def main():
    work = tempfile.mkdtemp(prefix="neutron_gaps_")
    tree = os.path.join(work, "tree")
    try:
        shipped = [l.strip() for l in MANIFEST.split("\n") if l.startswith("  missing: ")]
        check(len(shipped) >= 1, "no \"missing:\" lines in the shipped manifest")
        code, out, _ = run(tree, MANIFEST, REFERENCE, "--check")
        check(code == 0, "the shipped reference fails against the shipped manifest: " + out)
        # an isotope that came in: the list is stale until written again
        pb = [l for l in shipped if " PB-206 " in l]
        rest = [l for l in shipped if " PB-206 " not in l]
        came_in = with_missing(MANIFEST, rest).replace("; left out: 206:24.1%", "")
        if pb:
            code, out, after = run(tree, came_in, REFERENCE, "--check")
            check(code != 0 and "write_neutron_gaps.py" in out and after == REFERENCE,
                  "a list naming Pb-206 passes against a manifest without it: %d %s" % (code, out))
            code, out, after = run(tree, came_in, REFERENCE)
            check(code == 0 and "Pb-206" not in gaps(after) and "Ni-58" in gaps(after) and
                  "V-50" in gaps(after), "the list written without Pb-206: %s" % gaps(after))
            check(after.replace(gaps(after), "") == REFERENCE.replace(gaps(REFERENCE), ""),
                  "writing the list changed the reference outside its markers")
            code, out, _ = run(tree, came_in, after, "--check")
            check(code == 0, "the written list fails its own check: " + out)
        # the other things the manifest says of isotopes without data
        stand_in = ("missing: CHROMIUM 24 50 CR-50 0.2 CR-52 | its share scatters, captures and "
                    "reacts as CR-52, whose residues are 0.239 % above their own; not produced: "
                    "51Cr from 50Cr(n,g); why: its isotopes with data agree within 15 %")
        cobalt = ("missing: COBALT 27 59 CO-59 100 left-out | neutrons pass its atoms: COBALT is  "
                  "at its natural share, 0 % of its atoms, with its absorption (0 b per atom of "
                  "the element at 0.0253 eV); why: the element has no stable isotope of 1 % or "
                  "more with data")
        other = with_missing(MANIFEST, shipped + [stand_in, cobalt]).replace(
            "evaluations used:\n",
            "evaluations used:\n  left out: neutrons/n-025_Mn_055.endf (not read: KeyError: 2)\n")
        other = other.replace("isotopes without data (", "  COBALT: no natural isotope has data "
                              "or a stand-in: no medium of the element\nisotopes without data (")
        code, out, after = run(tree, other, REFERENCE)
        text = gaps(after)
        check(code == 0 and "| Cr-50 | `CHROMIUM` | 0.2 % | stood in by Cr-52 (its residues 0.239 % "
              "above their own) | 51Cr from 50Cr(n,g) |" in text,
              "the stand-in's row: %d %s %s" % (code, out, text))
        check("`COBALT` has no medium" in text and "| Co-59 | `COBALT` | 100 % | left out; no "
              "isotope of the element has data | - |" in text, "the element without a medium: " + text)
        check("neutrons/n-025_Mn_055.endf (not read: KeyError: 2)" in text,
              "the evaluation left out: " + text)
        whole = re.sub(r"; left out: [^\n]*", "", with_missing(MANIFEST, []))
        code, out, after = run(tree, whole, REFERENCE)
        check(code == 0 and "none is left out or stood in" in gaps(after),
              "a manifest without isotopes missing: %s" % gaps(after))
        # faults: each stops the tool naming it, the reference kept
        count = MANIFEST.replace("left-out | what it means): %d" % len(shipped),
                                 "left-out | what it means): %d" % (len(shipped) + 1))
        unnamed = MANIFEST.replace("natural, 63:69.15% 65:30.85%",
                                   "natural, 63:69.15%; left out: 65:30.85%")
        damaged = MANIFEST.replace(shipped[0], shipped[0].replace(" | ", " "))
        for what, manifest, reference, want in (
                ("a count of isotopes too large", count, REFERENCE, "isotopes without data announced"),
                ("copper leaving out Cu-65 unnamed", unnamed, REFERENCE, "leaves out A = 65"),
                ("a \"missing:\" line without its text", damaged, REFERENCE, "not a line \"missing:"),
                ("a reference without its end marker", MANIFEST,
                 REFERENCE.replace("<!-- end of neutron-gaps -->\n", ""), "end of neutron-gaps")):
            for args in ((), ("--check",)):
                code, out, after = run(tree, manifest, reference, *args)
                check(code != 0 and want in out and after == reference,
                      "%s%s: exit %d, %s" % (what, " (--check)" if args else "", code, out.strip()))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("neutron gaps of the card reference: %d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
