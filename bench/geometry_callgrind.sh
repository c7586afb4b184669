#!/usr/bin/env bash
# Instructions per boundary crossing of the geometry step, counted by callgrind (stable on a
# busy machine, unlike the wall time): each geometry of bench/geometry_bench.cpp runs its fixed
# number of rays N under callgrind, collecting only inside the geometry step (geofar; the
# location of the ray's start is left out), and the instructions are divided by the boundaries
# the rays crossed.  For the lattice the boundaries also count the lattice-cell changes passed
# within the steps.  These first N rays after reading the geometry include the learning of the
# neighbour lists (a full zone scan at each boundary met for the first time); the run with 2N
# rays, whose first N are the same rays, gives by difference the cost of N rays tracked with
# learned lists, as in the long run of a real simulation ("learned").  The N-ray runs are timed
# natively (the fastest of five) for the nanoseconds per boundary.  At the end, the lattice's
# figures are compared with a plain crossing of the same depth, in the 10 x 10 grid of box
# columns (one level of box regions side by side in a box of air, as the lattice's cells are),
# and with the lattice's cells written out as plain regions.  The annotated profile of each
# geometry is left in <out dir>/<geometry>.callgrind (read it with callgrind_annotate).  The
# instructions are also split by caller into the first step of a ray (set-up of a new step, the
# starting zone's bodies traced afresh) and the steps that continue a ray from a boundary.
# usage: bench/geometry_callgrind.sh <voran_bench> [out dir] [geometry ...]
set -euo pipefail
exe=$(readlink -f "$1")
out=${2:-$(mktemp -d /tmp/voran_callgrind_XXXXXX)}
shift $(( $# < 2 ? $# : 2 ))
geometries=${*:-grid100 spheres100 slabs100 nested lattice plain_cells}
mkdir -p "$out"
cd "$out"
: > figures.txt
count() { # <geometry> <rays> <out file>: callgrind run of that many rays, its instruction count
  valgrind --tool=callgrind --callgrind-out-file="$3" --toggle-collect='voran::geofar(*' \
    "$exe" --benchmark_filter="^BM_geofar_$1/iterations:$2\$" --benchmark_format=json \
    > "$3.json" 2> "$3.valgrind"
  grep -E '^(summary|totals):' "$3" | head -1 | awk '{print $2}'
  # The geometry step's instructions and calls by caller: first step, continuing steps.
  callgrind_annotate --tree=caller --inclusive=yes "$3" 2> /dev/null |
    grep -B3 -E '\*  .*voran::geofar\(' | grep -E '< .*(first|next)_step' |
    sed -E 's/^ *([0-9,]+) .*(first|next)_step.*\(([0-9,]+)x\).*/\2 \1 \3/; s/,//g' > "$3.callers"
}
for g in $geometries; do
  rays=$("$exe" --benchmark_list_tests --benchmark_filter="^BM_geofar_$g/iterations" |
    sed 's/.*iterations://' | sort -n | head -1)
  "$exe" --benchmark_filter="^BM_geofar_$g/iterations:$rays\$" --benchmark_repetitions=5 \
    --benchmark_format=json > "$g.native.json" 2> /dev/null
  ir=$(count "$g" "$rays" "$g.callgrind")
  ir2=$(count "$g" $((2 * rays)) "$g.twice.callgrind")
  python3 - "$g" "$ir" "$g.callgrind.json" "$g.native.json" "$ir2" "$g.twice.callgrind.json" \
    "$g.callgrind.callers" "$g.twice.callgrind.callers" <<'PY' | tee -a figures.txt
import json, sys
g, ir, ir2 = sys.argv[1], int(sys.argv[2]), int(sys.argv[5])
def callers(path):
    c = {}
    for line in open(path):
        kind, instr, calls = line.split()
        c[kind] = (int(instr), int(calls))
    return c
split, split2 = callers(sys.argv[7]), callers(sys.argv[8])
def bounds(path):
    b = json.load(open(path))["benchmarks"][0]
    return b["iterations"], b["per_ray"] * b["iterations"], b["cell_changes"] * b["iterations"]
rays, crossings, cells = bounds(sys.argv[3])
_, crossings2, cells2 = bounds(sys.argv[6])
bnds = crossings + cells
learned = (ir2 - ir) / (crossings2 + cells2 - bnds)
runs = [r for r in json.load(open(sys.argv[4]))["benchmarks"] if r.get("run_type") == "iteration"]
unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
ns_ray = min(r["real_time"] * unit[r["time_unit"]] for r in runs)
print(f"{g:12s} {rays:6d} rays {bnds / rays:7.2f} boundaries per ray "
      f"({cells / rays:.2f} lattice-cell changes): {ir / bnds:8.0f} instructions per boundary "
      f"({learned:.0f} with learned lists), {ir / rays:9.0f} per ray, "
      f"{ns_ray * rays / bnds:7.0f} ns per boundary")
def per_call(kind):
    (i1, c1), (i2, c2) = split[kind], split2[kind]
    return i1 / c1, (i2 - i1) / (c2 - c1)
(f1, fl), (n1, nl) = per_call("first"), per_call("next")
print(f"{'':12s} per first step of a ray {f1:7.0f} instructions ({fl:.0f} with learned lists), "
      f"per continuing step {n1:7.0f} ({nl:.0f})")
PY
done
python3 - figures.txt <<'PY'
import re, sys
fig = {}
for line in open(sys.argv[1]):
    m = re.match(r"(\S+) .*: +(\d+) instructions per boundary .* (\d+) ns per boundary", line)
    if m:
        fig[m.group(1)] = (int(m.group(2)), int(m.group(3)))
if "lattice" in fig:
    for plain in ("grid100", "plain_cells"):
        if plain in fig:
            (li, ln), (pi, pn) = fig["lattice"], fig[plain]
            print(f"lattice boundary / {plain} crossing: {li / pi:5.2f} times the instructions, "
                  f"{ln / max(pn, 1):5.2f} times the ns")
PY
echo "profiles in $out"
