// Total and elastic hadron-nucleon cross sections of the generator's particles from its built-in
// tables (0.1 to 500 GeV/c), continued above 500 GeV/c with the energy dependence of the
// photon/hadron generator's proton-proton cross section; and the photon/hadron generator's
// total, inelastic and diffractive cross sections with the elastic slope, from its tabulation
// or from a Donnachie-Landshoff fit of the proton-proton total cross section.
#include <cmath>

#include "dpm/glauber.hpp"
#include "dpm/xshn_tables.hpp"
#include "records/dtglgp.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/potabl.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Channel of projectile index 1..25 on a proton (column 0) and a neutron (column 1): 0 none, a
// value above 10 the mean (of the logarithms) of the channels of its two digits.
constexpr int kIdxdat[25][2] = {{1, 3}, {2, 2},   {0, 0},  {0, 0}, {0, 0},   {0, 0}, {0, 0},
                                {3, 1}, {2, 2},   {0, 0},  {0, 0}, {67, 89}, {4, 5}, {5, 4},
                                {6, 8}, {7, 9},   {10, 1}, {2, 2}, {67, 89}, {3, 1}, {1, 3},
                                {3, 1}, {45, 45}, {8, 6},  {9, 7}};

constexpr double kPref = 500.0; // upper end of the tables (GeV/c)

struct XshnState {
  bool first = true;
  double aplabl = 0, aplabh = 0, apthre = 0, adp1 = 0, adp2 = 0;
  double ltot = 0, lel = 0; // log10 of the proton-proton total and elastic at kPref
  int mode = 1;             // dt_wktxs mode of the continuation
};
XshnState xs;

struct WktxsState {
  bool warned = false;
};
WktxsState wk;

void xshn_first_call() {
  xs.aplabl = -1.0;
  xs.aplabh = std::log10(kPref);
  xs.apthre = std::log10(5.0);
  xs.adp1 = (xs.apthre - xs.aplabl) / 54.0;
  xs.adp2 = (xs.aplabh - xs.apthre) / 8.0;
  const double m = dtpart.aam(1);
  const double e = std::sqrt(2.0 * m * m + 2.0 * m * std::sqrt(kPref * kPref + m * m));
  // The tables of the photon/hadron generator carry the continuation when they exist and
  // reach 500 GeV/c; otherwise the fit does.
  const bool tables =
      dtmodl.mcgene == 2 && potabl.isimax >= 1 && !(e > potabl.sigecm(1, potabl.isimax));
  xs.mode = tables ? 0 : 1;
  double ecm = 0, tot = 0, inel = 0, sdif = 0, bel = 0;
  dt_wktxs(1, 1, ecm, kPref, tot, inel, sdif, bel, xs.mode);
  xs.ltot = std::log10(tot);
  xs.lel = std::log10(tot - inel);
  xs.first = false;
}

// Interpolated log10 total (t) and elastic (e) cross section of channel k (1..10).
void channel_logs(int k, double a, double p, int i0, int i1, double& t, double& e) {
  const XshnTable& tb = kXshnTable;
  if (i0 == 1 && i1 == 1) {
    t = tb.asigto[k - 1][0];
    e = tb.asigel[k - 1][0];
  } else if (i0 == 63) {
    double ecm = 0, tot = 0, inel = 0, sdif = 0, bel = 0;
    dt_wktxs(1, 1, ecm, p, tot, inel, sdif, bel, xs.mode);
    t = tb.asigto[k - 1][62] - xs.ltot + std::log10(tot);
    e = tb.asigel[k - 1][62] - xs.lel + std::log10(tot - inel);
  } else {
    const double f = (a - tb.apl[i0 - 1]) / (tb.apl[i1 - 1] - tb.apl[i0 - 1]);
    t = tb.asigto[k - 1][i0 - 1] + f * (tb.asigto[k - 1][i1 - 1] - tb.asigto[k - 1][i0 - 1]);
    e = tb.asigel[k - 1][i0 - 1] + f * (tb.asigel[k - 1][i1 - 1] - tb.asigel[k - 1][i0 - 1]);
  }
}

} // namespace

void dt_xshn_reset() {
  xs = XshnState();
  wk = WktxsState();
}

