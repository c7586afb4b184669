#!/usr/bin/python3
"""The shipped default neutron library is what the generator in this tree gives, on a few cheap
media that pass through its main paths: a quick check of the library's content, where
`neuxsc_regenerated` (a long test) regenerates all of it.

The generator's own entry points (generate.unpack, generate._work per evaluation as its main
runs them, medium.build_media, medium.write_library) make, with two workers, the media of
  - hydrogen: HYDROG-1 bound in water (the thermal scattering law, and the most upscatter groups
    of the library, which every medium's layout takes) and as a free gas, DEUTERIU, and the
    natural HYDROGEN of the two;
  - O-16 (an ENDF-6 evaluation over the processed one of the same library, Kalbach-Mann laws in
    the centre of mass, photons of summed reactions);
  - BE-9 and BERYLLIU (MF6 law 7);
  - MG-24 (MF4 laws tabulated in the cosine with log-linear interpolation, and MF5 spectra);
  - K-39 and K-41 (the processed HDF5 form), K-40 (ENDF-6) and the natural POTASSIU of the two
    forms;
  - V-51 and VANADIUM, whose V-50 has no data (left out, with its "missing:" line);
  - ARGON-36, whose file's Q of (n,2n), (n,p), (n,d) and (n,alpha) are not its masses' (the
    kerma takes the masses' Q).
Each medium's records are compared with the shipped data/neutron_library/neuxsc.bin.xz record
by record (the header with its pointers taken from the medium's base, the row lengths, the name,
the group vectors, transfer probabilities, angular tables and neutron-to-gamma matrix, the kerma,
the partials, the residual nuclei, the partial kermas and the fission values) byte for byte, and
its manifest lines (the medium's origin, the notes of its evaluation, the "missing:" lines of its
element) with those of the shipped manifest.  A difference names the medium, the record and the
largest departure, and says how to regenerate the shipped library.  The media made are then
checked as the whole library is (whatever the shipped one holds): the energy balance of every
group (tests/lowneutron/check_energy_balance.py: E + Q equals the outgoing neutrons, photons and
kerma, Q from the masses) and the transfers of fast neutrons far below
(tests/lowneutron/check_far_transfers.py), so that a change of the generator that breaks them
fails here, before the whole library is made again.  About 110 processor-seconds (15 of them
unpacking the sources), a minute and a half with two workers.

The quick check (without --all) leaves out V-51 and VANADIUM, the longest evaluation to process
(the rule that leaves V-50 out with its "missing:" line is checked by check_stand_ins.py, a
natural element mixed from two forms by POTASSIU here).
usage: check_neuxsc_content.py <source dir> [--all]
"""

import concurrent.futures
import lzma
import os
import re
import shutil
import sys
import tempfile

SRC_DIR = os.path.abspath(sys.argv[1])
if sys.argv[2:] not in ([], ["--all"]):
    sys.exit("usage: check_neuxsc_content.py <source dir> [--all]")
ALL = sys.argv[2:] == ["--all"]
GEN = os.path.join(SRC_DIR, "data", "generators", "neutron_library")
SHIPPED = os.path.join(SRC_DIR, "data", "neutron_library")
sys.path.insert(0, GEN)
sys.path.insert(0, os.path.join(SRC_DIR, "tools"))
sys.path.insert(0, os.path.join(SRC_DIR, "tests", "lowneutron"))
# the generator first: it keeps numpy from the kernels that make other last bits (AVX-512),
# which it can do only before numpy is imported
import generate  # noqa: E402
import medium  # noqa: E402
import numpy as np  # noqa: E402
import compare_neuxsc  # noqa: E402  (the record reader)
import process  # noqa: E402
import check_neuxsc  # noqa: E402  (the library's reader in a word pool, as the program's)
import check_energy_balance  # noqa: E402
import check_far_transfers  # noqa: E402

# The evaluations processed: (Z, A, bound kind or None), the longest first.
TASKS = [(23, 51, None), (1, 1, "water"), (8, 16, None), (19, 40, None), (12, 24, None),
         (18, 36, None), (1, 2, None), (19, 39, None), (19, 41, None), (4, 9, None), (1, 1, None)]
# The media compared: (name, A or -2): every medium the generator makes of these evaluations
# (the natural elements of O and Mg lack isotopes here and are not made).
MEDIA = [("HYDROGEN", -2), ("HYDROG-1", 1), ("HYDROG-1", 31), ("DEUTERIU", 2), ("BERYLLIU", -2),
         ("BE-9", 9), ("O-16", 16), ("MG-24", 24), ("POTASSIU", -2), ("K-39", 39), ("K-40", 40),
         ("K-41", 41), ("VANADIUM", -2), ("V-51", 51), ("ARGON-36", 36)]
