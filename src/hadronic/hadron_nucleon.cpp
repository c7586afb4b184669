// Hadron-nucleon total and elastic cross sections: the fits of the few-GeV/c and higher region,
// their continuation beyond the measured range (Regge form, or a reference fit), and the joins
// to the low-momentum routines of each projectile family.
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "records/cmpisg.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

double k0_inelastic_hydrogen(int ip, double p);

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kPi = 3.141592653589793;

// Fit rows: A + B p^n + C (ln p)^2 + D ln p.  Rows not listed are unused (zero).
struct FitRow {
  int row;
  double a, b, n, c, d, lo, hi;
};
constexpr FitRow kRows[] = {
    {1, 0.147, 0, 0, 0.0022, -0.017, 3, 183},
    {2, 0.3, 0, 0, 0.0095, -0.057, 2, 17.8},
    {3, 16.4, 19.3, -0.42, 0.19, 0, 3.79, 340},
    {4, 33, 14, -1.36, 0.456, -4.03, 2.5, 370},
    {5, 56.8, 42.2, -1.45, 0.65, -5.39, 2.5, 370},
    {6, 18.1, 0, 0, 0.26, -1, 2, 310},
    {7, 18.7, 0, 0, 0.21, -0.89, 2, 310},
    {8, 34.2, 7.9, -2.1, 0.346, -0.99, 2, 310},
    {9, 32.1, 0, 0, 0.66, -5.6, 2.2, 310},
    {10, 25.2, 0, 0, 0.38, -2.9, 2.2, 310},
    {11, 57.6, 0, 0, 1.17, -9.5, 3, 310},
    {12, 48, 0, 0, 0.522, -4.51, 3, 2100},
    {13, 47.3, 0, 0, 0.513, -4.27, 3, 370},
    {14, 91.3, 0, 0, 1.05, -8.8, 3, 370},
    {15, 38.4, 77.6, -0.64, 0.26, -1.2, 5, 1730000},
    {17, 112, 125, -1.08, 1.14, -12.4, 2, 280},
    {18, 18, 0.121, -3.92, 0, 0, 0.01, 21},
    {19, 0, 11.4, -0.4, 0.079, 0, 2, 200},
    {20, 1.76, 11.2, -0.64, 0.043, 0, 2, 360},
    {21, 5, 8.1, -1.8, 0.16, -1.3, 2, 175},
    {22, 7.3, 0, 0, 0.29, -2.4, 3, 175},
    {23, 11.9, 26.9, -1.21, 0.169, -1.85, 3, 2100},
    {25, 10.2, 52.7, -1.16, 0.125, -1.28, 5, 1730000},
    {26, 10.6, 53.1, -1.19, 0.136, -1.41, 2, 159000},
    {28, 0.49, 16.7, -0.55, 0, 0, 0.9, 24},
    {29, 7.24, 46, -4.71, 0.279, -2.35, 2, 175},
};

// Regge rows (6 values of the pomeron-like term, then 6 of the reggeon-like term).
constexpr double kRegge[13][2][6] = {
    {{22, 0.079, 4.6, 3.5, 0.24, 0}, {56.1, -0.46, 0.1, 3.5, 1.64953017, 0}},
    {{22, 0.079, 4.6, 3.5, 0.24, 0}, {55, -0.46, 0.1, 3.5, 1.64953017, 0}},
    {{22, 0.079, 4.6, 3.5, 0.24, 0}, {98.2, -0.46, 3.4264482, 3.5, 2.10312017, 0}},
    {{22, 0.079, 4.6, 3.5, 0.24, 0}, {92.7, -0.46, 3.4264482, 3.5, 2.10312017, 0}},
    {{13.7, 0.079, 3.45, 3.5, 0.24, 0}, {27.8, -0.45, 2.2778139, 3.5, 0.93, 0}},
    {{13.7, 0.079, 3.45, 3.5, 0.24, 0}, {35.9, -0.45, 4.3218919, 3.5, 0.93, 0}},
    {{12.2, 0.079, 3.5, 3.5, 0.24, 0}, {8.3, -0.5, 0.8222304, 3.5, 0.45331279, 0}},
    {{12.2, 0.079, 3.5, 3.5, 0.24, 0}, {26.4, -0.5, 1.5218589, 3.5, 1.44589896, 0}},
    {{35.7, 0.09, 4.6, 3.5, 0.24, 0}, {179, -0.45, 0.1, 3.5, 1.64953017, 0}},
    {{35.7, 0.09, 4.6, 3.5, 0.24, 0}, {270.6, -0.45, 3.4264482, 3.5, 2.10312017, 0}},
    {{23.2, 0.088, 3.45, 3.5, 0.24, 0}, {85.5, -0.43, 3.3010101, 3.5, 0.93, 0}},
    {{21.7, 0.082, 3.5, 3.5, 0.24, 0}, {26.2, -0.47, 0.8222304, 3.5, 0.45331279, 0}},
    {{21.7, 0.082, 3.5, 3.5, 0.24, 0}, {64.8, -0.47, 1.5218589, 3.5, 1.44589896, 0}},
};

