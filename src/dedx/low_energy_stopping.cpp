// Low-energy stopping powers. Protons: the square-root law below 10 keV/u, the two-term
// interpolation Slow*Shigh/(Slow + Shigh) up to 1 MeV/u (for a compound, above an energy of its
// own, straight lines of S beta^2 against ln E), and the Bethe formula with a fitted shell
// correction above. Alpha particles: the same interpolation up to 10 MeV and an exponential of
// a cubic in ln(1/E) above. The shell correction of the caller's Bethe formula is the
// difference between its logarithmic term and the tabulated stopping number.
#include "dedx/low_energy_stopping.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/ziegler_data.hpp"
#include "numerics/flabrt.hpp"
#include "records/iounit.hpp"
#include "records/knwncm.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kKeVPerAmu = 931494.32;
constexpr double kProtonMass = 0.93827231;
constexpr double kAlphaMass = 3.72738025692891;
constexpr double kTwoMeEv = 1021998.12;
constexpr int kMaxMessages = 10;

// The tables, mutable: the transfer area can be copied into them.
struct Tables {
  double ziegl[107][2][12];
  double cmpzgl[14][2][7];
  Tables() {
    std::copy(&ziegler_data::ziegl[0][0][0], &ziegler_data::ziegl[0][0][0] + 107 * 2 * 12,
              &ziegl[0][0][0]);
    std::copy(&ziegler_data::cmpzgl[0][0][0], &ziegler_data::cmpzgl[0][0][0] + 14 * 2 * 7,
              &cmpzgl[0][0][0]);
  }
  double& zg(int iz, int k, int j) { return ziegl[iz + 14][k - 1][j - 1]; }
  double& cm(int n, int k, int j) { return cmpzgl[n - 1][k - 1][j - 1]; }
};
Tables tab;
int nmessages = 0; // constant-mismatch messages printed so far

// Proton-like stopping (positive, table unit) at E keV/u, kinetic energy t (GeV) of the
// compound test, eta^2 and beta^2, between 10 and 1000 keV/u.
double proton_middle(int iz, double e, double t, double b2) {
  if (iz < 0 && t > tab.cm(-iz, 1, 1)) {
    const int n = -iz;
    const bool first = t < tab.cm(n, 1, 2);
    const double c = tab.cm(n, 1, first ? 3 : 5), d = tab.cm(n, 1, first ? 4 : 6);
    return (c * std::log(1000 * t) + d) / b2;
  }
  const double slow = tab.zg(iz, 1, 2) * std::pow(e, 0.45);
  const double shigh =
      tab.zg(iz, 1, 3) / e * std::log(1 + tab.zg(iz, 1, 4) / e + tab.zg(iz, 1, 5) * e);
  return slow * shigh / (slow + shigh);
}

// Shell-correction polynomial of the proton row at f = ln E.
double proton_shell(int iz, double f) {
  double p = 0;
  for (int i = 12; i >= 8; --i) p = p * f + tab.zg(iz, 1, i);
  return p;
}

// Alpha stopping (positive, table unit) at kinetic energy t <= 0.01 GeV, beta^2 b2.
double alpha_low(int iz, double t, double b2) {
  double s = 1, tm = 1000 * t;
  if (t < 1e-6) {
    s = std::sqrt(t / 1e-6);
    tm = 0.001;
  }
  if (iz < 0 && t > tab.cm(-iz, 2, 1)) {
    const int n = -iz;
    const bool first = t < tab.cm(n, 2, 2);
    const double c = tab.cm(n, 2, first ? 3 : 5), d = tab.cm(n, 2, first ? 4 : 6);
    return (c * std::log(1000 * t) + d) / b2;
  }
  const double slow = tab.zg(iz, 2, 1) * std::pow(1000 * tm, tab.zg(iz, 2, 2));
  const double shigh =
      tab.zg(iz, 2, 3) / tm * std::log(1 + tab.zg(iz, 2, 4) / tm + tab.zg(iz, 2, 5) * tm);
  return s * slow * shigh / (slow + shigh);
}

// Alpha stopping above 10 MeV at tm MeV.
double alpha_high(int iz, double tm) {
  const double e = std::log(1 / tm);
  return std::exp(tab.zg(iz, 2, 6) +
                  e * (tab.zg(iz, 2, 7) + e * (tab.zg(iz, 2, 8) + e * tab.zg(iz, 2, 9))));
}

void check_row(int iz, int icharg, std::string_view chrout) {
  if (iz < -13 || iz > 92) flabrt(chrout, "INVALID IZ");
  if (icharg != 1 && icharg != 2) flabrt(chrout, "INVALID ICHARG");
}

} // namespace

