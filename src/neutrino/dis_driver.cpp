#include "neutrino/dis_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "neutrino/dis_cross_section.hpp"
#include "neutrino/dis_partons.hpp"
#include "neutrino/dis_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Per row k (NC p, NC n, CC nu p, nu n, anti-nu p, anti-nu n) and channel j: the density index,
// the struck flavour and the outgoing flavour (0: same as struck).
constexpr int kIndex[6][10] = {{1, 2, 1, 2, 3, 4, 5, 6, 15, 17}, {2, 1, 2, 1, 3, 5, 4, 6, 15, 17},
                               {2, 2, 2, 2, 3, 3, 4, 4, 17, 17}, {1, 1, 1, 1, 3, 3, 5, 5, 17, 17},
                               {1, 1, 1, 1, 5, 5, 6, 6, 15, 15}, {2, 2, 2, 2, 4, 4, 6, 6, 15, 15}};
constexpr int kStruckNc[10] = {1, 2, 1, 2, 3, 7, 8, 9, 4, 10};
constexpr int kStruckNu[10] = {2, 2, 2, 2, 3, 3, 7, 7, 10, 10};
constexpr int kOutNu[10] = {1, 4, 1, 4, 4, 1, 8, 9, 9, 8};
constexpr int kStruckNub[10] = {1, 1, 1, 1, 8, 8, 9, 9, 4, 4};
constexpr int kOutNub[10] = {2, 3, 2, 3, 7, 10, 10, 7, 3, 2};

constexpr double kGf2 = 5.297376431691057; // G_F^2 (hbar c)^2 in 1e-38 cm^2 GeV^-2

// Channels of another type than the one set up (j = 1..10).
bool skipped(int j, bool nc, bool nu, bool charm) {
  if (!charm) {
    if (nc) return j == 9 || j == 10;
    if (nu) return j == 2 || j == 4 || j == 5 || j == 9 || j == 10;
    return j == 6 || j == 7 || j == 9 || j == 10;
  }
  if (nc) return j <= 8;
  if (nu) return j == 1 || j == 3 || j == 6 || j == 7 || j == 8;
  return j <= 5 || j == 8;
}

// Attempts of the W^2 test of the current event.
int wcount = 0;

// Start of an event of either sampler: the range flags, the density set's validity range, the
// open flavours, the lower Q^2 limit of a neutral current (nclow when 0) and the Q^2 range
// counters; q2mold: the lower limit before any raise. False when the event ends at once.
bool prepare(int nunevt, double nclow, double& xbjork, double& q2mold) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  wcount = 0;
  n.lenmil = n.lenmal = n.lq2mil = n.lq2mal = false;
  n.lxbmil = n.lxbmal = n.lyimil = n.lyimal = false;
  nunpli(nunevt);
  nunpck(nunevt);
  if (n.ibreak == 1) return false;
  if (k.eneink < n.penmin) {
    ++n.nenmil;
    n.lenmil = true;
  } else if (k.eneink > n.penmax) {
    ++n.nenmal;
    n.lenmal = true;
  }
  if (k.icnikn == 0 && k.q2mnnk == 0) k.q2mnnk = nclow;
  q2mold = k.q2mnnk;
  if (n.pq2min > k.q2mnnk) {
    ++n.nq2mil;
    n.lq2mil = true;
    if (n.iq2exp == 0) {
      k.q2mnnk = n.pq2min;
      k.q2mxnk = std::max(k.q2mxnk, n.pq2min);
    }
  }
  if (k.q2mxnk > n.pq2max) {
    ++n.nq2mal;
    n.lq2mal = true;
  }
  if ((n.nunsil == 1 || n.nunsil == 11) && nunevt == 1) {
    n.lintpd = true;
    xbjork = flrndm();
    n.xbjmin = 0.1 * xbjork;
    nunplo(nunevt, xbjork, 1);
    n.lintpd = false;
    rt::stop();
  }
  return true;
}

// Bjorken x from the interpolated parton densities; false when the draw rejects the pair and a
// fresh Q^2 is wanted.
bool sample_x_interpolated(int nunevt, double& xbjork) {
  Nuncom& n = nuncom;
  n.lintpd = true;
  double gxtest = 0;
  int ixychk = 0;
  nunsax(nunevt, xbjork, gxtest, ixychk);
  n.lintpd = false;
  return ixychk != 1;
}

