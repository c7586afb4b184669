// Decay chains over the irradiation profile: the tree of decay paths of a parent nuclide, the
// exact (Bateman) solution of every path over each irradiation interval and cooling time (its
// sum of exponentials formed anew where its terms cancel, so that no activity loses its digits
// or turns negative), and the decay-matrix cache of finished chains.
#include "decay/decay_chains.hpp"

#include <algorithm>
#include <cmath>

#include "decay/tim1o2.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/cmdaug.hpp"
#include "records/iounit.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr double ln2 = 0.6931471805599453;
constexpr double prompt = 693147180559945.2; // ln 2 / 1e-15 s
constexpr int mxanir = 35000;                // interval work table
constexpr int mxineg = 1500;                 // cooling times during the irradiation
constexpr int mxdaug = Cmdaug::mxdaug;
constexpr int mxisav = Cmdaug::mxisav;
constexpr double kSeparate = 1e-9; // relative gap put between equal decay constants of a path

// Decay constant of a nuclide of half-life t12 (s): 0 when stable, ln 2 / t12, or for a prompt
// decay ln 2 / 1e-15 s stretched by a factor that differs between nuclides, so that no two
// prompt members of one path share a constant.
double decay_constant(double t12, int a, int z) {
  if (t12 > 1e30) return 0;
  if (t12 > 1e-15) return ln2 / t12;
  return (1 + 0.005 * z + 1e-5 * a) * prompt;
}

// Work tables of the chain evaluation, rewritten by every chain.
struct FllactWork {
  rt::FArray<int, rt::Dim{0, mxisav}> iwhere{}; // member each path ends in, -1 stable
  // Bateman coefficients coef(j, k) of the path in hand (a path holds up to mxdaug + 1 members).
  rt::FArray<double, rt::Dim{1, mxdaug + 1}, rt::Dim{1, mxdaug + 1}> coef{};
  // Logarithm of the product of the decay constants times branchings from member j-1 of the
  // path to its end: the factor of coef(j, .) that the sum of exponentials multiplies.
  rt::FArray<double, rt::Dim{1, mxdaug + 1}> logfeed{};
  rt::FArray<double, rt::Dim{0, mxanir}> anirr{}; // nuclei of each path's end per interval
  rt::FArray<int, rt::Dim{0, mxineg}> iofanr{};   // block offsets in anirr
};
FllactWork work;

// Decay constants of one path with coinciding values pulled apart by a relative 1e-9, so that
// the Bateman denominators stay finite.
void separate_equal_constants(double* lam, int d) {
  for (int j = 1; j <= d; ++j) {
    for (int pass = 0; pass <= d; ++pass) {
      bool clash = false;
      for (int i = 0; i < j; ++i) {
        if (std::fabs(lam[j] - lam[i]) <= kSeparate * 0.5 * lam[i]) {
          lam[j] = lam[i] * (1 + kSeparate);
          clash = true;
        }
      }
      if (!clash) break;
    }
  }
}
// A sum of Bateman terms is taken as it stands when its terms cancel to no more than this
// share of their magnitudes (about four of the sixteen digits lost); otherwise the sum is formed
// anew by bateman_kernel_log, which keeps its digits.
constexpr double kCleanSum = 1e-4;

// Widest spread of scaled decay constants, lam t, over which bateman_kernel_log sums a Taylor
// series for k constants.  Its terms are all positive, and it needs about as many terms as the
// spread plus a few times its square root.  Over a wider spread the recurrence of range_log
// takes over: the value it subtracts is then at most about half the one it subtracts from, and
// each step costs at most a factor of about 3 in relative accuracy.
double taylor_spread(int k) { return std::max(2.0, static_cast<double>(k)); }

// 1 / q for q = 1 .. 255: the Taylor series divides by the factorial's growing factor at every
// term, and a multiplication is several times quicker than a division.
struct Reciprocals {
  double v[256];
  constexpr Reciprocals() : v{} {
    for (int q = 1; q < 256; ++q) v[q] = 1.0 / q;
  }
};
constexpr Reciprocals kInverse{};

