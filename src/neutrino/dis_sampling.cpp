#include "neutrino/dis_sampling.hpp"

#include <algorithm>
#include <cmath>

#include "neutrino/dis_cross_section.hpp"
#include "neutrino/dis_envelope_data.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Bound of the Q^2 rejection loop (the Lorentzian envelopes accept about one trial in two).
constexpr int kMaxQ2Trials = 100000;

// Flavour index 0..5 of the projectile's particle code (nu_e, anti-nu_e, nu_mu, anti-nu_mu,
// nu_tau, anti-nu_tau), -1 for any other code.
int flavour_index(int ip) {
  switch (ip) {
  case 5: return 0;
  case 6: return 1;
  case 27: return 2;
  case 28: return 3;
  case 43: return 4;
  case 44: return 5;
  default: return -1;
  }
}

// The working copy of one Lorentzian table, its first energy replaced by the channel threshold.
struct Working {
  double e[nuenv::nrow]{}, a[nuenv::nrow]{}, b[nuenv::nrow]{};
  const nuenv::Set* from = nullptr;
  double threshold = -1;
};

// Envelope parameter of channel ch (0 charm, 1 DIS, 2 combined) and variable var (0 Q^2, 1 x);
// name: the routine name of the messages.
double envelope(int ch, int var, int nabfac, const char* name, Working& w) {
  const Nikncm& k = nikncm;
  const int id = nuncom.ipdfid;
  if (nabfac != 1 && nabfac != 2) flabrt(name, "NABFAC not 1 or 2, why?");
  if (k.ktnikn != 1 && k.ktnikn != 8) flabrt(name, "Not allowed nu-N combination");
  const bool cc = k.icnikn == 1, proton = k.ktnikn == 1;
  bool copy = false;
  if (ch == 0 && !cc) {
    switch (id) {
    case 1: flabrt(name, "No NC charm for GRV94-LO");
    case 2:
    case 3: flabrt(name, "No NC charm for GRV94-NLO");
    case 4: flabrt(name, "No NC charm for GRV98-LO");
    case 5:
    case 6: flabrt(name, "No NC charm for GRV98-NLO");
    case 9: flabrt(name, "BBS-NLO not available yet");
    default: flabrt(name, "Selected PDFset not available");
    }
  }
  if (id == 4) {
    copy = true;
  } else if (cc && proton) {
    switch (id) {
    case 1: flabrt(name, "GRV94-LO not available yet");
    case 2:
    case 3: flabrt(name, "GRV94-NLO not available yet");
    case 5:
    case 6: flabrt(name, "GRV98-NLO not available yet");
    case 9: flabrt(name, "BBS-NLO not available yet");
    default: flabrt(name, "Selected PDFset not available");
    }
  } else if (!(id == 1 || id == 2 || id == 3 || id == 5 || id == 6 || id == 9)) {
    flabrt(name, "Selected PDFset not available");
  }
  if (copy) {
    const int f = flavour_index(k.ipnikn);
    if (f < 0) flabrt(name, "Not allowed nu-N combination");
    const nuenv::Set& s = nuenv::sets[ch][var][cc ? 1 : 0][f][proton ? 0 : 1];
    const double wh = k.ambnik, m = k.amtnik, ml = k.amlnik;
    const double thr = cc ? ((wh + ml) * (wh + ml) - m * m) / (2 * m) : (wh * wh - m * m) / (2 * m);
    if (w.from != &s || w.threshold != thr) {
      std::copy(s.e, s.e + nuenv::nrow, w.e);
      std::copy(s.a, s.a + nuenv::nrow, w.a);
      std::copy(s.b, s.b + nuenv::nrow, w.b);
      w.e[0] = thr;
      w.from = &s;
      w.threshold = thr;
    }
  }
  const double* tab = nabfac == 1 ? w.a : w.b;
  const double e = k.eneink;
  if (e < w.e[2]) return yinter(e, w.e, tab, nuenv::nrow);
  double v = 0;
  d4intp(e, v, w.e, tab, nuenv::nrow);
  return v;
}

Working wq[3], wx[3];

// Lower Q^2 bound of the sampling (kept between calls for unknown iq2exp).
double q2lo_kept = 0;

