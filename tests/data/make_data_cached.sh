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
stand_in() { # <generator file>: writes its data file and notes its name in the tree's ran.txt
  printf '%s\n' 'import os, sys' 'open(sys.argv[1], "w").write("stand-in\n")' \
    'with open(os.path.join(os.path.dirname(sys.argv[1]), "..", "ran.txt"), "a") as f:' \
    '    f.write(os.path.basename(sys.argv[0]) + "\n")' > "$1"
}
for g in "$tree"/data/generators/gen_*.py; do stand_in "$g"; done
# The point-wise generator writes its files (data, header, angular laws) into the directory given
# and names them on its output.
printf '%s\n' 'import os, sys' 'open(os.path.join(sys.argv[1], "180400-293.pwx"), "w").write("stand-in\n")' \
  'open(os.path.join(sys.argv[1], "180400-293.pwx.txt"), "w").write("stand-in\n")' \
  'open(os.path.join(sys.argv[1], "180400-293.pwa"), "w").write("stand-in\n")' \
  'print("180400-293.pwx: stand-in")' \
  'with open(os.path.join(sys.argv[1], "..", "ran.txt"), "a") as f:' \
  '    f.write(os.path.basename(sys.argv[0]) + "\n")' > "$tree/data/generators/gen_pointwise_library.py"
# The neutron library's generator writes the library, its manifest and its forward shapes.
printf '%s\n' 'import os, sys' 'open(sys.argv[1], "w").write("stand-in\n")' \
  'open(os.path.splitext(sys.argv[1])[0] + ".manifest", "w").write("stand-in\n")' \
  'open(os.path.splitext(sys.argv[1])[0] + "_forward.bin", "w").write("stand-in\n")' \
  'with open(os.path.join(os.path.dirname(sys.argv[1]), "..", "ran.txt"), "a") as f:' \
  '    f.write("neutron_library\n")' > "$tree/data/generators/neutron_library/generate.py"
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
run "empty data directory" "$((ngen + 2))"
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
echo '# changed' >> "$tree/data/generators/neutron_library/generate.py"
run "changed neutron library generator" 2 # it also reads the point-wise file's evaluation
rm "$tree/out/180400-293.pwx"
run "missing point-wise file" 1
rm "$tree/out/180400-293.pwx.txt"
run "missing point-wise header" 1
rm "$tree/out/180400-293.pwa"
run "missing point-wise angular laws" 1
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
printf 'shipped\n' | xz > "$tree/data/neutron_library/neuxsc.bin.xz"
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

echo "make_data: generated, cached, regenerated on change"
