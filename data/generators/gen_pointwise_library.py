#!/usr/bin/python3
"""Writes the point-wise neutron data files "ZA-293.pwx" (ZA = Z*10000 + A*10), and their angular
laws "ZA-293.pwa", of the nuclides of
the natural media of lithium, beryllium, boron, carbon, nitrogen, oxygen, sodium, magnesium,
aluminium, silicon, potassium, calcium, titanium, chromium, manganese, iron, nickel, copper, zinc,
tantalum, tungsten (the four isotopes of its natural medium: the library leaves W-180, 0.12 %,
out) and lead of the group library, and of argon-40, in the record layout of the program's
reader, each with its header "ZA-293.pwx.txt" that names its sources and rules.
Deterministic; needs numpy, scipy and h5py (Debian's /usr/bin/python3); run by scripts/make_data.

usage: gen_pointwise_library.py OUTPUT_DIR [--jobs N] [--only ZA,ZA,...]

Sources: for every nuclide exactly the evaluation the group library takes (its generator's own
choice, data/generators/neutron_library/generate.py unpack, the media of
data/neutron_library/neuxsc.manifest): the ENDF/B-VIII.1 incident-neutron evaluations
(data/sources/endfb81/neutrons-subset.tar.xz, NNDC 2024), the ENDF/B-VII.1 stand-ins of O-16
(neutron-gapfill), Fe-56 and Pb-208 (neutrons-extra), the ENDF/B-VII.0 stand-in of Cu-63 and the
ENDF/B-VIII.0 stand-in of Zn-67 (neutrons-extra), the processed ENDF/B-VII.1 files (HDF5 layout,
294 K) of K-39, K-41, Ca-40, Cr-50, Cr-52, Cr-53, Cr-54, Fe-54, Fe-57, Fe-58 and Pb-207, and the
TALYS-2.2 model calculations of Mn-55, Ni-58, Ni-60, Ta-181, W-182, W-183, W-184, W-186 and
Pb-206 (neutrons-model), read through the library's
readers (process.EndfForm, processed.Processed); the RIPL-3 discrete level schemes
(data/sources/ripl3/levels_2020.tar.xz; R. Capote et al., Nucl. Data Sheets 110 (2009) 3107,
IAEA Nuclear Data Section).  A stand-in (an older evaluation in place of the ENDF/B-VIII.1 one the
sources lack) and a model calculation are said as such in the file's header.

Content and rules:
* Cross sections: the library's own point-wise sections (process.cross_sections: MF3 with the
  resolved resonances reconstructed at 0 K to 0.1 %, the library's rules for lumped and
  resonance-only channels and for an elastic given as the total), on its integration points (two
  Gauss points in ln E of every interval between all tabulated points) and on those tabulated
  points themselves (the evaluation's MF3 energies, the resolved resonances' reconstruction
  points, the groups' sub-interval limits), so that a set reproduces the evaluation at its own
  points and within the thinning tolerance between them; those of an ENDF-6 file
  Doppler-broadened to 293 K by the exact free-gas kernel (data/generators/doppler.py, as the
  self-shielding factors are made: above 4 eV, where the data have structure within a few Doppler
  widths; below 4 eV the program's free-gas treatment applies), those of a processed file as they
  are (294 K).  Energies in GeV (single precision, each once), cross sections in barn, from the
  lowest integration point above 1e-5 eV to 20 MeV.  Each channel is thinned to 0.1 % (a point is
  dropped where the straight line between its kept neighbours reproduces every dropped point
  within 0.1 % of its value or 1e-9 b); a threshold channel starts at its last zero; a level
  channel is 0 below its level's kinematic threshold E_level (A+1)/A.
* Channels: 2 elastic (MT2), 4 (n,2n) (MT16), 6 capture (MT102), 7..46 inelastic to the levels
  of MT51..90 in order (at most 40; an evaluation with more would have the ones above the 40th
  joined to the continuum, whose spectrum they then take: none of these nuclides has more than
  40, Zn-64 and Pb-208 have 40), 47 continuum (MT91, or MT4 where no level is given), 48 (n,3n) (MT17), 49
  (n,n alpha) (MT22), 53 (n,np) (MT28), 56 (n,nd) (MT32), 57 (n,nt) (MT33), 58 (n,n 3He) (MT34),
  64..68 (n,p), (n,d), (n,t), (n,3He), (n,alpha) (MT103..107, or the sum of their partial levels MT600.. where the lumped
  one is not given), for lithium 51 (n,2n alpha) (MT24), 52 (n,3n alpha) (MT25), 62 (n,2np)
  (MT41), and the reactions of two charged particles and no neutron, 69 (n,2alpha) (MT108),
  71 (n,2p) (MT111), 72 (n,p alpha) (MT112), 75 (n,pd) (MT115), 76 (n,pt) (MT116), whose
  particles share the energy by the program's model (a header line names them); 3 the sum of
  channels 7..47 and 1 the sum of every channel written (2, 3, 4, 6 and 48..76) on the union of
  their points.  Every other reaction of the evaluation has no
  final state in the program's point-wise event and is left out; the header names each with
  its largest share of the evaluation's total (the sum of all its partial reactions).
* Elastic angular block: density coefficients c_l = (2l+1)/2 a_l of the centre-of-mass cosine
  (third header word 2, centre of mass): MF4 Legendre coefficients as they are; tabulated laws
  (MF4 LTT 2 and 3 above the Legendre range, the processed angular tables) projected onto the
  Legendre polynomials P_1..P_48 from the law's cell probabilities on the library's cosine cells
  (exact cell integrals of P_l), coefficients below 1e-7 at the end of a row dropped; at most 48
  (the reader's limit).  The header states the largest deviation of a projected series'
  cumulative distribution from the law's and the lowest value of any row's density (the
  program's sampling rejects where the series is negative).
* Discrete-inelastic block (target): level 1 the ground state, level j+1 the level of the j-th
  inelastic channel at the evaluation's energy (-QI); branchings from RIPL-3 (probabilities Pe,
  normalised), the RIPL level matched in order within 5 keV; a transition to a RIPL level that
  is not among them goes to the ground state; a level without RIPL transitions or without a
  RIPL level within 5 keV is marked to decay to the ground state (the header counts them).
  Lithium's levels above its break-up threshold (6Li: d + alpha at 1.474 MeV; 7Li: t + alpha at
  2.467 MeV, 7Li's (n,n't)alpha, which the evaluation gives as the levels MT52-82, most of them
  pseudo-levels) are written as levels too: the program emits the neutron at the level's
  two-body energy and breaks the rest up into the two particles in place of the block's photons
  (a model, said at START).  The levels the evaluation makes break up are marked so in the
  block, their first branching word -LR (which the cascade reads as a decay to the ground
  state): those its break-up flag LR (MF3) gives the products of reaction MT = LR (22 alpha, 28
  p, 35 d + 2 alpha ...: B-10's levels above 4.46 MeV into alpha + 6Li, d + 2 alpha or p + 9Be,
  N-14's above 7.55 MeV into p + 13C, C-12's into three alphas, 7Li's MT52-82 into t + alpha),
  which the program emits in place of the block's photons (a model for more than one particle,
  said at START), and lithium's whose QM, the Q value of the products it gives, is not the
  target's 0 (-2 where LR gives none); 6Li's 3.563 MeV level (MT52, whose products MF6 gives as
  the neutron and 6Li) is not, and decays by its photon.
  The program's continuum leaves the nucleus at least at the block's last row: where the
  evaluation's continuum (MT91) starts below its highest level (C-12, O-16, Na-23), the block
  gets one row more after the levels, at the continuum's start (MT91's -QI), marked to decay to
  the ground state, so that the continuum can be sampled from its threshold on.
* Capture-gamma block (compound nucleus A+1): its RIPL-3 levels below 4.5 MeV (and below the
  capture Q), then the capture state at the evaluation's capture Q value (MT102 QI); at most
  LEVELS_MAX = 500 rows, the reader's limit (the most, 348, W-185's; more stop the generator).  Its
  branchings (the primary transitions) are, by what the evaluation gives: (a) MF12 MT102 with
  transition probabilities (LO=2): the evaluation's primary transitions, each to the RIPL level
  within 5 keV of its final energy (the ground state for 0); (b) otherwise the net flows of its
  thermal capture lines (MF6 or MF12 LO=1 MT102 discrete lines, or the processed file's capture
  photons, at the lowest incident energy, 0.0253 eV for yields): for each level the intensity
  of its RIPL transitions found among the lines (within 1.5 keV) less that of the lines feeding
  it from the levels above, negative nets set to 0, and for the ground state a line between Q
  less the recoil and Q (within 1.5 keV); (d) where the evaluation gives only a continuous
  capture photon spectrum (MF12 LO=1 with MF15: Mg-24, Mg-25, Mg-26, K-40, Pb-208; the
  processed K-39 and K-41), each level is fed in proportion to that spectrum's density at Q less
  the level's energy; (c) where none of these gives any branching (O-17, O-18: no capture
  photons at all) the capture state is marked to decay to the ground state in one photon (the
  header says which rule each file takes).
* Continuum (MT91), (n,np), (n,n alpha), (n,nd), (n,nt), (n,n 3He), (n,2n), (n,3n) blocks: per
  incident energy of the neutron's spectrum (MF6, MF5, or the processed laws, as the library
  reads them) its limits E'min, E'max and the mean, variance and cumulants of orders 3 to 6 of t =
  ln((1+e)/(1-e)), e the secondary energy mapped onto [-1, 1] (descriptor 30000133: law 2, 13
  words of moments, from parameter 3).  Centre-of-mass energies are taken as laboratory
  energies here (the centre of mass moves with 1/(A+1) of the neutron's velocity); the quantiles
  of the ".pwa" file below, which the program samples in their place, keep their frame.  A row's
  E'max is at most E + Q, Q the reaction's mass-difference Q value (QM) where it is positive,
  else 0: the neutron takes at most the kinetic energy of all the products.  The (n,n alpha) of
  tantalum, tungsten and lead releases energy (QM the target's alpha-decay energy: 0.52 MeV for
  Pb-208, 1.14 for Pb-206, 1.52 for Ta-181, 1.76 for W-182, 1.97 for Pb-204), and their
  evaluations' spectra at their first incident energy, 1e-5 eV, reach above E (to 1 eV in the
  model calculations and Pb-204, to 7.5 keV in Pb-208's three-body share of its QM), far below
  the channel's Coulomb barrier (its cross section under 1e-6 b up to 5 MeV): kept as the
  evaluation gives them, within E + Q; a row beyond E + Q stops the generator.
* Photons: the evaluations' photon production of each channel (MF6, MF12/13 with MF15, the
  summed reactions' photons shared over their partials), lines and continua, in the file
  "ZA-293.pwg" (data/generators/pointwise_photons.py says how), with the Legendre laws of MF14
  of the lines it gives anisotropic (the laboratory cosine about the incident neutron), the
  other photons isotropic.  An MF6 photon table whose lines and continuum add up to more or less
  than 1 (beyond 1e-3) is scaled to 1 as a whole, lines and continuum together (the format's
  normalisation; Cu-65's (n,2n) lines at 12 MeV add up to 0.978), and the rows of a table are
  refined where the photon energy per collision between them departs from their linear
  interpolation by more than 2 % (its yield and its mean energy each linear between the
  evaluation's energies, their product is not; without it O-16's first level's photons carried
  0.26 of the evaluation's energy per collision at 6.5 MeV, calcium-48's continuum's 0.26 at
  6.9 MeV, Cu-65's (n,2n) photons 0.87 at 12.3 MeV).
  A channel without photons in the evaluation keeps the level blocks' cascade (the header
  names them).  Capture's photons carry at most its Q + E A/(A+1), every other channel's at most
  its reaction's QM + E A/(A+1) (the energy above the rest masses of its products): where the
  tables give more, their numbers are scaled down to it, the spectrum kept (0 where the row lies
  below the threshold; the header names the rows).  The ratio of a photon production cross
  section (MF13) to its reaction's, both tabulated coarsely, blows up just above a threshold:
  nitrogen-15's (n,t) had 26000 photons a reaction at 10.55 MeV.  In 36 of the 39 other files
  it moves rows where the channel's section is below 0.2 mb (at the thresholds), besides
  sodium-23's (n,2n) at 13.7-16 MeV and (n,p) at 5-6 MeV (0.18-0.97 of the photons, 1-69 mb,
  the photons of its summed reactions shared over their partials) and potassium-39's continuum
  at 4-5.2 MeV (0.06-0.95, 5-155 mb: the processed file's).  The mass Q of scattering (the
  level channels and the continuum) is 0: a processed file gives those reactions their QI.
* A channel that leaves a 8Be residue (beryllium-9's (n,2n), whose evaluation gives its final
  state as two neutrons and two alphas, boron-10's (n,t)2alpha) is written as the reaction to
  8Be: the program breaks the 8Be up into two alphas with all its energy and no photon (a model,
  said at START).
* Left out besides the reactions above: fission (none of these nuclides).  The evaluations end
  at 20 MeV, as do the files' tables: no extension.
* Angular laws and continuum spectra of the emitted neutrons (the file "ZA-293.pwa" beside the
  ".pwx", which the program reads after the set): for each level channel 7..46 whose neutron the
  evaluation emits anisotropically (MF4, else the two-body law of MF6, or the processed angular
  tables: the law the library's transfers take), per incident energy the density coefficients
  c_1..c_nl of the centre-of-mass cosine, projected as the elastic laws are (at most 48: a law
  flat at every energy, as Pb-208's MF6 LAW 2 tables give its 40 levels, has none and is
  isotropic, which the header says); and
  for each continuum channel (47, 53, 49, 56, 57, 58, 4, 48) with a neutron spectrum (the one of its
  secondary-energy block), per incident energy the secondary energies at the cumulative
  probabilities PROBS: k/32, 1/64 apart in the first and last 1/8, and in the first and last 1/64
  at 2^-m and 1 - 2^-m, m = 7..11 (NQUANT = 50 intervals; exact for the density linear between the table's points, a histogram
  as its steps), which the program samples in place of the block's moments (those give a
  spectrum's bands to 10-40 %), uniformly between two neighbours: the halved intervals of the
  tails keep the density's change within one interval to small shares (with k/32 alone the
  lowest 1/32 of iron-56's continuum at 14 MeV spread over 0-1.5 MeV, where the evaluation's
  density rises fifty-fold, and gave 0.82 of its neutrons at 1-2 MeV), and, where the law has angles (MF6 LAW 1, Kalbach-Mann or tabulated, or
  the processed correlated laws, MF6 LAW 7), for each of NBAND = 8 bands of equal probability (the
  quantiles at k/8 its edges) the coefficients (at most 24) of the density-weighted mean of the laws
  of the cosine at its energies: a law of the centre of mass projected from its cells, one of the
  laboratory (LAW 7, and LAW 1 given in the laboratory) from its cosine moments to order 5 where
  that series is nowhere negative, else (beryllium-9's (n,2n), its series down to -0.86 of the
  isotropic density) a non-negative series of 24 coefficients: the law on the cells of its
  angular quantities (in each its probability and mean cosine, linear) projected onto the
  Legendre polynomials, then the non-negative combination of positive kernels (the Cesaro means
  of order 2 of the series to order 24, positive by Kogbetliantz's theorem) closest to those
  coefficients in the least squares, the normalisation and the mean cosine weighted most (the
  header gives the bands and the largest departure of their mean cosine from the law's; where
  the law is MF6 Legendre coefficients, LANG 1, which the format gives times the density, each
  linear between the table's points, that product linear there, not the normalised law: with the
  latter Ti-50's continuum at 4.6 MeV had 0.64 of the evaluation's mean cosine and Cu-65's
  (n,np) at 8 MeV 11 times it).  The
  one-particle channels 64-68 ((n,p), (n,d), (n,t), (n,3He), (n,alpha)) whose evaluation gives the lumped reaction (MT103-107) with its particle's
  MF6 spectrum get that particle's quantiles the same way, in the frame the evaluation gives
  them (the centre of mass where the section's LCT is 2 or 3, as for Na-23, Mg, Ar-40, Mn-55
  and Ni; no angular law: the particle is emitted uniformly in the cosines its energy allows,
  and the residual's excitation that is left goes to photons); so does the charged particle of a
  two-particle channel (the proton of (n,np), the alpha of (n,n alpha), the deuteron, triton or
  helion of (n,nd), (n,nt), (n,n 3He)) whose evaluation gives its spectrum, written as channel
  100 + the channel (149, 153, 156, 157, 158), in its frame too.  A one-particle channel whose evaluation gives its particle no spectrum (the processed
  files; the ENDF-6 files that give the reaction level by level, MT600-849, or without the
  particle in MF6) is a MODEL, said in the header: its rows give, per incident energy (NEXC
  energies from its threshold, and every 0.25 MeV from 1 MeV), the particle's centre-of-mass
  energies of a two-body emission, at the quantiles PROBS: where the evaluation gives the
  reaction level by level, one per open level (its excitation QM - QI, or the ground-state
  member's Q less its own where the file gives each partial one Q, as the processed file of
  Ca-40 does; the continuum member at
  the energy its photons carry, at least its lowest excitation), each level's share of
  probability its share of their cross section; else one energy, which leaves the residual at
  the energy the reaction's photons carry (their yields times their mean energies), else at 0
  (frame 3).  Each law keeps the frame the
  evaluation gives it in: frame 1, laboratory (the energy a laboratory energy; the cosine, of a
  law given in the laboratory, taken about the system's motion), or 2, centre of mass.  A law
  given twice at one energy (a step): the first, from below, is kept.  Layout: 3 integers (ZA,
  temperature, number of level laws); per level law 3 integers (channel, energies, coefficients
  nl) and one record per energy of nl+1 reals (energy GeV, c_1..c_nl); then 3 integers (number
  of continuum channels, NBAND, NQUANT), one record of the NQUANT + 1 probabilities PROBS; per
  channel 4 integers (channel, energies, nl, 0
  without angles, frame) and one record per energy of 1 + (NQUANT + 1) + NBAND*nl reals (energy
  GeV, the quantiles GeV, the bands' coefficients).  Without the file the program emits the
  level neutrons isotropically and the continuum neutrons from the block's moments, uniformly in
  the cosines their energy allows.  The channels of more than two particles (51, 52, 62) get
  their neutrons' spectrum the same way, from MF6 (6Li's (n,2np): its N-body phase space, LAW 6,
  in the centre of mass, as the library takes it) or MF5 (7Li's (n,2n alpha), (n,3n alpha),
  laboratory; their MF4 angles not read: isotropic); the program emits the neutrons one after the
  other from it and breaks the rest up into the charged particle and the light residual (a model:
  the evaluations give these no spectrum of their own, or only the phase space).
* The set's energy range (its second record) is 1e-14 GeV to TOP = 20 MeV, the whole range of
  the evaluations and of the low-energy neutron transport.  Above a few MeV the direct,
  forward-peaked inelastic scattering and the pre-equilibrium emission rule the penetration of
  a thick shield: without the angular laws, 1 m of concrete at 14.1 MeV let out 0.90 of the
  self-shielded groups' neutrons and 20 cm of iron 0.68 of their 10-13 MeV neutrons; with them
  concrete lets out 1.04 of the groups' (0.974 of the continuous-energy reference) and iron's
  10-14 MeV neutrons are the groups' within 1 %.
"""
import copy
import math
import os
import struct
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
import finite_pack  # noqa: E402  (every real of a record finite)

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "data", "generators", "neutron_library"))
sys.path.insert(0, os.path.join(REPO, "data", "generators"))
# The library's generator comes before numpy: it chooses numpy's kernels (those of processors
# without AVX-512) through the environment, which numpy reads once, when it is first imported;
# with numpy imported first, the files' bytes depended on the processor.
import generate  # noqa: E402  (the library's choice of evaluations and its numpy set-up)
import numpy as np  # noqa: E402