// The lower Q^2 limit of the sampling by the option of the run: the fixed minimum, the kinematic
// minimum, or the kinematic one unless it lies below the fixed one, where the last event's
// value is kept.
void q2_lower_limit(double q2mold) {
  const Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  switch (n.iq2exp) {
  case 0: q2lo_kept = n.pq2min; break;
  case 1: q2lo_kept = k.q2mnnk; break;
  case 2: q2lo_kept = k.q2mnnk < n.pq2min ? q2mold : k.q2mnnk; break;
  default: break;
  }
}
// Envelope parameters kept for channels without a table.
double aq_kept = 0, bq_kept = 0, ax_kept = 0, bx_kept = 0;

// Lorentzian parameters of the event's channel (Q^2 when var 0, x when 1).
void lorentz(int var, double& a, double& b, double& a_kept, double& b_kept) {
  const int ch = nuncom.irdcid == 5                           ? 2
                 : (nikncm.idnikn == 2 || nikncm.idnikn == 3) ? 1
                 : nikncm.idnikn == 4                         ? 0
                                                              : -1;
  if (ch >= 0) {
    static const char* names[2][3] = {{"FGQ2MC", "FGQ2MD", "FGQ2ME"},
                                      {"FGXBMC", "FGXBMD", "FGXBME"}};
    Working& w = var == 0 ? wq[ch] : wx[ch];
    a_kept = envelope(ch, var, 1, names[var][ch], w);
    b_kept = envelope(ch, var, 2, names[var][ch], w);
  }
  a = a_kept;
  b = b_kept;
}

double fqxnun_last = 0;

// The flat-x factor interpolated at the event's energy.
void flat_factor() {
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const int id = n.ipdfid;
  if (id == 4) {
    if (k.ktnikn != 1 && k.ktnikn != 8) flabrt("FGXNUN", "No allowed nu-N combination");
    const int f = flavour_index(k.ipnikn);
    if (f < 0) flabrt("FGXNUN", "No allowed nu-N combination");
    const double* tab = nuenv::flat[k.icnikn == 1 ? 1 : 0][f][k.ktnikn == 1 ? 0 : 1];
    d4intp(k.eneink, n.gxfact, nuenv::flat_energy, tab, nuenv::nflat);
  } else if (!(id == 1 || id == 2 || id == 3 || id == 5 || id == 6 || id == 9)) {
    flabrt("FGXNUN", "Selected PDFset not available");
  }
}

} // namespace

double fqxnun(double xgfunc) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const double xin = std::exp(xgfunc);
  if (n.lintpd) {
    // The kinematic tests need no structure functions: an impossible point costs nothing.
    int ixychk = 0;
    nunyin(0, xin, ixychk);
    if (ixychk == 1 || n.yinela < n.yinmin || n.yinela > n.yinmax) return fqxnun_last = 0;
    k.w2nikn = fw2nun(xin);
    if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) return fqxnun_last = 0;
    double x = xin;
    nunsel(0, x);
    nundcs(0, xin);
    return fqxnun_last = n.d2sdxq * xin * 1e20;
  }
  double x = xin;
  nunsel(0, x);
  if (n.lintpe) return fqxnun_last = n.uvdchk * xin * 1e20;
  if (n.lintpf) return fqxnun_last = n.dvdchk * xin * 1e20;
  return fqxnun_last;
}