// Row maps over particle codes 1..64 (-1: not served, 0: resolved by rule).
enum Map { JPTREA, JNTREA, JDTREA, JPEREA, JNEREA, JPREGG, JNREGG, JDREGG, NMAP };
struct MapEntry {
  int code;
  int v[NMAP];
};
constexpr MapEntry kMaps[] = {
    {1, {12, 13, 14, 23, 0, 1, 2, 9}},   {2, {15, 15, 17, 25, 25, 3, 4, 10}},
    {7, {1, 0, 2, -1, -1, 0, 0, 0}},     {8, {13, 12, 14, 0, 23, 2, 1, 9}},
    {9, {15, 15, 17, 25, 25, 4, 3, 10}}, {12, {0, 0, 0, 0, 0, 0, 0, 0}},
    {13, {3, 4, 5, 19, 20, 5, 6, 11}},   {14, {4, 3, 5, 20, 19, 6, 5, 11}},
    {15, {6, 7, 8, 21, 21, 7, 7, 12}},   {16, {9, 10, 11, 22, 22, 8, 8, 13}},
    {17, {18, 18, 0, 28, 28, 1, 1, 0}},  {18, {0, 0, 0, 0, 0, 0, 0, 0}},
    {19, {0, 0, 0, 0, 0, 0, 0, 0}},      {20, {18, 18, 0, 28, 28, 1, 1, 0}},
    {21, {18, 18, 0, 28, 28, 1, 1, 0}},  {22, {18, 18, 0, 28, 28, 1, 1, 0}},
    {23, {0, 0, 5, 0, 0, 0, 0, 11}},     {24, {7, 6, 8, 21, 21, 7, 7, 12}},
    {25, {10, 9, 11, 22, 22, 8, 8, 13}}, {26, {0, 0, 0, 0, 0, 0, 0, 0}},
    {31, {0, 0, 0, 0, 0, 0, 0, 0}},      {32, {0, 0, 0, 0, 0, 0, 0, 0}},
    {33, {0, 0, 0, 0, 0, 0, 0, 0}},      {34, {18, 18, 0, 28, 28, 1, 1, 0}},
    {35, {0, 0, 0, 0, 0, 0, 0, 0}},      {36, {18, 18, 0, 28, 28, 1, 1, 0}},
    {37, {0, 0, 0, 0, 0, 0, 0, 0}},      {38, {18, 18, 0, 28, 28, 1, 1, 0}},
    {39, {0, 0, 0, 0, 0, 0, 0, 0}},
};

// Low-momentum tables (log-log interpolation).
constexpr std::array<double, 16> plaetb = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1,
                                           1.2, 1.5, 2,   2.5, 3,   4,   4.5, 5};
constexpr std::array<double, 16> sitapp = {1129, 424, 239,  195,  172, 150, 124, 117,
                                           109,  100, 90.2, 81.5, 78,  72,  67,  64.8};
constexpr std::array<double, 11> sieapp = {142, 95.1, 75, 70, 62, 57, 48, 44.5, 43.5, 38, 33};
constexpr std::array<double, 11> scxkpn = {0.9, 1.5, 2.6, 3.5, 4.4, 6.3, 6.7, 6.3, 5, 2.8, 1.8};
constexpr std::array<double, 11> sit1kb = {43, 43, 43, 45, 37, 32, 32, 40, 28, 27, 26};

