"""Checks every channel of every nuclide of a data directory's photonuclear emission tables
("phnemi.bin") for what the program needs to close an event, against the NUBASE2020 masses:

* every ENDF/B-VIII.1 photonuclear evaluation of the source archive that gives emission laws
  (an MF6 section beside fission's) is in the file;
* a residue has 0 <= Z <= A up to the target's, and A = 0 (a break-up into light particles
  only) only with Z = 0, no two-body particle and at least two particles in every decomposition;
* every decomposition's particles and the residue hold the target's nucleons and charge;
* a two-body channel emits its one particle to a level at or above the ground state;
* a channel is open (share times the decomposition's weight above 0) only where the photon
  brings the energy its products' masses need, within 0.05 MeV;
* a channel whose particle's law stands in from another isotope of the element has the donor's
  tables at the same energies above the separation energy.

usage: check_photonuclear_channels.py DATA_DIRECTORY
"""

import lzma
import os
import sys
import tarfile

import phnemi_file

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..", "..", "data", "sources")
ARCHIVE = os.path.join(SOURCES, "endfb81", "photonuclear-subset.tar.xz")
NUBASE = os.path.join(SOURCES, "nubase2020", "nubase_4.mas20.txt.xz")
LIGHT = ((1, 0), (1, 1), (2, 1), (3, 1), (3, 2), (4, 2))  # (A, Z) of n, p, d, t, 3-He, alpha
TOLERANCE = 0.05  # MeV


def excesses():
    out = {}
    with lzma.open(NUBASE, "rt", encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or len(line) < 32 or line[7] != "0":
                continue
            exc = line[18:31].strip().replace("#", "")
            if exc:
                out[(int(line[0:3]), int(line[4:7]))] = float(exc) / 1000.0
    return out


def evaluations():
    """(Z, A) of every evaluation of the archive with an MF6 section other than fission's."""
    out = set()
    with tarfile.open(ARCHIVE, "r:xz") as tar:
        for m in tar.getmembers():
            base = os.path.basename(m.name)
            if not (m.isfile() and base.startswith("g-") and base.endswith(".endf")):
                continue
            lines = tar.extractfile(m).read().decode("ascii", "replace").splitlines()
            if any(ln[70:72] == " 6" and ln[72:75].strip() not in ("0", "18") for ln in lines):
                _, sym, a = base[:-5].split("_")
                out.add((int(base[2:5]), int(a)))
    return out


def faults(z, a, grid, chans, mass):
    for ch in chans:
        rz, ra = ch["z"], ch["a"]
        where = f"Z = {z}, A = {a}: channel to Z = {rz}, A = {ra}"
        if not (0 <= rz <= ra <= a and rz <= z) or (ra == 0 and (rz != 0 or ch["two"])):
            yield f"{where}: no such residue"
            continue
        if ch["two"] and (len(ch["decs"]) != 1 or sum(ch["decs"][0][0]) != 1 or
                          ch["decs"][0][0][ch["two"] - 1] != 1 or ch["ex"] < 0.0):
            yield f"{where}: two-body channel of particle {ch['two']} emits {ch['decs'][0][0]}"
        for counts, w in ch["decs"]:
            da = sum(m * LIGHT[k][0] for k, m in enumerate(counts))
            dz = sum(m * LIGHT[k][1] for k, m in enumerate(counts))
            if ra + da != a or rz + dz != z:
                yield f"{where}: particles {counts} do not hold the target's nucleons and charge"
                continue
            if ra == 0 and sum(counts) < 2:
                yield f"{where}: a break-up into {counts}"
            try:
                q = mass[(a, z)] - (mass[(ra, rz)] if ra else 0.0) - sum(
                    m * mass[LIGHT[k]] for k, m in enumerate(counts))
            except KeyError:
                continue
            thr = -q + ch["ex"]
            for x, s, wt in zip(grid, ch["share"], w):
                if s < 0.0 or wt < 0.0:
                    yield f"{where}: a negative share or weight at {x} MeV"
                elif s * wt > 0.0 and x < thr - TOLERANCE:
                    yield f"{where}: particles {counts} at {x} MeV, below {thr:.3f} MeV"
                    break


def own_law(chans, sets, t):
    """A nuclide's own law of particle type t (0 n .. 5 alpha): that of the channels of an
    evaluation in one lump (law set 0 shared by several channels), else that of a channel
    emitting that one particle with no stand-in; None."""
    if sum(1 for ch in chans if ch["set"] == 0 and not ch["two"]) >= 2:
        return sets[0][t] or None
    for ch in chans:
        c = ch["decs"][0][0]
        if ch["set"] >= 0 and not ch["donor"] and sum(c) == 1 and c[t] == 1:
            return sets[ch["set"]][t] or None
    return None


def stand_in_faults(data, mass):
    """A channel whose one particle's law stands in from an isotope of the same element: the
    donor's tables with their incident energies shifted by the difference of the two separation
    energies (the same energy above the separation energy)."""
    for (z, a), (grid, chans, sets) in sorted(data.items()):
        for ch in chans:
            if not ch["donor"]:
                continue
            where = f"Z = {z}, A = {a}: channel to Z = {ch['z']}, A = {ch['a']}"
            c = ch["decs"][0][0]
            t = [k for k in range(6) if c[k]][0]
            donor = data.get((z, ch["donor"]))
            law = own_law(donor[1], donor[2], t) if donor else None
            if law is None:
                yield f"{where}: stand-in of A = {ch['donor']}, which has no law of its own"
                continue
            la, lz = LIGHT[t]
            sep = [mass[(x - la, z - lz)] + mass[LIGHT[t]] - mass[(x, z)] for x in (a, ch["donor"])]
            mine = sets[ch["set"]][t]
            if len(mine) != len(law):
                yield f"{where}: {len(mine)} tables, the donor's {len(law)}"
                continue
            for (e1, v1), (e0, v0) in zip(mine, law):
                if abs(e1 - (e0 + sep[0] - sep[1])) > 1e-6 or v1 != v0:
                    yield (f"{where}: table at {e1:.4f} MeV, the donor's at {e0:.4f} MeV + "
                           f"{sep[0] - sep[1]:.4f} MeV")
                    break


def main():
    data = phnemi_file.read(os.path.join(sys.argv[1], "phnemi.bin"))
    mass = excesses()
    bad = []
    for za in sorted(evaluations() - set(data)):
        bad.append(f"Z = {za[0]}, A = {za[1]}: evaluated, not in the file")
    nchan = 0
    for (z, a), (grid, chans, _) in sorted(data.items()):
        nchan += len(chans)
        bad += list(faults(z, a, grid, chans, mass))
    bad += list(stand_in_faults(data, mass))
    for line in bad:
        print(line)
    print(f"{len(data)} nuclides, {nchan} channels, {len(bad)} faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
