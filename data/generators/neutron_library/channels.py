"""Quantities of a neutron channel shared by the resonance formalisms (resonance.py, rmatrix.py,
unresolved.py): the wave-number constant, the penetrability, shift and hard-sphere phase of an
orbital momentum, and the exception of a formalism or parameter the readers do not take."""

import math

import numpy as np

# sqrt(2 m_n) / hbar in 1/(1e-12 cm) per sqrt(eV): neutron mass 939.56542 MeV, hbar c 197.32698 MeV fm
KCONST = math.sqrt(2.0 * 939.56542052e6) / 197.3269804e6 * 10.0


class Unsupported(Exception):
    pass


def pen_shift_phase(l, rho, rhohat):
    """Penetrability P_l, shift S_l at rho and hard-sphere phase phi_l at rhohat."""
    r2 = rho * rho
    if l == 0:
        p, s = rho, np.zeros_like(rho)
        ph = rhohat
    elif l == 1:
        d = 1.0 + r2
        p, s = rho * r2 / d, -1.0 / d
        ph = rhohat - np.arctan(rhohat)
    elif l == 2:
        d = 9.0 + 3.0 * r2 + r2 * r2
        p, s = rho * r2 * r2 / d, -(18.0 + 3.0 * r2) / d
        ph = rhohat - np.arctan2(3.0 * rhohat, 3.0 - rhohat * rhohat)
    elif l == 3:
        d = 225.0 + 45.0 * r2 + 6.0 * r2 * r2 + r2 * r2 * r2
        p = rho * r2 ** 3 / d
        s = -(675.0 + 90.0 * r2 + 6.0 * r2 * r2) / d
        h2 = rhohat * rhohat
        ph = rhohat - np.arctan2(rhohat * (15.0 - h2), 15.0 - 6.0 * h2)
    else:
        raise Unsupported("l > 3")
    return p, s, ph
