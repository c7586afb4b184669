// At the first event of a run, 1000 events each of seven kinds of parton systems (u ubar,
// u g ubar, a g g g loop, u against (ud), (ud) against (ubar dbar), a three-quark junction
// system and two strings in one record) go through the fragmentation driver with decays on:
// every event conserves charge, baryon number and four-momentum, leaves no parton and reports
// no error.  One event is listed; " PYEXEC PASSED" when every check holds.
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

int baryon3(int kf) {
  const int a = std::abs(kf);
  int b = 0;
  if (a >= 1 && a <= 8) b = 1;
  if (a > 1000 && a < 10000 && (a / 10) % 10 == 0) b = 2;
  if (a > 1000 && a < 10000 && (a / 10) % 10 != 0) b = 3;
  return kf >= 0 ? b : -b;
}

void put(int i, int status, int kf, double e, double the, double phi) {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const double m = status == 41 || kf == 21 ? 0.0 : pymass(kf);
  const double pa = status == 41 ? 0.0 : std::sqrt(e * e - m * m);
  k(i, 1) = status;
  k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) k(i, j) = 0;
  p(i, 1) = pa * std::sin(the) * std::cos(phi);
  p(i, 2) = pa * std::sin(the) * std::sin(phi);
  p(i, 3) = pa * std::cos(the);
  p(i, 4) = status == 41 ? 0.0 : e;
  p(i, 5) = m;
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0;
  pyjets.n = i;
}

void fill(int kind) {
  pyjets.n = 0;
  switch (kind) {
  case 0: put(1, 2, 2, 10, 0, 0), put(2, 1, -2, 10, kPi, 0); break;
  case 1:
    put(1, 2, 2, 10, 0, 0), put(2, 2, 21, 10, 2 * kPi / 3, 0), put(3, 1, -2, 10, 4 * kPi / 3, 0);
    break;
  case 2:
    put(1, 2, 21, 10, 0, 0), put(2, 2, 21, 10, 2 * kPi / 3, 0);
    put(3, 1, 21, 10, 4 * kPi / 3, 0);
    break;
  case 3: put(1, 2, 2, 15, 0, 0), put(2, 1, 2101, 15, kPi, 0); break;
  case 4: put(1, 2, 2101, 15, 0, 0), put(2, 1, -2101, 15, kPi, 0); break;
  case 5:
    put(1, 2, 2, 10, 0, 0), put(2, 2, 1, 10, 2 * kPi / 3, 0), put(3, 41, 2101, 0, 0, 0);
    put(4, 1, 2, 10, 4 * kPi / 3, 0);
    break;
  default:
    put(1, 2, 1, 8, 0.3, 0), put(2, 1, -1, 8, kPi - 0.3, 0);
    put(3, 2, 3, 12, kPi / 2, 1.0), put(4, 1, -2, 12, kPi / 2, 1.0 + kPi);
    break;
  }
}

struct Totals {
  double p[5] = {0, 0, 0, 0, 0};
  int q3 = 0, b3 = 0;
};
Totals totals() {
  Totals t;
  for (int i = 1; i <= pyjets.n; ++i) {
    if (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10) continue;
    for (int j = 1; j <= 4; ++j) t.p[j] += pyjets.p(i, j);
    t.q3 += pychge(pyjets.k(i, 2));
    t.b3 += baryon3(pyjets.k(i, 2));
  }
  return t;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  const char* names[] = {"u ubar",       "u g ubar",      "g g g loop", "u (ud)",
                         "(ud) (ud)bar", "junction uduJ", "two strings"};
  const int saved_mstj21 = pydat1.mstj(21);
  pydat1.mstj(21) = 2;
  for (int kind = 0; kind < 7; ++kind) {
    double worst = 0;
    int bad = 0;
    for (int ev = 0; ev < 1000; ++ev) {
      fill(kind);
      const Totals before = totals();
      const int b_before = kind == 5 ? 3 : before.b3; // the junction row has no baryon number
      pyexec();
      const Totals after = totals();
      bool good = pydat1.mstu(24) == 0 && after.q3 == before.q3 && after.b3 == b_before;
      for (int j = 1; j <= 4; ++j)
        worst = std::max(worst, std::abs(after.p[j] - before.p[j]) / before.p[4]);
      for (int i = 1; i <= pyjets.n; ++i) {
        if (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10) continue;
        const int kc = pycomp(pyjets.k(i, 2));
        if (kc == 0 || pydat2.kchg(kc, 2) != 0) good = false;
      }
      if (!good) ++bad;
      if (kind == 1 && ev == 0) pylist(2);
    }
    std::printf(" PYEXEC %-14s 1000 events: %d failed, largest relative four-momentum change "
                "%.2e\n",
                names[kind], bad, worst);
    if (bad != 0 || worst > 1e-10) ok = false;
  }
  pydat1.mstj(21) = saved_mstj21;
  pyjets.n = 0;
  std::printf(ok ? " PYEXEC PASSED\n" : " PYEXEC FAILED\n");
  std::fflush(stdout);
}

} // namespace voran