// Q^2 of the random-Q^2 modes.
void sample_q2(int nunevt, double q2mold) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  if (n.iq2sam == 3 || n.iq2sam == 4) {
    k.q2nikn = k.q2mnnk + flrndm() * (k.q2mxnk - k.q2mnnk);
    n.xbjmax = fxbjma(nunevt);
    n.xbjmin = fxbjmi(nunevt);
  } else {
    n.lintpd = true;
    double q2func = 0, q2test = 0;
    nunsaq(nunevt, q2func, q2test, q2mold);
  }
}

// Partons of the accepted point and the W^2 threshold tests; true when W^2 lies outside the
// range the partons allow (and the mode resamples).
bool partons_fail(int nunevt, double x, const char* name, bool accept_outside) {
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  nunpfi(nunevt);
  nunvck(nunevt);
  nunpfo(nunevt);
  nunhqk(nunevt);
  const bool ki2 = name[5] == '2';
  if (n.w2mnhq >= k.w2mxnk) {
    rt::write_l(77, ki2 ? "W2min2>W2max, NPFINK=" : "W2min>W2max, NPFINK=", k.npfink,
                " NPFONK=", k.npfonk);
    rt::write_l(77, k.w2mnnk, n.w2mnhq, k.w2nikn, k.w2mxnk);
    if (ki2)
      rt::write_l(77, k.eneink, k.q2nikn, x, n.enetpf, n.enetp1, k.ktnikn);
    else
      rt::write_l(77, k.eneink, k.q2nikn, x);
    flabrt(name, "W2minmod > W2max");
  }
  if (k.w2mnnk > n.w2mnhq) {
    rt::write_l(77, "W2min2<W2min, NPFINK=", k.npfink, " NPFONK=", k.npfonk);
    rt::write_l(77, k.w2mnnk, n.w2mnhq, k.w2nikn, k.w2mxnk);
    rt::write_l(77, k.eneink, k.q2nikn, x, n.enetpf, n.enetp1, k.ktnikn);
    flabrt(name, "W2minmod < W2min");
  }
  if (!accept_outside && (k.w2nikn < n.w2mnhq || k.w2nikn > k.w2mxnk)) {
    ++wcount;
    --n.nxbmil;
    --n.nxbmal;
    return true;
  }
  return false;
}

// The event after too many W^2 failures: the message, and the event marked for resampling
// (its lepton kinematics are those of an earlier event).
void give_up(double x) {
  const Nikncm& k = nikncm;
  rt::write(77, "(A)", "Break the sampling and try new energy");
  rt::write_l(77, k.eneink, k.q2nikn, x, k.w2nikn, nuncom.w2mnhq, k.w2mxnk);
  cmblnc.lresmp = true;
}

// Primordial transverse momentum, x-range counters and the lepton in the laboratory and in the
// centre-of-mass frame.
void complete(int nunevt, const char* name) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  nunptm(nunevt);
  if (n.pxbmin > n.xbjmin) {
    ++n.nxbmil;
    n.lxbmil = true;
  }
  if (n.xbjmax > n.pxbmax) {
    ++n.nxbmal;
    n.lxbmal = true;
  }
  const double e = k.eneink, m = k.amlnik, y = n.yinela, q2 = k.q2nikn;
  n.elllab = (1 - y) * e;
  n.plmonk = std::sqrt(n.elllab * n.elllab - m * m);
  n.costhl = (2 * e * n.elllab - q2 - m * m) / (2 * e * n.plmonk);
  if (n.costhl > 1) flabrt(name, "costhl>1");
  k.ecmlnk = (k.umnksq + m * m - k.w2nikn) / (2 * k.umnikn);
  k.pcmonk = std::sqrt(k.ecmlnk * k.ecmlnk - m * m);
  n.costhc = (2 * k.pcmink * k.ecmlnk - q2 - m * m) / (2 * k.pcmink * k.pcmonk);
  if (n.costhc > 1) flabrt(name, "costhc>1");
  k.omcsnk = 1 - n.costhc;
}

// Envelope fits of the test modes (82: Q^2, 44: x) on logarithmic grids.
constexpr int kFitSteps = 200;
double fit_values[kFitSteps][kFitSteps];
double fit_abscissa[kFitSteps][kFitSteps];

