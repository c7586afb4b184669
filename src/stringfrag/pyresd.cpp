// Resonance decays: a resonance of the event record and, step by step, every resonance among
// its products.  Per step: the channels of the step's resonances drawn from their partial
// widths at the actual masses (two identical resonances never both in a state-4 or both in a
// state-5 channel), Breit-Wigner or nominal product masses, storage with colour-flow words,
// decay angles accepted against the spin-correlation weight of Higgs decays into gauge-boson
// pairs and of top-like fermion decays, the products turned and boosted into the frame of the
// event, the mother marked decayed, final-state showers, and the products registered as the
// system of a later step.  One routine; its re-entry points are the channel choice of a step
// (choose), the decay angles (angles) and the random rotation of the weight kinematics
// (rotate).
#include "stringfrag/pyresd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint1.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "records/pysubs.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

int sign_of(int x) { return x >= 0 ? 1 : -1; }

bool supersymmetric(int kfa) { return kfa >= 1000000 && kfa <= 2999999; }

bool higgs(int kf) { return kf == 25 || kf == 35 || kf == 36; }

bool top_like(int kfa) { return kfa == 6 || kfa == 7 || kfa == 8 || kfa == 17 || kfa == 18; }

// Colour class of a compressed code with the sign of the code; an antioctet is an octet.
int colour(int kc, int kf) {
  const int c = kc != 0 ? pydat2.kchg(kc, 2) * sign_of(kf) : 0;
  return c == -2 ? 2 : c;
}

// Mass of a compressed code, 0 for a code not in the table.
double nominal_mass(int kc) { return kc != 0 ? pydat2.pmas(kc, 1) : 0.0; }

int room() { return std::min(pydat1.mstu(4), Pyjets::mxrows); }

// Minkowski product of rows a and b.
double dot(int a, int b) {
  const auto& p = pyjets.p;
  return p(a, 4) * p(b, 4) - p(a, 1) * p(b, 1) - p(a, 2) * p(b, 2) - p(a, 3) * p(b, 3);
}

} // namespace

void pyresd(int ip) { ResonanceDecay::run(ip); }

void ResonanceDecay::give_up(int merr, const char* text) {
  pyerrm(merr, text);
  pyint1.mint(51) = 1;
}

void ResonanceDecay::drop_step() {
  pyjets.n = nsav;
  const int m = pydat1.mstu(5);
  for (int jt = 1; jt <= jtmax; ++jt) {
    const int ir = iref[ip][jt];
    if (ir == 0) continue;
    pyjets.k(ir, 4) = m * (pyjets.k(ir, 4) / m);
    pyjets.k(ir, 5) = m * (pyjets.k(ir, 5) / m);
  }
}

void ResonanceDecay::run(int ires) {
  for (int j = 1; j <= 8; ++j) iref[1][j] = 0;
  iref[1][1] = ires;
  np = 1;
  ip = 0;
  while (ip < np) {
    ++ip;
    ninh = 0;
    jtmax = 2;
    if (iref[ip][2] == 0) jtmax = 1;
    if (iref[ip][3] != 0) jtmax = 3;
    it4 = 0;
    nsav = pyjets.n;
    const Next next = choose();
    if (next == Next::Stop) return;
    if (next == Next::Empty) continue;
    if (!angles()) return;
    if (!finish()) return;
  }
}

