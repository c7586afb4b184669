#!/usr/bin/env bash
# Every angular code of the yield estimator against a boundary current over the same solid
# angle, for a table of beam angles: the deck's beam of 1 GeV protons in vacuum, turned to the
# angle t0 to the z axis, crosses the plane z = 0 once per primary.  For each code (14 and 24
# the laboratory angle, 15 and 25 the centre-of-mass angle, 17 and 37 the weighted laboratory
# angle; the second of each pair in degrees) one estimator bins the angle in five bins around
# t0 within a window of kinetic energy, and one takes a window of the angle around t0 with the
# kinetic energy in one bin.  The bin or window that holds t0, from t0 - d to t0 + d, must
# equal the current through the plane per GeV and per steradian over the solid angle
# 2 pi (cos(t0 - d) - cos(t0 + d)), the other bins must be empty: the weighted codes count
# 1 / (2 pi sin t) per particle over a width in radians, which gives the same to (sin d) / d.
# The angles 0.5 and 1.2 rad put the window on both sides of 0.94 rad, where the solid angle
# of a window is worked out in two ways.  In these cases BEAMDEF gives a projectile of
# negligible momentum, so that the centre-of-mass frame is the laboratory; in the last one the
# frame is that of a 2 GeV/c proton on a proton at rest, the centre-of-mass codes take their
# bins and window around the proton's angle t* in that frame, and the count they give over
# their solid angle 2 pi (cos(t* - d) - cos(t* + d)) must be the current's over its own.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
exe=$2
deck=$3
tools=$(cd "$deck/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$exe" "$deck/deck.inp" "$tools" <<'PY'
import math, os, re, subprocess, sys
work, exe, template, tools = sys.argv[1:5]
sys.path.insert(0, tools)
import voran_results as vr

D = 0.01  # half-width of the bin or window around the beam's angle, rad
CODES = [  # (code, in degrees, weighted)
    (14, False, False), (15, False, False), (17, False, True),
    (24, True, False), (25, True, False), (37, True, True),
]
# (beam angle t0 in rad, momentum of the BEAMDEF projectile in GeV/c)
CASES = [(0.5, 1e-9), (1.2, 1e-9), (0.5, 2.0)]
M = 0.938272  # proton mass, GeV
T = 1.0  # the beam's kinetic energy, GeV

def cms_angle(t0, p_frame):
    """The beam proton's polar angle in the centre-of-mass frame of a proton of momentum p_frame
    along z on a proton at rest."""
    e_frame = math.hypot(p_frame, M)
    beta = p_frame / (e_frame + M)
    gamma = 1 / math.sqrt(1 - beta * beta)
    e = T + M
    p = math.sqrt(e * e - M * M)
    return math.atan2(p * math.sin(t0), gamma * (p * math.cos(t0) - beta * e))
base = open(template).read()

def centre(code, t0, p_frame):
    """The angle around which the estimators of a code take their bins and window."""
    return cms_angle(t0, p_frame) if code in (15, 25) else t0

def cards(t0, p_frame):
    """The estimator cards for beam angle t0: per code one binned and one window estimator,
    then the current."""
    out = []
    for code, degrees, _ in CODES:
        f = 180 / math.pi if degrees else 1.0
        c = centre(code, t0, p_frame)
        lo, hi = (c - 5 * D) * f, (c + 5 * D) * f
        out += [f"USRYIELD {code + 100} PROTON -26 UP DOWN 1 B{code}",
                f"USRYIELD {hi!r} {lo!r} 5 1.5 0.5 3 &"]
        lo, hi = (c - D) * f, (c + D) * f
        out += [f"USRYIELD {1 + 100 * code} PROTON -26 UP DOWN 1 W{code}",
                f"USRYIELD 1.5 0.5 1 {hi!r} {lo!r} 3 &"]
    om_lo = 2 * math.pi * (1 - math.cos(t0 - D))
    om_hi = 2 * math.pi * (1 - math.cos(t0 + D))
    out += ["USRBDX 1 PROTON -21 UP DOWN 1 Cur", f"USRBDX 1.5 0.5 1 {om_hi!r} {om_lo!r} 1 &"]
    return "\n".join(out)

failures = 0
for t0, p_frame in CASES:
    text = re.sub(r"(?ms)^\* estimators$.*?^\* end of estimators$",
                  lambda m: cards(t0, p_frame), base)
    text = text.replace("USRYIELD 1 1 1e-9 0 0 1 BEAMDEF", f"USRYIELD 1 1 {p_frame!r} 0 0 1 BEAMDEF")
    text = re.sub(r"(?m)^BEAMPOS .*$", f"BEAMPOS 0.0 0.0 -1.0 {math.sin(t0)!r} 0.0", text)
    run = os.path.join(work, f"angle_{t0}_{p_frame}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if r.returncode != 0:
        print(f"t0 {t0}: exit status {r.returncode}: {r.stdout.decode(errors='replace')[-400:]}")
        failures += 1
        continue
    (current,) = vr.load(os.path.join(run, "fort.21"))
    want = float(current.values.flat[0])
    solid = 2 * math.pi * (math.cos(t0 - D) - math.cos(t0 + D))
    if abs(want * solid - 1) > 1e-6:
        print(f"t0 {t0}: current {want} per GeV per sr, not one proton over {solid} sr")
        failures += 1
    yields = {y.name: y for y in vr.load(os.path.join(run, "fort.26"))}
    for code, _, weighted in CODES:
        tolerance = (1 - math.sin(D) / D if weighted else 0) + 1e-5
        c = centre(code, t0, p_frame)
        own = 2 * math.pi * (math.cos(c - D) - math.cos(c + D))
        for name in (f"B{code}", f"W{code}"):
            values = [float(v) for v in yields[name].values.flat]
            held = values[2] if name[0] == "B" else values[0]
            others = values[:2] + values[3:] if name[0] == "B" else []
            if abs(held * own / (want * solid) - 1) > tolerance or any(v != 0 for v in others):
                print(f"t0 {t0}, frame {p_frame} GeV/c, code {code} {name}: {values} per GeV per"
                      f" sr over {own} sr, the current {want} over {solid} sr")
                failures += 1
print(f"yield angular codes: {len(CASES)} cases x {len(CODES)} codes, {failures} failures")
sys.exit(1 if failures else 0)
PY