// D(x_i..x_j) exp(x_i) for sorted nodes x (ascending) whose spread x_j - x_i is at most
// taylor_spread: D = exp(-x_j) sum_m h_m(y) / (m + k - 1)!, k = j - i + 1 nodes, y_l = x_j - x_l
// >= 0 and h_m the complete homogeneous symmetric polynomial of degree m.  The terms u_m =
// h_m / (m + r - 1)! over the first r nodes follow u_m(r) = (u_m(r-1) + y_r u_{m-1}(r)) / (m + r
// - 1), all positive: no digit cancels.
double taylor_scaled(const double* x, int i, int j) {
  constexpr int mcap = 200;
  const double top = x[j], spread = top - x[i];
  // u_m is at most spread^m / m! times u_0, the sum at least u_0: the terms beyond the one where
  // spread^m / m! falls below 1e-18 add nothing.
  int mmax = 0;
  for (double p = 1; mmax < mcap && (p > 1e-18 || mmax < spread); p *= spread * kInverse.v[mmax])
    ++mmax;
  double u[mcap + 1];
  // First node: u_m = y^m / m!.
  u[0] = 1;
  for (int m = 1; m <= mmax; ++m) u[m] = u[m - 1] * spread * kInverse.v[m];
  for (int r = 2; r <= j - i + 1; ++r) {
    const double y = top - x[i + r - 1];
    const double* inv = kInverse.v + (r - 1);
    u[0] *= inv[0];
    if (y == 0) {
      for (int m = 1; m <= mmax; ++m) u[m] *= inv[m];
    } else {
      for (int m = 1; m <= mmax; ++m) u[m] = (u[m] + y * u[m - 1]) * inv[m];
    }
  }
  double sum = 0;
  for (int m = 0; m <= mmax; ++m) sum += u[m];
  return std::exp(-spread) * sum;
}

// D over the ranges of sorted nodes, each times exp of the range's smallest node (so that it
// neither underflows nor needs logarithms), filled as the recurrence asks for them.
struct KernelTable {
  static constexpr int n = mxdaug + 2; // a path's members and the production at rate 1
  double scaled[n][n];
  bool known[n][n];
  double step[n]; // exp(x_i - x_(i+1))
};
KernelTable ktab;

// D(x_i..x_j) exp(x_i) of sorted nodes; 0 when no digit is left.  Over a spread wider than
// taylor_spread, D(i..j) = (D(i..j-1) - D(i+1..j)) / (x_j - x_i): the second range holds the
// larger node, so its D is clearly the smaller one and the difference keeps its digits.
double range_scaled(const double* x, int i, int j) {
  KernelTable& t = ktab;
  if (t.known[i][j]) return t.scaled[i][j];
  double v;
  if (i == j) {
    v = 1;
  } else if (x[j] - x[i] <= taylor_spread(j - i + 1)) {
    v = taylor_scaled(x, i, j);
  } else {
    const double s1 = range_scaled(x, i, j - 1), s2 = range_scaled(x, i + 1, j) * t.step[i];
    v = s1 > s2 ? (s1 - s2) / (x[j] - x[i]) : 0.0;
  }
  t.scaled[i][j] = v;
  t.known[i][j] = true;
  return v;
}

// Log of the Bateman kernel of n decay constants lam (any order, all >= 0) at time t > 0:
// sum_k exp(-lam_k t) / prod_{l != k} (lam_l - lam_k), the nuclei of the last member of a path
// grown in time t from one nucleus of its first member, divided by the product of the feeding
// rates.  It equals t^(n-1) exp(-xi t) / (n-1)! for some xi among the constants: positive.  The
// plain sum loses every digit when the constants lie close together on the scale of 1/t (a deep
// member at a short time); here it is formed from the scaled constants x = lam t by
// range_scaled.  Returns false when the kernel has no digit left (it then counts as 0).
bool bateman_kernel_log(const double* lam, int n, double t, double& out) {
  KernelTable& k = ktab;
  double x[KernelTable::n];
  for (int i = 0; i < n; ++i) x[i] = lam[i] * t;
  std::sort(x, x + n);
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) k.known[i][j] = false;
    if (i + 1 < n) k.step[i] = std::exp(x[i] - x[i + 1]);
  }
  const double v = range_scaled(x, 0, n - 1);
  if (!(v > 0)) return false;
  out = std::log(v) - x[0] + (n - 1) * std::log(t);
  return true;
}

} // namespace