double dis_q2_density(double q2, bool lcheck) {
  Nikncm& k = nikncm;
  k.q2nikn = q2;
  const double xmax = fxbjma(0), xmin = fxbjmi(0);
  if (lcheck && xmin >= xmax) flabrt("NUNSAQ", "XALMIN > XALMAX, check why");
  auto f = [](double& t) { return fqxnun(t); };
  return 1e-20 * flgaus(f, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
}

void nunsaq(int nunevt, double& q2func, double& q2test, double q2mold) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  n.q2fumi = n.q2fuma = 0;
  q2_lower_limit(q2mold);
  const double lo = q2lo_kept, hi = k.q2mxnk;
  double q2 = 0, s = 0, g = 0;
  if (n.iq2sam > 2) flabrt("NUNSAQ", "IQ2SAM > 1 not implemented yet");
  if (n.iq2sam == 2) {
    n.xbjmax = 1;
    double a = 0, b = 0;
    lorentz(0, a, b, aq_kept, bq_kept);
    const double tlo = std::atan(lo / b), thi = std::atan(hi / b);
    for (int trial = 1;; ++trial) {
      if (trial > kMaxQ2Trials) flabrt("NUNSAQ", "No Q2 accepted in 100000 trials");
      const double r1 = flrndm(), r2 = flrndm();
      q2 = b * std::tan(tlo + r1 * (thi - tlo));
      if (q2 < k.q2mnnk || q2 > k.q2mxnk) flabrt("NUNSAQ", "Sampled Q2 outside of Q2-limits");
      s = dis_q2_density(q2, true);
      g = a / (1 + (q2 / b) * (q2 / b));
      if (g < 1e-30) {
        rt::write_l(77, k.eneink, q2, s, g, s / g);
        flabrt("NUNSAQ", "Zero cross section, why?");
      }
      if (s / g > 1) flabrt("NUNSAQ", "REJFRA > 1 in atan Q2-sampling");
      if (r2 <= s / g) break;
    }
  } else if (n.iq2sam == 0) {
    n.q2fumi = fgmnun(nunevt);
    n.xbjmax = 1;
    for (int trial = 1;; ++trial) {
      if (trial > kMaxQ2Trials) flabrt("NUNSAQ", "No Q2 accepted in 100000 trials");
      const double r1 = flrndm(), r2 = flrndm();
      q2 = lo + r1 * (hi - lo);
      s = dis_q2_density(q2, true);
      g = n.q2fumi;
      if (!(g > 0) || s / g > 1) flabrt("NUNSAQ", "REJFRA > 1 in flat Q2-sampling");
      if (r2 <= s / g) break;
    }
  } else {
    n.q2fumi = fgmnun(nunevt);
    n.xbjmax = 1;
    n.q2fuma = dis_q2_density(hi, false);
    for (int trial = 1;; ++trial) {
      if (trial > kMaxQ2Trials) flabrt("NUNSAQ", "No Q2 accepted in 100000 trials");
      n.lgprim = true;
      const double glo = fgqnun(lo), ghi = fgqnun(hi);
      n.lgprim = false;
      const double kk = (n.q2fumi - n.q2fuma) / (lo - hi), c = n.q2fumi - kk * lo;
      const double r1 = flrndm(), r2 = flrndm();
      const double u = glo + r1 * (ghi - glo);
      q2 = -c / kk - std::sqrt((c / kk) * (c / kk) + 2 * u / kk);
      if (q2 < k.q2mnnk || q2 > k.q2mxnk) flabrt("NUNSAQ", "Sampled Q2 outside of Q2-limits");
      s = dis_q2_density(q2, true);
      g = fgqnun(q2);
      if (!(g > 0) || s / g > 1) flabrt("NUNSAQ", "REJFRA > 1 in linear Q2-sampling");
      if (r2 <= s / g) break;
    }
  }
  k.q2nikn = q2;
  n.xbjmax = fxbjma(nunevt);
  n.xbjmin = fxbjmi(nunevt);
  q2func = s;
  q2test = g;
}

void nunsax(int nunevt, double& xbjork, double& gxtest, int& ixychk) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const int method = n.iq2sam;
  double a = 0, b = 0, tlo = 0, thi = 0, gflat = 0;
  if (method == 3 || method == 4) {
    gflat = fgxnun(n.xbjmin);
  } else {
    lorentz(1, a, b, ax_kept, bx_kept);
    tlo = std::atan(n.xbjmin / b);
    thi = std::atan(n.xbjmax / b);
  }
  for (int trial = 1; trial <= 1000; ++trial) {
    double x = 0, r2 = 0;
    if (method == 3) {
      const double r1 = flrndm();
      r2 = flrndm();
      x = n.xbjmin + r1 * (n.xbjmax - n.xbjmin);
    } else if (method == 4) {
      x = flrndm();
      r2 = flrndm();
    } else {
      const double r1 = flrndm();
      r2 = flrndm();
      x = b * std::tan(tlo + r1 * (thi - tlo));
      if (x < n.xbjmin || x > n.xbjmax) flabrt("NUNSAX", "Sampled x outside of x-limits");
    }
    xbjork = x;
    nunyin(nunevt, x, ixychk);
    if (ixychk == 1) continue;
    if (n.yinela < n.yinmin || n.yinela > n.yinmax) continue;
    k.w2nikn = fw2nun(x);
    if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) continue;
    double xs = x;
    nunsel(nunevt, xs);
    nundcs(nunevt, x);
    const double g = (method == 3 || method == 4) ? gflat : a / (1 + (x / b) * (x / b));
    if (n.d2sdxq / g > 1) flabrt("NUNSAX", "REJFRA > 1 in x-sampling, why?");
    if (r2 > n.d2sdxq / g) continue;
    gxtest = g;
    ixychk = 0;
    return;
  }
  ixychk = 1;
}

