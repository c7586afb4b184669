// Tables of the low-mass chains: the hadron slots a light chain may break up into, every two-
// to six-body combination of them with its threshold and non-relativistic phase-space
// coefficient, the chain type of every set of end flavours and the combination list of each
// type; and the test whether a chain is light enough to be broken up from these tables.
#include <cmath>
#include <unordered_map>

#include "hadronic/chain_models.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/chncmm.hpp"
#include "records/cphsps.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kAtan4 = 1.3258176636680326;
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kTwoPiHbarc3 = 1.9058973001248176; // (2 pi hbar c)^3, GeV^3 fm^3
constexpr double kTwoPi15 = 15.749609945722419;     // (2 pi)^1.5
constexpr double kTwoPi3 = 248.05021344239853;      // (2 pi)^3

// Input list of the slots: minus a transport code, or a hadron-table index.
constexpr int kSlotList[Cphsps::mxslot] = {
    -1,  -8,  53,  54,  55,  56,  208, 209, -13, -23, -14, 32,  33,  34, 31, 35, 96, -17,
    -20, -21, -22, 104, 105, 106, -34, -36, -38, -15, -24, -16, -25, 36, 37, 38, 39};

// Spin, parity and quark content (both forms) of the slots given by hadron-table index.
struct FixedSlot {
  int kp, js, ip;
  int q[2][3];
};
constexpr FixedSlot kFixed[] = {
    {31, 0, -1, {{1, -1, 0}, {2, -2, 0}}}, {32, 2, -1, {{1, -2, 0}, {0, 0, 0}}},
    {33, 2, -1, {{1, -1, 0}, {2, -2, 0}}}, {34, 2, -1, {{2, -1, 0}, {0, 0, 0}}},
    {35, 2, -1, {{1, -1, 0}, {2, -2, 0}}}, {96, 2, -1, {{3, -3, 0}, {0, 0, 0}}},
    {208, 1, 1, {{1, 1, 2}, {0, 0, 0}}},   {209, 1, 1, {{1, 2, 2}, {0, 0, 0}}},
    {53, 3, 1, {{1, 1, 1}, {0, 0, 0}}},    {54, 3, 1, {{1, 1, 2}, {0, 0, 0}}},
    {55, 3, 1, {{1, 2, 2}, {0, 0, 0}}},    {56, 3, 1, {{2, 2, 2}, {0, 0, 0}}},
    {104, 3, 1, {{1, 1, 3}, {0, 0, 0}}},   {105, 3, 1, {{1, 2, 3}, {0, 0, 0}}},
    {106, 3, 1, {{2, 2, 3}, {0, 0, 0}}},   {36, 1, -1, {{1, -3, 0}, {0, 0, 0}}},
    {37, 1, -1, {{2, -3, 0}, {0, 0, 0}}},  {38, 1, -1, {{3, -1, 0}, {0, 0, 0}}},
    {39, 1, -1, {{3, -2, 0}, {0, 0, 0}}}};

// A range of combinations, first..last (empty when last < first).
struct Range {
  int first = 1, last = 0;
  int size() const { return last - first + 1; }
};

// Work values of the set-up, kept for inspection by the tests.
struct LmchinWork {
  bool linmch = false;
  double fattor[9] = {};
  double fgamma[24] = {};
  int ncphsp = 0;
  double xr0fct = 1.0;
  double fcvolu = 0, fcvol3 = 0;
  // Group boundaries per number of bodies (index 2..6).
  Range nunbdy[7], n1snbd[7], ntnbdy[7], munbdy[7], m1psnb[7], mtnbdy[7];
  int ncmbrc = 0;
};
LmchinWork lw;

Cphsps& T() { return cphsps; }

bool is_resonance(int s) { return T().lmphsp(s) == 6; }
bool is_baryon(int s) { return T().ibphsp(s) != 0; }

int decode_slot(int code) { return code % 10000; }
int decode_point(int code) { return (code - code % 10000) / 10000 + 1; }
// Member code of slot s at mass point p: the stored form holds p - 1 in the ten-thousands.
int member_code(int s, int p) { return s + 10000 * (p - 1); }

void full_table() { flabrt("LMCHIN", "CPHSPS COMBINATION TABLE FULL"); }

int new_combination() {
  if (lw.ncphsp >= Cphsps::mxcomb) full_table();
  return ++lw.ncphsp;
}