double zgstpw(double ekpart, double ampart, int icharg, int iz, double amass, double rho,
              int iunit) {
  if (iz == -14 && (icharg == 1 || icharg == 2)) {
    for (int j = 1; j <= 12; ++j) tab.zg(-14, icharg, j) = knwncm.zigltm(j);
    for (int j = 1; j <= 7; ++j) tab.cm(14, icharg, j) = knwncm.cmpztm(j);
  }
  const double t = ekpart;
  const double eta2 = (2 * ampart + t) * t / (ampart * ampart);
  const double b2 = eta2 / (1 + eta2);
  double s;
  if (icharg == 1) {
    const double e = kKeVPerAmu * t / ampart;
    if (e <= 10) {
      s = -tab.zg(iz, 1, 1) * std::sqrt(e);
    } else if (e <= 1000) {
      s = -proton_middle(iz, e, t, b2);
    } else {
      const double p = proton_shell(iz, std::log(e));
      s = -(tab.zg(iz, 1, 6) / b2) * (std::log(tab.zg(iz, 1, 7) * eta2) - b2 - p);
    }
  } else if (icharg == 2) {
    s = t <= 0.01 ? -alpha_low(iz, t, b2) : -alpha_high(iz, 1000 * t);
  } else {
    s = 1e30;
  }
  if (iunit >= 1) s *= 602.21367 / amass * 0.001;
  if (iunit == 2) s *= rho;
  return s;
}

void low_energy_stopping_reset() { nmessages = 0; }

double zgcshl(int iz, int icharg, double etsq, double& actcst, double& actlog,
              [[maybe_unused]] double amass, double gamzef, double zl1brk, double z2l2bl) {
  using iounit::lunerr;
  using iounit::lunout;
  const double b2 = etsq / (1 + etsq);
  const double a6 = tab.zg(iz, 1, 6);
  if (!(a6 > 0)) flabrt("ZGCSHL", "NO STOPPING DATA FOR IZ");
  if (actcst < -5e29) actcst = a6;
  double ffact = 1;
  if (std::fabs(a6 - actcst) > 0.02 * std::fabs(actcst)) {
    ffact = actcst / a6;
    if (nmessages < kMaxMessages) {
      ++nmessages;
      for (int unit : {lunout, lunerr})
        rt::write_l(unit, "  *** Zgstpw: Z", iz, " Actcst", actcst, " Ziegl", a6, " ***");
    }
  }
  double zgllog = std::log(std::max(etsq, 1e-300) * tab.zg(iz, 1, 7));
  if (actlog < -5e29) actlog = zgllog;
  const double diff = std::fabs(zgllog - actlog);
  if (diff > 0.05 * std::max(std::fabs(actlog), b2)) {
    if (diff > 0.005)
      rt::write_l(lunout, "  *** Zgstpw: Z", iz, " Actlog", actlog, " Zgllog", zgllog, " ***");
    zgllog = actlog;
  }
  const double h = std::min(0.5 * b2 + 1 - 1 / std::sqrt(1 - b2), 0.0);
  const double gm1 = 0.5 * b2 - h; // gamma - 1
  const double l12 = zl1brk + z2l2bl;
  // Stopping numbers from the caller's constant and from the table's own.
  auto c_act = [&](double s) { return actlog - (s / actcst) * b2 - b2; };
  auto c_tab = [&](double s) { return zgllog - (s / (ffact * a6)) * b2 - b2; };
  double c;
  if (icharg == 1) {
    const double tp = gm1 * kProtonMass;
    const double e = kKeVPerAmu * tp / kProtonMass;
    if (e <= 10) {
      c = c_act(ffact * tab.zg(iz, 1, 1) * std::sqrt(e)) + l12;
    } else if (e <= 1000) {
      const double s = ffact * proton_middle(iz, e, tp, b2);
      const double w = (e - 10) / 990;
      c = w * c_tab(s) + (1 - w) * c_act(s) + l12;
    } else {
      c = proton_shell(iz, std::log(e)) + l12;
    }
  } else if (icharg == 2) {
    const double ta = gm1 * kAlphaMass;
    const double z2 = 4 * gamzef * gamzef;
    if (!(z2 > 0)) flabrt("ZGCSHL", "ALPHA WITHOUT CHARGE");
    if (ta <= 0.01) {
      const double s = ffact * alpha_low(iz, ta, b2) / z2;
      const double w = ta / 0.01;
      c = w * c_tab(s) + (1 - w) * c_act(s) + l12;
    } else {
      c = c_act(ffact * alpha_high(iz, 1000 * ta) / z2) + l12;
    }
  } else {
    c = -1e30;
  }
  return iz * c;
}

double zgipot(int iz) {
  const double a7 = tab.zg(iz, 1, 7);
  if (!(a7 > 0)) flabrt("ZGIPOT", "NO STOPPING DATA FOR IZ");
  return kTwoMeEv / a7;
}

int zgprms(int iz, int icharg) {
  check_row(iz, icharg, "ZGPRMS");
  for (int j = 1; j <= 12; ++j) knwncm.zigltm(j) = tab.zg(iz, icharg, j);
  for (int j = 1; j <= 7; ++j) knwncm.cmpztm(j) = iz < 0 ? tab.cm(-iz, icharg, j) : 0.0;
  return iz;
}

int zgprst(int iz, int icharg) {
  check_row(iz, icharg, "ZGPRST");
  for (int j = 1; j <= 12; ++j)
    tab.zg(iz, icharg, j) = (icharg == 2 && j > 9) ? 0.0 : knwncm.zigltm(j);
  if (iz < 0)
    for (int j = 1; j <= 7; ++j) tab.cm(-iz, icharg, j) = knwncm.cmpztm(j);
  return iz;
}

} // namespace voran