void flldau(double brdaug, double& t12cur, double& alidcy, int ia, int iz, int isomer, int icrsav,
            int& ndcsav, int idaugh) {
  Cmdaug& c = cmdaug;
  int kka[4] = {-1, -1, -1, -1}, kkz[4] = {-1, -1, -1, -1};
  double t12dda[4] = {1e30, 1e30, 1e30, 1e30}, brddau[4] = {0, 0, 0, 0};
  int is = isomer;
  t12cur = tim1o2(ia, iz, kka, kkz, t12dda, brddau, is);
  if (icrsav == 0) {
    alidcy = t12cur > 1e-15 ? ln2 / t12cur : (1 + 0.005 * iz + 1e-5 * ia) * prompt;
    c.alisav(0, 0) = alidcy;
    c.iprsav(0, 0) = 0;
    for (int s = 1; s <= mxisav; ++s) {
      c.alisav(0, s) = alidcy;
      c.iprsav(0, s) = 0;
      c.t12sav(s) = 1e38;
      c.brdsav(s) = 0;
      c.ismsav(s) = 0;
      c.idasav(s) = 1;
      c.kasav(s) = c.kzsav(s) = -1;
    }
  } else {
    alidcy = 1e38;
  }
  // Branches to the same daughter become one.
  for (int id = 1; id < 4; ++id) {
    if (kka[id] <= 0) continue;
    for (int jd = 0; jd < id; ++jd) {
      if (kka[jd] != kka[id] || kkz[jd] != kkz[id]) continue;
      kka[id] = kkz[id] = -1;
      brddau[jd] += brddau[id];
      if (brddau[jd] > 1.000000000000001) {
        for (const int unit : {iounit::lunerr, iounit::lunstd})
          rt::write_l(unit, " BRDDAU !!: BRDDAU (JD),IA,IZ,KKA(JD),KKZ(JD)", brddau[jd], ia, iz,
                      kka[jd], kkz[jd]);
      }
      break;
    }
  }
  // A branch of no share feeds nothing: following it would only lengthen the paths (and run
  // round a loop where a mode without an intensity leads back to an ancestor).
  for (int id = 0; id < 4; ++id) {
    if (kka[id] <= 0 || !(brddau[id] > 0)) continue;
    if (ndcsav >= mxisav) flabrt("FLLDAU", "MORE THAN 7000 DECAY PATHS FOR CMDAUG");
    if (idaugh + 1 > mxdaug) flabrt("FLLDAU", "DECAY PATH DEEPER THAN CMDAUG HOLDS");
    const int isav = ++ndcsav;
    if (icrsav != 0) c.bbrsav(0, isav) = c.bbrsav(0, icrsav);
    for (int i = 1; i <= idaugh; ++i) {
      c.alisav(i, isav) = c.alisav(i, icrsav);
      c.bbrsav(i, isav) = c.bbrsav(i, icrsav);
      c.iprsav(i, isav) = c.iprsav(i, icrsav);
    }
    int a = kka[id], ism = 0;
    if (a > 1000) {
      ism = a / 1000;
      a %= 1000;
    }
    c.ismsav(isav) = ism;
    c.alisav(idaugh + 1, isav) = decay_constant(t12dda[id], a, kkz[id]);
    c.t12sav(isav) = t12dda[id];
    c.brdsav(isav) = brddau[id] * brdaug;
    c.bbrsav(idaugh, isav) = brddau[id];
    c.iprsav(idaugh, isav) = icrsav;
    c.idasav(isav) = idaugh + 1;
    c.kasav(isav) = a;
    c.kzsav(isav) = kkz[id];
  }
}

