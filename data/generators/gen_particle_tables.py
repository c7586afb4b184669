#!/usr/bin/env python3
"""Generates src/particles/particle_data.cpp: the build-time particle tables of VORAN.

Sources
-------
* Particle Data Group, Review of Particle Physics 2026, mass/width file for Monte Carlo
  programs (mass_width_2026.txt), and the same edition's particle table as distributed with
  the scikit-hep "particle" package (particle2026.csv, BSD-3-Clause): masses, widths,
  charges and Monte Carlo numbers.
* The program's own fixed values (transport list, telling rows of the hadron table, the
  channel ranges and the channels named below).  Where those give a value it wins over the
  PDG file.
* Branching fractions: the dominant decay modes of each unstable entry as listed in the
  Review of Particle Physics summary tables, rounded, so that every particle's channels add
  up to 1: small differences are spread over the listed modes in proportion; where the
  listed modes leave a large inclusive remainder (heavy-flavour weak decays), the leptonic
  modes keep their fractions and the remainder goes to the hadronic modes in proportion.

Usage: gen_particle_tables.py [PDG data directory] [output file]
The defaults are data/sources/pdg (the xz-compressed copies kept in the repository) and
src/particles/particle_data.cpp.
GEN_DEBUG=validate only runs the checks (channel ranges, charge and baryon number of every
channel, daughters readable by the resonance model, agreement with the transport list).

Conventions of the generated tables
-----------------------------------
* Hadron-table index j = -6..450, decay-channel index c = -6..2000, particle code -6..64.
* A channel holds up to six daughters (hadron-table indices).  Channels with up to three
  daughters store one daughter per word; with four to six daughters the leading words hold
  two daughters each as 1000*b + a (a first).  The resonance model and the channel exports
  read the three words of the low-index particles and of N(1440), N(1535) and the eta as
  single indices, which is why those channels never have more than three daughters.
* A stable particle and every blank entry own one channel of weight 1 naming itself.
* Particles with a width (resonances) have mean life 0; weakly decaying particles without a
  transport code have width 0 and the mean life hbar/Gamma of the PDG width.

Choices made where nothing fixes a value (documented here once):
* Isospin partners and antiparticles of an entry whose mass and width are fixed take the
  same mass and width (rho+-, Delta(1232), N(1440), N(1535), eta copy 29, B0 antiparticle).
* Resonance-model pseudo states (indices 77..94 except 94): masses and widths follow the
  resonance model's built-in companions: two-nucleon-pion and antinucleon-nucleon-pion states
  2.2 GeV / 0.2 GeV, pion-nucleon and kaon-nucleon-pion states 1.7 GeV / 0.15 GeV, the
  dibaryon 77 2.4 GeV / 0.2 GeV, the two-pion S-wave states 78..80 0.49 GeV / 0.2 GeV,
  Sigma+(1820) 1.82 GeV / 0.08 GeV; S-2030 is Sigma(2030)-.  They carry PDG code 99999.
* "PI+750" .. "PI-750" (213..215): effective three-pion states of 0.75 GeV / 0.2 GeV, code
  99999.  "RO", "R+", "R-" (181..183) are copies of the rho(770) of the resonance model.
* Lambda(2030) (52) is given the Lambda(2100) code 3128 and the Sigma(2030) mass and width.
* States without PDG mass or width (doubly charmed baryons, excited B_c and B states,
  b-baryon partners, top-quark states): quark-model estimates in EST_MASS below; the
  top-quark states share eta_t's 320 GeV, zero width and a single channel naming itself.
* Hadronic decays of heavy quarkonia are represented by multi-pion final states of the right
  mean multiplicity (J/psi: 2pi+ 2pi- pi0 for the hadronic width), because the decay routines
  cannot hand gluons to a fragmentation model.
* The long-lived neutral kaon's semileptonic channels carry one charge combination each:
  "PIMUNU" pi- mu+ nu_mu and "PIE-NU" pi+ e- anti-nu_e.
* K0 and anti-K0 (24, 25) decay to K0L and K0S with weight 1/2 each (the flavour states
  as mixtures of the mass states; the decay routines never reach them).
* The channels of the phi and of the neutrino entries 27, 28 and the blank entry 30 sit
  between the resonance model's last channel (320) and the eta' (344); K0 and anti-K0 own
  the four channels just before the Delta(1232)++ (149..152), inside the resonance model's
  range.
* Channel counts are set by the fixed ranges; where a range leaves little room, minor modes
  are merged into the dominant ones (the width of the lumped modes goes to the kept ones):
  Delta(1600) drops its smallest Delta-pi charge state and writes N(1440) pi as the
  nucleon-two-pion states it leads to; K1(1270), K2*(1430), Lambda(1600), Sigma(1660),
  Lambda(1520), rho(1450), N(1680) (219..222) and the Xi(1950) keep two to five channels.
* Channels of the resonance model (up to 320) and of N(1440), N(1535) and the eta have at
  most three daughters within -6..94 (N(1535) may name N(1440) 208/209), one per word.
* psi(2S) -> chi_c1 gamma is left out (the chi_c1 entry 370 is blank); its share goes to the
  other channels.
* The resonance-model N(1440) (61, 62) decays to N pi (0.65), Delta pi (0.25) and N + the
  two-pion state 79 (0.10); the event generators' N(1440) (208, 209, 184, 185) keeps the
  fixed N pi weights 0.22 and 0.44 and shares 0.34 among N pi pi, Delta pi.
"""

import lzma
import math
import os
import sys

HBAR = 6.582119569e-25  # GeV s

HERE = os.path.dirname(os.path.abspath(__file__))
PDG_DIR = (sys.argv[1] if len(sys.argv) > 1 else
           os.path.join(HERE, "..", "..", "data", "sources", "pdg"))
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "src", "particles", "particle_data.cpp")

IDMAXP = 450
IDMXDC = 2000
MXMCIN = 410

# ---------------------------------------------------------------------------------------
# PDG data
# ---------------------------------------------------------------------------------------


def open_source(path):
    """The source file as text: its compressed copy (path + ".xz") when the file itself is absent."""
    if not os.path.exists(path) and os.path.exists(path + ".xz"):
        return lzma.open(path + ".xz", "rt")
    return open(path)


def read_mass_width(path):
    """Monte Carlo number -> (mass GeV, width GeV or None)."""
    out = {}
    with open_source(path) as f:
        for line in f:
            if line.startswith("*") or len(line) < 34:
                continue
            ids = [line[i:i + 8].strip() for i in (0, 8, 16, 24)]
            ms = line[33:51].strip()
            ws = line[70:88].strip()
            if not ms:
                continue
            mass = float(ms)
            width = float(ws) if ws else None
            nums = [int(x) for x in ids if x]
            for n in nums:
                out[n] = (mass, width)
    return out


