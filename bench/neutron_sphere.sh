#!/usr/bin/env bash
# Whole-run benchmark of the track-length estimators: isotropic 2 MeV neutrons at the centre of
# a water sphere of 22 concentric shells, each with three USRTRACK estimators (neutron and photon
# fluence in logarithmic bins, all particles in linear bins: 66 estimators,
# bench/neutron_sphere.inp). Callgrind (steady on a busy machine) counts the instructions inside
# the transport of the histories (voran::kaskad: not the progress lines and seed records written
# between histories); those of a run of N histories less those of a one-history run, divided by
# N - 1, are the instructions per primary. The calls of the track-length scoring entry
# (voran::usrsct) in the same runs give the scored steps per primary. The wall time of the run
# of N histories is the shortest of three native runs.
# usage: bench/neutron_sphere.sh <voran> [histories] [deck]
set -euo pipefail
exe=$(readlink -f "$1")
nhist=${2:-100}
here=$(cd "$(dirname "$0")" && pwd)
input=$(readlink -f "${3:-$here/neutron_sphere.inp}")
work=$(mktemp -d /tmp/voran_sphere_XXXXXX)
cd "$work"
deck() { sed "s/^START .*/START     $(printf '%7.1f' "$1")/" "$input"; }
# The instructions of a run and the calls of the track-length scoring entry in it.
count() { # <histories> <name>
  mkdir "$2"
  deck "$1" > "$2/deck.inp"
  (cd "$2" && valgrind --tool=callgrind --callgrind-out-file=cg.out \
    --toggle-collect='voran::kaskad(*' "$exe" < deck.inp > /dev/null 2> vg.txt)
  python3 - "$2/cg.out" <<'PY'
import re, sys
names, total, calls, target = {}, 0, 0, None
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"^(summary|totals): (\d+)", line)
    if m and total == 0:
        total = int(m.group(2))
    m = re.match(r"^c?fn=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(2):
            names[m.group(1)] = m.group(2)
        target = line.startswith("cfn=") and names.get(m.group(1), "").startswith("voran::usrsct(")
        continue
    m = re.match(r"^calls=(\d+)", line)
    if m and target:
        calls += int(m.group(1))
        target = False
print(total, calls)
PY
}
read -r ifull sfull < <(count "$nhist" full)
read -r ione sone < <(count 1 one)
best=1e9
for _ in 1 2 3; do
  t0=$(date +%s.%N); (cd full && "$exe" < deck.inp > /dev/null 2>&1); t1=$(date +%s.%N)
  best=$(python3 -c "print(min($best, $t1 - $t0))")
done
printf 'neutron sphere (%s): %d histories, %.0f scored steps per primary, %d instructions per primary, %.3f s\n' \
  "$(basename "$input" .inp)" "$nhist" "$(python3 -c "print(($sfull - $sone) / ($nhist - 1))")" \
  $(((ifull - ione) / (nhist - 1))) "$best"
rm -rf "$work"
