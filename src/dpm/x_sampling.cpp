// Light-cone momentum fractions of the partons of the wounded nucleons of one event, and the
// chain pairs they are joined into.
//
// Every wounded nucleon brings a valence pair (quark and diquark, or quark and antiquark for a
// meson) and one sea quark-antiquark pair for each collision after its first. The sea x follow
// roughly 1/sqrt(x) above an energy-dependent cut-off (a strange sea parton 1/sqrt(x^2 + b^2)
// with a mass shift b), the valence quark a Beta(0.5, u) shape, and the diquark takes what is
// left, accepted with probability x_d^1.5; the fractions of one nucleon add up to 1. Each
// collision then gets at most one chain pair: valence-valence first, then a projectile sea pair
// with a target valence pair (SV), the mirror (VS), and sea-sea (SS), with optional sea diquarks
// and recombination, and lifts of the x that give the chains their minimum masses.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglif.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

// Bounds on loops that end with probability 1: a working sampler never comes near them.
constexpr int kMaxRejections = 1000000;
constexpr int kMaxRestarts = 100000;

using VSet = rt::Vec<double, dpm_maxvqu>;
using VSea = rt::Vec<double, dpm_maxsqu>;
using ISet = rt::Vec<int, dpm_maxvqu>;
using ISea = rt::Vec<int, dpm_maxsqu>;
using FSet = rt::Vec<bool, dpm_maxvqu>;
using FSea = rt::Vec<bool, dpm_maxsqu>;

// Valence sets and sea slots not yet in a chain pair, kept between the two halves of a call.
FSet zuovp, zuovt;
FSea zuosp, zuost;
rt::Vec<bool, dpm_maxsqu> intlo; // collision i has no chain pair yet
// The sea slots of a nucleon are consecutive: first slot and one past the last, per nucleon.
rt::Vec<int, dpm_maxvqu> seap0, seap1, seat0, seat1;

XksampCuts cut; // energy-dependent cut-offs of the current call

// One side's partons, so that projectile and target run through the same code.
struct Side {
  int& ixv;
  int& ixs;
  VSet& xvq;
  VSet& xvd;
  VSea& xsq;
  VSea& xsaq;
  const ISea& fsq;
  const ISea& fsaq;
  ISet& ifrov;
  ISet& itov;
  ISea& ifros;
  FSet& zuov;
  FSea& zuos;
  rt::Vec<int, dpm_maxvqu>& sea0;
  rt::Vec<int, dpm_maxvqu>& sea1;
};

// Beta(gam, eta) number inside [xlo, xhi], by repeating the unrestricted draw.
double beta_inside(double gam, double eta, double xlo, double xhi) {
  for (int k = 0; k < kMaxRejections; ++k) {
    const double x = dt_dbetar(gam, eta);
    if (x >= xlo && x <= xhi) return x;
  }
  rt::stop_error(" XKSAMP: no Beta number inside the allowed x range in 1000000 draws");
}

} // namespace

bool dt_xksamp_valence(double unov, double xsea, double& xv) {
  // The valence quark's x is Beta(0.5, unov) inside [xvthr, 1 - xsea - xdthr]. A high cut-off,
  // or a sea that leaves a narrow window (the sea x may come as close to its largest total as it
  // likes), is sampled inside the window by rejection under the density at its lower end (the
  // density falls with x); a low cut-off with a wide window by repeating the free draw, which
  // would almost never hit a narrow window.
  const double xvmax = 1.0 - xsea - cut.xdthr;
  if (!(xvmax > cut.xvthr)) return false;
  if (cut.xvthr > 0.05 || xvmax - cut.xvthr < 0.05) {
    xv = dt_betrej(0.5, unov, cut.xvthr, xvmax);
    return true;
  }
  for (int k = 0; k < kMaxRejections; ++k) {
    xv = dt_dbetar(0.5, unov);
    if (xv >= cut.xvthr && 1.0 - xv - xsea >= cut.xdthr) return true;
  }
  rt::stop_error(" XKSAMP: no valence-quark x above its cut-off in 1000000 draws");
}