# Any division by zero, overflow or invalid operation stops the generator where it happens
# instead of writing a NaN or an infinity into a file.
generate.require_fixed_kernels()
import distributions  # noqa: E402
import doppler  # noqa: E402
import gen_self_shielding  # noqa: E402  (the media table of the library's manifest)
import groups  # noqa: E402
import pointwise_photons  # noqa: E402  (the .pwg photon tables)
import process  # noqa: E402
import ripl_levels  # noqa: E402

ELEMENTS = (3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 19, 20, 22, 24, 25, 26, 28, 29, 30, 73, 74, 82)
EXTRA = [(18, 40)]  # argon-40 (the argon media of the deck)
TEMPERATURE = 293
TOP = 0.02  # GeV: the upper end of the sets' energy range
KT = groups.KT296 * TEMPERATURE / 296.0  # eV
THIN = 1e-3
THIN_FLOOR = 1e-9  # barn
NLEG_MAX = 48
NBAND = 8  # bands of the secondary energy of a continuum's angular law
# The cumulative probabilities of a continuum's secondary-energy quantiles: k/32, 1/64 apart in
# the first and last 1/8, and in the first and last 1/64 halved five times more (to 1/2048).
# The program draws uniformly between two neighbouring quantiles: where the density changes much
# within one interval, as it does in a spectrum's tails, that draw misplaces the interval's share
# (the lowest 1/32 of iron-56's continuum at 14 MeV spans 0-1.5 MeV with its density rising
# fifty-fold, and uniform in it gave 2.6 times the evaluation's neutrons below 1 MeV and 0.82 of
# them at 1-2 MeV); the closer quantiles of the tails keep that error to their own small shares.
TAIL = [2.0 ** -m for m in range(11, 6, -1)] + [k / 64 for k in range(1, 8)]
PROBS = [0.0] + TAIL + [k / 32 for k in range(4, 29)] + [1.0 - v for v in reversed(TAIL)] + [1.0]
NQUANT = len(PROBS) - 1  # quantile intervals
# the quantiles that are the edges of the NBAND bands of equal probability of the angular laws
BAND_EDGES = [PROBS.index(k / NBAND) for k in range(NBAND + 1)]
NLEG_CONT = 24  # coefficients of a band's law
MATCH_MEV = 0.005  # a RIPL level matched to an evaluation's level
LINE_MEV = 0.0015  # a capture line matched to a RIPL transition
CAPTURE_LEVELS_MEV = 4.5
LEVELS_MAX = 500  # rows of a level block the program's reader takes
DESCRIPTOR = 30000133
# channel -> the reactions (MT) that make it; levels 7..46 and the continuum 47 are set apart
SIMPLE = {2: (2,), 4: (16,), 6: (102,), 48: (17,), 49: (22,), 53: (28,), 56: (32,), 57: (33,),
          58: (34,),
          64: (103,) + tuple(range(600, 650)), 65: (104,) + tuple(range(650, 700)),
          66: (105,) + tuple(range(700, 750)), 67: (106,) + tuple(range(750, 800)),
          68: (107,) + tuple(range(800, 850)), 51: (24,), 52: (25,), 62: (41,),
          69: (108,), 71: (111,), 72: (112,), 75: (115,), 76: (116,)}