ResonanceDecay::Next ResonanceDecay::choose() {
  const auto& k = pyjets.k;
  const auto& p = pyjets.p;
  const auto& mdcy = pydat3.mdcy;
  const auto& mdme = pydat3.mdme;
  const auto& kfdp = pydat3.kfdp;
  const int mstu5 = pydat1.mstu(5);
  for (int pass = 1;; ++pass) {
    if (pass > kMaxRechoices) {
      drop_step();
      give_up(14, "(PYRESD:) caught in infinite loop");
      return Next::Stop;
    }
    pyjets.n = nsav;
    for (int jt = 1; jt <= jtmax; ++jt) {
      kdcy[jt] = kfl1[jt] = kfl2[jt] = kfl3[jt] = keql[jt] = 0;
      id = iref[ip][jt];
      nsd[jt] = id;
      if (id == 0) continue;
      kfa = std::abs(k(id, 2));
      kca = pycomp(kfa);
      // A code outside the table is no resonance.
      if (kca == 0 || pyint4.mwid(kca) == 0) continue;
      if (k(id, 1) <= 10 && mdcy(kca, 1) != 0) {
        if (top_like(kfa)) ++it4;
        auto& kw = pyjets.k;
        kw(id, 4) = mstu5 * (kw(id, 4) / mstu5);
        kw(id, 5) = mstu5 * (kw(id, 5) / mstu5);
        ipm = 2;
        if (pydat2.kchg(kca, 3) != 0 && k(id, 2) < 0) ipm = 3;
        kfb = 0;
        auto partner = [&](int j) { return iref[ip][j] != 0 ? std::abs(k(iref[ip][j], 2)) : 0; };
        if (jtmax == 2) kfb = partner(3 - jt);
        if (jtmax == 3) {
          kfb = partner(jt % 3 + 1);
          if (kfb != kfa) kfb = partner((jt + 1) % 3 + 1);
        }

        // Channel from the open widths at the actual mass.
        pywidt(kfa, p(id, 5) * p(id, 5), wdtp, wdte);
        wdte0s = wdte[0][1] + wdte[0][ipm] + wdte[0][4];
        if (kfb == kfa) wdte0s += wdte[0][5];
        if (wdte0s > 0) {
          rkfl = wdte0s * pyr(0);
          const int nchan = std::min(200, mdcy(kca, 3));
          for (idl = 1;; ++idl) {
            idc = mdcy(kca, 2) + idl - 1;
            rkfl -= wdte[idl][1] + wdte[idl][ipm] + wdte[idl][4];
            if (kfb == kfa) rkfl -= wdte[idl][5];
            if (rkfl <= 0 || idl >= nchan) break;
          }

          // Products of the channel, conjugated for an antiparticle.
          const int s = sign_of(k(id, 2));
          kcqm[jt] = colour(kca, k(id, 2));
          auto product = [&](int j, int& kfl, int& kfc, int& kcq) {
            kfl = kfdp(idc, j) * s;
            kfc = pycomp(std::abs(kfl));
            if (kfc != 0 && pydat2.kchg(kfc, 3) == 0) kfl = std::abs(kfl);
            kcq = colour(kfc, kfl);
          };
          product(1, kfl1[jt], kfc1a, kcq1[jt]);
          product(2, kfl2[jt], kfc2a, kcq2[jt]);
          kfl3[jt] = kfdp(idc, 3) * s;
          if (kfl3[jt] != 0) product(3, kfl3[jt], kfc3a, kcq3[jt]);
          kdcy[jt] = 1;
          if (kfb == kfa) keql[jt] = mdme(idc, 1);
          nsd[jt] = pyjets.n;
          if (!store(jt)) return Next::Stop;
        }
      }

      // An undecayed resonance, or a three-body decay, excludes angular correlations; an
      // undecayed resonance ends the call.
      if (kfl1[jt] == 0 || kfl3[jt] != 0) {
        ++ninh;
        if (kfl1[jt] == 0) {
          const std::string text = "(PYRESD:) Failed to decay particle" +
                                   rt::format("(I9)", k(id, 2)) + " with mass" +
                                   rt::format("(F9.3)", p(id, 5));
          give_up(3, text.c_str());
          return Next::Stop;
        }
      }
    }

    // Identical resonances may not both take a state-4 or both a state-5 channel.
    bool any = false;
    for (int jt = 1; jt <= jtmax; ++jt) any = any || kdcy[jt] != 0;
    if (!any) return Next::Empty;
    bool again = false;
    if (jtmax == 2) {
      again = (keql[1] == 4 && keql[2] == 4) || (keql[1] == 5 && keql[2] == 5);
    } else if (jtmax == 3) {
      for (int state : {4, 5})
        for (auto [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}})
          again = again || (keql[a] == state && keql[b] == state);
    }
    if (!again) return Next::Decayed;
  }
}

