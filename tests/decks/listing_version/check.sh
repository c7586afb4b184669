#!/usr/bin/env bash
# One name and one version in the whole listing: the version of the build (the CMake project
# version) heads the listing ("Version X", "VORAN X") and names the summary ("Summary of VORAN X
# run") and the end ("End of VORAN X run"); no other program name or version appears there.
set -u
work=$1; deck=$3
python3 - "$work/fort.11" "$deck/../../../CMakeLists.txt" <<'PY'
import re, sys
listing = open(sys.argv[1], errors="replace").read()
m = re.search(r"project\(voran VERSION (\d+\.\d+\.\d+)", open(sys.argv[2]).read())
if not m:
    sys.exit("no project version in CMakeLists.txt")
v = m.group(1)
for want in (f"Version {v}  -  Monte Carlo transport", f"\n VORAN {v} ",
             f"* ====== Summary of VORAN {v} run ", f"* ======== End of VORAN {v} run "):
    if want not in listing:
        sys.exit(f"the listing lacks {want!r}")
for line in listing.splitlines():
    if re.search(r"(Summary|End) of ", line) and "VORAN" in line and f"VORAN {v} run" not in line:
        sys.exit(f"another name or version: {line!r}")
    if len(line) > 0 and line.startswith(" * ==") and len(line) != 79:
        sys.exit(f"banner line of {len(line)} characters: {line!r}")
PY