# channels of two charged particles and no neutron -> their reaction: (n,2alpha), (n,2p),
# (n,p alpha), (n,pd), (n,pt); the program shares their energy by a model (the file's header and
# START say so)
CHARGED_PAIRS = {69: 108, 71: 111, 72: 112, 75: 115, 76: 116}
# channels of more than two particles -> their reaction: (n,2n alpha), (n,3n alpha), (n,2np);
# the .pwa gives their neutrons' spectrum (no block of the .pwx: its eight are fixed)
MULTI = {51: 24, 52: 25, 62: 41}
MULTI_ELEMENTS = (3,)  # the elements whose files have them (lithium); left out of the others
# file order of the eight secondary-energy blocks and the channel each belongs to
EMISSION = [47, 53, 49, 56, 57, 58, 4, 48]
# one-particle channels -> the lumped reaction and the particle (ZA) whose spectrum the .pwa
# gives: (n,p), (n,d), (n,t), (n,3He), (n,alpha)
CHARGED = {64: (103, 1001), 65: (104, 1002), 66: (105, 1003), 67: (106, 2003), 68: (107, 2004)}
# two-particle channels -> their reaction and the charged particle (ZA) whose spectrum the .pwa
# gives as channel SECOND + channel: (n,n alpha), (n,np), (n,nd), (n,nt), (n,n 3He)
PAIRED = {49: (22, 2004), 53: (28, 1001), 56: (32, 1002), 57: (33, 1003), 58: (34, 2003)}
SECOND = 100
# nuclear masses of the light particles (MeV; CODATA 2018) and of the neutron
MASS_MEV = {1001: 938.27208816, 1002: 1875.61294257, 1003: 2808.92113298, 2003: 2808.39160743,
            2004: 3727.3794066}
MN_MEV = process.MN_EV * 1e-6
NEXC = 64  # incident energies of a one-particle channel's mean-excitation rows (equal ratios)
EXC_STEP = 0.25e6  # eV: and a row every 0.25 MeV from 1 MeV up, where the excitation varies
# a level row's first branching word -LR: the evaluation makes the level break up into the
# particles of reaction MT = LR (its break-up flag, BREAKUP_LR, as the library's residues take
# it), or BREAKUP for the elements of BREAKUP_MARKED whose level's QM is not 0 without such a
# flag; the cascade reads it as a decay to the ground state where the break-up cannot happen
BREAKUP = -2.0
BREAKUP_MARKED = (3,)
BREAKUP_LR = process.BREAKUP_LR
LAB, CM, MODEL = 1, 2, 3  # the frame of a continuum law (MODEL: centre of mass, two-body rows)
# the bands of laboratory laws given the non-negative series (positive_series) in this nuclide's
# file, and the largest departure of their mean cosine from the law's (reset for each nuclide)
lab_positive = [0, 0.0]


class Writer:
    def __init__(self, path):
        self.f = open(path, "wb")
        self.path = path
        self.n = 0

    def rec(self, fmt, values):
        self.n += 1
        payload = finite_pack.pack("<%d%s" % (len(values), fmt), *values,
                                   where="%s record %d" % (os.path.basename(self.path), self.n))
        self.f.write(struct.pack("<I", len(payload)) + payload + struct.pack("<I", len(payload)))

    def ints(self, v):
        self.rec("i", [int(x) for x in v])

    def reals(self, v):
        self.rec("f", [float(x) for x in v])


def thin(e, v, tol=THIN, floor=THIN_FLOOR):
    """Indices of the points of (e, v) kept when the rest is dropped wherever the straight line
    between the kept neighbours reproduces every dropped point within tol of its value (or
    floor).  Rounds over every other kept point, alternately the odd and the even ones, so that
    the segments tested in one round do not overlap; ends when two rounds drop nothing."""
    n = len(e)
    keep = np.ones(n, dtype=bool)
    allow = tol * np.abs(v) + floor
    idle = 0
    for rnd in range(400):
        idx = np.nonzero(keep)[0]
        if len(idx) < 3 or idle >= 2:
            break
        pos = np.arange(1 + rnd % 2, len(idx) - 1, 2)
        if len(pos) == 0:
            idle += 1
            continue
        trial = keep.copy()
        trial[idx[pos]] = False
        kt = np.nonzero(trial)[0]
        err = np.abs(np.interp(e, e[kt], v[kt]) - v) - allow
        lo, hi = idx[pos - 1], idx[pos + 1]
        bounds = np.empty(2 * len(pos), dtype=np.int64)
        bounds[0::2], bounds[1::2] = lo, hi
        worst = np.maximum.reduceat(err, bounds)[0::2]
        ok = worst <= 0
        if ok.any():
            keep[idx[pos[ok]]] = False
            idle = 0
        else:
            idle += 1
    return np.nonzero(keep)[0]


def channel_table(e, v):
    """(energies, values) of one channel, thinned, from its last zero before its first non-zero
    value; None if it is zero everywhere."""
    v = np.maximum(v, 0.0)
    nz = np.nonzero(v > 0)[0]
    if len(nz) == 0:
        return None
    lo = max(nz[0] - 1, 0)
    e, v = e[lo:], v[lo:]
    k = thin(e, v)
    return e[k], v[k]


def summed(tables):
    """The sum of tables on the union of their energies (each 0 outside its own range)."""
    e = np.unique(np.concatenate([t[0] for t in tables]))
    return e, sum(np.interp(e, t[0], t[1], left=0.0, right=0.0) for t in tables)


def with_nodes(ev, g):
    """The grid of process.cross_sections (two Gauss points in ln E inside every interval between
    its nodes) with the nodes themselves added (the evaluation's own tabulated energies, the
    resolved resonances' reconstruction points and the groups' sub-interval limits), and each
    partial section on it: at the nodes evaluated as the library evaluates it at its Gauss points
    (MF3 by its own interpolation law, the resonance partials added, a channel to one level into
    its lumped reaction, an elastic given as the total taken as the total less the non-elastic).
    Without the nodes a set reproduced the evaluation only between them: Fe-56's window at
    2.000 MeV, a tabulated minimum between two Gauss points, came out 2.50 b against 2.39 b.
    A node where a section jumps (a doubled point of its table, the limit of a resonance range)
    has no single value and is left out: the Gauss points on its two sides frame the jump."""
    ranges, _ = process.resonance.read_mf2(ev)
    jumps = [t.x[:-1][np.diff(t.x) == 0] for t in g.tabs.values()]
    jumps.append(np.array([v for r in ranges for v in (r.el, r.eh)], dtype=float))
    x = g.nodes[~np.isin(g.nodes, np.concatenate(jumps))]
    sig = {mt: g.tabs[mt](x) for mt in g.rx}
    res_tot = []
    taken = np.zeros(len(x), dtype=bool)  # ranges that overlap: the lower one's
    for r in ranges:
        m = (x >= r.el) & (x <= r.eh) & ~taken
        taken |= m
        t, parts = r.partials(x[m])
        res_tot.append((m, t))
        for mt, v in parts.items():
            lump = [k for k, rr in process.LUMPS.items() if mt in rr]
            if mt not in sig and lump and lump[0] in sig:
                mt = lump[0]
            if mt in sig:
                sig[mt][m] += v
            elif 102 in sig:
                sig[102][m] += v  # a resonance channel without an MF3 background: capture
    if 1 in g.tabs and 2 in sig:
        tot_eval = g.tabs[1](x)
        for m, t in res_tot:
            tot_eval[m] += t
        nonel = sum([sig[mt] for mt in g.rx if mt != 2] + [np.zeros_like(x)])
        fix = process.elastic_is_total(sig[2], tot_eval, nonel)
        sig[2][fix] = np.maximum(tot_eval[fix] - nonel[fix], 0.0)
    e = np.concatenate([g.e, x])
    node = np.concatenate([np.zeros(len(g.e), dtype=bool), np.ones(len(x), dtype=bool)])
    order = np.argsort(e, kind="stable")
    return e[order], node[order], {mt: np.concatenate([g.sig[mt], sig[mt]])[order] for mt in g.rx}


def cross_sections(ev, path, info):
    """{channel: (energies GeV, barn)}, the level energies (MeV) of channels 7.. in order, the
    reactions (MT) of the continuum, the reactions left out [(MT, largest share of the total,
    its energy GeV)], and the excitation (MeV) where the continuum MT91 starts (None without)."""
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    ge, node, sig = with_nodes(ev, g)
    if ev.form == "ENDF-6":
        # the sections with values where the data have structure are broadened, the others
        # (thresholds above it) are left as they are
        x = np.sqrt(ev.awr / KT * ge)
        st = doppler.structured(x, math.sqrt(ev.awr / KT * process.FREE_GAS_LIMIT))
        top = ge[st].max() if st.any() else 0.0
        todo = [mt for mt in g.rx if np.any(sig[mt][ge <= top] > 0)]
        hot, nb, _ = doppler.broaden(ge, [sig[mt] for mt in todo], ev.awr, KT, process.FREE_GAS_LIMIT)
        sig.update(zip(todo, hot))
        info.append("Doppler broadening to %d K: %d of %d points (up to %.4g eV), reactions %s"
                    % (TEMPERATURE, nb, len(ge), top, " ".join("MT%d" % m for m in todo)))
    else:
        info.append("cross sections of the processed file at its temperature %s, as they are"
                    % getattr(ev, "temperature", "294K"))
    # the energies the file can hold (single precision, GeV), each once, up to 20 MeV
    # (a node before the Gauss points of the same single-precision energy)
    e32 = np.float32(ge * 1e-9)
    order = np.lexsort((~node, e32))
    _, first = np.unique(e32[order], return_index=True)
    first = order[first]
    first = first[(e32[first] > 0) & (e32[first] <= np.float32(0.02))]
    e = e32[first].astype(np.float64)
    sig = {mt: s[first] for mt, s in sig.items()}
    total_all = sum(sig.values())
    used, out = set(), {}
    for ch, mts in SIMPLE.items():
        if ch in MULTI and getattr(ev, "z", 0) not in MULTI_ELEMENTS:
            continue
        have = [mt for mt in mts if mt in sig]
        if have:
            t = channel_table(e, sum(sig[mt] for mt in have))
            used.update(have)
            if t is not None:
                out[ch] = t
    levels_mt = sorted(mt for mt in sig if 51 <= mt <= 90)
    cont = [mt for mt in ((91,) if levels_mt else (4, 91)) if mt in sig]
    qs = []
    extra = []
    awr = ev.awr
    for j, mt in enumerate(levels_mt):
        q = -ev.mf3(mt).c2 * 1e-6
        if j >= 40:
            extra.append(mt)
            continue
        s = sig[mt].copy()
        below = e * 1e9 < q * 1e6 * (awr + 1.0) / awr
        if np.any(s[below] > 0):
            info.append("MT%d: %.3g b below its kinematic threshold set to 0" % (mt, s[below].max()))
        s[below] = 0.0
        t = channel_table(e, s)
        used.add(mt)
        qs.append(q)
        if t is not None:
            out[7 + j] = t
    if extra:
        info.append("levels above the 40th joined to the continuum: %s"
                    % " ".join("MT%d" % m for m in extra))
    if cont or extra:
        t = channel_table(e, sum(sig[mt] for mt in cont + extra))
        used.update(cont + extra)
        if t is not None:
            out[47] = t
    inel = [out[ch] for ch in range(7, 48) if ch in out]
    if inel:
        out[3] = summed(inel)
    out[1] = summed([out[ch] for ch in out if ch == 2 or ch >= 4 and not 7 <= ch <= 47] +
                    inel)
    left = []
    for mt in sorted(set(sig) - used):
        share = np.max(sig[mt] / np.maximum(total_all, 1e-300))
        left.append((mt, share, e[np.argmax(sig[mt] / np.maximum(total_all, 1e-300))]))
    # the excitation where the continuum starts (its -QI)
    ex_cont = -ev.mf3(91).c2 * 1e-6 if 91 in cont and 47 in out else None
    return out, qs, cont, left, ex_cont, levels_mt[:40], (g, nuc)


