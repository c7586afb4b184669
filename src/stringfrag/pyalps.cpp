// Running couplings of the string-fragmentation package: the strong coupling alpha_s(Q2) at
// first or second order with flavour thresholds, and the electromagnetic coupling alpha_em(Q2)
// with the vacuum polarisation of leptons and hadrons.  The modes and parameters are the
// package's own (MSTU(101..118), PARU(101..118)), so that one setting governs every caller.
#include <algorithm>
#include <cmath>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

double pyalps(double q2) {
  auto& mstu = pydat1.mstu;
  auto& paru = pydat1.paru;
  const double pi = paru(1);

  if (mstu(111) <= 0) {
    // Fixed coupling; the Lambda left for the caller is the one at which a first-order
    // coupling takes this value at Q2 (0 for a coupling switched off).
    const double alps = paru(111);
    mstu(118) = mstu(112);
    paru(117) = 0.2;
    if (q2 > 0.04)
      paru(117) =
          alps > 0 ? std::sqrt(q2) * std::exp(-6 * pi / ((33 - 2 * mstu(112)) * alps)) : 0.0;
    paru(118) = alps;
    return alps;
  }

  double q2eff = q2;
  if (mstu(115) >= 2) q2eff = std::max(q2, paru(114));
  int nf = mstu(112);
  double alam2 = paru(112) * paru(112);
  // Flavour thresholds at PARU(113) m_q^2, Lambda matched so that the first-order coupling is
  // continuous across each; NF moves monotonically between the floor and the ceiling.
  const int nf_floor = std::max(2, mstu(113));
  const int nf_ceiling = std::min(8, mstu(114));
  while (nf > nf_floor) {
    const double m = pydat2.pmas(nf, 1);
    const double q2thr = paru(113) * m * m;
    if (!(q2eff < q2thr)) break;
    --nf;
    alam2 *= std::pow(q2thr / alam2, 2.0 / (33 - 2 * nf));
  }
  while (nf < nf_ceiling) {
    const double m = pydat2.pmas(nf + 1, 1);
    const double q2thr = paru(113) * m * m;
    if (!(q2eff > q2thr)) break;
    ++nf;
    alam2 *= std::pow(alam2 / q2thr, 2.0 / (33 - 2 * nf));
  }
  if (mstu(115) == 1) q2eff += alam2;
  paru(117) = std::sqrt(alam2);

  const double b0 = (33 - 2 * nf) / 6.0;
  const double algq = std::log(std::max(1.0001, q2eff / alam2));
  double alps;
  if (mstu(111) == 1) {
    alps = std::min(paru(115), paru(2) / (b0 * algq));
  } else {
    const double b1 = (153 - 19 * nf) / 6.0;
    alps =
        std::min(paru(115), paru(2) / (b0 * algq) * (1 - b1 * std::log(algq) / (b0 * b0 * algq)));
  }
  mstu(118) = nf;
  paru(118) = alps;
  return alps;
}

double pyalem(double q2) {
  auto& mstu = pydat1.mstu;
  auto& paru = pydat1.paru;
  const double aempi = paru(101) / (3 * paru(1));

  double rpigg = 0;
  if (mstu(101) <= 0 || q2 < 2e-6) {
    rpigg = 0;
  } else if (mstu(101) == 2) {
    // Two fixed values with a step at PARU(104).
    rpigg = q2 < paru(104) ? 0.0 : 1 - paru(101) / paru(103);
  } else if (q2 < 0.09) {
    rpigg = aempi * (13.4916 + std::log(q2)) + 0.00835 * std::log(1 + q2);
  } else if (q2 < 9) {
    rpigg = aempi * (16.32 + 2 * std::log(q2)) + 0.00238 * std::log(1 + 3.927 * q2);
  } else if (q2 < 1e4) {
    rpigg = aempi * (13.4955 + 3 * std::log(q2)) + 0.00165 + 0.00299 * std::log(1 + q2);
  } else {
    rpigg = aempi * (13.4955 + 3 * std::log(q2)) + 0.00221 + 0.00293 * std::log(1 + q2);
  }
  const double aem = paru(101) / (1 - rpigg);
  paru(108) = aem;
  return aem;
}

} // namespace voran
