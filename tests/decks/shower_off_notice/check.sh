#!/usr/bin/env bash
# The START notice of the shower left off by the set of defaults, for a table of DEFAULTS sets
# and WYD cards: the sets that leave the shower off are named, on standard output as in the
# listing; the sets that transport it, a WYD card that switches it on, and a WYD-OFF card (the
# user's own choice) give no notice.
set -u
work=$1 exe=$2 deck=$3
/usr/bin/python3 - "$work" "$exe" "$deck/deck.inp" <<'PY'
import os, re, subprocess, sys
work, exe, template = sys.argv[1:4]
deck = open(template).read()
HEAD = " *** DEFAULTS {} leaves the electromagnetic shower off"
ANY = " *** DEFAULTS "
# (DEFAULTS set, card after it or "", the set the notice names or None for no notice)
CASES = [
    ("SHIELDIN", "", "SHIELDIN"),
    ("NEUTRONS", "", "NEUTRONS"),
    ("EET-TRAN", "", "EET-TRAN"),
    ("EET/TRAN", "", "EET/TRAN"),
    ("OLD-DEFA", "", "OLD-DEFA"),
    ("SHIELDIN", "WYD", None),
    ("SHIELDIN", "WYD-OFF", None),
    ("NEW-DEFA", "", None),
    ("PRECISIO", "", None),
]
failures = 0
for name, card, named in CASES:
    text = re.sub(r"(?m)^DEFAULTS .*$", f"{'DEFAULTS':<70}{name:<10}", deck)
    if card:
        sdum = "WYD-OFF" if card == "WYD-OFF" else ""
        text = re.sub(r"(?m)^BEAM ", f"{'WYD':<70}{sdum:<10}\nBEAM ", text, count=1)
    run = os.path.join(work, f"case_{name.replace('/', '_')}_{card}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if r.returncode != 0:
        print(f"{name} {card}: exit status {r.returncode}")
        failures += 1
        continue
    for where, got in (("listing", open(os.path.join(run, "fort.11"), errors="replace").read()),
                       ("standard output", r.stdout.decode(errors="replace"))):
        notices = [l for l in got.split("\n") if l.startswith(ANY)]
        want = [] if named is None else [HEAD.format(named)]
        if [l[:len(w)] for l, w in zip(notices, want)] != want or len(notices) != len(want):
            print(f"{name} {card}, {where}: notices {notices!r}, expected {want!r}")
            failures += 1
print(f"shower-off notice: {len(CASES)} cases, {failures} failures")
sys.exit(1 if failures else 0)
PY
