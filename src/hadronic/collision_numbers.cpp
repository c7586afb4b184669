// Number of hadron-nucleon collisions of a high-energy hadron-nucleus interaction: a table of
// the distribution of the number of collisions for thirteen classes labelled by their means,
// completed and normalised once, interpolated per event; and the power laws that shape the
// correlation between the number of collisions and the number of grey nucleons.
#include <algorithm>
#include <cmath>

#include "hadronic/glauber.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/iounit.hpp"
#include "runtime/array.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kBins = 30, kClasses = 13;

struct NuTables {
  rt::FArray<double, rt::Dim{1, kBins}, rt::Dim{1, kClasses}> cldis{};
  rt::FArray<double, rt::Dim{1, kClasses}> anub{}, cltdis{}, ansesq{}, anpowr{};
  rt::FArray<int, rt::Dim{1, kClasses}> nulast{};
  rt::FArray<double, rt::Dim{0, kBins}> dist{};
  int ipower = 0;
  bool lfirst = true;

  NuTables() {
    const double means[kClasses] = {1.0,  1.1, 1.25, 1.45, 1.65,  1.74, 2.09,
                                    2.66, 3.0, 3.1,  3.75, 4.875, 6.0};
    for (int i = 1; i <= kClasses; ++i) anub(i) = means[i - 1];
    const struct {
      int cls;
      int n;
      double p[13];
    } given[] = {
        {1, 1, {1}},
        {5, 7, {0.5771, 0.2565, 0.1159, 0.0397, 0.0095, 0.0013, 0.0001}},
        {6, 7, {0.5457, 0.2548, 0.1303, 0.0515, 0.0146, 0.0028, 0.0003}},
        {7, 9, {0.4462, 0.2445, 0.1599, 0.0919, 0.0406, 0.0132, 0.0032, 0.0005, 0.0001}},
        {8,
         11,
         {0.3387, 0.2105, 0.167, 0.1291, 0.0849, 0.0441, 0.018, 0.0059, 0.0014, 0.0003, 0.0001}},
        {9,
         11,
         {0.2959, 0.1885, 0.1673, 0.1344, 0.1044, 0.0653, 0.0336, 0.0144, 0.0046, 0.0012, 0.0003}},
        {10,
         12,
         {0.2835, 0.1818, 0.1572, 0.1357, 0.1082, 0.0715, 0.038, 0.0161, 0.0057, 0.0018, 0.0004,
          0.0001}},
        {11,
         13,
         {0.2247, 0.1481, 0.1342, 0.1328, 0.1211, 0.0984, 0.07, 0.0394, 0.0198, 0.0077, 0.0028,
          0.0008, 0.0002}},
    };
    for (const auto& g : given)
      for (int n = 1; n <= g.n; ++n) cldis(n, g.cls) = g.p[n - 1];
  }
};

NuTables& tables() {
  static NuTables t;
  return t;
}

// Non-cumulative probability of bin n of a cumulative column.
double prob(const NuTables& t, int n, int ia) {
  return n == 1 ? t.cldis(1, ia) : t.cldis(n, ia) - t.cldis(n - 1, ia);
}