void add_flavour(int n, int s) {
  Cphsps& t = T();
  if (is_baryon(s)) {
    for (int j = 1; j <= 3; ++j) {
      const int q = t.iqphsp(j, 1, s);
      if (q > 0) t.ifphsp(q, n) += 1;
    }
  } else {
    const int q1 = t.iqphsp(1, 1, s), q2 = -t.iqphsp(2, 1, s);
    if (q1 > 0) t.ifphsp(q1, n) += 1;
    if (q2 > 0) t.ifphsp(q2, n) -= 1;
  }
}

double volume_factor(int nbody) {
  const double r0scal = lw.xr0fct * std::cbrt(static_cast<double>(nbody - 1));
  const double r = 0.8 * r0scal;
  const double volphs = kFourPiThird * r * r * r;
  return std::pow(volphs / kTwoPiHbarc3, nbody - 1);
}

// Two-body combination of slot a at point i and slot b at point j with degeneracy d.
void make_two(int a, int i, int b, int j, double d) {
  Cphsps& t = T();
  const int n = new_combination();
  for (int q = 1; q <= 4; ++q) t.ifphsp(q, n) = 0;
  add_flavour(n, a);
  add_flavour(n, b);
  t.ifphsp(5, n) = member_code(a, i);
  t.ifphsp(6, n) = member_code(b, j);
  t.ifphsp(7, n) = 2;
  t.ifphsp(8, n) = (is_resonance(a) ? 1 : 0) + (is_resonance(b) ? 1 : 0);
  const double ma = t.amphsp(i, a), mb = t.amphsp(j, b);
  const double fcmass = ma * mb, totmas = ma + mb;
  t.afphsp(n) = totmas;
  t.bfphsp(n) = std::pow(fcmass / totmas, 1.5);
  t.sdphsp(n) = (t.jsphsp(a) + 1) * (t.jsphsp(b) + 1) * lw.fcvolu * t.bfphsp(n) * kTwoPi15 /
                lw.fgamma[3] * t.wephsp(i, a) * t.wephsp(j, b) * d;
}

// Three-body combination of two-body parent c and slot k at point m with degeneracy d.
void make_three(int c, int k, int m, double d) {
  Cphsps& t = T();
  const int n = new_combination();
  for (int q = 1; q <= 4; ++q) t.ifphsp(q, n) = t.ifphsp(q, c);
  add_flavour(n, k);
  t.ifphsp(5, n) = -c;
  t.ifphsp(6, n) = member_code(k, m);
  t.ifphsp(7, n) = t.ifphsp(7, c) + 1;
  t.ifphsp(8, n) = t.ifphsp(8, c) + (is_resonance(k) ? 1 : 0);
  const int a = decode_slot(t.ifphsp(5, c)), ia = decode_point(t.ifphsp(5, c));
  const int b = decode_slot(t.ifphsp(6, c)), ib = decode_point(t.ifphsp(6, c));
  const double ma = t.amphsp(ia, a), mb = t.amphsp(ib, b), mk = t.amphsp(m, k);
  t.afphsp(n) = ma + mb + mk;
  t.bfphsp(n) = std::pow(ma * mb * mk / t.afphsp(n), 1.5);
  t.sdphsp(n) = (t.jsphsp(a) + 1) * (t.jsphsp(b) + 1) * (t.jsphsp(k) + 1) * lw.fcvol3 *
                t.bfphsp(n) * kTwoPi3 / lw.fgamma[6] * t.wephsp(ia, a) * t.wephsp(ib, b) *
                t.wephsp(m, k) * d;
}

// Slot selections of the classes.
bool stable_baryon(int s) { return s >= 1 && s <= 8 && !is_resonance(s); }
bool res_baryon(int s) { return s >= 1 && s <= 8 && is_resonance(s); }
bool stable_meson(int s) { return s >= 9 && s <= 17 && !is_resonance(s); }
bool res_meson(int s) { return s >= 9 && s <= 17 && is_resonance(s); }
bool stable_hyperon(int s) { return s >= 18 && s <= 24 && !is_resonance(s); }
bool res_hyperon(int s) { return s >= 18 && s <= 24 && is_resonance(s); }
bool xi(int s) { return s == 25 || s == 26; }
bool kaon_sbar(int s) {
  return s >= 28 && s <= 35 && !is_resonance(s) && T().iqphsp(2, 1, s) == -3;
}
bool kaon_s(int s) { return s >= 28 && s <= 35 && !is_resonance(s) && T().iqphsp(1, 1, s) == 3; }
bool res_kaon_s(int s) { return s >= 28 && s <= 35 && is_resonance(s) && T().iqphsp(1, 1, s) == 3; }
bool res_kaon_sbar(int s) {
  return s >= 28 && s <= 35 && is_resonance(s) && T().iqphsp(2, 1, s) == -3;
}

