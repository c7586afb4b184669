#!/usr/bin/env bash
# Instructions per transport step of the whole program: electron neutrinos (no interaction, no
# energy loss) fly straight along the axis of 100 iron slabs of 1 cm (bench/slab_step.inp), so
# that every step is a region crossing of the transport loop with its geometry step, bookkeeping
# and event set-up, in one material at one energy.  Callgrind (steady on a busy machine) counts
# the instructions inside the transport of the histories (voran::kaskad: not the progress lines
# and seed records written between histories, whose number depends on the elapsed time); those
# of a run of N histories less those of a one-history run are divided by the steps of the N - 1
# extra histories, counted as the calls of the geometry step (voran::geofar) in the same runs.
# usage: bench/slab_step.sh <voran> [histories] [deck]
set -euo pipefail
exe=$(readlink -f "$1")
nhist=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
input=$(readlink -f "${3:-$here/slab_step.inp}")
work=$(mktemp -d /tmp/voran_slab_XXXXXX)
cd "$work"
deck() { sed "s/^START .*/START     $(printf '%7.1f' "$1")/" "$input"; }
# The instructions of a run and the calls of the geometry step in it.
count() { # <histories> <name>
  mkdir "$2"
  deck "$1" > "$2/deck.inp"
  (cd "$2" && valgrind --tool=callgrind --callgrind-out-file=cg.out --toggle-collect='voran::kaskad(*' "$exe" < deck.inp \
    > /dev/null 2> vg.txt)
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
        target = line.startswith("cfn=") and names.get(m.group(1), "").startswith("voran::geofar(")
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
steps=$((sfull - sone))
if [ "$steps" -le 0 ]; then
  echo "slab step: no steps counted" >&2
  exit 1
fi
printf 'slab step (%s): %d histories, %.1f steps per history, %d instructions per step\n' \
  "$(basename "$input" .inp)" "$nhist" "$(python3 -c "print($steps / ($nhist - 1))")" \
  $(((ifull - ione) / steps))
rm -rf "$work"
