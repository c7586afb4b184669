// The built-in point-wise sets of hydrogen-1 and lithium-6, and the free-gas broadening of the
// thermal hydrogen tables.
#include <array>
#include <cmath>
#include <limits>

#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

namespace {

constexpr double bltzmn = 8.617385e-14; // Boltzmann constant, GeV/K
constexpr double amprtn = 0.93827231;   // proton mass, GeV
constexpr double amntrn = 0.93956563;   // neutron mass, GeV
constexpr double kEmax = 0.02;          // upper energy of the built-in sets, GeV
constexpr double kFloor = 1e-14;        // lowest energy, GeV
constexpr double kLnFloor = -32.23619130191664;

// Start of a table of 2m double words in the pool.
double* pool_doubles(long kth, int m) {
  return static_cast<double*>(blnkcm.words(2 * kth + 1, 4L * m));
}

} // namespace

void pwxsst(int iaziso, int itemp, int ibound, int medpwx, int nrepwx, int& kpwxs) {
  auto& x = lwnpwx;
  const int ispecl = kpwxs;
  const double t = itemp;
  // A built-in set already made (a set read from a file of the nuclide is another set).
  for (int i = 1; i <= x.nmpwxs; ++i) {
    if (x.ibipwx(i) == 1 && x.iazpwx(i) == iaziso && x.kbnpwx(i) == ibound &&
        std::abs(x.tmppwx(i) - t) < 0.01) {
      kpwxs = 1000 * i;
      return;
    }
  }
  if (x.nmpwxs > dimpar::mxxmdf - 1) flabrt("PWXSST", "?????");
  const int s = ++x.nmpwxs;
  long k0 = addrcm.kblnkl;
  if (k0 % 2 != 0) ++k0;
  const long i0 = k0 / 2;
  x.tmppwx(s) = t;
  x.kbgpwx(s) = static_cast<int>(k0);
  x.iazpwx(s) = iaziso;
  x.kbnpwx(s) = ibound;
  x.ibipwx(s) = 1;
  x.kfspwx(s) = 0;
  x.kmdpwx(s) = medpwx;
  x.nrcpwx(s) = nrepwx;
  kpwxs = 1000 * s;
  const double tkt = bltzmn * t;
  if (ispecl == 6) {
    // lithium-6: the tables are compiled in, only the energy range is set
    x.emxpwx(s) = kEmax;
    x.emnpwx(s) = kFloor;
    return;
  }
  if (ispecl != 1) flabrt("PWXSST", "??? UNKNOWN SPECIAL INDEX");

  // Hydrogen-1: three thermal tables (total, elastic, capture) up to 4000 kT.
  x.emxpwx(s) = kEmax;
  x.nthpwx(s) = 1;
  x.ithpwx(1, s) = kpwxtt;
  x.thmxpw(1, s) = 4000 * tkt;
  if (ibound != 0) {
    x.emnpwx(s) = x.emnsab;
    if (x.emnsab < 3.0000000000000004e-9)
      x.thmnpw(1, s) = x.emnsab;
    else
      x.thmnpw(1, s) = lowneu.nmgp == 260 ? 3.059023e-9 : 4.14e-10;
    // Below the set's lowest energy the collision and the cross section along a step are the
    // medium's group data, which carry the library's bound thermal law (H in H2O).
    rt::write(lunout,
              "(/,' *** Bound hydrogen: point-wise cross sections from ',1P,G10.3,' GeV;',"
              "' below, the group data of its medium with their bound thermal law (H in H2O)',"
              "' ***',/)",
              x.emnpwx(s));
  } else {
    x.emnpwx(s) = x.thmnpw(1, s) = x.emnfrg;
  }
  const double emnpsv = x.emnpwx(s);
  double thmnsv = x.thmnpw(1, s);
  double aloga = 0;
  if (x.thmxpw(1, s) > x.emnpwx(s)) {
    // the tables reach down to the floor energy, below which sg1hpw goes on as 1/v
    if (!(x.emnpwx(s) <= kFloor)) x.emnpwx(s) = kFloor;
    const bool lowered = !(thmnsv <= kFloor);
    if (lowered) thmnsv = kFloor;
    x.thmnpw(1, s) = thmnsv;
    aloga = lowered ? kLnFloor : std::log(thmnsv);
  } else {
    aloga = std::log(x.thmnpw(1, s));
  }
  const int n = rt::nint(9 * std::log10(x.emxpwx(s) / x.emnpwx(s)));
  const int m = n + 1;
  x.mthpwx(1, s) = m;
  x.dlthpw(1, s) = (std::log(x.thmxpw(1, s)) - aloga) / n;
  x.kthpwx(1, s) = static_cast<int>(i0);
  addrcm.kblnkl = k0 + 4L * m;
  constexpr int ithtab[3] = {kpwxtt, kpwxel, kpwxcp};
  for (int j = 2; j <= 3; ++j) {
    x.ithpwx(j, s) = ithtab[j - 1];
    x.thmnpw(j, s) = x.thmnpw(1, s);
    x.dlthpw(j, s) = x.dlthpw(1, s);
    x.thmxpw(j, s) = x.thmxpw(1, s);
    x.mthpwx(j, s) = m;
    x.kthpwx(j, s) = static_cast<int>(addrcm.kblnkl / 2);
    addrcm.kblnkl += 4L * m;
  }
  x.nthpwx(s) = 3;
  if (addrcm.kblnkl > addrcm.mblnmx) {
    for (const int lun : {lunout, lunerr})
      rt::write(lun, "(/,' **** Blank common exhausted in Pwxsst ****')");
    flabrt("PWXSST", "BLANK COMMON EXHAUSTED");
  }
  std::array<double*, 4> tab{};
  for (int j = 1; j <= 3; ++j) tab[j] = pool_doubles(x.kthpwx(j, s), m);
  // the free cross sections on the grid
  for (int i = 1; i <= m; ++i) {
    const double elne = aloga + (i - 1) * x.dlthpw(3, s);
    const double e = std::exp(elne);
    double stot = 0, sel = 0, sab = 0;
    int ieofst = 0, ipofst = 0, ithflg = 0;
    sg1hpw(e, elne, ieofst, ipofst, stot, sel, sab, ithflg, -1);
    const double v[4] = {0, stot, sel, sab};
    for (int j = 1; j <= 3; ++j) {
      tab[j][i - 1] = e;
      tab[j][m + i - 1] = v[j];
    }
  }
  // thermal motion of the free proton
  for (int j = 2; j <= 3; ++j)
    xsbrdn(tab[j], tab[j] + m, m, t, amprtn, true, 1.000000000000001 * x.thmxpw(j, s));
  for (int i = 0; i < m; ++i) {
    tab[1][i] = std::log(tab[1][i]);
    tab[1][m + i] = std::log(tab[2][m + i] + tab[3][m + i]);
    for (int j = 2; j <= 3; ++j) {
      tab[j][i] = std::log(tab[j][i]);
      tab[j][m + i] = std::log(tab[j][m + i]);
    }
  }
  for (int j = 1; j <= 3; ++j) x.thmnpw(j, s) = thmnsv;
  x.emnpwx(s) = emnpsv;
}

