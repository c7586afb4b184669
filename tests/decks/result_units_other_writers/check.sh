#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# A matrix of unit clashes: each other writer of a unit (USERDUMP, EVENTDAT binary and formatted,
# EVENTBIN, DEVO's printout and extra output, the dual-parton-model printout of KANLIX WHAT(2),
# the detectors of DETECT on their unit 17, the geometry reader's scratch unit 16, an OPEN
# card's scratch file) against an estimator of each kind on the writer's unit in the form of the
# kind's usual file.  Every run, in a folder of its own, must end with status 0 and write the
# estimator's results in the file that START announced, a file of its own that did not exist
# before (never the other writer's file), with the file header of a result file first; the
# other writer's file must hold none of the estimator's records, and a file of the user found
# in the folder must be left as it was (the printouts then go to a file that START announces).
# An estimator on unit 1 goes past the two seed files.  A binary estimator on a unit that an
# OPEN card named writes that file, with the records of a file of the unit's default name (a
# yield file: the projectile record second).
# Then single runs: EVENTBIN alone announces its unit; a unit beyond the unit numbers is given
# the cure that helps; a dump whose file exists, and a dump, a DEVO output or a KANLIX printout
# on a unit the run cannot give them, stop at their card or at START, before any history.
exec python3 - "$@" <<'PY'
import concurrent.futures, os, re, subprocess, sys

work, exe, here = sys.argv[1], sys.argv[2], sys.argv[3]
deck = open(os.path.join(here, "deck.inp")).read()
head = deck[:deck.index("USRBIN ")]


def card(kw, *fields, sdum=""):
    return kw.ljust(10) + "".join(str(f).rjust(10) for f in fields).ljust(60) + sdum


def est(kind, unit):
    u = "%d." % unit
    return {
        "USRBIN": [card("USRBIN", "10.", "ENERGY", u, "20.", "20.", "2.", sdum="Est"),
                   card("USRBIN", "-20.", "-20.", "0.", "1.", "1.", "4.", sdum="&")],
        "USRBDX": [card("USRBDX", "99.", "PROTON", u, "VOID", "TARGET", "1600.", sdum="Est"),
                   card("USRBDX", "1.", "0.", "1.", "0.", "0.", "1.", sdum="&")],
        "USRTRACK": [card("USRTRACK", "-1.", "NEUTRON", u, "TARGET", "3200.", "10.", sdum="Est"),
                     card("USRTRACK", "0.2", "1E-10", sdum="&")],
        "USRYIELD": [card("USRYIELD", "101.", "PROTON", u, "TARGET", "VOID", "1.", sdum="Est"),
                     card("USRYIELD", "10.", "0.", "10.", "10.", "0.", "3.", sdum="&")],
        "RESNUCLE": [card("RESNUCLE", "3.", u, "0.", "0.", "TARGET", "1.", sdum="Est")],
    }[kind]


ion = [card("BEAM", "-0.4", sdum="HEAVYION"), card("HI-PROPE", "6.", "12."),
       card("IONTRANS", "-2.")]
detector = card("DETECT", "0.", "0.", "0.5", "0.0001", "1.", "TARGET", sdum="Det1")
USER = b"a file of the user\n"
# Writer: its cards, the file it writes (None: none of its own, "?" the file START announces for
# it), whether the beam must be an ion, the unit it writes and the estimators meet, the files of
# the user in the folder before the run, and the label of its line in START's list.
writers = {
    "USERDUMP": ([card("USERDUMP", "100.", "21.", "3.", sdum="dump")], "dump", False, 21, [], ""),
    "EVENTDAT binary": ([card("EVENTDAT", "-21.", sdum="events")], "events", False, 21, [], ""),
    "EVENTDAT formatted": ([card("EVENTDAT", "21.", sdum="events")], "events", False, 21, [], ""),
    "EVENTBIN": ([card("EVENTBIN", "10.", "ENERGY", "-21.", "20.", "20.", "2.", sdum="Ev"),
                  card("EVENTBIN", "-20.", "-20.", "0.", "1.", "1.", "4.", sdum="&")],
                 "fort.21", False, 21, [], ""),
    "DEVO": ([card("DEVO", "", "", "", "", "", "21.")], "fort.21", True, 21, [], ""),
    "DEVO printout": ([card("DEVO", "", "", "", "", "21.")], "fort.21", True, 21, [], ""),
    "DETECT": ([detector], "fort.17", False, 17, [], ""),
    "geometry scratch": ([], None, False, 16, [], ""),
    "OPEN scratch": ([card("OPEN", "-21.", sdum="SCRATCH")], None, False, 21, [], ""),
    "DEVO printout, user's file": ([card("DEVO", "", "", "", "", "21.")], "?", True, 21,
                                   ["fort.21"], "DEVO printout"),
    "DEVO extra output, user's file": ([card("DEVO", "", "", "", "", "", "21.")], "?", True, 21,
                                       ["fort.21", "fort.22"], "DEVO extra output"),
    "KANLIX printout, user's file": ([card("KANLIX", "", "21.")], "?", False, 21, ["fort.21"],
                                     ""),
    "DETECT, user's file": ([detector], "?", False, 17, ["fort.17"], "DETECT detector file n.   1"),
}
# OPEN names the file of the estimator's own unit.
own = {"OPEN": [card("OPEN", "-21.", sdum="NEW"), "mine.dat"]}
estimators = [("USRBIN", -1), ("USRBIN", 1), ("USRBDX", -1), ("USRTRACK", 1), ("USRYIELD", -1),
              ("RESNUCLE", -1)]
