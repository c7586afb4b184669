#!/usr/bin/env python3
"""Writes src/photohadron/particle_table_data.cpp: the 260 rows of the photon/hadron generator's
particle table (PDG code, name, mass, width, three times charge and baryon number, flavour
content, decay level) and its 256 decay channels.

Sources
-------
* The generator's fixed rows below: internal code, PDG code and name of each row, and the decay
  channels (weights and products as PDG codes).
* Masses and widths: PDG Review of Particle Physics 2026, as redistributed in the scikit-hep
  `particle` package file particle2026.csv (data/sources/pdg/particle2026.csv.xz).  A width
  there is the total width, for long-lived particles the width equivalent hbar/tau of the
  lifetime.  Values are stored in single precision (rounded to float, widened to double).
* The telling rows of the table (TELLING_MASS, TELLING_WIDTH below) are fixed values of the
  generator that replace the source's values.
* Rows whose code in the generator's numbering differs from the current PDG numbering are
  looked up by name under the current code (RENUMBERED, listed in the generated file).
* Flavour content from the PDG numbering scheme (mesons: the quark and the negative antiquark
  of the second and third digits, the odd (down-type) heavier flavour being the antiquark;
  baryons: the three flavour digits in order), with the exceptions of FLAVOUR_EXCEPTIONS;
  charges and baryon numbers follow from the flavours.

Deterministic.  Run it by hand after changing it:
    python3 data/generators/gen_photohadron_particles.py
"""

import csv
import io
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "data", "sources", "pdg", "particle2026.csv.xz")
OUT = os.path.join(ROOT, "src", "photohadron", "particle_table_data.cpp")