def projection_matrix(nl):
    """(nl+1, cells): the mean of P_l over each cosine cell of the library's laws."""
    lo = np.polynomial.legendre.legvander(distributions.MU_LO, nl + 1).T
    hi = np.polynomial.legendre.legvander(distributions.MU_HI, nl + 1).T
    m = np.zeros((nl + 1, len(distributions.MU)))
    m[0] = 1.0
    for l in range(1, nl + 1):
        m[l] = ((hi[l + 1] - hi[l - 1]) - (lo[l + 1] - lo[l - 1])) / ((2 * l + 1) * distributions.MU_W)
    return m


PMAT = projection_matrix(NLEG_MAX)


def project(pdf):
    """Density coefficients c_1..c_48 of the cell probabilities pdf."""
    c = [(2 * l + 1) / 2.0 * float(np.dot(pdf, PMAT[l])) for l in range(1, NLEG_MAX + 1)]
    while c and abs(c[-1]) < 1e-7:
        c.pop()
    return c


def series_cdf(c, mu):
    """The cumulative distribution of 1/2 + sum c_l P_l at mu."""
    p = np.polynomial.legendre.legvander(mu, len(c) + 1).T
    f = 0.5 * (mu + 1.0)
    for l, cl in enumerate(c, start=1):
        f = f + cl * (p[l + 1] - p[l - 1]) / (2 * l + 1)
    return f


def elastic_block(ev, info):
    """(nl, rows of energy GeV and nl coefficients), or (0, []) without an angular law."""
    rows = []  # (energy eV, coefficients, projected)
    legendre_top = -1.0
    if ev.form == "ENDF-6":
        if not ev.has(4, 2):
            return 0, []
        s = ev.section(4, 2)
        _, _, _, ltt, _, _ = s.cont()
        _, _, li, lct, _, _ = s.cont()
        if lct != 2:
            raise SystemExit("MF4 MT2 of %s not in the centre of mass" % ev.path)
        if li == 1 or ltt == 0:
            return 0, []
        if ltt in (1, 3):
            (_, _, _, _, ne), _ = s.tab2()
            for _ in range(ne):
                (_, en, _, _, nl, _), c = s.list_record()
                rows.append((en, [(2 * l + 1) / 2.0 * c[l - 1] for l in range(1, len(c) + 1)], None))
                legendre_top = en
    if ev.form != "ENDF-6" or ltt in (2, 3):
        if not ev.has(4, 2):
            return 0, []
        ang = ev.angular(2)
        if ang.frame != "cm":
            raise SystemExit("the elastic law of %s not in the centre of mass" % ev.path)
        for en, pdf in zip(ang.e, ang.pdf):
            # (a law given twice at one energy, a step: the first, from below, is kept)
            if en > legendre_top and not (rows and en <= rows[-1][0]):
                rows.append((en, project(pdf), pdf))
    trunc = max(len(c) for _, c, _ in rows) > NLEG_MAX
    nl = min(max(len(c) for _, c, _ in rows), NLEG_MAX)
    mu = np.linspace(-1.0, 1.0, 2001)
    pl = np.polynomial.legendre.legvander(mu, nl).T
    worst_f, worst_cdf, at_f, at_cdf = 1.0, 0.0, 0.0, 0.0
    edges = distributions.MU_EDGES
    out = []
    rows = clip_elastic(rows, nl)
    for en, c, projected in rows:
        f = 0.5 + sum(c[l - 1] * pl[l] for l in range(1, nl + 1))
        if f.min() / 0.5 < worst_f:
            worst_f, at_f = f.min() / 0.5, en
        if projected is not None:
            cdf_law = np.concatenate([[0.0], np.cumsum(projected)])
            d = np.max(np.abs(series_cdf(c, edges) - cdf_law))
            if d > worst_cdf:
                worst_cdf, at_cdf = d, en
        out.append([en * 1e-9] + c)
    info.append("elastic angular block: %d energies, %d coefficients%s; lowest density %.3g of "
                "the isotropic one (at %.4g eV)" % (len(out), nl, " (truncated at 48)" if trunc else "",
                                                   worst_f, at_f))
    if any(p is not None for _, _, p in rows):
        info.append("projected tabulated laws: %d energies from %.4g eV; largest deviation of "
                    "the series' cumulative distribution from the law's %.3g (at %.4g eV)"
                    % (sum(1 for r in rows if r[2] is not None),
                       min(r[0] for r in rows if r[2] is not None), worst_cdf,
                       at_cdf))
    return nl, out


def clip_elastic(rows, nl):
    """The elastic rows (energy eV, coefficients padded to nl, the law's cell probabilities or
    None) up to 20 MeV (a row at 20 MeV interpolated where the law goes on above)."""
    full = [[en * 1e-9] + (c + [0.0] * nl)[:nl] for en, c, _ in rows]
    kept = clip_rows(full)
    laws = [p for en, _, p in rows if en * 1e-9 <= 0.02]
    if len(kept) > len(laws):
        a, b = rows[len(laws) - 1], rows[len(laws)]
        t = (2e7 - a[0]) / (b[0] - a[0])
        laws.append((1 - t) * a[2] + t * b[2] if a[2] is not None and b[2] is not None else None)
    return [(r[0] * 1e9, list(r[1:]), p) for r, p in zip(kept, laws)]


def level_law(ev, mt):
    """The centre-of-mass angular law (distributions.Angular) of the neutron of level reaction mt,
    as the library's transfers take it (MF4, else the two-body law of MF6), or None when the
    evaluation gives it isotropic."""
    ang = None
    if ev.has(4, mt):
        ang = ev.angular(mt)
    elif ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == 1 and p.angular is not None:
                ang = p.angular
                break
    return None if ang is None or ang.isotropic else ang


def level_angular_blocks(ev, levels_mt, xs, info):
    """[(channel, nl, rows of energy GeV and nl density coefficients)] of the level channels whose
    neutron the evaluation emits anisotropically, up to 20 MeV."""
    blocks, iso, lab = [], [], []
    for j, mt in enumerate(levels_mt):
        ch = 7 + j
        if ch not in xs:
            continue
        ang = level_law(ev, mt)
        if ang is None:
            iso.append(mt)
            continue
        if ang.frame != "cm":
            lab.append(mt)
            continue
        rows = []
        for en, pdf in zip(ang.e, ang.pdf):
            # (a law given twice at one energy, as the file's single precision holds it: the
            # first, from below, is kept)
            if not (rows and np.float32(en * 1e-9) <= np.float32(rows[-1][0])):
                rows.append([en * 1e-9] + project(pdf))
        nl = min(max(len(r) - 1 for r in rows), NLEG_MAX)
        rows = clip_rows([(r + [0.0] * nl)[:nl + 1] for r in rows])
        if nl >= 1 and rows:
            blocks.append((ch, nl, rows))
        else:
            iso.append(mt)  # a tabulated law flat at every energy (Pb-208's MF6 LAW 2)
    info.append("level angular laws (file .pwa): %d channels%s%s" % (
        len(blocks), "; isotropic in the evaluation: %s" % " ".join("MT%d" % m for m in iso)
        if iso else "", "; given in the laboratory, left isotropic: %s"
        % " ".join("MT%d" % m for m in lab) if lab else ""))
    return blocks


def legendre_from_moments(m):
    """Density coefficients c_1..c_n of the law whose cosine moments <mu^k> (k = 1..n) are m."""
    n = len(m)
    c = []
    for l in range(1, n + 1):
        # P_l as a power series: <P_l> = sum_k p_k <mu^k> (<mu^0> = 1)
        p = np.polynomial.legendre.leg2poly([0.0] * l + [1.0])
        c.append((2 * l + 1) / 2.0 * (p[0] + sum(p[k] * m[k - 1] for k in range(1, l + 1))))
    return c


# the cosines on which a band's series from the moments is tested, and the kernels of the
# non-negative series: the Cesaro means of order 2 of the Legendre series to order NLEG_CONT,
# c_l = s_l (2l+1)/2 P_l(mu_j) with s_l = A(N - l) / A(N), A(k) = (k+1)(k+2)/2, whose density is
# positive for every mu_j (Kogbetliantz), at KERNEL_NODES cosines
LAB_TEST_MU = np.linspace(-1.0, 1.0, 801)
KERNEL_NODES = np.linspace(-1.0, 1.0, 401)
_sig = np.array([(NLEG_CONT - l + 1) * (NLEG_CONT - l + 2) / ((NLEG_CONT + 1) * (NLEG_CONT + 2))
                 for l in range(NLEG_CONT + 1)])
KERNELS = (_sig * (2 * np.arange(NLEG_CONT + 1) + 1) / 2.0)[:, None] * \
    np.polynomial.legendre.legvander(KERNEL_NODES, NLEG_CONT).T


def series_lowest(c, mu=LAB_TEST_MU):
    """The lowest value of the density 1/2 + sum c_l P_l on the cosines mu."""
    return float(np.polynomial.legendre.legval(mu, [0.5] + list(c)).min())


def cell_law(q):
    """The cell probabilities (distributions.MU) of the law whose angular quantities are q: in
    each of the quantities' cells (the bins of BIN_EDGES, the last NFWD of them cut into the cells
    of SUB_EDGES) the density linear with the cell's probability and mean cosine, its slope kept
    where the density stays non-negative at the cell's ends."""
    nb = distributions.NBIN - distributions.NFWD
    lo = np.concatenate([distributions.BIN_EDGES[:nb], distributions.SUB_EDGES[:-1]])
    hi = np.concatenate([distributions.BIN_EDGES[1:nb + 1], distributions.SUB_EDGES[1:]])
    p = np.concatenate([q[distributions.PROB][:nb], q[distributions.SUBP]])
    f = np.concatenate([q[distributions.FIRST][:nb], q[distributions.SUBF]])
    out = np.zeros(len(distributions.MU))
    for a, b, pp, ff in zip(lo, hi, p, f):
        if pp <= 0:
            continue
        w, m = b - a, 0.5 * (a + b)
        slope = min(max(12.0 * (ff / pp - m) / (w * w) * pp / w, -2.0 * pp / (w * w)),
                    2.0 * pp / (w * w))
        l, h = np.maximum(distributions.MU_LO, a), np.minimum(distributions.MU_HI, b)
        ok = h > l
        out[ok] += pp / w * (h[ok] - l[ok]) + slope * 0.5 * ((h[ok] - m) ** 2 - (l[ok] - m) ** 2)
    return out / out.sum()


def positive_series(q):
    """Density coefficients c_1..c_NLEG_CONT of a non-negative series close to the law of angular
    quantities q: the law on cells (cell_law) projected onto the Legendre polynomials, then the
    non-negative combination of the positive KERNELS whose coefficients come closest to those
    (least squares, the normalisation and c_1, the mean cosine, weighted 1000 and 100 times)."""
    from scipy.optimize import nnls
    target = np.array([0.5] + (project(cell_law(q)) + [0.0] * NLEG_CONT)[:NLEG_CONT])
    wts = np.ones(NLEG_CONT + 1)
    wts[0], wts[1] = 1e3, 1e2
    sol, _ = nnls(KERNELS * wts[:, None], target * wts)
    c = KERNELS @ sol
    return list(c[1:] / (2.0 * c[0]))


