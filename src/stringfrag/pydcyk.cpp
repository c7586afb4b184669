// Flavour steps of partonic decays: the flavour choice of the string breaks, with the whole
// popcorn chain of a new baryon-antibaryon pair generated at once and its mesons handed out
// one per call from the diquark end.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// Restarts of the flavour step (rejected chains and steps) before the call gives up.
constexpr int kMaxRestarts = 10000;
} // namespace

void pydcyk(int kfl1, int kfl2, int& kfl3, int& kf) {
  auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  const auto& parf = pydat2.parf;
  const auto& pmas = pydat2.pmas;
  if (mstj(12) < 2) {
    pykfdi(kfl1, kfl2, kfl3, kf);
    mstu(124) = kfl3;
    return;
  }
  kfl3 = 0;
  kf = 0;
  if (kfl1 == 0) return;
  const int kf1a = std::abs(kfl1);
  const int kf2a = std::abs(kfl2);
  constexpr int nsto = 130;
  const int nmax = std::min(mstu(125), 10);
  const int irank = kf1a <= 10 || kf1a >= 10000 ? 1 : 0;

  if (kf2a != 0) {
    if (mstu(121) > 0) {
      mstu(121) = 0;
      return;
    }
    pykfdi(kfl1, kfl2, kfl3, kf);
    return;
  }
  if (kf1a > 10 && mstu(121) > 0) {
    const int slot = std::min(mstu(121), 10);
    kf = mstu(nsto + slot);
    kfl3 = -kfl1;
    --mstu(121);
    return;
  }

  for (int restart = 0; restart < kMaxRestarts; ++restart) {
    // New flavour step; a rejected step is repeated.
    for (int rep = 0; rep < kMaxRestarts; ++rep) {
      pykfdi(kfl1, 0, kfl3, kf);
      if (mstu(121) != -1) break;
    }
    mstu(124) = kfl3;
    if (kf == 0 || std::abs(kfl3) <= 10) return;

    int nmes = 0;
    int kfm = 0;
    if (mstj(12) <= 3) {
      if (mstu(121) == 0) return;
      nmes = 1;
      const int kfprev = -kfl3;
      pykfdi(kfprev, 0, kfl3, kfm);
      if (std::abs(kfl3) <= 10) {
        kfl3 = -kfprev;
        return;
      }
      if (nmes <= nmax) mstu(nsto + mstu(121) + 1) = kfm;
    } else {
      double gb = 2;
      if (irank != 0) {
        double z = 0;
        pyzdis(1, 2103, 5.0, z);
        gb = 3 * (1 - z) / z;
        if (pyr(0) > 1 - std::pow(parf(192), gb)) {
          mstu(121) = 0;
          continue;
        }
      }
      if (mstu(121) == 0) return;
      nmes = mstu(121);
      double px3 = 0, py3 = 0;
      pyptdi(1, px3, py3);
      double x = 1, popm = 0, g = gb, popg = gb;
      bool rejected = false;
      for (int link = 0; link <= nmes + 10; ++link) {
        const int kfprev = -kfl3;
        const double px1 = -px3, py1 = -py3;
        pykfdi(kfprev, 0, kfl3, kfm);
        if (mstu(121) == -1) {
          rejected = true;
          break;
        }
        pyptdi(kfl3, px3, py3);
        const double pmm = pymass(kfm);
        const double pm = pmm * pmm + (px1 + px3) * (px1 + px3) + (py1 + py3) * (py1 + py3);
        double z = 0;
        pyzdis(kfprev, kfl3, pm, z);
        g = (1 - z) * (g + pm / z);
        x = (1 - z) * x;
        double ptst = 1, gtst = 1;
        const double rtst = pyr(0);
        if (mstj(12) > 4) {
          const double popmn = std::sqrt(std::max(0.0, (1 - x) * (g / x - gb)));
          const int kc = pycomp(kfm);
          ptst = std::exp((pmas(kc, 1) + popm - pmas(kc, 3) - popmn) * parf(193));
          popm = popmn;
        }
        if (irank != 0) {
          const double popgn = x * gb;
          gtst = (1 - std::pow(parf(192), popgn)) / (1 - std::pow(parf(192), popg));
          popg = popgn;
        }
        if (rtst > ptst * gtst) {
          mstu(121) = rtst > ptst ? -1 : 0;
          rejected = true;
          break;
        }
        if (nmes <= nmax) mstu(nsto + mstu(121) + 1) = kfm;
        if (mstu(121) <= 0) break;
      }
      if (rejected) continue;
    }
    if (nmes > nmax) {
      kf = 0;
      kfl3 = 0;
      return;
    }
    mstu(121) = nmes;
    return;
  }
  pyerrm(14, "(PYDCYK:) caught in infinite loop");
  kf = 0;
  kfl3 = 0;
}

} // namespace voran