ROWS = """\
- Quarks and diquarks: 1 1 "d"; 2 2 "u"; 3 3 "s"; 4 4 "c"; 5 5 "b"; 6 6 "t"; 7 1103 "(dd)_1"; 8 2101 "(ud)_0"; 9 2103 "(ud)_1"; 10 2203 "(uu)_1"; 11 3101 "(sd)_0"; 12 3103 "(sd)_1"; 13 3201 "(su)_0"; 14 3203 "(su)_1"; 15 3303 "(ss)_1"; 16 4101 "(cd)_0"; 17 4103 "(cd)_1"; 18 4201 "(cu)_0"; 19 4203 "(cu)_1"; 20 4301 "(cs)_0"; 21 4303 "(cs)_1"; 22 4403 "(cc)_1".
- Pseudo-particles, gauge bosons and leptons: 23 81 "remnant 1"; 24 82 "remnant 2"; 25 90 "string"; 26 91 "mod. string"; 27 92 "coll. string"; 28 110 "reggeon"; 29 990 "pomeron"; 30 21 "gluon"; 31 22 "gamma"; 32 24 "W"; 33 23 "Z"; 34 11 "e"; 35 13 "mu"; 36 15 "tau"; 37 12 "nu(e)"; 38 14 "nu(mu)"; 39 16 "nu(tau)".
- Light unflavoured mesons: 40 211 "pi"; 41 111 "pi"; 42 221 "eta"; 43 113 "rho(770)"; 44 213 "rho(770)"; 45 223 "ome(782)"; 46 331 "etap(958)"; 47 10221 "f(0)(980)"; 48 10111 "a(0)(980)"; 49 10211 "a(0)(980)"; 50 333 "phi(1020)"; 51 10223 "h(1)(1170)"; 52 10113 "b(1)(1235)"; 53 10213 "b(1)(1235)"; 54 20113 "a(1)(1260)"; 55 20213 "a(1)(1260)"; 56 225 "f(2)(1270)"; 57 20223 "f(1)(1285)"; 58 20221 "eta(1295)"; 59 20111 "pi(1300)"; 60 20211 "pi(1300)"; 61 115 "a(2)(1320)"; 62 215 "a(2)(1320)"; 63 30223 "f(1)(1420)"; 64 50223 "ome(1420)"; 65 40113 "rho(1450)"; 66 40213 "rho(1450)"; 67 50221 "f(0)(1500)"; 68 335 "f(2)p(1525)"; 69 60223 "ome(1600)"; 70 227 "ome(3)(1670)"; 71 10115 "pi(2)(1670)"; 72 10215 "pi(2)(1670)"; 73 10333 "phi(1680)"; 74 117 "rho(3)(1690)"; 75 217 "rho(3)(1690)"; 76 30113 "rho(1700)"; 77 30213 "rho(1700)"; 78 60221 "f(J)(1710)"; 79 337 "phi(3)(1850)"; 80 20225 "f(2)(2010)"; 81 229 "f(4)(2050)"; 82 30225 "f(2)(2300)"; 83 40225 "f(2)(2340)".
- Strange mesons: 84 321 "K"; 85 311 "K"; 86 310 "K(S)"; 87 130 "K(L)"; 88 323 "K*(892)"; 89 313 "K*(892)"; 90 10313 "K(1)(1270)"; 91 10323 "K(1)(1270)"; 92 20313 "K(1)(1400)"; 93 20323 "K(1)(1400)"; 94 30313 "K*(1410)"; 95 30323 "K*(1410)"; 96 10311 "K(0)*(1430)"; 97 10321 "K(0)*(1430)"; 98 325 "K(2)*(1430)"; 99 315 "K(2)*(1430)"; 100 40313 "K*(1680)"; 101 40323 "K*(1680)"; 102 10315 "K(2)(1770)"; 103 10325 "K(2)(1770)"; 104 317 "K(3)*(1780)"; 105 327 "K(3)*(1780)"; 106 20315 "K(2)(1820)"; 107 20325 "K(2)(1820)"; 108 319 "K(4)*(2045)"; 109 329 "K(4)*(2045)".
- Charm and bottom mesons: 110 411 "D"; 111 421 "D"; 112 423 "D*(2007)"; 113 413 "D*(2010)"; 114 10423 "D(1)(2420)"; 115 425 "D(2)*(2460)"; 116 415 "D(2)*(2460)"; 117 431 "D(s)"; 118 433 "D(s)*"; 119 10433 "D(s1)(2536)"; 120 521 "B"; 121 511 "B"; 122 513 "B*"; 123 523 "B*"; 124 531 "B(s)".
- Quarkonia: 125 441 "eta(c)(1S)"; 126 443 "J/psi(1S)"; 127 10441 "chi(c0)(1P)"; 128 10443 "chi(c1)(1P)"; 129 445 "chi(c2)(1P)"; 130 20443 "psi(2S)"; 131 30443 "psi(3770)"; 132 40443 "psi(4040)"; 133 50443 "psi(4160)"; 134 60443 "psi(4415)"; 135 553 "Ups(1S)"; 136 551 "chi(b0)(1P)"; 137 10553 "chi(b1)(1P)"; 138 555 "chi(b2)(1P)"; 139 20553 "Ups(2S)"; 140 10551 "chi(b0)(2P)"; 141 70553 "chi(b1)(2P)"; 142 10555 "chi(b2)(2P)"; 143 30553 "Ups(3S)"; 144 40553 "Ups(4S)"; 145 50553 "Ups(10860)"; 146 60553 "Ups(11020)".
- Nucleons and nucleon resonances: 147 2212 "p"; 148 2112 "n"; 149 12112 "N(1440)"; 150 12212 "N(1440)"; 151 1214 "N(1520)"; 152 2124 "N(1520)"; 153 22112 "N(1535)"; 154 22212 "N(1535)"; 155 32112 "N(1650)"; 156 32212 "N(1650)"; 157 2116 "N(1675)"; 158 2216 "N(1675)"; 159 12116 "N(1680)"; 160 12216 "N(1680)"; 161 21214 "N(1700)"; 162 22124 "N(1700)"; 163 42112 "N(1710)"; 164 42212 "N(1710)"; 165 31214 "N(1720)"; 166 32124 "N(1720)"; 167 1218 "N(2190)"; 168 2128 "N(2190)".
- Delta resonances: 169 1114 "Del(1232)"; 170 2114 "Del(1232)"; 171 2214 "Del(1232)"; 172 2224 "Del(1232)"; 173 31114 "Del(1600)"; 174 32114 "Del(1600)"; 175 32214 "Del(1600)"; 176 32224 "Del(1600)"; 177 1112 "Del(1620)"; 178 1212 "Del(1620)"; 179 2122 "Del(1620)"; 180 2222 "Del(1620)"; 181 11114 "Del(1700)"; 182 12114 "Del(1700)"; 183 12214 "Del(1700)"; 184 12224 "Del(1700)"; 185 1116 "Del(1905)"; 186 1216 "Del(1905)"; 187 2126 "Del(1905)"; 188 2226 "Del(1905)"; 189 21112 "Del(1910)"; 190 21212 "Del(1910)"; 191 22122 "Del(1910)"; 192 22222 "Del(1910)"; 193 21114 "Del(1920)"; 194 22114 "Del(1920)"; 195 22214 "Del(1920)"; 196 22224 "Del(1920)"; 197 11116 "Del(1930)"; 198 11216 "Del(1930)"; 199 12126 "Del(1930)"; 200 12226 "Del(1930)"; 201 1118 "Del(1950)"; 202 2118 "Del(1950)"; 203 2218 "Del(1950)"; 204 2228 "Del(1950)".
- Hyperons: 205 3122 "Lambda"; 206 13122 "Lam(1405)"; 207 3124 "Lam(1520)"; 208 23122 "Lam(1600)"; 209 33122 "Lam(1670)"; 210 13124 "Lam(1690)"; 211 43122 "Lam(1800)"; 212 53122 "Lam(1810)"; 213 3126 "Lam(1820)"; 214 13126 "Lam(1830)"; 215 23124 "Lam(1890)"; 216 3128 "Lam(2100)"; 217 23126 "Lam(2110)"; 218 3222 "Sigma"; 219 3212 "Sigma"; 220 3112 "Sigma"; 221 3224 "Sig(1385)"; 222 3214 "Sig(1385)"; 223 3114 "Sig(1385)"; 224 13112 "Sig(1660)"; 225 13212 "Sig(1660)"; 226 13222 "Sig(1660)"; 227 13114 "Sig(1670)"; 228 13214 "Sig(1670)"; 229 13224 "Sig(1670)"; 230 23112 "Sig(1750)"; 231 23212 "Sig(1750)"; 232 23222 "Sig(1750)"; 233 3116 "Sig(1775)"; 234 3216 "Sig(1775)"; 235 3226 "Sig(1775)"; 236 13116 "Sig(1915)"; 237 13216 "Sig(1915)"; 238 13226 "Sig(1915)"; 239 23114 "Sig(1940)"; 240 23214 "Sig(1940)"; 241 23224 "Sig(1940)"; 242 3118 "Sig(2030)"; 243 3218 "Sig(2030)"; 244 3228 "Sig(2030)"; 245 3322 "Xi"; 246 3312 "Xi"; 247 3324 "Xi(1530)"; 248 3314 "Xi(1530)"; 249 13314 "Xi(1820)"; 250 13324 "Xi(1820)"; 251 3334 "Omega".
- Charm and bottom baryons: 252 4122 "Lam(c)"; 253 14122 "Lam(c)(2593)"; 254 4222 "Sig(c)(2455)"; 255 4212 "Sig(c)(2455)"; 256 4112 "Sig(c)(2455)"; 257 4232 "Xi(c)"; 258 4132 "Xi(c)"; 259 4332 "Ome(c)"; 260 5122 "Lam(b)".
"""