def quantiles(x, p, probs):
    """The energies at the cumulative probabilities probs of the density p, linear between the
    table's points x (exact: the cumulative distribution is quadratic within an interval)."""
    seg = 0.5 * (p[1:] + p[:-1]) * np.diff(x)
    cdf = np.concatenate([[0.0], np.cumsum(seg)]) / seg.sum()
    out = []
    for c in probs:
        if c <= 0:
            # the start of the first interval with probability
            out.append(x[int(np.nonzero(seg > 0)[0][0])])
            continue
        if c >= 1:
            # the end of the last interval with probability
            out.append(x[min(int(np.nonzero(seg > 0)[0][-1]) + 1, len(x) - 1)])
            continue
        i = min(int(np.searchsorted(cdf, c, side="right")) - 1, len(x) - 2)
        h, w = x[i + 1] - x[i], (c - cdf[i]) * seg.sum()
        slope = (p[i + 1] - p[i]) / h
        if abs(slope) * h < 1e-9 * max(p[i], 1e-300):
            d = w / p[i] if p[i] > 0 else 0.0
        else:
            # p_i d + slope d^2 / 2 = w, the root in [0, h]
            d = (-p[i] + math.sqrt(max(p[i] * p[i] + 2.0 * slope * w, 0.0))) / slope
        out.append(x[i] + min(max(d, 0.0), h))
    return out


def continuum_rows(sp):
    """(nl, rows [E GeV, the NQUANT + 1 energies (GeV) at the cumulative probabilities
    PROBS of the secondary energy, then for each of the NBAND bands of equal
    probability (the quantiles BAND_EDGES its edges) nl density coefficients of its
    cosine]) of a spectrum; nl 0 where the spectrum has no angular law.  A law in the centre of
    mass is given on the cosine cells (projected onto at most NLEG_CONT Legendre polynomials);
    one in the laboratory by its angular quantities, whose cosine moments <mu^1..mu^5> give its
    coefficients to order 5 exactly (where that series goes negative, the non-negative series of
    positive_series in its place), and it is taken as one of the centre of mass (as the
    energies are: the centre of mass moves with 1/(A+1) of the neutron's velocity)."""
    if sp is None:
        return None
    cm = sp.cm is not None
    laws = sp.cm_pdf if cm else sp.angles
    angular = any(q is not None for q in laws)
    uniform = (distributions.MU_W / 2.0) if cm else distributions.ISO_Q
    rows = []
    for e, (x, p), q in zip(sp.e, sp.tables, laws):
        x, p = np.asarray(x, dtype=float), np.asarray(p, dtype=float)
        if len(x) < 2 or e * 1e-9 > 0.0200001 or (
                rows and np.float32(e * 1e-9) <= np.float32(rows[-1][0])):
            continue
        seg = 0.5 * (p[1:] + p[:-1]) * np.diff(x)
        if seg.sum() <= 0:
            continue
        qs = quantiles(x, p, PROBS)
        coef = []
        if angular:
            # the law at each point x of the table: (len(x), cells) or (len(x), quantities)
            law = np.repeat(uniform[None, :], len(x), axis=0) if q is None else (
                np.asarray(q, dtype=float) if cm else np.asarray(q, dtype=float).T)
            for k in range(NBAND):
                lo, hi = qs[BAND_EDGES[k]], qs[BAND_EDGES[k + 1]]
                # the band's law: the density-weighted mean of the laws at its energies
                xx = np.unique(np.concatenate([[lo, hi], x[(x > lo) & (x < hi)]]))
                pp = np.interp(xx, x, p)
                w = 0.5 * (pp[1:] + pp[:-1]) * np.diff(xx)
                if getattr(sp, "coefficients_linear", False):
                    # (the law times the density linear between the table's points)
                    pl = np.array([np.interp(xx, x, p * law[:, m])
                                   for m in range(law.shape[1])]).T
                    part = 0.5 * (pl[1:] + pl[:-1]) * np.diff(xx)[:, None]
                else:
                    ll = np.array([np.interp(xx, x, law[:, m]) for m in range(law.shape[1])]).T
                    part = w[:, None] * 0.5 * (ll[1:] + ll[:-1])
                if w.sum() > 0:
                    band = part.sum(axis=0) / w.sum()
                else:
                    band = law[min(np.searchsorted(x, lo), len(x) - 1)]
                if cm:
                    c = project(band / max(band.sum(), 1e-300))[:NLEG_CONT]
                else:
                    c = legendre_from_moments(band[:distributions.NMOM])
                    if series_lowest(c) < 0:
                        # a law whose series to order 5 goes negative (beryllium-9's
                        # (n,2n), down to -0.86 of the isotropic density)
                        c = positive_series(band)
                        lab_positive[0] += 1
                        lab_positive[1] = max(lab_positive[1], abs(
                            2.0 / 3.0 * c[0] - band[0]))
                coef.append(c)
        rows.append((e * 1e-9, [v * 1e-9 for v in qs], coef))
    if not rows:
        return None
    nl = max((len(c) for _, _, cs in rows for c in cs), default=0)
    out = [[e] + qs + [v for c in cs for v in (c + [0.0] * nl)[:nl]] for e, qs, cs in rows]
    return nl, clip_rows(out), CM if cm else LAB


def charged_spectrum(ev, mt, zap):
    """The spectrum of the light charged particle zap of reaction mt (MF6) or None, in the frame
    the evaluation gives it in: its energies are those of the centre of mass where the section's
    LCT is 2, or 3 (the centre of mass for the light particles), as in the files of O-16, Na-23,
    Mg, Al-27, Ar-40, Mn-55 and Ni, which the library's reader marks for the neutrons' spectra
    only."""
    if ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == zap and p.spectrum is not None:
                sp = p.spectrum
                if sp.cm is None and ev.form == "ENDF-6" and ev.section(6, mt).cont()[3] in (2, 3):
                    sp = copy.copy(sp)
                    sp.cm = ev.awr
                    sp.cm_pdf = [None] * len(sp.e)  # isotropic there, as the reader takes it
                return sp
    return None


def spectrum_mean(sp, e):
    """The mean secondary energy (eV) of spectrum sp at incident energy e (eV), its continuous
    part and its discrete lines together, linear between the spectrum's incident energies."""
    def at(i):
        x, p = (np.asarray(v, dtype=float) for v in sp.tables[i])
        num = den = 0.0
        if len(x) >= 2:
            h = np.diff(x)
            num = float(np.sum(h * (p[:-1] * (2 * x[:-1] + x[1:]) + p[1:] * (x[:-1] + 2 * x[1:])))
                        / 6.0)
            den = float(np.sum(0.5 * h * (p[:-1] + p[1:])))
        for ep, w in sp.discrete[i]:
            num += ep * w
            den += w
        return num / den if den > 0 else 0.0
    if e <= sp.e[0] or len(sp.e) == 1:
        return at(0)
    if e >= sp.e[-1]:
        return at(len(sp.e) - 1)
    i = int(np.searchsorted(sp.e, e, side="right")) - 1
    t = (e - sp.e[i]) / (sp.e[i + 1] - sp.e[i]) if sp.e[i + 1] > sp.e[i] else 0.0
    return (1 - t) * at(i) + t * at(i + 1)


def photon_energy(ev, mt, e):
    """The energy (eV) the photons of reaction mt carry per reaction at incident energy e (eV):
    their yields times their mean energies (MF6 photons, the processed file's photon products,
    or MF12/MF13 lines and MF15 continua); None when the evaluation gives the reaction none."""
    total, found = 0.0, False
    if ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == 0 and p.spectrum is not None:
                found = True
                y = float(np.atleast_1d(p.yld(np.array([e])))[0])
                total += y * spectrum_mean(p.spectrum, e)
    if not found and ev.form == "ENDF-6":
        got = ev.photon_lines(mt, {})
        if got and got[0] in ("yield", "xs") and got[1]:
            kind, lines, mf15 = got
            sig = float(ev.mf3(mt)(np.array([e]))[0]) if kind == "xs" else 1.0
            for eg, tb in lines:
                y = float(tb(np.array([e]))[0]) / sig if sig > 0 else 0.0
                if eg > 0:
                    total += eg * y
                elif mf15 is not None:
                    total += y * spectrum_mean(mf15, e)
                found = True
    return total if found else None


def partial_excitations(ev, ch, parts):
    """{MT: the residual's excitation (MeV)} of the partial reactions parts (MT600.., level by
    level) of one-particle channel ch: each one's QM - QI; where the file gives each partial one
    Q alone (QM = QI throughout: the processed form), the ground-state member's Q less the
    partial's (taken as QM - QI, every level of calcium-40's (n,p) ... (n,alpha) was the ground
    state, its particles took the levels' energy too and their photons made it again: 1.8 MeV
    an (n,d) event at 14 MeV).  A file of one Q a partial without its ground-state member stops
    the generator."""
    tabs = {mt: ev.mf3(mt) for mt in parts}
    if all(tb.c1 == tb.c2 for tb in tabs.values()):
        base = 600 + 50 * (ch - 64)
        if parts[0] != base:
            raise SystemExit("%s: channel %d is given level by level with one Q a partial and "
                             "without its ground state (MT%d): no level's excitation is known"
                             % (ev.path, ch, base))
        q0 = tabs[base].c2
        return {mt: (q0 - tb.c2) * 1e-6 for mt, tb in tabs.items()}
    return {mt: (tb.c1 - tb.c2) * 1e-6 for mt, tb in tabs.items()}


def level_excitations(ev, ch, e):
    """[(excitation MeV, cross section b)] of the residual's levels at incident energy e (eV) of
    one-particle channel ch where the evaluation gives the reaction level by level (MT600.. :
    each level's excitation, partial_excitations; the continuum member, the last of the 50, at
    the energy its photons carry where that is more), those with a cross section there; None
    where it does not."""
    base = 600 + 50 * (ch - 64)
    parts = [mt for mt in range(base, base + 50) if ev.has(3, mt)]
    if not parts:
        return None
    excitation = partial_excitations(ev, ch, parts)
    out = []
    for mt in parts:
        tb = ev.mf3(mt)
        sg = float(tb(np.array([e]))[0]) if tb.x[0] <= e <= tb.x[-1] else 0.0
        if sg <= 0:
            continue
        ex = excitation[mt]
        if mt == base + 49:
            ph = photon_energy(ev, mt, e)
            if ph is not None:
                ex = max(ex, ph * 1e-6)
        out.append((ex, sg))
    return out


def mean_excitation(ev, ch, e):
    """The residual's mean excitation (MeV) at incident energy e (eV) of one-particle channel ch
    whose evaluation gives its particle no spectrum, and the rule that made it: over the levels
    where the evaluation gives the reaction level by level (MT600.. : each level's excitation,
    partial_excitations, weighted by its cross section; the continuum member, the last of the 50, at the
    energy its photons carry, else at its lowest excitation), else the energy the reaction's
    photons carry; 0 (the ground state) without either."""
    lump = CHARGED[ch][0]
    levels = level_excitations(ev, ch, e)
    if levels is not None:
        den = sum(sg for _, sg in levels)
        return (sum(ex * sg for ex, sg in levels) / den if den > 0 else 0.0), "levels"
    ph = photon_energy(ev, lump, e) if ev.has(3, lump) else None
    if ph is not None:
        return ph * 1e-6, "photons"
    return 0.0, "none"


def mass_q(ev, ch):
    """The mass Q value (MeV, the ground state's) of one-particle channel ch: the QM its partial
    reactions (MT600.. level by level) give, else that of the lumped reaction; None without
    either.  Some evaluations give the lumped reaction Q = 0 beside its partials (O-16's MT103
    and MT107 of ENDF/B-VII.1): taken from there, O-16's (n,alpha) alphas had 2.2 MeV too much,
    and its kerma at 14 MeV was 1.13 times the evaluation's."""
    lump = CHARGED[ch][0]
    base = 600 + 50 * (ch - 64)
    parts = [mt for mt in range(base, base + 50) if ev.has(3, mt)]
    if parts:
        return ev.mf3(parts[0]).c1 * 1e-6
    return ev.mf3(lump).c1 * 1e-6 if ev.has(3, lump) else None