bool ResonanceDecay::store(int jt) {
  auto& mstu = pydat1.mstu;
  auto& ckin = pysubs.ckin;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const auto& pmas = pydat2.pmas;
  const auto& mdcy = pydat3.mdcy;
  const int n = pyjets.n;
  const int nprod = kfl3[jt] != 0 ? 3 : 2;
  const int m = mstu(5);

  // Room for the products: beyond the record, two-body storage stops the run.
  if (nprod == 2 && n + 2 > room()) {
    py2ent(n + 1, kfl1[jt], kfl2[jt], p(id, 5));
    give_up(11, "(PYRESD:) no more memory left in PYJETS");
    return false;
  }
  if (nprod == 3 && n + 3 > room()) {
    give_up(11, "(PYRESD:) no more memory left in PYJETS");
    return false;
  }

  // Nominal masses and the lowest masses allowed to the products.
  const int kfl[4] = {0, kfl1[jt], kfl2[jt], kfl3[jt]};
  const int kfc[4] = {0, kfc1a, kfc2a, kfc3a};
  for (int i = 1; i <= 3; ++i) {
    if (n + i <= Pyjets::mxrows) p(n + i, 5) = 0;
    pmmn[i] = 0;
    if (i == 3 && nprod == 2) continue;
    kflw = std::abs(kfl[i]);
    kcw = kfc[i];
    p(n + i, 5) = nominal_mass(kcw);
    if (supersymmetric(kflw)) {
      pmmn[i] = p(n + i, 5);
      for (int jdc = mdcy(kcw, 2); jdc < mdcy(kcw, 2) + mdcy(kcw, 3); ++jdc) {
        if (pydat3.mdme(jdc, 1) <= 0 || pydat3.brat(jdc) <= 1e-4) continue;
        pmsum = 0;
        for (int j = 1; j <= 3; ++j)
          if (j < 3 || pydat3.kfdp(jdc, 3) != 0) pmsum += nominal_mass(pycomp(pydat3.kfdp(jdc, j)));
        pmmn[i] = std::min(pmmn[i], pmsum);
      }
    } else if (kflw == 6) {
      pmmn[i] = pmas(24, 1) + pmas(5, 1);
    }
  }
  auto mass_sum = [&] { return p(n + 1, 5) + p(n + 2, 5) + (nprod == 3 ? p(n + 3, 5) : 0.0); };

  // The two widest products.
  iwid1 = 1;
  iwid2 = 2;
  iwid3 = 3;
  pwid1 = pmas(kfc1a, 2);
  pwid2 = pmas(kfc2a, 2);
  kflw1 = std::abs(kfl1[jt]);
  kflw2 = std::abs(kfl2[jt]);
  if (nprod == 3) {
    pwid3 = pmas(kfc3a, 2);
    if (pwid3 > pwid1 && pwid2 >= pwid1) {
      iwid1 = 3;
      iwid3 = 1;
      pwid1 = pwid3;
      kflw1 = std::abs(kfl3[jt]);
    } else if (pwid3 > pwid2) {
      iwid2 = 3;
      iwid3 = 2;
      pwid2 = pwid3;
      kflw2 = std::abs(kfl3[jt]);
    }
  }

  const double parp41 = pypars.parp(41);
  if (pwid1 < parp41 && pwid2 < parp41) {
    // Narrow products keep their nominal masses.
    if (supersymmetric(kfa) && mass_sum() > p(id, 5))
      p(n + 1, 5) = std::max(0.0, p(id, 5) - p(n + 2, 5) - 0.5);
    if (mass_sum() + pydat1.parj(64) > p(id, 5)) {
      give_up(13, "(PYRESD:) daughter masses too large");
      return false;
    }
  } else {
    // Breit-Wigner masses of the two widest, the third drawn on its own first.
    pmtot = p(id, 5);
    if (nprod == 3) {
      kflw3 = std::abs(kfl1[jt]) + std::abs(kfl2[jt]) + std::abs(kfl3[jt]) - kflw1 - kflw2;
      loop = 0;
      do {
        ++loop;
        p(n + iwid3, 5) = pymass(kflw3);
      } while (loop <= 10 && p(n + iwid3, 5) <= pmmn[iwid3]);
      pmtot -= p(n + iwid3, 5);
    }
    if (ip == 1) {
      ckin45 = ckin(45);
      ckin47 = ckin(47);
      ckin(45) = std::max(pmmn[iwid1], ckin(45));
      ckin(47) = std::max(pmmn[iwid2], ckin(47));
      pyofsh(2, kfa, kflw1, kflw2, pmtot, p(n + iwid1, 5), p(n + iwid2, 5));
      ckin(45) = ckin45;
      ckin(47) = ckin47;
    } else {
      ckin(49) = pmmn[iwid1];
      ckin(50) = pmmn[iwid2];
      pyofsh(5, kfa, kflw1, kflw2, pmtot, p(n + iwid1, 5), p(n + iwid2, 5));
      ckin(49) = 0;
      ckin(50) = 0;
    }
    if (pyint1.mint(51) == 1) return false;
  }

  // Storage in the rest frame of the mother, with the colour-flow words.
  mstu10 = mstu(10);
  mstu(10) = 1;
  mstu(19) = 1;
  if (nprod == 2) {
    py2ent(n + 1, kfl1[jt], kfl2[jt], p(id, 5));
    const int nn = pyjets.n;
    if (kcq1[jt] != 0) {
      k(nn - 1, 1) = 3;
      if (kcq1[jt] != -1) k(nn - 1, 4) = m * nn;
      if (kcq1[jt] != 1) k(nn - 1, 5) = m * nn;
    }
    if (kcq2[jt] != 0) {
      k(nn, 1) = 3;
      if (kcq2[jt] != -1) k(nn, 4) = m * (nn - 1);
      if (kcq2[jt] != 1) k(nn, 5) = m * (nn - 1);
    }
    if (kcqm[jt] == 1 || kcqm[jt] == -1) {
      isid = kcqm[jt] == 1 ? 4 : 5;
      idau = nn - 1;
      if (kcq1[jt] == 0 || kcq2[jt] == 2) idau = nn;
      k(id, isid) += idau;
      k(idau, isid) = m * id;
    } else if (kcqm[jt] == 2) {
      if (kcq1[jt] == 0 || kcq2[jt] == 0) {
        idau = kcq1[jt] == 0 ? nn : nn - 1;
        k(id, 4) += idau;
        k(id, 5) += idau;
        k(idau, 4) = m * id;
        k(idau, 5) = m * id;
      } else {
        isid = 4;
        if (kcq1[jt] == -1) isid = 5;
        if (kcq1[jt] == 2) isid = static_cast<int>(4.5 + pyr(0));
        k(id, isid) += nn - 1;
        k(id, 9 - isid) += nn;
        k(nn - 1, isid) = m * id;
        k(nn, 9 - isid) = m * id;
      }
    }
  } else {
    for (int i = n + 1; i <= n + 3; ++i)
      for (int j = 1; j <= 5; ++j) {
        k(i, j) = 0;
        v(i, j) = 0;
      }
    xm[0] = p(n + 1, 5);
    xm[1] = p(n + 2, 5);
    xm[2] = p(n + 3, 5);
    xm[3] = 0;
    xm[4] = p(id, 5);
    pytbdy(xm);
    for (int i = 1; i <= 3; ++i) {
      k(n + i, 1) = 1;
      k(n + i, 2) = kfl[i];
    }
    if (kfa == 6) {
      k(n + 2, 1) = 3;
      isid = kcqm[jt] == -1 ? 5 : 4;
      idau = n + 2;
      k(id, isid) += idau;
      k(idau, isid) = m * id;
    } else if (kfc2a <= 6) {
      k(n + 2, 1) = 3;
      k(n + 3, 1) = 3;
      isid = kfl2[jt] < 0 ? 5 : 4;
      k(n + 2, isid) = m * (n + 3);
      k(n + 3, 9 - isid) = m * (n + 2);
    }
    if (kfl1[jt] == 1000021) {
      for (int i = 1; i <= 3; ++i) k(n + i, 1) = 3;
      isid = kfl2[jt] < 0 ? 5 : 4;
      k(n + 1, isid) = m * (n + 2);
      k(n + 1, 9 - isid) = m * (n + 3);
      k(n + 2, isid) = m * (n + 1);
      k(n + 3, 9 - isid) = m * (n + 1);
    }
    if (kfa == 1000021) {
      k(n + 2, 1) = 3;
      k(n + 3, 1) = 3;
      isid = kfl2[jt] < 0 ? 5 : 4;
      k(id, isid) += n + 2;
      k(id, 9 - isid) += n + 3;
      k(n + 2, isid) = m * id;
      k(n + 3, 9 - isid) = m * id;
    }
    pyjets.n = n + 3;
  }
  mstu(10) = mstu10;
  return true;
}

