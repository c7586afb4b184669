#!/usr/bin/env bash
# Neutron balance of the deck's water sphere: the absorptions (every residual nucleus of the
# sphere but 1H and 4He, which are particles out of a reaction, not what it leaves: 2H, 3H, the
# oxygen isotopes' capture residues and those of their (n,alpha)) plus the neutrons leaving the
# sphere (the USRBDX one-way current times the area and the 2 pi sr of its single angular bin)
# must be 1 per source neutron, within four standard errors, in four modes: the groups and
# point-wise data (LOW-NEUT WHAT(6) = 1), each with the default non-analogue absorption of the
# thermal groups (survival 0.95 where the water's is about 0.993: the weight grows by about 5 %
# a collision, capped at the reference weight, so a run's result spreads widely) and with
# analogue absorption (LOW-BIAS group limit 261).  Eight runs of 5000 histories per mode
# (RANDOMIZ seeds 2001 .. 2008); the standard error is that of their spread, at least the
# 1e-4 that the four digits of the result files allow.  The modes must also agree with each
# other within four combined standard errors, in the sum and in the leakage alone (which with
# analogue absorption is what the balance tests of the transport: the share of the source
# neutrons the water keeps).
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
lowneut='LOW-NEUT        260.       42.      0.02        0.       31.        1.'
analogue='LOW-BIAS          0.      261.        0.   BLKHOLE    WATERS'
for mode in groups-default groups-analogue pw-default pw-analogue; do
  for seed in 2001 2002 2003 2004 2005 2006 2007 2008; do
    dir="$work/$mode-$seed"
    mkdir -p "$dir"
    extra="RANDOMIZ         1.$(printf '%10s' "$seed.")"
    case $mode in pw-*) extra="$extra\n$lowneut" ;; esac
    case $mode in *-analogue) extra="$extra\n$analogue" ;; esac
    sed -e "s/^START         1000.0/$extra\nSTART         5000.0/" "$folder/deck.inp" > "$dir/deck.inp"
    printf '%040d\n' 0 > "$dir/fort.1"
    (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) ||
      { echo "$mode seed $seed: exit status $?"; exit 1; }
  done
done
# The modes are what they say: point-wise hydrogen where asked, analogue absorption where asked.
grep -q 'takes point-wise data' "$work/pw-default-2001/stdout.txt" ||
  { echo "the point-wise run takes no point-wise data"; exit 1; }
if grep -q 'takes point-wise data' "$work/groups-default-2001/stdout.txt"; then
  echo "the group run takes point-wise data"
  exit 1
fi
/usr/bin/python3 - "$work" "$root/tools" <<'PY'
import math, re, statistics, subprocess, sys
work, tools = sys.argv[1:]


def tool(name, path):
    return subprocess.run([sys.executable, f"{tools}/{name}", path], capture_output=True,
                          text=True, check=True).stdout


def balance(d):
    out = tool("read_usrbdx_usrtrack.py", f"{d}/fort.21")
    area = float(re.search(r"area (\S+) cm2", out).group(1))
    lo, hi = map(float, re.search(r"angular bin\(s\) from (\S+) to (\S+) sr", out).groups())
    leak = 0.0
    for line in out.splitlines():
        f = line.split()
        if len(f) == 3 and all(re.match(r"^[-+.\deE]+$", x) for x in f):
            e1, e2, v = map(float, f)
            leak += v * (e2 - e1) * area * (hi - lo)
    absorbed, names = 0.0, []
    for line in tool("read_resnucle.py", f"{d}/fort.22").splitlines():
        m = re.match(r"\s*(\d+[A-Za-z]+)\s+\d+\s+\d+\s+(\S+)$", line)
        if m and m.group(1) not in ("1H", "4He"):
            absorbed += float(m.group(2))
            names.append(m.group(1))
    if "2H" not in names:
        sys.exit(f"{d}: no deuterium among the residual nuclei")
    return leak, absorbed


seeds = range(2001, 2009)
res, leakage = {}, {}
bad = []
for mode in ("groups-default", "groups-analogue", "pw-default", "pw-analogue"):
    runs = [balance(f"{work}/{mode}-{s}") for s in seeds]
    tot = [a + b for a, b in runs]
    mean = statistics.mean(tot)
    se = max(statistics.stdev(tot) / math.sqrt(len(tot)), 1e-4)
    leaks = [a for a, _ in runs]
    leak = statistics.mean(leaks)
    res[mode] = (mean, se)
    leakage[mode] = (leak, statistics.stdev(leaks) / math.sqrt(len(leaks)))
    print(f"{mode}: leakage {leak:.4f} +- {leakage[mode][1]:.4f}, absorptions {mean - leak:.4f},"
          f" sum {mean:.4f} +- {se:.4f} (runs {min(tot):.4f} .. {max(tot):.4f})")
    if not 0.05 < leak < 0.3:
        bad.append(f"{mode}: leakage {leak:.4f} out of range")
    if abs(mean - 1) > 4 * se:
        bad.append(f"{mode}: absorptions plus leakage {mean:.4f} +- {se:.4f}, not 1")
modes = list(res)
for i, a in enumerate(modes):
    for b in modes[i + 1:]:
        (ma, sa), (mb, sb) = res[a], res[b]
        if abs(ma - mb) > 4 * math.hypot(sa, sb):
            bad.append(f"{a} {ma:.4f} and {b} {mb:.4f} differ")
        (la, sla), (lb, slb) = leakage[a], leakage[b]
        if abs(la - lb) > 4 * math.hypot(sla, slb):
            bad.append(f"leakage of {a} {la:.4f} +- {sla:.4f} and of {b} {lb:.4f} +- {slb:.4f} differ")
if bad:
    sys.exit("\n".join(bad))
PY
