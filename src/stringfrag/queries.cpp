// Record and particle queries of the string-fragmentation package, and its random numbers.
#include <cmath>
#include <cstdlib>

#include "numerics/random.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

bool exists(int status) { return status >= 1 && status <= 10; }

int sgn(int x) { return x >= 0 ? 1 : -1; }

// Heaviest flavour of a code: thousands digit (baryons, diquarks), the quark itself, or the
// hundreds digit h with the sign (-1)^h of the meson convention.
int heaviest_flavour(int kf) {
  const int kfa = std::abs(kf);
  int r = 0;
  if ((kfa / 1000) % 10 != 0) {
    r = (kfa / 1000) % 10;
  } else if (kfa < 10) {
    r = kfa;
  } else if (kfa > 100) {
    const int h = (kfa / 100) % 10;
    r = h % 2 == 0 ? h : -h;
  }
  return r * sgn(kf);
}

bool summary_code(int kfa) { return kfa == 91 || kfa == 92 || kfa == 93; }

int rank_in_jet(int i) {
  const auto& k = pyjets.k;
  const int kfa = std::abs(k(i, 2));
  const bool final_kind =
      (kfa >= 11 && kfa <= 20) || kfa == 22 || (kfa > 100 && (kfa / 10) % 10 != 0);
  if (k(i, 1) > 20 || !final_kind) return 0;
  const int nmax = pyjets.mxrows;
  int c = i;
  int m = 0;
  for (int guard = 0; guard < nmax; ++guard) {
    m = k(c, 3);
    if (m <= 0 || m > nmax) break;
    const int kma = std::abs(k(m, 2));
    if ((kma >= 1 && kma <= 10) || kma == 21 || summary_code(kma) ||
        (kma > 100 && (kma / 10) % 10 == 0))
      break;
    c = m;
  }
  // A walk that ends at a row without mother (or outside the record) gives 0, as for rows
  // that do not come from a fragmenting system.
  if (m <= 0 || m > nmax) return 0;
  if (k(m, 1) == 12) {
    int r = 0;
    for (int j = m + 1; j <= c; ++j)
      if (k(j, 3) == m && !summary_code(k(j, 2))) ++r;
    return r;
  }
  int r = 1;
  for (int j = c + 1; j <= pyjets.n - 1 && j <= nmax; ++j) {
    if (k(j, 3) != m) break;
    ++r;
  }
  return r;
}

int generations_since_collapse(int i) {
  const auto& k = pyjets.k;
  const int nmax = pyjets.mxrows;
  int count = 1;
  int c = i;
  for (int guard = 0; guard < nmax; ++guard) {
    const int m = k(c, 3);
    const int mr = std::max(1, m);
    if (m == 0 || mr > nmax || k(mr, 1) < 1 || k(mr, 1) > 20 || pycomp(k(mr, 2)) == 0)
      return count == 1 ? -1 : 0;
    if (pydat2.kchg(pycomp(k(mr, 2)), 2) == 0) {
      ++count;
      c = m;
      continue;
    }
    if (m < 1 || k(m, 1) != 12) return 0;
    int e = pyjets.n;
    for (int j = m + 1; j <= pyjets.n && j <= nmax; ++j)
      if (k(j, 1) == 11) {
        e = j;
        break;
      }
    auto within = [&](int row) { return row >= m && row <= e; };
    if (c - 1 >= 1 && within(k(c - 1, 3))) return 0;
    if (c < pyjets.n && c + 1 <= nmax && within(k(c + 1, 3))) return 0;
    return count;
  }
  return 0;
}

int colour_digit(int i, int col, bool middle) {
  const int st = pyjets.k(i, 1);
  if (st != 3 && st != 13 && st != 14) return 0;
  const int m = pydat1.mstu(5);
  if (m <= 0) return 0;
  const int w = pyjets.k(i, col);
  return middle ? (w / m) % m : w % m;
}

