// Photon-photon collisions of a linear collider's photons: Compton backscattering of laser
// light off both electron beams (with the geometric overlap of the two photon beams at the
// interaction point), and the beamstrahlung of two identical electron bunches.  Also the
// sampling of a variable from a tabulated density and the scaled Bessel function I0.
#include <cmath>

#include "photohadron/driver_common.hpp"
#include "records/podebg.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/powght.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;

// Source record of two real photons of fractions y1, y2 from beams of energies e1, e2, and the
// momenta handed to the event entry.
void real_photons(double y1, double y2, double e1, double e2, double* p1, double* p2) {
  auto& s = pofsrc;
  const double ini1[5] = {0, 0, e1, e1, 0}, ini2[5] = {0, 0, -e2, e2, 0};
  const double fin1[5] = {0, 0, (1 - y1) * e1, (1 - y1) * e1, 0};
  const double fin2[5] = {0, 0, -(1 - y2) * e2, (1 - y2) * e2, 0};
  p1[0] = p1[1] = 0;
  p1[2] = y1 * e1;
  p1[3] = y1 * e1;
  p2[0] = p2[1] = 0;
  p2[2] = -y2 * e2;
  p2[3] = y2 * e2;
  drv::source_states(ini1, ini2, fin1, fin2, y1, y2, 0, 0);
  for (int i = 1; i <= 5; ++i) {
    s.pgam(i, 1) = i <= 4 ? p1[i - 1] : 0.0;
    s.pgam(i, 2) = i <= 4 ? p2[i - 1] : 0.0;
  }
  const double e = p1[3] + p2[3], z = p1[2] + p2[2];
  s.ggecm = e * e - z * z;
  s.ighel(1) = s.ighel(2) = 1;
  s.idpsrc(1) = s.idpsrc(2) = 0;
  s.idbsrc(1) = s.idbsrc(2) = 0;
}

struct PhotonRun {
  double p1[4] = {}, p2[4] = {};
  double sigmax = 0, sigcur = 0, weight = 0;
  long itry = 0, itrw = 0;
  double ay1 = 0, ay2 = 0, ays1 = 0, ays2 = 0;
};

// Accepted events of a run: initialisation call already made; sample(y1, y2) draws one pair
// (false: sample again).
template <typename Sample>
void photon_events(PhotonRun& s, int nevent, double e1, double e2, const char* who,
                   Sample&& sample) {
  drv::TryBound bound{who};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double y1 = 0, y2 = 0;
    for (;;) {
      ++s.itry;
      for (;;) {
        ++s.itrw;
        if (!sample(y1, y2)) {
          bound.fail();
          continue;
        }
        real_photons(y1, y2, e1, e2, s.p1, s.p2);
        if (!drv::mass_window(pofsrc.ggecm)) {
          bound.fail();
          continue;
        }
        int irej = 0;
        wkt_presel(5, irej);
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0) break;
      bound.fail();
    }
    s.ay1 += y1;
    s.ay2 += y2;
    s.ays1 += y1 * y1;
    s.ays2 += y2 * y2;
    drv::hists(1, powght.hswght(0));
  }
}

void photon_init(PhotonRun& s, double e1max, double e2max) {
  s.p1[0] = s.p1[1] = 0;
  s.p1[2] = s.p1[3] = e1max;
  s.p2[0] = s.p2[1] = 0;
  s.p2[2] = -e2max;
  s.p2[3] = e2max;
  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  int irej = 0;
  drv::event(-1, s.p1, s.p2, s.sigmax, irej);
  drv::hists(-1, s.sigmax);
  s.itry = s.itrw = 0;
  s.ay1 = s.ay2 = s.ays1 = s.ays2 = 0;
}