namespace {

// Valence pair and sea pairs of one wounded nucleon n with nc collisions.
void sample_nucleon(Side& s, int n, int nc, double unov) {
  const int ixs0 = s.ixs, ixv0 = s.ixv;
  for (int restart = 0; restart < kMaxRestarts; ++restart) {
    s.ixs = ixs0;
    s.ixv = ixv0;
    int np = nc - 1 < cut.nsmax ? nc - 1 : cut.nsmax;
    double xsea = 0, xsmax = 0;
    while (np > 0) {
      xsmax = cut.xxseam - 2.0 * np * cut.xsthr;
      if (cut.xsthr < xsmax) break;
      --np;
    }
    if (np > 0) {
      int c = 0;
      double plw = 0.5;
      bool done = false;
      for (int pass = 0; !done; ++pass) {
        if (pass > kMaxRejections)
          rt::stop_error(" XKSAMP: sea pairs of a nucleon exceed its sea x in 1000000 passes");
        xsea = 0;
        ++c;
        if (static_cast<double>(c) / cut.nsea > 0.5) plw = 1.0;
        if (c > cut.nsea) {
          --np;
          c = 0;
        }
        const int first = s.ixs;
        done = true;
        for (int k = 1; k <= np; ++k) {
          const int sl = s.ixs + 1;
          const double lo = cut.xsthr + cut.bsqma;
          const double xq = s.fsq(sl) > 2 && xsmax > lo ? dt_sampxb(lo, xsmax, cut.bsqma)
                                                        : dt_samplw(cut.xsthr, xsmax, plw);
          const double xa = s.fsaq(sl) < -2 && xsmax > lo ? dt_sampxb(lo, xsmax, cut.bsqma)
                                                          : dt_samplw(cut.xsthr, xsmax, plw);
          xsea += xq + xa;
          if (xsea >= cut.xxseam) {
            s.ixs = first;
            done = false;
            break;
          }
          s.ixs = sl;
          s.xsq(sl) = xq;
          s.xsaq(sl) = xa;
          s.ifros(sl) = n;
          s.zuos(sl) = true;
        }
      }
    }
    double xv = 0;
    if (!dt_xksamp_valence(unov, xsea, xv)) continue; // a window closed by rounding: again
    const double xd = 1.0 - xv - xsea;
    if (dt_rndm(0.0) > std::pow(xd, 1.5)) continue;
    const int k = ++s.ixv;
    s.xvq(k) = xv;
    s.xvd(k) = xd;
    s.ifrov(k) = n;
    s.itov(n) = k;
    s.zuov(k) = true;
    s.sea0(n) = ixs0 + 1;
    s.sea1(n) = s.ixs + 1;
    return;
  }
  rt::stop_error(" XKSAMP: valence diquark of a nucleon rejected in 100000 restarts");
}

void sample_side(Side& s, int nmass, const rt::Vec<int, 260>& jsh, double unov) {
  for (int n = 1; n <= nmass; ++n)
    if (jsh(n) > 0) sample_nucleon(s, n, jsh(n), unov);
}

// The sea quark of projectile sea slot j with the valence diquark of target valence set t, and
// the sea antiquark with the valence quark, lifted to (or drawn down towards) their minimum
// masses; the x moves between slot j and the valence diquark of p, the owner of j.
void sv_adjust(double s, int j, int t, int p) {
  auto& x = dtdpmx;
  const double m1 = x.xpsq(j) * x.xtvd(t) * s, m2 = x.xpsaq(j) * x.xtvq(t) * s;
  const double a = 2.6, b = dtdpmf.ipsq(j) == 3 ? 0.8 : 0.5;
  if (m1 > a) {
    const double xp = dt_samplw(a / (s * x.xtvd(t)), x.xpsq(j), 0.5);
    x.xpvd(p) += x.xpsq(j) - xp;
    x.xpsq(j) = xp;
  } else if (m1 < a) {
    const double xw = a / (s * x.xtvd(t)), d = xw - x.xpsq(j);
    if (x.xpvd(p) >= cut.xdthr + d) {
      x.xpvd(p) -= d;
      x.xpsq(j) = xw;
    }
  }
  if (m2 < b) {
    const double xw = b / (s * x.xtvq(t)), d = xw - x.xpsaq(j);
    if (x.xpvd(p) >= cut.xdthr + d) {
      x.xpvd(p) -= d;
      x.xpsaq(j) = xw;
    }
  }
}

// Mirror of sv_adjust: projectile valence set p with target sea slot j owned by target set t.
void vs_adjust(double s, int p, int j, int t) {
  auto& x = dtdpmx;
  const double m1 = x.xpvq(p) * x.xtsaq(j) * s, m2 = x.xpvd(p) * x.xtsq(j) * s;
  const double b = dtdpmf.itsq(j) == 3 ? 0.8 : 0.5, a = 2.6;
  if (m1 < b) {
    const double xw = b / (s * x.xpvq(p)), d = xw - x.xtsaq(j);
    if (x.xtvd(t) >= cut.xdthr + d) {
      x.xtvd(t) -= d;
      x.xtsaq(j) = xw;
    }
  }
  if (m2 > a) {
    const double xp = dt_samplw(a / (s * x.xpvd(p)), x.xtsq(j), 0.5);
    x.xtvd(t) += x.xtsq(j) - xp;
    x.xtsq(j) = xp;
  } else if (m2 < a) {
    const double xw = a / (s * x.xpvd(p)), d = xw - x.xtsq(j);
    if (x.xtvd(t) >= cut.xdthr + d) {
      x.xtvd(t) -= d;
      x.xtsq(j) = xw;
    }
  }
}

bool sea_diquark_try() { return dtflg1.lseadi && dt_rndm(0.0) > cut.frcdiq; }

// SV pair of projectile sea slot j with target valence set t (or a DV pair when a sea diquark
// is chosen and made); p owns j.
void make_sv(double ecm, int j, int t, int p) {
  int irej = 1;
  if (sea_diquark_try()) dt_samsdq(ecm, t, j, 2, irej);
  if (irej == 0) return;
  const int k = ++dtdpmi.nsv;
  dtchsy.iskpch(4, k) = 0;
  dtdpmi.intsv1(k) = j;
  dtdpmi.intsv2(k) = t;
  sv_adjust(ecm * ecm, j, t, p);
}

void make_vs(double ecm, int p, int j, int t) {
  int irej = 1;
  if (sea_diquark_try()) dt_samsdq(ecm, p, j, 1, irej);
  if (irej == 0) return;
  const int k = ++dtdpmi.nvs;
  dtchsy.iskpch(6, k) = 0;
  dtdpmi.intvs1(k) = p;
  dtdpmi.intvs2(k) = j;
  vs_adjust(ecm * ecm, p, j, t);
}

// Sea x drawn again for a sea-sea chain pair, between the re-sampling cut-off and xmax.
double resample_sea(double xmax) {
  const auto& xc = dtxcut;
  if (cut.xssthr > 0.05) return dt_betrej(xc.xseacu, xc.unosea, cut.xssthr, xmax);
  return beta_inside(xc.xseacu, xc.unosea, cut.xssthr, xmax);
}

// New sea x of one side of a sea-sea pair that leave its valence diquark above its cut-off;
// false after 5 failed attempts.
bool resample_pair(double xmax, double xvd, double xq0, double xa0, double& xq, double& xa,
                   double& xvdco) {
  for (int k = 0; k < 5; ++k) {
    xq = resample_sea(xmax);
    xa = resample_sea(xmax);
    xvdco = xvd - xq - xa + xq0 + xa0;
    if (xvdco > cut.xdthr) return true;
  }
  return false;
}

void chain_pairs(int nn, double ecm) {
  auto& x = dtdpmx;
  auto& o = dtdpm0;
  auto& d = dtdpmi;
  auto& g = dtglif;
  const double s = ecm * ecm;
  // Pass 1: valence-valence.
  d.nvv = 0;
  for (int i = 1; i <= nn; ++i) {
    intlo(i) = true;
    const int p = o.itovp(g.inter1(i)), t = o.itovt(g.inter2(i));
    if (zuovp(p) && zuovt(t)) {
      zuovp(p) = zuovt(t) = false;
      intlo(i) = false;
      const int k = ++d.nvv;
      dtchsy.iskpch(8, k) = 0;
      d.intvv1(k) = p;
      d.intvv2(k) = t;
    }
  }
  // The first free sea slot of a nucleon (its slots are consecutive), 0 when none.
  auto first_free = [](const FSea& zuo, const rt::Vec<int, dpm_maxvqu>& s0,
                       const rt::Vec<int, dpm_maxvqu>& s1, int nucleon) {
    for (int j = s0(nucleon); j < s1(nucleon); ++j)
      if (zuo(j)) return j;
    return 0;
  };
  // Pass 2: projectile sea with target valence.
  d.nsv = d.ndv = 0;
  for (int i = 1; i <= nn; ++i) {
    if (!intlo(i)) continue;
    const int p = o.itovp(g.inter1(i)), t = o.itovt(g.inter2(i));
    if (!zuovt(t)) continue;
    const int j = first_free(zuosp, seap0, seap1, g.inter1(i));
    if (j == 0) continue;
    zuosp(j) = zuovt(t) = intlo(i) = false;
    make_sv(ecm, j, t, p);
  }
  // Pass 3: projectile valence with target sea.
  d.nvs = d.nvd = 0;
  for (int i = 1; i <= nn; ++i) {
    if (!intlo(i)) continue;
    const int p = o.itovp(g.inter1(i)), t = o.itovt(g.inter2(i));
    if (!zuovp(p)) continue;
    const int j = first_free(zuost, seat0, seat1, g.inter2(i));
    if (j == 0) continue;
    zuost(j) = zuovp(p) = intlo(i) = false;
    make_vs(ecm, p, j, t);
  }
  // Pass 4: sea-sea.
  d.nss = d.nds = d.nsd = 0;
  for (int i = 1; i <= nn; ++i) {
    if (!intlo(i)) continue;
    const int p = o.itovp(g.inter1(i)), t = o.itovt(g.inter2(i));
    const int j = first_free(zuost, seat0, seat1, g.inter2(i));
    const int jj = first_free(zuosp, seap0, seap1, g.inter1(i));
    if (j == 0 || jj == 0) continue;
    zuosp(jj) = zuost(j) = intlo(i) = false;
    const int m = ++d.nss;
    dtchsy.iskpch(1, m) = 0;
    d.intss1(m) = jj;
    d.intss2(m) = j;
    // Recombination with a live valence-valence pair of one of the two nucleons.
    const double f = static_cast<double>(d.nvv) / (d.ixps + d.nvv + d.ixts);
    if (dtchai.irecom == 1 && dt_rndm(0.0) > f) {
      int kvv = 0;
      for (int k = 1; k <= d.nvv && kvv == 0; ++k) {
        if (dtchsy.iskpch(8, k) == 99) continue;
        if (o.ifrovp(d.intvv1(k)) == g.inter1(i) || o.ifrovt(d.intvv2(k)) == g.inter2(i)) kvv = k;
      }
      if (kvv != 0) {
        const int pp = d.intvv1(kvv), tp = d.intvv2(kvv);
        dtchsy.iskpch(1, m) = 99;
        dtchsy.iskpch(8, kvv) = 99;
        make_sv(ecm, jj, tp, p);
        make_vs(ecm, pp, j, t);
        continue;
      }
    }
    int irej = 1;
    if (sea_diquark_try()) dt_samsdq(ecm, j, jj, 4, irej);
    if (irej != 0 && sea_diquark_try()) dt_samsdq(ecm, jj, j, 3, irej);
    if (irej == 0) {
      dtchsy.iskpch(1, m) = 99;
      continue;
    }
    const auto& xc = dtxcut;
    if (x.xpsq(jj) * x.xtsaq(j) * s >= xc.ssmimq && x.xpsaq(jj) * x.xtsq(j) * s >= xc.ssmimq)
      continue;
    // Too light: draw both sea pairs again where the valence diquarks have room.
    const double room = 3.5 * cut.xssthr + cut.xdthr;
    const double xspmax = 1.0 - x.xpvq(p) - cut.xdthr - 1.2 * cut.xssthr;
    const double xstmax = 1.0 - x.xtvq(t) - cut.xdthr - 1.2 * cut.xssthr;
    bool ok = x.xpvd(p) > room && x.xtvd(t) > room && xspmax > cut.xssthr + 0.05 &&
              xstmax > cut.xssthr + 0.05;
    double xq = 0, xa = 0, xpvdco = 0, xqt = 0, xat = 0, xtvdco = 0;
    ok = ok && resample_pair(xspmax, x.xpvd(p), x.xpsq(jj), x.xpsaq(jj), xq, xa, xpvdco);
    ok = ok && resample_pair(xstmax, x.xtvd(t), x.xtsq(j), x.xtsaq(j), xqt, xat, xtvdco);
    if (ok) {
      x.xpvd(p) = xpvdco;
      x.xtvd(t) = xtvdco;
      x.xpsq(jj) = xq;
      x.xpsaq(jj) = xa;
      x.xtsq(j) = xqt;
      x.xtsaq(j) = xat;
    } else {
      --d.nss;
      zuosp(jj) = zuost(j) = true;
    }
  }
  // Free sea pairs give their x to the valence quark of their nucleon; free valence sets mark
  // their nucleons as spectators of the chain stage.
  for (int k = 1; k <= d.ixps; ++k) {
    if (!zuosp(k)) continue;
    x.xpvq(o.itovp(o.ifrosp(k))) += x.xpsq(k) + x.xpsaq(k);
    x.xpsq(k) = x.xpsaq(k) = 0;
    zuosp(k) = false;
  }
  for (int k = 1; k <= d.ixts; ++k) {
    if (!zuost(k)) continue;
    x.xtvq(o.itovt(o.ifrost(k))) += x.xtsq(k) + x.xtsaq(k);
    x.xtsq(k) = x.xtsaq(k) = 0;
    zuost(k) = false;
  }
  for (int k = 1; k <= d.ixpv; ++k)
    if (zuovp(k)) dtevt1.isthkk(o.ifrovp(k)) = 13;
  for (int k = 1; k <= d.ixtv; ++k)
    if (zuovt(k)) dtevt1.isthkk(dtprta.ip + o.ifrovt(k)) = 14;
}

} // namespace