cases = [(w, k, s * writers[w][3]) for w in writers for k, s in estimators
         if not (w == "OPEN scratch" and s > 0)]
cases += [("seed files", "USRBIN", -1), ("seed files", "USRTRACK", 2)]
cases += [("OPEN", k, 21 * s) for k, s in estimators if s < 0]


def records(path):
    data, recs, i = open(path, "rb").read(), [], 0
    while i + 4 <= len(data):
        n = int.from_bytes(data[i:i + 4], "little")
        if i + 8 + n > len(data) or data[i + 4 + n:i + 8 + n] != data[i:i + 4]:
            return None
        recs.append(data[i + 4:i + 4 + n])
        i += n + 8
    return recs if i == len(data) else None


def run(name, text, pre=(), again=False):
    """Runs the deck in a folder of its own (twice when `again`); the folder, status, output."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    for f in pre:
        with open(os.path.join(folder, f), "wb") as out:
            out.write(USER)
    with open(os.path.join(folder, "deck.inp"), "w") as f:
        f.write(text)
    env = {k: v for k, v in os.environ.items() if k != "VRUPRO"}
    for _ in range(2 if again else 1):
        with open(os.path.join(folder, "deck.inp")) as stdin:
            p = subprocess.run([exe], stdin=stdin, cwd=folder, capture_output=True, env=env,
                               timeout=600)
    return folder, p.returncode, p.stdout.decode(errors="replace")


def deck_with(cards, needs_ion=False):
    text = head
    if needs_ion:
        text = text.replace(card("BEAM", "-0.2", sdum="PROTON").rstrip(), "\n".join(ion))
    return text + "\n".join(cards) + "\n" + card("START", "2.") + "\nSTOP\n"


def one(case):
    writer, kind, unit = case
    name = "%s-%s%d" % (writer.replace(" ", "_").replace(",", "").replace("'", ""), kind, unit)
    cards, other, needs_ion, _, pre, label = writers.get(
        writer, (own.get(writer, []), None, False, 0, [], ""))
    folder, status, out = run(name, deck_with(cards + est(kind, unit), needs_ion), pre)
    faults = []
    if status != 0:
        return ["%s: exit status %d: %s" % (name, status, " | ".join(out.splitlines()[-3:]))]
    m = re.search(r'"Est": unit (\d+), (?:file (\S+?))(?:,|$)', out, re.M)
    if not m:
        return ["%s: START announced no file for the estimator" % name]
    file = m.group(2)
    for f in pre:
        if open(os.path.join(folder, f), "rb").read() != USER:
            faults.append("%s: the user's %s was written over" % (name, f))
        if file == f:
            faults.append("%s: results announced in the user's %s" % (name, f))
    if other == "?":
        w = re.search(r"^ \*\*\*   %s: unit (\d+), file (\S+?)(?:,|$)" % re.escape(label or writer
                      .split(",")[0]), out, re.M)
        other = w.group(2) if w else None
        if label and not w:
            faults.append("%s: START announced no file for the %s" % (name, label))
        elif other and (other in pre or not os.path.getsize(os.path.join(folder, other))):
            faults.append("%s: the %s is not in the file %s that START announced" % (name, label,
                                                                                   other))
    if writer == "seed files":
        if file in ("fort.1", "fort.2"):
            faults.append("%s: results announced in the seed file %s" % (name, file))
    elif writer == "OPEN":
        if file != "mine.dat":
            faults.append("%s: results announced in %s, not in the OPEN card's file" % (name, file))
    elif file == other:
        faults.append("%s: results announced in the %s file %s" % (name, writer, file))
    if " go to unit " in out:
        faults.append("%s: the results moved after START" % name)
    path = os.path.join(folder, file)
    if not os.path.exists(path):
        return faults + ["%s: the announced %s was not written" % (name, file)]
    if unit < 0:
        recs = records(path)
        if not recs or len(recs[0]) != 128:
            faults.append("%s: %s does not begin with the header of a result file" % (name, file))
        elif not any(b"Est       " in r for r in recs):
            faults.append("%s: %s holds no record of the estimator" % (name, file))
        elif kind == "USRYIELD" and len(recs[1]) != 28:
            faults.append("%s: %s has no projectile record after its header" % (name, file))
    elif "Total number of particles followed" not in open(path, errors="replace").read():
        faults.append("%s: %s does not begin with the header of a result file" % (name, file))
    if other and os.path.exists(os.path.join(folder, other)):
        if b"Est       " in open(os.path.join(folder, other), "rb").read():
            faults.append("%s: the %s file %s holds the estimator's records" % (name, writer,
                                                                                other))
    if writer.startswith("DETECT"):
        recs = records(os.path.join(folder, other)) if other else None
        if not recs or not any(b"Det1" in r for r in recs):
            faults.append("%s: the detector is not in %s" % (name, other))
    return faults


# Single runs: the cards, the exit status wanted (nonzero: the run stops at the card or at
# START, before any history), the line START or the stop must say, a text it must not say.
at_start = ("at the input card:", "START")
singles = [
    ("EVENTBIN alone", [card("EVENTBIN", "10.", "ENERGY", "-24.", "20.", "20.", "2.", sdum="Ev"),
                        card("EVENTBIN", "-20.", "-20.", "0.", "1.", "1.", "4.", sdum="&")],
     False, False, 0, ' ***   EVENTBIN binning n.   1 "Ev": unit 24, file fort.24', None),
    ("unit beyond 99", est("USRBIN", -100), False, False, 1,
     "Give the card a unit number of at most 90", "Move the earlier files"),
    ("dump file of an earlier run", [card("USERDUMP", "100.", "50.", sdum="dump")], False, True,
     1, 'the dump file "dump" exists already', None),
    ("dump on the listing", [card("USERDUMP", "100.", "11.", sdum="dump")], False, False, 1,
     "USERDUMP card: WHAT(2) = 11, the dump unit, is the unit of the listing", None),
    ("dump on the standard output", [card("USERDUMP", "100.", "6.", sdum="dump")], False, False,
     1, "USERDUMP card: WHAT(2) = 6, the dump unit, is the unit of the standard output", None),
    ("DEVO printout on the deck", [card("DEVO", "", "", "", "", "5.")], True, False, 1,
     "DEVO card: WHAT(5) = 5 is the unit of the input deck", None),
    ("DEVO extra output on the deck", [card("DEVO", "", "", "", "", "", "5.")], True, False, 1,
     "DEVO card: WHAT(6) = 5 is the unit of the input deck", None),
]


def single(case):
    what, cards, needs_ion, again, want, line, never = case
    name = "single-" + what.replace(" ", "_")
    folder, status, out = run(name, deck_with(cards, needs_ion), again=again)
    faults = []
    if (status != 0) != (want != 0):
        faults.append("%s: exit status %d" % (name, status))
    if line not in out:
        faults.append("%s: standard output does not say %r" % (name, line))
    if never and never in out:
        faults.append("%s: standard output says %r" % (name, never))
    if want != 0 and "while the histories ran" in out:
        faults.append("%s: the run stopped in its histories" % name)
    if again and not (at_start[0] in out and "\n " + at_start[1] in out):
        faults.append("%s: the second run did not stop at START" % name)
    if again and os.path.getsize(os.path.join(folder, "dump")) == 0:
        faults.append("%s: the first run's dump was written over" % name)
    return faults


faults = []
with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
    for f in pool.map(one, cases):
        faults += f
    for f in pool.map(single, singles):
        faults += f
for f in faults:
    print(f)
print("result_units_other_writers: %d cases, %d single runs, %d faults" % (len(cases),
                                                                          len(singles),
                                                                          len(faults)))
sys.exit(1 if faults else 0)
PY