void photon_summary(PhotonRun& s, int niter, double wgy, const char* name) {
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  s.weight = wgy * s.sigmax * niter / static_cast<double>(s.itry);
  double a1, d1, a2, d2;
  drv::average(s.ay1, s.ays1, niter, a1, d1);
  drv::average(s.ay2, s.ays2, niter, a2, d2);
  drv::box(s.weight);
  const std::string n(name);
  if (talk) {
    if (n == "WKT_GGBLSR")
      rt::write(lo, "(//1X,A,3I10)", n + ":SUMMARY:NITER,ITRY,ITRW", niter,
                static_cast<int>(s.itry), static_cast<int>(s.itrw));
    else
      rt::write(lo, "(//1X,A,2I10)", n + ":SUMMARY:NITER,ITRY", niter, static_cast<int>(s.itry));
    rt::write(lo, "(1X,A,1P2E12.4)", "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    rt::write(lo, "(1X,A,2F10.5)", n + ":AVERAGE Y1,DY1 ", a1, d1);
    rt::write(lo, "(1X,A,2F10.5)", n + ":AVERAGE Y2,DY2 ", a2, d2);
  }
  int irej = 0;
  drv::event(-2, s.p1, s.p2, s.weight, irej);
  if (niter > 1) {
    drv::hists(-2, s.weight);
  } else if (talk) {
    rt::write(lo, "(1X,A,I4)", n + ":NO OUTPUT OF HISTOGRAMS", niter);
  }
}

PhotonRun laser, beamst;

} // namespace

double wkt_expbessi0(double x) {
  const double ax = std::abs(x);
  if (ax < 3.75) {
    const double y = (x / 3.75) * (x / 3.75);
    return std::exp(-ax) *
           (1.0 + y * (3.5156229 +
                       y * (3.0899424 +
                            y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813))))));
  }
  const double y = 3.75 / ax;
  return (0.39894228 +
          y * (0.01328592 +
               y * (0.00225319 +
                    y * (-0.00157565 +
                         y * (0.00916281 +
                              y * (-0.02057706 +
                                   y * (0.02635537 + y * (-0.01647633 + y * 0.00392377)))))))) /
         std::sqrt(ax);
}

void wkt_samp1d(int imode, const double* x_inp, const double* f_inp, double* f_int, int n_dim,
                double& x_out) {
  if (imode == -1) {
    if (n_dim < 1) return;
    f_int[0] = 0;
    for (int i = 1; i < n_dim; ++i)
      f_int[i] = f_int[i - 1] + 0.5 * (f_inp[i] + f_inp[i - 1]) * (x_inp[i] - x_inp[i - 1]);
  } else if (imode == 1) {
    if (n_dim < 1) {
      x_out = 0;
      return;
    }
    const double xi = dt_rndm(x_out) * f_int[n_dim - 1];
    for (int i = 1; i < n_dim; ++i) {
      if (xi < f_int[i]) {
        const double dx = x_inp[i] - x_inp[i - 1];
        const double a = (f_inp[i] - f_inp[i - 1]) / dx;
        const double b = f_inp[i] - a * x_inp[i];
        if (a == 0) {
          // A flat segment is inverted linearly.
          x_out = x_inp[i - 1] + (xi - f_int[i - 1]) / b;
          return;
        }
        const double c =
            xi - f_int[i - 1] + 0.5 * a * x_inp[i - 1] * x_inp[i - 1] + b * x_inp[i - 1];
        x_out = (std::sqrt(std::max(0.0, 2 * a * c + b * b)) - b) / a;
        return;
      }
    }
    x_out = x_inp[n_dim - 1];
  } else {
    if (drv::talk()) rt::write(poinou.lo, "(1x,a,i6)", "WKT_SAMP1D: invalid option Imode: ", imode);
    x_out = 0;
  }
}