void envelope_fit(int mode) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const double qlo = k.q2mnnk, qhi = k.q2mxnk;
  double fmax = 0, vmax = 0, xfmax = 0;
  n.lintpd = true;
  for (int i = 0; i < kFitSteps; ++i) {
    const double q2 = qlo * std::pow(qhi / qlo, double(i) / (kFitSteps - 1));
    k.q2nikn = q2;
    const double xmax = fxbjma(0), xmin = fxbjmi(0);
    if (mode == 82) {
      const double f = xmin < xmax ? dis_q2_density(q2, false) : 0;
      fit_values[i][0] = f;
      fit_abscissa[i][0] = q2;
      if (f > fmax) fmax = f, vmax = q2;
      continue;
    }
    double fq = 0;
    for (int j = 0; j < kFitSteps; ++j) {
      fit_values[i][j] = 0;
      fit_abscissa[i][j] = 0;
      if (!(xmin < xmax)) continue;
      const double x = xmin * std::pow(xmax / xmin, double(j) / (kFitSteps - 1));
      fit_abscissa[i][j] = x;
      k.q2nikn = q2;
      int bad = 0;
      nunyin(0, x, bad);
      if (bad == 1 || n.yinela < n.yinmin || n.yinela > n.yinmax) continue;
      k.w2nikn = fw2nun(x);
      if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) continue;
      double xs = x;
      nunsel(0, xs);
      nundcs(0, x);
      const double f = n.d2sdxq;
      fit_values[i][j] = f;
      fq = std::max(fq, f);
      if (f > fmax) fmax = f, vmax = x;
    }
    // The flat x envelope is taken at the lower x limit of each Q^2.
    if (xmin < xmax) xfmax = std::max(xfmax, xmin * fq);
  }
  n.lintpd = false;
  double a = 0, b = 0;
  if (fmax > 0) {
    a = 1.15 * fmax;
    b = vmax / std::sqrt(a / (1.1 * fmax) - 1);
    const int nj = mode == 82 ? 1 : kFitSteps;
    for (bool ok = false; !ok;) {
      ok = true;
      for (int i = 0; i < kFitSteps && ok; ++i)
        for (int j = 0; j < nj && ok; ++j) {
          const double v = fit_abscissa[i][j] / b;
          if (a / (1 + v * v) < 1.1 * fit_values[i][j]) {
            b *= 1.1;
            ok = false;
          }
        }
    }
  }
  if (mode == 44 && xfmax > 0) n.gxfact = 1 / (1.15 * xfmax);
  rt::write(iounit::lunscr, "(4(D12.5,1X))", k.eneink, a, b, fmax);
}

} // namespace

void nundis(int /*ismpln*/, int& nunevt, double& xbjork) {
  Nuncom& n = nuncom;
  ++nunevt;
  n.lintpd = n.lintpe = n.lintpf = false;
  n.ibreak = 0;
  if (n.isimid == 1) {
    nunki1(nunevt, xbjork);
  } else if (n.isimid == 8) {
    double sgtnun = 0;
    nuntcs(nunevt, n.ificlc, sgtnun);
    n.ificlc = 0;
  } else {
    nunki2(nunevt, xbjork);
  }
  if (n.ibreak == 1) {
    rt::write_l(iounit::lunerr, nunevt, "Break event due to too low energy", nikncm.eneink);
    rt::write_l(iounit::lunerr, n.enetpf, n.enetp1);
    cmblnc.lresmp = true;
    return;
  }
  if (n.isimid == 81) {
    double t = std::log(nikncm.q2nikn);
    fd2sdq(t);
    n.ificlc = 0;
  }
  if (nunevt == n.nevtmx) nunsum(nunevt);
}

void nunki1(int nunevt, double& xbjork) {
  Nuncom& n = nuncom;
  double q2mold = 0;
  if (!prepare(nunevt, 1e-12, xbjork, q2mold)) return;
  for (;;) {
    if (n.isimid != 1) flabrt("NUNKI1", "Not available option, ISIMID");
    if (n.iq2sam == 2) {
      // Lorentzian envelopes: Q^2 and x drawn as one pair.
      n.ixsamp = 0;
      n.lintpd = true;
      dis_q2_x_sample(q2mold, xbjork);
      n.lintpd = false;
    } else {
      sample_q2(nunevt, q2mold);
      n.ixsamp = 0;
      if (!sample_x_interpolated(nunevt, xbjork)) continue;
    }
    if (!partons_fail(nunevt, xbjork, "NUNKI1", false)) break;
    if (wcount > 1000) {
      give_up(xbjork);
      return;
    }
  }
  complete(nunevt, "NUNKI1");
}