bool ResonanceDecay::angles() {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;
  const bool correlated = jtmax == 2 && ninh == 0;

  if (correlated) {
    // The weight kinematics use ten scratch rows beyond the record's end.
    if (n + 10 > room()) {
      give_up(11, "(PYRESD:) no more memory left in PYJETS");
      return false;
    }
    // Lines 1 and 2: the first two rows; lines 3 to 6: the products of the two resonances,
    // the positive code first, or a resonance that was not decayed.
    ilin[1] = k(1, 2) > 0 ? 2 : 1;
    if (k(ilin[1], 2) == 21) ilin[1] = 3 - ilin[1];
    ilin[2] = 3 - ilin[1];
    imin = higgs(iref[ip][7]) ? 3 : 1;
    imax = 2;
    iord = 1;
    if (k(iref[ip][1], 2) == 23 || (k(iref[ip][1], 2) == 24 && k(iref[ip][2], 2) == -24)) iord = 2;
    iakipd = std::abs(k(iref[ip][iord], 2));
    if (higgs(iakipd)) iord = 3 - iord;
    if (kdcy[iord] == 0) iord = 3 - iord;
    for (int jt : {iord, 3 - iord}) {
      if (kdcy[jt] == 0) {
        ilin[imax + 1] = nsd[jt];
        imax += 1;
      } else {
        k(n + 2 * jt - 1, 2) = k(nsd[jt] + 1, 2);
        k(n + 2 * jt, 2) = k(nsd[jt] + 2, 2);
        const bool first_positive = k(nsd[jt] + 1, 2) > 0;
        ilin[imax + 1] = first_positive ? n + 2 * jt - 1 : n + 2 * jt;
        ilin[imax + 2] = first_positive ? n + 2 * jt : n + 2 * jt - 1;
        imax += 2;
      }
    }
  }

  for (int attempt = 1;; ++attempt) {
    for (int jt = 1; jt <= jtmax; ++jt) {
      if (kdcy[jt] == 0) continue;
      cthe[jt] = 2 * pyr(0) - 1;
      phi[jt] = pydat1.paru(2) * pyr(0);
    }
    if (correlated) {
      // Massless stand-ins of the products along the chosen axes, in the frame of the event.
      for (int i = n + 1; i <= n + 4; ++i) {
        k(i, 1) = 1;
        for (int j = 1; j <= 5; ++j) {
          p(i, j) = 0;
          v(i, j) = 0;
        }
      }
      for (int jt = 1; jt <= 2; ++jt) {
        if (kdcy[jt] == 0) continue;
        const int ir = iref[ip][jt];
        const double half = 0.5 * p(ir, 5);
        p(n + 2 * jt - 1, 3) = half;
        p(n + 2 * jt - 1, 4) = half;
        p(n + 2 * jt, 3) = -half;
        p(n + 2 * jt, 4) = half;
        pyrobo(n + 2 * jt - 1, n + 2 * jt, std::acos(cthe[jt]), phi[jt], p(ir, 1) / p(ir, 4),
               p(ir, 2) / p(ir, 4), p(ir, 3) / p(ir, 4));
      }
      // Copies of the lines, energies recomputed from momentum and mass.
      for (int i = 1; i <= imax; ++i) {
        const int from = ilin[i], to = n + 4 + i;
        k(to, 1) = 1;
        for (int j = 1; j <= 3; ++j) p(to, j) = p(from, j);
        p(to, 5) = p(from, 5);
        p(to, 4) = std::sqrt(p(from, 1) * p(from, 1) + p(from, 2) * p(from, 2) +
                             p(from, 3) * p(from, 3) + p(from, 5) * p(from, 5));
      }
      rotate();
      for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 4; ++j) pk[i][j] = -pk[i][j];
      for (int a = imin; a <= imax; ++a)
        for (int b = a + 1; b <= imax; ++b) {
          pkk[a][b] = 2 * (pk[a][4] * pk[b][4] - pk[a][1] * pk[b][1] - pk[a][2] * pk[b][2] -
                           pk[a][3] * pk[b][3]);
          pkk[b][a] = pkk[a][b];
        }
    }
    weight();
    if (wt >= pyr(0) * wtmax) break;
    if (attempt >= kMaxAngleTries) {
      pyerrm(14, "(PYRESD:) caught in infinite loop");
      break;
    }
  }
  return true;
}

