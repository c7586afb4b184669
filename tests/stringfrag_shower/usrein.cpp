// At the first event of a run, 1000 u ubar pairs of 91.2 GeV back to back are showered with the
// start values of the shower switches and fragmented by the driver: every cascade has the
// layout of a showered pair (inputs decayed and pointing to their copies, the system entry,
// final quarks and gluons with colour pointers, photons colourless), keeps charge, flavour and
// four-momentum, and fragments without an error into hadrons and leptons that keep charge and
// four-momentum.  One showered event is listed; " PYSHOW PASSED" when every check holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

constexpr double kPi = std::numbers::pi;

void put(int i, int status, int kf, double e, double the, double phi) {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const double m = pymass(kf);
  const double pa = std::sqrt(e * e - m * m);
  k(i, 1) = status;
  k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) k(i, j) = 0;
  p(i, 1) = pa * std::sin(the) * std::cos(phi);
  p(i, 2) = pa * std::sin(the) * std::sin(phi);
  p(i, 3) = pa * std::cos(the);
  p(i, 4) = e;
  p(i, 5) = m;
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0;
  pyjets.n = i;
}

struct Totals {
  double p[5] = {0, 0, 0, 0, 0};
  int q3 = 0;
  int flav[9] = {};
};
Totals totals(int from, int to) {
  Totals t;
  for (int i = from; i <= to; ++i) {
    if (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10) continue;
    for (int j = 1; j <= 4; ++j) t.p[j] += pyjets.p(i, j);
    const int kf = pyjets.k(i, 2);
    t.q3 += pychge(kf);
    if (std::abs(kf) >= 1 && std::abs(kf) <= 8) t.flav[std::abs(kf)] += kf > 0 ? 1 : -1;
  }
  return t;
}
double gap(const Totals& a, const Totals& b) {
  double d = 0;
  for (int j = 1; j <= 4; ++j) d = std::max(d, std::abs(a.p[j] - b.p[j]) / a.p[4]);
  return d;
}

// The layout of a showered pair in rows 1, 2 with the cascade from row 3 on.
bool layout_ok() {
  const auto& k = pyjets.k;
  const int m5 = pydat1.mstu(5);
  if (pyjets.n == 2) return true; // nothing branched: the record as it was
  bool ok = k(1, 1) == 14 && k(2, 1) == 14 && k(1, 4) % m5 == 4 && k(2, 5) % m5 == 5;
  ok = ok && k(3, 1) == 11 && k(3, 2) == 94 && k(3, 3) == 1 && k(3, 4) == 4 && k(3, 5) == 5;
  for (int i = 4; i <= pyjets.n; ++i) {
    const int a = std::abs(k(i, 2));
    if (k(i, 1) == 14) continue;
    if (a == 22)
      ok = ok && k(i, 1) == 1 && k(i, 4) == 0 && k(i, 5) == 0;
    else
      ok = ok && k(i, 1) == 3 && k(i, 4) % m5 == 0 && k(i, 5) % m5 == 0 && k(i, 4) > 0;
  }
  return ok;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  int bad_shower = 0, bad_frag = 0, showered = 0;
  double worst_shower = 0, worst_frag = 0, partons = 0;
  const int saved_mstj21 = pydat1.mstj(21);
  pydat1.mstj(21) = 2;
  for (int ev = 0; ev < 1000; ++ev) {
    pyjets.n = 0;
    put(1, 2, 2, 45.6, 0.9, 0.3);
    put(2, 1, -2, 45.6, kPi - 0.9, 0.3 + kPi);
    const int ij[2] = {1, 2};
    pyjoin(2, ij);
    const Totals before = totals(1, 2);
    pyshow(1, 2, 91.2);
    const Totals shower = totals(3, pyjets.n);
    bool good = pydat1.mstu(24) == 0 && layout_ok();
    if (pyjets.n > 2) {
      ++showered;
      good = good && shower.q3 == before.q3;
      for (int f = 1; f <= 8; ++f) good = good && shower.flav[f] == before.flav[f];
      worst_shower = std::max(worst_shower, gap(before, shower));
      for (int i = 4; i <= pyjets.n; ++i) partons += pyjets.k(i, 1) == 3 || pyjets.k(i, 1) == 1;
    }
    if (!good) ++bad_shower;
    if (ev == 0) pylist(2);
    pyexec();
    const Totals frag = totals(1, pyjets.n);
    bool fgood = pydat1.mstu(24) == 0 && frag.q3 == before.q3;
    for (int i = 1; i <= pyjets.n; ++i) {
      if (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10) continue;
      const int kc = pycomp(pyjets.k(i, 2));
      if (kc == 0 || pydat2.kchg(kc, 2) != 0) fgood = false;
    }
    worst_frag = std::max(worst_frag, gap(before, frag));
    if (!fgood) ++bad_frag;
  }
  pydat1.mstj(21) = saved_mstj21;
  std::printf(" PYSHOW 1000 u ubar pairs of 91.2 GeV: %d showered, %.1f final partons per shower,"
              " %d failed, largest relative four-momentum change %.2e\n",
              showered, showered > 0 ? partons / showered : 0.0, bad_shower, worst_shower);
  std::printf(" PYSHOW fragmented by the driver: %d failed, largest relative four-momentum change"
              " %.2e\n",
              bad_frag, worst_frag);
  ok = bad_shower == 0 && bad_frag == 0 && showered > 990 && worst_shower < 1e-10 &&
       worst_frag < 1e-10;
  pyjets.n = 0;
  if (ok)
    std::printf(" PYSHOW PASSED\n");
  else
    std::printf(" PYSHOW FAILED\n");
  std::fflush(stdout);
}

} // namespace voran