void nunki2(int nunevt, double& xbjork) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  double q2mold = 0;
  if (!prepare(nunevt, 1e-15, xbjork, q2mold)) return;
  const int mode = n.isimid;
  if (mode == 81 || mode == 8) return;
  if (mode == 44 || mode == 82) {
    envelope_fit(mode);
    if (mode == 44) xbjork = 0.01;
    return;
  }
  if (mode == 45) {
    const double xmin = fxbjmi(nunevt), xmax = fxbjma(nunevt);
    if (xmin >= xmax) flabrt("NUNKI2", "xmin>xmax in test 45");
    n.lintpd = true;
    const double q2 = k.q2nikn;
    dis_q2_density(q2, false);
    k.q2nikn = q2;
    const bool charm = k.idnikn == 4;
    if (n.iq2sam == 2) charm ? (fgq2mc(1), fgq2mc(2)) : (fgq2md(1), fgq2md(2));
    for (int i = 0; i < 400; ++i) {
      const double x = xmin * std::pow(xmax / xmin, i / 399.0);
      int bad = 0;
      nunyin(nunevt, x, bad);
      if (bad == 1 || n.yinela < n.yinmin || n.yinela > n.yinmax) continue;
      k.w2nikn = fw2nun(x);
      if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) continue;
      double xs = x;
      nunsel(nunevt, xs);
      nundcs(nunevt, x);
      if (n.iq2sam == 2) charm ? (fgxbmc(1), fgxbmc(2)) : (fgxbmd(1), fgxbmd(2));
    }
    n.lintpd = false;
    return;
  }
  const bool known =
      mode == 2 || mode == 3 || mode == 4 || mode == 5 || mode == 55 || mode == 6 || mode == 7;
  if (!known) flabrt("NUNKI2", "Not available option, ISIMID");
  const bool accept_outside = mode == 4 || mode == 5 || mode == 6 || mode == 55;
  int impossible = 0;
  for (;;) {
    if (mode == 3 || mode == 7) {
      sample_q2(nunevt, q2mold);
    } else if (mode == 2 || mode == 4) {
      k.q2nikn = n.q2fixd;
      n.xbjmax = fxbjma(nunevt);
      n.xbjmin = fxbjmi(nunevt);
    } else if (mode == 6) {
      k.q2nikn = n.q2fixd;
    }
    if (mode == 2 || mode == 7) {
      if (!sample_x_interpolated(nunevt, xbjork)) continue;
    } else {
      const double x = xbjork;
      int bad = 0;
      nunyin(nunevt, x, bad);
      if (bad == 1) {
        if (mode == 3) {
          if (++impossible > 1000) flabrt("NUNKI2", "No Q2 where the fixed x is possible");
          continue;
        }
        rt::write_l(79, k.eneink, k.npfink, k.npfonk);
        return;
      }
      if (n.yinela < n.yinmin || n.yinela > n.yinmax) {
        if (n.yinela < n.yinmin) n.lyimil = true;
        if (n.yinela > n.yinmax) n.lyimal = true;
        n.lintpd = false;
        n.xbjpur = x;
        rt::write_l(79, k.eneink, k.npfink, k.npfonk);
        return;
      }
      double xs = x;
      nunsel(nunevt, xs);
      nundcs(nunevt, x);
      fgxnun(x);
      k.w2nikn = fw2nun(x);
    }
    if (!partons_fail(nunevt, xbjork, "NUNKI2", accept_outside)) break;
    if (wcount > 1000) {
      give_up(xbjork);
      return;
    }
  }
  complete(nunevt, "NUNKI2");
  rt::write_l(79, k.eneink, k.npfink, k.npfonk);
}

void nunpli(int /*nunevt*/) {
  Nuncom& n = nuncom;
  switch (n.ipdfid) {
  case 1:
  case 2:
  case 3:
    n.pxbmin = 1e-5, n.pxbmax = 0.99999, n.pq2min = 0.4, n.pq2max = 1e6;
    n.penmin = 0.05, n.penmax = 70000;
    break;
  case 4:
  case 5:
  case 6:
  case 10:
    n.pxbmin = 9.9e-10, n.pxbmax = 1, n.pq2min = 0.799, n.pq2max = 1.01e6;
    n.penmin = 0, n.penmax = 1e30;
    break;
  case 7:
  case 8:
    n.pxbmin = 1e-9, n.pxbmax = 1, n.pq2min = 0.8, n.pq2max = 1e4;
    n.penmin = 0, n.penmax = 1e30;
    break;
  case 9:
    n.pxbmin = 1e-4, n.pxbmax = 1, n.pq2min = 2, n.pq2max = 1e4;
    n.penmin = 0, n.penmax = 1e30;
    break;
  default: flabrt("NUNPLI", "Not implemented yet, IPDFID");
  }
}

