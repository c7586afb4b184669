// Flavour side of a colour rope: the pair flavour drawn in the field of a colour multiplet, the
// thinning of break points to the local field, the transverse width of a pair, the weight of a
// baryon, diquark codes, complementary flavours, charges and colour classes of flavour codes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/qmdrun.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Row of the multiplet (p, q) in the pair-creation table, each index cut to 16.
int multiplet_row(int ips, int iqs) {
  const int p = std::min(16, std::max(ips, iqs));
  const int q = std::min(16, std::min(ips, iqs));
  return std::min(152, q + p * (p + 1) / 2);
}

constexpr int kmult[11] = {0, 2, 1, 2, 1, 2, 1, 4, 2, 4, 2};

// Break weight of a row: the pair types weighted by their multiplicities.
float break_weight(int ientry) {
  const Ptubeb& t = ptubeb;
  float s = 0;
  for (int k = 1; k <= 10; ++k) s += static_cast<float>(kmult[k]) * t.prbrop(k, ientry);
  return s;
}

int third_flavour(double ps1, double pq1) {
  const double y = static_cast<double>(ranf(0)) * ps1;
  if (y < 0.5 * pq1) return 1;
  if (y < pq1) return 2;
  return 3;
}

} // namespace

float rope_break_weight(int ips, int iqs) { return break_weight(multiplet_row(ips, iqs)); }

void flavor(int ips, int iqs, int& ifl) {
  int p = ips, q = iqs, jvz = 1;
  if (ips < iqs) {
    p = iqs;
    q = ips;
    jvz = -1;
  }
  const int ientry = multiplet_row(p, q);
  const Ptubeb& t = ptubeb;
  auto c = [&](int k) { return static_cast<double>(t.prbrop(k, ientry)); };
  const double dndx4 = break_weight(ientry);
  const double pq1 = 2 * c(1) / dndx4, ps1 = pq1 + c(2) / dndx4, pq2 = ps1 + 2 * c(3) / dndx4,
               ps2 = pq2 + c(4) / dndx4, pqq = ps2 + 2 * c(5) / dndx4, pqs = pqq + c(6) / dndx4,
               pdiq1 = pqs + 4 * c(7) / dndx4, pdiqs1 = pdiq1 + 2 * c(8) / dndx4,
               pdiq2 = pdiqs1 + 4 * c(9) / dndx4, pdiqs2 = pdiq2 + 2 * c(10) / dndx4;
  int code = 0;
  // Rounding can leave the last bound below the draw; a new draw is then made (bounded).
  for (int draw = 0; draw < 1000 && code == 0; ++draw) {
    const double z = ranf(0);
    if (z < pq1) {
      code = z / pq1 < 0.5 ? -1 : -2;
    } else if (z < ps1) {
      code = -3;
    } else if (z < pq2) {
      code = (z - ps1) / (pq2 - ps1) < 0.5 ? 1 : 2;
    } else if (z < ps2) {
      code = 3;
    } else if (z < pqq) {
      code = (z - ps2) / (pqq - ps2) < 0.5 ? 10 : 20;
      code += third_flavour(ps1, pq1);
    } else if (z < pqs) {
      code = 30 + third_flavour(ps1, pq1);
    } else if (z < pdiq1) {
      code = ranf(0) < 0.5f ? 20 : 10;
      code += ranf(0) < 0.5f ? 1 : 2;
    } else if (z < pdiqs1) {
      code = 30 + (ranf(0) < 0.5f ? 1 : 2);
    } else if (z < pdiq2) {
      code = ranf(0) < 0.5f ? -20 : -10;
      code -= ranf(0) < 0.5f ? 1 : 2;
    } else if (z < pdiqs2) {
      code = -30 - (ranf(0) < 0.5f ? 1 : 2);
    } else if (iounits.ioflag) {
      rt::write_l(iounits.iou, "-8- flavor:numerical error", static_cast<float>(z));
    }
  }
  code *= jvz;
  const int a = std::abs(code);
  if (a > 9 && a / 10 != a % 10) {
    const int hi = std::max(a / 10, a % 10), lo = std::min(a / 10, a % 10);
    const float par4 = ludat1.par(4);
    const float w = 3 * par4 / (1 + 3 * par4);
    const int qq = ranf(0) < w ? 10 * hi + lo : 10 * lo + hi;
    code = code < 0 ? -qq : qq;
  }
  ifl = code;
}