using Pick = bool (*)(int);

// Two-body class: first member from pa, second from pb; dsame: D = 1/2 for equal slots.
Range two_class(Pick pa, Pick pb, bool dsame) {
  Range r;
  r.first = lw.ncphsp + 1;
  const Cphsps& t = T();
  for (int a = 1; a <= Cphsps::mxslot; ++a) {
    if (!pa(a)) continue;
    for (int b = 1; b <= Cphsps::mxslot; ++b) {
      if (!pb(b)) continue;
      const double d = dsame && a == b ? 0.5 : 1.0;
      for (int i = 1; i <= t.lmphsp(a); ++i)
        for (int j = 1; j <= t.lmphsp(b); ++j) make_two(a, i, b, j, d);
    }
  }
  r.last = lw.ncphsp;
  return r;
}

// Degeneracy rule of a three-body class.
enum class Degen { none, second, all };

Range three_class(Range parents, Pick pk, Degen rule) {
  Range r;
  r.first = lw.ncphsp + 1;
  const Cphsps& t = T();
  for (int c = parents.first; c <= parents.last; ++c) {
    const int a = decode_slot(t.ifphsp(5, c)), b = decode_slot(t.ifphsp(6, c));
    for (int k = 1; k <= Cphsps::mxslot; ++k) {
      if (!pk(k)) continue;
      double d = 1.0;
      if (rule == Degen::second) {
        if (k == b) d = 0.5;
      } else if (rule == Degen::all) {
        if (a == b && b == k)
          d = 1.0 / 6.0;
        else if (a == b || b == k || a == k)
          d = 0.5;
      }
      for (int m = 1; m <= t.lmphsp(k); ++m) make_three(c, k, m, d);
    }
  }
  r.last = lw.ncphsp;
  return r;
}

Range join(Range a, Range b) { return Range{a.first, b.last}; }

void print_count(int count, const char* text, int nbody) {
  if (global.lvoran) return;
  rt::write(iounit::lunout, "(I8,A,I3)", count, text, nbody);
}

// Member list (slots, points at positions 1..nb) of combination c of nb bodies.
void members(int c, int nb, int* lp, int* lm) {
  const Cphsps& t = T();
  int pos = nb;
  int j = c;
  for (;;) {
    lp[pos] = decode_slot(t.ifphsp(6, j));
    lm[pos] = decode_point(t.ifphsp(6, j));
    --pos;
    const int w5 = t.ifphsp(5, j);
    if (w5 < 0) {
      j = -w5;
      continue;
    }
    lp[pos] = decode_slot(w5);
    lm[pos] = decode_point(w5);
    break;
  }
  if (pos != 1) flabrt("LMCHIN", "MBDY!=1");
}

