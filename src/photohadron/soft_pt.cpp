// Transverse momenta of soft partons: a Gaussian, an exponential-in-transverse-mass or a
// scale-dependent power-law spectrum, with the slope matched at the hard cut-off so that the
// soft spectrum joins the hard one and carries the soft cross section; single partons or sets
// whose transverse momenta add up to zero.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/point3.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Settings of the last initialisation of the sampler.
struct SelptState {
  int init = 0;
  double ptsmin = 0;
  double ptsmax = 0;
  double xmt = 0;
  double xmt2 = 0;
};
SelptState selpt_state;

// Slopes of the partons of the last sampling call, for the diagnostic table.
constexpr int kMaxSoft = 100;
double betab[kMaxSoft]{};

// Rejection sampling within a window and the redraw of a balanced set end with probability 1;
// the bound only catches windows or caps that leave (almost) nothing to draw.
constexpr int kMaxTries = 10000;

bool talk() { return poinou.lpri >= 5; }

// Model and slope of parton i; `balanced` selects the rule for flags other than 0 and 1 that
// applies inside a balanced set.
void parton_slope(const double* xv, const int* iv, int i, bool balanced, int& model, double& beta) {
  const auto& m = pomdls;
  const auto& p = point3;
  model = m.iswmdl(3);
  const int flag = iv[i - 1];
  if (flag == 1) {
    beta = p.betas(1);
    switch (m.ipamdl(5)) {
    case 1: {
      const int id = xv[i - 1] >= 0 ? popcms.idpdg1 : popcms.idpdg2;
      if (id == 22 || id == 990) {
        model = m.iswmdl(4);
        beta = p.betas(3);
      }
      break;
    }
    case 2: beta = m.parmdl(20); break;
    case 3: beta = p.betas(3); break;
    default: break;
    }
  } else if (flag == 0) {
    beta = p.betas(3);
  } else {
    const int rule = m.ipamdl(6);
    if (balanced && rule == 0)
      beta = p.betas(1);
    else if (rule == 1)
      beta = p.betas(3);
    else
      beta = m.parmdl(20);
  }
  if (std::isnan(beta) || beta < 0.01) beta = 0.01;
}

} // namespace

double wkt_conn0(double beta) {
  const auto& p = point3;
  const double c = p.ptcon;
  const double s = p.fs * p.sigs + p.fh * p.sigh;
  const double u = beta * c * c;
  if (std::abs(u) < 0.001) return s - p.dsighp * (c / 2.0 + beta * c * c * c / 4.0);
  return s - p.dsighp / (2.0 * c * beta) * (std::exp(u) - 1.0);
}

double wkt_conn1(double beta) {
  const auto& p = point3;
  const double c = p.ptcon;
  const double s = p.fs * p.sigs + p.fh * p.sigh;
  const double u = beta * c;
  if (std::abs(u) < 0.001) return s - p.dsighp * (c / 2.0 + beta * c * c / 6.0);
  return s - p.dsighp / (beta * beta * c) * (std::exp(u) - 1.0 - u);
}

