// Record editing of the string-fragmentation package: single entries, string joining,
// rotation and boost of ranges of rows.
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void py1ent(int ip, int kf, double pe, double the, double phi) {
  auto& mstu = pydat1.mstu;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  mstu(28) = 0;
  if (mstu(12) >= 1) pylist(0);
  const int ipa = std::max(1, std::abs(ip));
  if (ipa > mstu(4) || ipa > pyjets.mxrows) pyerrm(21, "(PY1ENT:) writing outside PYJETS memory");
  if (pycomp(kf) == 0) pyerrm(12, "(PY1ENT:) unknown flavour code");
  double pm = 0;
  if (mstu(10) == 1) pm = p(ipa, 5);
  if (mstu(10) >= 2) pm = pymass(kf);
  for (int j = 1; j <= 5; ++j) {
    k(ipa, j) = 0;
    p(ipa, j) = 0;
    v(ipa, j) = 0;
  }
  k(ipa, 1) = ip < 0 ? 2 : 1;
  k(ipa, 2) = kf;
  p(ipa, 5) = pm;
  p(ipa, 4) = std::max(pe, pm);
  const double pa = std::sqrt(std::max(0.0, p(ipa, 4) * p(ipa, 4) - pm * pm));
  p(ipa, 1) = pa * std::sin(the) * std::cos(phi);
  p(ipa, 2) = pa * std::sin(the) * std::sin(phi);
  p(ipa, 3) = pa * std::cos(the);
  pyjets.n = ipa;
  if (ip == 0) pyexec();
}

void pyjoin(int njoin, std::span<const int> ijoin) {
  const auto& k = pyjets.k;
  const int m = pydat1.mstu(5);
  auto refuse = [] { pyerrm(12, "(PYJOIN:) given entries can not be joined by one string"); };
  if (njoin < 2 || static_cast<int>(ijoin.size()) < njoin) return refuse();
  auto colour_class = [&](int i) {
    const int kc = pycomp(k(i, 2));
    return kc == 0 ? 0 : pydat2.kchg(kc, 2) * (k(i, 2) >= 0 ? 1 : -1);
  };
  for (int iin = 0; iin < njoin; ++iin) {
    const int i = ijoin[iin];
    if (i < 1 || i > pyjets.n || i > pyjets.mxrows || k(i, 1) < 1 || k(i, 1) > 3) return refuse();
    const int kq = colour_class(i);
    if (kq == 0) return refuse();
    if (iin != 0 && iin != njoin - 1 && kq != 2) return refuse();
  }
  // Ends: a quark-like with an antiquark-like end, or two gluons.
  const int i1 = ijoin[0], i2 = ijoin[njoin - 1];
  const int kqs = colour_class(i1);
  const int kq2 = colour_class(i2);
  if ((kqs == 2) != (kq2 == 2)) return refuse();
  if (kqs != 2 && kqs + kq2 != 0) return refuse();
  int kcs = 4;
  if (kqs == -1) kcs = 5;
  if (kqs == 2) kcs = static_cast<int>(4.5 + pyr(0));
  auto& kw = pyjets.k;
  for (int iin = 0; iin < njoin; ++iin) {
    const int i = ijoin[iin];
    const int next = ijoin[(iin + 1) % njoin];
    const int prev = ijoin[(iin + njoin - 1) % njoin];
    kw(i, 1) = 3;
    kw(i, kcs) = m * next;
    kw(i, 9 - kcs) = m * prev;
  }
  if (kqs != 2) {
    kw(i1, 9 - kcs) = 0;
    kw(i2, kcs) = 0;
  }
}

void pyrobo(int imi, int ima, double the, double phi, double bex, double bey, double bez) {
  auto& mstu = pydat1.mstu;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  int imin = std::max(1, imi);
  if (mstu(1) >= 1) imin = mstu(1);
  int imax = ima < 1 ? pyjets.n : ima;
  if (mstu(2) >= 1) imax = mstu(2);
  if (imin > mstu(4) || imax > mstu(4) || imax > pyjets.mxrows) {
    pyerrm(11, "(PYROBO:) range outside PYJETS memory");
    return;
  }
  if (mstu(33) != 0) {
    for (int i = imin; i <= imax; ++i)
      for (int j = 1; j <= 5; ++j) v(i, j) = 0;
    mstu(33) = 0;
  }
  if (the * the + phi * phi > 1e-20) {
    const double ct = std::cos(the), st = std::sin(the), cp = std::cos(phi), sp = std::sin(phi);
    const double rot[3][3] = {{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0, ct}};
    for (int i = imin; i <= imax; ++i) {
      if (k(i, 1) <= 0) continue;
      for (auto* a : {&p, &v}) {
        const double x[3] = {(*a)(i, 1), (*a)(i, 2), (*a)(i, 3)};
        for (int r = 0; r < 3; ++r)
          (*a)(i, r + 1) = rot[r][0] * x[0] + rot[r][1] * x[1] + rot[r][2] * x[2];
      }
    }
  }
  double b2 = bex * bex + bey * bey + bez * bez;
  if (b2 > 1e-20) {
    const double bmax = 1 - 1e-12;
    if (b2 > bmax * bmax) {
      pyerrm(3, "(PYROBO:) boost vector too large");
      const double f = bmax / std::sqrt(b2);
      bex *= f;
      bey *= f;
      bez *= f;
      b2 = bex * bex + bey * bey + bez * bez;
    }
    const double ga = 1 / std::sqrt(1 - b2);
    for (int i = imin; i <= imax; ++i) {
      if (k(i, 1) <= 0) continue;
      for (auto* a : {&p, &v}) {
        const double bp = bex * (*a)(i, 1) + bey * (*a)(i, 2) + bez * (*a)(i, 3);
        const double gbp = ga * (ga * bp / (1 + ga) + (*a)(i, 4));
        (*a)(i, 1) += gbp * bex;
        (*a)(i, 2) += gbp * bey;
        (*a)(i, 3) += gbp * bez;
        (*a)(i, 4) = ga * ((*a)(i, 4) + bp);
      }
    }
  }
}

} // namespace voran
