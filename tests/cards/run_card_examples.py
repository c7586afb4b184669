#!/usr/bin/env python3
"""Runs the example cards of the card reference docs/CARDS.md through the program.

usage: run_card_examples.py <source tree> <voran>

Each entry's example (the indented lines after its heading) is put into a small deck: the
common part of deck_header.inp (a geometry of six boxes whose GEOBEGIN line, one body and one
region line are the reference's own examples, materials, a transformation and three meshes that
the examples name), the reference's BEAM and BEAMPOS examples, the example, a START of a few
histories and STOP.  The run must end in order (exit status 0) after its histories ("All cases
handled by Feeder." in the listing), so an example that passes the input but cannot run fails,
and its listing must echo every example card of a keyword of the card table ("Next control
card"). The
cards the reference says stop the run (COMMENT, CRYSTAL, KORVET, DPM-PARA) must stop it, with the
message the reference gives.  The entries that need a deck of their own run in their own decks:
TITLE, GLOBAL and DEFAULTS at the top of the deck with FREE, FIXED and the preprocessor
directives after them; START with BEAM and BEAMPOS; RANDOMIZ (from the seeds of that run) with
OPEN; SOURCE with the beamlet file that the program's own source routine reads; the lattice and
the geometry scan of GEOEND; #include with a file of its own; the cards of
the dual-parton-model generator (XS-TABLE, GLAUB-PAR) with a carbon beam, whose cross-section
table must end the run; SPECSOUR's cosmic rays with GCR-SPE in spheres around the Earth that
hold its emission sphere.  VOXELS needs
a voxel file and is only checked for its columns, as every example card is: each field of the
fixed format holds one word.  The runs go in parallel, each in a temporary folder.
"""
import concurrent.futures
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Cards that stop the run, with the text the run prints.
STOPS = {
    "COMMENT": "The COMMENT card is obsolete",
    "CRYSTAL": "UNSUPPORTED CARD",
    "KORVET": "OPTION RESERVED FOR DEVELOPERS",
    "DPM-PARA": "OPTION RESERVED FOR DEVELOPMENT",
}
# Entries run in decks of their own (or, VOXELS, not run).
OWN_DECK = {"TITLE", "GLOBAL", "DEFAULTS", "FREE", "FIXED", "#define", "#undef", "#if", "#elif",
            "#else", "#endif", "#include", "START", "STOP", "RANDOMIZ", "OPEN", "GEOBEGIN",
            "Bodies", "END", "Regions", "LATTICE", "GEOEND", "VOXELS", "Cards", "XS-TABLE",
            "GLAUB-PAR", "SOURCE", "SPECSOUR"}


def table_keywords(root):
    text = open(os.path.join(root, "src", "records", "cdwrch.hpp"), encoding="utf-8").read()
    return re.findall(r'\{"([^"]+)",\s*\{', text)


def examples(root):
    """The example lines of each entry (the indented lines after its heading)."""
    found, current = {}, None
    for line in open(os.path.join(root, "docs", "CARDS.md"), encoding="utf-8"):
        line = line.rstrip("\n")
        m = re.match(r"#{2,3} (\S+)", line)
        if m:
            current = m.group(1).rstrip(":,")
            continue
        if current and line.startswith("    "):
            found.setdefault(current, []).append(line[4:])
    return found


def column_faults(lines, keywords):
    """Example cards whose fixed-format fields do not each hold one word."""
    faults = []
    for line in lines:
        kw = line[:8].strip()
        if kw not in keywords or kw == "TITLE" or len(line) <= 10:
            continue
        if len(line) > 80:
            faults.append(f"longer than 80 columns: {line}")
            continue
        fields = [line[10 + 10 * i:20 + 10 * i] for i in range(6)] + [line[70:80]]
        if line[8:10].strip():
            faults.append(f"columns 9-10 not blank: {line}")
        for i, f in enumerate(fields):
            if len(f.strip().split()) > 1:
                faults.append(f"field {i + 1} holds two words: {line}")
        # A word that runs over a field boundary shows as a field ending and the next one
        # starting without a blank between them where the next field is not right-justified.
        for b in range(20, 71, 10):
            if b < len(line) and line[b - 1] != " " and line[b] != " " and b < 70:
                faults.append(f"a word runs over column {b}: {line}")
    return faults


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run(voran, deck, workdir=None, files=None):
    """Runs a deck in a fresh folder (or `workdir`); returns (status, output, listing, folder)."""
    folder = workdir or tempfile.mkdtemp(prefix="card_example_")
    for name, text in (files or {}).items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(folder, "deck.inp"), "w", encoding="utf-8") as f:
        f.write(deck)
    with open(os.path.join(folder, "deck.inp"), "rb") as stdin:
        p = subprocess.run([voran], stdin=stdin, cwd=folder, capture_output=True, timeout=600,
                           preexec_fn=no_core)
    listing = ""
    if os.path.exists(os.path.join(folder, "fort.11")):
        listing = open(os.path.join(folder, "fort.11"), errors="replace").read()
    return p.returncode, p.stdout.decode(errors="replace"), listing, folder