double rapidity(double mass, int i) {
  const auto& p = pyjets.p;
  const double pt2 = p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2);
  double pr = mass * mass + pt2;
  double root = 0;
  if (pr < 1e-20) {
    pr = 1e-20;
    root = 1e-10;
  } else {
    root = std::sqrt(pr);
  }
  const double pz = p(i, 3);
  const double arg = std::min((std::sqrt(pr + pz * pz) + std::abs(pz)) / root, 1e20);
  return std::copysign(std::log(arg), pz);
}

} // namespace

int pyk(int i, int j) {
  const auto& k = pyjets.k;
  if (i < 0 || i > pydat1.mstu(4) || i > pyjets.mxrows || j <= 0) return 0;
  if (i == 0) {
    if (j == 1) return pyjets.n;
    if (j == 2 || j == 6) {
      int s = 0;
      for (int r = 1; r <= pyjets.n && r <= pyjets.mxrows; ++r)
        if (exists(k(r, 1))) s += j == 2 ? 1 : pychge(k(r, 2));
      return s;
    }
    return 0;
  }
  const int kf = k(i, 2);
  switch (j) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5: return k(i, j);
  case 6: return pychge(kf);
  case 7: return exists(k(i, 1)) ? 1 : 0;
  case 8: return exists(k(i, 1)) ? kf : 0;
  case 9:
  case 10: {
    const int kc = pycomp(kf);
    if (kc == 0) return 0;
    const bool coloured = pydat2.kchg(kc, 2) != 0;
    return (j == 9) == coloured ? kf : 0;
  }
  case 11: return pycomp(std::abs(kf));
  case 12: {
    const int kc = pycomp(std::abs(kf));
    return kc == 0 ? 0 : pydat2.kchg(kc, 2) * sgn(kf);
  }
  case 13: return heaviest_flavour(kf);
  case 14:
  case 15: {
    int count = 1;
    int c = i;
    for (int guard = 0; guard < pyjets.mxrows; ++guard) {
      const int m = k(c, 3);
      if (m <= 0 || m > pyjets.mxrows || k(m, 1) < 1 || k(m, 1) > 20) break;
      ++count;
      c = m;
    }
    return j == 14 ? count : c;
  }
  case 16: return rank_in_jet(i);
  case 17: return generations_since_collapse(i);
  case 18: {
    const int st = k(i, 1);
    if ((st != 11 && st != 12) || k(i, 4) == 0 || k(i, 5) == 0) return 0;
    return std::max(0, k(i, 5) - k(i, 4) + 1);
  }
  case 19: return colour_digit(i, 4, true);
  case 20: return colour_digit(i, 5, true);
  case 21: return colour_digit(i, 4, false);
  case 22: return colour_digit(i, 5, false);
  default: return 0;
  }
}

