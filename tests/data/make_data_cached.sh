#!/usr/bin/env bash
# The installation data directory: scripts/make_data writes the data files, identical byte for
# byte from one run to the next (the generators are deterministic); a second run with unchanged
# generators and sources does nothing.  The cache itself is then checked on a copy of
# the tree whose generators are stand-ins that only write their file and note that they ran, so
# that each case costs no real generation: unchanged inputs run none, a changed source, a changed
# generator, a missing data file or a stamp that does not match run them all again, and a
# generator that fails fails the step and leaves no stamp, so that the next run tries again.
# With --reproducible (a long test: every generator runs again) a first run writes a whole data
# directory anew, compared byte for byte with the build's; without it the second run is checked
# on a copy of the build's own data directory, which the same scripts/make_data wrote.
# usage: make_data_cached.sh <source dir> <build data dir> [--reproducible]
set -euo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
src=$1
build_data=$2
mode=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_data_XXXXXX")
trap 'rm -rf "$work"' EXIT
# The shipped default neutron library is the one its generator and sources give now.
[ "$(cat "$src/data/neutron_library/inputs.sha256")" = "$("$src/scripts/make_data" --neutron-key)" ] || {
  echo "data/neutron_library/ was generated from other inputs: regenerate it (data/neutron_library/README.md)"
  exit 1
}
# The shipped self-shielding factors were made from those same inputs by their generator as it is.
[ "$(cat "$src/data/neutron_library/selfshield.sha256")" = "$("$src/scripts/make_data" --self-shielding-key)" ] || {
  echo "data/neutron_library/selfshield.dat.xz was made from another library or generator: make it anew (data/neutron_library/README.md)"
  exit 1
}
if [ "$mode" = --reproducible ]; then
  "$src/scripts/make_data" "$work/data" > "$work/first.txt"
  grep -q "make data: wrote" "$work/first.txt" || { echo "first run wrote nothing"; exit 1; }
  for f in nuclear.bin fluodt.dat gxsect.bin sigmapi.bin elasct.bin cohff.bin brems_fin.bin neuxsc.bin \
    180400-293.pwx 260560-293.pwx 280580-293.pwx 240520-293.pwx 80160-293.pwa 260560-293.pwa \
    260560-293.pwg 80160-293.pwg \
    cosmic_spectra.lst 01ISOW000.spc 26ISOW200.spc sidan.dat sidap.dat sidae.dat \
    sidapi.dat 010000000.spc allnucok.dat; do
    cmp "$work/data/$f" "$build_data/$f" || { echo "$f not reproducible"; exit 1; }
  done
else
  cp -a "$build_data" "$work/data"
fi

touch -d '2000-01-01' "$work/data/nuclear.bin"
stamp=$(stat -c %Y "$work/data/nuclear.bin")
"$src/scripts/make_data" "$work/data" > "$work/second.txt"
[ ! -s "$work/second.txt" ] || { echo "second run printed:"; cat "$work/second.txt"; exit 1; }
[ "$(stat -c %Y "$work/data/nuclear.bin")" = "$stamp" ] || { echo "second run regenerated"; exit 1; }

