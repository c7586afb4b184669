#!/usr/bin/python3
"""Writes the group-wise low-energy neutron library "neuxsc.bin" and its "neuxsc.manifest".

usage: generate.py OUTPUT.bin [--all] [--jobs N]

Sources (copies in data/sources/, named with their sha256 in the manifest):
  ENDF/B-VIII.1 incident-neutron evaluations (endfb81/neutrons-subset.tar.xz), the stand-ins
  for O-16 (ENDF/B-VII.1), Fe-56 (TENDL-2019) and Pb-208 (TENDL-2021) (neutron-gapfill.tar.xz),
  the thermal scattering laws of hydrogen bound in water and of carbon in crystalline graphite
  (ENDF/B-VIII.1 MF7 regenerated from the evaluation's input decks, tsl-leapr-regenerated.tar.xz;
  the older processed ENDF/B-VII.1 water table at 294 K, tsl-processed.tar.xz, only for a
  library temperature the new laws do not cover),
  the natural compositions of the elements from NUBASE2020's abundances, but for the twelve
  elements of interval atomic weights (H, Li, B, C, N, O, Mg, Si, S, Cl, Br, Tl) from IUPAC's
  representative isotopic compositions (iupac/isotopic_compositions_1997.csv.xz,
  isotopic_compositions.py), further ENDF-6 files in data/sources/neutrons-extra/,
  the ENDF/B-VIII.1 evaluations of V-51 and of the stable tin and mercury isotopes
  (endfb81/neutrons-more.tar.xz), and processed ENDF/B-VII.1 evaluations at 294 K in the HDF5
  layout (neutrons-processed/incident-endfb71-h5.tar.xz: K-39, K-41, Ca-40, Fe-54, Fe-57, Fe-58,
  Cr-50, Cr-52, Cr-53, Cr-54, Pb-207, and O-16 and Pb-208, which the ENDF-6 files of the same
  evaluation outrank), read by processed.py into the same objects the ENDF-6 readers give, so
  that one code makes the group constants of both forms (its differences listed at its top),
  and model calculations of TALYS 2.2 made for this library where no evaluation could be brought
  here (neutrons-model/neutrons-model-talys22.tar.xz: Pb-206, Ni-58, Ni-60, Mn-55, W-182,
  W-183, W-184, W-186, Ta-181; its SOURCES says how each was made and checked).  A model file
  ranks below every evaluation (an evaluation of the same nuclide always replaces it); the
  manifest marks each, with what it means, in its lines "model:", which START reads.

Groups: 260 neutron groups (31 thermal from 1e-5 eV to 0.414 eV, 229 of equal lethargy up to
0.02 GeV) and 42 gamma groups (equal lethargy, 10 keV to 50 MeV).  Weighting spectrum: Maxwellian
at 296 K up to 5 kT, 1/E up to 1 MeV, a fission-like Maxwellian (1.4 MeV) above.

Processing and its simplifications:
  - cross sections at 0 K (those of a processed evaluation at its own temperature, 294 K):
    MF3 plus the resolved resonances (multi-level Breit-Wigner,
    Reich-Moore, R-matrix limited with the Reich-Moore channel treatment) refined to 0.1 %;
    unresolved ranges from MF3 (LSSF=1) or, for LSSF=0, MF3 plus the single-level Breit-Wigner
    dilute averages of the parameters (chi-square width fluctuations, no self-shielding);
    an evaluation the reader cannot take is left out and named in the manifest;
  - an isotope of a natural element without data is stood in by another isotope of the element
    only where the data show that stand-in right for what the share matters for (medium.py,
    choose_stand_ins: never a trace isotope under 1 % or a radioactive one; at least two stable
    isotopes of 1 % or more with data that agree within 15 % in thermal absorption, scattering,
    (n,p)+(n,alpha) and (n,2n) at 14 MeV; the stand-in's residues raised by at most 5 %);
    otherwise it is left out: the element's medium holds its other isotopes at their natural
    shares (not renormalised), and the manifest says each choice and what it means;
  - elastic scattering below 4 eV: free gas at 296 K (sampled with a fixed seed, so the output
    is deterministic), or for hydrogen bound in water (media HYDROGEN and HYDROG-1 with A = 1)
    and carbon in graphite (medium GRAPHITE) the scattering law at 296 K (the file's own
    interpolation between its temperatures: 293.6 and 300 K for water) below 4.2 eV: the
    incoherent inelastic kernel integrated over outgoing energy and cosine
    (data/generators/neutron_library/thermal.py) at 32 incident energies per group, and the coherent
    elastic Bragg scattering of graphite, which keeps the energy; above 4.2 eV and for discrete
    inelastic levels two-body kinematics with the MF4/MF6 angular distributions (tabulated ones
    with their own interpolation laws, on cosine cells of 1/128, of 1/1024 above 0.875), at the
    two Gauss points in ln E of each incident sub-interval (the part of a transfer that stays in
    its group has a kink where the backward neutrons begin to leave it);
  - continuum neutrons (MF5, MF6 laws 1, 6 and 7) with their energy spectra and the angular law
    the evaluation gives with them: the Legendre coefficients (up to order 64), Kalbach-Mann
    parameters (the slope from the Kalbach systematics where the file gives none) or tabulated
    cosines of MF6 law 1, the cosine tables of law 7 (histograms in E' as such), the MF4
    distribution of an MF5 spectrum;
    energies and cosines given in the centre of mass (MF6 law 1 with LCT 2, or 3 for the
    neutrons, and the N-body phase space of law 6) are taken to the laboratory with the velocity
    of the centre of mass before the groups and the angular tables are made (a backward neutron
    below E' = mu^2 Ec to the groups of its laboratory energy, between Ec (1 - mu^2) and Ec); an
    emission without an angular law (MF4 isotropic, no angular values) is uniform in the cosine;
    between two incident energies whose tables span outgoing ranges more than a factor 2 apart
    (a threshold's table squeezed to E' near 0) tables are added by unit-base interpolation
    (distributions.Spectrum._unit_base_refine), and in the sub-interval of a reaction's threshold
    the emission is taken at the section-weighted mean energy above it; a neutron histogram's
    first interval from E' = 0 keeps its integral with a density falling as E'^(1/2) to 0
    (distributions.neutron_histogram); partial MF5 distributions are combined each at the
    incident energy of the combined table;
  - per transfer entry 10 discrete cosines, one per cosine bin of 0.2: the bin's mean laboratory
    cosine with the bin's probability (each cell of the law's cosines spread over its laboratory
    cosines), so that every bin of 0.2 holds its share of the law and every bin's mean cosine,
    the transfer's mean cosine among them, is kept; a transfer of a thermal scattering law (known
    by its first five cosine moments) has the three-point Gauss rule of those moments instead
    (two cosines keeping three moments where the law has fewer than three points, a single one
    where a rule would leave (-1, 1)); an entry made only of emissions uniform in the cosine, or
    whose distribution departs from the uniform one by at most 0.01 at every bin limit (a
    thermal-law entry: whose five moments are those of the uniform law within 0.02), has no
    discrete cosines (first cumulative probability -1): the transport samples it uniformly in
    the cosine (except in the media of hydrogen, whose entries keep their cosines);
  - photons from MF6 (law 1; capture to the ground state by two-body kinematics), MF12 (LO=1)
    with MF15, MF13, and the transition arrays of MF12 (LO=2, LG of the section's HEAD) followed
    down the levels of the residual nucleus the reaction leaves (the target's for MT51-90, the
    (n,p) residual's for MT600-648, ...; a capture cascade whose lower levels the file does not
    give keeps its primary photons only); photon continua between the file's incident energies
    by its interpolation law (histogram, linear, or unit base for corresponding points);
    photons of lumped charged-particle levels (MT 600-849) from their parts, each its MF6
    photons where it has them, else its MF12/13 lines;
    photons given only on a summed reaction (MT4 where the levels are given, MT3, MT101, MT27)
    shared over its partials that give none of their own, each by its cross section
    (process.summed_photons); lines integrated over each sub-interval with the section;
    MF14 is not needed (photons are emitted isotropically);
  - N-body phase-space neutron spectra (MF6 law 6) in the centre-of-mass energy; a continuum
    reaction without any outgoing distribution keeps its neutrons at (E+Q)/multiplicity (named in
    the manifest);
  - kerma by energy balance per reaction (E + Q - outgoing neutrons - photons, Q the
    mass-difference Q: 0 for inelastic scattering, from the NUBASE2020 masses where the file
    gives 0 for a reaction that changes the nucleus or a Q more than 0.1 MeV from theirs,
    process.kerma_q); a reaction whose photons carry more than E + Q less its neutrons has its
    photon production scaled down to that energy in those sub-intervals, spectrum kept and
    kerma 0 (named in the manifest, process.reaction_photons), except where its neutrons alone
    carry E + Q, where its photons are kept as the file gives them (counted in the manifest);
    damage energies of the residual nuclei with the Lindhard partition (Robinson's fit of the
    general form: the residual's charge and mass in the lattice of the target's atoms; none from
    a recoil below 30 eV, the transport's default displacement threshold) taken at each recoil
    energy, a residual that breaks up at once (8Be, 5He, 5Li) counted as its alphas: two-body
    reactions (elastic, inelastic levels) per cosine of their angular laws, continuum reactions
    ((n,n') continuum, (n,2n), (n,n alpha), (n,np) ...) per outgoing group and cosine of one
    neutron with the other particles' mean squared momenta (process.continuum_damage);
    reactions without an outgoing neutron channel by channel (a lumped (n,p), (n,alpha) ... by
    its levels MT600-849, each with its own section and Q), by the residual's isotropic recoil in
    the centre of mass against the charged particles' MF6 spectra where the evaluation gives
    them (process.charged_spectrum_damage), else two-body at the channel's Q
    (process.breakup_damage); capture by the incident momentum and its photons' momenta, whose
    squares add (process.capture_recoil; each line at its own energy, a continuum by its
    groups); capture's kerma is at least that recoil energy (the
    evaluations' photons carry E + Q whole);
    the 19 partial kermas per group are, in order: total, elastic, non-elastic, inelastic levels
    (MT 51-91), other non-elastic, fission, (n,n alpha), (n,2alpha), (n,3alpha), (n,np), reactions
    without outgoing neutron, those with a charged particle, (n,p), (n,alpha), the 4.43 MeV level
    of carbon-12, total damage, elastic damage, inelastic damage, damage of the reactions without
    outgoing neutron (GeV per collision);
  - residual nuclei and light particles (p, d, t, He-3, alpha) of every reaction but elastic
    and inelastic scattering to a bound level, from the reaction types (MT), a level's break-up
    flag LR (Li-7's (n,n't)alpha, C-12's three alphas) and, for the lumped production reaction
    MT5, its MF6 yields; an unbound residue counts as what it breaks into (8Be two alphas, 5He
    an alpha, 5Li a proton and an alpha); residual probabilities and light-particle means per
    non-elastic, non-fission reaction, and where the reactions with one neutron out ((n,np),
    (n,nd), (n,n'alpha), ...), transported as scatterings, make the collisions that leave
    residues outnumber those, per collision leaving residues with the group's weight entry
    (-1, S) first (medium.finalize);
  - every section is evaluated with its own interpolation law at two Gauss points (in ln E) of
    each interval between all tabulated points, resonance grids and sub-group limits, so that
    jumps fall on the interval limits; the groups are sums over the intervals;
  - the group total is the sum of the partial reactions and the absorption that of the reactions
    without an outgoing neutron; the evaluation's MT1 (plus resonance totals) is only compared,
    and a departure above 0.1 % named in the manifest; where the elastic and non-elastic
    sections exceed MT1 by more than 5 % (an elastic given as the total, Ar-36/Ar-40) the
    elastic is taken as MT1 less the non-elastic (named in the manifest);
  - fission: nu-bar from MF1 (MT452/455/456), spectra from MF5/MF6 averaged over the incident
    groups with the fission rate; the fission kerma is the fragment energy of MF1/MT458.
"""