void ResonanceDecay::rotate() {
  auto& p = pyjets.p;
  const int n = pyjets.n;
  for (int attempt = 1;; ++attempt) {
    therr = std::acos(2 * pyr(0) - 1);
    phirr = pydat1.paru(2) * pyr(0);
    pyrobo(n + 5, n + 4 + imax, therr, phirr, 0, 0, 0);
    // Every line away from the axis; a line at rest has no direction and passes.
    bool clear = true;
    for (int i = 1; i <= imax; ++i) {
      const int r = n + 4 + i;
      const double pt2 = p(r, 1) * p(r, 1) + p(r, 2) * p(r, 2);
      if (pt2 < 1e-4 * p(r, 4) * p(r, 4) && pt2 + p(r, 3) * p(r, 3) > 0) clear = false;
    }
    if (clear) break;
    if (attempt >= kMaxAngleTries) {
      pyerrm(14, "(PYRESD:) caught in infinite loop");
      break;
    }
  }
  for (int i = 1; i <= imax; ++i)
    for (int j = 1; j <= 4; ++j) pk[i][j] = p(n + 4 + i, j);
}

void ResonanceDecay::weight() {
  const auto& k = pyjets.k;
  const auto& p = pyjets.p;
  const int n = pyjets.n;
  const double xwv = pydat1.paru(102);
  kfagm = std::abs(iref[ip][7]);
  wt = 1;
  wtmax = 1;
  if (ninh != 0 || jtmax == 3 || it4 >= 1) return;
  if (higgs(iref[ip][7])) {
    // Gauge-boson pair from a neutral Higgs boson.
    const double mh = p(iref[ip][8], 5);
    wtmax = mh * mh * mh * mh;
    kfwa = std::abs(k(iref[ip][1], 2));
    if (kfwa == 23) {
      auto couplings = [&](int kf, int& kfl, double& e, double& a, double& vv) {
        kfl = std::abs(kf);
        const int kc = pycomp(kfl);
        e = (kc != 0 ? pydat2.kchg(kc, 1) : 0) / 3.0;
        a = e + 0.1 >= 0 ? 1.0 : -1.0;
        vv = a - 4 * e * xwv;
      };
      couplings(kfl1[1], kflf1a, ef1, af1, vf1);
      couplings(kfl1[2], kflf2a, ef2, af2, vf2);
      va12as = 4 * vf1 * af1 * vf2 * af2 / ((vf1 * vf1 + af1 * af1) * (vf2 * vf2 + af2 * af2));
      wt = 8 * (1 + va12as) * pkk[3][5] * pkk[4][6] + 8 * (1 - va12as) * pkk[3][6] * pkk[4][5];
    } else if (kfwa == 24) {
      wt = 16 * pkk[3][5] * pkk[4][6];
    } else {
      wt = wtmax;
    }
  } else if (top_like(kfagm) && std::abs(k(iref[ip][1], 2)) == 24) {
    // Top-like fermion into a W and a fermion: the W decay correlated with both.
    i1 = iref[ip][8];
    i4 = iref[ip][2];
    i2 = kfagm % 2 == 0 ? n + 1 : n + 2;
    i3 = kfagm % 2 == 0 ? n + 2 : n + 1;
    wt = dot(i1, i2) * dot(i3, i4);
    const int iw = iref[ip][1];
    const double mt2 = p(i1, 5) * p(i1, 5), mw2 = p(iw, 5) * p(iw, 5);
    wtmax = (mt2 * mt2 - mw2 * mw2) / 8;
    // That maximum is the one of the two-body decay.  The fermion enters with its momentum
    // after its own shower, and when the shower has left it soft the weight stays far below
    // it for every W decay axis: the acceptance falls with the fermion's energy, without
    // limit.  In the W rest frame the massless products are (mW/2)(1, +-n), so for every axis
    // n (t.f) <= (mW/2)(E_t + |p_t|) and (f'.b) <= (mW/2)(E_b + |p_b|).  The smaller of the two
    // bounds samples the same density, proportional to WT, and keeps the acceptance above
    // about a sixth however soft the fermion; for the unshowered decay the first is the
    // smaller, so the decay itself is drawn as before.
    const double mframe2 = dot(iw, iw);
    if (mframe2 > 0) {
      const double mframe = std::sqrt(mframe2);
      auto reach = [&](int r) {
        const double e = dot(r, iw) / mframe;
        return e + std::sqrt(std::max(0.0, e * e - dot(r, r)));
      };
      wtmax = std::min(wtmax, 0.25 * mw2 * reach(i1) * reach(i4));
    }
  }
}