// Four- to six-body group: one stable non-strange meson added to each parent.
Range many_group(Range parents, int nbody, double amlo, double amhi, double fcvoln) {
  Cphsps& t = T();
  Range g;
  g.first = lw.ncphsp + 1;
  const int ngammn = 3 * (nbody - 1);
  const double e32nmn = ngammn / 2.0;
  const double twopi_e = std::pow(2.0 * M_PI, e32nmn);
  int lpbdy[7] = {}, lmbdy[7] = {}, lpobdy[7] = {}, lmobdy[7] = {};
  // Kept entries of the group by their threshold in units of 1e-9 GeV: a duplicate has the same
  // threshold within 2e-14 of it, so it sits in the same or a neighbouring cell.
  std::unordered_multimap<long long, int> kept;
  auto cell = [](double m) { return static_cast<long long>(std::floor(m * 1e9)); };
  for (int c = parents.first; c <= parents.last; ++c) {
    members(c, nbody - 1, lpbdy, lmbdy);
    for (int k = 9; k <= 17; ++k) {
      if (is_resonance(k)) continue;
      const double tm = t.afphsp(c) + t.amphsp(1, k);
      if ((tm > amlo && t.ifphsp(8, c) < 1) || tm > amhi) continue;
      if (lw.ncphsp >= Cphsps::mxcomb) full_table();
      const int n = lw.ncphsp + 1;
      lpbdy[nbody] = k;
      lmbdy[nbody] = 1;
      for (int q = 1; q <= 4; ++q) t.ifphsp(q, n) = t.ifphsp(q, c);
      add_flavour(n, k);
      t.ifphsp(5, n) = -c;
      t.ifphsp(6, n) = k;
      t.ifphsp(7, n) = t.ifphsp(7, c) + 1;
      t.ifphsp(8, n) = t.ifphsp(8, c);
      double fcmass = 1, totmas = 0, totms0 = 0, spnfct = 1, weifct = 1;
      int kpdgn[7] = {}, mudgn[7] = {}, nkpart = 0;
      for (int m = 1; m <= nbody; ++m) {
        const int s = lpbdy[m], p = lmbdy[m];
        fcmass *= t.amphsp(p, s);
        totmas += t.amphsp(p, s);
        totms0 += t.amphsp(1, s);
        spnfct *= t.jsphsp(s) + 1;
        weifct *= t.wephsp(p, s);
        bool found = false;
        for (int j = 1; j <= nkpart; ++j) {
          if (kpdgn[j] == s) {
            ++mudgn[j];
            found = true;
            break;
          }
        }
        if (!found) {
          kpdgn[++nkpart] = s;
          mudgn[nkpart] = 1;
        }
      }
      if (totms0 > amlo) continue;
      double dgnfct = 1.0;
      for (int j = 1; j <= nkpart; ++j) dgnfct /= lw.fattor[mudgn[j]];
      t.afphsp(n) = totmas;
      t.bfphsp(n) = std::pow(fcmass / totmas, 1.5);
      t.sdphsp(n) = fcvoln * spnfct * t.bfphsp(n) * twopi_e / lw.fgamma[ngammn] * weifct * dgnfct;
      // Duplicate test against the entries of the group kept so far.
      bool duplicate = false;
      auto same_as = [&](int j) {
        if (t.ifphsp(8, j) != t.ifphsp(8, n)) return false;
        for (int q = 1; q <= 4; ++q)
          if (t.ifphsp(q, j) != t.ifphsp(q, n)) return false;
        if (!(std::fabs(t.afphsp(j) - totmas) < 2e-14 * t.afphsp(j))) return false;
        if (!(std::fabs(t.sdphsp(j) - t.sdphsp(n)) < 2e-14 * t.sdphsp(j))) return false;
        for (int m = 1; m <= nbody; ++m) {
          lpobdy[m] = lpbdy[m];
          lmobdy[m] = lmbdy[m];
        }
        // Walk j's members (all but the root's first one) and strike each from the copy.
        bool all_found = true;
        int jj = j;
        for (;;) {
          const int s = decode_slot(t.ifphsp(6, jj)), p = decode_point(t.ifphsp(6, jj));
          bool hit = false;
          for (int m = nbody; m >= 1; --m) {
            if (lpobdy[m] == s && lmobdy[m] == p) {
              lpobdy[m] = lmobdy[m] = 0;
              hit = true;
              break;
            }
          }
          if (!hit) {
            all_found = false;
            break;
          }
          const int w5 = t.ifphsp(5, jj);
          if (w5 > 0) break;
          jj = -w5;
        }
        return all_found;
      };
      const long long c0 = cell(totmas);
      for (long long key = c0 - 1; key <= c0 + 1 && !duplicate; ++key) {
        const auto range = kept.equal_range(key);
        for (auto it = range.first; it != range.second && !duplicate; ++it)
          duplicate = same_as(it->second);
      }
      if (!duplicate) {
        lw.ncphsp = n;
        kept.emplace(c0, n);
      }
    }
  }
  g.last = lw.ncphsp;
  return g;
}

} // namespace

