"""Group-by-group comparison of a library quantity with a reference table, with named windows:
the groups where a known difference (each with its reason) is allowed a wider band.  Shared by
the checks that hold the group library against an independent processing of the same
evaluations (tests/lowneutron/check_group_kerma.py).

A window is (nuclide, lowest eV, highest eV, lowest ratio, highest ratio, reason); a group lies
in a window when its limits are both within the window's (to 1e-3, the limits given to four
digits).
"""
import csv


def read_reference(path, column):
    """{group (1 = highest): (E_low eV, E_high eV, value)} of a reference CSV ('#' header)."""
    out = {}
    with open(path) as f:
        rows = csv.DictReader(line for line in f if not line.startswith("#"))
        for r in rows:
            out[int(r["group"])] = (float(r["E_low_eV"]), float(r["E_high_eV"]), float(r[column]))
    return out


def window_of(windows, nuclide, lo, hi):
    """The window of windows holding the group [lo, hi] eV of nuclide, None outside them."""
    for w in windows:
        if w[0] == nuclide and lo >= w[1] * (1 - 1e-3) and hi <= w[2] * (1 + 1e-3):
            return w
    return None


def compare(nuclide, values, reference, windows, tol, e_min, floor=0.0):
    """The groups of values (index 0 = group 1) against reference (read_reference) from e_min
    eV up: a group whose reference exceeds floor is held within 1 +- tol of its reference, or
    within its window's band widened to that.  Returns ([(group, lo, hi, ratio, window or
    None)] of the groups compared, [messages of those out of their band])."""
    rows, bad = [], []
    for g, (lo, hi, ref) in sorted(reference.items()):
        if lo < e_min or ref <= floor:
            continue
        r = values[g - 1] / ref
        w = window_of(windows, nuclide, lo, hi)
        # (a window only widens the band: its groups may lie within tol as well)
        low, high = (min(w[3], 1 - tol), max(w[4], 1 + tol)) if w else (1 - tol, 1 + tol)
        rows.append((g, lo, hi, r, w))
        if not low <= r <= high:
            bad.append("%s group %d (%.4g-%.4g eV): %.4f of the reference, not within %.3f-%.3f%s"
                       % (nuclide, g, lo, hi, r, low, high, " (%s)" % w[5] if w else ""))
    return rows, bad