void fllact_check_work_table(int ndcsav, int ntrdng, int nirrdt) {
  const long need = static_cast<long>(ndcsav + 1) * (ntrdng + 1) * nirrdt;
  if (need > mxanir) flabrt("FLLACT", "ANIRR TOO SMALL");
}

void fllact(int ia, int iz, int isomer, int& ndaugh, int* iad, int* izd, int* isd, double* activ,
            double* brctot, int mxcrir, int mxcrdt, int mxcrda, int mxidau) {
  const Rdcycm& r = rdcycm;
  const Cmdaug& c = cmdaug;
  FllactWork& w = work;
  ndaugh = 0;
  int ndcsav = 0;
  double t12cur = 0, alidcy = 0;
  flldau(1.0, t12cur, alidcy, ia, iz, isomer, 0, ndcsav, 0);
  if (t12cur >= 1e30) return;

  const int nirr = r.nirrdt, ntr = r.ntrdcy;
  if (nirr < 0 || nirr > Rdcycm::mxirrd || ntr < 0 || ntr > Rdcycm::mxtrdc || nirr > mxcrir ||
      ntr > mxcrdt)
    flabrt("FLLACT", "IRRADIATION OR COOLING TIMES EXCEED THE ACTIVITY TABLE");
  const int mxmem = std::min(mxcrda, mxidau);
  auto act = [&](int it, int itd, int m) -> double& {
    return activ[(it - 1) +
                 static_cast<long>(mxcrir) * ((itd - 1) + static_cast<long>(mxcrdt) * (m - 1))];
  };
  auto clear_member = [&](int m) {
    for (int itd = 1; itd <= ntr; ++itd)
      for (int it = 1; it <= nirr; ++it) act(it, itd, m) = 0;
  };
  auto new_member = [&](int a, int z, int is) {
    if (ndaugh >= mxmem) flabrt("FLLACT", "MORE CHAIN MEMBERS THAN RDDGTR HOLDS");
    ++ndaugh;
    iad[ndaugh - 1] = a;
    izd[ndaugh - 1] = z;
    isd[ndaugh - 1] = is;
    brctot[ndaugh - 1] = 0;
    clear_member(ndaugh);
  };

  // The tree of decay paths, breadth first: a path's ancestors have smaller entry numbers.
  new_member(ia, iz, isomer);
  w.iwhere(0) = 1;
  for (int icrsav = 1; icrsav <= ndcsav; ++icrsav) {
    const int ka = c.kasav(icrsav), kz = c.kzsav(icrsav), ism = c.ismsav(icrsav);
    if (ka <= 0 || !(c.t12sav(icrsav) < 1e30)) {
      w.iwhere(icrsav) = -1;
      continue;
    }
    int m = 0;
    for (int j = 1; j <= ndaugh && m == 0; ++j)
      if (iad[j - 1] == ka && izd[j - 1] == kz && isd[j - 1] == ism) m = j;
    if (m == 0) {
      new_member(ka, kz, ism);
      m = ndaugh;
    }
    w.iwhere(icrsav) = m;
    double t12dau = 0, alid = 0;
    flldau(c.brdsav(icrsav), t12dau, alid, ka, kz, ism, icrsav, ndcsav, c.idasav(icrsav));
  }

  // Interval work table: one block for the whole intervals, one per cooling time during the
  // irradiation.
  int ntrdng = 0;
  for (int itd = 1; itd <= ntr; ++itd)
    if (r.tirdcy(itd) < 0) ++ntrdng;
  fllact_check_work_table(ndcsav, ntrdng, nirr);
  const int nent = ndcsav + 1;
  w.iofanr(0) = 0;
  for (int k = 1; k <= ntrdng; ++k) w.iofanr(k) = w.iofanr(k - 1) + nent * nirr;

  const double tend = nirr >= 1 ? r.tirrdt(nirr) : 0.0;
  double lam[mxdaug + 1], br[mxdaug + 1];
  for (int s = 0; s <= ndcsav; ++s) {
    const int mem = w.iwhere(s);
    if (mem < 0) continue;
    int d = 0;
    if (s == 0) {
      brctot[0] = 1;
    } else {
      d = c.idasav(s);
      brctot[mem - 1] += c.brdsav(s);
    }
    for (int i = 0; i <= d; ++i) lam[i] = c.alisav(i, s);
    for (int i = 0; i < d; ++i) br[i] = c.bbrsav(i, s);
    separate_equal_constants(lam, d);

    // Bateman coefficients: coef(j, k) multiplies exp(-lam(k-1) t) in the nuclei of the path's
    // end grown from one nucleus of path member j-1.
    w.coef(d + 1, d + 1) = 1;
    w.logfeed(d + 1) = 0;
    double anum = 1;
    for (int jj = d; jj >= 1; --jj) {
      anum *= lam[jj - 1] * br[jj - 1];
      w.logfeed(jj) = w.logfeed(jj + 1) + std::log(lam[jj - 1] * br[jj - 1]);
      for (int kk = jj; kk <= d + 1; ++kk) {
        double anumcp = anum, den = 1;
        for (int ll = jj; ll <= d + 1; ++ll) {
          if (std::fabs(den) > 1e38) {
            den *= 1e-15;
            anumcp *= 1e-15;
          }
          if (ll != kk) den *= lam[ll - 1] - lam[kk - 1];
        }
        w.coef(jj, kk) = anumcp / den;
      }
    }
    // The kernel of the constants lamk[0..n) at time t times the feeding factor logfeed, formed
    // so that it keeps its digits: for a sum whose terms cancelled.
    auto kept_digits = [](const double* lamk, int n, double logfeed, double t) {
      double lk = 0;
      if (!(t > 0) || !bateman_kernel_log(lamk, n, t, lk)) return 0.0;
      return std::exp(std::min(lk + logfeed, 700.0));
    };
    // Nuclei of the path's end after production at unit rate for a time ti: the kernel of the
    // path with a production of decay constant 0 in front.
    double lamsrc[mxdaug + 2];
    lamsrc[0] = 0;
    for (int i = 0; i <= d; ++i) lamsrc[i + 1] = lam[i];
    auto buildup = [&](double ti) {
      double sum = 0, size = 0;
      for (int kk = 1; kk <= d + 1; ++kk) {
        const double v = w.coef(1, kk) * -std::expm1(-lam[kk - 1] * ti) / lam[kk - 1];
        sum += v;
        size += std::fabs(v);
      }
      if (sum > kCleanSum * size) return sum;
      return kept_digits(lamsrc, d + 2, w.logfeed(1), ti);
    };
    // Nuclei of the path's end grown in a time td from one nucleus of its member jj - 1.
    auto grown = [&](int jj, double td) {
      double sum = 0, size = 0;
      for (int kk = jj; kk <= d + 1; ++kk) {
        const double v = w.coef(jj, kk) * std::exp(-lam[kk - 1] * td);
        sum += v;
        size += std::fabs(v);
      }
      if (sum > kCleanSum * size || jj == d + 1) return sum;
      return kept_digits(lam + jj - 1, d + 2 - jj, w.logfeed(jj), td);
    };
    // Nuclei of the path's end a time td after the end of production, from its own nuclei and
    // those of its ancestors in block jof.
    auto nuclei = [&](int jof, double td) {
      double aa = w.anirr(jof + s) * std::exp(-lam[d] * td);
      for (int jj = 1; jj <= d; ++jj) aa += w.anirr(jof + c.iprsav(jj - 1, s)) * grown(jj, td);
      return aa;
    };
    const double lamd = lam[d];
    for (int it = 1; it <= nirr; ++it) {
      const int jof = w.iofanr(0) + (it - 1) * nent;
      w.anirr(jof + s) = buildup(r.tirrdt(it) - r.tirrdt(it - 1));
      for (int itd = 1; itd <= ntr; ++itd) {
        if (r.tirdcy(itd) < 0) continue;
        const double td = r.tirdcy(itd) + tend - r.tirrdt(it);
        act(it, itd, mem) += nuclei(jof, td) * lamd;
      }
    }
    // Cooling times during the irradiation: intervals cut at that moment.
    int idneg = 0;
    for (int itd = 1; itd <= ntr; ++itd) {
      if (r.tirdcy(itd) >= 0) continue;
      ++idneg;
      const double tabs = r.tirdcy(itd) + tend;
      for (int it = 1; it <= nirr; ++it) {
        const int jof = w.iofanr(idneg) + (it - 1) * nent;
        if (r.tirrdt(it - 1) > tabs) {
          w.anirr(jof + s) = 0;
          act(it, itd, mem) = 0;
          continue;
        }
        double ti, td;
        if (tabs > r.tirrdt(it)) {
          ti = r.tirrdt(it) - r.tirrdt(it - 1);
          td = r.tirdcy(itd) + tend - r.tirrdt(it);
        } else {
          ti = tabs - r.tirrdt(it - 1);
          td = r.tirdcy(itd) + tend - tabs;
        }
        w.anirr(jof + s) = buildup(ti);
        act(it, itd, mem) += nuclei(jof, td) * lamd;
      }
    }
  }

  // Members whose activity per unit mean production rate never exceeds 2e-15 are negligible.
  // Without an irradiation of positive length and intensity there is no mean rate to compare
  // with, and nothing is marked.
  if (nirr >= 1 && tend > 0 && r.cirrdt(nirr) > 0) {
    const double rate = r.cirrdt(nirr) / tend;
    for (int m = 1; m <= ndaugh; ++m) {
      double weimax = 0;
      for (int itd = 1; itd <= ntr; ++itd) {
        double sum = 0;
        for (int it = 1; it <= nirr; ++it) sum += r.birrdt(it) * act(it, itd, m);
        weimax = std::max(weimax, sum / rate);
      }
      if (weimax <= 2e-15) iad[m - 1] = izd[m - 1] = isd[m - 1] = -1;
    }
  }
}