def read_csv(path):
    """Monte Carlo number -> (mass GeV, width GeV or None, charge in e)."""
    out = {}
    with open_source(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("ID"):
                continue
            p = line.split(",")
            pid = int(p[0])
            mass = float(p[1]) * 1e-3 if float(p[1]) >= 0 else None
            width = float(p[4]) * 1e-3 if float(p[4]) >= 0 else None
            charge3 = int(p[12])
            out[pid] = (mass, width, charge3 / 3.0)
    return out


MW = read_mass_width(os.path.join(PDG_DIR, "mass_width_2026.txt"))
CSV = read_csv(os.path.join(PDG_DIR, "particle2026.csv"))

# Quark-model estimates for states the PDG files do not list (GeV): mass, width.
EST_MASS = {
    4422: (3.6216, 0.0), 4412: (3.6216, 0.0), 4432: (3.738, 0.0),
    4424: (3.692, 1.0e-6), 4414: (3.692, 1.0e-6), 4434: (3.822, 1.0e-6), 4444: (4.800, 0.0),
    543: (6.333, 1.0e-7), 545: (6.770, 1.0e-3),
    10511: (5.680, 0.150), 10521: (5.680, 0.150), 10513: (5.7261, 0.0275),
    10523: (5.7257, 0.0310), 10531: (5.711, 1.0e-4), 10533: (5.8287, 5.0e-4),
    10541: (6.710, 1.0e-4), 10543: (6.740, 1.0e-4), 20513: (5.750, 0.100),
    20523: (5.750, 0.100), 20533: (5.860, 0.050),
    5212: (5.8132, 5.0e-3), 5214: (5.8325, 1.0e-2), 5312: (5.9351, 1.0e-5),
    5322: (5.9351, 1.0e-5), 5314: (5.9552, 1.65e-3), 5324: (5.9521, 0.90e-3),
    5334: (6.0800, 1.0e-5),
    423: (2.00686, 5.5e-5), 433: (2.1122, 7.0e-8), 513: (5.32475, 5.0e-7),
    523: (5.32475, 5.0e-7), 533: (5.4154, 1.0e-7), 10431: (2.3178, 1.0e-3),
    20433: (2.4595, 1.0e-3), 20413: (2.412, 0.314), 10551: (9.8594, 1.0e-3),
    20553: (9.8928, 1.0e-3), 555: (9.9122, 1.0e-3), 10553: (9.8993, 1.0e-3),
    9000111: (0.980, 0.075), 4334: (2.7660, 1.0e-6),
}
EST_TAU = {4422: 2.56e-13, 4412: 1.0e-13, 4432: 2.0e-13, 4444: 2.0e-13}


def pdg_mass_width(code):
    a = abs(code)
    if a in MW and MW[a][1] is not None:
        return MW[a]
    if a in EST_MASS:
        return EST_MASS[a]
    if a in MW:
        return (MW[a][0], 0.0)
    if a in CSV and CSV[a][0] is not None:
        return (CSV[a][0], CSV[a][1] or 0.0)
    raise KeyError("no mass for PDG code %d" % code)


def pdg_charge(code):
    if code in CSV:
        return int(round(CSV[code][2]))
    if -code in CSV:
        return -int(round(CSV[-code][2]))
    return None

# ---------------------------------------------------------------------------------------
# Names of the hadron table, by index
# ---------------------------------------------------------------------------------------

NAMES = {
    -6: '4-HE', -5: '3-HE', -4: '3-H', -3: '2-H', -2: 'BLANK', -1: 'OPTPHO', 0: 'BLANK',
    1: 'P', 2: 'AP', 3: 'E-', 4: 'E+', 5: 'NUEE', 6: 'ANUEE', 7: 'GAM', 8: 'NEU', 9: 'ANEU',
    10: 'MUE+', 11: 'MUE-', 12: 'K0L', 13: 'PI+', 14: 'PI-', 15: 'K+', 16: 'K-', 17: 'LAM',
    18: 'ALAM', 19: 'K0S', 20: 'SIGM-', 21: 'SIGM+', 22: 'SIGM0', 23: 'PI0', 24: 'K0',
    25: 'AK0', 26: 'BLANK', 27: 'NUEM', 28: 'ANUEM', 29: 'BLANK', 30: 'BLANK', 31: 'ETA550',
    32: 'RHO+77', 33: 'RHO077', 34: 'RHO-77', 35: 'OM0783', 36: 'K*+892', 37: 'K*0892',
    38: 'K*-892', 39: 'AK*089', 40: 'KA+125', 41: 'KA0125', 42: 'KA-125', 43: 'AKA012',
    44: 'K*+142', 45: 'K*0142', 46: 'K*-142', 47: 'AK*014', 48: 'S+1385', 49: 'S01385',
    50: 'S-1385', 51: 'L01820', 52: 'L02030', 53: 'DE++12', 54: 'DEL+12', 55: 'DEL012',
    56: 'DEL-12', 57: 'D*++16', 58: 'DE*+16', 59: 'DE*016', 60: 'DE*-16', 61: 'N*+14',
    62: 'N*014', 63: 'N*+15', 64: 'N*015', 65: 'N*+18', 66: 'N*018', 67: 'AD--12',
    68: 'ADE-12', 69: 'ADE012', 70: 'ADE+12', 71: 'AD--16', 72: 'AD*-16', 73: 'AD*016',
    74: 'AD*+16', 75: 'AN*-15', 76: 'AN*015', 77: 'DE*=24', 78: 'RPI+49', 79: 'RPI049',
    80: 'RPI-49', 81: 'PIN++', 82: 'PIN+0', 83: 'PIN+-', 84: 'PIN-0', 85: 'PPPI', 86: 'PNPI',
    87: 'APPPI', 88: 'APNPI', 89: 'K+PPI', 90: 'K-PPI', 91: 'K+NPI', 92: 'K-NPI', 93: 'S+1820',
    94: 'S-2030', 95: 'ETA*', 96: 'PHI', 97: 'XSI0', 98: 'XSI-', 99: 'ASIG-', 100: 'ASIG0',
    101: 'ASIG+', 102: 'AXSI0', 103: 'AXSI+', 104: 'SIG*+', 105: 'SIG*0', 106: 'SIG*-',
    107: 'XSI*0', 108: 'XSI*-', 109: 'OMEGA-', 110: 'ASIG*-', 111: 'ASIG*0', 112: 'ASIG*+',
    113: 'AXSI*0', 114: 'AXSI*+', 115: 'OMEGA+', 116: 'D0', 117: 'D+', 118: 'D-', 119: 'AD0',
    120: 'DS+', 121: 'DS-', 122: 'ETAC', 123: 'D*0', 124: 'D*+', 125: 'D*-', 126: 'AD*0',
    127: 'DS*+', 128: 'DS*-', 129: 'PSI', 130: 'JPSI', 131: 'TAU+', 132: 'TAU-', 133: 'NUET',
    134: 'ANUET', 135: 'NUEM', 136: 'ANUEM', 137: 'LAMDC+', 138: 'XSIC+', 139: 'XSIC0',
    140: 'SIGC++', 141: 'SIGMC+', 142: 'SIGMC0', 143: 'XSIpC+', 144: 'XSIpC0', 145: 'OMEGC0',
    146: 'XU++', 147: 'XD+', 148: 'XS+', 149: 'ALAMC-', 150: 'AXSIC-', 151: 'AXSIC0',
    152: 'ASGC--', 153: 'ASIGC-', 154: 'ASIGC0', 155: 'AXIpC-', 156: 'AXIpC0', 157: 'AOMEC0',
    158: 'AXU--', 159: 'AXD-', 160: 'AXS', 161: 'SGC*++', 162: 'SIGC*+', 163: 'SIGC*0',
    164: 'S*+', 165: 'S*0', 166: 'T*0', 167: 'XU*++', 168: 'XD*+', 169: 'XS*+', 170: 'TETA++',
    171: 'ASC*--', 172: 'ASGC*-', 173: 'ASGC*0', 174: 'AS*-', 175: 'AS*0', 176: 'AT*0',
    177: 'AXU*--', 178: 'AXD*-', 179: 'AXS*-', 180: 'ATET--', 181: 'RO', 182: 'R+', 183: 'R-',
    184: 'AN*-14', 185: 'AN*014', 186: 'PI+130', 187: 'PI0130', 188: 'PI-130', 189: 'F01300',
    190: 'K*+146', 191: 'K*-146', 192: 'K*0146', 193: 'AK0146', 194: 'L01600', 195: 'AL0160',
    196: 'S+1660', 197: 'S01660', 198: 'S-1660', 199: 'AS-166', 200: 'AS0166', 201: 'AS+166',
    202: 'X01950', 203: 'X-1950', 204: 'AX0195', 205: 'AX+195', 206: 'OM-225', 207: 'AOM+22',
    208: 'N*+14', 209: 'N*014', 210: 'RH01450', 211: 'L01520', 212: 'AL1520', 213: 'PI+750',
    214: 'PI0750', 215: 'PI-750', 216: 'A1+126', 217: 'A10126', 218: 'A1-126', 219: 'N*+168',
    220: 'N*0168', 221: 'AN-168', 222: 'AN0168', 223: 'N+1535', 224: 'N01535', 225: 'AN-153',
    226: 'AN0153', 227: 'BLANK', 228: 'BLANK', 229: 'BLANK', 230: 'BLANK', 231: 'a_20',
    232: 'a_2+', 233: 'a_2-', 234: 'f_2', 235: 'K*_20', 236: 'AK*_20', 237: 'K*_2+',
    238: 'K*_2-', 239: 'fp_2', 240: 'D*_2+', 241: 'D*_2-', 242: 'D*_20', 243: 'AD*_20',
    244: 'D*_2s+', 245: 'D*_2s-', 246: 'chi_2c', 247: 'B0', 248: 'AB0', 249: 'B*0',
    250: 'AB*0', 251: 'B*_20', 252: 'AB*_20', 253: 'B+', 254: 'B-', 255: 'B*+', 256: 'B*-',
    257: 'B*_2+', 258: 'B*_2-', 259: 'B_s0', 260: 'AB_s0', 261: 'B*_s0', 262: 'AB*_s0',
    263: 'B*_2s0', 264: 'AB*2s0', 265: 'B_c+', 266: 'B_c-', 267: 'B*_c+', 268: 'B*_c-',
    269: 'B*_2c+', 270: 'B*_2c-', 271: 'eta_b', 272: 'Upsilo', 273: 'chi_2b', 274: 'eta_t',
    275: 'Theta', 276: 'chi_2t', 277: 'f_1', 278: 'BLANK', 279: 'BLANK', 280: 'BLANK',
    281: 'Sigmb-', 282: 'ASigb+', 283: 'Sig*b-', 284: 'ASi*b+', 285: 'Lambb0', 286: 'ALamb0',
    287: 'Xi_b-', 288: 'AXi_b+', 289: 'Sigmb0', 290: 'ASigb0', 291: 'Sig*b0', 292: 'ASi*b0',
    293: 'Sigmb+', 294: 'ASigb-', 295: 'Sig*b+', 296: 'ASi*b-', 297: 'Xi_b0', 298: 'AXi_b0',
    299: 'Xip_b-', 300: 'AXipb+', 301: 'Xi*_b-', 302: 'AXi*b+', 303: 'Xip_b0', 304: 'AXipb0',
    305: 'Xi*_b0', 306: 'AXi*b0', 307: 'Omegb-', 308: 'AOmeb+', 309: 'Ome*b-', 310: 'AOm*b+',
    311: 'a_00', 312: 'b_10', 313: 'a_0+', 314: 'a_0-', 315: 'b_1+', 316: 'b_1-', 317: 'f_0',
    318: 'h_1', 319: 'K*_00', 320: 'AK*_00', 321: 'K*_0+', 322: 'K*_0-', 323: 'fp_0',
    324: 'hp_1', 325: 'D*_0+', 326: 'D*_0-', 327: 'D_1+', 328: 'D_1-', 329: 'D*_00',
    330: 'AD*_00', 331: 'D_10', 332: 'AD_10', 333: 'D*_0s+', 334: 'D*_0s-', 335: 'D_1s+',
    336: 'D_1s-', 337: 'chi_0c', 338: 'h_1c', 339: 'B*_00', 340: 'AB*_00', 341: 'B_10',
    342: 'AB_10', 343: 'B*_0+', 344: 'B*_0-', 345: 'B_1+', 346: 'B_1-', 347: 'B*_0s0',
    348: 'AB*0s0', 349: 'B_1s0', 350: 'AB_1s0', 351: 'B*_0c+', 352: 'B*_0c-', 353: 'B_1c+',
    354: 'B_1c-', 355: 'chi_0b', 356: 'h_1b', 357: 'chi_0t', 358: 'h_1t', 359: 'K*_10',
    360: 'AK*_10', 361: 'K*_1+', 362: 'K*_1-', 363: 'fp_1', 364: 'D*_1+', 365: 'D*_1-',
    366: 'D*_10', 367: 'AD*_10', 368: 'D*_1s+', 369: 'D*_1s-', 370: 'BLANK', 371: 'B*_10',
    372: 'AB*_10', 373: 'B*_1+', 374: 'B*_1-', 375: 'B*_1s0', 376: 'AB*1s0', 377: 'chi_1b',
    378: 'chi_1t', 379: 'BLANK', 380: 'BLANK', 381: 'BLANK', 382: 'BLANK', 383: 'BLANK',
    384: 'BLANK', 385: 'BLANK', 386: 'BLANK', 387: 'BLANK', 388: 'BLANK', 389: 'BLANK',
    390: 'BLANK', 391: 'BLANK', 392: 'BLANK', 393: 'BLANK', 394: 'BLANK', 395: 'BLANK',
    396: 'BLANK', 397: 'BLANK', 398: 'BLANK', 399: 'BLANK', 400: 'BLANK', 401: 'BLANK',
    402: 'BLANK', 403: 'BLANK', 404: 'BLANK', 405: 'BLANK', 406: 'BLANK', 407: 'BLANK',
    408: 'RNDFLV', 409: 'ARNDFL', 410: 'BLANK', 411: 'BLANK', 412: 'BLANK', 413: 'BLANK',
    414: 'BLANK', 415: 'BLANK', 416: 'BLANK', 417: 'BLANK', 418: 'BLANK', 419: 'BLANK',
    420: 'BLANK', 421: 'BLANK', 422: 'BLANK', 423: 'BLANK', 424: 'BLANK', 425: 'BLANK',
    426: 'BLANK', 427: 'BLANK', 428: 'BLANK', 429: 'BLANK', 430: 'BLANK', 431: 'BLANK',
    432: 'BLANK', 433: 'BLANK', 434: 'BLANK', 435: 'BLANK', 436: 'BLANK', 437: 'BLANK',
    438: 'BLANK', 439: 'BLANK', 440: 'BLANK', 441: 'BLANK', 442: 'BLANK', 443: 'BLANK',
    444: 'BLANK', 445: 'BLANK', 446: 'BLANK', 447: 'BLANK', 448: 'BLANK', 449: 'BLANK',
    450: 'BLANK',
}

# ---------------------------------------------------------------------------------------
# Transport list: code, name, hadron-table index, mass, charge, baryon number, mean life,
# PDG code, hadron, discarded, family class, 2J, parity (the last two are derived at
# start-up and kept here for the cross-check only).
# ---------------------------------------------------------------------------------------

TRANSPORT = [
    (-6, "4-HELIUM", -6, 3.72738025692891, 2, 4, 1e+18, 9999, True, False, -60, 0, 1),
    (-5, "3-HELIUM", -5, 2.80839223660482, 2, 3, 1e+18, 9999, True, False, -50, 1, 1),
    (-4, "TRITON", -4, 2.80892177415259, 1, 3, 1e+18, 9999, True, False, -40, 1, 1),
    (-3, "DEUTERON", -3, 1.87561339, 1, 2, 1e+18, 9999, True, False, -30, 2, 1),
    (-2, "HEAVYION", -2, 0, 0, 0, 1e+18, 9999, False, False, -20, 1, 0),
    (-1, "OPTIPHOT", -1, 0, 0, 0, 1e+18, 9999, False, False, 0, 2, -1),
    (0, "RAY", 0, 0, 0, 0, 0, 9999, False, False, 25, 1, 0),
    (1, "PROTON", 1, 0.93827231, 1, 1, 1e+18, 2212, True, False, 1, 1, 1),
    (2, "APROTON", 2, 0.93827231, -1, -1, 1e+18, -2212, True, False, 2, 1, -1),
    (3, "ELECTRON", 3, 0.00051099906, -1, 0, 1e+18, 11, False, False, 0, 1, 0),
    (4, "POSITRON", 4, 0.00051099906, 1, 0, 1e+18, -11, False, False, 0, 1, 0),
    (5, "NEUTRIE", 5, 0, 0, 0, 1e+18, 12, False, True, 0, 1, 0),
    (6, "ANEUTRIE", 6, 0, 0, 0, 1e+18, -12, False, True, 0, 1, 0),
    (7, "PHOTON", 7, 0, 0, 0, 1e+18, 22, False, False, 0, 2, -1),
    (8, "NEUTRON", 8, 0.93956563, 0, 1, 888.6, 2112, True, False, 1, 1, 1),
    (9, "ANEUTRON", 9, 0.93956563, 0, -1, 888.6, -2112, True, False, 2, 1, -1),
    (10, "MUON+", 10, 0.105658389, 1, 0, 2.19703e-06, -13, False, False, 0, 1, 0),
    (11, "MUON-", 11, 0.105658389, -1, 0, 2.19703e-06, 13, False, False, 0, 1, 0),
    (12, "KAONLONG", 12, 0.497671, 0, 0, 5.17e-08, 130, True, False, -4, 0, -1),
    (13, "PION+", 13, 0.13956995, 1, 0, 2.603e-08, 211, True, False, 3, 0, -1),
    (14, "PION-", 14, 0.13956995, -1, 0, 2.603e-08, -211, True, False, 3, 0, -1),
    (15, "KAON+", 15, 0.493646, 1, 0, 1.2371e-08, 321, True, False, 4, 0, -1),
    (16, "KAON-", 16, 0.493646, -1, 0, 1.2371e-08, -321, True, False, 5, 0, -1),
    (17, "LAMBDA", 17, 1.11563, 0, 1, 2.632e-10, 3122, True, False, 6, 1, 1),
    (18, "ALAMBDA", 18, 1.11563, 0, -1, 2.632e-10, -3122, True, False, 9, 1, -1),
    (19, "KAONSHRT", 19, 0.497671, 0, 0, 8.9220001e-11, 310, True, False, -4, 0, -1),
    (20, "SIGMA-", 20, 1.19743, -1, 1, 1.479e-10, 3112, True, False, 6, 1, 1),
    (21, "SIGMA+", 21, 1.18937, 1, 1, 7.99e-11, 3222, True, False, 6, 1, 1),
    (22, "SIGMAZER", 22, 1.19255, 0, 1, 7.4e-20, 3212, True, False, 6, 1, 1),
    (23, "PIZERO", 23, 0.1349764, 0, 0, 8.4e-17, 111, True, False, 3, 0, -1),
    (24, "KAONZERO", 24, 0.497671, 0, 0, 0, 311, True, False, 4, 0, -1),
    (25, "AKAONZER", 25, 0.497671, 0, 0, 0, -311, True, False, 5, 0, -1),
    (26, "RESERVED", 26, 0.1349764, 0, 0, 8.4e-17, 0, True, False, 3, 0, -1),
    (27, "NEUTRIM", 27, 0, 0, 0, 1e+18, 14, False, True, 0, 1, 0),
    (28, "ANEUTRIM", 28, 0, 0, 0, 1e+18, -14, False, True, 0, 1, 0),
    (29, "RESERVED", 29, 0.54745, 0, 0, 0, 0, True, False, 0, 0, -1),
    (30, "RESERVED", 30, 0, 0, 0, 0, 0, True, False, -1, 0, -1),
    (31, "ASIGMA-", 99, 1.18937, -1, -1, 7.99e-11, -3222, True, False, 9, 1, -1),
    (32, "ASIGMAZE", 100, 1.19255, 0, -1, 7.4e-20, -3212, True, False, 9, 1, -1),
    (33, "ASIGMA+", 101, 1.19743, 1, -1, 1.479e-10, -3112, True, False, 9, 1, -1),
    (34, "XSIZERO", 97, 1.3149, 0, 1, 2.9e-10, 3322, True, False, 7, 1, 1),
    (35, "AXSIZERO", 102, 1.3149, 0, -1, 2.9e-10, -3322, True, False, 10, 1, -1),
    (36, "XSI-", 98, 1.32132, -1, 1, 1.639e-10, 3312, True, False, 7, 1, 1),
    (37, "AXSI+", 103, 1.32132, 1, -1, 1.639e-10, -3312, True, False, 10, 1, -1),
    (38, "OMEGA-", 109, 1.67243, -1, 1, 8.22e-11, 3334, True, False, 8, 3, 1),
    (39, "AOMEGA+", 115, 1.67243, 1, -1, 8.22e-11, -3334, True, False, 11, 3, -1),
    (40, "WWLOWNEU", 8, 0.93956563, 0, 1, 888.6, 2112, False, False, 0, 1, 0),
    (41, "TAU+", 131, 1.777, 1, 0, 2.91e-13, -15, False, False, 0, 1, 0),
    (42, "TAU-", 132, 1.777, -1, 0, 2.91e-13, 15, False, False, 0, 1, 0),
    (43, "NEUTRIT", 133, 0, 0, 0, 1e+18, 16, False, True, 0, 1, 0),
    (44, "ANEUTRIT", 134, 0, 0, 0, 1e+18, -16, False, True, 0, 1, 0),
    (45, "D+", 117, 1.8693, 1, 0, 1.057e-12, 411, True, False, 12, 0, -1),
    (46, "D-", 118, 1.8693, -1, 0, 1.057e-12, -411, True, False, 13, 0, -1),
    (47, "D0", 116, 1.8646, 0, 0, 4.15e-13, 421, True, False, 12, 0, -1),
    (48, "D0BAR", 119, 1.8646, 0, 0, 4.15e-13, -421, True, False, 13, 0, -1),
    (49, "DS+", 120, 1.9683, 1, 0, 4.9e-13, 431, True, False, 14, 0, -1),
    (50, "DS-", 121, 1.9683, -1, 0, 4.9e-13, -431, True, False, 14, 0, -1),
    (51, "LAMBDAC+", 137, 2.2849, 1, 1, 2.06e-13, 4122, True, False, 15, 1, 1),
    (52, "XSIC+", 138, 2.4679, 1, 1, 4.42e-13, 4232, True, False, 16, 1, 1),
    (53, "XSIC0", 139, 2.471, 0, 1, 1.12e-13, 4132, True, False, 16, 1, 1),
    (54, "XSIPC+", 143, 2.5741, 1, 1, 5e-20, 4322, True, False, 17, 1, 1),
    (55, "XSIPC0", 144, 2.5788, 0, 1, 5e-20, 4312, True, False, 17, 1, 1),
    (56, "OMEGAC0", 145, 2.73, 0, 1, 6.4e-14, 4332, True, False, 18, 1, 1),
    (57, "ALAMBDC-", 149, 2.2849, -1, -1, 2.06e-13, -4122, True, False, 19, 1, -1),
    (58, "AXSIC-", 150, 2.4679, -1, -1, 4.42e-13, -4232, True, False, 20, 1, -1),
    (59, "AXSIC0", 151, 2.471, 0, -1, 1.12e-13, -4132, True, False, 20, 1, -1),
    (60, "AXSIPC-", 155, 2.5741, -1, -1, 5e-20, -4322, True, False, 21, 1, -1),
    (61, "AXSIPC0", 156, 2.5788, 0, -1, 5e-20, -4312, True, False, 21, 1, -1),
    (62, "AOMEGAC0", 157, 2.73, 0, -1, 6.4e-14, -4332, True, False, 22, 1, -1),
    (63, "RESERVED", 0, 0, 0, 0, 0, 9999, False, False, 0, 1, 0),
    (64, "RESERVED", 0, 0, 0, 0, 0, 9999, False, False, 0, 1, 0),
]

# ---------------------------------------------------------------------------------------
# PDG (Monte Carlo) code of every hadron-table entry 1..410; -6..0 hold 9999.
# ---------------------------------------------------------------------------------------

PDG = {j: 9999 for j in range(-6, 1)}
PDG.update({
    1: 2212, 2: -2212, 3: 11, 4: -11, 5: 12, 6: -12, 7: 22, 8: 2112, 9: -2112, 10: -13,
    11: 13, 12: 130, 13: 211, 14: -211, 15: 321, 16: -321, 17: 3122, 18: -3122, 19: 310,
    20: 3112, 21: 3222, 22: 3212, 23: 111, 24: 311, 25: -311, 26: 0, 27: 14, 28: -14, 29: 0,
    30: 0, 31: 221, 32: 213, 33: 113, 34: -213, 35: 223, 36: 323, 37: 313, 38: -323,
    39: -313, 40: 10323, 41: 10313, 42: -10323, 43: -10313, 44: 325, 45: 315, 46: -325,
    47: -315, 48: 3224, 49: 3214, 50: 3114, 51: 3126, 52: 3128, 53: 2224, 54: 2214,
    55: 2114, 56: 1114, 57: 32224, 58: 32214, 59: 32114, 60: 31114, 61: 99999, 62: 99999,
    63: 2124, 64: 1214, 65: 99999, 66: 99999, 67: -2224, 68: -2214, 69: -2114, 70: -1114,
    71: -32224, 72: -32214, 73: -32114, 74: -31114, 75: -2124, 76: -1214,
    94: 3118, 95: 331, 96: 333, 97: 3322, 98: 3312, 99: -3222, 100: -3212, 101: -3112,
    102: -3322, 103: -3312, 104: 3224, 105: 3214, 106: 3114, 107: 3324, 108: 3314,
    109: 3334, 110: -3224, 111: -3214, 112: -3114, 113: -3324, 114: -3314, 115: -3334,
    116: 421, 117: 411, 118: -411, 119: -421, 120: 431, 121: -431, 122: 441, 123: 423,
    124: 413, 125: -413, 126: -423, 127: 433, 128: -433, 129: 100443, 130: 443, 131: -15,
    132: 15, 133: 16, 134: -16, 135: 14, 136: -14, 137: 4122, 138: 4232, 139: 4132,
    140: 4222, 141: 4212, 142: 4112, 143: 4322, 144: 4312, 145: 4332, 146: 4422, 147: 4412,
    148: 4432, 161: 4224, 162: 4214, 163: 4114, 164: 4324, 165: 4314, 166: 4334, 167: 4424,
    168: 4414, 169: 4434, 170: 4444, 181: 113, 182: 213, 183: -213, 184: -12212,
    185: -12112, 186: 100211, 187: 100111, 188: -100211, 189: 10221, 190: 100323,
    191: -100323, 192: 100313, 193: -100313, 194: 23122, 195: -23122, 196: 13222,
    197: 13212, 198: 13112, 199: -13222, 200: -13212, 201: -13112, 202: 103326, 203: 103316,
    204: -103326, 205: -103316, 206: 203338, 207: -203338, 208: 12212, 209: 12112,
    210: 100113, 211: 3124, 212: -3124, 216: 20213, 217: 20113, 218: -20213, 219: 12216,
    220: 12116, 221: -12216, 222: -12116, 223: 22212, 224: 22112, 225: -22212, 226: -22112,
    231: 115, 232: 215, 233: -215, 234: 225, 235: 315, 236: -315, 237: 325, 238: -325,
    239: 335, 240: 415, 241: -415, 242: 425, 243: -425, 244: 435, 245: -435, 246: 445,
    247: 511, 248: -511, 249: 513, 250: -513, 251: 515, 252: -515, 253: 521, 254: -521,
    255: 523, 256: -523, 257: 525, 258: -525, 259: 531, 260: -531, 261: 533, 262: -533,
    263: 535, 264: -535, 265: 541, 266: -541, 267: 543, 268: -543, 269: 545, 270: -545,
    271: 551, 272: 553, 273: 555, 274: 661, 275: 663, 276: 665, 277: 20223,
    281: 5112, 282: -5112, 283: 5114, 284: -5114, 285: 5122, 286: -5122, 287: 5132,
    288: -5132, 289: 5212, 290: -5212, 291: 5214, 292: -5214, 293: 5222, 294: -5222,
    295: 5224, 296: -5224, 297: 5232, 298: -5232, 299: 5312, 300: -5312, 301: 5314,
    302: -5314, 303: 5322, 304: -5322, 305: 5324, 306: -5324, 307: 5332, 308: -5332,
    309: 5334, 310: -5334, 311: 10111, 312: 10113, 313: 10211, 314: -10211, 315: 10213,
    316: -10213, 317: 10221, 318: 10223, 319: 10311, 320: -10311, 321: 10321, 322: -10321,
    323: 10331, 324: 10333, 325: 10411, 326: -10411, 327: 10413, 328: -10413, 329: 10421,
    330: -10421, 331: 10423, 332: -10423, 333: 10431, 334: -10431, 335: 10433,
    336: -10433, 337: 10441, 338: 10443, 339: 10511, 340: -10511, 341: 10513, 342: -10513,
    343: 10521, 344: -10521, 345: 10523, 346: -10523, 347: 10531, 348: -10531, 349: 10533,
    350: -10533, 351: 10541, 352: -10541, 353: 10543, 354: -10543, 355: 10551, 356: 10553,
    357: 10661, 358: 10663, 359: 20313, 360: -20313, 361: 20323, 362: -20323, 363: 20333,
    364: 20413, 365: -20413, 366: 20423, 367: -20423, 368: 20433, 369: -20433, 371: 20513,
    372: -20513, 373: 20523, 374: -20523, 375: 20533, 376: -20533, 377: 20553, 378: 20663,
    391: 1, 392: -1, 393: 2, 394: -2, 395: 3, 396: -3, 397: 4, 398: -4, 399: 5, 400: -5,
    401: 6, 402: -6, 403: 21, 404: 23, 405: 24, 406: -24, 407: 25, 408: 82, 409: -82,
    410: 99999,
})
# Charmed antibaryons 149..160 and 171..180 mirror 137..148 and 161..170.
for j in range(149, 161):
    PDG[j] = -PDG[j - 12]
for j in range(171, 181):
    PDG[j] = -PDG[j - 10]
for j in range(1, MXMCIN + 1):
    PDG.setdefault(j, 99999)

# ---------------------------------------------------------------------------------------
# Antiparticles (ichcon) and isospin mirrors (isosym)
# ---------------------------------------------------------------------------------------

ANTI_PAIRS = [
    (1, 2), (3, 4), (5, 6), (8, 9), (10, 11), (13, 14), (15, 16), (17, 18), (24, 25),
    (27, 28), (20, 101), (21, 99), (22, 100), (32, 34), (36, 38), (37, 39), (40, 42),
    (41, 43), (44, 46), (45, 47), (53, 67), (54, 68), (55, 69), (56, 70), (57, 71), (58, 72),
    (59, 73), (60, 74), (63, 75), (64, 76), (78, 80), (97, 102), (98, 103), (104, 110),
    (105, 111), (106, 112), (107, 113), (108, 114), (109, 115), (116, 119), (117, 118),
    (120, 121), (123, 126), (124, 125), (127, 128), (131, 132), (133, 134), (135, 136),
    (182, 183), (184, 208), (185, 209), (186, 188), (190, 191), (192, 193), (194, 195),
    (196, 199), (197, 200), (198, 201), (202, 204), (203, 205), (206, 207), (211, 212),
    (213, 215), (216, 218), (219, 221), (220, 222), (223, 225), (224, 226), (232, 233),
    (235, 236), (237, 238), (240, 241), (242, 243), (244, 245), (408, 409),
]
ANTI_PAIRS += [(j, j + 12) for j in range(137, 149)]
ANTI_PAIRS += [(j, j + 10) for j in range(161, 171)]
ANTI_PAIRS += [(j, j + 1) for j in range(247, 271, 2)]
ANTI_PAIRS += [(j, j + 1) for j in range(281, 311, 2)]
ANTI_PAIRS += [(313, 314), (315, 316), (319, 320), (321, 322), (325, 326), (327, 328),
               (329, 330), (331, 332), (333, 334), (335, 336), (339, 340), (341, 342),
               (343, 344), (345, 346), (347, 348), (349, 350), (351, 352), (353, 354),
               (359, 360), (361, 362), (364, 365), (366, 367), (368, 369), (371, 372),
               (373, 374), (375, 376)]
SELF_CONJ = [-1, 7, 12, 19, 23, 31, 33, 35, 79, 95, 96, 122, 129, 130, 181, 187, 189, 210,
             214, 217, 231, 234, 239, 246, 271, 272, 273, 274, 275, 276, 277, 311, 312,
             317, 318, 323, 324, 337, 338, 355, 356, 357, 358, 363, 377, 378]
ICHCON = {j: 0 for j in range(-6, IDMAXP + 1)}
for a, b in ANTI_PAIRS:
    assert ICHCON[a] == 0 and ICHCON[b] == 0, (a, b)
    ICHCON[a], ICHCON[b] = b, a
for j in SELF_CONJ:
    ICHCON[j] = j
ICHCON[26] = 23  # blank copy of the neutral pion
ICHCON[29] = 31  # blank copy of the eta

# Isospin multiplets ordered by the third component; the mirror of a member (u and d
# exchanged) is the member at the opposite end.  Entries from 227 on carry no mirror.
MULTIPLETS = [
    [-4, -5], [-3], [-6], [8, 1], [9, 2], [14, 23, 13], [24, 15], [16, 25], [17], [18],
    [20, 22, 21], [101, 100, 99], [31], [34, 33, 32], [35], [37, 36], [38, 39], [41, 40],
    [42, 43], [45, 44], [46, 47], [50, 49, 48], [51], [52], [56, 55, 54, 53],
    [60, 59, 58, 57], [62, 61], [64, 63], [66, 65], [67, 68, 69, 70], [71, 72, 73, 74],
    [75, 76], [80, 79, 78], [96], [98, 97], [103, 102], [106, 105, 104], [108, 107], [109],
    [110, 111, 112], [113, 114], [115], [116, 117], [118, 119], [120], [121], [122],
    [123, 124], [125, 126], [127], [128], [129], [130], [137], [138, 139][::-1], [140, 141, 142][::-1],
    [143, 144][::-1], [145], [146, 147][::-1], [148], [149], [150, 151], [152, 153, 154],
    [155, 156], [157], [158, 159], [160], [161, 162, 163][::-1], [164, 165][::-1], [166],
    [167, 168][::-1], [169], [170], [171, 172, 173], [174, 175], [176], [177, 178], [179],
    [180], [183, 181, 182], [184, 185], [188, 187, 186], [189], [190, 192], [191, 193][::-1],
    [194], [195], [198, 197, 196], [199, 200, 201], [203, 202], [205, 204], [206], [207],
    [209, 208], [210], [211], [212], [215, 214, 213], [218, 217, 216], [220, 219],
    [221, 222], [224, 223], [225, 226],
]
ISOSYM = {j: 0 for j in range(-6, IDMAXP + 1)}
for m in MULTIPLETS:
    for k, j in enumerate(m):
        assert ISOSYM[j] == 0, j
        ISOSYM[j] = m[len(m) - 1 - k]
ISOSYM[26] = 23
ISOSYM[29] = 31
ISOSYM[95] = 0  # the eta' keeps no mirror

# ---------------------------------------------------------------------------------------
# Masses, widths, mean lives, charges and baryon numbers
# ---------------------------------------------------------------------------------------

# Charges of PDG codes missing from the particle file (positive codes; antiparticles flip).
QMISS = {4422: 2, 4412: 1, 4432: 1, 4424: 2, 4414: 1, 4434: 1, 4444: 2, 543: 1, 545: 1,
         10511: 0, 10521: 1, 10513: 0, 10523: 1, 10531: 0, 10533: 0, 10541: 1, 10543: 1,
         20513: 0, 20523: 1, 20533: 0, 5212: 0, 5214: 0, 5312: -1, 5322: 0, 5314: -1,
         5324: 0, 5334: -1, 661: 0, 663: 0, 665: 0, 10661: 0, 10663: 0, 20663: 0, 20413: 1}


def charge_of(code):
    q = pdg_charge(code)
    if q is not None:
        return q
    if abs(code) in QMISS:
        return QMISS[abs(code)] * (1 if code > 0 else -1)
    raise KeyError("no charge for %d" % code)


def baryon_of(code):
    a = abs(code)
    if a < 1000 or (a // 1000) % 10 == 0:
        return 0
    return 1 if code > 0 else -1


TR = {row[0]: row for row in TRANSPORT}
IPTOKP = {row[0]: row[2] for row in TRANSPORT}
KPTOIP = {j: 0 for j in range(-6, IDMAXP + 1)}
for j in range(-6, 31):
    KPTOIP[j] = j
for code in range(31, 63):
    if code != 40:
        KPTOIP[IPTOKP[code]] = code

# Weakly decaying entries without a transport code: width 0, mean life from the PDG width.
WEAK = [146, 147, 148, 158, 159, 160, 170, 180, 247, 248, 253, 254, 259, 260, 265, 266,
        285, 286, 287, 288, 297, 298, 307, 308]
BLANKS = [j for j in range(-6, IDMAXP + 1) if NAMES[j] in ("BLANK",) and j not in (26, 29)]
QUARK_BLANKS = list(range(391, 408)) + [408, 409]
TOP_STATES = [274, 275, 276, 357, 358, 378]

# Pseudo states of the resonance model: (mass, width, charge, baryon number).
PSEUDO = {
    77: (2.4, 0.2, 1, 2), 78: (0.49, 0.2, 1, 0), 79: (0.49, 0.2, 0, 0), 80: (0.49, 0.2, -1, 0),
    81: (1.7, 0.15, 2, 1), 82: (1.7, 0.15, 1, 1), 83: (1.7, 0.15, 0, 1), 84: (1.7, 0.15, -1, 1),
    85: (2.2, 0.2, 2, 2), 86: (2.2, 0.2, 1, 2), 87: (2.2, 0.2, 0, 0), 88: (2.2, 0.2, -1, 0),
    89: (1.7, 0.15, 2, 1), 90: (1.7, 0.15, 0, 1), 91: (1.7, 0.15, 1, 1), 92: (1.7, 0.15, -1, 1),
    93: (1.82, 0.08, 1, 1), 213: (0.75, 0.2, 1, 0), 214: (0.75, 0.2, 0, 0),
    215: (0.75, 0.2, -1, 0),
}
# Values fixed by the program's own tables (mass, width, mean life).
FIXED = {
    31: (0.54745, 1.2e-06, 0.0), 33: (0.7699, 0.1512, 0.0), 53: (1.232, 0.115, 0.0),
    61: (1.44, 0.2, 0.0), 95: (0.95777, 0.000201, 0.0), 130: (3.09693, 6.8e-05, 0.0),
    184: (1.44, 0.25, 0.0), 208: (1.44, 0.25, 0.0), 223: (1.535, 0.2, 0.0),
    247: (5.2787, 0.0, 1.29089e-11), 274: (320.0, 0.0, 0.0),
    52: (2.03, 0.18, 0.0),
}
COPIES = {29: 31, 32: 33, 34: 33, 54: 53, 55: 53, 56: 53, 67: 53, 68: 53, 69: 53, 70: 53,
          62: 61, 185: 208, 209: 208, 224: 223, 225: 223, 226: 223, 248: 247, 181: 33,
          182: 33, 183: 33, 275: 274, 276: 274, 357: 274, 358: 274, 378: 274}

ENT = {}
for j in range(-6, IDMAXP + 1):
    e = {"name": NAMES[j], "pdg": PDG.get(j, 0), "am": 0.0, "ga": 0.0, "tau": 0.0, "ich": 0,
         "ibar": 0}
    code = KPTOIP[j] if j >= -6 else 0
    if j <= 30 and j != 0 and j not in (29, 30):
        row = TR[j]
        e.update(am=float(row[3]), ich=row[4], ibar=row[5], tau=float(row[6]))
    elif j in (29,):
        row = TR[j]
        e.update(am=float(row[3]), ich=row[4], ibar=row[5], tau=float(row[6]))
    elif code:
        row = TR[code]
        e.update(am=float(row[3]), ich=row[4], ibar=row[5], tau=float(row[6]))
    elif j in (135, 136):
        e.update(tau=1e18)
    elif j in PSEUDO:
        m, w, q, b = PSEUDO[j]
        e.update(am=m, ga=w, ich=q, ibar=b)
    elif j in BLANKS or j in QUARK_BLANKS or j == 0 or j == 30:
        pass
    elif j in FIXED or j in COPIES or j in (65, 66, 94):
        pass
    else:
        pdg = PDG[j]
        m, w = pdg_mass_width(pdg)
        e.update(am=m, ich=charge_of(pdg), ibar=baryon_of(pdg))
        if j in WEAK:
            e.update(ga=0.0, tau=EST_TAU[abs(pdg)] if abs(pdg) in EST_TAU else HBAR / w)
        else:
            e.update(ga=w or 0.0, tau=0.0)
    if j in FIXED:
        m, w, t = FIXED[j]
        pdg = PDG[j]
        e.update(am=m, ga=w, tau=t, ich=charge_of(pdg) if pdg not in (0, 99999) else e["ich"],
                 ibar=baryon_of(pdg) if pdg not in (0, 99999) else e["ibar"])
    ENT[j] = e
ENT[61].update(ich=1, ibar=1)
for j, src in COPIES.items():
    s = ENT[src]
    pdg = PDG[j]
    q = charge_of(pdg) if pdg not in (0, 99999) else None
    ENT[j].update(am=s["am"], ga=s["ga"], tau=s["tau"])
    if j == 29:
        ENT[j].update(ich=0, ibar=0)
    elif j == 62:
        ENT[j].update(ich=0, ibar=1)
    else:
        ENT[j].update(ich=q, ibar=baryon_of(pdg))
# Sigma(2030)- of the resonance model.
ENT[94].update(am=2.03, ga=0.18, tau=0.0, ich=-1, ibar=1)
# N(1680) copies of the resonance model carry no code but the PDG mass and width.
for j, src in ((65, 12216), (66, 12116)):
    m, w = pdg_mass_width(src)
    ENT[j].update(am=m, ga=w, tau=0.0, ich=charge_of(src), ibar=1)
# Stable particles without a transport code of their own.
for j in (-2, -1):
    ENT[j]["tau"] = 1e18

# ---------------------------------------------------------------------------------------
# Decay channels
# ---------------------------------------------------------------------------------------

SYM = {
    "p": 1, "ap": 2, "e-": 3, "e+": 4, "ve": 5, "ave": 6, "g": 7, "n": 8, "an": 9,
    "mu+": 10, "mu-": 11, "K0L": 12, "pi+": 13, "pi-": 14, "K+": 15, "K-": 16, "L": 17,
    "aL": 18, "K0S": 19, "S-": 20, "S+": 21, "S0": 22, "pi0": 23, "K0": 24, "aK0": 25,
    "vm": 27, "avm": 28, "eta": 31, "rho+": 32, "rho0": 33, "rho-": 34, "omega": 35,
    "K*+": 36, "K*0": 37, "K*-": 38, "aK*0": 39, "rS*+": 48, "rS*0": 49, "rS*-": 50,
    "D++": 53, "D+": 54, "D0": 55, "D-": 56, "rN*+": 61, "rN*0": 62, "aD--": 67,
    "aD-": 68, "aD0": 69, "aD+": 70, "R+": 78, "R0": 79, "R-": 80, "etap": 95, "phi": 96,
    "Xi0": 97, "Xi-": 98, "aS-": 99, "aS0": 100, "aS+": 101, "aXi0": 102, "aXi+": 103,
    "S*+": 104, "S*0": 105, "S*-": 106, "Xi*0": 107, "Xi*-": 108, "Om-": 109, "aS*-": 110,
    "aS*0": 111, "aS*+": 112, "aXi*0": 113, "aXi*+": 114, "Om+": 115, "Dm0": 116,
    "Dm+": 117, "Dm-": 118, "aDm0": 119, "Ds+": 120, "Ds-": 121, "etac": 122, "D*m0": 123,
    "D*m+": 124, "D*m-": 125, "aD*m0": 126, "Ds*+": 127, "Ds*-": 128, "psi2S": 129,
    "Jpsi": 130, "tau+": 131, "tau-": 132, "vt": 133, "avt": 134, "Lc+": 137, "Xic+": 138,
    "Xic0": 139, "Sc++": 140, "Sc+": 141, "Sc0": 142, "Xic'+": 143, "Xic'0": 144,
    "Omc0": 145, "Xicc++": 146, "Xicc+": 147, "Omcc+": 148, "N*+": 208, "N*0": 209,
    "aN*-": 184, "aN*0": 185, "L1520": 211, "f1": 277, "a1+": 216, "a10": 217, "a1-": 218,
    "chi2c": 246, "B0": 247, "aB0": 248, "B*0": 249, "aB*0": 250, "B+": 253, "B-": 254,
    "B*+": 255, "B*-": 256, "Bs": 259, "aBs": 260, "Bs*": 261, "aBs*": 262, "Bc+": 265,
    "Bc-": 266, "Bc*+": 267, "Bc*-": 268, "etab": 271, "Ups": 272, "chi0c": 337,
    "Lb": 285, "aLb": 286, "Xib-": 287, "Xib0": 297, "Omb-": 307, "Omc0b": 145,
}

# Short tokens for channel names (eight characters at most, cut from the daughters).
TOKEN = {
    "p": "P", "ap": "AP", "n": "N", "an": "AN", "e-": "E-", "e+": "E+", "ve": "NU",
    "ave": "NU", "vm": "NU", "avm": "NU", "vt": "NU", "avt": "NU", "g": "GA", "pi+": "P+",
    "pi-": "P-", "pi0": "P0", "mu+": "M+", "mu-": "M-", "tau+": "T+", "tau-": "T-",
}


def daughters(final_state):
    out = []
    for t in final_state.split():
        if t.startswith("#"):
            out.append(int(t[1:]))
        else:
            out.append(SYM[t])
    return out


def token_of(t):
    if t in TOKEN:
        return TOKEN[t]
    if t.startswith("#"):
        return NAMES[int(t[1:])][:4]
    return NAMES[SYM[t]].replace("*", "")[:4]


def autoname(final_state):
    return "".join(token_of(t) for t in final_state.split())[:8]


class Ch:
    def __init__(self, br, final_state, name=None, exact=False):
        self.br = br
        self.d = daughters(final_state) if isinstance(final_state, str) else list(final_state)
        assert 1 <= len(self.d) <= 6, final_state
        self.name = (name if name is not None else autoname(final_state))[:8]
        self.exact = exact


def C(br, final_state, name=None):
    return Ch(br, final_state, name)


def X(br, final_state, name):
    """A channel whose weight is fixed exactly."""
    return Ch(br, final_state, name, exact=True)


def flip_name(name):
    t = name.translate(str.maketrans("+-", "-+"))
    return t if t.startswith("A") else ("A" + t)[:8]


def conj(chs):
    out = []
    for c in chs:
        d = []
        for k in c.d:
            a = ICHCON[k]
            assert a != 0 or k == 0, "no antiparticle for %d in %s" % (k, c.name)
            d.append(a)
        out.append(Ch(c.br, d, flip_name(c.name), c.exact))
    return out


def iso2(frac, parent_i, parent_i3, m1, m2, name=None):
    """Two-body isospin channels: frac shared with squared Clebsch-Gordan weights over the
    charge states of the multiplets m1, m2 (lists of symbols ordered by I3 from +I)."""
    from sympy.physics.quantum.cg import CG
    from sympy import Rational, S
    i1 = Rational(len(m1) - 1, 2)
    i2 = Rational(len(m2) - 1, 2)
    I = Rational(parent_i)
    I3 = Rational(parent_i3)
    out = []
    for a, sa in enumerate(m1):
        for b, sb in enumerate(m2):
            ma = i1 - a
            mb = i2 - b
            if ma + mb != I3:
                continue
            w = float(CG(i1, ma, i2, mb, I, I3).doit() ** 2)
            if w > 1e-12:
                out.append(C(frac * w, sa + " " + sb))
    return out


NUC = ["p", "n"]
PI = ["pi+", "pi0", "pi-"]
DEL = ["D++", "D+", "D0", "D-"]
RN = ["rN*+", "rN*0"]
RR = ["R+", "R0", "R-"]
RHO = ["rho+", "rho0", "rho-"]
SIG = ["S+", "S0", "S-"]

DEC = {}

# --- long-lived and stable-ish particles of the transport list ---
DEC[8] = [C(1.0, "p e- ave", "PE-ANUE")]
DEC[9] = conj(DEC[8])
DEC[10] = [C(1.0, "e+ ve avm", "E+NUANUM")]
DEC[11] = conj(DEC[10])
DEC[12] = [X(0.21, "pi0 pi0 pi0", "3PI0"), X(0.12, "pi+ pi- pi0", "PI+-0"),
           X(0.27, "pi- mu+ vm", "PIMUNU"), X(0.40, "pi+ e- ave", "PIE-NU")]
DEC[13] = [C(1.0, "mu+ vm", "MU+NUM")]
DEC[14] = conj(DEC[13])
DEC[15] = [C(0.6356, "mu+ vm"), C(0.2067, "pi+ pi0"), C(0.05583, "pi+ pi+ pi-"),
           C(0.0507, "pi0 e+ ve"), C(0.03352, "pi0 mu+ vm"), C(0.0176, "pi+ pi0 pi0")]
DEC[16] = conj(DEC[15])
DEC[17] = [X(0.64, "p pi-", "PPI-"), X(0.36, "n pi0", "NPI0")]
DEC[18] = conj(DEC[17])
DEC[19] = [C(0.692, "pi+ pi-"), C(0.3069, "pi0 pi0")]
DEC[20] = [C(1.0, "n pi-")]
DEC[21] = [C(0.5157, "p pi0"), C(0.4831, "n pi+")]
DEC[22] = [C(1.0, "L g")]
DEC[23] = [X(0.99, "g g", "GAGA"), X(0.01, "g e+ e-", "GAE+E-")]
DEC[24] = [C(0.5, "K0L"), C(0.5, "K0S")]
DEC[25] = [C(0.5, "K0L", "AK0K0L"), C(0.5, "K0S", "AK0K0S")]
# Semileptonic lambda channels kept with weight 0, owned by no entry.
UNOWNED = {
    32: Ch(0.0, "p e- ave", "PE-NU"), 33: Ch(0.0, "p mu- avm", "PMU-NU"),
    36: Ch(0.0, "ap e+ ve", "APE+NU"), 37: Ch(0.0, "ap mu+ vm", "APMU+NU"),
    -2: Ch(1.0, [-2], "BLANK"), -1: Ch(1.0, [-1], "OPTPHO"),
}

# --- light mesons ---
DEC[31] = [C(0.3936, "g g"), C(0.3257, "pi0 pi0 pi0"), C(0.2292, "pi+ pi- pi0"),
           C(0.0422, "pi+ pi- g"), C(0.0069, "e+ e- g"), C(0.00031, "mu+ mu- g"),
           C(0.000256, "pi0 g g"), C(5.8e-6, "mu+ mu-")]
DEC[32] = [C(0.99955, "pi+ pi0"), C(0.00045, "pi+ g")]
DEC[33] = [C(0.98912, "pi+ pi-"), C(0.0099, "pi+ pi- g"), C(0.00047, "pi0 g"),
           C(0.0003, "eta g"), C(4.55e-5, "mu+ mu-"), C(4.72e-5, "e+ e-")]
DEC[34] = conj(DEC[32])
DEC[35] = [C(0.892, "pi+ pi- pi0"), C(0.0835, "pi0 g"), C(0.0153, "pi+ pi-"),
           C(0.00045, "eta g"), C(0.00077, "pi0 e+ e-"), C(0.000134, "pi0 mu+ mu-"),
           C(7.38e-5, "e+ e-"), C(7.4e-5, "mu+ mu-")]
DEC[36] = [C(0.666, "K0 pi+"), C(0.333, "K+ pi0"), C(0.00098, "K+ g")]
DEC[37] = [C(0.6651, "K+ pi-"), C(0.3325, "K0 pi0"), C(0.00246, "K0 g")]
DEC[38] = conj(DEC[36])
DEC[39] = conj(DEC[37])
DEC[40] = [C(0.28, "K0 rho+"), C(0.14, "K+ rho0"), C(0.30, "K*0 pi+"), C(0.15, "K*+ pi0"),
           C(0.13, "K+ omega")]
DEC[41] = [C(0.28, "K+ rho-"), C(0.14, "K0 rho0"), C(0.30, "K*+ pi-"), C(0.15, "K*0 pi0"),
           C(0.13, "K0 omega")]
DEC[42] = conj(DEC[40])
DEC[43] = conj(DEC[41])
DEC[44] = [C(0.333, "K0 pi+"), C(0.167, "K+ pi0"), C(0.247, "K*0 pi+"), C(0.123, "K*+ pi0"),
           C(0.13, "K0 rho+")]
DEC[45] = [C(0.333, "K+ pi-"), C(0.167, "K0 pi0"), C(0.247, "K*+ pi-"), C(0.123, "K*0 pi0"),
           C(0.13, "K+ rho-")]
DEC[46] = conj(DEC[44])
DEC[47] = conj(DEC[45])

# --- hyperon resonances of the resonance model ---
DEC[48] = [C(0.87, "L pi+"), C(0.0585, "S+ pi0"), C(0.0585, "S0 pi+")]
DEC[49] = [C(0.87, "L pi0"), C(0.0585, "S+ pi-"), C(0.0585, "S- pi+"), C(0.0125, "L g")]
DEC[50] = [C(0.87, "L pi-"), C(0.0585, "S- pi0"), C(0.0585, "S0 pi-")]
DEC[51] = [C(0.35, "p K-"), C(0.35, "n aK0"), C(0.06, "S+ pi-"), C(0.06, "S0 pi0"),
           C(0.06, "S- pi+"), C(0.04, "rS*+ pi-"), C(0.04, "rS*0 pi0"), C(0.04, "rS*- pi+")]
DEC[52] = [C(0.15, "p K-"), C(0.15, "n aK0"), C(0.10, "S+ pi-"), C(0.10, "S0 pi0"),
           C(0.10, "S- pi+"), C(0.20, "p K*-"), C(0.20, "n aK*0")]

# --- nucleon and Delta resonances ---
DEC[53] = [C(1.0, "p pi+")]
DEC[54] = [C(0.663, "p pi0"), C(0.3315, "n pi+"), C(0.0055, "p g")]
DEC[55] = [C(0.663, "n pi0"), C(0.3315, "p pi-"), C(0.0055, "n g")]
DEC[56] = [C(1.0, "n pi-")]


def delta1600(i3):
    chs = iso2(0.16, 1.5, i3, NUC, PI)
    dpi = iso2(0.73, 1.5, i3, DEL, PI)
    if abs(i3) < 1:
        # the smallest Delta-pi charge channel (weight 1/15) is left out
        drop = min(dpi, key=lambda c: c.br)
        dpi = [c for c in dpi if c is not drop]
        s = sum(c.br for c in dpi)
        for c in dpi:
            c.br *= 0.73 / s
    chs += dpi
    # N(1440) pi, written as the nucleon-two-pion final states it leads to
    npp = {1.5: [C(0.11, "p pi+ pi0")], 0.5: [C(0.055, "p pi+ pi-"), C(0.055, "n pi+ pi0")],
           -0.5: [C(0.055, "n pi+ pi-"), C(0.055, "p pi- pi0")], -1.5: [C(0.11, "n pi- pi0")]}
    chs += npp[i3]
    return chs


DEC[57] = delta1600(1.5)
DEC[58] = delta1600(0.5)
DEC[59] = delta1600(-0.5)
DEC[60] = delta1600(-1.5)

DEC[61] = [C(0.2167, "p pi0"), C(0.4333, "n pi+"), C(0.125, "D++ pi-"), C(0.0833, "D+ pi0"),
           C(0.0417, "D0 pi+"), C(0.10, "p R0")]
DEC[62] = [C(0.2167, "n pi0"), C(0.4333, "p pi-"), C(0.125, "D- pi+"), C(0.0833, "D0 pi0"),
           C(0.0417, "D+ pi-"), C(0.10, "n R0")]


def n1520(i3):
    return (iso2(0.60, 0.5, i3, NUC, PI) + iso2(0.22, 0.5, i3, DEL, PI)
            + iso2(0.12, 0.5, i3, NUC, RR) + [C(0.006, ("p" if i3 > 0 else "n") + " g")])


DEC[63] = n1520(0.5)
DEC[64] = n1520(-0.5)


def n1680(i3):
    return (iso2(0.65, 0.5, i3, NUC, PI) + iso2(0.20, 0.5, i3, DEL, PI)
            + iso2(0.15, 0.5, i3, NUC, RHO))


DEC[65] = n1680(0.5)
DEC[66] = n1680(-0.5)
for j in range(67, 75):
    DEC[j] = conj(DEC[j - 14])
DEC[75] = conj(DEC[63])
DEC[76] = conj(DEC[64])
DEC[77] = [C(0.3, "p D0"), C(0.3, "n D+"), C(0.14, "p n pi0"), C(0.13, "p p pi-"),
           C(0.13, "n n pi+")]
DEC[78] = [C(1.0, "pi+ pi0")]
DEC[79] = [C(0.6667, "pi+ pi-"), C(0.3333, "pi0 pi0")]
DEC[80] = conj(DEC[78])
DEC[81] = [C(1.0, "p pi+")]
DEC[82] = [C(0.5, "p pi0"), C(0.5, "n pi+")]
DEC[83] = [C(0.5, "p pi-"), C(0.5, "n pi0")]
DEC[84] = [C(1.0, "n pi-")]
DEC[85] = [C(0.5, "p p pi0"), C(0.5, "p n pi+")]
DEC[86] = [C(0.34, "p n pi0"), C(0.33, "p p pi-"), C(0.33, "n n pi+")]
DEC[87] = [C(0.34, "p ap pi0"), C(0.33, "ap n pi+"), C(0.33, "an p pi-")]
DEC[88] = [C(0.34, "ap n pi0"), C(0.33, "ap p pi-"), C(0.33, "an n pi-")]
DEC[89] = [C(0.34, "K+ p pi0"), C(0.33, "K+ n pi+"), C(0.33, "K0 p pi+")]
DEC[90] = [C(0.34, "K- p pi0"), C(0.33, "K- n pi+"), C(0.33, "aK0 p pi-")]
DEC[91] = [C(0.25, "K+ n pi0"), C(0.25, "K+ p pi-"), C(0.25, "K0 p pi0"), C(0.25, "K0 n pi+")]
DEC[92] = [C(0.34, "K- n pi0"), C(0.33, "K- p pi-"), C(0.33, "aK0 n pi-")]
DEC[93] = [C(0.35, "p aK0"), C(0.15, "L pi+"), C(0.10, "S+ pi0"), C(0.10, "S0 pi+"),
           C(0.15, "rS*+ pi0"), C(0.15, "rS*0 pi+")]
DEC[94] = [C(0.2, "n K-"), C(0.2, "L pi-"), C(0.12, "S- omega"), C(0.1, "L rho-"),
           C(0.07, "S0 rho-"), C(0.07, "S- rho0"), C(0.14, "S- eta"), C(0.05, "S0 pi-"),
           C(0.05, "S- pi0")]

# --- eta', phi, cascades, antihyperons, Sigma(1385), Xi(1530), Omega ---
DEC[95] = [C(0.425, "pi+ pi- eta"), C(0.289, "rho0 g"), C(0.224, "pi0 pi0 eta"),
           C(0.0252, "omega g"), C(0.02307, "g g"), C(0.0025, "pi0 pi0 pi0"),
           C(0.0038, "pi+ pi- pi0")]
DEC[96] = [C(0.491, "K+ K-"), C(0.339, "K0L K0S"), C(0.05, "rho+ pi-"), C(0.05, "rho0 pi0"),
           C(0.05, "rho- pi+"), C(0.0039, "pi+ pi- pi0"), C(0.01303, "eta g"),
           C(0.00132, "pi0 g"), C(2.974e-4, "e+ e-"), C(2.86e-4, "mu+ mu-"),
           C(1.08e-4, "eta e+ e-"), C(1.12e-4, "pi0 pi0 g"), C(4.1e-5, "pi+ pi- g"),
           C(7.3e-5, "pi+ pi-"), C(4.7e-5, "omega pi0"), C(7.27e-5, "pi0 eta g"),
           C(6.22e-5, "etap g"), C(1.33e-5, "pi0 e+ e-"), C(1.4e-5, "mu+ mu- g"),
           C(3.9e-6, "pi+ pi- pi+ pi-")]
DEC[97] = [C(1.0, "L pi0")]
DEC[98] = [C(1.0, "L pi-")]
DEC[99] = conj(DEC[21])
DEC[100] = conj(DEC[22])
DEC[101] = conj(DEC[20])
DEC[102] = conj(DEC[97])
DEC[103] = conj(DEC[98])
DEC[104] = [C(0.87, "L pi+"), C(0.0585, "S+ pi0"), C(0.0585, "S0 pi+")]
DEC[105] = [C(0.87, "L pi0"), C(0.0585, "S+ pi-"), C(0.0585, "S- pi+"), C(0.0125, "L g")]
DEC[106] = [C(0.87, "L pi-"), C(0.0585, "S- pi0"), C(0.0585, "S0 pi-")]
DEC[107] = [C(0.6667, "Xi- pi+"), C(0.3333, "Xi0 pi0")]
DEC[108] = [C(0.6667, "Xi0 pi-"), C(0.3333, "Xi- pi0")]
DEC[109] = [C(0.678, "L K-"), C(0.236, "Xi0 pi-"), C(0.086, "Xi- pi0"),
            C(0.0056, "Xi0 e- ave")]
for j in range(110, 116):
    DEC[j] = conj(DEC[j - 6])

# --- charmed mesons ---
D0 = [
    C(0.0355, "K- e+ ve"), C(0.0341, "K- mu+ vm"), X(0.002, "e+ pi- ve aK0", "E+NUAP"),
    C(0.0215, "K*- e+ ve"), C(0.0189, "K*- mu+ vm"), C(0.00291, "pi- e+ ve"),
    C(0.00267, "pi- mu+ vm"), C(0.0395, "K- pi+"), C(0.024, "aK0 pi0"),
    C(0.028, "aK0 pi+ pi-"), C(0.144, "K- pi+ pi0"), C(0.0822, "K- pi+ pi+ pi-"),
    C(0.0182, "aK0 pi0 pi0"), C(0.0102, "aK0 eta"), C(0.0222, "aK0 omega"),
    C(0.0186, "aK0 etap"), C(0.001454, "pi+ pi-"), C(0.000826, "pi0 pi0"),
    C(0.00408, "K+ K-"), C(0.00056, "K0 aK0"), C(0.0149, "pi+ pi- pi0"),
    C(0.00756, "pi+ pi- pi+ pi-"), C(0.00337, "K+ K- pi0"), C(0.00015, "K+ pi-"),
    C(0.0066, "aK0 K+ pi-"), C(0.0043, "K0 K- pi+"), C(0.0886, "K- pi+ pi0 pi0"),
    C(0.102, "aK0 pi+ pi- pi0"), C(0.0188, "K- pi+ eta"), C(0.031, "K- pi+ omega"),
    C(0.0088, "aK0 K+ K-"), C(0.00247, "K+ K- pi+ pi-"), C(0.0082, "aK0 phi"),
    C(0.00063, "pi0 eta"), C(0.0021, "eta eta"), C(0.00109, "pi+ pi- eta"),
    C(0.00092, "pi0 etap"), C(0.016, "K- pi0 e+ ve"), C(0.0144, "aK0 pi- mu+ vm"),
    C(0.00028, "K- pi+ pi- e+ ve"), C(0.0015, "rho- e+ ve"), C(0.0093, "aK0 pi0 pi0 pi0"),
    C(0.0054, "K- pi+ pi0 pi0 pi0"), C(0.0042, "aK0 pi+ pi- pi+ pi-"),
    C(0.01, "pi+ pi- pi0 pi0"), C(0.0042, "pi+ pi- pi+ pi- pi0"), C(0.0052, "K- pi+ etap"),
    C(0.0015, "K- K- K+ pi+"), C(0.0008, "pi0 pi0 pi0"), C(0.0012, "omega pi+ pi-"),
    C(0.00101, "eta etap"), C(0.0019, "K0 K- pi+ pi0"), C(0.0016, "aK0 aK0 K0"),
    C(0.0013, "phi eta"), X(0.024, "K- pi- pi+ pi0 pi+", "K-PPPP"),
    C(0.0044, "aK0 K+ pi- pi0"), C(0.0008, "K+ K- pi0 pi0"), C(0.0015, "pi+ pi- pi0 eta"),
    C(0.0027, "aK0 K0 pi+ pi-"), C(0.0011, "K- e+ ve pi+ pi-"), C(0.0006, "rho- mu+ vm"),
]
DEC[116] = D0
DEC[119] = conj(D0)
DEC[117] = [
    C(0.0872, "aK0 e+ ve"), C(0.0876, "aK0 mu+ vm"), C(0.0402, "K- pi+ e+ ve"),
    C(0.0365, "K- pi+ mu+ vm"), C(0.00372, "pi0 e+ ve"), C(0.00111, "eta e+ ve"),
    C(0.0938, "K- pi+ pi+"), C(0.0307, "aK0 pi+"), C(0.1472, "aK0 pi+ pi0"),
    C(0.0625, "K- pi+ pi+ pi0"), C(0.0624, "aK0 pi+ pi+ pi-"), C(0.0057, "K- pi+ pi+ pi+ pi-"),
    C(0.00968, "K+ K- pi+"), C(0.0062, "aK0 K+"), C(0.00124, "pi+ pi0"),
    C(0.00327, "pi+ pi+ pi-"), C(0.00465, "pi+ pi0 pi0"), C(0.00377, "pi+ eta"),
    C(0.00497, "pi+ etap"), C(0.0057, "phi pi+"), C(0.00055, "K+ pi+ pi-"),
    C(0.000374, "mu+ vm"), C(0.0012, "tau+ vt"), C(0.0262, "aK0 pi+ eta"),
    C(0.0138, "aK0 pi+ omega"), C(0.00218, "rho0 e+ ve"), C(0.00169, "omega e+ ve"),
    C(0.0116, "pi+ pi+ pi- pi0"), C(0.0138, "pi+ pi0 eta"), C(0.0121, "aK0 pi+ pi+ pi- pi0"),
    C(0.0135, "K- pi+ pi+ eta"), C(0.00021, "K+ pi0"), C(0.0035, "aK0 K0 pi+"),
    C(0.0052, "aK0 pi+ pi0 pi0"),
]
DEC[118] = conj(DEC[117])
DEC[120] = [
    C(0.0234, "phi e+ ve"), C(0.0226, "eta e+ ve"), C(0.008, "etap e+ ve"),
    C(0.00543, "mu+ vm"), C(0.0532, "tau+ vt"), C(0.0537, "K+ K- pi+"), C(0.029, "aK0 K+"),
    C(0.0108, "pi+ pi+ pi-"), C(0.0168, "eta pi+"), C(0.0394, "etap pi+"),
    C(0.0019, "omega pi+"), C(0.063, "K+ K- pi+ pi0"), C(0.089, "eta rho+"),
    C(0.058, "etap rho+"), C(0.015, "aK0 K+ pi0"), C(0.0034, "K0 e+ ve"),
    C(0.0086, "K+ K- pi+ pi+ pi-"), C(0.0012, "p an"), C(0.0095, "aK0 K+ pi+ pi-"),
    C(0.0094, "pi+ pi+ pi- pi0"), C(0.0007, "K0 pi+"), C(0.00062, "K+ pi0"),
    C(0.016, "omega pi+ pi0"), C(0.029, "pi+ pi0 eta"),
]
DEC[121] = conj(DEC[120])
DEC[122] = [C(0.041, "etap pi+ pi-"), C(0.0245, "K+ aK0 pi-"), C(0.0245, "K- K0 pi+"),
            C(0.012, "K+ K- pi0"), C(0.017, "eta pi+ pi-"), C(0.0097, "pi+ pi- pi+ pi-"),
            C(0.0067, "K+ K- pi+ pi-"), C(0.018, "pi+ pi- pi+ pi- pi+ pi-"),
            C(0.0017, "phi phi"), C(0.00145, "p ap")]
DEC[123] = [C(0.647, "Dm0 pi0"), C(0.353, "Dm0 g")]
DEC[124] = [C(0.677, "Dm0 pi+"), C(0.307, "Dm+ pi0"), C(0.016, "Dm+ g")]
DEC[125] = conj(DEC[124])
DEC[126] = conj(DEC[123])
DEC[127] = [C(0.935, "Ds+ g"), C(0.0577, "Ds+ pi0"), C(0.0067, "Ds+ e+ e-")]
DEC[128] = conj(DEC[127])
DEC[129] = [C(0.3469, "Jpsi pi+ pi-"), C(0.1824, "Jpsi pi0 pi0"), C(0.0337, "Jpsi eta"),
            C(0.0979, "chi0c g"), C(0.0952, "chi2c g"), C(0.0036, "etac g"),
            C(0.00793, "e+ e-"), C(0.008, "mu+ mu-"), C(0.0031, "tau+ tau-"),
            C(0.11, "pi+ pi- pi+ pi- pi0"), C(0.00127, "Jpsi pi0"), C(0.012, "pi+ pi- pi0")]
DEC[130] = [C(0.0597, "e+ e-"), C(0.0596, "mu+ mu-"), C(0.8807, "pi+ pi- pi+ pi- pi0")]

# --- tau leptons ---
TAUM = [
    C(0.1739, "mu- avm vt"), C(0.1782, "e- ave vt"), C(0.1082, "pi- vt"), C(0.00696, "K- vt"),
    C(0.2549, "pi- pi0 vt"), C(0.00433, "K- pi0 vt"), C(0.0926, "pi- pi0 pi0 vt"),
    C(0.00065, "K- pi0 pi0 vt"), C(0.0104, "pi- pi0 pi0 pi0 vt"),
    C(0.00048, "K- pi0 pi0 pi0 vt"), C(0.00098, "pi- pi0 pi0 pi0 pi0 vt"),
    C(0.0084, "aK0 pi- vt"), C(0.0038, "aK0 pi- pi0 vt"), C(0.00148, "aK0 K- vt"),
    C(0.0015, "aK0 K- pi0 vt"), C(0.0017, "K0 aK0 pi- vt"), C(0.0899, "pi- pi- pi+ vt"),
    C(0.0274, "pi- pi- pi+ pi0 vt"), C(0.00098, "pi- pi- pi+ pi0 pi0 vt"),
    C(0.00294, "K- pi- pi+ vt"), C(0.00077, "K- pi- pi+ pi0 vt"), C(0.00144, "K- K+ pi- vt"),
    C(6.1e-5, "K- K+ pi- pi0 vt"), C(0.00139, "eta pi- pi0 vt"), C(0.000155, "K- eta vt"),
    C(0.0195, "omega pi- vt"), C(0.0041, "omega pi- pi0 vt"),
    C(0.00083, "pi- pi- pi- pi+ pi+ vt"), C(0.00026, "aK0 pi- pi0 pi0 vt"),
    C(0.00041, "K- omega vt"), C(3.4e-5, "phi pi- vt"), C(4.4e-5, "phi K- vt"),
    C(0.00018, "eta pi- pi0 pi0 vt"), C(0.00031, "pi- K0 aK0 pi0 vt"),
    C(4.8e-5, "eta K- pi0 vt"), C(0.0004, "f1 pi- vt"), C(0.00015, "K- pi- pi+ pi0 pi0 vt"),
]
DEC[132] = TAUM
DEC[131] = conj(TAUM)

# --- charmed baryons ---
DEC[137] = [C(0.0624, "p K- pi+"), C(0.0316, "p aK0"), C(0.0129, "L pi+"),
            C(0.071, "L pi+ pi0"), C(0.0364, "L pi+ pi+ pi-"), C(0.0127, "S0 pi+"),
            C(0.0125, "S+ pi0"), C(0.045, "S+ pi+ pi-"), C(0.017, "S+ omega"),
            C(0.0392, "p aK0 pi0"), C(0.0318, "p aK0 pi+ pi-"), C(0.0442, "p K- pi+ pi0"),
            C(0.0356, "L e+ ve"), C(0.035, "L mu+ vm"), C(0.0055, "Xi0 K+"),
            C(0.00066, "n pi+")]
DEC[138] = [C(0.029, "Xi- pi+ pi+"), C(0.0062, "p K- pi+"),
            C(0.016, "Xi0 pi+"), C(0.023, "Xi0 e+ ve")]
DEC[139] = [C(0.0143, "Xi- pi+"), C(0.0105, "Xi- e+ ve"), C(0.0058, "p K- K- pi+"),
            C(0.048, "Xi- pi+ pi+ pi-")]
DEC[140] = [C(1.0, "Lc+ pi+")]
DEC[141] = [C(1.0, "Lc+ pi0")]
DEC[142] = [C(1.0, "Lc+ pi-")]
DEC[143] = [C(1.0, "Xic+ g")]
DEC[144] = [C(1.0, "Xic0 g")]
DEC[145] = [C(0.10, "Om- pi+"), C(0.18, "Om- pi+ pi0"), C(0.20, "Om- e+ ve"),
            C(0.19, "Om- mu+ vm"), C(0.12, "Xi0 aK0"), C(0.21, "Om- pi+ pi+ pi-")]
DEC[146] = [C(0.5, "Lc+ K- pi+ pi+"), C(0.5, "Xic+ pi+")]
DEC[147] = [C(0.5, "Lc+ K- pi+"), C(0.5, "Xic0 pi+")]
DEC[148] = [C(0.5, "Xic+ K- pi+"), C(0.5, "Omc0 pi+")]
for j in range(149, 161):
    DEC[j] = conj(DEC[j - 12])
DEC[161] = [C(1.0, "Lc+ pi+")]
DEC[162] = [C(1.0, "Lc+ pi0")]
DEC[163] = [C(1.0, "Lc+ pi-")]
DEC[164] = [C(0.6667, "Xic0 pi+"), C(0.3333, "Xic+ pi0")]
DEC[165] = [C(0.6667, "Xic+ pi-"), C(0.3333, "Xic0 pi0")]
DEC[166] = [C(1.0, "Omc0 g")]
DEC[167] = [C(1.0, "Xicc++ g")]
DEC[168] = [C(1.0, "Xicc+ g")]
DEC[169] = [C(1.0, "Omcc+ g")]
DEC[170] = [C(0.5, "Omcc+ pi+"), C(0.5, "Xicc++ aK0")]
for j in range(171, 181):
    DEC[j] = conj(DEC[j - 10])
DEC[181] = [C(1.0, "pi+ pi-")]
DEC[182] = [C(1.0, "pi+ pi0")]
DEC[183] = [C(1.0, "pi- pi0")]

# --- N(1440), light resonances of the event generators ---
DEC[208] = [X(0.22, "p pi0", "N*PPI0"), X(0.44, "n pi+", "N*NPI+"),
            C(0.046, "p pi0 pi0", "N*P2P0"), C(0.094, "p pi+ pi-", "N*PP+-"),
            C(0.066, "D+ pi0", "N*D+P0"), C(0.034, "D0 pi+", "N*D0P+"),
            C(0.10, "D++ pi-", "ND++P-")]
DEC[209] = [X(0.22, "n pi0", "N*NPI0"), X(0.44, "p pi-", "N*PPI-"),
            C(0.046, "n pi0 pi0", "N*N2P0"), C(0.094, "n pi+ pi-", "N*NP+-"),
            C(0.066, "D0 pi0", "N*D0P0"), C(0.034, "D+ pi-", "N*D+P-"),
            C(0.10, "D- pi+", "ND-P+")]
DEC[184] = conj(DEC[208])
DEC[185] = conj(DEC[209])
DEC[186] = [C(0.5, "rho0 pi+"), C(0.5, "rho+ pi0")]
DEC[187] = [C(0.5, "rho+ pi-"), C(0.5, "rho- pi+")]
DEC[188] = conj(DEC[186])
DEC[189] = [C(0.27, "pi+ pi-"), C(0.13, "pi0 pi0"), C(0.60, "pi+ pi- pi+ pi-")]
DEC[190] = [C(0.6667, "K*0 pi+"), C(0.3333, "K*+ pi0")]
DEC[192] = [C(0.6667, "K*+ pi-"), C(0.3333, "K*0 pi0")]
DEC[191] = conj(DEC[190])
DEC[193] = conj(DEC[192])
DEC[194] = [C(0.3, "p K-"), C(0.7, "S+ pi-")]
DEC[195] = conj(DEC[194])
DEC[196] = [C(1.0, "L pi+")]
DEC[197] = [C(1.0, "L pi0")]
DEC[198] = [C(1.0, "L pi-")]
for j in (199, 200, 201):
    DEC[j] = conj(DEC[j - 3])
DEC[202] = [C(0.5, "L aK0"), C(0.5, "Xi- pi+")]
DEC[203] = [C(0.5, "L K-"), C(0.5, "Xi0 pi-")]
DEC[204] = conj(DEC[202])
DEC[205] = conj(DEC[203])
DEC[206] = [C(1.0, "Xi*0 K-")]
DEC[207] = conj(DEC[206])
DEC[210] = [C(0.4, "pi+ pi-"), C(0.6, "pi+ pi- pi+ pi-")]
DEC[211] = [C(0.225, "p K-"), C(0.225, "n aK0"), C(0.183, "S+ pi-"), C(0.184, "S0 pi0"),
            C(0.183, "S- pi+")]
DEC[212] = conj(DEC[211])
DEC[213] = [C(1.0, "pi+ pi+ pi-")]
DEC[214] = [C(1.0, "pi+ pi- pi0")]
DEC[215] = conj(DEC[213])
DEC[216] = [C(0.5, "rho0 pi+"), C(0.5, "rho+ pi0")]
DEC[217] = [C(0.5, "rho+ pi-"), C(0.5, "rho- pi+")]
DEC[218] = conj(DEC[216])
DEC[219] = [C(0.45, "n pi+"), C(0.25, "p pi0"), C(0.30, "D++ pi-")]
DEC[220] = [C(0.45, "p pi-"), C(0.25, "n pi0"), C(0.30, "D- pi+")]
DEC[221] = conj(DEC[219])
DEC[222] = conj(DEC[220])
DEC[223] = [C(0.14, "p pi0"), C(0.28, "n pi+"), C(0.42, "p eta"), C(0.0267, "N*+ pi0"),
            C(0.0533, "N*0 pi+"), C(0.0533, "p pi+ pi-"), C(0.0267, "p pi0 pi0")]
DEC[224] = [C(0.14, "n pi0"), C(0.28, "p pi-"), C(0.42, "n eta"), C(0.0267, "N*0 pi0"),
            C(0.0533, "N*+ pi-"), C(0.0533, "n pi+ pi-"), C(0.0267, "n pi0 pi0")]
DEC[225] = conj(DEC[223])
DEC[226] = conj(DEC[224])

# --- tensor mesons, charmonium chi_c2 ---
DEC[231] = [C(0.35, "rho+ pi-"), C(0.35, "rho- pi+"), C(0.145, "eta pi0"),
            C(0.106, "omega pi+ pi-"), C(0.0245, "K+ K-"), C(0.0245, "K0 aK0"),
            C(0.0055, "etap pi0"), C(0.0029, "pi0 g")]
DEC[232] = [C(0.35, "rho+ pi0"), C(0.35, "rho0 pi+"), C(0.145, "eta pi+"),
            C(0.106, "omega pi+ pi0"), C(0.049, "K+ aK0"), C(0.0055, "etap pi+"),
            C(0.0029, "pi+ g"), C(0.002, "pi+ pi+ pi-")]
DEC[233] = conj(DEC[232])
DEC[234] = [C(0.561, "pi+ pi-"), C(0.281, "pi0 pi0"), C(0.028, "pi+ pi- pi+ pi-"),
            C(0.077, "pi+ pi- pi0 pi0"), C(0.023, "K+ K-"), C(0.023, "K0 aK0"),
            C(0.004, "eta eta"), C(0.003, "pi0 pi0 pi0 pi0")]
DEC[235] = [C(0.333, "K+ pi-"), C(0.167, "K0 pi0"), C(0.165, "K*+ pi-"),
            C(0.082, "K*0 pi0"), C(0.134, "K*+ pi- pi0"), C(0.058, "K+ rho-"),
            C(0.029, "K0 rho0"), C(0.032, "K0 omega")]
DEC[237] = [C(0.333, "K0 pi+"), C(0.167, "K+ pi0"), C(0.165, "K*0 pi+"),
            C(0.082, "K*+ pi0"), C(0.134, "K*0 pi+ pi0"), C(0.058, "K0 rho+"),
            C(0.029, "K+ rho0"), C(0.032, "K+ omega")]
DEC[236] = conj(DEC[235])
DEC[238] = conj(DEC[237])
DEC[239] = [C(0.438, "K+ K-"), C(0.438, "K0 aK0"), C(0.103, "eta eta"),
            C(0.0055, "pi+ pi-"), C(0.0028, "pi0 pi0"), C(0.0127, "K*+ K-")]
DEC[240] = [C(0.40, "Dm0 pi+"), C(0.20, "Dm+ pi0"), C(0.18, "D*m0 pi+"),
            C(0.09, "D*m+ pi0"), C(0.09, "Dm0 pi+ pi0"), C(0.04, "Dm+ pi+ pi-")]
DEC[242] = [C(0.40, "Dm+ pi-"), C(0.20, "Dm0 pi0"), C(0.18, "D*m+ pi-"),
            C(0.09, "D*m0 pi0"), C(0.09, "Dm+ pi- pi0"), C(0.04, "Dm0 pi+ pi-")]
DEC[241] = conj(DEC[240])
DEC[243] = conj(DEC[242])
DEC[244] = [C(0.45, "Dm0 K+"), C(0.45, "Dm+ K0"), C(0.05, "D*m0 K+"), C(0.05, "D*m+ K0")]
DEC[245] = conj(DEC[244])
DEC[246] = [C(0.195, "Jpsi g"), C(0.0097, "pi+ pi- pi+ pi-"), C(0.0084, "K+ K- pi+ pi-"),
            C(0.0086, "pi+ pi- pi+ pi- pi+ pi-"), C(0.0016, "pi+ pi-"), C(0.0008, "pi0 pi0"),
            C(0.001, "K+ K-"), C(0.0005, "K0L K0S"), C(0.0006, "eta eta"),
            C(7.3e-5, "p ap"), C(0.00029, "g g"), C(0.0012, "phi phi"),
            C(0.00088, "omega omega"), C(0.0191, "pi+ pi- pi0 pi0"),
            C(0.0179, "K+ K- pi0 pi0"), C(0.0012, "pi+ pi- p ap"),
            C(0.73, "pi+ pi- pi+ pi- pi0")]

# --- bottom mesons ---
B0 = [
    C(0.0224, "Dm- e+ ve"), C(0.0224, "Dm- mu+ vm"), C(0.0497, "D*m- e+ ve"),
    C(0.0497, "D*m- mu+ vm"), C(0.0108, "Dm- tau+ vt"), C(0.0157, "D*m- tau+ vt"),
    C(0.0041, "aDm0 pi- e+ ve"), C(0.0049, "aD*m0 pi- e+ ve"), C(0.00015, "pi- e+ ve"),
    C(0.00252, "Dm- pi+"), C(0.00274, "D*m- pi+"), C(0.0076, "Dm- rho+"),
    C(0.0068, "D*m- rho+"), C(0.0072, "Dm- Ds+"), C(0.008, "D*m- Ds+"),
    C(0.0074, "Dm- Ds*+"), C(0.0177, "D*m- Ds*+"), C(0.00026, "aDm0 pi0"),
    C(0.00087, "Jpsi K0"), C(0.00127, "Jpsi K*0"), C(0.0007, "D*m- pi+ pi+ pi-"),
    C(0.006, "Dm- pi+ pi+ pi-"), C(0.00088, "aDm0 pi+ pi-"), C(0.013, "D*m- a1+"),
    C(0.006, "Dm- a1+"), C(0.0025, "D*m- omega pi+"), C(0.00107, "Dm- Dm0 K+"),
    C(0.00058, "psi2S K0"), C(0.0025, "aD*m0 pi+ pi-"), C(0.012, "Dm- pi+ pi0"),
    C(0.015, "D*m- pi+ pi0"), C(0.0047, "aDm0 Dm0 K0"), C(0.0075, "D*m- Dm0 K+"),
    C(0.002, "Dm- e+ ve pi0"), C(0.035, "D*m- pi+ pi+ pi- pi0"),
    C(0.028, "Dm- pi+ pi+ pi- pi0"),
]
DEC[247] = B0
DEC[248] = conj(B0)
DEC[249] = [C(1.0, "B0 g")]
DEC[250] = conj(DEC[249])
DEC[251] = [C(0.5, "B+ pi-"), C(0.5, "B*+ pi-")]
DEC[252] = conj(DEC[251])
BP = [
    C(0.0226, "aDm0 e+ ve"), C(0.0226, "aDm0 mu+ vm"), C(0.0558, "aD*m0 e+ ve"),
    C(0.0558, "aD*m0 mu+ vm"), C(0.0077, "aDm0 tau+ vt"), C(0.0188, "aD*m0 tau+ vt"),
    C(0.0042, "Dm- pi+ e+ ve"), C(0.0061, "D*m- pi+ e+ ve"), C(7.8e-5, "pi0 e+ ve"),
    C(0.000107, "tau+ vt"), C(0.00468, "aDm0 pi+"), C(0.0134, "aDm0 rho+"),
    C(0.0049, "aD*m0 pi+"), C(0.0098, "aD*m0 rho+"), C(0.009, "aDm0 Ds+"),
    C(0.0076, "aD*m0 Ds+"), C(0.0082, "aDm0 Ds*+"), C(0.0171, "aD*m0 Ds*+"),
    C(0.00102, "Jpsi K+"), C(0.00143, "Jpsi K*+"), C(0.0011, "Dm- pi+ pi+"),
    C(0.0011, "D*m- pi+ pi+"), C(0.004, "aDm0 a1+"), C(0.019, "aD*m0 a1+"),
    C(0.0056, "aDm0 pi+ pi+ pi-"), C(0.0103, "aD*m0 pi+ pi+ pi-"), C(0.00062, "psi2S K+"),
    C(0.0018, "aD*m0 omega pi+"), C(0.0021, "aDm0 Dm0 K+"), C(0.0022, "aDm0 Dm+ K0"),
    C(0.00084, "aDm0 K+"), C(2.0e-5, "K0 pi+"), C(1.3e-5, "K+ pi0"), C(5.0e-6, "pi+ pi0"),
    C(0.0052, "aDm0 pi+ pi0"), C(0.0012, "Dm- pi+ pi+ pi0"), C(0.0186, "aD*m0 pi+ pi0"),
    C(0.0005, "p ap pi+"), C(0.0045, "aD*m0 Dm0 K+"), C(0.0063, "aD*m0 D*m0 K+"),
    C(0.0039, "Dm- pi+ e+ ve pi0"), C(0.02, "aDm0 pi+ pi+ pi- pi0"),
    C(0.03, "aD*m0 pi+ pi+ pi- pi0"), C(0.0001, "phi K+"), C(0.0015, "Jpsi K+ pi+ pi-"),
]
DEC[253] = BP
DEC[254] = conj(BP)
DEC[255] = [C(1.0, "B+ g")]
DEC[256] = conj(DEC[255])
DEC[257] = [C(0.5, "B0 pi+"), C(0.5, "B*0 pi+")]
DEC[258] = conj(DEC[257])
BS = [
    C(0.0231, "Ds- e+ ve"), C(0.0231, "Ds- mu+ vm"), C(0.052, "Ds*- e+ ve"),
    C(0.052, "Ds*- mu+ vm"), C(0.009, "Ds- tau+ vt"), C(0.019, "Ds*- tau+ vt"),
    C(0.0054, "aDm0 K- e+ ve"), C(0.0027, "aD*m0 K- e+ ve"), C(0.0003, "K- e+ ve"),
    C(0.00298, "Ds- pi+"), C(0.0069, "Ds- rho+"), C(0.0019, "Ds*- pi+"),
    C(0.0096, "Ds*- rho+"), C(0.0044, "Ds- Ds+"), C(0.0139, "Ds*- Ds+"),
    C(0.0144, "Ds*- Ds*+"), C(0.0028, "Dm- Ds+"), C(0.0001, "Jpsi phi"),
    C(0.00054, "Jpsi phi"), C(0.00031, "Jpsi eta"), C(0.00033, "Jpsi etap"),
    C(0.0061, "Ds- pi+ pi+ pi-"), C(0.0003, "Ds- K+"), C(0.00013, "Ds*- K+"),
    C(0.0012, "aDm0 K- pi+"), C(0.0086, "Ds- pi+ pi0"), C(0.0096, "Ds*- pi+ pi0"),
    C(0.0035, "Ds- Dm0 K+"), C(0.0025, "aDm0 aK0"), C(0.0007, "K+ K-"),
    C(0.0048, "Ds- a1+"), C(0.0105, "Ds*- a1+"), C(0.0017, "Ds- pi+ pi+ pi- pi0"),
    C(0.0012, "Dm- Dm+"), C(0.00019, "phi phi"), C(0.00011, "Jpsi K0"),
    C(0.0016, "Ds- K+ pi+ pi-"), C(0.0006, "aDm0 aK0 pi0"), C(0.0022, "Ds- e+ ve pi0"),
    C(0.00094, "psi2S phi"),
]
DEC[259] = BS
DEC[260] = conj(BS)
DEC[261] = [C(1.0, "Bs g")]
DEC[262] = conj(DEC[261])
DEC[263] = [C(0.6, "B+ K-"), C(0.3, "B*+ K-"), C(0.1, "B0 aK0")]
DEC[264] = conj(DEC[263])
BC = [
    C(0.019, "Jpsi e+ ve"), C(0.019, "Jpsi mu+ vm"), C(0.005, "Jpsi tau+ vt"),
    C(0.0075, "etac e+ ve"), C(0.0075, "etac mu+ vm"), C(0.0011, "psi2S mu+ vm"),
    C(0.012, "Bs e+ ve"), C(0.012, "Bs mu+ vm"), C(0.029, "Bs* e+ ve"),
    C(0.029, "Bs* mu+ vm"), C(0.0008, "B0 e+ ve"), C(0.0017, "B*0 e+ ve"),
    C(0.167, "Bs pi+"), C(0.072, "Bs rho+"), C(0.065, "Bs* pi+"), C(0.202, "Bs* rho+"),
    C(0.0106, "B0 pi+"), C(0.0096, "B0 rho+"), C(0.0095, "B*0 pi+"), C(0.026, "B*0 rho+"),
    C(0.0013, "B+ pi0"), C(0.0013, "Jpsi pi+"), C(0.004, "Jpsi rho+"),
    C(0.0015, "Jpsi pi+ pi+ pi-"), C(0.0028, "Jpsi Ds+"), C(0.0071, "Jpsi Ds*+"),
    C(0.0019, "etac pi+"), C(0.0042, "etac rho+"), C(0.004, "Jpsi K+"),
    C(0.0241, "tau+ vt"),
]
DEC[265] = BC
DEC[266] = conj(BC)
DEC[267] = [C(1.0, "Bc+ g")]
DEC[268] = conj(DEC[267])
DEC[269] = [C(1.0, "Bc*+ g")]
DEC[270] = conj(DEC[269])
DEC[271] = [C(0.30, "pi+ pi- pi+ pi- pi0"), C(0.25, "pi+ pi- pi+ pi- pi+ pi-"),
            C(0.20, "K+ K- pi+ pi- pi0"), C(0.15, "pi+ pi- pi0 pi0 pi0"),
            C(0.0009, "g g"), C(0.0991, "K+ K- pi+ pi- pi+ pi-")]
DEC[272] = [C(0.0238, "e+ e-"), C(0.0248, "mu+ mu-"), C(0.026, "tau+ tau-"),
            C(0.022, "pi+ pi- pi+ pi- g"), C(0.30, "pi+ pi- pi+ pi- pi+ pi-"),
            C(0.25, "pi+ pi- pi+ pi- pi0"), C(0.15, "K+ K- pi+ pi- pi0"),
            C(0.10, "pi+ pi- pi0 pi0 pi0"), C(0.05, "p ap pi+ pi- pi0"),
            C(0.0534, "K+ K- pi+ pi- pi+ pi-")]
DEC[273] = [C(0.18, "Ups g"), C(0.25, "pi+ pi- pi+ pi- pi+ pi-"),
            C(0.20, "pi+ pi- pi+ pi- pi0"), C(0.15, "K+ K- pi+ pi- pi0"),
            C(0.10, "pi+ pi- pi0 pi0 pi0"), C(0.05, "p ap pi+ pi- pi0"),
            C(0.04, "K+ K- pi+ pi- pi+ pi-"), C(0.02, "pi+ pi- pi+ pi-"),
            C(0.005, "K+ K- pi+ pi-"), C(0.005, "g g")]
DEC[277] = [C(0.35, "eta pi+ pi-"), C(0.17, "eta pi0 pi0"), C(0.045, "K+ aK0 pi-"),
            C(0.045, "K- K0 pi+"), C(0.11, "pi+ pi- pi+ pi-"), C(0.22, "pi+ pi- pi0 pi0"),
            C(0.061, "rho0 g")]

# --- bottom baryons ---
DEC[281] = [C(1.0, "Lb pi-")]
DEC[283] = [C(1.0, "Lb pi-")]
DEC[289] = [C(1.0, "Lb pi0")]
DEC[291] = [C(1.0, "Lb pi0")]
DEC[293] = [C(1.0, "Lb pi+")]
DEC[295] = [C(1.0, "Lb pi+")]
DEC[285] = [C(0.062, "Lc+ e- ave"), C(0.062, "Lc+ mu- avm"), C(0.0049, "Lc+ pi-"),
            C(0.0077, "Lc+ pi- pi+ pi-"), C(0.0005, "Jpsi L"), C(0.011, "Lc+ Ds-"),
            C(0.02, "Lc+ pi- pi0")]
DEC[287] = [C(0.06, "Xic0 e- ave"), C(0.06, "Xic0 mu- avm"), C(0.01, "Xic0 pi-")]
DEC[297] = [C(0.06, "Xic+ e- ave"), C(0.06, "Xic+ mu- avm"), C(0.01, "Xic+ pi-")]
DEC[307] = [C(0.06, "Omc0 e- ave"), C(0.06, "Omc0 mu- avm"), C(0.01, "Omc0 pi-")]
DEC[299] = [C(1.0, "Xib0 pi-")]
DEC[301] = [C(0.6667, "Xib0 pi-"), C(0.3333, "Xib- pi0")]
DEC[303] = [C(1.0, "Xib0 g")]
DEC[305] = [C(1.0, "Xib- pi+")]
DEC[309] = [C(1.0, "Omb- g")]
for j in range(282, 311, 2):
    DEC[j] = conj(DEC[j - 1])

# --- p-wave mesons ---
DEC[311] = [C(0.093, "eta pi0"), C(0.033, "etap pi0"), C(0.082, "K+ K-")]
DEC[312] = [C(1.0, "omega pi0")]
DEC[313] = [C(0.093, "eta pi+"), C(0.033, "etap pi+"), C(0.082, "K+ aK0")]
DEC[314] = conj(DEC[313])
DEC[315] = [C(1.0, "omega pi+")]
DEC[316] = conj(DEC[315])
DEC[317] = [C(0.27, "pi+ pi-"), C(0.13, "pi0 pi0"), C(0.60, "pi+ pi- pi+ pi-")]
DEC[318] = [C(0.3333, "rho+ pi-"), C(0.3334, "rho0 pi0"), C(0.3333, "rho- pi+")]
DEC[319] = [C(0.62, "K+ pi-"), C(0.31, "K0 pi0")]
DEC[321] = [C(0.62, "K0 pi+"), C(0.31, "K+ pi0")]
DEC[320] = conj(DEC[319])
DEC[322] = conj(DEC[321])
DEC[323] = [C(0.19, "K+ K-"), C(0.19, "K0 aK0"), C(0.18, "eta eta"), C(0.16, "pi+ pi-"),
            C(0.08, "pi0 pi0")]
DEC[324] = [C(0.25, "K*+ K-"), C(0.25, "K*- K+"), C(0.25, "K*0 aK0"), C(0.25, "aK*0 K0")]
DEC[325] = [C(0.6667, "Dm0 pi+"), C(0.3333, "Dm+ pi0")]
DEC[327] = [C(0.6667, "D*m0 pi+"), C(0.3333, "D*m+ pi0")]
DEC[329] = [C(0.6667, "Dm+ pi-"), C(0.3333, "Dm0 pi0")]
DEC[331] = [C(0.6667, "D*m+ pi-"), C(0.3333, "D*m0 pi0")]
for j in (326, 328, 330, 332):
    DEC[j] = conj(DEC[j - 1])
DEC[333] = [C(1.0, "Ds+ pi0")]
DEC[334] = conj(DEC[333])
DEC[335] = [C(0.5, "D*m+ K0"), C(0.5, "D*m0 K+")]
DEC[336] = conj(DEC[335])
DEC[337] = [C(0.014, "Jpsi g"), C(0.986, "pi+ pi- pi+ pi- pi0")]
DEC[338] = [C(1.0, "etac g")]
DEC[339] = [C(0.6667, "B+ pi-"), C(0.3333, "B0 pi0")]
DEC[341] = [C(0.6667, "B*+ pi-"), C(0.3333, "B*0 pi0")]
DEC[343] = [C(0.6667, "B0 pi+"), C(0.3333, "B+ pi0")]
DEC[345] = [C(0.6667, "B*0 pi+"), C(0.3333, "B*+ pi0")]
for j in (340, 342, 344, 346):
    DEC[j] = conj(DEC[j - 1])
DEC[347] = [C(1.0, "Bs pi0")]
DEC[348] = conj(DEC[347])
DEC[349] = [C(0.5, "B*+ K-"), C(0.5, "B*0 aK0")]
DEC[350] = conj(DEC[349])
DEC[351] = [C(1.0, "Bc+ g")]
DEC[352] = conj(DEC[351])
DEC[353] = [C(1.0, "Bc*+ g")]
DEC[354] = conj(DEC[353])
DEC[355] = [C(1.0, "Ups g")]
DEC[356] = [C(1.0, "etab g")]
DEC[359] = [C(0.63, "K*+ pi-"), C(0.31, "K*0 pi0"), C(0.03, "K+ rho-")]
DEC[361] = [C(0.63, "K*0 pi+"), C(0.31, "K*+ pi0"), C(0.03, "K0 rho+")]
DEC[360] = conj(DEC[359])
DEC[362] = conj(DEC[361])
DEC[363] = [C(0.25, "K*+ K-"), C(0.25, "K*- K+"), C(0.25, "K*0 aK0"), C(0.25, "aK*0 K0")]
DEC[364] = [C(0.6667, "D*m0 pi+"), C(0.3333, "D*m+ pi0")]
DEC[366] = [C(0.6667, "D*m+ pi-"), C(0.3333, "D*m0 pi0")]
DEC[365] = conj(DEC[364])
DEC[367] = conj(DEC[366])
DEC[368] = [C(0.48, "Ds*+ pi0"), C(0.18, "Ds+ g"), C(0.043, "Ds+ pi+ pi-")]
DEC[369] = conj(DEC[368])
DEC[371] = [C(0.6667, "B*+ pi-"), C(0.3333, "B*0 pi0")]
DEC[373] = [C(0.6667, "B*0 pi+"), C(0.3333, "B*+ pi0")]
DEC[372] = conj(DEC[371])
DEC[374] = conj(DEC[373])
DEC[375] = [C(0.5, "B*+ K-"), C(0.5, "B*0 aK0")]
DEC[376] = conj(DEC[375])
DEC[377] = [C(1.0, "Ups g")]

# ---------------------------------------------------------------------------------------
# Weights: scale each particle's channels to a sum of 1
# ---------------------------------------------------------------------------------------


def sig6(x):
    return float("%.6g" % x)


LEPTONS = {3, 4, 5, 6, 10, 11, 27, 28, 131, 132, 133, 134}


def normalise(j, chs):
    """Scales the channels of entry j to a sum of 1.  Fixed weights stay.  When the listed
    modes cover clearly less than the whole width (inclusive hadronic remainders of heavy
    flavour decays), leptonic channels keep their fractions and the hadronic ones take the
    rest; otherwise all free channels are scaled in proportion."""
    fixed = sum(c.br for c in chs if c.exact)
    free = [c for c in chs if not c.exact]
    if not free:
        return
    total = sum(c.br for c in free)
    assert total > 0, j
    hadronic = [c for c in free if not any(d in LEPTONS for d in c.d)]
    leptonic = sum(c.br for c in free if c not in hadronic)
    hsum = sum(c.br for c in hadronic)
    if fixed + total < 0.98 and hsum > 0 and fixed + leptonic < 1.0:
        scale = (1.0 - fixed - leptonic) / hsum
        for c in hadronic:
            c.br = sig6(c.br * scale)
        target = hadronic
    else:
        scale = (1.0 - fixed) / total
        for c in free:
            c.br = sig6(c.br * scale)
        target = free
    big = max(target, key=lambda c: c.br)
    others = math.fsum(c.br for c in chs if c is not big)
    big.br = round(1.0 - others, 12)
    s = 0.0
    for c in chs:
        s += c.br
    assert abs(s - 1.0) <= 1e-15, (j, s)
    assert all(c.br >= 0 for c in chs), j


# ---------------------------------------------------------------------------------------
# Channel allocation
# ---------------------------------------------------------------------------------------

SHARED = {26: 23, 29: 31}
ZERO_RANGE = (-2, -1, 0)  # entries whose range is the single channel 0


def allocation_order():
    seq = [("E", j) for j in (-6, -5, -4, -3)]
    seq += [("U", -2), ("U", -1), ("Z", 0)]
    for j in range(1, 24):
        seq.append(("E", j))
        if j == 17:
            seq += [("U", 32), ("U", 33)]
        if j == 18:
            seq += [("U", 36), ("U", 37)]
    seq.append(("E", 31))
    seq += [("E", j) for j in range(32, 53)]
    seq += [("E", 24), ("E", 25)]
    seq += [("E", j) for j in range(53, 95)]
    seq += [("E", 27), ("E", 28), ("E", 30), ("E", 96), ("E", 95)]
    seq += [("E", j) for j in range(97, IDMAXP + 1)]
    return seq


K1 = {}
K2 = {}
CHAN = {}  # channel index -> Ch


def self_channel(j):
    return Ch(1.0, [j], NAMES[j])


def allocate():
    c = -6
    for kind, j in allocation_order():
        if kind == "U":
            assert c == j, (c, j)
            CHAN[c] = UNOWNED[j]
            c += 1
        elif kind == "Z":
            assert c == 0
            CHAN[0] = Ch(1.0, [0], "BLANK")
            c += 1
        else:
            chs = DEC.get(j) or [self_channel(j)]
            normalise(j, chs)
            K1[j] = c
            for ch in chs:
                CHAN[c] = ch
                c += 1
            K2[j] = c - 1
    for j, src in SHARED.items():
        K1[j], K2[j] = K1[src], K2[src]
    for j in ZERO_RANGE:
        K1[j] = K2[j] = 0
    return c - 1


LAST = allocate()

# Channel ranges fixed by the program's own tables.
ANCHORS = {1: (1, 1), 8: (8, 8), 12: (12, 15), 17: (30, 31), 23: (44, 45), 26: (44, 45),
           29: (46, 53), 31: (46, 53), 33: (56, 61), 53: (153, 153), 61: (181, 186),
           94: (320, 320), 95: (344, 350), 116: (395, 455), 130: (671, 673),
           137: (752, 767), 184: (863, 869), 208: (914, 920), 223: (961, 967),
           227: (989, 989), 247: (1112, 1147), 274: (1464, 1464), 391: (1680, 1680),
           403: (1692, 1692), 408: (1697, 1697), 410: (1699, 1699)}


def check_anchors():
    bad = []
    for j, (a, b) in sorted(ANCHORS.items()):
        if j == 94:
            if K2[j] != b:
                bad.append("entry 94 ends at %d, not %d" % (K2[j], b))
            continue
        if (K1[j], K2[j]) != (a, b):
            bad.append("entry %d owns %d-%d, not %d-%d" % (j, K1[j], K2[j], a, b))
    if LAST != 1739:
        bad.append("last owned channel %d, not 1739" % LAST)
    return bad


if __name__ == "__main__" and os.environ.get("GEN_DEBUG") == "anchors":
    for line in check_anchors():
        print(line)
    sys.exit(0)


def validate():
    errors = check_anchors()
    for c, ch in CHAN.items():
        if c <= 320:
            if len(ch.d) > 3 or any(d > 94 or d < -6 for d in ch.d):
                errors.append("channel %d (%s) cannot be read by the resonance model" % (c, ch.name))
    for j in (31, 208, 209, 223, 224):
        for c in range(K1[j], K2[j] + 1):
            if len(CHAN[c].d) > 3:
                errors.append("channel %d of entry %d has more than three daughters" % (c, j))
    for j in range(1, IDMAXP + 1):
        if K1[j] <= 0:
            continue
        e = ENT[j]
        for c in range(K1[j], K2[j] + 1):
            ch = CHAN[c]
            if ch.d == [j]:
                continue  # a stable particle's own channel
            q = sum(ENT[d]["ich"] for d in ch.d)
            b = sum(ENT[d]["ibar"] for d in ch.d)
            m = sum(ENT[d]["am"] for d in ch.d)
            if q != e["ich"] or b != e["ibar"]:
                errors.append("channel %d (%s) of %d %s: charge %d/%d baryon %d/%d" %
                              (c, ch.name, j, e["name"], q, e["ich"], b, e["ibar"]))
            if e["ga"] <= 5e-16 and m >= e["am"] and ch.br > 0 and j not in (24, 25):
                errors.append("channel %d (%s) of %d %s closed: %.4f >= %.4f" %
                              (c, ch.name, j, e["name"], m, e["am"]))
    for row in TRANSPORT:
        code, name, hidx = row[0], row[1], row[2]
        if hidx == 0:
            continue
        e = ENT[hidx]
        if (e["am"], e["ich"], e["ibar"], e["tau"]) != (float(row[3]), row[4], row[5],
                                                        float(row[6])):
            errors.append("transport code %d disagrees with entry %d" % (code, hidx))
        if PDG[hidx] != row[7]:
            errors.append("transport code %d: PDG %d, entry %d holds %d" %
                          (code, row[7], hidx, PDG[hidx]))
    return errors


if __name__ == "__main__" and os.environ.get("GEN_DEBUG") == "validate":
    for line in validate():
        print(line)
    sys.exit(0)

# ---------------------------------------------------------------------------------------
# C++ output
# ---------------------------------------------------------------------------------------


def cnum(x):
    if x == 0:
        return "0.0"
    r = repr(float(x))
    if "e" in r or "." in r or "inf" in r:
        return r
    return r + ".0"


def cstr(s):
    assert len(s) <= 8 and '"' not in s and "\\" not in s, s
    return '"%s"' % s


def pack(d):
    n = len(d)
    words = []
    npair = max(0, n - 3)
    k = 0
    for _ in range(npair):
        words.append(d[k] + 1000 * d[k + 1])
        k += 2
    while k < n:
        words.append(d[k])
        k += 1
    while len(words) < 3:
        words.append(0)
    return words


def emit():
    out = []
    w = out.append
    w("// Generated by data/generators/gen_particle_tables.py - do not edit by hand.")
    w("//")
    w("// Sources: Particle Data Group, Review of Particle Physics 2026, mass/width file for")
    w("// Monte Carlo programs (via scikit-hep particle package, BSD-3-Clause); the program's own")
    w("// transport list, telling entries and channel ranges; dominant branching fractions of the")
    w("// Review of Particle Physics summary tables, normalised per particle.")
    w('#include "particles/particle_data.hpp"')
    w("")
    w("namespace voran::particle_data {")
    w("")
    w("// name, mass (GeV), width (GeV), mean life (s), charge, baryon number, isospin mirror,")
    w("// antiparticle, first and last decay channel, particle code")
    w("constinit const HadronRow hadron[kHadronRows] = {")
    for j in range(-6, IDMAXP + 1):
        e = ENT[j]
        w("    {%s, %s, %s, %s, %d, %d, %d, %d, %d, %d, %d}, // %d" % (
            cstr(e["name"]), cnum(e["am"]), cnum(e["ga"]), cnum(e["tau"]), e["ich"],
            e["ibar"], ISOSYM[j], ICHCON[j], K1[j], K2[j], KPTOIP[j], j))
    w("};")
    w("")
    w("// name, branching ratio, daughter words")
    w("constinit const ChannelRow channel[kChannelRows] = {")
    for c in range(-6, LAST + 1):
        ch = CHAN[c]
        a, b, d = pack(ch.d)
        w("    {%s, %s, {%d, %d, %d}}, // %d" % (cstr(ch.name), cnum(ch.br), a, b, d, c))
    w("};")
    w("")
    w("constinit const int khmcin[kPdgRows] = {")
    vals = [PDG[j] for j in range(-6, MXMCIN + 1)]
    for i in range(0, len(vals), 10):
        w("    " + ", ".join(str(v) for v in vals[i:i + 10]) + ",")
    w("};")
    w("")
    w("// name, hadron-table index, family class, hadron, discarded")
    w("constinit const TransportRow transport[kTransportRows] = {")
    for row in TRANSPORT:
        w("    {%s, %d, %d, %s, %s}, // %d" % (cstr(row[1]), row[2], row[10],
                                              "true" if row[8] else "false",
                                              "true" if row[9] else "false", row[0]))
    w("};")
    w("")
    w("} // namespace voran::particle_data")
    return "\n".join(out) + "\n"


def main():
    errors = validate()
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        sys.exit(1)
    text = emit()
    with open(OUT, "w") as f:
        f.write(text)
    # Keep the generated file in the repository's layout.
    try:
        import subprocess
        subprocess.run(["clang-format", "-i", OUT], check=False)
    except OSError:
        pass
    print("wrote %s: %d hadron entries, %d channels" % (os.path.normpath(OUT), IDMAXP + 7,
                                                         LAST + 7))


if __name__ == "__main__" and not os.environ.get("GEN_DEBUG"):
    main()