void dt_xshn(int ip, int it, double pl, double ecm, double& stot, double& sela) {
  if (xs.first) xshn_first_call();
  stot = sela = 0.0;
  if (ip <= 0 || ip > 210 || (it != 1 && it != 8)) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(A,A,2I4)", "DT_XSHN: cross sections not implemented for ",
                "proj/target", ip, it);
    rt::stop_error(" XSHN: cross sections not implemented for proj/target");
  }
  double p;
  if (pl > 0.0) {
    p = pl;
  } else if (ecm > 0.0) {
    const double mp = dtpart.aam(ip), mt = dtpart.aam(it);
    const double e = (ecm * ecm - mp * mp - mt * mt) / (2.0 * mt);
    const double p2 = (e - mp) * (e + mp);
    p = p2 > 0.0 ? std::sqrt(p2) : 0.0; // below threshold: the lowest table point
  } else {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(A,2E15.5)", "DT_XSHN: invalid momentum/cm-energy ", pl, ecm);
    rt::stop_error(" XSHN: invalid momentum/cm-energy");
  }
  int cls = ip;
  if (ip > 25) {
    if (dtpart.aam(ip) <= 0.0)
      cls = 7;
    else
      cls = dtpart.iibar(ip) != 0 ? 1 : 13;
  }
  const int c = kIdxdat[cls - 1][it == 1 ? 0 : 1];
  if (c == 0) return;

  int i0, i1;
  double a = 0.0;
  if (p < 0.1) {
    i0 = i1 = 1;
  } else if (p >= kPref) {
    i0 = i1 = 63;
  } else {
    a = std::log10(p);
    i0 = p < 5.0 ? static_cast<int>((a - xs.aplabl) / xs.adp1) + 1
                 : static_cast<int>((a - xs.apthre) / xs.adp2) + 55;
    i1 = i0 + 1;
  }
  double t, e;
  if (c > 10) {
    double ta, ea, tb, eb;
    channel_logs(c / 10, a, p, i0, i1, ta, ea);
    channel_logs(c % 10, a, p, i0, i1, tb, eb);
    t = 0.5 * (ta + tb);
    e = 0.5 * (ea + eb);
  } else {
    channel_logs(c, a, p, i0, i1, t, e);
  }
  stot = std::pow(10.0, t);
  sela = std::pow(10.0, e);
}

bool potabl_energy_points(double e, int n, int& i1, int& i2, double& w1, double& w2) {
  const Potabl& t = potabl;
  w1 = 1.0;
  w2 = 0.0;
  if (e <= t.sigecm(1, 1)) {
    i1 = i2 = 1;
    return false;
  }
  if (e < t.sigecm(1, n)) {
    int i = 2;
    while (i < n && e > t.sigecm(1, i)) ++i;
    i1 = i - 1;
    i2 = i;
    w2 = std::log(e / t.sigecm(1, i1)) / std::log(t.sigecm(1, i2) / t.sigecm(1, i1));
    w1 = 1.0 - w2;
    return false;
  }
  i1 = i2 = n;
  return true;
}

void dt_wktxs(int kproj, int ktarg, double& ecm, double plab, double& stot, double& sine,
              double& sdif1, double& bel, int mode) {
  if (dtmodl.mcgene != 2 && mode != 1) {
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, dtmodl.mcgene);
    rt::stop_error(" WKTXS: cross-section tables of the photon/hadron generator not selected");
  }
  if (ecm <= 0.0) {
    const double mp = dtpart.aam(kproj), mt = dtpart.aam(ktarg);
    const double e = std::sqrt(plab * plab + mp * mp);
    ecm = std::sqrt(mp * mp + mt * mt + 2.0 * mt * e);
  }
  if (mode == 1) {
    const double s = ecm * ecm;
    stot = 21.70 * std::pow(s, 0.0808) + 56.08 * std::pow(s, -0.4525);
    bel = 8.5 + 0.5 * std::log(s);
    const double ela = stot * stot / (16.0 * M_PI * bel * 0.38938);
    sine = stot - ela;
    sdif1 = 0.0;
    return;
  }
  const Potabl& t = potabl;
  const int n = t.isimax;
  if (n < 1) rt::stop_error(" WKTXS: cross-section tables of the photon/hadron generator empty");
  int i1, i2;
  double w1, w2;
  if (potabl_energy_points(ecm, n, i1, i2, w1, w2) && !wk.warned) {
    wk.warned = true;
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(/,A,2E12.3)", "WKTXS: warning! energy above initialization limit (",
                ecm, t.sigecm(1, n));
  }
  auto at = [&](int q) { return w1 * t.sigtab(1, q, i1) + w2 * t.sigtab(1, q, i2); };
  stot = at(1);
  sine = at(28);
  sdif1 = at(30) + at(32);
  bel = at(39);
}

} // namespace voran