void wkt_ggblsr(int nevent, double ee1, double ee2, double pl_lam_1, double pl_lam_2, double x_1,
                double x_2, double rho, double a) {
  PhotonRun& s = laser;
  auto& f = pofcut;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  if (talk) rt::write(lo, "(//1X,A,I10)", "WKT_GGBLSR: events to process", nevent);
  if (!drv::events_requested(nevent, "WKT_GGBLSR")) return;
  f.ymax1 = std::min(f.ymax1, x_1 / (1 + x_1));
  f.ymax2 = std::min(f.ymax2, x_2 / (1 + x_2));
  if (f.ymax1 < f.ymin1 || f.ymax2 < f.ymin2) {
    if (talk)
      rt::write(lo, "(/1X,2A,2E12.4)", "WKT_GGBLSR:ERROR: ", "invalid Ymin1,Ymin2", f.ymin1,
                f.ymin2);
    return;
  }
  constexpr int max_tab = 50;
  static double x_inp_1[100], f_inp_1[100], f_int_1[100], x_inp_2[100], f_inp_2[100], f_int_2[100];
  auto spectrum = [](double y, double x, double p) {
    const double r = y / (x * (1 - y));
    return 1 / (1 - y) - y + (2 * r - 1) * (2 * r - 1) - x * p * r * (2 * r - 1) * (2 - y);
  };
  for (int i = 0; i < max_tab; ++i) {
    x_inp_1[i] = f.ymin1 + i * (f.ymax1 - f.ymin1) / 49.0;
    f_inp_1[i] = spectrum(x_inp_1[i], x_1, pl_lam_1);
    x_inp_2[i] = f.ymin2 + i * (f.ymax2 - f.ymin2) / 49.0;
    f_inp_2[i] = spectrum(x_inp_2[i], x_2, pl_lam_2);
  }
  if (talk && podebg.ideb(30) > 0) {
    rt::write(lo, "(1X,A,I5)", "WKT_GGBLSR: table of photon flux ", max_tab);
    for (int i = 0; i < max_tab; ++i)
      rt::write(lo, "(5X,1p,2E13.4,5x,2E13.4)", x_inp_1[i], f_inp_1[i], x_inp_2[i], f_inp_2[i]);
  }
  double dummy = 0;
  wkt_samp1d(-1, x_inp_1, f_inp_1, f_int_1, max_tab, dummy);
  wkt_samp1d(-1, x_inp_2, f_inp_2, f_int_2, max_tab, dummy);
  static double xgrid[96], wgrid[96];
  constexpr int nint = 16;
  wkt_gauset(0.0, 2 * kPi, nint, xgrid, wgrid);

  photon_init(s, ee1 * f.ymax1, ee2 * f.ymax2);
  const bool round = std::abs(1 - a) < 0.001;
  const double fac = rho * rho / (4 * (1 + a * a));
  auto sample = [&](double& y1, double& y2) {
    wkt_samp1d(1, x_inp_1, f_inp_1, f_int_1, max_tab, y1);
    wkt_samp1d(1, x_inp_2, f_inp_2, f_int_2, max_tab, y2);
    const double r1 = x_1 / (1e-6 + y1) - x_1 - 1, r2 = x_2 / (1e-6 + y2) - x_2 - 1;
    const double g1 = r1 > 0 ? std::sqrt(r1) : 0.0, g2 = r2 > 0 ? std::sqrt(r2) : 0.0;
    double w = 0;
    if (round) {
      const double v = rho * rho * g1 * g2 / 4;
      w = std::exp(-rho * rho * (g1 - g2) * (g1 - g2) / 8) * wkt_expbessi0(v);
    } else {
      for (int i = 0; i < nint; ++i)
        for (int j = 0; j < nint; ++j) {
          const double cx = g1 * std::cos(xgrid[i]) + g2 * std::cos(xgrid[j]);
          const double sy = g1 * std::sin(xgrid[i]) + g2 * std::sin(xgrid[j]);
          w += wgrid[i] * wgrid[j] * std::exp(-fac * (a * a * cx * cx + sy * sy));
        }
      w /= (2 * kPi) * (2 * kPi);
    }
    if (w > 1 && talk) rt::write(lo, "(1X,A,5E11.4)", "WKT_GGBLSR:WEIGHT ERROR:", y1, y2, w);
    return dt_rndm(w) <= w;
  };
  photon_events(s, nevent, ee1, ee2, "WKT_GGBLSR", sample);
  const double wgy = static_cast<double>(s.itry) / static_cast<double>(s.itrw);
  photon_summary(s, nevent, wgy, "WKT_GGBLSR");
}