bool reject(int ips, int iqs, float atrel) {
  const Ptubeb& t = ptubeb;
  const float dndx4 = break_weight(multiplet_row(ips, iqs));
  const float r = ranf(0);
  return r * (t.atrmax * t.dndx4m) > atrel * dndx4;
}

float sigptr(int ips, int iqs, int k) {
  const Ludat1& d = ludat1;
  const int p = std::min(16, std::max(ips, iqs)), q = std::min(16, std::min(ips, iqs));
  if (p == 1 && q == 0) return d.par(12);
  const int ientry = multiplet_row(p, q);
  if (k != 1 && k != 2) {
    errex("sigptr:wrong k input");
    return 0;
  }
  const Ptubeb& t = ptubeb;
  const float g = 4 / d.par(71);
  const float sosrc2 =
      std::max(0.0f, d.par(12) * d.par(12) - g * t.prbrop(11, 1) * t.prbrop(11, 1));
  const float c = t.prbrop(10 + k, ientry);
  return std::sqrt(sosrc2 + g * c * c);
}

float barwgh(float para11, int ifla, int iflb) {
  if (para11 >= 0.25f) errex("rewrite barwgh source code");
  const int a = std::abs(ifla), b = std::abs(iflb);
  if (a <= 10 && b <= 10) return 1;
  const int qq = a > 10 ? a : b, q = a > 10 ? b : a;
  const int f1 = qq / 10, f2 = qq % 10, f3 = q;
  const int pairs = (f1 == f2) + (f1 == f3) + (f2 == f3);
  if (pairs == 0) return 1;
  if (pairs == 1) return 0.83333f * (1 + 2 * para11) / (1 + para11);
  const float w = 2 * para11;
  return f1 == 3 ? 2 * w : w;
}

int kqqret(int ifl1, int ifl2) {
  const float r = ranf(0);
  const int a = std::abs(ifl1), b = std::abs(ifl2);
  const int hi = std::max(a, b), lo = std::min(a, b);
  const int qq = static_cast<int>(4 * r) != 0 ? 10 * hi + lo : 10 * lo + hi;
  return ifl1 < 0 ? -qq : qq;
}

void fndq(int kl1, int& ifle1, int iqtun, int& istat) {
  istat = 0;
  int ifla1 = 0, iflb1 = 0, iflc1 = 0, ksp = 0;
  luiflv(kl1, ifla1, iflb1, iflc1, ksp);
  if (iflc1 == 0) {
    if (ifla1 + iflb1 == 0)
      ifle1 = -iqtun;
    else if (ifla1 == iqtun)
      ifle1 = iflb1;
    else if (iflb1 == iqtun)
      ifle1 = ifla1;
    else
      istat = -1;
    return;
  }
  const bool quark = iqtun >= -9 && iqtun <= 9;
  for (int n = 0; n < 52; ++n) {
    bele(ifla1, iflb1, kl1);
    if (resampling.lresamp) break;
    if (quark && iqtun == ifla1) {
      ifle1 = iflb1;
      return;
    }
    if (!quark && iqtun == iflb1) {
      ifle1 = ifla1;
      return;
    }
  }
  istat = -1;
}

int lchar(int ifl) {
  const int n = std::abs(ifl), sg = ifl < 0 ? -1 : 1;
  // u and c carry +2/3, d and s -1/3.
  auto charge = [&](int d) { return (d == 2 || d == 3) ? -sg : 2 * sg; };
  const int lo = n % 10, hi = n / 10;
  int s = 0;
  if (lo >= 1 && lo <= 4) {
    s = charge(lo);
  } else {
    errex("lchar:unknown ifl");
    s = -999;
  }
  if (hi != 0) {
    if (hi <= 4)
      s += charge(hi);
    else
      errex("lchar:unknown ifl");
  }
  return s;
}

int itrip(int ifl) {
  if ((ifl >= 1 && ifl <= 9) || ifl < -10) return 10;
  if ((ifl >= -9 && ifl <= -1) || ifl > 10) return 1;
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- ifl=", ifl);
  errex("itrip:unknown ifl as input");
  return 0;
}

} // namespace voran