void wkt_selpt(double ee, double ptlow, double pthigh, double& pts, double& beta, int imode) {
  auto& st = selpt_state;
  auto& p = point3;
  const auto& m = pomdls;
  const int lo = poinou.lo;
  const int deb = podebg.ideb(5);
  if (imode < 0) {
    // The slopes grow with ln(ECM): a collision energy that is not positive has none.
    if (!(ee > 0.0)) {
      if (talk()) rt::write(lo, "(1X,A,E12.4)", "WKT_SELPT:ERROR: invalid energy ECM", ee);
      wkt_fatal("WKT_SELPT: invalid energy");
    }
    st.ptsmin = ptlow;
    st.ptsmax = pthigh;
    p.ptcon = pthigh;
    st.init = imode + 100;
    p.aas = 0.0;
    double betlo = 0, betup = 0;
    double (*conn)(double) = nullptr;
    if (st.init == 0) {
      p.betas(1) = m.parmdl(23) + 0.15 * std::log(ee) * (m.parmdl(24) - m.parmdl(23));
      betlo = -2.0;
      conn = wkt_conn0;
    } else if (st.init == 1) {
      st.xmt = m.parmdl(43);
      st.xmt2 = st.xmt * st.xmt;
      p.betas(1) = m.parmdl(21) + 0.15 * std::log(ee) * (m.parmdl(22) - m.parmdl(21));
      betlo = -3.0;
      conn = wkt_conn1;
    } else if (st.init == 10) {
      if (talk() && deb >= 11) rt::write(lo, "(1X,A)", "WKT_SELPT: no soft pt sampling");
      return;
    } else {
      if (talk()) rt::write(lo, "(1X,A,I6)", "WKT_SELPT:ERROR: invalid distribution", st.init);
      wkt_abort();
    }
    betup = p.betas(1);
    if (conn(betlo) * conn(betup) < 0.0) {
      const double root = wkt_dzerox(betlo, betup, 1e-4, 500, conn, 1);
      const double c = p.ptcon;
      p.aas = p.dsighp / c * std::exp(st.init == 0 ? -root * c * c : -root * c);
      beta = std::min(root, p.betas(1));
    } else {
      p.aas = 0.0;
      beta = p.betas(1);
    }
    if (beta <= 0.0 && talk()) {
      rt::write(lo, "(1X,A,2E12.4)", "WKT_SELPT: parameter BETA negative (BETA,AAS)", beta, p.aas);
      rt::write(lo, "(1X,A,4E12.4)", "SIGS,DSIGHP,SIGH,PTCON:", p.sigs, p.dsighp, p.sigh, p.ptcon);
      wkt_prevnt(-1);
    }
    if (talk() && deb >= 10) {
      rt::write(lo, "(1X,A,I4)", "WKT_SELPT: initialization for model", st.init);
      rt::write(lo, "(5X,A,2E12.4)", "BETA,AAS        ", beta, p.aas);
      rt::write(lo, "(5X,A,3E12.4)", "ECM,PTMIN,PTMAX ", ee, st.ptsmin, st.ptsmax);
      rt::write(lo, "(5X,A,3E12.4)", "SIGS,DSIGHP,SIGH", p.sigs, p.dsighp, p.sigh);
    }
    return;
  }

  pts = 0.0;
  if (pthigh < 0.01) return;
  if (pthigh - ptlow < static_cast<double>(0.01f)) {
    if (talk() && deb >= 3)
      rt::write(lo, "(1X,A,2E12.4,I4)", "WKT_SELPT: PTLOW,PTHIGH,IMODE ", ptlow, pthigh, imode);
    return;
  }
  const auto inside = [&](double x) { return x >= ptlow && x <= pthigh; };
  bool found = true;
  switch (imode) {
  case 0: {
    const double fac1 = std::exp(-pthigh * pthigh * beta);
    const double fac2 = 1.0 - fac1;
    found = false;
    for (int n = 0; n < kMaxTries && !found; ++n) {
      const double xi1 = dt_rndm(0.0) * fac2 + fac1;
      pts = std::sqrt(-std::log(xi1) / beta);
      found = inside(pts);
    }
    break;
  }
  case 1: {
    const double ximin = std::exp(-beta * pthigh);
    const double xidel = 1.0 - ximin;
    found = false;
    for (int n = 0; n < kMaxTries && !found; ++n) {
      const double r1 = dt_rndm(0.0);
      const double r2 = dt_rndm(0.0);
      const double t = -std::log((ximin + xidel * r1) * (ximin + xidel * r2) + 1e-30) / beta;
      if (t < selpt_state.xmt) continue;
      pts = std::sqrt(t * t - selpt_state.xmt2);
      found = inside(pts);
    }
    break;
  }
  case 2: {
    const double p2 = ee >= 0 ? popcms.pvirtp(1) : popcms.pvirtp(2);
    const double x = std::abs(ee);
    const double a = x * (1.0 - x) * p2 + m.parmdl(25);
    found = false;
    for (int n = 0; n < kMaxTries && !found; ++n) {
      pts = std::sqrt(std::max(0.0, a / (dt_rndm(0.0) + 1e-7) - a));
      found = inside(pts);
    }
    break;
  }
  case 10: break;
  default:
    if (talk()) rt::write(lo, "(1X,A,I6)", "WKT_SELPT:ERROR: invalid IMODE", imode);
    wkt_abort();
  }
  if (!found) {
    if (talk())
      rt::write(lo, "(1X,A,I4,2E12.4)",
                "WKT_SELPT: no pT in the window after 10000 tries (IMODE,PTLOW,PTHIGH)", imode,
                ptlow, pthigh);
    pts = 0.0;
  }
  if (talk() && deb >= 20)
    rt::write(lo, "(1X,A,I4,4E12.4)", "WKT_SELPT: MODE,BET,PTMI,PTMA,PT", imode, beta, ptlow,
              pthigh, pts);
}

