"""The reactions of the ENDF-6 MT numbers as the generator takes them: the particles each
partial reaction sends out and the charged-particle reactions that lump the channels to single
final levels.  Both readers of evaluations (process.py for ENDF-6, processed.py for the processed
HDF5 layout) and the group stages take them from here.
"""

# Particles out of each reaction: neutrons, p, d, t, He-3, alpha
OUT = {2: (1, 0, 0, 0, 0, 0), 4: (1, 0, 0, 0, 0, 0), 11: (2, 0, 1, 0, 0, 0), 16: (2, 0, 0, 0, 0, 0),
       17: (3, 0, 0, 0, 0, 0), 22: (1, 0, 0, 0, 0, 1), 23: (1, 0, 0, 0, 0, 3), 24: (2, 0, 0, 0, 0, 1),
       25: (3, 0, 0, 0, 0, 1), 28: (1, 1, 0, 0, 0, 0), 29: (1, 0, 0, 0, 0, 2), 30: (2, 0, 0, 0, 0, 2),
       32: (1, 0, 1, 0, 0, 0), 33: (1, 0, 0, 1, 0, 0), 34: (1, 0, 0, 0, 1, 0), 35: (1, 0, 1, 0, 0, 2),
       36: (1, 0, 0, 1, 0, 2), 37: (4, 0, 0, 0, 0, 0), 41: (2, 1, 0, 0, 0, 0), 42: (3, 1, 0, 0, 0, 0),
       44: (1, 2, 0, 0, 0, 0), 45: (1, 1, 0, 0, 0, 1), 102: (0, 0, 0, 0, 0, 0), 103: (0, 1, 0, 0, 0, 0),
       104: (0, 0, 1, 0, 0, 0), 105: (0, 0, 0, 1, 0, 0), 106: (0, 0, 0, 0, 1, 0), 107: (0, 0, 0, 0, 0, 1),
       108: (0, 0, 0, 0, 0, 2), 109: (0, 0, 0, 0, 0, 3), 111: (0, 2, 0, 0, 0, 0), 112: (0, 1, 0, 0, 0, 1),
       113: (0, 0, 0, 1, 0, 2), 114: (0, 0, 1, 0, 0, 2), 115: (0, 1, 1, 0, 0, 0), 116: (0, 1, 0, 1, 0, 0),
       117: (0, 0, 1, 0, 0, 1)}
for _mt in range(50, 92):
    OUT[_mt] = (1, 0, 0, 0, 0, 0)
LIGHT_ZA = [(1, 1), (1, 2), (1, 3), (2, 3), (2, 4)]
LUMPS = {103: range(600, 650), 104: range(650, 700), 105: range(700, 750), 106: range(750, 800),
         107: range(800, 850)}


def particles_out(mt):
    if mt in OUT:
        return OUT[mt]
    if 600 <= mt < 650:
        return OUT[103]
    if 650 <= mt < 700:
        return OUT[104]
    if 700 <= mt < 750:
        return OUT[105]
    if 750 <= mt < 800:
        return OUT[106]
    if 800 <= mt < 850:
        return OUT[107]
    return None