DECAYS = """\
- 35 (13), level 3: 1 11 12 -12.
- 36 (15), level 2: 0.28 13 -14 16; 0.28 11 -12 16; 0.35 -213 16; 0.07 -211 16; 0.02 -323 16.
- 40 (211), level 3: 1 -13 12.
- 41 (111), level 3: 0.99 22 22; 0.01 22 -11 11.
- 42 (221), level 1: 0.38 22 22; 0.03 111 22 22; 0.3 111 111 111; 0.24 211 -211 111; 0.05 211 -211 22.
- 43 (113), level 1: 1 211 -211; 0 111 111.
- 44 (213), level 1: 1 211 111.
- 45 (223), level 1: 0.888 211 -211 111; 0.025 211 -211; 0.087 111 22.
- 46 (331), level 1: 0.48 221 211 -211; 0.24 221 111 111; 0.26 211 -211 22; 0.02 22 22.
- 50 (333), level 1: 0.491 321 -321; 0.344 130 310; 0.129 113 111; 0.024 211 -211 111; 0.012 221 22.
- 64 (50223), level 1: 0.4 113 111; 0.3 -213 211; 0.3 213 -211.
- 65 (40113), level 1: 0.6 211 -211; 0.4 111 111.
- 69 (60223), level 1: 0.4 113 111; 0.3 -213 211; 0.3 213 -211.
- 73 (10333), level 1: 0.5 311 -313; 0.5 -311 313.
- 76 (30113), level 1: 1 113 211 -211.
- 84 (321), level 3: 0.64 -13 12; 0.21 211 111; 0.06 211 211 -211; 0.02 211 111 111; 0.03 -13 111 12; 0.04 -11 111 12.
- 86 (310), level 3: 0.69 211 -211; 0.31 111 111.
- 87 (130), level 3: 0.21 111 111 111; 0.12 211 -211 111; 0.27 211 13 12; 0.4 211 11 12.
- 88 (323), level 1: 0.33 321 111; 0.67 311 211.
- 89 (313), level 1: 0.33 311 111; 0.67 321 -211.
- 90 (10313), level 1: 0.33 311 111; 0.67 321 -211.
- 91 (10323), level 1: 0.33 321 111; 0.67 311 211.
- 94 (30313), level 1: 0.19 311 111; 0.38 321 -211; 0.09 313 111; 0.2 323 -211; 0.03 311 113; 0.04 321 -213; 0.05 311 223; 0.02 311 221.
- 95 (30323), level 1: 0.19 321 111; 0.38 311 211; 0.09 323 111; 0.2 313 211; 0.03 321 113; 0.04 311 213; 0.05 321 223; 0.02 321 221.
- 110 (411), level 2: 0.7 -321 211 211; 0.3 -311 211.
- 111 (421), level 2: 0.1 -321 211; 0.5 -321 211 111; 0.16 311 211 -211; 0.24 311 111.
- 112 (423), level 1: 0.55 421 111; 0.45 421 22.
- 113 (413), level 1: 0.68 421 211; 0.3 411 111; 0.02 411 22.
- 117 (431), level 2: 0.3 221 211; 0.4 321 -321 321; 0.3 321 -311.
- 118 (433), level 1: 0.9 431 22; 0.1 431 22.
- 125 (441), level 2: 0.49 111 111; 0.49 211 -211; 0.02 22 22.
- 126 (443), level 1: 0.1 -11 11; 0.1 -13 13; 0.8 211 -211 111.
- 130 (20443), level 1: 0.6 443 211 -211; 0.3 443 111 111; 0.1 443 221.
- 148 (2112), level 3: 1 2212 11 12.
- 149 (12112), level 1: 0.15 2112 111; 0.35 2212 -211; 0.07 2112 111 111; 0.18 2112 211 -211; 0.11 1114 211; 0.06 2114 111; 0.03 2214 -211; 0.01 2112 113; 0.03 2212 -213; 0.01 2112 221.
- 150 (12212), level 1: 0.15 2212 111; 0.35 2112 211; 0.07 2212 111 111; 0.18 2212 211 -211; 0.11 2224 -211; 0.06 2214 111; 0.03 2114 211; 0.01 2212 113; 0.03 2112 213; 0.01 2212 221.
- 153 (22112), level 1: 0.37 2212 -211; 0.18 2112 111; 0.04 2214 -211; 0.08 2114 111; 0.13 1114 211; 0.13 2212 -213; 0.07 2112 113.
- 154 (22212), level 1: 0.18 2212 111; 0.37 2112 211; 0.13 2224 -211; 0.08 2214 111; 0.04 2114 211; 0.07 2212 113; 0.13 2112 213.
- 163 (42112), level 1: 0.13 2212 -211; 0.07 2112 111; 0.47 2212 -213; 0.23 2112 113; 0.05 3122 311; 0.01 3212 311; 0.02 3112 321; 0.02 2112 221.
- 164 (42212), level 1: 0.07 2212 111; 0.13 2112 211; 0.23 2212 113; 0.47 2112 213; 0.05 3122 321; 0.02 3222 311; 0.01 3212 321; 0.02 2212 221.
- 169 (1114), level 1: 1 2112 -211.
- 170 (2114), level 1: 0.33 2212 -211; 0.67 2112 111.
- 171 (2214), level 1: 0.67 2212 111; 0.33 2112 211.
- 172 (2224), level 1: 1 2212 211.
- 181 (11114), level 1: 0.25 2112 -211; 0.18 2114 -211; 0.27 1114 111; 0.3 2112 -213.
- 182 (12114), level 1: 0.08 2212 -211; 0.17 2112 111; 0.24 2214 -211; 0.03 2114 111; 0.18 1114 211; 0.1 2212 -213; 0.2 2112 113.
- 183 (12214), level 1: 0.17 2212 111; 0.08 2112 211; 0.18 2224 -211; 0.03 2214 111; 0.24 2114 211; 0.2 2212 113; 0.1 2112 213.
- 184 (12224), level 1: 0.25 2212 211; 0.27 2224 111; 0.18 2214 211; 0.3 2212 213.
- 205 (3122), level 3: 0.64 2212 -211; 0.36 2112 111.
- 218 (3222), level 3: 0.52 2212 111; 0.48 2112 211.
- 219 (3212), level 3: 1 3122 22.
- 220 (3112), level 3: 1 2112 -211.
- 221 (3224), level 1: 0.88 3122 211; 0.06 3212 211; 0.06 3222 111.
- 222 (3214), level 1: 0.88 3122 111; 0.06 3222 -211; 0.06 3112 211.
- 223 (3114), level 1: 0.88 3122 -211; 0.12 3212 -211.
- 234 (3216), level 1: 0.19 2112 -311; 0.19 2212 -321; 0.16 3222 -211; 0.16 3212 111; 0.17 3112 211; 0.03 3122 221; 0.03 3224 -211; 0.03 3114 211; 0.04 3214 111.
- 243 (3218), level 1: 0.1 2112 -311; 0.1 2212 -321; 0.2 3122 111; 0.12 3122 223; 0.1 3122 113; 0.04 3222 -213; 0.04 3112 213; 0.05 3212 113; 0.075 3122 221; 0.075 3212 221; 0.03 3222 -211; 0.03 3112 211; 0.04 3212 111.
- 245 (3322), level 3: 1 3122 111.
- 246 (3312), level 3: 1 3122 -211.
- 247 (3324), level 1: 0.33 3322 111; 0.67 3312 211.
- 248 (3314), level 1: 0.67 3322 -211; 0.33 3312 111.
- 251 (3334), level 2: 0.25 3322 -211; 0.25 3312 111; 0.5 3122 -321.
- 252 (4122), level 2: 0.02 3222 221; 0.03 3222 331; 0.07 2212 -311; 0.02 3322 321; 0.02 3224 221; 0.04 2214 331; 0.13 2224 -321; 0.07 3122 213; 0.06 3212 213; 0.06 3222 113; 0.2 3222 223; 0.14 2212 -313; 0.04 2214 -313; 0.1 2224 -323.
- 254 (4222), level 2: 1 4122 211.
- 255 (4212), level 2: 1 4122 111.
- 256 (4112), level 2: 1 4122 -211.
- 257 (4232), level 2: 0.25 3222 -311; 0.03 3322 211; 0.3 3222 -313; 0.42 3322 213.
- 258 (4132), level 2: 0.22 3212 -313; 0.35 3222 -323; 0.19 3322 223; 0.16 3312 213; 0.08 3214 -313.
- 259 (4332), level 2: 0.37 3322 -311; 0.2 3322 313; 0.36 3334 213; 0.07 3334 211.
- 27 (92, the "coll. string" pseudo-particle), level 1: 1 211 -211 (channel 256).
"""