struct State {
  std::array<std::array<double, 5>, 34> sgtcoe{}; // [row][A, B, n, C, D]
  std::array<std::array<double, 2>, 34> plalim{}; // [row][lower, upper]
  std::array<std::array<int, 65>, NMAP> maps{};   // [map][code]
  bool lcmfit = true;
  double plbot0 = 2.0 / 3.0, pltop0 = 1.1, plttp0 = 1.5;
  std::array<double, 16> apletb{}, astapp{};
  std::array<double, 11> aseapp{}, asxkpn{}, ast1kb{};
  State() {
    for (const FitRow& r : kRows) {
      sgtcoe[r.row] = {r.a, r.b, r.n, r.c, r.d};
      plalim[r.row] = {r.lo, r.hi};
    }
    for (auto& m : maps) m.fill(-1);
    for (const MapEntry& e : kMaps)
      for (int k = 0; k < NMAP; ++k) maps[k][e.code] = e.v[k];
    fill_logs();
  }
  void fill_logs() {
    for (std::size_t i = 0; i < 16; ++i) {
      apletb[i] = std::log(plaetb[i]);
      astapp[i] = std::log(sitapp[i]);
    }
    for (std::size_t i = 0; i < 11; ++i) {
      aseapp[i] = std::log(sieapp[i]);
      asxkpn[i] = std::log(scxkpn[i]);
      ast1kb[i] = std::log(sit1kb[i]);
    }
  }
};
State st;

enum class Q { Tot, Ela };
enum class Tg { P, N, D };

int mapv(Map m, int ip) { return (ip >= 1 && ip <= 64) ? st.maps[m][ip] : -1; }

// The fit of row j at momentum p.
double fit(int j, double p) {
  const auto& c = st.sgtcoe[j];
  const double al = std::log(p);
  double v = c[0] + (c[3] * al + c[4]) * al;
  if (c[1] != 0.0) v += c[1] * std::pow(p, c[2]);
  return v;
}

double seregg_rho(double s, const double* r, double rho1, double rho2);

// Ratios of real to imaginary part of each Regge row's two terms (constants of the row).
struct ReggeRho {
  double rho[13][2];
  ReggeRho() {
    for (int i = 0; i < 13; ++i)
      for (int t = 0; t < 2; ++t) rho[i][t] = std::tan(kPi / 2.0 * kRegge[i][t][1]);
  }
};
const ReggeRho kReggeRho;

double regge_row(int r, Q q, double s) {
  const double* row = &kRegge[r - 1][0][0];
  if (q == Q::Tot) return stregg(s, row);
  return seregg_rho(s, row, kReggeRho.rho[r - 1][0], kReggeRho.rho[r - 1][1]);
}

double target_mass(Tg t) {
  return t == Tg::P ? paprop.am(1) : (t == Tg::N ? paprop.am(8) : paprop.am(-3));
}

// The fit of row j continued above its range.  ok = false: deuteron without a Regge row.
// Continuation points of a row: the upper end of its range and the absolute momenta where the
// fit stops alone (bot), where the Regge join ends (top) and where a reference join ends (ttp).
// They depend only on the state of the entry set and are cached per row, the proton and
// neutron targets apart from the deuteron (the open-ended antiproton rows).
struct Cont {
  double plamax, plabot, platop, bot, top, ttp;
};
std::array<std::array<Cont, 34>, 2> cont_cache{};
std::array<std::array<bool, 34>, 2> cont_valid{};

void cont_invalidate() {
  for (auto& v : cont_valid) v.fill(false);
}

const Cont& cont_of(bool nucleon_target, int j) {
  const int it = nucleon_target ? 0 : 1;
  Cont& c = cont_cache[it][j];
  if (cont_valid[it][j]) return c;
  double plamax = st.plalim[j][1];
  if (nucleon_target && (j == 15 || j == 25) && st.maps[JPREGG][2] <= 0) plamax = 1e30;
  double plabot = st.plbot0, platop = st.pltop0;
  if (st.lcmfit) {
    const double el = std::log(plamax);
    if (el > 3.0) {
      plabot = st.plbot0 / std::exp(((el + 1.0) / (el + 5.0)) * 0.7 * (el - 3.0));
      platop = st.pltop0 / std::exp(((el + 3.0) / (el + 15.0)) * 0.6 * (el - 3.0));
    }
  }
  c = {plamax, plabot, platop, plabot * plamax, platop * plamax, st.plttp0 * plamax};
  cont_valid[it][j] = true;
  return c;
}