def excitation_rows(ev, ch, xs):
    """Rows of one-particle channel ch in the continuum layout (no angular law, centre of mass):
    per incident energy the quantiles at PROBS of the particle's centre-of-mass kinetic energy
    (GeV) of a two-body emission that leaves the residual in one of its levels, drawn by their
    cross sections, where the evaluation gives the reaction level by level (level_excitations:
    the levels open at that energy; a level's share of probability is its share of their cross
    section), else all at the energy that leaves the residual at the reaction's mean excitation
    (mean_excitation); and the rule; None where no energy allows the emission.  Two-body to the
    levels' mean excitation alone, a level-by-level reaction's particles all had one energy, and
    its residuals one recoil, where the evaluation gives each level its own."""
    zap = CHARGED[ch][1]
    qm = mass_q(ev, ch)
    if qm is None:
        return None, None
    mt_ = ev.awr * MN_MEV
    mx = MASS_MEV[zap]
    mr = mt_ + MN_MEV - mx - qm  # the residual's ground state (qm the reaction's mass Q)
    e0 = max(float(xs[ch][0][0]) * 1e9, 1e-5)
    lin = np.arange(max(e0, 1e6), TOP * 1e9, EXC_STEP)
    grid = np.unique(np.concatenate([np.geomspace(e0, TOP * 1e9, NEXC), lin, [TOP * 1e9]]))
    rows, rules = [], set()
    for e in grid:
        e = float(np.float32(e * 1e-9)) * 1e9  # (the energy as the file holds it)
        ex, rule = mean_excitation(ev, ch, e)
        rules.add(rule)
        s = (mt_ + MN_MEV) ** 2 + 2.0 * mt_ * e * 1e-6
        w = math.sqrt(s)

        def two_body(x):
            m2 = mr + x
            if w <= mx + m2:
                m2 = w - mx  # (below the threshold: the particle at rest)
            return max((s + mx * mx - m2 * m2) / (2.0 * w) - mx, 0.0) * 1e-3

        if rows and np.float32(e * 1e-9) <= np.float32(rows[-1][0]):
            continue
        levels = level_excitations(ev, ch, e) if rule == "levels" else None
        open_ = [(two_body(x), sg) for x, sg in (levels or []) if w > mx + mr + x]
        if open_:
            # the quantiles of the particle's energies over the open levels, lowest first
            open_.sort()
            t = np.array([v for v, _ in open_])
            cum = np.cumsum([sg for _, sg in open_])
            cum /= cum[-1]
            idx = [min(int(np.searchsorted(cum, p - 1e-12)), len(t) - 1) for p in PROBS]
            rows.append([e * 1e-9] + [float(t[i]) for i in idx])
        else:
            rows.append([e * 1e-9] + [two_body(ex)] * (NQUANT + 1))
    return (rows or None), "+".join(sorted(rules))


def continuum_blocks(ev, xs, cont, info):
    """[(channel, nl, rows, frame)] of the continuum channels with a neutron spectrum (nl 0: no
    angular law); of the one-particle channels, with the particle's spectrum where the
    evaluation gives it for the lumped reaction (MT103-107 with MF6; nl 0), else two-body to the
    residual's mean excitation (excitation_rows); and of the charged particles of the
    two-particle channels (as channel SECOND + channel) whose evaluation gives their spectra."""
    blocks, none, model = [], [], []
    for ch, (mt, zap) in CHARGED.items():
        if ch not in xs:
            continue
        got = continuum_rows(charged_spectrum(ev, mt, zap))
        if got is not None:
            blocks.append((ch, 0, got[1], got[2]))
            continue
        rows, rule = excitation_rows(ev, ch, xs)
        if rows is not None:
            blocks.append((ch, 0, rows, MODEL))
            model.append("%d (%s)" % (ch, rule))
    for ch, (mt, zap) in PAIRED.items():
        if ch not in xs:
            continue
        got = continuum_rows(charged_spectrum(ev, mt, zap))
        if got is not None:
            blocks.append((SECOND + ch, 0, got[1], got[2]))
    if model:
        info.append("MODEL: one-particle channels %s: the evaluation gives the particle no "
                    "spectrum; it goes two-body, isotropically in the centre of mass, the residual "
                    "left in one of its levels by their cross sections (levels), else at the "
                    "energy the reaction's photons carry (photons), which goes to photons"
                    % ", ".join(model))
    pairs = [str(ch) for ch in CHARGED_PAIRS if ch in xs]
    if pairs:
        info.append("MODEL: channels of two charged particles and no neutron %s: their particles' "
                    "spectra are not taken from the evaluation; the first goes two-body, leaving "
                    "the rest a uniform share of the energy above its lightest mass, which breaks "
                    "up two-body into the second and the residual, left at the mean energy the "
                    "reaction's photons carry (as much of it as the energy allows), else in its "
                    "ground state"
                    % ", ".join(pairs))
    for ch in EMISSION:
        if ch not in xs:
            continue
        mts = cont if ch == 47 else [m for m in SIMPLE.get(ch, ()) if m < 600]
        got = None
        for mt in mts:
            got = continuum_rows(neutron_spectrum(ev, mt))
            if got is not None:
                break
        if got is None:
            none.append(ch)
            continue
        blocks.append((ch, got[0], got[1], got[2]))
    for ch, mt in MULTI.items():
        if ch not in xs:
            continue
        got = continuum_rows(multi_spectrum(ev, mt))
        if got is None:
            none.append(ch)
            continue
        blocks.append((ch, got[0], got[1], got[2]))
    info.append("continuum spectra and angular laws (file .pwa): channels %s, %d quantiles of "
                "the secondary energy, %d bands of angular laws%s%s" % (
                    " ".join(str(b[0]) for b in blocks) or "none", NQUANT, NBAND,
                    "; isotropic (no angular law): channels %s"
                    % " ".join(str(b[0]) for b in blocks if b[1] == 0)
                    if any(b[1] == 0 for b in blocks) else "",
                    "; no spectrum: channels %s" % " ".join(str(c) for c in none)
                    if none else ""))
    return sorted(blocks)


def level_table(energies, branches, unbound=None):
    """Triangular rows: energy (GeV), cumulative branchings to the lower levels; a level of
    unbound ({row number: its first branching word}) marked so."""
    unbound = unbound or {}
    words = []
    for j, (en, br) in enumerate(zip(energies, branches), start=1):
        row = [en * 1e-3]
        if j > 1 and j in unbound:
            row += [unbound[j]] + [0.0] * (j - 2)
        elif j > 1:
            tot = sum(br[:j - 1])
            if tot <= 0:
                row += [-1.0] + [0.0] * (j - 2)
            else:
                c = np.cumsum(br[:j - 1]) / tot
                c[-1] = 1.0
                row += list(c)
        words += row
    return words


def ripl_branches(levels, chosen):
    """Branchings among the chosen RIPL levels (indices, 1-based, or None for a level without
    a RIPL match): a list per chosen level."""
    pos = {k: i for i, k in enumerate(chosen) if k is not None}
    out = []
    for i, k in enumerate(chosen):
        br = [0.0] * len(chosen)
        for (f, eg, pg, pe, icc) in (levels[k - 1]["gammas"] if k is not None else []):
            j = pos.get(f, 0)
            if j < i:
                br[j] += pe
        out.append(br)
    return out


def inelastic_block(qs, ripl, ex_cont, info, breaks=()):
    lv = ripl["levels"] if ripl else []
    chosen = [1]
    k = 1
    miss = []
    for q in qs:
        while k < len(lv) and lv[k]["energy"] < q - MATCH_MEV:
            k += 1
        if k >= len(lv) or abs(lv[k]["energy"] - q) > MATCH_MEV:
            chosen.append(None)
            miss.append(q)
            continue
        chosen.append(k + 1)
        k += 1
    br = ripl_branches(lv, chosen)
    nobr = sum(1 for b in br[1:] if sum(b) <= 0)
    info.append("discrete-inelastic block: %d levels; %d without a RIPL level within 5 keV%s; "
                "%d marked to decay to the ground state" % (
                    len(qs), len(miss),
                    (" (%s MeV)" % " ".join("%.4f" % q for q in miss)) if miss else "",
                    nobr))
    energies = [0.0] + qs
    if ex_cont is not None and qs and ex_cont < max(qs):
        # the program's continuum leaves the nucleus at least at the block's last row: a row at
        # the continuum's start, marked to decay to the ground state, after the levels above it
        energies.append(ex_cont)
        br.append([0.0] * len(energies))
        info.append("the continuum starts at %.4f MeV, below %d of the levels: a last row at that "
                    "excitation for it, marked to decay to the ground state"
                    % (ex_cont, sum(1 for q in qs if q > ex_cont)))
    # breaks: per level its mark (-LR, BREAKUP) or 0
    unbound = {j + 2: b for j, b in enumerate(breaks) if b}
    if unbound:
        marks = sorted(set(unbound.values()), reverse=True)
        info.append("levels the evaluation gives as breaking up (their products not the target "
                    "nucleus: its break-up flag LR, or QM != 0), marked so (first branching word "
                    "-LR, %g without LR): %d of %d, marks %s" % (
                        BREAKUP, len(unbound), len(qs), " ".join("%g" % m for m in marks)))
    return len(energies), level_table(energies, br, unbound)


def capture_photons(ev):
    """('primary', [(final level MeV, probability)]) from MF12 LO=2, or ('lines', [(E_gamma
    MeV, intensity)]) of the thermal capture lines, or (None, [])."""
    e0 = 0.0253
    if ev.form == "ENDF-6" and ev.has(12, 102):
        got = distributions.transition_record(ev.section(12, 102))
        if got is not None:
            return "primary", [(ef * 1e-6, tp * gp) for ef, tp, gp in got[1]]
        got = ev.photon_lines(102, {})
        if got:
            _, lines, mf15 = got
            at = lambda t: float(t(np.array([max(e0, t.x[0])]))[0])  # noqa: E731
            found = [(eg * 1e-6, at(t)) for eg, t in lines if eg > 0]
            if found:
                return "lines", found
            # no line: the continuum (EG = 0) with its MF15 spectrum
            cont = [at(t) for eg, t in lines if eg == 0]
            if cont and mf15 is not None:
                x, f = mf15.tables[0]
                return "spectrum", [(np.asarray(x) * 1e-6, np.asarray(f) * cont[0])]
    spectra = []
    if ev.has(6, 102):
        lines = []
        for p in ev.products(102):
            if p.zap != 0 or p.spectrum is None:
                continue
            y = float(np.atleast_1d(p.yld(np.array([e0])))[0])
            lines += [(eg * 1e-6, prob * y) for eg, prob in p.spectrum.discrete[0]]
            x, f = p.spectrum.tables[0]
            if len(x) >= 2 and np.any(np.asarray(f) > 0):
                spectra.append((np.asarray(x) * 1e-6, np.asarray(f) * y))
        if lines:
            return "lines", lines
    if spectra:
        return "spectrum", spectra
    return None, []


