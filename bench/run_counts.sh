# Shared by the whole-run benchmarks of electron histories and ion histories (sourced, not run):
# a deck run under callgrind, whose instruction count is steady on a busy machine, and the
# processor time per primary that a run reports itself.  $exe is the program, run in the folder
# given, with the deck on its standard input.
#
# callgrind_instructions <deck file> <folder> [keep]: the run in its own (new) folder, whose
# listing stays for the caller (with keep its profile too, as cg.out); prints the instruction
# count of the whole run.
callgrind_instructions() {
  mkdir "$2"
  cp "$1" "$2/deck.inp"
  (cd "$2" && valgrind --tool=callgrind --callgrind-out-file=cg.out "$exe" < deck.inp \
    > out.txt 2> vg.txt)
  grep -E '^(summary|totals):' "$2/cg.out" | head -1 | awk '{print $2}'
  [ $# -ge 3 ] || rm -f "$2/cg.out"
}
# cpu_per_primary <deck file>: the run's own "Average CPU time" per primary in ms, the fastest
# of three native runs, each in a scratch folder under the current directory.
cpu_per_primary() {
  local best=1e30 t d
  for _ in 1 2 3; do
    d=$(mktemp -d "$PWD/run_XXXXXX")
    cp "$1" "$d/deck.inp"
    (cd "$d" && "$exe" < deck.inp > out.txt 2>&1)
    t=$(grep -h "Average CPU time used to follow a primary" "$d"/out.txt "$d"/fort.11 2> /dev/null |
      head -1 | awk '{print $(NF-2)}')
    best=$(python3 -c "print(min($best, float('$t'.replace('D', 'E')) * 1e3))")
    rm -rf "$d"
  done
  echo "$best"
}
