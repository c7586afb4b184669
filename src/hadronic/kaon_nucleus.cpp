// Kaon- and antikaon-nucleus total, elastic and inelastic cross sections up to 1.5 GeV/c from
// the reference cross sections of "sigmapi.bin" on seven nuclei (log-log in momentum, power law
// in mass number), with the neutral kinds built from the neutral-kaon data and half the
// K+ - K- difference, a Coulomb-barrier reduction for positive kaons, and a join to the general
// parametrisations between 0.9 and 1.5 GeV/c.
#include <cmath>

#include "hadronic/hadron_nucleus.hpp"
#include "numerics/flabrt.hpp"
#include "records/kaxscm.hpp"
#include "records/paprop.hpp"
#include "runtime/array.hpp"

namespace voran {
namespace {

enum class Q { Tot, Ela, Ine };

bool lfirst = true;
rt::FArray<double, rt::Dim{1, 7}> alnkna{};
rt::FArray<double, rt::Dim{1, 10}, rt::Dim{1, 7}, rt::Dim{1, 4}> sttkna{}, sinkna{};

void build_tables() {
  const Kaxscm& k = kaxscm;
  for (int n = 1; n <= 7; ++n) {
    if (!(k.akaxsc(n) > 0)) flabrt("SKNATT", "NO KAON-NUCLEUS DATA");
    alnkna(n) = std::log(k.akaxsc(n));
  }
  for (int j = 1; j <= 10; ++j) {
    int kl = 0;
    for (int i = 1; i <= 11; ++i)
      if (std::abs(k.pkloax(i) - k.pkpmax(j)) <= 1e-10) {
        kl = i;
        break;
      }
    if (kl == 0) flabrt("SKNATT", "NO PKLOAX MATCH");
    for (int n = 1; n <= 7; ++n) {
      const double tp = k.xskpla(j, 1, n) + k.xskpla(j, 2, n);
      const double tm = k.xskmia(j, 1, n) + k.xskmia(j, 2, n);
      sttkna(j, n, 1) = tp;
      sinkna(j, n, 1) = k.xskpla(j, 2, n);
      sttkna(j, n, 3) = tm;
      sinkna(j, n, 3) = k.xskmia(j, 2, n);
      const double sin0 = k.xskloa(kl, 2, n), stot0 = k.xskloa(kl, 1, n) + sin0;
      const double din = 0.5 * (k.xskpla(j, 2, n) - k.xskmia(j, 2, n)), dtot = 0.5 * (tp - tm);
      sttkna(j, n, 2) = stot0 + dtot;
      sinkna(j, n, 2) = sin0 + din;
      sttkna(j, n, 4) = stot0 - dtot;
      sinkna(j, n, 4) = sin0 - din;
    }
  }
  for (int j = 1; j <= 10; ++j)
    for (int n = 1; n <= 7; ++n)
      for (int kind = 1; kind <= 4; ++kind)
        if (!(sttkna(j, n, kind) > 0 && sinkna(j, n, kind) > 0 && k.pkpmax(j) > 0))
          flabrt("SKNATT", "NON-POSITIVE KAON DATA");
}

double kaon(Q q, int ip, double eke, double pla, double z, double a) {
  double wl = 1, wh = 0, h = 0;
  if (pla > 0.9) {
    double si = 0, zl = 0, sel = 0;
    if (q != Q::Ela) nizl(ip, a, eke, pla, si, zl);
    if (q != Q::Ine) sigelh(ip, z, a, eke, pla, sel, zl);
    h = (q != Q::Ela ? si : 0.0) + (q != Q::Ine ? sel : 0.0);
    if (pla >= 1.5) return h;
    wl = (0.405465108108164 - std::log(pla)) / 0.5108256237659901;
    wh = 1 - wl;
  }
  const int kind = ip == 15 ? 1 : ip == 24 ? 2 : ip == 16 ? 3 : ip == 25 ? 4 : 0;
  if (kind == 0) flabrt("SKNATT", "UNKNOWN KAON(BAR)");
  if (lfirst) {
    build_tables();
    lfirst = false;
  }
  if (!(pla > 0) || !(a > 0)) return 0.0;
  const Kaxscm& k = kaxscm;
  int ia = 6;
  for (int i = 2; i <= 7; ++i)
    if (k.akaxsc(i) > a) {
      ia = i - 1;
      break;
    }
  int ie = 9;
  for (int i = 2; i <= 10; ++i)
    if (k.pkpmax(i) > pla) {
      ie = i - 1;
      break;
    }
  const double b = (kind == 1 || kind == 3)
                       ? 0.0011519721384931215 * z / (std::cbrt(a) * 1.12) * paprop.ichrge(ip)
                       : 0.0;
  const double lp = std::log(pla), l1 = std::log(k.pkpmax(ie)), l2 = std::log(k.pkpmax(ie + 1));
  const double w2 = (lp - l1) / (l2 - l1), w1 = 1 - w2;
  const double x = (std::log(a) - alnkna(ia)) / (alnkna(ia + 1) - alnkna(ia));
  double s[2];
  for (int m = 0; m < 2; ++m) {
    const int n = ia + m;
    const double t =
        std::exp(w1 * std::log(sttkna(ie, n, kind)) + w2 * std::log(sttkna(ie + 1, n, kind)));
    const double in =
        std::exp(w1 * std::log(sinkna(ie, n, kind)) + w2 * std::log(sinkna(ie + 1, n, kind)));
    s[m] = q == Q::Tot ? t : q == Q::Ine ? in : t - in;
  }
  double r = 0.0;
  if (s[0] > 0 && s[1] > 0) r = s[0] * std::pow(s[1] / s[0], x);
  r = r * wl + wh * h;
  if (b > 5e-16) {
    if (!(eke > 0)) return 0.0;
    r *= 1 - b / eke;
  }
  return r >= 0 ? r : 0.0;
}

} // namespace

void sknatt_reset() { lfirst = true; }

double sknatt(int ip, double eke, double pla, double z, double a) {
  return kaon(Q::Tot, ip, eke, pla, z, a);
}
double sknael(int ip, double eke, double pla, double z, double a) {
  return kaon(Q::Ela, ip, eke, pla, z, a);
}
double sknain(int ip, double eke, double pla, double z, double a) {
  return kaon(Q::Ine, ip, eke, pla, z, a);
}

} // namespace voran