# Fixed masses (GeV) of the generator's table.
TELLING_MASS = {1: 0.3, 2: 0.3, 3: 0.35, 4: 1.45, 5: 4.5, 6: 174.0,
                7: 0.77133, 8: 0.57933, 9: 0.77133, 10: 0.77133, 11: 0.80473, 13: 0.80473,
                12: 0.92953, 14: 0.92953, 15: 1.0936, 16: 1.9691, 18: 1.9691, 17: 2.0081,
                19: 2.0081, 20: 2.1543, 21: 2.1797, 22: 3.2753,
                32: 80.41, 33: 91.187, 34: 0.000511, 35: 0.10566, 36: 1.7771,
                40: 0.13957, 41: 0.13498, 84: 0.49368, 85: 0.49767, 86: 0.49767, 87: 0.49767,
                147: 0.93827, 148: 0.93957}
for r in range(23, 32):
    TELLING_MASS[r] = 0.0
# Fixed widths (GeV).
TELLING_WIDTH = {32: 2.06, 33: 2.49}
for r in range(1, 16):
    TELLING_WIDTH[r] = 0.8
for r in (list(range(16, 32)) + [34, 37, 38, 39, 47, 48, 49, 54, 55, 59, 60, 85, 119, 122, 123]
          + list(range(136, 139)) + list(range(140, 143)) + [147, 254, 255, 256]):
    TELLING_WIDTH[r] = 0.0