const XksampCuts& dt_xksamp_cuts() { return cut; }

// The sea sampling draws many numbers from one range in a row: the powers or logarithms of the
// ends of the last range are kept.
double dt_samplw(double xmin, double xmax, double b) {
  static double lo = -1, hi = -1, bb = 0, plo = 0, phi = 0;
  const double r = dt_rndm(0.0);
  const double e = 1.0 - b;
  if (xmin != lo || xmax != hi || b != bb) {
    lo = xmin;
    hi = xmax;
    bb = b;
    plo = b == 1.0 ? std::log(xmin) : std::pow(xmin, e);
    phi = b == 1.0 ? std::log(xmax) : std::pow(xmax, e);
  }
  if (b == 1.0) return std::exp(r * phi + (1.0 - r) * plo);
  const double y = r * phi + (1.0 - r) * plo;
  return b == 0.5 ? y * y : std::pow(y, 1.0 / e);
}

double dt_sampxb(double x1, double x2, double b) {
  static double lo = -1, hi = -1, bb = -1, a1 = 0, a2 = 0;
  if (x1 != lo || x2 != hi || b != bb) {
    lo = x1;
    hi = x2;
    bb = b;
    a1 = std::log(x1 + std::sqrt(x1 * x1 + b * b));
    a2 = std::log(x2 + std::sqrt(x2 * x2 + b * b));
  }
  const double u = std::exp(a1 + dt_rndm(0.0) * (a2 - a1));
  return (u * u - b * b) / (2.0 * u);
}

