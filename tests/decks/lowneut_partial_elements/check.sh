#!/usr/bin/env bash
# START names, on standard output and in the listing, every isotope of a natural element of the
# run that the library stands in or leaves out, as the manifest beside the library lists it: the
# element with the materials it is in, the isotope, its share, the stand-in or "left out" with the
# share the medium lacks, and what it means (vanadium without V-50, tungsten without W-180; the
# concrete's elements are whole, and no trace or radioactive isotope, K-40, stands in).  Then the
# nuclides of the run's media whose data are a model calculation, as the manifest's "model:"
# lines give them (Pb-206, Ni-58, Ni-60 and the tungsten isotopes; not Mn-55 or Ta-181, which the
# run does not hold).  The listing's material table keeps its rows and marks both under them,
# material 3 (NI, a nickel by the user's name, which takes the library's NICKEL) included.
set -euo pipefail
work=$1
out=$work/stdout.txt
fail() { echo "$1"; cat "$out"; exit 1; }
head='^ \*\*\* START: natural elements of the run that the low-energy neutron library (.*/neuxsc\.bin) does not hold whole \(its neuxsc\.manifest\):$'
grep -qE "$head" "$out" || fail "no announcement at START"
lib=$(grep -E "$head" "$out" | sed -E "s|$head|\1|")
python3 - "$out" "$work/fort.11" "${lib%.bin}.manifest" <<'PY'
import sys
out, listing, manifest = (open(p).read().split("\n") for p in sys.argv[1:4])
fails = []
def need(cond, what):
    if not cond:
        fails.append(what)
users = {"VANADIUM": "VANADIUM", "TUNGSTEN": "TUNGSTEN", "NICKEL": "NICKEL", "LEAD": "LEAD",
         "POTASSIU": "POTASSIU, CONCRETE", "IRON": "IRON, CONCRETE"}
gaps = [l[len("  missing: "):] for l in manifest if l.startswith("  missing: ")]
models = [l[len("  model: "):] for l in manifest if l.startswith("  model: ")]


def block_of(text, first, last):
    start = [i for i, l in enumerate(text) if first in l]
    need(len(start) == 1, "%r not once: %d" % (first, len(start)))
    if not start:
        return []
    end = [i for i, l in enumerate(text) if last in l and i > start[0]]
    need(end, "%r does not end with the table's mark" % first)
    return text[start[0]:end[0] + 1 if end else start[0] + 1]


def clauses(block, line, body, what):
    k = block.index(line) if line in block else 0
    for n, clause in enumerate(body.split("; ")):
        need(block[k + 1 + n] == "         " + clause, "clause %r of %s missing" % (clause, what))


named = modelled = 0
for text in (out, listing):
    mark = "correspondence table are marked ^^^"
    block = block_of(text, "does not hold whole", mark)
    for g in gaps:
        head, body = g.split(" | ", 1)
        element, z, a, iso, share, standin = head.split()
        if element not in users:
            continue
        named += 1
        title = "     %s (Z = %s), in %s:" % (element, z, users[element])
        need(title in block, "element line %r missing" % title)
        what = ("left out: the medium lacks these %s %% of the element's atoms, which neither "
                "scatter, capture nor react" % share if standin == "left-out"
                else "stood in by " + standin)
        line = "       %s, %s %% of the element: %s" % (iso, share, what)
        need(line in block, "isotope line %r missing" % line)
        clauses(block, line, body, iso)
    joined = "\n".join(block)
    for want in ("       V-50, 0.25 % of the element: left out", "49V from 50V(n,2n)",
                 "       W-180, 0.12 % of the element: left out"):
        need(want in joined, "%r not said" % want)
    need("stood in by K-40" not in joined, "K-40 stands in")
    for whole in ("OXYGEN", "SILICON", "NICKEL", "LEAD", "POTASSIU", "IRON"):
        need(whole not in joined, "a whole element named: %s" % whole)
    block = block_of(text, "are a model calculation, not an evaluation", mark)
    for m in models:
        head, body = m.split(" | ", 1)
        iso, z, a, share, code = head.split()
        element = {"28": "NICKEL", "82": "LEAD", "74": "TUNGSTEN"}.get(z)
        line = "       %s, %s %% of the element: %s model calculation" % (iso, share, code)
        if element is None:
            need(not any(iso in l for l in block), "%s named, not in the run" % iso)
            continue
        modelled += 1
        need("     %s (Z = %s), in %s:" % (element, z, users[element]) in block,
             "element line of %s missing" % element)
        need(line in block, "model line %r missing" % line)
        clauses(block, line, body, iso)
need(named == 4, "%d isotope lines of the run's elements in the manifest, 2 expected" % (named // 2))
need(modelled == 14, "%d model lines of the run's elements, 7 expected" % (modelled // 2))
# the material table: every row in its format, the marks under the rows they concern
rows = {l[18:26].strip(): i for i, l in enumerate(listing)
        if len(l) == 97 and l[4:10].strip().isdigit() and l[26:30] == "    "}
for element in ("NI", "NICKEL", "LEAD", "VANADIUM", "TUNGSTEN", "POTASSIU", "SILICON", "OXYGEN"):
    need(element in rows, "no table row of %s" % element)
model_mark = "            ^^^ model calculation, not an evaluation: "
for element, marks in (
        ("VANADIUM", ["            ^^^ VANADIUM is not the natural element: V-50 0.25 % left out"]),
        ("NI", [model_mark + "NI-58 68.0769 % (TALYS-2.2), NI-60 26.2231 % (TALYS-2.2)"]),
        ("NICKEL", [model_mark + "NI-58 68.0769 % (TALYS-2.2), NI-60 26.2231 % (TALYS-2.2)"]),
        ("LEAD", [model_mark + "PB-206 24.1 % (TALYS-2.2)"]),
        ("TUNGSTEN", ["            ^^^ TUNGSTEN is not the natural element: W-180 0.12 % left out",
                      model_mark + "W-182 26.5 % (TALYS-2.2), W-183 14.31 % (TALYS-2.2), W-184 "
                      "30.64 % (TALYS-2.2), W-186 28.43 % (TALYS-2.2)"])):
    i = rows.get(element, 0)
    for n, mark in enumerate(marks):
        need(listing[i + 1 + 2 * n] == "" and listing[i + 2 + 2 * n] == mark,
             "%s row not marked: %r" % (element, listing[i + 1:i + 5]))
for element in ("SILICON", "OXYGEN", "POTASSIU"):
    i = rows.get(element, 0)
    need("^^^" not in listing[i + 2], "%s marked" % element)
for f in fails:
    print(f)
sys.exit(1 if fails else 0)
PY
