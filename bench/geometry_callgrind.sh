#!/usr/bin/env bash
# Instructions per boundary crossing of the geometry step, counted by callgrind (stable on a
# busy machine, unlike the wall time): each geometry of bench/geometry_bench.cpp runs its fixed
# number of rays under callgrind, collecting only inside the geometry step (geofar; the location of the ray's start is left out), and the instructions
# are divided by the boundaries the rays crossed.  For the lattice the boundaries also count the
# lattice-cell changes passed within the steps.  The annotated profile of each geometry is left
# in <out dir>/<geometry>.callgrind (read it with callgrind_annotate).  The time per boundary is
# measured as well, without valgrind, by the geometry's timed run (CPU time per ray over the
# boundaries per ray; the wall time of a busy machine says little).
# usage: bench/geometry_callgrind.sh <voran_bench> [out dir] [geometry ...]
set -euo pipefail
exe=$(readlink -f "$1")
out=${2:-$(mktemp -d /tmp/voran_callgrind_XXXXXX)}
shift $(( $# < 2 ? $# : 2 ))
geometries=${*:-grid100 spheres100 slabs100 nested lattice plain_cells}
mkdir -p "$out"
cd "$out"
for g in $geometries; do
  valgrind --tool=callgrind --callgrind-out-file="$g.callgrind" --toggle-collect='voran::geofar(*' \
    "$exe" --benchmark_filter="^BM_geofar_$g/iterations" --benchmark_format=json \
    > "$g.json" 2> "$g.valgrind"
  ir=$(grep -E '^(summary|totals):' "$g.callgrind" | head -1 | awk '{print $2}')
  "$exe" --benchmark_filter="^BM_geofar_$g\$" --benchmark_format=json > "$g.time.json" 2> /dev/null
  python3 - "$g" "$ir" "$g.json" "$g.time.json" <<'PY'
import json, sys
g, ir = sys.argv[1], int(sys.argv[2])
b = json.load(open(sys.argv[3]))["benchmarks"][0]
rays = b["iterations"]
crossings = b["per_ray"] * rays
cells = b["cell_changes"] * rays
bounds = crossings + cells
t = json.load(open(sys.argv[4]))["benchmarks"][0]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[t.get("time_unit", "ns")]
ns = t["cpu_time"] * scale / (t["per_ray"] + t["cell_changes"])
print(f"{g:12s} {rays:6d} rays {bounds / rays:7.2f} boundaries per ray "
      f"({cells / rays:.2f} lattice-cell changes): {ir / bounds:8.0f} instructions per boundary, "
      f"{ir / rays:9.0f} per ray, {ns:7.1f} ns per boundary")
PY
done
echo "profiles in $out"