double fit_eval(Q q, Tg t, int j, int k, int ip, double p, bool& ok) {
  ok = true;
  // Row 15 is only ever a total row and row 25 an elastic one: the cache needs no quantity.
  const Cont& cc = cont_of(t != Tg::D, j);
  const double plamax = cc.plamax, plabot = cc.plabot, platop = cc.platop;
  const double plattp = st.plttp0;
  if (p <= cc.bot) return fit(j, p);
  if (ip == 7 && t != Tg::D) return fit(j, p);
  const int r = mapv(t == Tg::P ? JPREGG : (t == Tg::N ? JNREGG : JDREGG), k);
  if (r >= 1) {
    const double am = paprop.am(ip);
    const double mt = target_mass(t);
    const double s = mt * mt + am * am + 2.0 * mt * std::sqrt(p * p + am * am);
    const double rv = regge_row(r, q, s);
    if (p < platop * plamax) {
      const double w = (platop * plamax - p) / ((platop - plabot) * plamax);
      return w * fit(j, p) + (1.0 - w) * rv;
    }
    return rv;
  }
  if (t == Tg::D) {
    ok = false;
    return 0.0;
  }
  const int ib = part.ibar(part.iptokp(ip));
  if (ib != 0) {
    int ref = q == Q::Tot ? 15 : 25;
    if (ib > 0 && p < st.plalim[12][1]) ref = q == Q::Tot ? 12 : 23;
    if (p < plattp * plamax) {
      const double w = (plattp * plamax - p) / ((plattp - plabot) * plamax);
      return w * fit(j, p) + (1.0 - w) * fit(ref, p);
    }
    return fit(ref, p);
  }
  const int ref = q == Q::Tot ? 15 : 25;
  const double ratio = fit(j, plamax) / fit(ref, plamax);
  if (p < plamax) {
    const double w = (plamax - p) / ((1.0 - plabot) * plamax);
    return w * fit(j, p) + (1.0 - w) * ratio * fit(ref, p);
  }
  return ratio * fit(ref, p);
}

// Log-log interpolation in a table y (logarithms) on the first points of plaetb.
template <std::size_t N>
double loglog(const std::array<double, N>& y, double p) {
  std::size_t m = 1;
  while (m < N - 1 && p > plaetb[m]) ++m;
  const std::size_t k = m - 1;
  return std::exp(y[k] +
                  (y[m] - y[k]) * (std::log(p) - st.apletb[k]) / (st.apletb[m] - st.apletb[k]));
}

const char* entry_name(Q q, Tg t) {
  if (t == Tg::D) return "Shdtot";
  if (q == Q::Tot) return t == Tg::P ? "Shptot" : "Shntot";
  return t == Tg::P ? "Shpela" : "Shnela";
}

const char* map_name(Q q, Tg t) {
  if (t == Tg::D) return "Jdtrea";
  if (q == Q::Tot) return t == Tg::P ? "Jptrea" : "Jntrea";
  return t == Tg::P ? "Jperea" : "Jnerea";
}

void message(Q q, Tg t, const char* what, int ip, double pla) {
  const std::string text = std::string(" *** ") + entry_name(q, t) + what;
  rt::write_l(lunout, text, ip, pla);
  rt::write_l(lunerr, text, ip, pla);
}

void diagnostic(Q q, Tg t, int ip, double pla, int jmap) {
  const std::string text =
      std::string(" *** ") + entry_name(q, t) + ": Ip,Pla,Jreac," + map_name(q, t) + "(ip)";
  const int jreac = 0;
  rt::write_l(lunerr, text, ip, pla, jreac, jmap);
}

double ekin_of(int ip, double p) {
  const double am = paprop.am(ip);
  return std::sqrt(p * p + am * am) - am;
}