import hashlib
import concurrent.futures
import re
import multiprocessing
import lzma
import os
import shutil
import signal
import struct
import sys
import tarfile
import tempfile
import time


sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# numpy's kernels (those of processors without AVX-512, the shipped library's), chosen before
# numpy is imported, and its floating-point faults: a regeneration gives the same bytes on every
# x86-64 host with the same numpy (the manifest names its version); the worker processes
# inherit the choice.  The generator's entry points (main, _work, bound_scatterer) call
# require_fixed_kernels().
import numpy_setup  # noqa: E402
_host_avx512 = numpy_setup.host_avx512


def require_fixed_kernels():
    """Stops (RuntimeError) where numpy runs kernels of AVX-512, then makes numpy's
    floating-point faults raise (numpy_setup.require)."""
    numpy_setup.require("generate.py")


import numpy as np  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SRC = os.path.join(ROOT, "data", "sources")

import groups  # noqa: E402
import isotopic_compositions  # noqa: E402
import medium  # noqa: E402
import nubase  # noqa: E402
import process  # noqa: E402
import processed  # noqa: E402
import resonance  # noqa: E402
import thermal  # noqa: E402
from endf import Evaluation, fnum  # noqa: E402

SYMBOLS = ["", "H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA", "MG", "AL", "SI", "P", "S",
           "CL", "AR", "K", "CA", "SC", "TI", "V", "CR", "MN", "FE", "CO", "NI", "CU", "ZN", "GA", "GE",
           "AS", "SE", "BR", "KR", "RB", "SR", "Y", "ZR", "NB", "MO", "TC", "RU", "RH", "PD", "AG", "CD",
           "IN", "SN", "SB", "TE", "I", "XE", "CS", "BA", "LA", "CE", "PR", "ND", "PM", "SM", "EU", "GD",
           "TB", "DY", "HO", "ER", "TM", "YB", "LU", "HF", "TA", "W", "RE", "OS", "IR", "PT", "AU", "HG",
           "TL", "PB", "BI", "PO", "AT", "RN", "FR", "RA", "AC", "TH", "PA", "U", "NP", "PU", "AM"]