# Code of the generator's table -> current PDG code of the same state (matched by name).
RENUMBERED = {
    10221: 9010221, 10111: 9000111, 10211: 9000211, 20221: 100221, 20111: 100111,
    20211: 100211, 30223: 20333, 50223: 100223, 40113: 100113, 40213: 100213,
    50221: 9030221, 60223: 30223, 10333: 100333, 60221: 10331, 20225: 9060225,
    30225: 9080225, 40225: 9090225, 30313: 100313, 30323: 100323, 40313: 30313,
    40323: 30323, 10443: 20443, 20443: 100443, 40443: 9000443, 50443: 9010443,
    60443: 9020443, 551: 10551, 10553: 20553, 20553: 100553, 10551: 110551,
    70553: 120553, 10555: 100555, 30553: 200553, 40553: 300553, 50553: 9000553,
    60553: 9010553,
}
# Source names that differ from the table's by more than the abbreviations (renamed states).
RENAMED = {"ome(1600)": "omega(1650)", "f(J)(1710)": "f(0)(1710)",
           "Sig(1940)": "Sigma(1910)", "Lam(c)(2593)": "Lambda(c)(2595)"}

FLAVOUR_EXCEPTIONS = {218: (2, 2, 3), 219: (2, 1, 3), 220: (1, 1, 3), 245: (2, 3, 3),
                      246: (1, 3, 3), 247: (2, 3, 3), 248: (1, 3, 3), 252: (2, 1, 4),
                      254: (2, 2, 4), 255: (2, 1, 4), 256: (1, 1, 4), 257: (3, 2, 4),
                      258: (3, 1, 4), 259: (3, 3, 4), 86: (1, -3, 0), 87: (3, -1, 0)}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def qch3(f):
    if f == 0:
        return 0
    q = -1 if abs(f) % 2 == 1 else 2
    return q if f > 0 else -q


