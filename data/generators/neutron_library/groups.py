"""Group structures and the weighting spectrum of the group library."""

import math

import numpy as np

KT296 = 8.617333262e-5 * 296.0  # eV

# 31 thermal groups, 1e-5 eV to 0.414 eV (boundaries in eV, increasing), denser around the
# Maxwellian peak at 296 K
THERMAL_EDGES = [1.0e-5, 1.0e-4, 5.0e-4, 1.0e-3, 2.0e-3, 3.0e-3, 4.0e-3, 5.0e-3, 6.5e-3, 8.0e-3,
                 1.0e-2, 1.2e-2, 1.4e-2, 1.6e-2, 1.8e-2, 2.0e-2, 2.25e-2, 2.5e-2, 2.75e-2, 3.0e-2,
                 3.5e-2, 4.0e-2, 4.5e-2, 5.0e-2, 6.0e-2, 7.0e-2, 8.0e-2, 0.1, 0.14, 0.2, 0.3, 0.414]
N_FAST = 229
E_TOP = 2.0e7  # eV, 0.02 GeV
N_GAMMA = 42
GAMMA_LOW, GAMMA_TOP = 1.0e4, 5.0e7  # eV


def neutron_edges():
    """Neutron group boundaries in eV, decreasing (261 values)."""
    fast = np.geomspace(THERMAL_EDGES[-1], E_TOP, N_FAST + 1)
    fast[-1] = E_TOP
    up = np.concatenate([np.array(THERMAL_EDGES[:-1]), fast])
    assert len(up) == 31 + N_FAST + 1
    return up[::-1].copy()


def gamma_edges():
    g = np.geomspace(GAMMA_LOW, GAMMA_TOP, N_GAMMA + 1)
    return g[::-1].copy()


# Weighting spectrum: Maxwellian at 296 K up to E1, 1/E from E1 to E2, fission spectrum
# (Maxwellian with temperature 1.4 MeV) above E2, joined continuously.
E1 = 5.0 * KT296
E2 = 1.0e6
THETA_F = 1.4e6


def weight(e):
    e = np.asarray(e, dtype=float)
    w = np.empty_like(e)
    m = e < E1
    c1 = 1.0 / (E1 * E1 * math.exp(-E1 / KT296) / KT296 ** 2)  # continuity at E1 with 1/E
    w[m] = c1 * e[m] / KT296 ** 2 * np.exp(-e[m] / KT296)
    mid = (e >= E1) & (e < E2)
    w[mid] = 1.0 / e[mid]
    hi = e >= E2
    c2 = (1.0 / E2) / (math.sqrt(E2) * math.exp(-E2 / THETA_F))
    w[hi] = c2 * np.sqrt(e[hi]) * np.exp(-e[hi] / THETA_F)
    return w


def base_grid():
    """Energy points (eV) on which the weighting spectrum and smooth curves are integrated."""
    g = np.geomspace(1.0e-5, E_TOP, int(12.3 * 200))
    return np.unique(np.concatenate([g, neutron_edges(), [E1, E2]]))
