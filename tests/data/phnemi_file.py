"""Reader of the photonuclear emission tables ("phnemi.bin") shared by the checks of this folder.

read(path, only=None) gives {(Z, A): (grid, [channel dicts], law sets)} of the file, or of the
nuclides in `only` if given (the others are stepped over). A law set holds per particle type its
tables [(incident energy, e', cdf, density and r in one tuple)]; a channel dict holds the residue
("z", "a"), the two-body particle ("two", 0 if none) and level ("ex"), the share on the grid, the
decompositions [(six particle counts, weights on the grid)], its law set ("set") and donor.
"""

import struct


def read(path, only=None):
    with open(path, "rb") as f:
        b = f.read()
    if b[:8] != b"VRPHNEMI":
        raise SystemExit(f"{path}: not an emission file")
    pos = 8

    def get(fmt):
        nonlocal pos
        v = struct.unpack_from("<" + fmt, b, pos)
        pos += struct.calcsize("<" + fmt)
        return v

    _, n = get("ii")
    out = {}
    for _ in range(n):
        z, a, length = get("iiq")
        end = pos + length
        if only is not None and (z, a) not in only:
            pos = end
            continue
        get("dd")
        (ng,) = get("i")
        grid = get(f"{ng}d")
        get(f"{ng}d")
        (nsets,) = get("i")
        sets = []
        for _ in range(nsets):
            laws = []
            for _ in range(6):
                (nin,) = get("i")
                tabs = []
                for _ in range(nin):
                    e_in, _, _, nep = get("diii")
                    tabs.append((e_in, get(f"{4 * nep}d")))
                laws.append(tabs)
            sets.append(laws)
        (nch,) = get("i")
        chans = []
        for _ in range(nch):
            rz, ra, lset, two, ex, donor = get("iiiidi")
            (nleg,) = get("i")
            for _ in range(nleg):
                get("d")
                (nl,) = get("i")
                get(f"{nl}d")
            share = get(f"{ng}d")
            (ndec,) = get("i")
            decs = [(get("6i"), get(f"{ng}d")) for _ in range(ndec)]
            chans.append({"z": rz, "a": ra, "two": two, "ex": ex, "share": share, "decs": decs,
                          "set": lset, "donor": donor})
        if pos != end:
            raise SystemExit(f"{path}: block of {z}-{a} has the wrong length")
        out[(z, a)] = (grid, chans, sets)
    return out