ELEMENT_NAMES = {1: "HYDROGEN", 2: "HELIUM", 3: "LITHIUM", 4: "BERYLLIU", 5: "BORON", 6: "CARBON",
                 7: "NITROGEN", 8: "OXYGEN", 9: "FLUORINE", 11: "SODIUM", 12: "MAGNESIU",
                 13: "ALUMINUM", 14: "SILICON", 15: "PHOSPHO", 16: "SULFUR", 17: "CHLORINE",
                 18: "ARGON", 19: "POTASSIU", 20: "CALCIUM", 22: "TITANIUM", 23: "VANADIUM",
                 24: "CHROMIUM",
                 25: "MANGANES", 27: "COBALT", 26: "IRON", 28: "NICKEL", 29: "COPPER", 30: "ZINC",
                 40: "ZIRCONIU", 41: "NIOBIUM", 42: "MOLYBDEN", 47: "SILVER", 48: "CADMIUM",
                 49: "INDIUM", 50: "TIN", 54: "XENON", 64: "GADOLINI", 73: "TANTALUM",
                 74: "TUNGSTEN", 79: "GOLD", 80: "MERCURY", 82: "LEAD", 83: "BISMUTH",
                 92: "URANIUM", 93: "NEPTUNIU", 94: "PLUTONIU", 95: "AMERICIU"}