# The records of a medium after its header but record d, as compare_neuxsc.media gives them
# ("other"); record d is compared item by item (group vectors, transfer probabilities, angular
# probabilities and cosines, neutron-to-gamma matrix)
RECORDS = ["row lengths and gamma groups", "name", "kerma", "partial cross sections",
           "residue count", "residual nuclei", "partial kermas", "fission count", "fission values"]
# the header's words that are pointers (compared from the medium's base irsg)
POINTERS = compare_neuxsc.POINTERS
IRSG = compare_neuxsc.IRSG
REGENERATE = ("regenerate the shipped library (data/neutron_library/README.md): the generator "
              "gives other data than data/neutron_library/neuxsc.bin.xz")
# the elements whose natural medium is made: their "missing:" lines are compared
NATURAL_Z = (1, 4, 19, 23)
if not ALL:
    TASKS = [t for t in TASKS if t[0] != 23]
    MEDIA = [m for m in MEDIA if m[0] not in ("VANADIUM", "V-51")]
    NATURAL_Z = (1, 4, 19)
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL: " + what)


def media_records(recs):
    """{(name, A): (header, {record or item name: bytes})} of a library's records."""
    out = {}
    for name, h, other, items, angp, angc in compare_neuxsc.media(recs):
        ids = np.frombuffer(other[1][10:22], dtype="<i4")
        parts = dict(zip(RECORDS, other))
        parts.update(items)
        parts["angular probabilities"] = angp.tobytes()
        parts["angular cosines"] = angc.tobytes()
        out[(name, int(ids[1]))] = (h, parts)
    return out