def capture_block(ev, ripl, info):
    lv = ripl["levels"] if ripl else [{"energy": 0.0, "gammas": []}]
    q = ev.mf3(102).c2 * 1e-6
    chosen = [k + 1 for k in range(len(lv)) if lv[k]["energy"] < min(CAPTURE_LEVELS_MEV, q)]
    br = ripl_branches(lv, chosen)
    kind, data = capture_photons(ev)
    primary = [0.0] * len(chosen)
    pos = {k: i for i, k in enumerate(chosen)}
    if kind == "primary":
        for ef, p in data:
            d = [abs(lv[k - 1]["energy"] - ef) for k in chosen]
            i = int(np.argmin(d))
            if d[i] <= MATCH_MEV:
                primary[i] += p
        rule = "(a) the evaluation's primary transitions (MF12 LO=2)"
    elif kind == "lines":
        lines = [[eg, w, False] for eg, w in data]
        outflow = np.zeros(len(chosen))
        inflow = np.zeros(len(chosen))
        for i, k in enumerate(chosen):
            for (f, eg, pg, pe, icc) in lv[k - 1]["gammas"]:
                for ln in lines:
                    if not ln[2] and abs(ln[0] - eg) < LINE_MEV:
                        ln[2] = True
                        outflow[i] += ln[1]
                        if f in pos:
                            inflow[pos[f]] += ln[1]
                        break
        primary = list(np.maximum(outflow - inflow, 0.0))
        primary[0] = 0.0
        # (some evaluations give the line at Q, without the recoil)
        mc = (ev.awr + 1.0) * process.MN_EV * 1e-6  # the compound nucleus' mass, MeV
        recoil = q * q / (2.0 * mc)
        for ln in lines:
            if not ln[2] and q - recoil - LINE_MEV < ln[0] < q + LINE_MEV:
                primary[0] += ln[1]
        rule = "(b) the net flows of the evaluation's %d thermal capture lines" % len(lines)
    elif kind == "spectrum":
        # a continuous capture spectrum only: the capture state feeds each level j with the
        # spectrum's density at E_gamma = Q - E_j
        for i, k in enumerate(chosen):
            eg = q - lv[k - 1]["energy"]
            primary[i] = sum(float(np.interp(eg, x, f, left=0.0, right=0.0)) for x, f in data)
        rule = "(d) the evaluation's continuous thermal capture photon spectrum (no lines): " \
               "each level fed in proportion to its density at Q less the level's energy"
    else:
        rule = "no capture photons in the evaluation"
    if sum(primary) <= 0:
        rule = "(c) the capture state decays to the ground state in one photon (%s: no " \
               "branching found)" % rule
    info.append("capture-gamma block: %d RIPL levels below %.4g MeV, capture state at Q = %.6g MeV; "
                "primary branchings: %s" % (len(chosen), min(CAPTURE_LEVELS_MEV, q), q, rule))
    energies = [lv[k - 1]["energy"] for k in chosen] + [q]
    if len(energies) > LEVELS_MAX:
        raise SystemExit("%s: %d rows of the capture-gamma block, more than the reader's %d"
                         % (ev.path, len(energies), LEVELS_MAX))
    return len(energies), level_table(energies, br + [primary + [0.0]])


def clip_rows(rows):
    """The rows [energy GeV, parameters...] up to 20 MeV; where the table goes on above, a row
    at 20 MeV interpolated linearly in energy between its neighbours, as the program
    interpolates the rows."""
    top = 0.02
    keep = [r for r in rows if r[0] <= top]
    above = [r for r in rows if r[0] > top]
    if keep and above and keep[-1][0] < top:
        a, b = np.array(keep[-1]), np.array(above[0])
        t = (top - a[0]) / (b[0] - a[0])
        keep.append([top] + list((1 - t) * a[1:] + t * b[1:]))
    return keep


def t_moments(x, p):
    """Limits and the mean, variance and cumulants 3-6 of t = ln((1+e)/(1-e)), where
    e = 2 (E - lo) / (hi - lo) - 1 maps the outgoing energy onto (-1, 1)."""
    lo, hi = x[0], x[-1]
    if not hi > lo:
        return None
    # fine midpoint rule on each interval of the piecewise-linear density; an interval of no
    # width carries no probability and is left out
    a, b, pa, pb = [], [], [], []
    for i in range(len(x) - 1):
        if x[i + 1] > x[i]:
            g = np.linspace(x[i], x[i + 1], 41)
            q = np.linspace(p[i], p[i + 1], 41)
            a.append(g[:-1])
            b.append(g[1:])
            pa.append(q[:-1])
            pb.append(q[1:])
    if not a:
        return None
    a, b, pa, pb = (np.concatenate(v) for v in (a, b, pa, pb))
    mid = 0.5 * (a + b)
    w = 0.5 * (pa + pb) * (b - a)
    # 1 + e and 1 - e from the distances to the limits, without the cancellation of
    # 1 +- (2 (E - lo) / (hi - lo) - 1): a midpoint a few eV above lo (or 1e-16 eV in a table's
    # first interval) keeps its own t instead of rounding to e = -1 and t = -inf; a point of no
    # weight or on a limit is left out
    use = (w > 0) & (mid > lo) & (mid < hi)
    w, mid = w[use], mid[use]
    if not w.sum() > 0:
        return None
    w = w / w.sum()
    t = np.log(mid - lo) - np.log(hi - mid)
    m1 = np.sum(w * t)
    c = [np.sum(w * (t - m1) ** k) for k in range(2, 7)]
    k2, m3, m4, m5, m6 = c
    k3 = m3
    k4 = m4 - 3 * k2 ** 2
    k5 = m5 - 10 * m3 * k2
    k6 = m6 - 15 * m4 * k2 - 10 * m3 ** 2 + 30 * k2 ** 3
    return [lo * 1e-9, hi * 1e-9, m1, k2, k3, k4, k5, k6]


def neutron_spectrum(ev, mt):
    """The outgoing neutron's spectrum of reaction mt (distributions.Spectrum) or None."""
    if ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == 1 and p.spectrum is not None:
                return p.spectrum
    if ev.has(5, mt):
        return ev.spectrum(mt)
    return None


def multi_spectrum(ev, mt):
    """The neutrons' spectrum of the reaction mt of more than two particles: MF6 (with its
    N-body phase space, LAW 6, in the centre of mass, as the library takes it), else MF5; None
    without one."""
    if ev.has(6, mt):
        for p in ev.products(mt):
            if p.zap == 1 and p.spectrum is not None:
                return p.spectrum
            if p.zap == 1 and p.phase is not None:
                q = ev.mf3(mt).c2
                thr = max(-q * (ev.awr + 1.0) / ev.awr, 1e-5)
                return distributions.phase_space(ev.awr, q, p.phase[0], p.phase[1], thr)
    if ev.has(5, mt):
        return ev.spectrum(mt)
    return None


def emission_block(ev, mts):
    for mt in mts:
        sp = neutron_spectrum(ev, mt)
        if sp is None:
            continue
        # the neutron takes at most the products' kinetic energy, E + QM where QM > 0
        q = max(ev.mf3(mt).c1, 0.0) if ev.has(3, mt) else 0.0
        rows = []
        for e, (x, pdf) in zip(sp.e, sp.tables):
            if len(x) < 2:
                continue
            m = t_moments(np.asarray(x), np.asarray(pdf))
            if m is not None:
                if m[1] > (e + q) * 1e-9 * (1 + 1e-6):
                    raise SystemExit("%s: MT%d's neutrons at %.6g eV reach %.6g eV, above the "
                                     "incident energy and the reaction's Q value together"
                                     % (ev.path, mt, e, m[1] * 1e9))
                rows.append([e * 1e-9] + m)
        rows = clip_rows(rows)
        if rows:
            return mt, rows
    return None, None


def channel_reactions(xs, cont, levels_mt, rx):
    """{channel: the reactions (MT) of the library that make it} of the channels written."""
    out = {}
    for ch in xs:
        if ch in SIMPLE and ch != 2:
            mts = [mt for mt in SIMPLE[ch] if mt in rx]
        elif 7 <= ch <= 46:
            mts = [levels_mt[ch - 7]]
        elif ch == 47:
            mts = [mt for mt in cont if mt in rx]
        else:
            continue
        if mts:
            out[ch] = mts
    return out


def lowest_line_density(tables):
    """(the lowest value on 401 cosines of any anisotropic line's density in any row, its
    channel, line energy MeV, incident energy MeV) of the tables, None without such lines."""
    mu = np.linspace(-1.0, 1.0, 401)
    low = None
    for ch, rows, energies, _, (aniso, nc, coef), _ in tables:
        for er, c in zip(rows, coef):
            for k, i in enumerate(aniso):
                v = float(np.polynomial.legendre.legval(mu, [0.5] + c[k * nc:(k + 1) * nc]).min())
                if low is None or v < low[0]:
                    low = (v, ch, energies[i - 1] * 1e-6, er * 1e-6)
    return low


def left_out_photons(ev, g, nuc, left, scheme, shared, tables, notes):
    """The photons of the reactions left out of the channels (no final state in the program's
    point-wise event), which no table carries: for each that the evaluation gives photons below
    TOP (MF6, MF12/13 with MF15, a summed reaction's share), the largest ratio of the energy its
    photons carry per unit of the total cross section to that of the written tables, at its
    energy.  Such photons of MT5 (the lumped "other" reaction) stop the generator: its share of
    the collisions has no channel whose photons could carry them."""
    grid = np.geomspace(1e5, TOP * 1e9, 240)

    def production(rows, energies, vals, sig):
        # photon energy (eV) per collision times the channel's cross section on grid
        e = np.array([pointwise_photons.mean_energy(energies, r) for r in vals])
        return np.interp(grid, rows, e) * np.interp(grid, g.e, sig) * (grid >= rows[0])

    own = np.zeros(len(grid))
    for ch, rows, energies, vals, _, sig in tables:
        own += production(rows, energies, vals, sig)
    out = []
    for mt, _, _ in left:
        if mt not in g.sig:
            continue
        srcs = pointwise_photons.reaction_sources(ev, g, nuc, mt, scheme, shared, notes)
        got = pointwise_photons.channel_table(g, g.sig[mt], srcs, quantiles) if srcs else None
        if got is None:
            if mt == 5:
                out.append("MT5 none (the evaluation gives it no photon where it has a cross "
                           "section)")
            continue
        rows, energies, vals, _ = got
        p = production(rows, energies, vals, g.sig[mt])
        if not np.any(p > 0):
            if mt == 5:
                out.append("MT5 none (the evaluation gives it no photon where it has a cross "
                           "section)")
            continue
        if mt == 5:
            raise SystemExit("%s: MT5 gives photons below %g MeV, which no channel carries"
                             % (ev.path, TOP * 1e3))
        r = np.where(own > 0, p / np.where(own > 0, own, 1.0), np.where(p > 0, np.inf, 0.0))
        k = int(np.argmax(r))
        out.append("MT%d %.3g of the tables' (%.4g MeV)" % (mt, r[k], grid[k] * 1e-6))
    return out


