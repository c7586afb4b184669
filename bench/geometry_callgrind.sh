#!/usr/bin/env bash
# Instructions per boundary crossing of the geometry step, counted by callgrind (stable on a
# busy machine, unlike the wall time): each geometry of bench/geometry_bench.cpp runs its fixed
# number of rays under callgrind, collecting only inside the geometry step (geofar; the location of the ray's start is left out), and the instructions
# are divided by the boundaries the rays crossed.  For the lattice the boundaries also count the
# lattice-cell changes passed within the steps.  The same runs are timed natively (the fastest of
# five) for the nanoseconds per boundary.  At the end, the lattice's figures are compared with a
# plain crossing of the same depth, in the 10 x 10 grid of box columns (one level of box regions
# side by side in a box of air, as the lattice's cells are), and with the lattice's cells written
# out as plain regions.  The annotated profile of each geometry is left in
# <out dir>/<geometry>.callgrind (read it with callgrind_annotate).
# usage: bench/geometry_callgrind.sh <voran_bench> [out dir] [geometry ...]
set -euo pipefail
exe=$(readlink -f "$1")
out=${2:-$(mktemp -d /tmp/voran_callgrind_XXXXXX)}
shift $(( $# < 2 ? $# : 2 ))
geometries=${*:-grid100 spheres100 slabs100 nested lattice plain_cells}
mkdir -p "$out"
cd "$out"
: > figures.txt
for g in $geometries; do
  "$exe" --benchmark_filter="^BM_geofar_$g/iterations" --benchmark_repetitions=5 \
    --benchmark_format=json > "$g.native.json" 2> /dev/null
  valgrind --tool=callgrind --callgrind-out-file="$g.callgrind" --toggle-collect='voran::geofar(*' \
    "$exe" --benchmark_filter="^BM_geofar_$g/iterations" --benchmark_format=json \
    > "$g.json" 2> "$g.valgrind"
  ir=$(grep -E '^(summary|totals):' "$g.callgrind" | head -1 | awk '{print $2}')
  python3 - "$g" "$ir" "$g.json" "$g.native.json" <<'PY' | tee -a figures.txt
import json, sys
g, ir = sys.argv[1], int(sys.argv[2])
b = json.load(open(sys.argv[3]))["benchmarks"][0]
rays = b["iterations"]
crossings = b["per_ray"] * rays
cells = b["cell_changes"] * rays
bounds = crossings + cells
runs = [r for r in json.load(open(sys.argv[4]))["benchmarks"] if r.get("run_type") == "iteration"]
unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
ns_ray = min(r["real_time"] * unit[r["time_unit"]] for r in runs)
print(f"{g:12s} {rays:6d} rays {bounds / rays:7.2f} boundaries per ray "
      f"({cells / rays:.2f} lattice-cell changes): {ir / bounds:8.0f} instructions per boundary, "
      f"{ir / rays:9.0f} per ray, {ns_ray * rays / bounds:7.0f} ns per boundary")
PY
done
python3 - figures.txt <<'PY'
import re, sys
fig = {}
for line in open(sys.argv[1]):
    m = re.match(r"(\S+) .*: +(\d+) instructions per boundary, .* (\d+) ns per boundary", line)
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
