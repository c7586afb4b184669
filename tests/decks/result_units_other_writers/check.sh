#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# A matrix of unit clashes: each other writer of a unit (USERDUMP, EVENTDAT binary and formatted,
# EVENTBIN, DEVO's extra output) on unit 21, against an estimator of each kind on unit 21 in the
# form of the kind's usual file.  Every run, in a folder of its own, must end with status 0 and
# write the estimator's results in the file that START announced, a file of its own that did not
# exist before (never the other writer's file), with the file header of a result file first; the
# other writer's file must hold none of the estimator's records.  An estimator on unit 1 goes past
# the two seed files.  A binary estimator on a unit that an OPEN card named writes that file, with
# the records of a file of the unit's default name (a yield file: the projectile record second).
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
# Writer: its cards, the file it writes, whether the beam must be an ion.
writers = {
    "USERDUMP": ([card("USERDUMP", "100.", "21.", "3.", sdum="dump")], "dump", False),
    "EVENTDAT binary": ([card("EVENTDAT", "-21.", sdum="events")], "events", False),
    "EVENTDAT formatted": ([card("EVENTDAT", "21.", sdum="events")], "events", False),
    "EVENTBIN": ([card("EVENTBIN", "10.", "ENERGY", "-21.", "20.", "20.", "2.", sdum="Ev"),
                  card("EVENTBIN", "-20.", "-20.", "0.", "1.", "1.", "4.", sdum="&")],
                 "fort.21", False),
    "DEVO": ([card("DEVO", "", "", "", "", "", "21.")], "fort.21", True),
}
# OPEN names the file of the estimator's own unit.
own = {"OPEN": [card("OPEN", "-21.", sdum="NEW"), "mine.dat"]}
estimators = [("USRBIN", -21), ("USRBIN", 21), ("USRBDX", -21), ("USRTRACK", 21),
              ("USRYIELD", -21), ("RESNUCLE", -21)]
cases = [(w, k, u) for w in writers for k, u in estimators]
cases += [("seed files", "USRBIN", -1), ("seed files", "USRTRACK", 2)]
cases += [("OPEN", k, u) for k, u in estimators if u < 0]


def records(path):
    data, recs, i = open(path, "rb").read(), [], 0
    while i + 4 <= len(data):
        n = int.from_bytes(data[i:i + 4], "little")
        if i + 8 + n > len(data) or data[i + 4 + n:i + 8 + n] != data[i:i + 4]:
            return None
        recs.append(data[i + 4:i + 4 + n])
        i += n + 8
    return recs if i == len(data) else None


def one(case):
    writer, kind, unit = case
    name = "%s-%s%d" % (writer.replace(" ", "_"), kind, unit)
    folder = os.path.join(work, name)
    os.mkdir(folder)
    cards, other, needs_ion = writers.get(writer, (own.get(writer, []), None, False))
    text = head
    if needs_ion:
        text = text.replace(card("BEAM", "-0.2", sdum="PROTON").rstrip(), "\n".join(ion))
    text += "\n".join(cards + est(kind, unit)) + "\n" + card("START", "2.") + "\nSTOP\n"
    with open(os.path.join(folder, "deck.inp"), "w") as f:
        f.write(text)
    env = {k: v for k, v in os.environ.items() if k != "VRUPRO"}
    with open(os.path.join(folder, "deck.inp")) as stdin:
        p = subprocess.run([exe], stdin=stdin, cwd=folder, capture_output=True, env=env,
                           timeout=600)
    out = p.stdout.decode(errors="replace")
    faults = []
    if p.returncode != 0:
        return ["%s: exit status %d: %s" % (name, p.returncode, " | ".join(out.splitlines()[-3:]))]
    m = re.search(r'"Est": unit (\d+), (?:file (\S+?))(?:,|$)', out, re.M)
    if not m:
        return ["%s: START announced no file for the estimator" % name]
    file = m.group(2)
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
    return faults


faults = []
with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
    for f in pool.map(one, cases):
        faults += f
for f in faults:
    print(f)
print("result_units_other_writers: %d cases, %d faults" % (len(cases), len(faults)))
sys.exit(1 if faults else 0)
PY
