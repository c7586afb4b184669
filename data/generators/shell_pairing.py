"""Reads the shell and pairing tables kept in data/sources/shell_pairing/ (standard library only).

Each file is CSV with '#' comment lines and a header line.  read_sp returns the Cameron 1957
shell-plus-pairing terms as two dicts {number: MeV} by Z and by N; read_sets returns, for the
Gilbert-Cameron 1965 or the Cook 1967 file, dicts {number: (shell MeV, pairing MeV)} by Z and N.
"""
import csv
import lzma
import os

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIR = os.path.join(REPO, "data", "sources", "shell_pairing")
CAMERON = os.path.join(DIR, "cameron_1957_shell_plus_pairing.csv.xz")
GILBERT_CAMERON = os.path.join(DIR, "gilbert_cameron_1965.csv.xz")
COOK = os.path.join(DIR, "cook_1967.csv.xz")


def _rows(path):
    with lzma.open(path, "rt") as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    return list(csv.DictReader(lines))


def _key(row, limits):
    kind, number = row["kind"], int(row["number"])
    if kind not in limits or not 1 <= number <= limits[kind]:
        raise SystemExit(f"shell/pairing table: bad row {row}")
    return kind, number


def read_sp(path=CAMERON):
    out = {"Z": {}, "N": {}}
    for row in _rows(path):
        kind, number = _key(row, {"Z": 130, "N": 200})
        out[kind][number] = float(row["sp_MeV"])
    if sorted(out["Z"]) != list(range(1, 131)) or sorted(out["N"]) != list(range(1, 201)):
        raise SystemExit(f"{path}: Z 1-130 and N 1-200 expected")
    return out["Z"], out["N"]


def read_sets(path):
    out = {"Z": {}, "N": {}}
    for row in _rows(path):
        kind, number = _key(row, {"Z": 98, "N": 150})
        out[kind][number] = (float(row["shell_MeV"]), float(row["pairing_MeV"]))
    return out["Z"], out["N"]