# The tree with stand-in generators; its sources are links to the real ones until one changes.
tree=$work/tree
mkdir -p "$tree/data/sources"
cp -r "$src/scripts" "$tree/"
cp -r "$src/data/generators" "$tree/data/"
for d in "$src"/data/sources/*/; do ln -s "$d" "$tree/data/sources/$(basename "$d")"; done
# The stand-ins write files that pass the check of every written file: one framed record, an
# empty emission file, a point-wise set without channels; standin.py in the tree does it, and
# notes in the tree's ran.txt which generator ran.
cat > "$tree/standin.py" <<'PY'
import os, struct, sys
def framed(payload):
    return struct.pack("<I", len(payload)) + payload + struct.pack("<I", len(payload))
def note(name, out_dir):
    with open(os.path.join(out_dir, "..", "ran.txt"), "a") as f:
        f.write(name + "\n")
def generator():
    out = sys.argv[1]
    if out.endswith("phnemi.bin"):
        open(out, "wb").write(b"VRPHNEMI" + struct.pack("<ii", 2, 0))
    else:
        open(out, "wb").write(framed(b"stand-in"))
    note(os.path.basename(sys.argv[0]), os.path.dirname(out))
def pointwise(nan=False, negative=False):
    d = sys.argv[1]
    ints = lambda *v: framed(struct.pack("<%di" % len(v), *v))
    reals = lambda *v: framed(struct.pack("<%df" % len(v), *v))
    pwx = ints(180400, 293, 0) + reals(1e-14, float("nan") if nan else 0.02) + framed(b"")
    pwx += ints(0, 0, 0) + ints(0) + ints(0) + ints(0, 0, 0) * 8
    open(os.path.join(d, "180400-293.pwx"), "wb").write(pwx)
    open(os.path.join(d, "180400-293.pwx.txt"), "w").write("stand-in\n")
    open(os.path.join(d, "180400-293.pwa"), "wb").write(
        ints(180400, 293, 0) + ints(0, 8, 32) + reals(*[k / 32 for k in range(33)]))
    # (layout 2) one channel, one incident energy, no line, a continuum of 2 quantiles
    pwg = ints(180400, 293, 1, 2, 2) + reals(0, 0.5, 1) + ints(4, 1, 0, 0, 0)
    pwg += reals(0.01, -0.5 if negative else 0.5, 1e-4, 2e-3, 5e-3)
    open(os.path.join(d, "180400-293.pwg"), "wb").write(pwg)
    print("180400-293.pwx: stand-in")
    note(os.path.basename(sys.argv[0]), d)
def library():
    out = sys.argv[1]
    open(out, "wb").write(framed(b"stand-in"))
    open(os.path.splitext(out)[0] + ".manifest", "w").write("stand-in\n")
    open(os.path.splitext(out)[0] + "_forward.bin", "w").write("stand-in\n")
    note("neutron_library", os.path.dirname(out))
PY
stand_in() { # <generator file> [function of standin.py]: the generator replaced by a stand-in
  printf '%s\n' 'import sys' "sys.path.insert(0, '$tree')" 'import standin' "standin.${2:-generator()}" > "$1"
}
for g in "$tree"/data/generators/gen_*.py; do stand_in "$g"; done
# The point-wise generator writes its files (data, header, angular laws, photon tables) into the
# directory given and names them on its output.
stand_in "$tree/data/generators/gen_pointwise_library.py" "pointwise()"
# The neutron library's generator writes the library, its manifest and its forward shapes.
stand_in "$tree/data/generators/neutron_library/generate.py" "library()"
ngen=$(sed -n 's/^gens=(\(.*\))$/\1/p' "$src/scripts/make_data" | wc -w)
[ "$ngen" -gt 0 ] || { echo "no generators found in scripts/make_data"; exit 1; }
# run <case> <expected number of generators run>: one make_data in the tree, checked.
run() {
  : > "$tree/ran.txt"
  if ! "$tree/scripts/make_data" "$tree/out" > "$work/out.txt" 2>&1; then
    echo "$1: make_data failed:"; cat "$work/out.txt"; exit 1
  fi
  local n
  n=$(grep -c '' "$tree/ran.txt" || true)
  [ "$n" = "$2" ] || { echo "$1: $n generators ran, expected $2"; exit 1; }
  if [ "$2" -gt 0 ]; then
    grep -q "make data: wrote" "$work/out.txt" || { echo "$1: no report of the files written"; exit 1; }
  fi
}
# (the photonuclear emission tables have no shipped copy in the tree: they are generated)
run "empty data directory" "$((ngen + 3))"
run "unchanged inputs" 0
# A changed source: a copy of one real source with one byte more.
rm "$tree/data/sources/pdg"
mkdir "$tree/data/sources/pdg"
cp "$src"/data/sources/pdg/* "$tree/data/sources/pdg/"
printf 'x' >> "$tree/data/sources/pdg/mass_width_2026.txt.xz"
run "changed source" "$ngen"
run "unchanged after the change" 0
echo '# changed' >> "$tree/data/generators/shower_atomic.py"
run "changed generator module" "$ngen"
echo '# changed' >> "$tree/data/generators/photonuclear_data.py"
run "changed photonuclear reader" "$((ngen + 1))" # it makes nuclear.bin and phnemi.bin
echo '# changed' >> "$tree/data/generators/neutron_library/generate.py"
run "changed neutron library generator" 2 # it also reads the point-wise file's evaluation
rm "$tree/out/180400-293.pwx"
run "missing point-wise file" 1
rm "$tree/out/180400-293.pwx.txt"
run "missing point-wise header" 1
rm "$tree/out/180400-293.pwa"
run "missing point-wise angular laws" 1
rm "$tree/out/180400-293.pwg"
run "missing point-wise photon tables" 1
rm "$tree/out/neuxsc.manifest"
run "missing neutron manifest" 1
rm "$tree/out/cohff.bin"
run "missing data file" "$ngen"
echo changed > "$tree/out/.inputs.sha256"
run "stamp not matching the inputs" "$ngen"

printf 'import sys\nsys.exit(3)\n' > "$tree/data/generators/gen_elasct.py"
if "$tree/scripts/make_data" "$tree/out" > "$work/fail.txt" 2>&1; then
  echo "a failing generator was reported as success"; exit 1
fi
[ ! -f "$tree/out/.inputs.sha256" ] || { echo "stamp written after a failure"; exit 1; }
grep -q "a data generator failed" "$work/fail.txt" || { echo "the failure was not reported"; exit 1; }
stand_in "$tree/data/generators/gen_elasct.py"
run "after a failure" "$ngen"

# A shipped default neutron library is installed while the hash of its inputs matches them, and
# generated again once it does not.
mkdir -p "$tree/data/neutron_library"
printf '\010\0\0\0shipped\n\010\0\0\0' | xz > "$tree/data/neutron_library/neuxsc.bin.xz"
printf 'shipped forward shapes\n' | xz > "$tree/data/neutron_library/neuxsc_forward.bin.xz"
printf 'shipped manifest\n' > "$tree/data/neutron_library/neuxsc.manifest"
"$tree/scripts/make_data" --neutron-key > "$tree/data/neutron_library/inputs.sha256"
rm "$tree/out/neuxsc.bin"
run "shipped neutron library" 0
grep -q shipped "$tree/out/neuxsc.bin" || { echo "the shipped neutron library was not installed"; exit 1; }
grep -q "shipped forward shapes" "$tree/out/neuxsc_forward.bin" ||
  { echo "the shipped forward shapes were not installed"; exit 1; }
run "unchanged after installing it" 0
echo other > "$tree/data/neutron_library/inputs.sha256"
rm "$tree/out/neuxsc.bin"
run "shipped neutron library of other inputs" 1

# The shipped photonuclear emission tables likewise.
mkdir -p "$tree/data/photonuclear"
printf 'VRPHNEMI\002\0\0\0\0\0\0\0' | xz > "$tree/data/photonuclear/phnemi.bin.xz"
"$tree/scripts/make_data" --phnemi-key > "$tree/data/photonuclear/inputs.sha256"
rm "$tree/out/phnemi.bin"
run "shipped emission tables" 0
cmp -s <(xz -dc "$tree/data/photonuclear/phnemi.bin.xz") "$tree/out/phnemi.bin" ||
  { echo "the shipped emission tables were not installed"; exit 1; }
echo other > "$tree/data/photonuclear/inputs.sha256"
rm "$tree/out/phnemi.bin"
run "shipped emission tables of other inputs" 1

# A generator that writes a NaN into a record: the step fails naming file, record, value and
# generator, removes the file and writes no stamp; a damaged record framing likewise.
stand_in "$tree/data/generators/gen_pointwise_library.py" "pointwise(nan=True)"
rm "$tree/out/180400-293.pwx"
if "$tree/scripts/make_data" "$tree/out" > "$work/nan.txt" 2>&1; then
  echo "a file with a NaN was reported as written"; cat "$work/nan.txt"; exit 1
fi
grep -q "180400-293.pwx RECORD 2: VALUE 2 OF 2 IS NaN (written by data/generators/gen_pointwise_library.py)" \
  "$work/nan.txt" || { echo "the NaN was not named:"; cat "$work/nan.txt"; exit 1; }
! grep -q "make data: wrote" "$work/nan.txt" || { echo "'wrote' said of a damaged file"; exit 1; }
[ ! -f "$tree/out/180400-293.pwx" ] || { echo "the damaged file was left in place"; exit 1; }
[ ! -f "$tree/out/.pointwise.sha256" ] || { echo "stamp written for a damaged file"; exit 1; }
stand_in "$tree/data/generators/gen_pointwise_library.py" "pointwise()"
run "after the damaged file" 1
# A photon table with a negative number of photons likewise.
stand_in "$tree/data/generators/gen_pointwise_library.py" "pointwise(negative=True)"
rm "$tree/out/180400-293.pwg"
if "$tree/scripts/make_data" "$tree/out" > "$work/neg.txt" 2>&1; then
  echo "a photon table with a negative number was reported as written"; cat "$work/neg.txt"; exit 1
fi
grep -q "180400-293.pwg RECORD 4: CHANNEL 4 ROW 1: A NEGATIVE NUMBER OF PHOTONS" "$work/neg.txt" ||
  { echo "the negative number was not named:"; cat "$work/neg.txt"; exit 1; }
[ ! -f "$tree/out/180400-293.pwg" ] || { echo "the damaged photon table was left in place"; exit 1; }
stand_in "$tree/data/generators/gen_pointwise_library.py" "pointwise()"
run "after the damaged photon table" 1
printf 'import sys\nopen(sys.argv[1], "wb").write(b"\\x10\\0\\0\\0short")\n' > "$tree/data/generators/gen_cohff.py"
if "$tree/scripts/make_data" "$tree/out" > "$work/cut.txt" 2>&1; then
  echo "a file cut short was reported as written"; exit 1
fi
grep -q "cohff.bin RECORD 1: MARKERS DO NOT FRAME THE RECORD" "$work/cut.txt" ||
  { echo "the cut record was not named:"; cat "$work/cut.txt"; exit 1; }
[ ! -f "$tree/out/.inputs.sha256" ] || { echo "stamp written for a damaged file"; exit 1; }

echo "make_data: generated, cached, regenerated on change, every file written checked"