double pyp(int i, int j) {
  const auto& p = pyjets.p;
  const auto& k = pyjets.k;
  if (i < 0 || i > pydat1.mstu(4) || i > pyjets.mxrows || j <= 0) return 0;
  if (i == 0) {
    if (j > 6) return 0;
    double s[5] = {0, 0, 0, 0, 0};
    double ch = 0;
    for (int r = 1; r <= pyjets.n && r <= pyjets.mxrows; ++r) {
      if (!exists(k(r, 1))) continue;
      for (int c = 0; c < 4; ++c) s[c] += p(r, c + 1);
      if (j == 6) ch += pychge(k(r, 2)) / 3.0;
    }
    if (j <= 4) return s[j - 1];
    if (j == 5) {
      const double m2 = s[3] * s[3] - s[0] * s[0] - s[1] * s[1] - s[2] * s[2];
      return m2 > 0 ? std::sqrt(m2) : 0;
    }
    return ch;
  }
  const double pt2 = p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2);
  const double pp2 = pt2 + p(i, 3) * p(i, 3);
  const double paru21 = pydat1.paru(21);
  auto frac = [&](double x) { return paru21 != 0 ? x / paru21 : 0.0; };
  const double deg = 180.0 / pydat1.paru(1);
  switch (j) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5: return p(i, j);
  case 6: return pychge(k(i, 2)) / 3.0;
  case 7: return pp2;
  case 8: return std::sqrt(pp2);
  case 9: return pt2;
  case 10: return std::sqrt(pt2);
  case 11: return p(i, 5) * p(i, 5) + pt2;
  case 12: return std::sqrt(p(i, 5) * p(i, 5) + pt2);
  case 13: return pyangl(p(i, 3), std::sqrt(pt2));
  case 14: return pyangl(p(i, 3), std::sqrt(pt2)) * deg;
  case 15: return pyangl(p(i, 1), p(i, 2));
  case 16: return pyangl(p(i, 1), p(i, 2)) * deg;
  case 17: return rapidity(p(i, 5), i);
  case 18: return rapidity(pymass(211), i);
  case 19: return rapidity(0.0, i);
  case 20: return frac(2 * std::sqrt(pp2));
  case 21: return frac(2 * p(i, 3));
  case 22: return frac(2 * std::sqrt(pt2));
  case 23: return frac(2 * p(i, 4));
  case 24: return frac(p(i, 4) + p(i, 3));
  case 25: return frac(p(i, 4) - p(i, 3));
  default: return 0;
  }
}

double pymass(int kf) {
  auto& mstj = pydat1.mstj;
  const auto& pmas = pydat2.pmas;
  const auto& parf = pydat2.parf;
  const int kc = pycomp(kf);
  if (kc == 0) {
    mstj(93) = 0;
    return 0;
  }
  for (int q = 6; q <= 8; ++q) pydat2.parf(100 + q) = pmas(q, 1);
  const int kfa = std::abs(kf);
  double pm = pmas(kc, 1);
  const int req = mstj(93);
  if ((req == 1 || req == 2) && (kfa <= 10 || (kfa / 10) % 10 == 0)) {
    if (kfa <= 10) {
      pm = parf(100 + kfa);
      if (req == 2) pm = std::max(0.0, pm - parf(121));
    } else if (req == 1) {
      pm = parf(100 + (kfa / 1000) % 10) + parf(100 + (kfa / 100) % 10);
    } else {
      pm = std::max(0.0, pmas(kc, 1) - parf(122) - 2 * parf(112) / 3);
    }
  }
  {
    const double gam = pmas(kc, 2);
    if (mstj(24) >= 1 && gam > 1e-4) {
      const double m0 = pm;
      const double dm = pmas(kc, 3);
      const double r = pyr(0);
      if (mstj(24) == 1 || (mstj(24) == 2 && kfa > 100)) {
        pm = m0 + 0.5 * gam * std::tan((2 * r - 1) * std::atan(2 * dm / gam));
      } else {
        const double lo = std::max(0.0, m0 - dm);
        const double mg = m0 * gam;
        if (mg > 0) {
          const double alo = std::atan((lo * lo - m0 * m0) / mg);
          const double aup = std::atan(((m0 + dm) * (m0 + dm) - m0 * m0) / mg);
          pm = std::sqrt(std::max(0.0, m0 * m0 + mg * std::tan(alo + (aup - alo) * r)));
        }
      }
    }
  }
  mstj(93) = 0;
  return pm;
}

double pyangl(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  if (r < 1e-20) return 0;
  const double pi = pydat1.paru(1);
  if (std::abs(x) / r < 0.8) return std::copysign(std::acos(x / r), y);
  const double a = std::asin(y / r);
  if (x < 0) return a >= 0 ? pi - a : -pi - a;
  return a;
}

double dt_rndm([[maybe_unused]] double vdummy) {
  double r = flrndm(0.0);
  for (int guard = 0; r <= 0.0 && guard < 1000; ++guard) r = flrndm(0.0);
  return r;
}

void pytime(int idati[6]) {
  for (int j = 0; j < 6; ++j) idati[j] = 0;
}

} // namespace voran