namespace {

// Bound of the joint (Q^2, x) rejection loop.
constexpr int kMaxJointTrials = 1000000;
// Bins in ln Q^2 of the envelope of the x envelope's area.
constexpr int kAreaBins = 512;
double area_edge[kAreaBins + 1], area_top[kAreaBins], area_sum[kAreaBins];

// The x limits of Q^2 (into xbjmin, xbjmax) and their arctangents over the x width bx.
void x_limits(double q2, double bx, double& tlo, double& thi) {
  Nuncom& n = nuncom;
  nikncm.q2nikn = q2;
  n.xbjmax = fxbjma(0);
  n.xbjmin = fxbjmi(0);
  tlo = std::atan(n.xbjmin / bx);
  thi = std::atan(n.xbjmax / bx);
}

} // namespace

void dis_q2_x_sample(double q2mold, double& xbjork) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  n.q2fumi = n.q2fuma = 0;
  q2_lower_limit(q2mold);
  const double lo = q2lo_kept, hi = k.q2mxnk;
  if (!(lo > 0) || !(hi > lo)) flabrt("NUNSAQ", "Q2 range empty or not positive");
  double ax = 0, bx = 0;
  lorentz(1, ax, bx, ax_kept, bx_kept);
  if (!(bx > 0)) flabrt("NUNSAX", "Lorentzian x envelope without width");
  // The x envelope h (Lorentzian, of area H(Q^2) between the x limits) bounds d2sigma/dx dQ^2
  // at every Q^2. Pairs are proposed from a piecewise-constant envelope E of Q^2 H(Q^2) (the
  // density in ln Q^2 that h spreads over the plane) in ln Q^2 and from h / H in x, and kept with
  // probability Q^2 H / E times d2sigma/dx dQ^2 / h: the kept pairs follow d2sigma/dx dQ^2 itself,
  // the density of the x-integrated Q^2 draw followed by the x draw at that Q^2, without an
  // integration over x per trial. Both x limits grow with Q^2, so over a bin [Q^2_a, Q^2_b] Q^2 H
  // stays below Q^2_b times the area between the lower limit of Q^2_a and the upper limit of Q^2_b.
  const double ulo = std::log(lo), uhi = std::log(hi), du = (uhi - ulo) / kAreaBins;
  double tlo_a = 0, thi_a = 0, total = 0;
  x_limits(lo, bx, tlo_a, thi_a);
  area_edge[0] = ulo;
  for (int i = 0; i < kAreaBins; ++i) {
    const double u = i == kAreaBins - 1 ? uhi : ulo + (i + 1) * du;
    const double qb = i == kAreaBins - 1 ? hi : std::exp(u);
    double tlo_b = 0, thi_b = 0;
    x_limits(qb, bx, tlo_b, thi_b);
    area_edge[i + 1] = u;
    area_top[i] = std::max(0.0, qb * ax * bx * (thi_b - tlo_a));
    total += area_top[i] * (u - area_edge[i]);
    area_sum[i] = total;
    tlo_a = tlo_b;
  }
  for (int trial = 1;; ++trial) {
    if (trial > kMaxJointTrials) flabrt("NUNSAQ", "No Q2 and x accepted in 1000000 trials");
    const double r1 = flrndm(), r2 = flrndm(), r3 = flrndm();
    const double* bin = std::lower_bound(area_sum, area_sum + kAreaBins - 1, r1 * total);
    const int i = static_cast<int>(bin - area_sum);
    const double u = area_edge[i] + r2 * (area_edge[i + 1] - area_edge[i]);
    const double q2 = std::clamp(std::exp(u), lo, hi);
    if (q2 < k.q2mnnk || q2 > k.q2mxnk) flabrt("NUNSAQ", "Sampled Q2 outside of Q2-limits");
    double txlo = 0, txhi = 0;
    x_limits(q2, bx, txlo, txhi);
    // An empty x range carries no cross section and no envelope: it is never kept.
    if (!(n.xbjmin < n.xbjmax)) continue;
    const double density = q2 * ax * bx * (txhi - txlo);
    if (density > area_top[i] * (1 + 1e-12))
      flabrt("NUNSAQ", "x-envelope area above its Q2 envelope");
    if (r3 * area_top[i] > density) continue;
    const double r4 = flrndm(), r5 = flrndm();
    const double x = bx * std::tan(txlo + r4 * (txhi - txlo));
    if (x < n.xbjmin || x > n.xbjmax) flabrt("NUNSAX", "Sampled x outside of x-limits");
    xbjork = x;
    int ixychk = 0;
    nunyin(0, x, ixychk);
    if (ixychk == 1) continue;
    if (n.yinela < n.yinmin || n.yinela > n.yinmax) continue;
    k.w2nikn = fw2nun(x);
    if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) continue;
    double xs = x;
    nunsel(0, xs);
    nundcs(0, x);
    const double gx = ax / (1 + (x / bx) * (x / bx));
    if (n.d2sdxq / gx > 1) flabrt("NUNSAX", "REJFRA > 1 in x-sampling, why?");
    if (r5 > n.d2sdxq / gx) continue;
    return;
  }
}