void nuntcs(int nunevt, int ialfre, double& sgtnun) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  if (ialfre == 1) {
    n.imatti = 0;
    n.isimid = 8;
  }
  nunpli(nunevt);
  nunpck(nunevt);
  if (k.icnikn == 0 && k.q2mnnk == 0) k.q2mnnk = 1e-12;
  if (n.pq2min > k.q2mnnk) {
    ++n.nq2mil;
    n.lq2mil = true;
    if (n.iq2exp == 0) {
      k.q2mnnk = n.pq2min;
      if (k.q2mxnk < n.pq2min) k.q2mxnk = n.pq2min;
    }
  }
  if (k.q2mxnk < k.q2mnnk) flabrt("NUNTCS", "Q2min > Q2max, impossible!");
  const bool nc = k.icnikn == 0, nu = k.isnikn == -1, charm = k.idnikn == 4;
  int row = 0;
  if (k.ktnikn == 1)
    row = nc ? 0 : (nu ? 2 : 4);
  else if (k.ktnikn == 8)
    row = nc ? 1 : (nu ? 3 : 5);
  else
    flabrt("NUNTCS", "Not allowed nucleon type");
  // The flags of the flavour check are replaced channel by channel.
  n.mfiprt.fill(0);
  sgtnun = 0;
  auto f = [](double& t) { return fd2sdq(t); };
  for (int j = 1; j <= 10; ++j) {
    if (n.irdcid != 5 && skipped(j, nc, nu, charm)) continue;
    const int idx = kIndex[row][j - 1];
    n.mfiprt(idx) = 1;
    if (idx == 1) n.mfiprt(23) = 1;
    if (idx == 2) n.mfiprt(24) = 1;
    if (nc) {
      k.npfink = k.npfonk = kStruckNc[j - 1];
    } else if (nu) {
      k.npfink = kStruckNu[j - 1];
      k.npfonk = kOutNu[j - 1];
    } else {
      k.npfink = kStruckNub[j - 1];
      k.npfonk = kOutNub[j - 1];
    }
    k.lvcknk = j <= 2;
    const double factor = nc ? 1.0 : (j % 2 == 1 ? 0.94809169 : 0.05190831);
    nunhqk(nunevt);
    sgtnun += factor * kGf2 * 1e-20 * flgaus(f, std::log(k.q2mnnk), std::log(k.q2mxnk), 1e-3, 2, 0);
    n.mfiprt(idx) = 0;
    n.mfiprt(23) = n.mfiprt(24) = 0;
  }
}

} // namespace voran

