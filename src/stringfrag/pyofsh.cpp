// Off-shell masses of the two products of a resonance decay: Breit-Wigner masses within the
// products' allowed ranges, accepted with the two-body phase space and, for Higgs decays into
// gauge-boson pairs and extra gauge bosons into gauge or Higgs bosons, a matrix-element factor.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyint1.hpp"
#include "records/pypars.hpp"
#include "records/pysubs.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// Mass pairs drawn before the choice gives up as if no masses were allowed.
constexpr int kMaxMassDraws = 10000;
} // namespace

void pyofsh(int mofsh, int kfmo, int kfd1, int kfd2, double pmmo, double& ret1, double& ret2) {
  const auto& ckin = pysubs.ckin;
  const auto& parp = pypars.parp;
  const double parj64 = pydat1.parj(64);
  pyint1.mint(51) = 0;

  const int kfd[3] = {0, std::abs(kfd1), std::abs(kfd2)};
  const int meql = kfd[1] == kfd[2] ? 1 : 0;
  int mlm = 0;
  if (meql == 1) mlm = static_cast<int>(1.5 + pyr(0));
  const int kfma = std::abs(kfmo);
  auto gauge = [](int kf) { return kf == 23 || kf == 24; };
  auto higgs = [](int kf) { return kf == 25 || kf == 35 || kf == 36; };
  int mmed = 0;
  if (higgs(kfmo) && meql == 1 && gauge(kfd[1])) mmed = 1;
  if ((kfmo == 32 || kfma == 34) && gauge(kfd[1]) && gauge(kfd[2])) mmed = 2;
  if ((kfmo == 32 || kfma == 34) && higgs(kfd[2])) mmed = 3;

  double pmd[3] = {}, pgd[3] = {}, pmg[3] = {}, rmg[3] = {}, pml[3] = {}, pmu[3] = {};
  double atl[3] = {}, atu[3] = {};
  int mbw[3] = {};
  for (int i = 1; i <= 2; ++i) {
    const int kc = pycomp(kfd[i]);
    if (kc > 0) {
      pmd[i] = pydat2.pmas(kc, 1);
      pgd[i] = pydat2.pmas(kc, 2);
    }
    if (pgd[i] < parp(41)) {
      mbw[i] = 0;
      pmg[i] = pmd[i];
      rmg[i] = (pmd[i] / pmmo) * (pmd[i] / pmmo);
    } else {
      mbw[i] = 1;
    }
  }
  auto bw_variable = [&](int i, double m) {
    return std::atan((m * m - pmd[i] * pmd[i]) / (pmd[i] * pgd[i]));
  };

  // Allowed ranges of the Breit-Wigner products.
  for (int i = 1; i <= 2; ++i) {
    if (mbw[i] != 1) continue;
    const int other = 3 - i;
    if (mofsh == 2) {
      const int ilm = mlm == 2 ? 3 - i : i;
      pml[i] = std::max(ckin(43 + 2 * ilm), parp(42));
      pmu[i] = pmmo - std::max(ckin(49 - 2 * ilm), parp(42));
      if (ckin(44 + 2 * ilm) > ckin(43 + 2 * ilm)) pmu[i] = std::min(pmu[i], ckin(44 + 2 * ilm));
    } else {
      pml[i] = std::max(ckin(48 + i), parp(42));
      pmu[i] = pmmo - std::max(ckin(51 - i), parp(42));
    }
    if (mbw[other] == 0) pmu[i] = std::min(pmu[i], pmmo - pmd[other]);
    if (i == mlm) pmu[i] = std::min(pmu[i], 0.5 * pmmo);
    if (pmu[i] < pml[i] + parj64) {
      mbw[i] = -1;
    } else {
      atl[i] = bw_variable(i, pml[i]);
      atu[i] = bw_variable(i, pmu[i]);
    }
  }
  auto fail = [] {
    pyerrm(3, "(PYOFSH:) no allowed decay product masses");
    pyint1.mint(51) = 1;
  };
  if (mbw[1] == -1 || mbw[2] == -1 || (mbw[1] == 0 && mbw[2] == 0)) return fail();

  for (int draw = 0; draw < kMaxMassDraws; ++draw) {
    for (int i = 1; i <= 2; ++i) {
      if (mbw[i] != 1) continue;
      const double m2 =
          pmd[i] * pmd[i] + pmd[i] * pgd[i] * std::tan(atl[i] + pyr(0) * (atu[i] - atl[i]));
      pmg[i] = std::min(pmu[i], std::max(pml[i], std::sqrt(std::max(0.0, m2))));
      rmg[i] = (pmg[i] / pmmo) * (pmg[i] / pmmo);
    }
    if (meql == 1 && pmg[mlm] > pmg[3 - mlm]) continue;
    if (pmg[1] + pmg[2] + parj64 > pmmo) continue;
    const double r1 = rmg[1], r2 = rmg[2];
    const double lam = std::sqrt(std::max(0.0, (1 - r1 - r2) * (1 - r1 - r2) - 4 * r1 * r2));
    double w = lam;
    if (mmed == 1) w = lam * ((1 - r1 - r2) * (1 - r1 - r2) + 8 * r1 * r2);
    if (mmed == 2) w = lam * lam * lam * (1 + 10 * r1 + 10 * r2 + r1 * r1 + r2 * r2 + 10 * r1 * r2);
    if (mmed == 3) w = lam * (r1 + lam * lam / 12);
    if (pyr(0) > w) continue;
    ret1 = pmg[1];
    ret2 = pmg[2];
    return;
  }
  fail();
}

} // namespace voran