SPECIAL_NAMES = {(1, 1): "HYDROG-1", (1, 2): "DEUTERIU", (3, 6): "LITHIU-6", (3, 7): "LITHIU-7",
                 (5, 10): "BORON-10", (5, 11): "BORON-11", (7, 14): "NITRO-14", (7, 15): "NITRO-15",
                 (18, 36): "ARGON-36", (18, 38): "ARGON-38", (18, 40): "ARGON-40"}
# The default set: every nuclide of the elements of the predefined materials (H, He, Be, C, N,
# O, Na, Mg, Al, Si, Ar, Ca, Ti, Fe, Ni, Cu, Ag, Sn, Ta, W, Au, Hg, Pb), of the known compounds
# (P, S, Cl, K, Zn besides), of concrete, soil, air, tissue, steels and shielding alloys (Cr, Mn,
# V, Co, Nb), activation monitors (Co, Nb, V besides Al, Fe, Ni, Cu, Au) and glass (B), of the
# tests (Li) and natural uranium, as far as data/sources holds evaluations of them.
DEFAULT_Z = (1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26,
             27, 28, 29, 30, 41, 47, 50, 73, 74, 79, 80, 82, 92)


def nuclide_name(z, a):
    return SPECIAL_NAMES.get((z, a), "%s-%d" % (SYMBOLS[z], a))[:8]


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def abundances():
    """{z: {a: percent}}: the natural compositions of the elements (isotopic_compositions.py:
    NUBASE2020's abundances, IUPAC's representative compositions for the elements of interval
    atomic weights)."""
    return isotopic_compositions.natural(nubase_abundances())


def nubase_abundances():
    """{z: {a: percent}} of NUBASE2020's isotopic abundances ("IS=")."""
    ab = {}
    for z, a, line in nubase.ground_states(20):
        if "IS=" not in line:
            continue
        v = line.split("IS=")[1].split()[0]
        try:
            ab.setdefault(z, {})[a] = float(v)
        except ValueError:
            continue
    return ab


def ground_states():
    """{(z, a): True when NUBASE2020 marks the ground state stable ("stbl"), False when it gives a
    half-life}: a radioactive isotope is never a stand-in, and the radioactive products of a
    left-out isotope's reactions are named."""
    out = {}
    for z, a, line in nubase.ground_states(80):
        half = line[69:78].strip()
        if half:
            out[(z, a)] = half.startswith("stbl")
    return out


def product_label(z, a):
    """A nuclide as the run's messages write it: "58Co"."""
    return "%d%s" % (a, SYMBOLS[z].capitalize())


# The library an evaluation belongs to, as its own description names it (the line
# "----ENDF/B-VII.1 MATERIAL 2631" of MF1/MT451; "ENDF/B-VII" alone is VII.0).
_LIBRARY_RE = re.compile(r"-{3,}\s*(ENDF/B-([IVX]+)(?:\.(\d+))?|JEFF-(\d+)\.(\d+)|TENDL-(\d{4}))"
                         r"\s+MATERIAL", re.IGNORECASE)
_ROMAN = {"V": 5, "VI": 6, "VII": 7, "VIII": 8, "IX": 9, "X": 10}
# A file made with the nuclear-model code TALYS for this library (data/sources/neutrons-model/):
# its description names the code ("----TALYS-2.2 Material 8231") where an evaluation names its
# library, and says that it is a model calculation.  Both are asked for: a file that names the
# code alone could be anything made with it.
_MODEL_RE = re.compile(r"-{3,}\s*TALYS-(\d+)\.(\d+)\s+MATERIAL", re.IGNORECASE)
_MODEL_SAYS = "model calculation"
MODEL_RANK = 0  # below every evaluated library (TENDL 1, JEFF 2, ENDF/B 3)