def departure(a, b):
    """Where two records of single-precision words differ: the count and the largest relative
    departure with its word."""
    if len(a) != len(b):
        return "%d words, shipped %d" % (len(b) // 4, len(a) // 4)
    if len(a) % 4:
        return "%d bytes differ" % sum(p != q for p, q in zip(a, b))
    diff = np.nonzero(np.frombuffer(a, dtype="<u4") != np.frombuffer(b, dtype="<u4"))[0]
    x = np.frombuffer(a, dtype="<f4").astype(float)[diff]
    y = np.frombuffer(b, dtype="<f4").astype(float)[diff]
    with np.errstate(invalid="ignore"):
        rel = np.nan_to_num(np.abs(y - x) / np.maximum(np.abs(x), 1e-30), nan=np.inf)
    k = int(np.argmax(rel))
    x, y, j = x[k], y[k], diff[k]
    return "%d of %d words, the largest at word %d: %.7g, shipped %.7g" % (
        len(diff), len(a) // 4, j, y, x)


def compare_media(shipped, made):
    for key in MEDIA:
        tag = "%s (A %d)" % key
        check(key in shipped, "%s: not in the shipped library" % tag)
        check(key in made, "%s: not made by the generator" % tag)
        if key not in shipped or key not in made:
            continue
        (h0, p0), (h1, p1) = shipped[key], made[key]
        r0 = [int(h0[j]) - (int(h0[IRSG]) if j in POINTERS else 0) for j in range(len(h0))]
        r1 = [int(h1[j]) - (int(h1[IRSG]) if j in POINTERS else 0) for j in range(len(h1))]
        bad = [j for j in range(min(len(r0), len(r1))) if r0[j] != r1[j]]
        check(len(r0) == len(r1) and not bad,
              "%s: header words %s are %s, shipped %s" % (tag, bad, [r1[j] for j in bad],
                                                         [r0[j] for j in bad]))
        for item in p0:
            if p0[item] != p1.get(item):
                check(False, "%s: %s differ: %s" % (tag, item, departure(p0[item], p1.get(item, b""))))


MEDIUM_LINE = re.compile(r"^  (\S+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)  (.*)$")


def shipped_manifest():
    """(media {(name, A): (Z, T, origin)}, notes {nuclide name: [notes]}, missing lines) of the
    shipped manifest."""
    with open(os.path.join(SHIPPED, "neuxsc.manifest"), encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    media, notes, missing = {}, {}, []
    section, current = None, None
    for line in lines:
        if not line.startswith(" "):
            section = line.split(" (")[0].rstrip(":")
            continue
        if section == "evaluations used":
            if line.startswith("      note: "):
                notes.setdefault(current, []).append(line[len("      note: "):])
            elif line.startswith("  ") and not line.startswith("   "):
                current = line.split()[0]
                notes.setdefault(current, [])
        elif section == "media":
            m = MEDIUM_LINE.match(line)
            if m:
                media[(m.group(1), int(m.group(3)))] = (int(m.group(2)), int(m.group(4)), m.group(5))
        elif section == "isotopes without data":
            missing.append(line.strip())
    return media, notes, missing


def main():
    work = tempfile.mkdtemp(prefix="neuxsc_content_")
    try:
        files, _, _ = generate.unpack(os.path.join(work, "sources"))
        for z, a, _ in TASKS:
            check((z, a) in files, "no evaluation of %s in data/sources" % generate.nuclide_name(z, a))
        if FAILS:
            return 1
        tasks = [(files[(z, a)], kind) for z, a, kind in TASKS]
        with concurrent.futures.ProcessPoolExecutor(2) as pool:
            results = list(pool.map(generate._work, tasks))
        nuclides, bound = {}, {}
        for (z, a, kind), r in zip(TASKS, results):
            if isinstance(r, tuple):
                check(False, "%s: the generator left it out: %s" % (generate.nuclide_name(z, a), r[2]))
                continue
            if kind is None:
                nuclides[(z, a)] = r
            elif r.bound_kind is not None:
                bound.setdefault(kind, {})[(z, a)] = r
        if FAILS:
            return 1
        states = generate.ground_states()
        media, _, missing = medium.build_media(
            nuclides, bound, generate.abundances(), generate.nuclide_name, generate.ELEMENT_NAMES,
            False, generate.DEFAULT_Z, stable=lambda z, a: states.get((z, a), False),
            radioactive=lambda z, a: states.get((z, a)) is False, label=generate.product_label)
        media = [m for m in media if (m.name, m.id2) in MEDIA]
        path_made = os.path.join(work, "made", "neuxsc.bin")
        os.makedirs(os.path.dirname(path_made))
        medium.write_library(path_made, media, title="content check")
        own = compare_neuxsc.records(path_made)
        path = os.path.join(work, "neuxsc.bin")
        made = media_records(own)
        with lzma.open(os.path.join(SHIPPED, "neuxsc.bin.xz")) as f, open(path, "wb") as out:
            shutil.copyfileobj(f, out)
        recs = compare_neuxsc.records(path)
        for i, what in ((2, "neutron group limits"), (3, "gamma group limits"),
                        (4, "mean group energies"), (5, "mean group speeds")):
            if own[i] != recs[i]:
                check(False, "library record %d (%s) differs: %s"
                      % (i + 1, what, departure(recs[i], own[i])))
        shipped = media_records(recs)
        del recs
        compare_media(shipped, made)
        # the manifest's lines of these media
        s_media, s_notes, s_missing = shipped_manifest()
        for m in media:
            key = (m.name, m.id2)
            check(s_media.get(key) == (m.id1, m.id3, m.origin),
                  "%s (A %d): manifest line %s, shipped %s" % (m.name, m.id2,
                                                               (m.id1, m.id3, m.origin), s_media.get(key)))
        for (z, a), n in sorted(nuclides.items()):
            name = generate.nuclide_name(z, a)
            check(s_notes.get(name) == sorted(set(n.notes)),
                  "%s: notes %s, shipped %s" % (name, sorted(set(n.notes)), s_notes.get(name)))
        elements = {generate.ELEMENT_NAMES[z] for z in NATURAL_Z}
        s_ours = [l for l in s_missing if l.startswith("missing: ") and l.split()[1] in elements]
        own_missing = [l for l in missing if l.split()[1] in elements]
        check(own_missing == s_ours, "\"missing:\" lines %s, shipped %s" % (own_missing, s_ours))
        if ALL:
            check(any("VANADIUM" in l for l in own_missing), "no \"missing:\" line of V-50")
        if FAILS:
            print(REGENERATE)
        # the physics of the media made, checked as the whole library's
        names = {generate.nuclide_name(z, a): files[(z, a)] for z, a, _ in TASKS}
        shares = {(m.name, m.id1): m.origin for m in media if m.id2 == -2}
        worst = check_energy_balance.balance(
            path_made, lambda name: process.open_evaluation(names[name]), names, shares)
        check_energy_balance.print_worst(worst, 5)
        edges, _, _, _, lib, ints, reals = check_neuxsc.load(path_made)
        check_far_transfers.print_table(
            check_far_transfers.far_transfers(check_neuxsc, edges, lib, ints, reals))
        for f in check_neuxsc.FAILS:
            check(False, "media made by the generator: " + f)
        print("neuxsc content: %d media made by the generator against the shipped library, "
              "%d failures" % (len(made), len(FAILS)))
        return 1 if FAILS else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