def echoes(listing, kw):
    return len(re.findall(r"\*\*\*\*\* Next control card \*\*\*\*\* +" + re.escape(kw) + r"\b",
                          listing))


def main():
    root, voran = sys.argv[1], os.path.abspath(sys.argv[2])
    keywords = set(table_keywords(root))
    ex = examples(root)
    header = open(os.path.join(HERE, "deck_header.inp"), encoding="utf-8").read()
    # The reference's own GEOBEGIN, body and region lines stand in the header.
    for entry in ("GEOBEGIN", "Bodies", "Regions"):
        if not ex.get(entry) or ex[entry][0] not in header:
            sys.exit(f"run_card_examples: the {entry} example is not the line of deck_header.inp")
    title, body = header.split("\n", 2)[:2], header.split("\n", 2)[2]
    faults = column_faults([l for v in ex.values() for l in v], keywords)

    def check(name, deck, expect_stop=None, needs=(), workdir=None, files=None, says=None,
              histories=False):
        status, out, listing, folder = run(voran, deck, workdir, files)
        problems = []
        if histories and status == 0 and "All cases handled by Feeder." not in listing:
            problems.append("the run ended without running its histories")
        if says and says not in out:
            problems.append(f"the run did not say \"{says}\"")
        if expect_stop:
            if status == 0:
                problems.append("the run did not stop")
            elif expect_stop not in out and expect_stop not in listing:
                problems.append(f"the run stopped without \"{expect_stop}\"")
        elif status != 0:
            tail = " | ".join(out.strip().splitlines()[-3:])
            problems.append(f"exit status {status}: {tail}")
        for kw, n in needs:
            if echoes(listing, kw) < n:
                problems.append(f"{kw} not echoed {n} times in the listing")
        if workdir is None:
            shutil.rmtree(folder, ignore_errors=True)
        return [f"{name}: {p}" for p in problems]

    beam = "\n".join(ex["BEAM"] + ex["BEAMPOS"]) + "\n"
    few = "START             3.\n"
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for entry, lines in sorted(ex.items()):
            if entry in OWN_DECK:
                continue
            if entry in STOPS:
                deck = header + "\n".join(lines) + "\nSTOP\n"
                jobs[pool.submit(check, entry, deck, STOPS[entry])] = entry
                continue
            # The beam comes first: an example that defines a source of its own overrides it.
            deck = header + beam + "\n".join(lines) + "\n" + few + "STOP\n"
            kws = [l[:8].strip() for l in lines if l[:8].strip() in keywords]
            needs = [(k, echoes_in(header + beam, k) + kws.count(k)) for k in set(kws)]
            jobs[pool.submit(check, entry, deck, None, needs, None, None, None, True)] = entry
        # TITLE, GLOBAL, DEFAULTS, FREE, FIXED and the directives.
        top = "\n".join(ex["TITLE"] + ex["GLOBAL"] + ex["DEFAULTS"]) + "\n"
        rest = "\n".join(ex["FREE"] + ex["FIXED"] + ex["#define"] + ex["#if"] + ex["#undef"])
        deck = top + body + rest + "\n" + few + "STOP\n"
        jobs[pool.submit(check, "TITLE/GLOBAL/DEFAULTS/FREE/#if", deck, None,
                         [("GLOBAL", 1), ("DEFAULTS", 1), ("BEAM", 1)], None, None, None,
                         True)] = "top"
        # #include.
        deck = header + beam + "\n".join(ex["#include"]) + "\n" + few + "STOP\n"
        inc = {"materials.inp": "MATERIAL          0.        0.      7.87                              STEEL\n"}
        jobs[pool.submit(check, "#include", deck, None, [("MATERIAL", 3)], None, inc, None,
                         True)] = "inc"
        # SOURCE with the program's own source routine, which reads its beamlets from
        # "../sobp.dat": one beamlet of 0.15 GeV protons (the routine multiplies the file's
        # energy by 12) on the axis.
        parent = tempfile.mkdtemp(prefix="card_example_")
        with open(os.path.join(parent, "sobp.dat"), "w", encoding="utf-8") as f:
            f.write("%10.4f%10.4f%10.4f%10.4f%10.4E\n" % (0.0125, 0.0, 0.0, 1.0, 1.0))
        os.mkdir(os.path.join(parent, "run"))
        deck = header + beam + "\n".join(ex["SOURCE"]) + "\n" + few + "STOP\n"
        jobs[pool.submit(check, "SOURCE", deck, None, [("SOURCE", 1)],
                         os.path.join(parent, "run"), None, None, True)] = "source"
        # The cosmic-ray source of SPECSOUR with the spectra of GCR-SPE, in spheres around the
        # Earth that hold its emission sphere.
        cosmic = open(os.path.join(HERE, "deck_cosmic.inp"), encoding="utf-8").read()
        cosmic = cosmic.replace("@SOURCE@\n", "\n".join(ex["GCR-SPE"] + ex["SPECSOUR"]) + "\n")
        jobs[pool.submit(check, "SPECSOUR/GCR-SPE", cosmic, None,
                         [("SPECSOUR", 1), ("GCR-SPE", 1)], None, None, None, True)] = "gcr"
        # The lattice and the geometry scan.
        lattice = open(os.path.join(HERE, "deck_lattice.inp"), encoding="utf-8").read()
        lattice = lattice.replace("@LATTICE@\n", "\n".join(ex["LATTICE"]) + "\n")
        lattice = lattice.replace("@GEOEND@\n", "\n".join(ex["GEOEND"]) + "\n")
        lattice = lattice.replace("STOP\n", beam + few + "STOP\n")
        jobs[pool.submit(check, "LATTICE/GEOEND", lattice, None, [("ROT-DEFI", 1)], None, None,
                         None, True)] = "lat"
        # The dual-parton-model generator's own cards, with a carbon beam: its cross-section
        # table ends the run.
        ion = ("BEAM            -10.                                                  HEAVYION\n"
               "HI-PROPE          6.       12.\n")
        deck = header + ion + "\n".join(ex["Cards"]) + "\n"
        jobs[pool.submit(check, "Cards of the dual-parton-model generator", deck,
                         None, [("KANLIX", 1)], None, None,
                         "cross-section table run finished")] = "dpm"
        results = []
        for f in concurrent.futures.as_completed(jobs):
            results += f.result()
    # START, then RANDOMIZ from its final seeds with OPEN: one folder, in order.
    folder = tempfile.mkdtemp(prefix="card_example_")
    results += check("START/STOP", header + beam + "\n".join(ex["START"] + ex["STOP"]) + "\n",
                     None, [("START", 1), ("STOP", 1)], folder)
    if os.path.exists(os.path.join(folder, "fort.2")):
        shutil.copy(os.path.join(folder, "fort.2"), os.path.join(folder, "fort.1"))
        deck = (header + "\n".join(ex["RANDOMIZ"] + ex["OPEN"]) + "\n" + beam +
                "START            10.\nSTOP\n")
        results += check("RANDOMIZ/OPEN", deck, None, [("RANDOMIZ", 1), ("OPEN", 1)], folder)
        if not os.path.exists(os.path.join(folder, ex["OPEN"][1].strip())):
            results.append("OPEN: the file named on the line after the card was not written")
    else:
        results.append("START: no seed file fort.2 written")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(parent, ignore_errors=True)

    for line in sorted(faults) + sorted(results):
        print(line)
    n = len(faults) + len(results)
    print(f"run_card_examples: {len(ex)} entries, {n} faults")
    return 1 if n else 0


def echoes_in(text, kw):
    """Cards of keyword kw in a deck text (fixed format, keyword in columns 1-8)."""
    return sum(1 for l in text.splitlines() if l[:8].strip() == kw)


if __name__ == "__main__":
    sys.exit(main())