namespace voran {

void nunsum(int nunevt) {
  const Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  constexpr int u = 77;
  const char* head = "PARAMETER |   DEFAULT   |   ACTUAL   |EXCEEDED # TIMES";
  rt::write(u, "(A)", "--> In NUNSUM");
  rt::write(u, "(A)", "In this routine all valuable variables should be");
  rt::write(u, "(A)", "written to a file in a suitable format.");
  rt::write(u, "(A)", head);
  rt::write(u, "(A)", "----------+---------+--------+------------------");
  rt::write_l(u, " IPDFID   | BBS (9) ", n.ipdfid, " PDF-set");
  rt::write_l(u, " Q02ISC   |         |", n.q02isc, "| PDF input scale");
  rt::write_l(u, " Lambda_MS|         |", n.sclam2, "|   ");
  rt::write_l(u, " mu^2     |         |", n.scamu2, "| Scaling variable  ");
  rt::write_l(u, " QRKCMA   |", 1.4, " |", 1.4, " | C quark mass");
  rt::write(u, "()");
  rt::write(u, "(A)", "May be a good place for warnings as well");
  rt::write(u, "(A)", "Ex: Variable XBJMIN was exceeded # times");
  rt::write(u, "(A)", head);
  rt::write(u, "(A)", std::string(51, '-'));
  constexpr const char* row = "(A11,TR1,G10.3,A3,G10.3,A3,I4)";
  rt::write(u, row, " PXBMIN   |", n.pxbmin, "|", n.xbjmin, "|", n.nxbmil);
  rt::write(u, row, " PXBMAX   |", n.pxbmax, "|", n.xbjmax, "|", n.nxbmal);
  rt::write(u, row, " PQ2MIN   |", n.pq2min, "|", k.q2mnnk, "|", n.nq2mil);
  rt::write(u, row, " PQ2MAX   |", n.pq2max, "|", k.q2mxnk, "|", n.nq2mal);
  rt::write(u, row, " PENMIN   |", n.penmin, "|", k.eneink, "|", n.nenmil);
  rt::write(u, row, " PENMAX   |", n.penmax, "|", k.eneink, "|", n.nenmal);
  if (n.lyimil) rt::write_l(u, "Lower y-limit broken, y=", n.yinela);
  if (n.lyimal) rt::write_l(u, "Upper y-limit broken, y=", n.yinela);
  if (n.lmozer) rt::write(u, "(A)", "Charm in BBS had negative values, corrected");
  const std::string stars(49, '*');
  rt::write(u, "(A)", stars);
  rt::write(u, "(A)", "            SIMULATION SUMMARY");
  static const std::pair<int, const char*> modes[] = {
      {1, " Type of simulation: 1 = random x, random Q2"},
      {2, " Type of simulation: 2 = random x, fixed Q2"},
      {3, " Type of simulation: 3 = fixed x,  random Q2"},
      {4, " Type of simulation: 4 = increasing x, fixed Q2 [xmin,xmax]"},
      {5, " Type of simulation: 5 = fixed x, increasing Q2 [Q2min,Q2max]"},
      {6, " Type of simulation: 6 = fixed x, fixed Q2, increasing Enu"}};
  for (const auto& [m, text] : modes)
    if (n.isimid == m) rt::write(u, "(A)", text);
  rt::write_l(u, " Number of simulated events requested: ", n.nevtmx);
  rt::write_l(u, " Number of simulated events:           ", nunevt);
  rt::write_l(u, " Incident lepton energy: ", k.eneink);
  static const std::pair<int, const char*> leptons[] = {
      {5, "e-nu"},    {6, "e-nubar"},    {27, "mu-nu"},   {28, "mu-nubar"},
      {43, "tau-nu"}, {44, "tau-nubar"}, {3, "electron"}, {4, "e+"},
      {11, "muon"},   {10, "mu+"},       {42, "tauon"},   {41, "tau+"}};
  for (const auto& [ip, text] : leptons)
    if (k.ipnikn == ip) rt::write(u, "(2A)", " Incident lepton type:  ", text);
  static const std::pair<int, const char*> sets[] = {{1, "1 = GRV94-LO"},
                                                     {2, "2 = GRV94-HO"},
                                                     {3, "3 = GRV94-DI"},
                                                     {4, "4 = GRV98-PA-LO"},
                                                     {5, "5 = GRV98-PA-NLO (MS-bar)"},
                                                     {6, "6 = GRV98-PA-NLO (DIS)"},
                                                     {9, "9 = BBS-NLO"}};
  for (const auto& [id, text] : sets)
    if (n.ipdfid == id) rt::write(u, "(2A)", " PDF-set:               ", text);
  if (n.icncid >= 0 && n.icncid <= 2) {
    static const char* cur[] = {"NC", "CC", "Random (CC & NC)"};
    rt::write(u, "(2A)", " Interaction type:      ", cur[n.icncid]);
  }
  if (n.iq2sam >= 0 && n.iq2sam <= 2) {
    static const char* q2[] = {" Q2 sampled from flat distribution [",
                               " Q2 sampled from linear distribution [",
                               " Q2 sampled from logarithmic distribution ["};
    rt::write_l(u, q2[n.iq2sam], k.q2mnnk, ",", k.q2mxnk, "]");
  }
  const char* nucleon = n.inucid == 1      ? "p"
                        : n.inucid == 8    ? "n"
                        : n.inucid == -100 ? "N (isoscalar nucleon)"
                        : n.inucid == 2    ? "p or n (random)"
                                           : "What?";
  rt::write(u, "(2A)", " Sampled nucleon type:  ", nucleon);
  if (n.isimid == 1 || n.isimid == 8) {
    rt::write(u, "(A)", " The incident lepton may interact with the");
    rt::write(u, "(A)", " following partons:");
    static const int flag[10] = {1, 2, 3, 4, 5, 6, 15, 17, 7, 0};
    static const char* label[10] = {"u  ", "d  ", "s  ", "ub ", "db ",
                                    "sb ", "c  ", "cb ", "gl ", "   "};
    std::string line;
    for (int i = 0; i < 10; ++i) line += (flag[i] > 0 && n.mfiprt(flag[i]) != 0) ? label[i] : "   ";
    rt::write(u, "(A)", line);
    rt::write(u, "(26I3)", n.mfiprt);
  }
  rt::write(u, "(A)", stars);
}

} // namespace voran