bool ldcmtx(int iacurr, int izcurr, int iscurr) {
  Rddgxb& x = rddgxb;
  Rddgtr& d = rddgtr;
  x.wactmn = 1e30;
  x.iactmn = 0;
  const int icheck = iacurr + 1000 * izcurr + 1000000 * iscurr;
  if (x.nactxb < 0 || x.nactxb > Rddgxb::mxactx) flabrt("LDCMTX", "RDDGXB SLOT COUNT OUT OF RANGE");
  for (int ix = 1; ix <= x.nactxb; ++ix) {
    if (x.iiactx(ix) != icheck) {
      if (x.wactxb(ix) < 0.999999999999999 * x.wactmn) {
        x.wactmn = x.wactxb(ix);
        x.iactmn = ix;
      }
      continue;
    }
    d.iacact = iacurr;
    d.izcact = izcurr;
    d.iscact = iscurr;
    const int nd = x.ndactx(ix), n = rdcycm.ntrdcy;
    if (nd < 0 || nd > Rddgtr::mxdgtr) flabrt("LDCMTX", "RDDGXB MEMBER COUNT OUT OF RANGE");
    d.ndcact = nd;
    const long k = x.kactxb(ix), b = k / 2;
    const long kid = k + 220L * (n + 1);
    for (int m = 1; m <= nd; ++m) {
      const int code = blnkcm.iget(kid + m);
      d.iadgtr(m) = code % 1000;
      d.izdgtr(m) = (code % 1000000) / 1000;
      d.isdgtr(m) = code / 1000000;
      d.brctot(m) = blnkcm.dget(b + 110L * n + m);
      for (int t = 1; t <= n; ++t)
        d.actxbm(t, m) = blnkcm.dget(b + static_cast<long>(m - 1) * n + t);
    }
    x.wactxb(ix) += 1;
    return false;
  }
  return true;
}

} // namespace voran