void xsbrdn(const double* e, double* xs, int np, double t, double amtarg, bool leqspc,
            double ekmax) {
  if (np > mxhlpt) flabrt("XSBRDN", "NP > MXHLPT");
  if (np < 2) return;
  const double tkt = bltzmn * t;
  // at 0 K (or a temperature that is not a number) nothing moves
  if (!(tkt > 0)) return;
  std::array<double, mxhlpt> e0{}, xs0{};
  for (int i = 0; i < np; ++i) {
    if (!(e[i] > 0) || !(xs[i] > 0)) flabrt("XSBRDN", "ENERGY OR CROSS SECTION NOT POSITIVE");
    e0[i] = std::log(e[i]);
    xs0[i] = std::log(xs[i]);
  }
  const double eln0 = e0[0], elnh = e0[1] - e0[0];
  // Maxwellian target energies 0 .. 10 kT in steps of kT/20, their weights and momenta
  constexpr int nl = 200, nmu = 20;
  constexpr double rsqpi = 0.5641895835477563;
  std::array<double, nl + 1> wt{}, pt{}, ert{};
  const double de = tkt / 20;
  for (int l = 0; l <= nl; ++l) {
    const double et = l * de;
    wt[l] = rsqpi / tkt * std::sqrt(et / tkt) * std::exp(-et / tkt);
    pt[l] = std::sqrt(2 * amtarg * et);
    ert[l] = amntrn / amtarg * et;
  }
  double pmu = 0; // the Maxwellian sum, the same at every cosine
  for (int l = 1; l <= nl; ++l) pmu += (wt[l - 1] + wt[l]) / 2 * de;
  const double pbar = 2 * nmu * pmu;
  for (int i = 0; i < np; ++i) {
    if (e[i] > ekmax) continue;
    const double e00 = e[i];
    const double p0 = std::sqrt(2 * amntrn * e00);
    const double erfloor = 1e-20 * e00;
    double sprev = 0, sbar = 0;
    for (int k = -nmu; k <= nmu; ++k) {
      const double mu = static_cast<double>(k) / nmu;
      double smu = 0, xwprev = 0;
      for (int l = 0; l <= nl; ++l) {
        double er = ert[l] + e00 - p0 * pt[l] * mu / amtarg;
        if (er < erfloor) er = erfloor; // the pair at rest relative to each other
        const double pr = std::sqrt(2 * amntrn * er);
        const double lner = std::log(er);
        const double lns = leqspc ? ye2int(lner, elnh, eln0, xs0.data(), np)
                                  : yd2int(lner, e0.data(), xs0.data(), np);
        const double xw = std::exp(lns) * pr / p0 * wt[l];
        if (l > 0) smu += (xwprev + xw) / 2 * de;
        xwprev = xw;
      }
      if (k > -nmu) sbar += (sprev + smu) / 2;
      sprev = smu;
    }
    xs[i] = sbar / pbar;
  }
}

} // namespace voran
