#!/usr/bin/env bash
# START names, on standard output and in the listing, every isotope of a natural element of the
# run that the library stands in or leaves out, as the manifest beside the library lists it: the
# element with the materials it is in (potassium in the concrete too), the isotope, its share,
# the stand-in or "left out", and what it means.  Nickel (no data of Ni-58 and Ni-60) and lead (no
# data of Pb-206) lack isotopes in every library shipped; no trace or radioactive isotope (K-40)
# stands in.  The listing's material table keeps its rows and marks those elements under them,
# every row of them (material 3, NI, a nickel by the user's name, included) and no other.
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
users = {"POTASSIU": "POTASSIU, CONCRETE", "CALCIUM": "CALCIUM, CONCRETE", "IRON": "IRON, CONCRETE",
         "HYDROGEN": "HYDROGEN, CONCRETE", "NICKEL": "NICKEL", "LEAD": "LEAD"}
# (nickel is named twice: as the medium of NI, and of NICKEL; the check looks for the second)
gaps = [l[len("  missing: "):] for l in manifest if l.startswith("  missing: ")]
named = 0
for text in (out, listing):
    start = [i for i, l in enumerate(text) if "does not hold whole" in l]
    need(len(start) == 1, "announcement not once: %d" % len(start))
    if not start:
        continue
    end = [i for i, l in enumerate(text) if "correspondence table are marked ^^^" in l]
    need(len(end) == 1 and end[0] > start[0], "the announcement does not end with the table's mark")
    block = text[start[0]:end[0] + 1 if end else start[0] + 1]
    for g in gaps:
        head, body = g.split(" | ", 1)
        element, z, a, iso, share, standin = head.split()
        if element not in users:
            continue
        named += 1
        title = "     %s (Z = %s), in %s:" % (element, z, users[element])
        need(title in block, "element line %r missing" % title)
        what = "left out" if standin == "left-out" else "stood in by " + standin
        line = "       %s, %s %% of the element: %s" % (iso, share, what)
        need(line in block, "isotope line %r missing" % line)
        k = block.index(line) if line in block else 0
        for n, clause in enumerate(body.split("; ")):
            need(block[k + 1 + n] == "         " + clause, "clause %r of %s missing" % (clause, iso))
    joined = "\n".join(block)
    for want in ("       NI-58, 68.0769 % of the element: left out",
                 "       NI-60, 26.2231 % of the element: left out",
                 "       PB-206, 24.1 % of the element: left out", "58Co from 58Ni(n,p)",
                 "60Co from 60Ni(n,p)", "neutrons pass its atoms: NICKEL is NI-61 NI-62 NI-64"):
        need(want in joined, "%r not said" % want)
    need("stood in by K-40" not in joined, "K-40 stands in")
    need("OXYGEN" not in joined and "SILICON" not in joined, "a whole element named")
need(named >= 6, "only %d isotope lines of the run's elements in the manifest" % (named // 2))
# the material table: every row in its format; under the row of every natural element whose
# isotopes the manifest lists as without data, the mark naming them, and under no other row a
# mark.  Material 3 is NI, a user's name for nickel: it takes the library's NICKEL and is marked
# too, as the first material of the table.
gapped = {}
for g in gaps:
    element, z, a, iso, share, standin = g.split(" | ", 1)[0].split()
    what = "left out" if standin == "left-out" else "as " + standin
    gapped.setdefault(int(z), (element, []))[1].append("%s %s %% %s" % (iso, share, what))
rows = [i for i, l in enumerate(listing)
        if len(l) == 97 and l[4:10].strip().isdigit() and l[26:30] == "    "]
names = {listing[i][18:26].strip(): i for i in rows}
for element in ("NI", "NICKEL", "LEAD", "POTASSIU", "SILICON", "OXYGEN"):
    need(element in names, "no table row of %s" % element)
need(any(listing[i][4:10].strip() == "3" for i in rows), "no table row of material 3")
marked = []
for i in rows:
    row = listing[i]
    z, a = int(row[62:72]), int(row[75:85])
    after = listing[i + 2] if i + 2 < len(listing) else ""
    if a == -2 and z in gapped:
        element, notes = gapped[z]
        want = "            ^^^ %s is not the natural element: %s" % (element, ", ".join(notes))
        need(listing[i + 1] == "" and after == want,
             "row %r not marked: %r, not %r" % (row[4:26], after, want))
        marked.append(row[18:26].strip())
    else:
        need("^^^" not in after, "row %r marked: %r" % (row[4:26], after))
need(sorted(marked) == ["LEAD", "NI", "NICKEL"], "marked rows %s" % marked)
for f in fails:
    print(f)
sys.exit(1 if fails else 0)
PY