void wkt_ggbeam(int nevent, double ee, double& ypsi, double sigx, double sigy, double sigz,
                double aeb) {
  PhotonRun& s = beamst;
  const auto& f = pofcut;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  if (talk) rt::write(lo, "(//1X,A,I10)", "WKT_GGBEAM: events to process", nevent);
  if (!drv::events_requested(nevent, "WKT_GGBEAM")) return;
  if (!(f.ymin1 > 0) || std::min(f.ymax1, 0.9) <= f.ymin1) {
    // The spectrum is tabulated in ln y between the two limits.
    if (talk)
      rt::write(lo, "(/1X,2A,2E12.4)", "WKT_GGBEAM:ERROR: ", "invalid Y range (Ymin1,Ymax1)",
                f.ymin1, f.ymax1);
    return;
  }
  const double elem = 5.12e-4;
  if (ypsi <= 0) {
    if (!(sigz > 0) || !(sigx + sigy > 0)) {
      if (talk)
        rt::write(lo, "(/1X,2A,3E12.4)", "WKT_GGBEAM:ERROR: ", "invalid bunch sizes", sigx, sigy,
                  sigz);
      return;
    }
    ypsi = 3.970562e-23 * ee * aeb * 137 / (6 * sigz * (sigx + sigy) * 5.12e-4);
  }
  if (talk) {
    rt::write(lo, "(/1X,A,E12.4)", "WKT_GGBEAM: beamstrahlung parameter:", ypsi);
    rt::write(lo, "(/1X,A,2E12.4)", "WKT_GGBEAM: sigma-z,ne-bunch:", sigz, aeb);
  }
  const double akap = (2.0 / 3.0) / ypsi;
  const double ww = 1 / (6 * std::sqrt(akap));
  const double y23 = std::pow(ypsi, 2.0 / 3.0);
  const double angam = ypsi * 5 * sigz * elem / (1.05782084e-7 * ee) / std::sqrt(1 + y23);
  const double ymin = f.ymin1, ymax = std::min(f.ymax1, 0.9);
  static double tabcu[101], tabyl[101];
  tabcu[0] = 0;
  tabyl[0] = std::log(ymin);
  const double delly = std::log(ymax / ymin) / 99;
  double flux = 0;
  const bool rows = talk && podebg.ideb(30) > 0;
  if (rows) rt::write(lo, "(1X,A,I5)", "WKT_GGBEAM: table of photon flux", 100);
  const double a13 = std::cbrt(akap) / 2.6789385347;
  for (int l = 1; l <= 100; ++l) {
    const double y = ymin * std::exp((l - 1) * delly);
    const double g = 1 - 0.5 * std::pow(1 - y, 2.0 / 3.0) * ((1 + y) * std::sqrt(1 + y23) + 1 - y);
    const double ga = g * angam;
    const double term1 = ga != 0 ? (1 - ww) / g * (1 - (1 - std::exp(-ga)) / ga) : 0.0;
    const double term2 = ww * (1 - (1 - std::exp(-angam)) / angam);
    const double fy = a13 * std::pow(y, -2.0 / 3.0) * std::pow(1 - y, -1.0 / 3.0) *
                      std::exp(-akap * y / (1 - y)) * (term1 + term2);
    tabcu[l] = tabcu[l - 1] + fy * y;
    tabyl[l] = std::log(y);
    flux += fy * y;
    if (rows) rt::write(lo, "(5X,2E15.4)", y, fy);
  }
  flux *= delly;
  if (rows) rt::write(lo, "(1X,A,E12.4)", "WKT_GGBEAM: integrated flux (one side):", flux);

  photon_init(s, ee * ymax, ee * ymax);
  auto sample = [&](double& y1, double& y2) {
    y1 = drv::sample_log_table(tabcu, tabyl, delly, 100);
    y2 = drv::sample_log_table(tabcu, tabyl, delly, 100);
    return true;
  };
  photon_events(s, nevent, ee, ee, "WKT_GGBEAM", sample);
  const double wgy = flux * flux * static_cast<double>(s.itry) / static_cast<double>(s.itrw);
  photon_summary(s, nevent, wgy, "WKT_GGBEAM");
}

} // namespace voran