void lmchin() {
  if (lw.linmch) return;
  lw.linmch = true;
  Cphsps& t = T();
  lw.fattor[0] = 1.0;
  for (int n = 1; n <= 8; ++n) lw.fattor[n] = n * lw.fattor[n - 1];
  lw.fgamma[1] = 1.7724538509055159;
  lw.fgamma[2] = 1.0;
  for (int n = 3; n <= 23; ++n) lw.fgamma[n] = 0.5 * (n - 2) * lw.fgamma[n - 2];
  t.dmphsp = 1.0 / 6.0;
  // Slots.
  bool bounds_ready = false;
  for (int jp = 1; jp <= Cphsps::mxslot; ++jp) {
    const int e = kSlotList[jp - 1];
    int kp = 0;
    for (int a = 1; a <= 2; ++a)
      for (int j = 1; j <= 3; ++j) t.iqphsp(j, a, jp) = 0;
    if (e > 0) {
      kp = e;
      const FixedSlot* f = nullptr;
      for (const FixedSlot& x : kFixed)
        if (x.kp == kp) f = &x;
      if (f == nullptr) flabrt("LMCHIN", "UNKNOWN PARTICLE");
      t.jsphsp(jp) = f->js;
      t.ipphsp(jp) = f->ip;
      for (int a = 1; a <= 2; ++a)
        for (int j = 1; j <= 3; ++j) t.iqphsp(j, a, jp) = f->q[a - 1][j - 1];
    } else {
      const int ip = -e;
      kp = part.iptokp(ip);
      for (int j = 1; j <= 3; ++j) {
        t.iqphsp(j, 1, jp) = qquark.mquark(j, ip);
        if (ip == 23) t.iqphsp(j, 2, jp) = qquark.mquark(j, 26);
      }
      t.jsphsp(jp) = paprop.jspinp(ip);
      t.ipphsp(jp) = paprop.iparty(ip);
    }
    t.kpphsp(jp) = kp;
    t.kcphsp(jp) = part.ichcon(kp);
    t.ibphsp(jp) = part.ibar(kp);
    t.icphsp(jp) = part.ich(kp);
    t.gaphsp(jp) = part.ga(kp);
    if (part.ga(kp) < 0.001) {
      t.amphsp(1, jp) = part.am(kp);
      t.wephsp(1, jp) = 1.0;
      t.lmphsp(jp) = 1;
    } else {
      if (!bounds_ready) {
        (void)ampart(1, 2);
        bounds_ready = true;
      }
      const double am = part.am(kp), ga = part.ga(kp);
      const double at = part.atnmna(kp);
      const double amin = std::isnan(at) ? kAtan4 : std::fmin(at, kAtan4);
      for (int k = 1; k <= 6; ++k) {
        const double r = (k - 1) * t.dmphsp;
        const double z = r * (kAtan4 + amin) - amin;
        t.amphsp(k, jp) = std::sqrt(am * (am + ga * std::tan(z)));
        t.wephsp(k, jp) = t.dmphsp;
      }
      t.lmphsp(jp) = 6;
    }
  }
  // Radius scale from the tens digit of the option word.
  const int jlwmjv = (chncmm.ilwmjv % 100) / 10;
  lw.xr0fct = 1.0 + jlwmjv / 10.0;
  lw.ncphsp = 0;
  // Two-body baryons.
  lw.fcvolu = volume_factor(2);
  lw.fcvol3 = volume_factor(3);
  const Range numbcm = two_class(stable_baryon, stable_meson, false);
  two_class(res_baryon, stable_meson, false);
  const Range numrbc = two_class(stable_baryon, res_meson, false);
  two_class(res_baryon, res_meson, false);
  two_class(stable_hyperon, kaon_sbar, false);
  const Range nukhrc = two_class(res_hyperon, kaon_sbar, false);
  const Range nu2bdy{numbcm.first, nukhrc.last};
  const Range nakbcm = two_class(stable_baryon, kaon_s, false);
  two_class(stable_hyperon, stable_meson, false);
  two_class(xi, kaon_sbar, false);
  two_class(res_hyperon, stable_meson, false);
  const Range nmrh1c = two_class(stable_hyperon, res_meson, false);
  const Range n1s2bd{nakbcm.first, nmrh1c.last};
  const Range nt2bdy = join(nu2bdy, n1s2bd);
  print_count(nt2bdy.size(), " baryon combinations for Nbdy  = ", 2);
  print_count(n1s2bd.size(), " s=-1 baryon combinations for Nbdy  = ", 2);
  // Three-body baryons.
  const Range nuakkb = three_class(nakbcm, kaon_sbar, Degen::none);
  three_class(numrbc, res_meson, Degen::second);
  const Range nummbc = three_class(nu2bdy, stable_meson, Degen::second);
  const Range nu3bdy{nuakkb.first, nummbc.last};
  const Range n1s3bd = three_class(n1s2bd, stable_meson, Degen::second);
  const Range nt3bdy = join(nu3bdy, n1s3bd);
  print_count(nt3bdy.size(), " baryon combinations for Nbdy  = ", 3);
  print_count(n1s3bd.size(), " s=-1 baryon combinations for Nbdy  = ", 3);
  // Two-body mesons.
  lw.fcvolu = volume_factor(2);
  const Range nummcm = two_class(stable_meson, stable_meson, true);
  two_class(res_meson, stable_meson, false);
  two_class(res_meson, res_meson, true);
  two_class(kaon_sbar, kaon_s, false);
  two_class(res_kaon_s, kaon_sbar, false);
  const Range nuakkr = two_class(res_kaon_sbar, kaon_s, false);
  const Range mu2bdy{nummcm.first, nuakkr.last};
  const Range nmkacm = two_class(kaon_sbar, stable_meson, false);
  two_class(res_kaon_sbar, stable_meson, false);
  const Range nmrkac = two_class(kaon_sbar, res_meson, false);
  const Range m1ps2b{nmkacm.first, nmrkac.last};
  const Range mt2bdy = join(mu2bdy, m1ps2b);
  print_count(mt2bdy.size(), " meson  combinations for Nbdy  = ", 2);
  print_count(m1ps2b.size(), " s=+1 meson  combinations for Nbdy  = ", 2);
  // Three-body mesons.
  lw.fcvol3 = volume_factor(3);
  const Range mu3bdy = three_class(mu2bdy, stable_meson, Degen::all);
  const Range m1ps3b = three_class(m1ps2b, stable_meson, Degen::second);
  const Range mt3bdy = join(mu3bdy, m1ps3b);
  print_count(mt3bdy.size(), " meson  combinations for Nbdy  = ", 3);
  print_count(m1ps3b.size(), " s=+1 meson  combinations for Nbdy  = ", 3);
  lw.nunbdy[2] = nu2bdy;
  lw.nunbdy[3] = nu3bdy;
  lw.n1snbd[2] = n1s2bd;
  lw.n1snbd[3] = n1s3bd;
  lw.ntnbdy[2] = nt2bdy;
  lw.ntnbdy[3] = nt3bdy;
  lw.munbdy[2] = mu2bdy;
  lw.munbdy[3] = mu3bdy;
  lw.m1psnb[2] = m1ps2b;
  lw.m1psnb[3] = m1ps3b;
  lw.mtnbdy[2] = mt2bdy;
  lw.mtnbdy[3] = mt3bdy;
  // Four to six bodies.
  for (int nb = 4; nb <= 6; ++nb) {
    const double fcvoln = volume_factor(nb);
    lw.nunbdy[nb] = many_group(lw.nunbdy[nb - 1], nb, 2.3, 2.3 + 0.3, fcvoln);
    lw.n1snbd[nb] = many_group(lw.n1snbd[nb - 1], nb, 2.6, 2.9, fcvoln);
    lw.ntnbdy[nb] = join(lw.nunbdy[nb], lw.n1snbd[nb]);
    print_count(lw.ntnbdy[nb].size(), " baryon combinations for Nbdy  = ", nb);
    lw.munbdy[nb] = many_group(lw.munbdy[nb - 1], nb, 1.3, 1.6, fcvoln);
    lw.m1psnb[nb] = many_group(lw.m1psnb[nb - 1], nb, 1.6, 1.6 + 0.3, fcvoln);
    lw.mtnbdy[nb] = join(lw.munbdy[nb], lw.m1psnb[nb]);
    print_count(lw.mtnbdy[nb].size(), " meson combinations for Nbdy  = ", nb);
  }
  // Chain-type map.
  t.idphsp.fill(0);
  static constexpr int kBaryonTypes[10][3] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2},
                                              {1, 1, 3}, {1, 2, 3}, {2, 2, 3}, {1, 3, 3},
                                              {2, 3, 3}, {3, 3, 3}};
  static constexpr int kPerm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                      {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int ty = 1; ty <= 10; ++ty) {
    const int* q = kBaryonTypes[ty - 1];
    for (const auto& p : kPerm) {
      t.idphsp(q[p[0]], q[p[1]], q[p[2]], 0) = ty;
      t.idphsp(-q[p[0]], -q[p[1]], -q[p[2]], 0) = -ty;
    }
    for (int j = 1; j <= 3; ++j) t.iqcphs(j, ty) = q[j - 1];
    t.iqcphs(4, ty) = 0;
  }
  auto meson = [&](int a, int b, int ty) {
    t.idphsp(a, b, 0, 0) = ty;
    t.idphsp(b, a, 0, 0) = ty;
  };
  meson(1, -1, 11);
  meson(2, -2, 11);
  meson(1, -2, 12);
  meson(1, -3, 13);
  meson(2, -3, 14);
  meson(2, -1, -12);
  meson(3, -1, -13);
  meson(3, -2, -14);
  static constexpr int kMesonContent[4][4] = {
      {0, 0, 0, 0}, {1, -2, 0, 0}, {1, -3, 0, 0}, {2, -3, 0, 0}};
  for (int ty = 11; ty <= 14; ++ty)
    for (int j = 1; j <= 4; ++j) t.iqcphs(j, ty) = kMesonContent[ty - 11][j - 1];
  // Chain-type lists.
  lw.ncmbrc = 0;
  for (int ty = 1; ty <= Cphsps::mxclss; ++ty) {
    t.k0phsp(ty) = lw.ncmbrc + 1;
    int iqcum[5] = {};
    for (int j = 1; j <= 3; ++j) {
      const int q = t.iqcphs(j, ty);
      if (q != 0) iqcum[std::abs(q)] += q > 0 ? 1 : -1;
    }
    for (int nb = 2; nb <= 6; ++nb) {
      const Range r = t.iqcphs(3, ty) != 0 ? lw.ntnbdy[nb] : lw.mtnbdy[nb];
      for (int c = r.first; c <= r.last; ++c) {
        bool match = true;
        for (int q = 1; q <= 4; ++q) match = match && t.ifphsp(q, c) == iqcum[q];
        if (!match) continue;
        if (lw.ncmbrc >= Cphsps::mxcomb) flabrt("LMCHIN", "CPHSPS CHAIN-TYPE LISTS FULL");
        t.mcphsp(++lw.ncmbrc) = c;
      }
    }
    t.k1phsp(ty) = lw.ncmbrc;
    if (!global.lvoran)
      rt::write(iounit::lunout, "(' Chain type:',I3,' break-ups:',I6)", ty,
                t.k1phsp(ty) - t.k0phsp(ty) + 1);
  }
}

