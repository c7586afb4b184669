#!/usr/bin/env bash
# Importance biasing across vacuum leaves the results unbiased.  The deck is run in six
# independent cycles (RANDOMIZ with seeds 1001 .. 1006, as tools/voran-cycles runs them) as it
# stands and again without its BIASING cards.  Per primary, the electrons and positrons crossing
# from the gap into the slab (the primary alone: four copies of weight 1/4 after the split on
# entering the gap from vacuum), those crossing from BACK into TAIL and from TAIL into the black
# hole (rouletted with a survival of 1/4 on the way), the photons leaving TAIL and the track
# length of electrons and positrons in TAIL agree between the two sets within four standard
# errors of their difference, each set's standard error from the spread of its six cycles.
set -u
work=$1
exe=$2
deck=$3/deck.inp
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
grep -q "^BIASING" "$deck" && grep -q "^START" "$deck" \
  || { echo "the deck's BIASING or START card was not found"; exit 1; }
fail=0
for set in biased analogue; do
  for seed in 1001 1002 1003 1004 1005 1006; do
    dir="$work/$set-$seed"
    mkdir -p "$dir"
    if [ "$set" = biased ]; then drop='^$'; else drop='^BIASING '; fi
    grep -v "$drop" "$deck" | sed -e "s/^START /RANDOMIZ 1.0 $seed\nSTART /" > "$dir/deck.inp"
    # A seed file with a check word of 0 is never accepted: the run starts from the card's seed.
    printf '%040d\n' 0 > "$dir/fort.1"
    (cd "$dir" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) \
      || { echo "$set $seed: exit status $?"; fail=1; }
  done
done
[ $fail -eq 0 ] || exit 1
/usr/bin/python3 - "$work" "$tools" <<'PY'
import math, sys
work, tools = sys.argv[1:3]
sys.path.insert(0, tools)
import read_usrbdx_usrtrack as bdx

def results(folder):
    read = {}
    for unit in (21, 22):
        _, estimators = bdx.read(f"{folder}/fort.{unit}")
        for e in estimators:
            low, high, _, _ = e["energy"]
            value = e["values"][0][0] * (high - low)
            if e["kind"] == "USRBDX":
                alow, ahigh, _, _ = e["angle"]
                value *= ahigh - alow
            read[e["name"]] = value
    return read

seeds = range(1001, 1007)
sets = {s: [results(f"{work}/{s}-{k}") for k in seeds] for s in ("biased", "analogue")}
bad = []
for name in ("Eslab", "Eback", "Etail", "Gtail", "Etrk"):
    stats = []
    for s in ("biased", "analogue"):
        v = [r[name] for r in sets[s]]
        mean = sum(v) / len(v)
        var = sum((x - mean) ** 2 for x in v) / (len(v) - 1)
        stats.append((mean, math.sqrt(var / len(v))))
    (mb, eb), (ma, ea) = stats
    sigma = math.hypot(eb, ea)
    print(f"{name}: biased {mb:.5g} +- {eb:.2g}, analogue {ma:.5g} +- {ea:.2g}")
    # The crossing into the slab holds the primary alone in every cycle: no spread at all.
    if not abs(mb - ma) <= 4 * sigma + 1e-6 * abs(ma):
        bad.append(name)
if bad:
    sys.exit("biased and analogue runs differ: " + ", ".join(bad))
PY
