// Minimal version: the partial widths of the resonances computed from their couplings replace
// this.  Until then every resonance takes its widths from its input width and branching ratios,
// PMAS(KC,2)*BRAT*sqrt(SH)/PMAS(KC,1) with the phase-space corrections of the matrix-element
// codes 51 to 53, weighted by the open fractions of its products' own decays; a particle that
// is no resonance gets total width 1 and no channel.
#include <algorithm>
#include <cmath>

#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Phase-space factor of a three-body channel at mass M with product masses a, b, c.
double three_body_factor(double m, double a, double b, double c) {
  const double pma = std::max({a, b, c}), pmc = std::min({a, b, c});
  const double pmb = a + b + c - pma - pmc;
  if (m <= pma + pmb + pmc) return 0;
  const double pmbc = pmb + pmc + 0.5 * (m - pma - pmb - pmc);
  const double m2 = m * m;
  const double pman = pma * pma / m2, pmbn = pmb * pmb / m2, pmcn = pmc * pmc / m2;
  const double pmbcn = pmbc * pmbc / m2;
  const double l1 = (1 - pman - pmbcn) * (1 - pman - pmbcn) - 4 * pman * pmbcn;
  const double l2 = (pmbcn - pmbn - pmcn) * (pmbcn - pmbn - pmcn) - 4 * pmbn * pmcn;
  return std::sqrt(std::max(0.0, l1 * l2)) * ((m - pma) * (m - pma) - (pmb + pmc) * (pmb + pmc)) *
         (1 + 0.25 * (pma + pmb + pmc) / m) / ((1 - pmbcn) * pmbcn * m2);
}

} // namespace

void pywidt(int kflr, double sh, double wdtp[201], double wdte[201][6]) {
  const auto& kchg = pydat2.kchg;
  const auto& pmas = pydat2.pmas;
  const auto& mdcy = pydat3.mdcy;
  const auto& mdme = pydat3.mdme;
  const auto& wids = pyint4.wids;
  const int kfla = std::abs(kflr), kfls = kflr >= 0 ? 1 : -1;
  const int kc = pycomp(kfla);
  const double shr = std::sqrt(sh);
  for (int i = 0; i <= 200; ++i) {
    wdtp[i] = 0;
    for (int m = 0; m <= 5; ++m) wdte[i][m] = 0;
  }
  if (kc == 0 || pyint4.mwid(kc) == 0) {
    wdtp[0] = 1;
    wdte[0][0] = 1;
    return;
  }
  const double pmr = pmas(kc, 1);
  for (int i = 1; i <= std::min(200, mdcy(kc, 3)); ++i) {
    const int idc = mdcy(kc, 2) + i - 1;
    if (mdme(idc, 1) < 0) continue;
    int kfd[4] = {}, kfc[4] = {};
    double pm[4] = {};
    for (int j = 1; j <= 3; ++j) {
      kfd[j] = pydat3.kfdp(idc, j);
      if (kfd[j] == 0) continue;
      kfc[j] = pycomp(kfd[j]);
      if (kfc[j] == 0) continue;
      if (kchg(kfc[j], 3) == 1) kfd[j] *= kfls;
      pm[j] = pmas(kfc[j], 1);
    }
    wdtp[i] = pmas(kc, 2) * pydat3.brat(idc) * shr / pmr;
    const int me = mdme(idc, 2);
    if (me >= 51 && me <= 53 && shr <= pm[1] + pm[2] + pm[3]) {
      wdtp[i] = 0;
    } else if (me == 52 || me == 53) {
      const double a = sh - pm[1] * pm[1] - pm[2] * pm[2];
      const double lam = std::max(0.0, a * a - 4 * pm[1] * pm[1] * pm[2] * pm[2]);
      if (me == 52) {
        wdtp[i] *= kfd[3] == 0 ? std::sqrt(lam) / sh : three_body_factor(shr, pm[1], pm[2], pm[3]);
      } else if (kfd[3] == 0) {
        const double b = pmr * pmr - pm[1] * pm[1] - pm[2] * pm[2];
        wdtp[i] *= std::sqrt(lam / std::max(1e-4, b * b - 4 * pm[1] * pm[1] * pm[2] * pm[2]));
      } else {
        wdtp[i] *= three_body_factor(shr, pm[1], pm[2], pm[3]) /
                   std::max(1e-6, three_body_factor(pmr, pm[1], pm[2], pm[3]));
      }
    }
    wdtp[0] += wdtp[i];
    const int m = mdme(idc, 1);
    if (m <= 0 || m > 5) continue;

    // Open fractions of the products' own decays.
    auto single = [&](int j) {
      if (kfd[j] == 0 || kfc[j] == 0) return 1.0;
      return kfd[j] > 0 ? wids(kfc[j], 2) : wids(kfc[j], 3);
    };
    auto pair = [&](int j) {
      if (kfc[j] == 0) return 1.0;
      if (kchg(kfc[j], 3) == 0) return wids(kfc[j], 1);
      return kfd[j] > 0 ? wids(kfc[j], 4) : wids(kfc[j], 5);
    };
    double wid2 = 1;
    if (kfd[2] == kfd[1]) {
      wid2 = pair(1) * single(3);
    } else if (kfd[2] == -kfd[1]) {
      wid2 = (kfc[1] != 0 ? wids(kfc[1], 1) : 1.0) * single(3);
    } else if (kfd[3] == kfd[1]) {
      wid2 = pair(1) * single(2);
    } else if (kfd[3] == -kfd[1]) {
      wid2 = (kfc[1] != 0 ? wids(kfc[1], 1) : 1.0) * single(2);
    } else if (kfd[3] == kfd[2]) {
      wid2 = pair(2) * single(1);
    } else if (kfd[3] == -kfd[2]) {
      wid2 = (kfc[2] != 0 ? wids(kfc[2], 1) : 1.0) * single(1);
    } else {
      wid2 = single(1) * single(2) * single(3);
    }
    wdte[i][m] = wdtp[i] * wid2;
    wdte[0][m] += wdte[i][m];
    wdte[i][0] = wdte[i][m];
    wdte[0][0] += wdte[i][0];
  }
}

} // namespace voran
