#!/usr/bin/env bash
# A run continued from its seed file repeats the long run history by history.
# The deck's START card asks for N histories and sets WHAT(5) (the count of random numbers drawn
# is printed after every history, "NEXT SEEDS").  The deck is run three times, each in a folder of
# its own: "long" as it is; "first" with N/2 histories; "second" with the other N - N/2, from the
# final seed file of "first" (its fort.2 copied to fort.1, a RANDOMIZ card added before START).
# Passes when
#   - the counts after every history of "first" and then "second" are those of "long";
#   - the seed file at the end of "second" is the one at the end of "long";
#   - every other file the set-up writes (a table file of the generator cards, ...) is the same
#     in the three runs: the set-up draws from the same sequence, with or without RANDOMIZ;
#   - every binary result file of "long" is the weighted sum of the two halves: the same records
#     of description, headers that add up the weights and histories, and values equal to
#     (w1 x1 + w2 x2) / (w1 + w2) within single-precision rounding.
# usage: run_continuation.sh <voran> <deck.inp>
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
deck=$(readlink -f "$2")
name=$(basename "$deck" .inp)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_cont_XXXXXX")
cd "$work" || exit 1

# The deck with N histories and optionally a RANDOMIZ card, from the first START card.
python3 - "$deck" <<'PY' || { echo "$name: no START card with histories and WHAT(5)"; exit 1; }
import sys
lines = open(sys.argv[1]).read().split("\n")
at = next(i for i, l in enumerate(lines) if l.startswith("START"))
card = lines[at].ljust(80)
n = int(float(card[10:20]))
if n < 2 or float(card[50:60] or 0) <= 0:
    sys.exit(1)
def write(path, count, randomiz):
    out = list(lines)
    out[at] = (card[:10] + "%10.1f" % count + card[20:]).rstrip()
    if randomiz:
        out.insert(at, "RANDOMIZ         1.0")
    open(path, "w").write("\n".join(out))
write("long.inp", n, False)
write("first.inp", n // 2, False)
write("second.inp", n - n // 2, True)
PY

run() { # folder deck
  (cd "$1" && env -u VRUPRO "$exe" < "../$2" > stdout.txt 2> stderr.txt) ||
    { echo "$name: run '$1' failed: $(tail -2 "$1/stdout.txt")"; echo "kept in $work"; exit 1; }
}
mkdir long first second
run long long.inp
run first first.inp
cp first/fort.2 second/fort.1
run second second.inp

python3 - "$work" "$name" <<'PY' || { echo "kept in $work"; exit 1; }
import glob, os, struct, sys
work, name = sys.argv[1], sys.argv[2]

def counts(folder):
    # The counts after every history: the line printed before the first history is left out.
    seeds = [l for l in open(f"{work}/{folder}/fort.11", errors="replace") if l.startswith(" NEXT SEEDS:")]
    # The two 8-digit hexadecimal words of the count follow the label.
    return [l[12:28] for l in seeds[1:]]

long, first, second = counts("long"), counts("first"), counts("second")
both = first + second
count = lambda w: int(w[:8], 16) + 1000000000 * int(w[8:], 16)
if not long or len(both) != len(long):
    sys.exit(f"{name}: {len(long)} histories in the long run, {len(first)} + {len(second)} in the halves")
for h, (a, b) in enumerate(zip(long, both), 1):
    if a != b:
        sys.exit(f"{name}: history {h} of {len(long)}: {count(a)} numbers drawn after it in the "
                 f"long run, {count(b)} in the {'continued' if h > len(first) else 'first'} run")
if open(f"{work}/long/fort.2").read() != open(f"{work}/second/fort.2").read():
    sys.exit(f"{name}: the final seed files differ")

for path in sorted(glob.glob(f"{work}/long/*")):
    f = os.path.basename(path)
    if f.startswith("fort.") or f in ("stdout.txt", "stderr.txt"):
        continue
    for other in ("first", "second"):
        if open(path, "rb").read() != open(f"{work}/{other}/{f}", "rb").read():
            sys.exit(f"{name}: the set-up wrote another {f} in the {other} run")

def records(path):
    data = open(path, "rb").read()
    recs, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        (m,) = struct.unpack_from("<i", data, at + 4 + n)
        if m != n:
            sys.exit(f"{path}: broken record at byte {at}")
        recs.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return recs

def header(rec):
    w, n1, n2 = struct.unpack_from("<fii", rec, 112)
    return w, n1 + 1000000000 * n2

files = []
for path in sorted(glob.glob(f"{work}/long/fort.*")):
    unit = os.path.basename(path)
    if unit in ("fort.1", "fort.2", "fort.11", "fort.15"):
        continue
    data = open(path, "rb").read()
    if len(data) < 136 or struct.unpack_from("<i", data)[0] != 128:
        continue
    files.append(unit)
if not files:
    sys.exit(f"{name}: no binary result file")
for unit in files:
    L, A, B = (records(f"{work}/{f}/{unit}") for f in ("long", "first", "second"))
    if not (len(L) == len(A) == len(B)):
        sys.exit(f"{name}: {unit}: {len(L)}, {len(A)}, {len(B)} records")
    (wl, nl), (wa, na), (wb, nb) = header(L[0]), header(A[0]), header(B[0])
    if nl != na + nb or abs(wl - (wa + wb)) > 1e-6 * wl:
        sys.exit(f"{name}: {unit}: weights {wl} != {wa} + {wb} or histories {nl} != {na} + {nb}")
    for r, (l, a, b) in enumerate(zip(L[1:], A[1:], B[1:]), 2):
        if l == a == b:
            continue
        if not (len(l) == len(a) == len(b)) or len(l) % 4:
            sys.exit(f"{name}: {unit}: record {r} differs in length")
        xl, xa, xb = (struct.unpack("<%df" % (len(x) // 4), x) for x in (l, a, b))
        for i, (vl, va, vb) in enumerate(zip(xl, xa, xb)):
            want = (wa * va + wb * vb) / (wa + wb)
            if abs(vl - want) > 2.5e-7 * (abs(vl) + abs(va) + abs(vb)):
                sys.exit(f"{name}: {unit}: record {r}, value {i + 1}: {vl} in the long run, "
                         f"{va} and {vb} in the halves ({want} combined)")
print(f"{name}: {len(long)} histories repeated ({len(first)} + {len(second)} continued), "
      f"result files {' '.join(files)} add up")
PY
rm -rf "$work"