// Mandelstam s of projectile mass m with kinetic energy t on a target of mass mt.
double smand(double m, double mt, double t) { return (m + mt) * (m + mt) + 2.0 * mt * t; }

// The proton, neutron and elastic entries.
double sh_entry(Q q, Tg t, int ip0, double pla0) {
  int ip = ip0;
  double pla = pla0;
  const double amp = paprop.am(1), amn = paprop.am(8);
  const int tcode = t == Tg::P ? 1 : 8;
  const Map map = q == Q::Tot ? (t == Tg::P ? JPTREA : JNTREA) : (t == Tg::P ? JPEREA : JNEREA);
  for (int restart = 0; restart < 3; ++restart) {
    const double p = pla;
    const double am = paprop.am(ip);
    const double tk = std::sqrt(p * p + am * am) - am;
    const int fam = (ip >= -6 && ip <= 64) ? part.iptype(ip) : 0;
    // Step 1: low-momentum hand-offs.
    if (fam == 4 && p <= 1.5) {
      double s1, s2, s3, s4;
      sgkaon(ip, tcode, p, tk, s1, s2, s3, s4);
      return q == Q::Tot ? s1 : s3;
    }
    if (fam == 5 && p <= 1.8) {
      double s[8];
      sgkbar(ip, tcode, p, tk, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
      return q == Q::Tot ? s[0] : s[2];
    }
    if (fam == 1) {
      const double t1 = tk * amn / amp;
      const double p1 = std::sqrt((2.0 * amn + t1) * t1);
      const double t2 = (tk * amn + 2.0 * (amn - amp) * (amn + amp)) / amp;
      const double p2 = std::sqrt((2.0 * amp + t2) * t2);
      double sel = 0.0;
      if (q == Q::Tot && p <= 3.5) {
        if (t == Tg::P) {
          if (ip == 1) {
            sinnel(1, tk, p, sel);
            return sel + sppine(tk);
          }
          sinnel(8, tk, p, sel);
          return sel + snpine(tk);
        }
        if (ip == 1) {
          sinnel(8, t1, p1, sel);
          return spnine(tk) + sel;
        }
        sinnel(1, t2, p2, sel);
        return snnine(tk) + sel;
      }
      if (q == Q::Ela) {
        const bool same = (t == Tg::P) == (ip == 1);
        if (same && p < 3.5) {
          if (t == Tg::P)
            sinnel(1, tk, p, sel);
          else
            sinnel(1, t2, p2, sel);
          return sel;
        }
        if (!same && p < 5.0) {
          if (t == Tg::P)
            sinnel(8, tk, p, sel);
          else
            sinnel(8, t1, p1, sel);
          return sel;
        }
      }
    }
    if (fam == 3 && p <= 3.8) {
      const int ipp = ip == 26 ? 23 : ip;
      if (q == Q::Tot) {
        double prs[6];
        return pincsg(ipp, tcode, p, std::log(p), prs);
      }
      const Cmpisg& c = cmpisg;
      return piresg(c.ipirea(1, t == Tg::P ? 1 : 2, c.kptojs(ipp)), p, std::log(p));
    }
    if (fam == 2 && p <= 35.0) {
      double s[6];
      sapnpn(ip, tcode, p, s[0], s[1], s[2], s[3], s[4], s[5]);
      return q == Q::Tot ? s[0] : s[1];
    }
    if (fam == -4 && q == Q::Ela && p <= 2.0) {
      const double e1 = loglog(st.asxkpn, p);
      const double e2 = loglog(st.ast1kb, p);
      const double in = k0_inelastic_hydrogen(ip, p);
      return 0.5 * e1 + 0.5 * std::max(e2 - in, 0.0);
    }

    // Step 2: row selection.
    int rows[2] = {mapv(map, ip), 0};
    int keys[2] = {ip, 0};
    int nrow = 1;
    if (rows[0] < 0) {
      message(q, t, " inconsistently called", ip0, pla0);
      return 0.0;
    }
    if (rows[0] == 0) {
      const int kp = part.iptokp(ip);
      if (q == Q::Ela && t == Tg::P && ip == 8) {
        rows[0] = mapv(JPEREA, 1);
        keys[0] = 1;
      } else if (q == Q::Ela && t == Tg::N && ip == 1) {
        rows[0] = mapv(JNEREA, 8);
        keys[0] = 8;
      } else if (fam == -4) {
        rows[0] = mapv(map, 24);
        keys[0] = 24;
        rows[1] = mapv(map, 25);
        keys[1] = 25;
        nrow = 2;
      } else if (ip <= (t == Tg::P ? 17 : 16)) {
        diagnostic(q, t, ip0, pla0, mapv(map, ip));
        return 0.0;
      } else if (part.ibar(kp) > 0) {
        keys[0] = t == Tg::P ? 1 : 8;
        rows[0] = mapv(map, keys[0]);
      } else if (part.ibar(kp) == 0) {
        rows[0] = mapv(map, 13);
        keys[0] = 13;
        rows[1] = mapv(map, 14);
        keys[1] = 14;
        nrow = 2;
      } else {
        if (q == Q::Tot)
          keys[0] = part.ich(kp) != 0 ? 2 : 9;
        else
          keys[0] = t == Tg::P ? 2 : 9;
        rows[0] = mapv(map, keys[0]);
      }
    }

    // Steps 3 and 4: each row at p.
    double val[2] = {0.0, 0.0};
    bool from_fit = false;
    bool equivalent = false;
    for (int ir = 0; ir < nrow; ++ir) {
      int j = rows[ir];
      const int k = keys[ir];
      double lower = st.plalim[j][0];
      if (q == Q::Ela && ((t == Tg::P && ip == 24) || (t == Tg::N && ip == 15))) lower = 2.5;
      const int kp = part.iptokp(ip);
      const int ib = part.ibar(kp);
      for (;;) {
        if (p >= lower) {
          bool ok;
          val[ir] = fit_eval(q, t, j, k, ip, p, ok);
          from_fit = true;
          break;
        }
        if (q == Q::Tot) {
          if (j == 15) return loglog(st.astapp, p);
          if (ib < 0) {
            j = 15;
            lower = st.plalim[15][0];
            continue;
          }
          if (ib > 0 && ip >= 17) {
            const double amnuc = t == Tg::P ? amn : amp;
            const double tp = tk + (2.0 * amp + am) * (am - amnuc) / (2.0 * amp);
            ip = t == Tg::P ? 8 : 1;
            pla = std::sqrt((2.0 * amnuc + tp) * tp);
            equivalent = true;
            break;
          }
          if (fam == 4 || fam == 5) {
            const double p0 = fam == 4 ? 1.5 : 1.8;
            const double t0 = std::sqrt(am * am + p0 * p0) - am;
            double s0, sx[8];
            if (fam == 4)
              sgkaon(ip, tcode, p0, t0, s0, sx[0], sx[1], sx[2]);
            else
              sgkbar(ip, tcode, p0, t0, s0, sx[0], sx[1], sx[2], sx[3], sx[4], sx[5], sx[6]);
            const double pmin = lower; // the row's lower end as used above
            const double s1 = fit(j, pmin);
            const double w = std::sin((p - p0) / (pmin - p0) * kPi / 2.0);
            return (1.0 - w) * s0 + w * s1;
          }
          message(q, t, " called at low energy", ip0, pla0);
          return 0.0;
        }
        // Elastic below the row.
        if (j == 25) {
          j = 26;
          lower = st.plalim[26][0];
          continue;
        }
        if (j == 22) {
          j = 29;
          if (t == Tg::P)
            lower = ip == 16 ? st.plalim[29][0] : 3.0;
          else
            lower = ip == 16 ? 3.0 : st.plalim[29][0];
          continue;
        }
        if (j == 28) {
          j = 18;
          lower = st.plalim[18][0];
          continue;
        }
        if (ib > 0) {
          const double tp = tk + (2.0 * amp + am) * (am - amp) / (2.0 * amp);
          double sel;
          sinnel(1, tp, std::sqrt((2.0 * amp + tp) * tp), sel);
          return sel;
        }
        if (ib < 0) return loglog(st.aseapp, p);
        if (fam == 4 || fam == 5) {
          const double p0 = fam == 4 ? 1.5 : 1.8;
          const double t0 = std::sqrt(am * am + p0 * p0) - am;
          double s0, c = 0.0, sx[8];
          if (fam == 4)
            sgkaon(ip, tcode, p0, t0, sx[0], sx[1], s0, c);
          else
            sgkbar(ip, tcode, p0, t0, sx[0], sx[1], s0, sx[2], sx[3], sx[4], sx[5], sx[6]);
          const double pmin = lower; // the row's lower end as used above
          double s1 = fit(j, pmin);
          if (fam == 4 && c > 5e-16) {
            const double mt = t == Tg::P ? 0.93827231 : 0.93956563;
            s1 -= 0.125 * c * std::sqrt(smand(am, mt, t0) / smand(am, mt, tk));
          }
          const double w = std::sin((p - p0) / (pmin - p0) * kPi / 2.0);
          return (1.0 - w) * s0 + w * s1;
        }
        message(q, t, " called at low energy", ip0, pla0);
        return 0.0;
      }
      if (equivalent) break;
    }
    if (equivalent) continue;

    // Step 5: mixtures and the charge-exchange correction of the neutral/positive kaon.
    double result = nrow == 2 ? 0.5 * val[1] + 0.5 * val[0] : val[0];
    if (q == Q::Ela && from_fit && ((t == Tg::P && ip == 24) || (t == Tg::N && ip == 15))) {
      const double t0 = std::sqrt(am * am + 2.25) - am;
      double sx[3], c;
      sgkaon(ip, tcode, 1.5, t0, sx[0], sx[1], sx[2], c);
      const double mt = t == Tg::P ? 0.93827231 : 0.93956563;
      result -= 0.125 * c * std::sqrt(smand(am, mt, t0) / smand(am, mt, tk));
    }
    return result;
  }
  return 0.0; // not reached: an equivalent nucleon restarts at most once
}

// Nucleon-deuteron total at kinetic energy t.
double sigma_nd(double t) {
  const double x = std::log10(t);
  const double g = (x + 0.74517) / 0.49142;
  return std::pow(10.0, 2.0856 - 0.56442 * std::exp(-0.5 * g * g) - 0.33484 * x + 0.087347 * x * x +
                            0.0084316 * x * x * x);
}

} // namespace