double fgq2mc(int nabfac) { return envelope(0, 0, nabfac, "FGQ2MC", wq[0]); }
double fgq2md(int nabfac) { return envelope(1, 0, nabfac, "FGQ2MD", wq[1]); }
double fgq2me(int nabfac) { return envelope(2, 0, nabfac, "FGQ2ME", wq[2]); }
double fgxbmc(int nabfac) { return envelope(0, 1, nabfac, "FGXBMC", wx[0]); }
double fgxbmd(int nabfac) { return envelope(1, 1, nabfac, "FGXBMD", wx[1]); }
double fgxbme(int nabfac) { return envelope(2, 1, nabfac, "FGXBME", wx[2]); }

double fgmnun(int /*nunevt*/) {
  const Nikncm& k = nikncm;
  const double e = k.eneink;
  const bool anti = k.isnikn == 1;
  if (k.icnikn == 0) return std::pow(e, 0.055) - 0.9;
  if (k.icnikn != 1) return 0;
  if (k.ktnikn == 1) return anti ? std::pow(e, 0.125) - 0.82 : std::pow(e, 0.112) - 0.83;
  if (k.ktnikn == 8) return anti ? std::pow(e, 0.115) - 0.87 : std::pow(e, 0.13) - 0.73;
  return 0;
}

double fgqnun(double q2) {
  const Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  const double kk = (n.q2fumi - n.q2fuma) / (k.q2mnnk - k.q2mxnk), c = n.q2fumi - kk * k.q2mnnk;
  return n.lgprim ? (kk * q2 / 2 + c) * q2 : kk * q2 + c;
}

double fgxnun(double x) {
  Nuncom& n = nuncom;
  if (n.isimid != 44) {
    if (n.ipdfid == 9) return -1e30;
    flat_factor();
  }
  // Density sets without flat-x tables keep the factor of an earlier event: none yet is a stop,
  // not a division by zero.
  if (!(n.gxfact != 0)) flabrt("FGXNUN", "No flat-x factor for this PDF set and energy");
  return n.lgprim ? std::log(x) / n.gxfact : 1 / (x * n.gxfact);
}

void nunplo(int nunevt, double /*xbjork*/, int ilivel) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const double q2keep = k.q2nikn;
  double q2mid = q2keep;
  if (ilivel == 1) q2mid = 0.5 * (k.q2mnnk + k.q2mxnk);
  double x0 = std::min(0.8 * n.xbjmin, 0.001);
  if (!(x0 > 0)) x0 = 0.001;
  const double step = std::log(0.999 / x0) / 100;
  for (int i = 0; i <= 100; ++i) {
    const double x = x0 * std::exp(i * step);
    n.xmsrch = x;
    fgxnun(x);
    for (double q2 : {q2mid, 0.2 * q2mid, 1.8 * q2mid}) {
      k.q2nikn = q2;
      int bad = 0;
      nunyin(nunevt, x, bad);
      if (bad == 1 || n.yinela < n.yinmin || n.yinela > n.yinmax) continue;
      k.w2nikn = fw2nun(x);
      if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) continue;
      double xs = x;
      nunsel(nunevt, xs);
      nundcs(nunevt, x);
    }
  }
  k.q2nikn = q2keep;
  if (n.irdcid == 3 || n.irdcid == 5) k.idnikn = 3;
  if (n.irdcid == 4) k.idnikn = 4;
  if (n.iq2sam > 2) flabrt("NUNPLO", "IQ2SAM > 1 not implemented yet");
  const double qstep = std::log(k.q2mxnk / k.q2mnnk) / 100;
  double a = 0, b = 0;
  if (n.iq2sam == 2) lorentz(0, a, b, aq_kept, bq_kept);
  if (n.iq2sam == 0) n.q2fumi = fgmnun(nunevt);
  for (int i = 0; i <= 100; ++i) {
    const double q2 = k.q2mnnk * std::exp(i * qstep);
    dis_q2_density(q2, false);
    if (n.iq2sam == 1) fgqnun(q2);
  }
  k.q2nikn = q2keep;
}

} // namespace voran