void build_tables(double dpower) {
  NuTables& t = tables();
  t.ipower = rt::nint(-dpower);
  // Normalise the given classes and take their means.
  for (int ia = 1; ia <= kClasses; ++ia) {
    double s = 0;
    for (int n = 1; n <= kBins; ++n) s += t.cldis(n, ia);
    t.cltdis(ia) = s;
    if (s > 0) {
      double m = 0;
      for (int n = 1; n <= kBins; ++n) {
        t.cldis(n, ia) /= s;
        m += n * t.cldis(n, ia);
      }
      t.anub(ia) = m;
    }
  }
  // The empty classes: two neighbouring classes stretched to the wanted mean and rebinned.
  constexpr int iex[5][3] = {{1, 3, 6}, {1, 2, 3}, {2, 4, 5}, {10, 12, 11}, {11, 13, 12}};
  for (const auto& rec : iex) {
    const int ia = rec[1];
    const int src[2] = {rec[0], rec[2]};
    t.cltdis(ia) = 0;
    double uprev[2] = {0, 0};
    for (int n = 1; n <= kBins; ++n) {
      for (int k = 0; k < 2; ++k) {
        const int r = src[k];
        const double e = r == 1 ? 0.0 : 0.5;
        const double l = uprev[k];
        const double u = (n + e) * t.anub(ia) / t.anub(r);
        uprev[k] = u;
        const double p = t.cldis(n, r);
        if (!(p > 0)) continue;
        const int m1 = std::max(1, static_cast<int>(std::floor(l)));
        const int m2 = rt::nint(u);
        for (int m = m1; m <= m2 && m <= kBins; ++m) {
          const double lo = m == 1 ? 0.0 : m - 0.5;
          const double hi = m == 1 ? 1.5 : m + 0.5;
          const double w = std::max(0.0, (std::min(u, hi) - std::max(l, lo)) / (u - l)) * p;
          t.cldis(m, ia) += w;
          t.cltdis(ia) += w;
        }
      }
    }
    for (int m = 1; m <= kBins; ++m) t.cldis(m, ia) /= t.cltdis(ia);
  }
  // Last bins, cumulative columns and moments.
  for (int ia = 1; ia <= kClasses; ++ia) {
    t.nulast(ia) = kBins;
    for (int n = kBins; n >= 1; --n)
      if (t.cldis(n, ia) <= 0) t.nulast(ia) = n - 1;
    double s = 0;
    for (int n = 1; n <= kBins; ++n) s += t.cldis(n, ia);
    double c = 0, sq = 0, m = 0;
    for (int n = 1; n <= kBins; ++n) {
      const double p = t.cldis(n, ia) / s;
      c += p;
      sq += (n - 1.0) * (n - 1.0) * p;
      m += n * p;
      t.cldis(n, ia) = c;
    }
    t.ansesq(ia) = sq;
    t.anub(ia) = m;
  }
  // Power moments.
  for (int ia = 1; ia <= kClasses; ++ia) {
    const double a = t.anub(ia);
    const int ip = t.ipower;
    double sum = 0;
    if (ip <= 6) {
      sum = prob(t, 1, ia);
      for (int n = 2; n <= kBins; ++n) {
        const double w = dpower > 0 ? dpower : fpower(ip, n, a);
        sum += std::pow(static_cast<double>(n), w) * prob(t, n, ia);
      }
    } else if (ip <= 10) {
      sum = fpower(ip, 1, a) * prob(t, 1, ia);
      for (int n = 2; n <= kBins; ++n) sum += n * fpower(ip, n, a) * prob(t, n, ia);
    } else {
      sum = fpower(ip, 1, a) * prob(t, 1, ia);
      for (int n = 2; n <= kBins; ++n)
        sum += std::pow(static_cast<double>(n), fpower(ip, n, a)) * prob(t, n, ia);
    }
    t.anpowr(ia) = sum;
  }
}

} // namespace

int nudisv(double& anu, int& /*ibproj*/, double& expanu, double& aseasq, double& apower,
           double& przero, double& rndbim, double& frmrdc, double& frmfct) {
  NuTables& t = tables();
  if (t.lfirst) {
    t.lfirst = false;
    build_tables(apower);
    return -1;
  }
  // Classes bracketing the mean.
  int nanu = 1, nanun = 2;
  if (anu >= t.anub(1)) {
    if (anu >= t.anub(kClasses)) {
      // Beyond the table: one plus a Poisson number of mean anu - 1.
      aseasq = -1;
      apower = -1;
      const int nu = kpoids(anu - 1) + 1;
      przero = expanu;
      rndbim = flrndm();
      frmfct = 0;
      rt::write_l(iounit::lunerr, " *** Nudisv called with <nu> >= 8 !!", static_cast<float>(anu),
                  " ***");
      return nu;
    }
    for (int k = 2; k <= kClasses; ++k) {
      if (anu < t.anub(k)) {
        nanu = k - 1;
        nanun = k;
        break;
      }
    }
  }
  const double d = t.anub(nanun) - t.anub(nanu);
  const double w1 = (anu - t.anub(nanu)) / d, w2 = (t.anub(nanun) - anu) / d;
  aseasq = w1 * t.ansesq(nanun) + w2 * t.ansesq(nanu);
  apower = w1 * t.anpowr(nanun) + w2 * t.anpowr(nanu);
  const int last = t.nulast(nanun);
  t.dist(0) = 0;
  for (int n = 1; n <= last; ++n) t.dist(n) = w1 * t.cldis(n, nanun) + w2 * t.cldis(n, nanu);
  przero = t.dist(1);
  rndbim = flrndm();
  int nu = last;
  for (int n = 1; n <= last; ++n) {
    if (rndbim <= t.dist(n)) {
      nu = n;
      break;
    }
  }
  // Fermi-momentum reduction parameter.
  if (frmrdc < 0.999999999999999) {
    const double eps = 1 - frmrdc, p1 = t.dist(1), p2 = last >= 2 ? t.dist(2) : t.dist(1);
    const double dl = p2 - p1;
    const double s = 2 * eps * dl + eps * eps + dl * dl + 4 * p1 * dl - 4 * p1 * eps + 4 * p1 * p1;
    const double b2 = p1 + p2 - 3 * eps;
    const double b = std::isnan(b2) ? eps : std::max(eps, b2);
    frmfct = 4 * eps / (b + (s > 0 ? std::sqrt(s) : 0.0));
  } else {
    frmfct = 0;
  }
  return nu;
}