// Inelastic cross section of a long- or short-lived neutral kaon on hydrogen, from the general
// hadron-nucleus parametrisation (which chooses K0 or anti-K0 at random).
double k0_inelastic_hydrogen(int ip, double p) {
  double si = 0, zl = 0;
  nizl(ip, 1.0, 1e30, p, si, zl);
  return si;
}

double shptot(int ip, double pla) { return sh_entry(Q::Tot, Tg::P, ip, pla); }
double shntot(int ip, double pla) { return sh_entry(Q::Tot, Tg::N, ip, pla); }
double shpela(int ip, double pla) { return sh_entry(Q::Ela, Tg::P, ip, pla); }
double shnela(int ip, double pla) { return sh_entry(Q::Ela, Tg::N, ip, pla); }
double shdela(int /*ip*/, double /*pla*/) { return 0.0; }
double shpine(int ip, double pla) { return shptot(ip, pla) - shpela(ip, pla); }
double shnine(int ip, double pla) { return shntot(ip, pla) - shnela(ip, pla); }

double shdtot(int ip, double pla) {
  int rows[2] = {mapv(JDTREA, ip), 0};
  int keys[2] = {ip, 0};
  int nrow = 1;
  if (rows[0] < 0) {
    message(Q::Tot, Tg::D, " inconsistently called", ip, pla);
    return 0.0;
  }
  if (rows[0] == 0) {
    const int kp = part.iptokp(ip);
    if (ip == 12 || ip == 19) {
      rows[0] = mapv(JDTREA, 24);
      keys[0] = 24;
      rows[1] = mapv(JDTREA, 25);
      keys[1] = 25;
      nrow = 2;
    } else if (ip <= 17 || part.ibar(kp) == 0) {
      diagnostic(Q::Tot, Tg::D, ip, pla, mapv(JDTREA, ip));
      return 0.0;
    } else {
      keys[0] = part.ibar(kp) > 0 ? 1 : 2;
      rows[0] = mapv(JDTREA, keys[0]);
    }
  }
  double val[2] = {0.0, 0.0};
  for (int ir = 0; ir < nrow; ++ir) {
    const int j = rows[ir];
    const double pmin = st.plalim[j][0];
    const bool nucleon = ip == 1 || ip == 8;
    if (pla < pmin) {
      if (nucleon) return sigma_nd(ekin_of(ip, pla));
      message(Q::Tot, Tg::D, " called at low energy", ip, pla);
      return 0.0;
    }
    bool ok;
    double v = fit_eval(Q::Tot, Tg::D, j, keys[ir], ip, pla, ok);
    if (!ok) {
      message(Q::Tot, Tg::D, " called at high energy", ip, pla);
      return 0.0;
    }
    if (nucleon && pla < 1.3 * pmin) {
      const double w = (pla - pmin) / (0.3 * pmin);
      v = (1.0 - w) * sigma_nd(ekin_of(ip, pla)) + w * v;
    }
    val[ir] = v;
  }
  return nrow == 2 ? 0.5 * val[1] + 0.5 * val[0] : val[0];
}