def write_photon_tables(ev, g, nuc, xs, qs, cont, levels_mt, left, za, path, info):
    """The file "ZA-293.pwg" (pointwise_photons): the photon tables of the channels whose
    reactions the evaluation gives photons; the header names the channels without them (the
    program keeps its level-table cascade there) and, for the level channels and capture, the
    largest departure of the photons' energy per collision from the excitation they carry off
    (the level's energy; Q + E A/(A+1)), and the photons of the reactions left out
    (left_out_photons).  Capture's photons are bound by that energy, as the
    library bounds them (their numbers scaled where they carry more); every other channel's by
    its reaction's QM + E A/(A+1) (0 below its threshold)."""
    scheme = ev.levels()
    shared = process.summed_photons(ev, g, nuc, scheme)
    notes = []
    tables, none, worst, bounded = [], [], [], []
    for ch, mts in sorted(channel_reactions(xs, cont, levels_mt, set(g.rx)).items()):
        srcs = []
        for mt in mts:
            srcs += pointwise_photons.reaction_sources(ev, g, nuc, mt, scheme, shared, notes)
        sig = sum(g.sig[mt] for mt in mts)
        got = pointwise_photons.channel_table(g, sig, srcs, quantiles, at_rows=ch != 6)
        if got is None:
            none.append(ch)
            continue
        tables.append((ch,) + got + (sig,))
        rows, energies, vals, _ = got
        if ch != 6:
            # no channel's photons carry more than the energy its reaction has above the rest
            # masses of its products, QM + E A/(A+1): where they do (the ratio of a photon
            # production cross section to its reaction's, both tabulated coarsely, just above
            # the threshold: nitrogen-15's (n,t) 26000 photons a reaction at 10.55 MeV) their
            # numbers are scaled down to it, the spectrum kept, and to 0 where there is none
            # (the mass Q of scattering 0: a processed file gives its levels and continuum
            # their QI in place of it; of the others the largest of their reactions' QM, that
            # of a ground-state member)
            qm = 0.0 if 7 <= ch <= 47 else max(ev.mf3(mt).c1 for mt in mts)
            for er, r in zip(rows, vals):
                avail = qm + er * ev.awr / (ev.awr + 1.0)
                m = pointwise_photons.mean_energy(energies, r)
                if m > max(avail, 0.0) * (1 + 1e-4):
                    f = max(avail, 0.0) / m
                    r[:len(energies) + 1] = [y * f for y in r[:len(energies) + 1]]
                    bounded.append((ch, er))
        if ch == 6 or 7 <= ch <= 46:
            q = ev.mf3(102).c2 if ch == 6 else qs[ch - 7] * 1e6
            d = []
            for er, r in zip(rows, vals):
                ex = q + er * ev.awr / (ev.awr + 1.0) if ch == 6 else q
                if ex > 0:
                    m = pointwise_photons.mean_energy(energies, r)
                    d.append((m / ex - 1.0, er))
                    if ch == 6 and m > ex * (1 + 1e-4):
                        # capture's photons bound by the energy it has, Q + E A/(A+1), as the
                        # library bounds a reaction's photons: their numbers scaled, the
                        # spectrum kept
                        r[:len(energies) + 1] = [y * ex / m for y in r[:len(energies) + 1]]
            if d:
                dev, at = max(d, key=lambda t: abs(t[0]))
                worst.append("%d %+.3g (%.4g MeV)%s" % (
                    ch, dev, at * 1e-6, " (capture: scaled down to Q + E A/(A+1) where above "
                    "it)" if ch == 6 and dev > 1e-4 else ""))
    w = Writer(path)
    w.ints([za, TEMPERATURE, len(tables), pointwise_photons.NQUANT, pointwise_photons.FORMAT])
    w.reals(pointwise_photons.PROBS)
    for ch, rows, energies, vals, (aniso, nc, coef), _ in tables:
        w.ints([ch, len(rows), len(energies), len(aniso), nc])
        if aniso:
            w.ints(aniso)
        if energies:
            w.reals([eg * 1e-9 for eg in energies])
        for er, r, c in zip(rows, vals, coef):
            nl = len(energies)
            w.reals([er * 1e-9] + r[:nl + 1] + [v * 1e-9 for v in r[nl + 1:]] + c)
    w.f.close()
    info.append("photon tables (file .pwg): channels %s%s%s" % (
        " ".join("%d (%d lines%s%s)" % (t[0], len(t[2]), ", continuum" if any(
            r[len(t[2])] > 0 for r in t[3]) else "", ", %d of them anisotropic (MF14, %d "
            "Legendre coefficients)" % (len(t[4][0]), t[4][1]) if t[4][0] else "")
            for t in tables) or "none",
        "; no photons in the evaluation, the level-table cascade kept: channels %s"
        % " ".join(str(c) for c in none) if none else "",
        "; photon energy per collision less the excitation, largest departure (channel, "
        "relative, at): %s" % ", ".join(worst) if worst else ""))
    if bounded:
        info.append("photons carrying more than their reaction's energy QM + E A/(A+1), their "
                    "numbers scaled down to it: %s" % "; ".join(
                        "channel %d %d rows (%.4g-%.4g MeV)" % (
                            ch, sum(1 for c, _ in bounded if c == ch),
                            min(e for c, e in bounded if c == ch) * 1e-6,
                            max(e for c, e in bounded if c == ch) * 1e-6)
                        for ch in sorted(set(c for c, _ in bounded))))
    low = lowest_line_density(tables)
    if low is not None:
        info.append("photon lines' Legendre laws (MF14): the lowest value of a density "
                    "1/2 + sum c_l P_l(mu) %.3g (channel %d, the %.4g MeV line at %.4g MeV; the "
                    "program samples a law where it is positive)" % low)
    lost = left_out_photons(ev, g, nuc, left, scheme, shared, tables, notes)
    if lost:
        info.append("photons of the reactions left out, which no table carries (the largest "
                    "ratio of their photon energy to the tables', at): %s" % "; ".join(lost))
    info.extend(sorted(set(notes)))
    info.extend(n for n in nuc.notes if "photon" in n)


def element_name(z):
    return {3: "lithium", 4: "beryllium", 5: "boron", 6: "carbon", 7: "nitrogen", 8: "oxygen",
            11: "sodium", 12: "magnesium", 13: "aluminium",
            14: "silicon", 18: "argon", 19: "potassium", 20: "calcium", 22: "titanium",
            24: "chromium", 25: "manganese", 26: "iron", 28: "nickel", 29: "copper",
            30: "zinc", 73: "tantalum", 74: "tungsten", 82: "lead"}[z]


def evaluation_note(origin):
    arch, member, library, form = origin
    text = "%s (%s, %s of %s)" % (library, form, member, os.path.relpath(arch, REPO))
    if "model" in library:
        return text + "; a MODEL CALCULATION, not an evaluation: no published library vouches for it"
    if library != "ENDF/B-VIII.1":
        return text + "; a STAND-IN: the %s evaluation in place of the ENDF/B-VIII.1 one the " \
                      "sources lack" % library
    return text


def work(task):
    (z, a), path, origin, outdir = task
    ev = process.open_evaluation(path)
    info = []
    xs, qs, cont, left, ex_cont, levels_mt, (g, nuc) = cross_sections(ev, path, info)
    ripl = ripl_levels.read_levels([z])
    nl, elastic = elastic_block(ev, info)
    # The levels that the evaluation makes break up: by their break-up flag LR (B-10, N-14, C-12,
    # 7Li's (n,n't)alpha levels), and lithium's whose QM (the Q of what it gives as the products)
    # is not that of the target nucleus, 0; 6Li's 3.563 MeV level (its products the 6Li, MF6)
    # decays by its photon
    breaks = []
    for mt in levels_mt:
        x = ev.mf3(mt)
        lr = x.l2
        breaks.append(-float(lr) if lr in BREAKUP_LR else
                      BREAKUP if z in BREAKUP_MARKED and x.c1 != 0 else 0.0)
    ninel, inel = inelastic_block(qs, ripl.get((a, z)), ex_cont, info, breaks)
    ncap, cap = capture_block(ev, ripl.get((a + 1, z)), info) if 6 in xs else (0, [])
    za = z * 10000 + a * 10
    name = "%d-%03d.pwx" % (za, TEMPERATURE)
    out = os.path.join(outdir, name)
    w = Writer(out)
    chans = sorted(xs)
    w.ints([za, TEMPERATURE, len(chans)])
    w.reals([1e-14, TOP])
    d, cum = [], 0
    for ch in chans:
        cum += len(xs[ch][0])
        d += [ch, len(xs[ch][0]), cum]
    w.ints(d)
    for ch in chans:
        e, v = xs[ch]
        w.reals([q for pair in zip(e, v) for q in pair])
    w.ints([len(elastic), nl, 2 if elastic else 0])
    for row in elastic:
        w.reals(row)
    w.ints([ncap])
    if ncap:
        w.reals(cap)
    w.ints([ninel])
    if ninel:
        w.reals(inel)
    blocks = []
    for ch in EMISSION:
        mts = cont if ch == 47 else [m for m in SIMPLE.get(ch, ()) if m < 600]
        mt, rows = emission_block(ev, mts) if ch in xs else (None, None)
        if rows:
            w.ints([len(rows), len(rows[0]), DESCRIPTOR])
            w.reals([q for r in rows for q in r])
            blocks.append("channel %d from MT%d (%d energies)" % (ch, mt, len(rows)))
        else:
            w.ints([0, 0, 0])
            if ch in xs:
                blocks.append("channel %d: no neutron spectrum in the evaluation (the program "
                              "then takes a tenth of the incident energy)" % ch)
    w.f.close()
    laws = level_angular_blocks(ev, levels_mt, xs, info)
    wa = Writer(os.path.join(outdir, "%d-%03d.pwa" % (za, TEMPERATURE)))
    lab_positive[:] = [0, 0.0]
    claws = continuum_blocks(ev, xs, cont, info)
    if lab_positive[0]:
        info.append("laboratory angular laws whose series to order 5 from the moments goes "
                    "negative: %d bands given the non-negative series (%d coefficients), mean "
                    "cosine off the law's by %.3g at most" % (lab_positive[0], NLEG_CONT,
                                                              lab_positive[1]))
    wa.ints([za, TEMPERATURE, len(laws)])
    for ch, nl, rows in laws:
        wa.ints([ch, len(rows), nl])
        for r in rows:
            wa.reals(r)
    wa.ints([len(claws), NBAND, NQUANT])
    wa.reals(PROBS)
    for ch, nl, rows, frame in claws:
        wa.ints([ch, len(rows), nl, frame])
        for r in rows:
            wa.reals(r)
    wa.f.close()
    write_photon_tables(ev, g, nuc, xs, qs, cont, levels_mt, left, za,
                        os.path.join(outdir, "%d-%03d.pwg" % (za, TEMPERATURE)), info)
    npts = sum(len(xs[ch][0]) for ch in chans)
    with open(out + ".txt", "w") as f:
        f.write("%s: point-wise neutron data of %s-%d at %d K, written by "
                "data/generators/gen_pointwise_library.py.\n\n"
                % (name, element_name(z), a, TEMPERATURE))
        f.write("Evaluation: %s.\n\n" % evaluation_note(origin))
        f.write(__doc__.split("Sources:")[1].strip() + "\n\n")
        f.write("This file:\n")
        f.write("* Channels written: %s (%d points)\n" % (" ".join(str(c) for c in chans), npts))
        f.write("* Left out (largest share of the total, at): %s\n" % (
            "; ".join(("MT%d %.3g %% (%.4g MeV)" % (mt, 100 * s, e * 1e3)) if s > 0 else
                      "MT%d (no cross section below 20 MeV)" % mt for mt, s, e in left)
            if left else "none"))
        for line in info:
            f.write("* %s\n" % line)
        for b in blocks:
            f.write("* secondary-energy block: %s\n" % b)
    return name, npts, os.path.getsize(out)


def nuclides():
    """The nuclides of the natural media of ELEMENTS in the library's manifest, and EXTRA."""
    keys = set(EXTRA)
    for name, z, a, parts in gen_self_shielding.media_table():
        if z in ELEMENTS and a == -2:
            for nuc, _ in parts:
                aa = int(nuc.split("-")[1])
                keys.add((z, aa))
    return sorted(keys)


def main():
    outdir = sys.argv[1]
    jobs = int(sys.argv[sys.argv.index("--jobs") + 1]) if "--jobs" in sys.argv else 2
    only = None
    if "--only" in sys.argv:
        only = [int(x) for x in sys.argv[sys.argv.index("--only") + 1].split(",")]
    os.makedirs(outdir, exist_ok=True)
    keys = nuclides()
    if only:
        keys = [k for k in keys if k[0] * 10000 + k[1] * 10 in only]
    with tempfile.TemporaryDirectory() as tmp:
        files, origin, _ = generate.unpack(tmp)
        missing = [k for k in keys if k not in files]
        if missing:
            raise SystemExit("no evaluation for %s" % missing)
        tasks = [(k, files[k], origin[files[k]], outdir) for k in keys]
        tasks.sort(key=lambda t: -os.path.getsize(t[1]))
        with ProcessPoolExecutor(jobs) as pool:
            for name, npts, size in pool.map(work, tasks):
                print("%s: %d points, %d bytes" % (name, npts, size))


if __name__ == "__main__":
    main()
