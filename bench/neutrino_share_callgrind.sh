#!/usr/bin/env bash
# Shares of one 10 GeV muon-neutrino interaction on iron (bench/neutrino_nucleus_bench.cpp, a
# fixed number of interactions after one warm-up), counted by callgrind on the same events: the
# neutrino parts (the dispatcher's neutrino branch with the target choice, and the neutrino and
# charged-lepton collision handlers with the deep-inelastic, resonance and quasi-elastic events
# they start) against the cascade driver tesmur without those handlers (the tracking and the
# collisions of the products). Instructions per interaction, and the microseconds they take at
# the native rate of the whole interaction (the fastest of three native runs).
# usage: bench/neutrino_share_callgrind.sh <voran_bench> [out dir]
set -euo pipefail
exe=$(readlink -f "$1")
out=${2:-$(mktemp -d /tmp/voran_neutrino_share_XXXXXX)}
mkdir -p "$out"
cd "$out"
filter='^BM_NeutrinoIron10GeV/iterations:200$'
"$exe" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_format=json \
  > native.json 2> /dev/null
valgrind --tool=callgrind --callgrind-out-file=share.callgrind "$exe" \
  --benchmark_filter="$filter" --benchmark_format=json > share.json 2> share.valgrind
callgrind_annotate --inclusive=yes --threshold=100 share.callgrind 2> /dev/null > inclusive.txt
callgrind_annotate --tree=calling --inclusive=yes --threshold=100 share.callgrind 2> /dev/null \
  > calling.txt
python3 - inclusive.txt calling.txt native.json share.json <<'PY'
import json, re, sys
incl = {}
for line in open(sys.argv[1]):
    m = re.match(r"\s*([\d,]+) \([^)]*\)\s+\S*?voran::(\w+)\(", line)
    if m and m.group(2) not in incl:
        incl[m.group(2)] = int(m.group(1).replace(",", ""))
calls = {}
for line in open(sys.argv[2]):
    m = re.match(r"\s*[\d,]+ \([^)]*\)\s+>\s+\S*?voran::(\w+)\(.*\(([\d,]+)x\)", line)
    if m:
        calls[m.group(1)] = calls.get(m.group(1), 0) + int(m.group(2).replace(",", ""))
n = json.load(open(sys.argv[4]))["benchmarks"][0]["iterations"]
get = lambda k: incl.get(k, 0)
neutrino = get("precll_neutrino") - get("tesmur") + get("nuncln") + get("lpncln")
cascade = get("tesmur") - get("nuncln") - get("lpncln")
runs = [r for r in json.load(open(sys.argv[3]))["benchmarks"] if r.get("run_type") == "iteration"]
unit = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
us = min(r["cpu_time"] * unit[r["time_unit"]] for r in runs)
per = lambda v: v / n
total = get("precll_neutrino")
print(f"interactions {n}, nutrev calls {calls.get('nutrev', 0)}, precll_neutrino calls "
      f"{calls.get('precll_neutrino', 0)}, tesmur calls {calls.get('tesmur', 0)}, "
      f"nuncln calls {calls.get('nuncln', 0)}, deep-inelastic events (nunki1) {calls.get('nunki1', 0)}, "
      f"nwisel calls {calls.get('nwisel', 0)}")
print(f"per interaction: {per(total):12.0f} instructions, {us:9.1f} us CPU (native, fastest of 3)")
for label, v in (("neutrino parts", neutrino), ("tesmur without the neutrino handlers", cascade),
                 ("  of which the deep-inelastic kinematics (nundis)", get("nundis"))):
    print(f"  {label:50s} {per(v):12.0f} instructions {v / total:6.1%} {us * v / total:9.1f} us")
PY
echo "profile in $out/share.callgrind"