def library_of(path):
    """(library name, rank) of an evaluation.  Where several files give one nuclide, the one of
    highest rank is taken: an ENDF/B evaluation over any other, a newer ENDF/B version over an
    older, then JEFF (newer first), then TENDL (newer first), and below every evaluation a model
    calculation of TALYS made for this library ("TALYS-2.2 model calculation"), which no
    published library vouches for.  A file whose description names none of these fails the run:
    its precedence would be a guess."""
    ev = Evaluation(path)
    for line in ev.description[:12]:
        m = _LIBRARY_RE.search(line)
        if not m:
            continue
        name = m.group(1).upper()
        if m.group(2):
            major = _ROMAN.get(m.group(2).upper())
            if major is None:
                break
            minor = int(m.group(3) or 0)
            return "ENDF/B-%s.%d" % (m.group(2).upper(), minor), (3, major, minor)
        if m.group(4):
            return name, (2, int(m.group(4)), int(m.group(5)))
        return name, (1, int(m.group(6)), 0)
    for line in ev.description[:12]:
        m = _MODEL_RE.search(line)
        if m and any(_MODEL_SAYS in d.lower() for d in ev.description[:40]):
            return ("TALYS-%s.%s %s" % (m.group(1), m.group(2), _MODEL_SAYS),
                    (MODEL_RANK, int(m.group(1)), int(m.group(2))))
    raise ValueError("%s: MF1/MT451 names no library (ENDF/B, JEFF or TENDL) in its description, "
                     "nor is it a TALYS model calculation that says so" % path)


def is_model(library):
    """True for the library name of a model calculation (library_of)."""
    return library.endswith(_MODEL_SAYS)