int shxini(int /*ipdum*/) {
  if (st.lcmfit && st.maps[JPREGG][1] > 0) {
    st.plbot0 = 2.0 / 3.0;
  } else {
    st.lcmfit = false;
    st.plbot0 = 0.9;
  }
  st.plttp0 = 1.5;
  st.pltop0 = 1.1;
  st.fill_logs();
  cont_invalidate();
  return 0;
}

int shslft(int iflag) {
  if (iflag == 0) {
    st.lcmfit = true;
  } else if (iflag == 1) {
    st.lcmfit = false;
    for (int ip = 1; ip <= 64; ++ip) {
      st.maps[JPREGG][ip] = -1;
      st.maps[JNREGG][ip] = -1;
    }
  } else if (iflag == 2) {
    st.lcmfit = false;
    double cap = 40.0;
    for (int ip = 1; ip <= 64; ++ip) {
      if (paprop.ibarch(ip) != 0)
        cap = 40.0;
      else if (paprop.lhadro(ip))
        cap = 20.0;
      for (const Map m : {JPTREA, JNTREA, JPEREA, JNEREA}) {
        const int j = st.maps[m][ip];
        if (j >= 1) st.plalim[j][1] = std::min(st.plalim[j][1], cap);
      }
    }
    st.plalim[26][1] = std::min(st.plalim[26][1], 40.0);
    st.plalim[29][1] = std::min(st.plalim[29][1], 20.0);
  }
  cont_invalidate();
  return 0;
}