void wkt_softpt(int isoft, double ptcut, double ptmax, const double* xv, const int* iv,
                double* ptsof) {
  const int lo = poinou.lo;
  if (isoft == -1) {
    double pts = 0.0;
    wkt_selpt(popcms.ecmp, 0.0, ptcut, pts, point3.betas(3), pomdls.iswmdl(3) - 100);
    return;
  }
  if (isoft == -2) return;
  if (isoft < -2) {
    if (talk()) rt::write(lo, "(1X,2A,I6)", "WKT_SOFTPT:ERROR: ", "unsupported ISOFT ", isoft);
    wkt_fatal("WKT_SOFTPT: unsupported ISOFT");
  }
  if (isoft > kMaxSoft) {
    if (talk())
      rt::write(lo, "(1X,A,2I6)", "WKT_SOFTPT: too many partons (ISOFT,MAXSOFT):", isoft, kMaxSoft);
    wkt_fatal("WKT_SOFTPT: too many partons");
  }
  const int n = std::max(isoft, 1);
  const auto pt = [&](int k, int i) -> double& { return ptsof[3 * (i - 1) + k]; };
  for (int i = 1; i <= n; ++i) {
    pt(0, i) = pt(1, i) = pt(2, i) = 0.0;
    betab[i - 1] = 0.0;
  }
  // A cap of zero or below leaves no room for any transverse momentum.
  if (ptmax > 0.0) {
    if (isoft <= 1) {
      int model = 0;
      double beta = 0, pts = 0, s = 0, c = 0;
      parton_slope(xv, iv, 1, false, model, beta);
      wkt_selpt(xv[0], 0.0, ptcut, pts, beta, model);
      pts = std::min(pts, ptmax);
      wkt_sfecfe(s, c);
      pt(0, 1) = pts;
      pt(1, 1) = c * pts;
      pt(2, 1) = s * pts;
      betab[0] = beta;
    } else {
      bool balanced = false;
      double ptxs = 0, ptys = 0;
      for (int itry = 0; itry < kMaxTries && !balanced; ++itry) {
        ptxs = ptys = 0.0;
        for (int i = 2; i <= isoft; ++i) {
          int model = 0;
          double beta = 0, pts = 0, s = 0, c = 0;
          parton_slope(xv, iv, i, true, model, beta);
          wkt_selpt(xv[i - 1], 0.0, ptcut, pts, beta, model);
          pts = std::min(pts, ptmax);
          wkt_sfecfe(s, c);
          pt(0, i) = pts;
          pt(1, i) = c * pts;
          pt(2, i) = s * pts;
          ptxs += pt(1, i);
          ptys += pt(2, i);
          betab[i - 1] = beta;
        }
        balanced = std::sqrt(ptxs * ptxs + ptys * ptys) < ptmax;
      }
      if (balanced) {
        pt(0, 1) = std::sqrt(ptxs * ptxs + ptys * ptys);
        pt(1, 1) = -ptxs;
        pt(2, 1) = -ptys;
        betab[0] = 0.0;
      } else {
        if (talk())
          rt::write(lo, "(1X,A,I4,E12.4)",
                    "WKT_SOFTPT: no balanced set after 10000 tries (ISOFT,PTMAX)", isoft, ptmax);
        for (int i = 1; i <= isoft; ++i) pt(0, i) = pt(1, i) = pt(2, i) = 0.0;
      }
    }
  }
  if (talk() && podebg.ideb(29) >= 10) {
    rt::write(lo, "(1X,A,I4)", "WKT_SOFTPT: ISOFT", isoft);
    rt::write(lo, "(1X,A)", "TABLE OF  I, IV, XV, PT, PT-X, PT-Y, BETA");
    for (int i = 1; i <= n; ++i)
      rt::write(lo, "(1X,2I4,1P,5E12.4)", i, iv[i - 1], xv[i - 1], pt(0, i), pt(1, i), pt(2, i),
                betab[i - 1]);
  }
}

} // namespace voran