double dt_betrej(double gam, double eta, double xmin, double xmax) {
  if (xmin >= xmax) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,'DT_BETREJ:  XMIN<XMAX execution stopped ',2F10.5)", xmin, xmax);
    rt::stop_error(" BETREJ: empty x range");
  }
  const double env = std::pow(xmin, gam - 1.0) * std::pow(1.0 - xmin, eta - 1.0);
  for (int k = 0; k < kMaxRejections; ++k) {
    const double x = xmin + dt_rndm(0.0) * (xmax - xmin);
    const double y = dt_rndm(0.0) * env;
    if (y <= std::pow(x, gam - 1.0) * std::pow(1.0 - x, eta - 1.0)) return x;
  }
  rt::stop_error(" BETREJ: no x accepted in 1000000 draws");
}

void dt_xksamp(int nn, double ecm) {
  const auto& xc = dtxcut;
  const auto& pr = dtprta;
  if (nn < 0 || nn > dpm_maxsqu)
    rt::stop_error(" XKSAMP: number of collisions outside 0..5460 (table DTGLIF)");
  if (pr.ip < 1 || pr.ip > dpm_maxvqu || pr.it < 1 || pr.it > dpm_maxvqu)
    rt::stop_error(" XKSAMP: mass number outside 1..260 (table DTDPM0)");
  if (!(ecm > 0)) rt::stop_error(" XKSAMP: c.m. energy not positive");
  // 1-6: energy-dependent cut-offs.
  cut.frcdiq = ecm < 4.5 ? 0.4 : ecm < 7.5 ? 0.4 + 0.3 * (ecm - 4.5) / 3.0 : 0.7;
  zuovp.fill(false);
  zuovt.fill(false);
  zuosp.fill(false);
  seap0.fill(0);
  seap1.fill(0);
  seat0.fill(0);
  seat1.fill(0);
  zuost.fill(false);
  if (ecm < 10.0) {
    cut.xsthr = (1.0 + (12.0 - ecm) / 5.0) * xc.csea / ecm;
  } else {
    cut.xsthr = xc.csea / (ecm * ecm);
    if (pr.ip > 149 && pr.it > 149) cut.xsthr = 2.5 / std::pow(ecm, 1.5);
  }
  cut.nsea = 12;
  cut.xssthr = xc.ssmima / ecm;
  cut.bsqma = 0.7 / ecm;
  cut.xvthr = xc.cvq / ecm;
  cut.xdthr = xc.cdq / ecm;
  cut.xvcut = cut.xvthr + cut.xdthr;
  if (cut.xvcut > 0.98) {
    cut.xvcut = 0.98;
    cut.xvthr = 0.98 / 3.0;
    cut.xdthr = 2.0 * 0.98 / 3.0;
  }
  cut.xxseam = 1.0 - cut.xvcut;
  const double nfit = 0.5 * cut.xxseam / cut.xsthr;
  cut.nsmax = nfit > 10000.0 ? 10000 : static_cast<int>(nfit);
  // 7: a meson projectile has its own valence exponent.
  const double unoprv = pr.ijproj != 0 && pr.ibproj == 0 ? xc.unom : xc.unon;
  auto& x = dtdpmx;
  auto& o = dtdpm0;
  auto& d = dtdpmi;
  auto& f = dtdpmf;
  d.ixpv = d.ixps = 0;
  Side proj{d.ixpv,   d.ixps,  x.xpvq,   x.xpvd, x.xpsq, x.xpsaq, f.ipsq, f.ipsaq,
            o.ifrovp, o.itovp, o.ifrosp, zuovp,  zuosp,  seap0,   seap1};
  sample_side(proj, pr.ip, dtglif.jssh, unoprv);
  d.ixtv = d.ixts = 0;
  Side targ{d.ixtv,   d.ixts,  x.xtvq,   x.xtvd, x.xtsq, x.xtsaq, f.itsq, f.itsaq,
            o.ifrovt, o.itovt, o.ifrost, zuovt,  zuost,  seat0,   seat1};
  sample_side(targ, pr.it, dtglif.jtsh, xc.unon);
  chain_pairs(nn, ecm);
}

} // namespace voran