double nudisv_mean(int ia) { return tables().anub(ia); }
int nudisv_last(int ia) { return tables().nulast(ia); }

double fpower(int ipower, int nu, double anuav) {
  const double n = nu, a = anuav;
  const double k = 4.2019 / std::pow(a, 2.2835973);
  const bool one = nu < 2;
  const double ln = one ? 0.0 : std::log(n);
  // ln(c)/ln(n) + q: n to the result is c n^q.
  auto law = [&](double c, double q) { return std::log(c) / ln + q; };
  auto tail = [&] { return 1 + (a - 1) / (((n - 1) / a) * ((n - 1) / a) + 1); };
  switch (ipower) {
  case 1: return 1 / n + 1;
  case 2: return (a / n) * (a / n) + 1;
  case 3: return a / n + 1;
  case 4: return a / (n * n) + 1;
  case 5: return 1 / a + 1 / n;
  case 6: return 2 / ((n / a) * (n / a) + 1) + 1;
  case 7: return 2 / a;
  case 8: return k;
  case 9: return one ? k : 1.0;
  case 11:
    return one ? 1.5 / std::sqrt(a) : law(1.5 / std::sqrt(a), a / (n - 1) + 1 / std::sqrt(a));
  case 12: return one ? k : law(k, a / n + 1 / std::sqrt(a));
  case 13: {
    if (one) return 1.0;
    const double s = a > 3.2 ? 1 / (a - 2.2) : 1.0;
    double d = a / (std::pow(n, s) * (ln / ((a - 0.5) * (a - 0.5)) + 1));
    d = std::isnan(d) ? 1.0 : std::min(1.0, d);
    return std::log(n * n * d) / ln;
  }
  case 14: return one ? k : law(k, a / n + 1 / a);
  case 15: return one ? k : law(k, a / n + 1);
  case 16: return one ? k : law(k, a / n);
  case 17: {
    if (one) return k;
    const double f = (n - 1) / (a + n - 1);
    return law((1 - f) * k + f, a / n + 1);
  }
  case 18:
  case 19: {
    if (one) return 4 / (a * a);
    double f = (n - 1) / (a + n - 1);
    if (ipower == 18) f = std::sqrt(f);
    return law((1 - f) * 4 / (a * a) + f, a / n + 1);
  }
  case 20: {
    const double c0 = 4 / (a * a) + 1 / (a * n);
    if (one) return c0;
    const double f = (n - 1) / (a + n - 1);
    return law((1 - f) * c0 + f, a / n + 1);
  }
  case 21: return one ? 1 / a : law((n - 1 + 1 / a) / n, a / n + 1);
  case 22: return one ? 1 / (a * a) : law((n - 1 + 1 / (a * a)) / n, a / n + 1);
  case 23: return one ? 1 / a : law((1 / a + n - 1) / n, a / (n - 1) + 1);
  case 24: return one ? 1.0 : tail();
  case 25: return one ? 5.0 : std::log(5.0) / ln + tail();
  case 26: return one ? 0.2 : -std::log(5.0) / ln + tail();
  case 27: return one ? 1 / a : law((1 / a + n - 2) / ((n - 2) / a + 1), tail());
  case 28: return one ? 1 - (1 - 1 / a) : std::log(n - (1 - 1 / a));
  case 29: return one ? (1.8 - a) / (a - 0.7) + 1 : 1 / n + 1;
  case 30:
  case 31:
  case 32: {
    const double c0 = a < 2 ? 3.51293999834315 - 0.6624832153320312 * a * a : k;
    if (one) return ipower == 32 ? c0 : 0.5 * c0;
    const double f = (n - 1) / (a + n - 1) / std::sqrt(a);
    const double v = law((1 - f) * c0 + f, a / n + a / (a + 1));
    if (ipower == 32) return v;
    double r = 0;
    if (a > n) {
      r = (1 + 0.1 * (a - n - 2)) * v;
    } else {
      const double l = 0.1 * (n - a - 2);
      r = (l < 0.2 || std::isnan(l) ? 1.2 : 1 + l) * v;
    }
    const double b = 0.7 * a * a;
    if (n >= std::max(b, 1.9)) {
      const double g = std::pow(0.8, n - b);
      r *= std::isnan(g) ? 0.6 : std::max(0.6, g);
    }
    return r;
  }
  default: return 2.0;
  }
}

} // namespace voran