def normal(name):
    n = RENAMED.get(name, name)
    for a, b in (("Del(", "Delta("), ("Lam(", "Lambda("), ("Sig(", "Sigma("), ("Ome(", "Omega("),
                 ("ome(", "omega("), ("Ups(", "Upsilon("), ("etap(", "eta'("), ("f(2)p(", "f(2)'(")):
        if n.startswith(a):
            n = b + n[len(a):]
    return n


def main():
    rows = {}
    for m in re.finditer(r'(\d+) (-?\d+) "([^"]*)"', ROWS):
        rows[int(m.group(1))] = (int(m.group(2)), m.group(3))
    assert sorted(rows) == list(range(1, 261)), "rows 1..260"
    with lzma.open(SOURCE, "rt") as fh:
        text = fh.read()
    src = {}
    for r in csv.reader(l for l in io.StringIO(text) if not l.startswith("#")):
        if r[0] == "ID":
            continue
        src[int(r[0])] = r

    out_rows = []
    notes = []
    for i in range(1, 261):
        code, name = rows[i]
        # flavours, charge, baryon number
        if i <= 6:
            fl = (0, 0, 0)
            ch3, ba3 = qch3(i), 1
        elif i <= 22:
            fl = (code // 1000, (code // 100) % 10, 0)
            ch3, ba3 = qch3(fl[0]) + qch3(fl[1]), 2
        elif i <= 39:
            fl = (0, 0, 0)
            ch3 = {32: 3, 34: -3, 35: -3, 36: -3}.get(i, 0)
            ba3 = 0
        elif i <= 146:
            if i in FLAVOUR_EXCEPTIONS:
                fl = FLAVOUR_EXCEPTIONS[i]
            else:
                n2, n3 = (code // 100) % 10, (code // 10) % 10
                fl = (n3, -n2, 0) if n2 % 2 == 1 else (n2, -n3, 0)
            ch3, ba3 = sum(qch3(f) for f in fl), 0
        else:
            fl = FLAVOUR_EXCEPTIONS.get(i, ((code // 1000) % 10, (code // 100) % 10, (code // 10) % 10))
            ch3, ba3 = sum(qch3(f) for f in fl), 3
        # masses and widths
        scode = RENUMBERED.get(code, code)
        s = src.get(scode)
        mass = TELLING_MASS.get(i)
        width = TELLING_WIDTH.get(i)
        if mass is None or width is None:
            if s is None:
                sys.exit(f"row {i} ({code} {name}): not in the source")
            if s[15] != normal(name):
                sys.exit(f"row {i} ({code} {name}): source name {s[15]} under {scode}")
            if i >= 40 and int(s[12]) != ch3:
                sys.exit(f"row {i} ({code} {name}): charge {ch3} against source {s[12]}")
            if mass is None:
                mass = float(s[1]) / 1000.0
            if width is None:
                w = float(s[4])
                if w < 0:
                    notes.append(f"row {i} {name}: the source has no width; 0 stored")
                    w = 0.0
                width = w / 1000.0
        out_rows.append((code, name, f32(mass), f32(width), ch3, ba3, fl))

    # decay table
    chans = []
    dec = {}
    for line in DECAYS.strip().splitlines():
        m = re.match(r"- (\d+) \((\d+)[^)]*\), level (\d): (.*)\.$", line.strip())
        assert m, line
        row, code, level, body = int(m.group(1)), int(m.group(2)), int(m.group(3)), m.group(4)
        body = body.replace(" (channel 256)", "")
        assert rows[row][0] == code, line
        first = len(chans) + 1
        for ch in body.split(";"):
            v = ch.split()
            w, prods = float(v[0]), [int(x) for x in v[1:]]
            prods += [0] * (3 - len(prods))
            chans.append((row, w, prods))
        dec[row] = (level, first, len(chans))
    assert len(chans) == 256 and dec[27] == (1, 256, 256), (len(chans), dec.get(27))
    for row, (lv, a, b) in dec.items():
        tot = sum(chans[k - 1][1] for k in range(a, b + 1))
        assert abs(tot - 1.0) < 1e-9, (row, tot)

    with open(OUT, "w") as fo:
        w = fo.write
        w("// Generated by data/generators/gen_photohadron_particles.py -- do not edit.\n")
        w("// Rows and decay channels of the photon/hadron generator's particle table.  Masses and\n")
        w("// widths: PDG Review of Particle Physics 2026 (scikit-hep particle2026.csv), single\n")
        w("// precision, except the generator's fixed values of the telling rows.\n")
        w("// Rows looked up under their current PDG code (table code -> source code):\n")
        items = [f"{a}->{b}" for a, b in sorted(RENUMBERED.items())]
        for k in range(0, len(items), 8):
            w("//   " + " ".join(items[k:k + 8]) + "\n")
        for n in notes:
            w("// " + n + "\n")
        w('#include "photohadron/particle_table_data.hpp"\n\nnamespace voran::photohadron_data {\n\n')
        w("const ParticleRow rows[260] = {\n")
        for (code, name, mass, width, ch3, ba3, fl) in out_rows:
            w(f'    {{{code}, "{name}", {mass!r}f, {width!r}f, {ch3}, {ba3}, {{{fl[0]}, {fl[1]}, {fl[2]}}}}},\n')
        w("};\n\n")
        w("const DecayRow decay_rows[] = {\n")
        for row in sorted(dec):
            lv, a, b = dec[row]
            w(f"    {{{row}, {lv}, {a}, {b}}},\n")
        w("};\n")
        w(f"const int n_decay_rows = {len(dec)};\n\n")
        w("const Channel channels[256] = {\n")
        for (row, wt, p) in chans:
            w(f"    {{{wt!r}, {{{p[0]}, {p[1]}, {p[2]}}}}},\n")
        w("};\n\n} // namespace voran::photohadron_data\n")
    # The sources are kept in the project's layout.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", OUT], check=True)
    for n in notes:
        print(n)


if __name__ == "__main__":
    main()