void lmchin_reset() { lw = LmchinWork{}; }

bool llwchn(int jqf1, int jqf2, int jqb1, int jqb2, double amchai) {
  if (!chncmm.llwmjv) return false;
  const int q[4] = {jqf1, jqf2, jqb1, jqb2};
  int b3 = 0, ns = 0;
  for (int c : q) {
    b3 += qquark.iqbchr(c);
    ns += std::abs(qquark.iqschr(c));
  }
  if (b3 % 3 != 0) return false;
  // Flavours beyond c have no chain type (the map covers u, d, s, c).
  for (int c : q)
    if (std::abs(c) > 4) return false;
  const Cphsps& t = cphsps;
  int ty = 0;
  const bool baryon = b3 != 0;
  if (baryon) {
    if (jqf1 == 0)
      ty = t.idphsp(jqf2, jqb1, jqb2, 0);
    else if (jqf2 == 0)
      ty = t.idphsp(jqf1, jqb1, jqb2, 0);
    else if (jqb1 == 0)
      ty = t.idphsp(jqf1, jqf2, jqb2, 0);
    else if (jqb2 == 0)
      ty = t.idphsp(jqf1, jqf2, jqb1, 0);
    else
      flabrt("LLWCHN", "??? (ANTI)BARYON CHAIN");
  } else {
    if (jqf1 != 0 && jqf2 != 0 && jqb1 != 0 && jqb2 != 0) return false;
    const int pr[5][2] = {{jqf1, jqb1}, {jqf1, jqf2}, {jqf1, jqb2}, {jqf2, jqb1}, {jqf2, jqb2}};
    bool found = false;
    for (const auto& p : pr) {
      if (p[0] * p[1] < 0) {
        ty = t.idphsp(p[0], p[1], 0, 0);
        found = true;
        break;
      }
    }
    if (!found) flabrt("LLWCHN", "??? (ANTI)BARYON CHAIN");
  }
  if (ty == 0) return false;
  double es = 0;
  if (baryon)
    es = ns != 0 ? 2.9 : 2.3 + 0.3;
  else
    es = ns != 0 ? 1.6 + 0.3 : 1.6;
  const double ef = es - 0.6;
  if (amchai >= es) return false;
  if (amchai <= ef) return true;
  return (es - amchai) / 0.6 > flrndm();
}

} // namespace voran