double stregg(double s, const double* r) {
  return r[0] * std::pow(s, r[1]) + r[6] * std::pow(s, r[7]);
}

double seregg(double s, const double* r) {
  return seregg_rho(s, r, std::tan(kPi / 2.0 * r[1]), std::tan(kPi / 2.0 * r[7]));
}

namespace {

double seregg_rho(double s, const double* r, double rho1, double rho2) {
  constexpr double hbarc = 0.197327053;
  const double el = std::log(s);
  const double g1 = r[0] * std::pow(s, r[1]) / hbarc;
  const double g2 = r[6] * std::pow(s, r[7]) / hbarc;
  const double b1 = r[2] + r[4] * el, b2 = r[8] + r[10] * el;
  const double c1 = r[3] + r[5] * el, c2 = r[9] + r[11] * el;
  const double b12 = b1 + b2, c12 = c1 + c2;
  const double e1 = c1 / (b1 * b1), e2 = c2 / (b2 * b2), e12 = c12 / (b12 * b12);
  const double s11 =
      g1 * g1 / (1005.3096491487338 * b1) * (1.0 + rho1 * rho1) * (1.0 + e1 * (1.0 + 1.5 * e1));
  const double s22 =
      g2 * g2 / (1005.3096491487338 * b2) * (1.0 + rho2 * rho2) * (1.0 + e2 * (1.0 + 1.5 * e2));
  const double s12 = g1 * g2 / (251.32741228718345 * b12) * (1.0 + rho1 * rho2) *
                     (1.0 + 2.0 * e12 * (1.0 + 12.0 * e12));
  return s11 + s22 + s12;
}

} // namespace

} // namespace voran
