// Two-body storage: two particles or partons of given codes back to back along the z axis in
// their rest frame of total energy PECM, from row IP on.
#include <algorithm>
#include <cmath>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void py2ent(int ip, int kf1, int kf2, double pecm) {
  auto& mstu = pydat1.mstu;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  mstu(28) = 0;
  if (mstu(12) >= 1) pylist(0);
  const int ipa = std::max(1, ip);
  if (ipa >= mstu(4) || ipa + 1 > Pyjets::mxrows)
    pyerrm(21, "(PY2ENT:) writing outside PYJETS memory");
  const int kc1 = pycomp(kf1), kc2 = pycomp(kf2);
  if (kc1 == 0 || kc2 == 0) {
    // No table row to take a colour or mass from: nothing is stored.
    pyerrm(12, "(PY2ENT:) unknown flavour code");
    return;
  }

  // Masses: from the record (MSTU(10) = 1), the table (2 and above) or none (0).
  double pm1 = 0, pm2 = 0;
  if (mstu(10) == 1) {
    pm1 = p(ipa, 5);
    pm2 = p(ipa + 1, 5);
  } else if (mstu(10) >= 2) {
    pm1 = pymass(kf1);
    pm2 = pymass(kf2);
  }
  mstu(19) = 0;

  for (int i = ipa; i <= ipa + 1; ++i)
    for (int j = 1; j <= 5; ++j) {
      k(i, j) = 0;
      p(i, j) = 0;
      v(i, j) = 0;
    }
  const bool coloured = pydat2.kchg(kc1, 2) != 0 && pydat2.kchg(kc2, 2) != 0;
  k(ipa, 1) = coloured ? 2 : 1;
  k(ipa + 1, 1) = 1;
  k(ipa, 2) = kf1;
  k(ipa + 1, 2) = kf2;

  // Momentum of either body; none when the energy does not cover the masses.
  double pa = 0;
  if (pecm <= pm1 + pm2) {
    pyerrm(13, "(PY2ENT:) energy smaller than sum of masses");
  } else {
    const double a = pecm * pecm - pm1 * pm1 - pm2 * pm2;
    pa = std::sqrt(std::max(0.0, a * a - 4 * pm1 * pm1 * pm2 * pm2)) / (2 * pecm);
  }
  p(ipa, 3) = pa;
  p(ipa, 4) = std::sqrt(pm1 * pm1 + pa * pa);
  p(ipa, 5) = pm1;
  p(ipa + 1, 3) = -pa;
  p(ipa + 1, 4) = std::sqrt(pm2 * pm2 + pa * pa);
  p(ipa + 1, 5) = pm2;
  pyjets.n = ipa + 1;
}

} // namespace voran