bool ResonanceDecay::finish() {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  // Every decayed resonance opens a step: without room for all of them the step is dropped
  // whole, its resonances left undecayed.
  int opened = 0;
  for (int jt = 1; jt <= jtmax; ++jt) opened += kdcy[jt] != 0 ? 1 : 0;
  if (np + opened > kMaxSteps) {
    drop_step();
    give_up(11, "(PYRESD:) no more room in IREF");
    return false;
  }
  for (int jt = 1; jt <= jtmax; ++jt) {
    if (kdcy[jt] == 0) continue;
    id = iref[ip][jt];
    const int last = nsd[jt] + (kfl3[jt] != 0 ? 3 : 2);
    for (int j : {1, 2, 3, 5}) dpmo[j] = p(id, j);
    dpmo[4] =
        std::sqrt(dpmo[1] * dpmo[1] + dpmo[2] * dpmo[2] + dpmo[3] * dpmo[3] + dpmo[5] * dpmo[5]);
    pyrobo(nsd[jt] + 1, last, std::acos(cthe[jt]), phi[jt], dpmo[1] / dpmo[4], dpmo[2] / dpmo[4],
           dpmo[3] / dpmo[4]);

    // The resonance decayed; its products point back to it.
    k(id, 1) += 10;
    if (kcqm[jt] == 0) {
      k(id, 4) = nsd[jt] + 1;
      k(id, 5) = last;
    }
    for (int i = nsd[jt] + 1; i <= last; ++i) k(i, 3) = id;

    // Final-state shower of the partons and leptons among the products.
    nshbef = pyjets.n;
    kfl1a = std::abs(kfl1[jt]);
    kfl2a = std::abs(kfl2[jt]);
    kfl3a = std::abs(kfl3[jt]);
    ishow1 = kfl1a <= 22 ? 1 : 0;
    ishow2 = kfl2a <= 22 ? 1 : 0;
    ishow3 = kfl3[jt] != 0 && kfl3a <= 22 ? 1 : 0;
    if (ishow1 + ishow2 + ishow3 > 0) {
      if (kfl3[jt] == 0) {
        pyshow(nsd[jt] + 1, nsd[jt] + 2, p(id, 5));
      } else {
        nsd1 = nsd[jt] + 1;
        nsd2 = nsd[jt] + 2;
        if (ishow1 == 0 && ishow3 == 1) nsd1 = nsd[jt] + 3;
        if (ishow1 == 1 && ishow2 == 0 && ishow3 == 1) nsd2 = nsd[jt] + 3;
        double q[4] = {0, 0, 0, 0};
        for (int j = 1; j <= 3; ++j) q[j] = p(nsd1, j) + p(nsd2, j);
        const double e = p(nsd1, 4) + p(nsd2, 4);
        pmshow = std::sqrt(std::max(0.0, e * e - q[1] * q[1] - q[2] * q[2] - q[3] * q[3]));
        pyshow(nsd1, nsd2, pmshow);
      }
    }
    nshaft = pyjets.n;

    // Where the products ended up after the shower.
    nsd1 = nsd[jt] + 1;
    nsd2 = nsd[jt] + 2;
    nsd3 = nsd[jt] + 3;
    if (nshaft > nshbef) {
      auto follow = [&](int& entry, int not1, int not2) {
        if (k(entry, 1) <= 10) return;
        const int code = k(entry, 2);
        for (int i = nshbef + 1; i <= nshaft; ++i)
          if (k(i, 1) < 10 && k(i, 2) == code && i != not1 && i != not2) entry = i;
      };
      follow(nsd1, 0, 0);
      follow(nsd2, nsd1, 0);
      if (kfl3[jt] != 0) follow(nsd3, nsd1, nsd2);
    }

    // The products form the system of a later step.
    ++np;
    iref[np][1] = nsd1;
    iref[np][2] = nsd2;
    iref[np][3] = kfl3[jt] != 0 ? nsd3 : 0;
    for (int j = 4; j <= 6; ++j) iref[np][j] = 0;
    iref[np][7] = k(iref[ip][jt], 2);
    iref[np][8] = iref[ip][jt];
  }
  return true;
}

} // namespace voran