def unpack(workdir):
    """Unpacks the evaluations.  Returns {(z, a): path} (the evaluation taken for each nuclide),
    {path: (source archive, member name, library, form)} and {(z, a): [paths not taken]}.

    Where several files give one nuclide, the one of highest library rank (library_of) is
    taken; of one library version, the ENDF-6 form over the processed one (the ENDF-6 path
    keeps the resonance parameters at 0 K and the evaluation's total to compare with)."""
    origin = {}
    archives = [os.path.join(SRC, "endfb81", "neutrons-subset.tar.xz"),
                os.path.join(SRC, "endfb81", "neutrons-more.tar.xz"),
                os.path.join(SRC, "neutron-gapfill", "neutron-gapfill.tar.xz"), MODEL_ARCHIVE]
    for arch in archives:
        with tarfile.open(arch) as t:
            for m in t.getmembers():
                if m.isfile() and m.name.endswith(".endf"):
                    t.extract(m, workdir)
                    p = os.path.join(workdir, m.name)
                    origin[p] = (arch, m.name)
    extra = os.path.join(SRC, "neutrons-extra")
    paths = sorted(origin)
    if os.path.isdir(extra):
        for n in sorted(os.listdir(extra)):
            p = os.path.join(extra, n)
            if n.endswith(".endf.xz"):
                # Kept compressed in the repository: unpacked into the work folder.
                q = os.path.join(workdir, n[:-3])
                with lzma.open(p) as fin, open(q, "wb") as fout:
                    shutil.copyfileobj(fin, fout)
                origin[q] = (p, n)
                paths.append(q)
            elif n.endswith(".endf"):
                origin[p] = (p, n)
                paths.append(p)
    candidates = {}
    for p in paths:
        with open(p, errors="replace") as f:
            head = f.read(400).splitlines()
        line = head[1] if len(head) > 1 else ""
        za = int(round(fnum(line[0:11])))
        name, rank = library_of(p)
        origin[p] = origin[p] + (name, "ENDF-6")
        candidates.setdefault((za // 1000, za % 1000), []).append((rank + (1,), p))
    for arch in PROCESSED:
        with tarfile.open(arch) as t:
            members = [m for m in t.getmembers() if m.isfile()]
            name, rank = processed_library(t, [m for m in members if m.name.endswith("SOURCES")])
            for m in members:
                if not m.name.endswith(".h5"):
                    continue
                t.extract(m, workdir)
                p = os.path.join(workdir, m.name)
                ev = processed.Processed(p)
                origin[p] = (arch, m.name, name, processed.FORM)
                candidates.setdefault((ev.z, ev.a), []).append((rank + (0,), p))
    files, passed = take_highest(candidates, origin)
    return files, origin, passed


def take_highest(candidates, origin):
    """Of the files of each nuclide, {(z, a): [(rank, path)]}, the one of highest rank: returns
    {(z, a): path} and {(z, a): [the other paths, highest first]}.  Two files of one rank (one
    library version and form) fail the run."""
    files, passed = {}, {}
    for key, cands in candidates.items():
        cands = sorted(cands, key=lambda c: c[0], reverse=True)
        if len(cands) > 1 and cands[0][0] == cands[1][0]:
            raise ValueError("%s and %s: two evaluations of %s from one library version"
                             % (origin[cands[0][1]][1], origin[cands[1][1]][1], nuclide_name(*key)))
        files[key] = cands[0][1]
        passed[key] = [p for _, p in cands[1:]]
    return files, passed


# Model calculations of TALYS 2.2 for nuclides of which no evaluation could be brought here (its
# SOURCES says how each file was made and checked); ranked below every evaluation (library_of).
MODEL_ARCHIVE = os.path.join(SRC, "neutrons-model", "neutrons-model-talys22.tar.xz")

# What each model file means for a user, from the archive's SOURCES (its checks against
# evaluations and measurements); every model file is said to be one at START and in the listing.
MODEL_MEANS = ("a model calculation of TALYS 2.2, not an evaluation: below %s measured resonance "
               "parameters, above it the nuclear model")
MODEL_FAST = "fast cross sections within about 5-10 % of an evaluation"
MODEL_NOTES = {
    (82, 206): [MODEL_FAST, "non-elastic at 14 MeV 1.007 of the measurement, (n,2n) within "
                "0.5-5 % of ENDF/B-VIII.0", "elastic normalised to JENDL-5"],
    (28, 58): [MODEL_FAST, "(n,p) and (n,2n) normalised to IRDFF-II", "total 0.96-1.01 of natural "
               "nickel's at 5-14 MeV"],
    (28, 60): [MODEL_FAST, "(n,p) normalised to IRDFF-II, (n,2n) 0.96-0.99 of ENDF/B-VIII.0",
               "total 0.97-1.03 of natural nickel's at 5-14 MeV"],
    (25, 55): [MODEL_FAST, "total 1.065 of an evaluation at 14 MeV and 1.10 at 1-2 MeV, the largest "
               "departure of the model files", "(n,2n) normalised to IRDFF-II"],
}
_ROUGH = ["rougher than the lead, nickel and manganese files: fast cross sections within about "
          "10 % of an evaluation", "no resonance structure from the resolved range's end to 0.1 MeV "
          "(constant optical-model values there)", "elastic at 14 MeV 6-12 % below the evaluations"]
MODEL_NOTES[(74, 182)] = _ROUGH + ["capture normalised to JENDL-5"]
MODEL_NOTES[(74, 183)] = _ROUGH + ["capture normalised to its 30 keV Maxwellian average (KADoNiS)"]
MODEL_NOTES[(74, 184)] = _ROUGH + ["capture normalised to JENDL-5"]
MODEL_NOTES[(74, 186)] = _ROUGH + ["capture normalised to IRDFF-II"]
MODEL_NOTES[(73, 181)] = _ROUGH + ["capture normalised to IRDFF-II above 0.2 MeV and to its 30 keV "
                                   "Maxwellian average (KADoNiS) below"]


def model_line(z, a, name, library, path, share):
    """The manifest's line of a nuclide whose data are a model calculation, read at START:
    "model: PB-206 82 206 24.1 TALYS-2.2 | what it means" (share: its natural share of the
    element in %, 0 for an isotope that is not natural; the text in clauses separated by "; ")."""
    try:
        ranges, _ = resonance.read_mf2(Evaluation(path))
        top = max(r.eh for r in ranges) if ranges else 0.0
    except (resonance.Unsupported, ValueError, IndexError, KeyError):
        top = 0.0
    where = ("%.4g keV" % (top * 1e-3) if top < 1e6 else "%.4g MeV" % (top * 1e-6)) if top > 0 \
        else "the resolved range's end"
    clauses = [MODEL_MEANS % where] + MODEL_NOTES.get((z, a), [MODEL_FAST]) + [
        "secondary spectra and photon lines as the model computes them",
        "data/sources/neutrons-model/SOURCES says how it was made and checked"]
    return "model: %s %d %d %.6g %s | %s" % (name, z, a, share, library.split()[0],
                                            "; ".join(clauses))


# Processed evaluations (processed.py): the archive's SOURCES names the library they come from.
PROCESSED = [os.path.join(SRC, "neutrons-processed", "incident-endfb71-h5.tar.xz")]
_PROCESSED_RE = re.compile(r"processed\s+(ENDF/B-[IVX]+\.\d+)")


def processed_library(tar, sources):
    """(library name, rank) of the files of a processed archive, from its SOURCES ("... NJOY-
    processed ENDF/B-VII.1 ..."); an archive that names none fails the run."""
    for m in sources:
        found = _PROCESSED_RE.search(tar.extractfile(m).read().decode(errors="replace"))
        if found:
            name = found.group(1)
            major, minor = name[len("ENDF/B-"):].split(".")
            return name, (3, _ROMAN[major], int(minor))
    raise ValueError("%s: its SOURCES names no library of the processed files" % tar.name)


TSL_ARCHIVE = os.path.join(SRC, "endfb81", "tsl-leapr-regenerated.tar.xz")
TSL_OLD = os.path.join(SRC, "tsl-processed", "tsl-processed.tar.xz")
TSL_OLD_T = 294.0  # K, the temperature of the older processed water table
# The bound scatterers: the member of the archive and the nuclides that take the law.
BOUND = {"water": ("tsl-leapr/tsl-HinH2O-LEAPR14T.endf", "H in H2O", [(1, 1)]),
         "graphite": ("tsl-leapr/tsl-crystalline-graphite-LEAPR.endf", "crystalline graphite",
                      [(6, 12), (6, 13)])}
LIBRARY_T = 296.0  # K, the temperature of every medium of the library
# Top of the bound scattering: the group limit at or above the free-gas limit of 4 eV, so that
# the bound and free parts meet at a group limit
BOUND_TOP = float(min(x for x in groups.neutron_edges() if x >= process.FREE_GAS_LIMIT))


def tsl_table():
    """The older processed table of hydrogen in water (ENDF/B-VII.1, 294 K)."""
    import h5py
    with tempfile.TemporaryDirectory() as d:
        with tarfile.open(TSL_OLD) as t:
            t.extract("tsl/c_H_in_H2O.h5", d)
        f = h5py.File(os.path.join(d, "tsl/c_H_in_H2O.h5"), "r")
        g = f["c_H_in_H2O/%dK/inelastic" % TSL_OLD_T]
        tab = thermal.ProcessedTable(np.array(g["xs"][0]), np.array(g["xs"][1]),
                                     np.array(g["distribution/energy_out"]),
                                     np.array(g["distribution/mu_out"]),
                                     bool(g["distribution/skewed"][()]),
                                     "processed ENDF/B-VII.1 table c_H_in_H2O (294 K) below %.3g eV"
                                     % np.array(g["xs"][0])[-1])
        f.close()
    return tab


def thermal_law(kind):
    """The ENDF/B-VIII.1 scattering law of a bound scatterer ("water", "graphite")."""
    member = BOUND[kind][0]
    with tempfile.TemporaryDirectory() as d:
        with tarfile.open(TSL_ARCHIVE) as t:
            t.extract(member, d)
        return thermal.ThermalLaw(os.path.join(d, member), member)


def bound_scatterer(kind, temperature=LIBRARY_T):
    """The thermal data of a bound scatterer at the temperature: the ENDF/B-VIII.1 law where its
    temperatures cover it; otherwise the older processed water table where its own temperature
    (294 K) is within 5 K of it; otherwise None (the nuclide keeps free-gas scattering).  The
    ENDF/B-VIII.1 water law covers 283.6-1000 K, so the older table takes no temperature of its
    own at present."""
    require_fixed_kernels()
    law = thermal_law(kind)
    if law.covers(temperature):
        below = law.temps[law.temps <= temperature + 1e-6]
        above = law.temps[law.temps >= temperature - 1e-6]
        at = ("at %.1f K" % temperature if below[-1] == above[0] else
              "at %.1f K, interpolated by the file's law between %.1f and %.1f K"
              % (temperature, below[-1], above[0]))
        label = ("ENDF/B-VIII.1 %s (MAT %d, regenerated MF7: incoherent inelastic%s) %s below "
                 "%.4g eV" % (BOUND[kind][1], law.mat,
                              " and coherent elastic" if law.bragg is not None else "", at, BOUND_TOP))
        return thermal.BoundScatter(law.at(temperature), BOUND_TOP, groups.neutron_edges()[::-1], label)
    if kind == "water" and abs(temperature - TSL_OLD_T) <= 5.0:
        return tsl_table()
    return None


def _work(args):
    require_fixed_kernels()
    path, kind = args
    t0 = time.time()
    # a scattering law that cannot be read fails the run (its source is part of the tree)
    tsl = bound_scatterer(kind) if kind is not None else None
    try:
        nuc = process.process(path, tsl)
        nuc.bound_kind = kind if tsl is not None else None
        nuc.bound_label = tsl.label if tsl is not None else None
        nuc.bound_old = isinstance(tsl, thermal.ProcessedTable)
        nuc.seconds = time.time() - t0
        return nuc
    except resonance.Unsupported as exc:
        return ("skip", path, str(exc))
    except (ValueError, IndexError, KeyError, ZeroDivisionError) as exc:
        # an evaluation the reader cannot take: left out and named in the manifest
        return ("skip", path, "not read: %s: %s" % (type(exc).__name__, exc))


def _stop(*_):
    """Stopped by the caller (another generator failed): the workers end with it."""
    for child in multiprocessing.active_children():
        child.terminate()
    os._exit(1)


def main():
    require_fixed_kernels()
    signal.signal(signal.SIGTERM, _stop)
    out = sys.argv[1]
    want_all = "--all" in sys.argv
    jobs = 2
    if "--jobs" in sys.argv:
        jobs = int(sys.argv[sys.argv.index("--jobs") + 1])
    t0 = time.time()
    ab = abundances()
    with tempfile.TemporaryDirectory() as work:
        files, origin, passed = unpack(work)
        keys = sorted(k for k in files if want_all or k[0] in DEFAULT_Z)
        # the bound nuclides first: they take longest
        tasks = []
        for kind, (_, _, nucl) in BOUND.items():
            tasks += [(files[k], kind) for k in nucl if k in files]
        # then the largest evaluations (the longest to process), so that the workers end together
        tasks += sorted(((files[k], None) for k in keys), key=lambda t: -os.path.getsize(t[0]))
        # a worker that dies ends the run with an error instead of a wait without end
        with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
            results = list(pool.map(_work, tasks))
        nuclides, skipped, bound = {}, [], {}
        for (path, t), r in zip(tasks, results):
            if isinstance(r, tuple):
                skipped.append((origin[path][1], r[2]))
                continue
            if t is not None:
                if r.bound_kind is not None:
                    bound.setdefault(t, {})[(r.z, r.a)] = r
            else:
                nuclides[(r.z, r.a)] = r
        states = ground_states()
        media, notes, missing = medium.build_media(
            nuclides, bound, ab, nuclide_name, ELEMENT_NAMES, want_all, DEFAULT_Z,
            stable=lambda z, a: states.get((z, a), False),
            radioactive=lambda z, a: states.get((z, a)) is False, label=product_label)
        medium.write_library(out, media, title="Group-wise neutron library: ENDF/B-VIII.1, stand-ins, "
                             "TALYS-2.2 models, 296 K")
        with open(os.path.splitext(out)[0] + ".manifest", "w") as mf:
            mf.write("neuxsc.bin: %d media, 260 neutron and 42 gamma groups, written by "
                     "data/generators/neutron_library/generate.py%s\n" % (len(media), " --all" if want_all else ""))
            mf.write("generated with numpy %s, without its AVX-512 kernels\n" % np.__version__)
            mf.write("natural compositions: %s; NUBASE2020's abundances for the other elements\n"
                     % isotopic_compositions.CITATION)
            mf.write("sources (sha256):\n")
            used_old = any(n.bound_old for b in bound.values() for n in b.values())
            srcs = sorted(set([v[0] for v in origin.values()] + [
                TSL_ARCHIVE, os.path.join(SRC, "nubase2020", "nubase_4.mas20.txt.xz"),
                isotopic_compositions.SOURCE] +
                ([TSL_OLD] if used_old else [])))
            for s in srcs:
                mf.write("  %s  %s\n" % (sha256(s), os.path.relpath(s, ROOT)))
            mf.write("evaluations used:\n")
            for k in sorted(nuclides):
                n = nuclides[k]
                with open(n.path, "rb") as f:
                    h = hashlib.sha256(f.read()).hexdigest()
                mf.write("  %-8s %s  %s  (%s %s%s)\n" % (
                    nuclide_name(*k), h, origin[n.path][1], origin[n.path][2], origin[n.path][3],
                    "".join(", over %s %s %s" % (origin[q][2], origin[q][3], origin[q][1])
                            for q in passed[k])))
                for note in sorted(set(n.notes)):
                    mf.write("      note: %s\n" % note)
            for kind in sorted(bound):
                for k in sorted(bound[kind]):
                    mf.write("  %s bound in %s: %s evaluation with %s\n"
                             % (nuclide_name(*k), kind, nuclide_name(*k), bound[kind][k].bound_label))
            for name, why in skipped:
                mf.write("  left out: %s (%s)\n" % (name, why))
            # Read by the program at START: the nuclides of the library whose data are a model
            # calculation, not an evaluation, and what that means for the user.
            models = [k for k in sorted(nuclides) if is_model(origin[nuclides[k].path][2])]
            mf.write("model calculations (isotope, Z, A, natural share %%, code | what it means): "
                     "%d\n" % len(models))
            for k in models:
                mf.write("  %s\n" % model_line(k[0], k[1], nuclide_name(*k),
                                               origin[nuclides[k].path][2], nuclides[k].path,
                                               ab.get(k[0], {}).get(k[1], 0.0)))
            # What the full set would add: read by the program at START to say whether
            # "scripts/make_data --neutrons-all" supplies an element that a run lacks.
            mf.write("elements of data/sources (every one in the library of --neutrons-all):%s\n"
                     % "".join(" %d" % z for z in sorted(set(z for z, _ in files))))
            mf.write("media (name, Z, A or -2, T):\n")
            for m in media:
                mf.write("  %-8s %4d %5d %4d  %s\n" % (m.name, m.id1, m.id2, m.id3, m.origin))
            for n in notes:
                mf.write("  %s\n" % n)
            # Read by the program at START: each isotope of a natural element without data, its
            # stand-in or "left-out", and what that means for the user.
            mf.write("isotopes without data (element, Z, A, isotope, natural share %%, stand-in or "
                     "left-out | what it means): %d\n" % len(missing))
            for line in missing:
                mf.write("  %s\n" % line)
    print("neuxsc.bin: %d media in %.1f s" % (len(media), time.time() - t0))


if __name__ == "__main__":
    main()
