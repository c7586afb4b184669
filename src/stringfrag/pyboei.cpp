// Bose-Einstein correlations: the momenta of pairs of identical mesons are pulled together by
// an amount that depends on their relative momentum, then all momenta are rescaled so that the
// total energy stays what it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
constexpr int species[10] = {0, 211, -211, 111, 321, -321, 130, 310, 221, 331};
} // namespace

void pyboei(int nsav) {
  const auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  auto& n = pyjets.n;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  if ((mstj(51) != 1 && mstj(51) != 2) || n - nsav < 2) return;
  auto live = [&](int i) { return k(i, 1) >= 1 && k(i, 1) <= 10; };

  // Leptons and photons from lepton or boson decays are left out.
  for (int i = 1; i <= n; ++i) {
    const int kfa = std::abs(k(i, 2));
    const int m = k(i, 3);
    if (k(i, 1) <= 10 && ((kfa >= 11 && kfa <= 20) || kfa == 22) && m > 0 && m <= Pyjets::mxrows) {
      const int kma = std::abs(k(m, 2));
      if (kma >= 11 && kma <= 80) k(i, 1) = -k(i, 1);
    }
  }
  double dps[5] = {0, 0, 0, 0, 0};
  for (int i = 1; i <= n; ++i)
    if (live(i))
      for (int j = 1; j <= 4; ++j) dps[j] += p(i, j);
  auto restore = [&] {
    for (int i = 1; i <= n; ++i)
      if (k(i, 1) < 0) k(i, 1) = -k(i, 1);
  };
  // No existing particle: there is no frame to work in, the event stays as it is.
  if (!(dps[4] > 0)) return restore();
  pyrobo(0, 0, 0, 0, -dps[1] / dps[4], -dps[2] / dps[4], -dps[3] / dps[4]);
  double pecm = 0;
  for (int i = 1; i <= n; ++i)
    if (live(i)) pecm += p(i, 4);
  auto back = [&] {
    pyrobo(0, 0, 0, 0, dps[1] / dps[4], dps[2] / dps[4], dps[3] / dps[4]);
    restore();
  };

  // Scratch lines per species: the particle and its accumulated shift.
  int nbe[10] = {};
  nbe[0] = n + mstu(3);
  const int nspec = std::max(0, std::min(9, mstj(52)));
  for (int ibe = 1; ibe <= 9; ++ibe) nbe[ibe] = nbe[ibe - 1];
  for (int ibe = 1; ibe <= nspec; ++ibe) {
    nbe[ibe] = nbe[ibe - 1];
    for (int i = nsav + 1; i <= n; ++i) {
      if (k(i, 2) != species[ibe] || !live(i)) continue;
      if (nbe[ibe] >= mstu(4) - mstu(32) - 5 || nbe[ibe] + 1 > Pyjets::mxrows) {
        pyerrm(11, "(PYBOEI:) no more memory left in PYJETS");
        return back();
      }
      ++nbe[ibe];
      k(nbe[ibe], 1) = i;
      for (int j = 1; j <= 3; ++j) p(nbe[ibe], j) = 0;
    }
  }
  for (int ibe = nspec + 1; ibe <= 9; ++ibe) nbe[ibe] = nbe[nspec];
  if (nbe[nspec] - nbe[0] <= 1) return back();

  double bei[101] = {};
  double qdel = 0, pmhq = 0;
  int nbin = 0;
  for (int ibe = 1; ibe <= nspec; ++ibe) {
    // Correlation table, one per group of species.
    if (ibe == 1 || ibe == 4 || ibe >= 8) {
      const int last = ibe == 1 ? 3 : ibe == 4 ? 7 : ibe;
      bool needed = false;
      for (int jbe = ibe; jbe <= std::min(last, nspec); ++jbe)
        if (nbe[jbe] - nbe[jbe - 1] >= 2) needed = true;
      if (needed) {
        const int kfm = ibe <= 3 ? 211 : ibe <= 7 ? 321 : species[ibe];
        pmhq = 2 * pymass(kfm);
        qdel = 0.1 * std::min(pmhq, parj(93));
        double beex = 0, bert = 0;
        if (mstj(51) == 1) {
          nbin = std::min(100, static_cast<int>(std::lround(9 * parj(93) / qdel)));
          beex = std::exp(0.5 * qdel / parj(93));
          bert = std::exp(-qdel / parj(93));
        } else {
          nbin = std::min(100, static_cast<int>(std::lround(3 * parj(93) / qdel)));
        }
        for (int ibin = 1; ibin <= nbin; ++ibin) {
          const double qbin = qdel * (ibin - 0.5);
          bei[ibin] =
              qdel * (qbin * qbin + qdel * qdel / 12) / std::sqrt(qbin * qbin + pmhq * pmhq);
          if (mstj(51) == 1) {
            beex *= bert;
            bei[ibin] *= beex;
          } else {
            bei[ibin] *= std::exp(-(qbin / parj(93)) * (qbin / parj(93)));
          }
          if (ibin >= 2) bei[ibin] += bei[ibin - 1];
        }
      }
    }
    // Pairs of this species.
    for (int i1m = nbe[ibe - 1] + 1; i1m <= nbe[ibe] - 1; ++i1m) {
      const int i1 = k(i1m, 1);
      for (int i2m = i1m + 1; i2m <= nbe[ibe]; ++i2m) {
        const int i2 = k(i2m, 1);
        const double se = p(i1, 4) + p(i2, 4);
        double q2old = se * se;
        for (int j = 1; j <= 3; ++j) q2old -= (p(i1, j) + p(i2, j)) * (p(i1, j) + p(i2, j));
        q2old = std::max(0.0, q2old - (p(i1, 5) + p(i2, 5)) * (p(i1, 5) + p(i2, 5)));
        const double qold = std::sqrt(q2old);
        if (qold < 0.001 * qdel) continue;
        double qmov = 0;
        if (qold <= qdel) {
          qmov = qold / 3;
        } else if (qold < (nbin - 0.1) * qdel) {
          const double rbin = qold / qdel;
          const int ibin = static_cast<int>(rbin);
          const double rinp =
              (rbin * rbin * rbin - ibin * ibin * ibin) / (3 * ibin * (ibin + 1) + 1);
          qmov = (bei[ibin] + rinp * (bei[ibin + 1] - bei[ibin])) * std::sqrt(q2old + pmhq * pmhq) /
                 q2old;
        } else {
          qmov = bei[nbin] * std::sqrt(q2old + pmhq * pmhq) / q2old;
        }
        const double q2new = q2old * std::pow(qold / (qold + 3 * parj(92) * qmov), 2.0 / 3.0);
        const double hc1 = se * se - (q2old - q2new);
        const double de = p(i1, 4) - p(i2, 4);
        const double hc2 = (q2old - q2new) * de * de;
        const double den = hc1 * q2old - hc2;
        // A degenerate pair leaves the whole event unshifted (no shift is applied yet).
        if (!(den > 0) || hc1 * q2new < 0) return back();
        const double ha = 0.5 * (1 - std::sqrt(hc1 * q2new / den));
        for (int j = 1; j <= 3; ++j) {
          const double pd = ha * (p(i2, j) - p(i1, j));
          p(i1m, j) += pd;
          p(i2m, j) -= pd;
        }
      }
    }
  }

  auto energy = [&](int i) {
    p(i, 4) =
        std::sqrt(p(i, 5) * p(i, 5) + p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3));
  };
  for (int im = nbe[0] + 1; im <= nbe[nspec]; ++im) {
    const int i = k(im, 1);
    for (int j = 1; j <= 3; ++j) p(i, j) += p(im, j);
    energy(i);
  }
  // Common momentum scale that restores the total energy: Newton steps on the sum of the
  // energies (one step leaves an error of second order in the shifts, so it is repeated).
  for (int neco = 0; neco < 20; ++neco) {
    double pes = 0, pqs = 0;
    for (int i = 1; i <= n; ++i)
      if (live(i)) {
        pes += p(i, 4);
        pqs += p(i, 5) * p(i, 5) / p(i, 4);
      }
    if (!(pes - pqs > 0) || std::abs(pecm - pes) <= 1e-13 * pecm) break;
    const double fac = (pecm - pqs) / (pes - pqs);
    for (int i = 1; i <= n; ++i)
      if (live(i)) {
        for (int j = 1; j <= 3; ++j) p(i, j) *= fac;
        energy(i);
      }
  }
  back();
}

} // namespace voran
