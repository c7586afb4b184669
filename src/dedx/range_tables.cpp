// Range tables. The proton range is integrated over its inverse stopping power on 54 points
// equally spaced in log10 p from 10^-2.4 GeV/c up to a limit chosen from the transport
// thresholds; below the first point the range is taken proportional to the momentum. The
// range of a particle of mass M at the same velocity is M/m_p times the proton's. A mean
// excitation energy under which the stopping power is no loss somewhere in the table's span is
// refused before the integration.
#include "dedx/range_tables.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/analytic_stopping.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kPmomin = 0.003981071705534973; // 10^-2.4 GeV/c
constexpr int kPoints = 54;

struct RangeState {
  bool lfirst = true;
  double prgxmx = 0, dllog = 0;
  double rmolog[kPoints] = {};
  rt::FArray<long, rt::Dim{1, dimpar::mxxmdf}> krangt{};
  // Per material the range at the first point, 10 to the logarithm tabulated there: the range
  // of every slower particle is proportional to it.
  rt::FArray<double, rt::Dim{1, dimpar::mxxmdf}> rfirst{};
  double amprin = 0; // reciprocal of the proton mass
};
RangeState rs;

// The integrand's particle, material and flag.
int kprojr = 1, mmatr = 0;
bool l0dedr = false;

void first_call() {
  rs.lfirst = false;
  double pmax = 0;
  for (int ij = -6; ij <= 64; ++ij) {
    if (paprop.am(ij) > 0 && paprop.ichrge(ij) != 0)
      pmax = std::max(pmax, thrscm.pthrij(ij) * paprop.am(1) / paprop.am(ij));
  }
  double p = 2 * pmax;
  if (std::isnan(p)) p = 0.3;
  rs.prgxmx = std::clamp(p, 0.3, 1.778279);
  rt::write_l(iounit::lunout, "");
  rt::write_l(iounit::lunout, " *** Range: P_max:", static_cast<float>(rs.prgxmx), " P_min",
              static_cast<float>(kPmomin), " ***");
  rs.dllog = (std::log10(rs.prgxmx) + 2.4) / (kPoints - 1);
  for (int k = 0; k < kPoints; ++k) rs.rmolog[k] = k * rs.dllog;
  rs.krangt.fill(0);
  rs.amprin = 1 / paprop.am(1);
  // The area starts on a double word.
  long k = addrcm.kblnkl;
  addrcm.krgbgn = k + 3;
  addrcm.kblnkl = k + 2;
  if ((k + 2) % 2 != 0) {
    ++addrcm.krgbgn;
    ++addrcm.kblnkl;
  }
}

double integral(double a, double b) {
  return flgaus([](double& p) { return drange(p); }, a, b, 1e-5, 2, 0);
}

// Sub-steps of each interval of the table in the scan of the stopping power.
constexpr int kScanSteps = 32;

// The first momentum (GeV/c) of the table's span, from pmomin/5 to the top, at which the proton
// stopping power of material mmat is no loss of energy; 0 when it is a loss everywhere. The scan
// steps by 1/kScanSteps of a table interval in log p.
double first_gain(int mmat) {
  const double lo = std::log10(0.2 * kPmomin), hi = std::log10(rs.prgxmx);
  const int n = static_cast<int>(std::ceil((hi - lo) / rs.dllog * kScanSteps));
  for (int k = 0; k <= n; ++k) {
    const double p = std::pow(10.0, lo + (hi - lo) * k / n);
    if (!(dpdxio(1, p, mmat, false) < 0)) return p;
  }
  return 0;
}

// The largest mean excitation energy (eV) of material miat, between that of its tabulated
// low-energy data and the one it was given, with which its proton stopping power stays a loss
// over the table's span (bisection in ln I to 1e-4); the given value is put back.
double largest_loss_i(int mmat, int miat) {
  Dpdxcm& d = dpdxcm;
  const double given = d.avionp(miat);
  double ok = d.aviont(miat), bad = given;
  while (bad - ok > 1e-4 * ok) {
    const double mid = std::sqrt(ok * bad);
    d.avionp(miat) = mid;
    (first_gain(mmat) > 0 ? bad : ok) = mid;
  }
  d.avionp(miat) = given;
  return ok;
}

// The stopping power is the Bethe formula with the material's mean excitation energy I where the
// shell correction of the tabulated low-energy data (fitted with the data's own I) has lost its
// weight. An I far above the data's makes the Bethe logarithm ln(2 m c^2 beta^2 gamma^2 / I)
// negative at velocities where it already counts: the proton would gain energy there, and its
// range, the integral of the inverse stopping power, has no value. Such an I (only a MAT-PROP
// card gives one) is refused at START, with the largest I that the material can take.
void check_mean_excitation(int mmat, int miat) {
  const Dpdxcm& d = dpdxcm;
  if (std::fabs(d.avionp(miat) - d.aviont(miat)) <= 1e-5 * d.avionp(miat)) return;
  const double p = first_gain(mmat);
  if (p <= 0) return;
  const double limit = largest_loss_i(mmat, miat);
  // Down to three significant digits, so that the value said is one that runs.
  const double scale = std::pow(10.0, std::floor(std::log10(limit)) - 2);
  const double said = std::floor(limit / scale) * scale;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit,
              "(/,1X,'*** MAT-PROP card: the mean excitation energy I = ',1P,E10.3,' eV of',"
              "' material ',I0,' (',A,') makes the stopping power of protons a gain of energy at',"
              "E10.3,' GeV/c: the stopping-power formula holds for this material I up to ',E10.3,"
              "' eV (its tabulated data have I = ',E10.3,' eV) ***')",
              d.avionp(miat), miat, chqvzm.matnam(miat).trimmed(), p, said, d.aviont(miat));
  flabrt("RANGIN", "MAT-PROP MEAN EXCITATION ENERGY BEYOND THE STOPPING-POWER FORMULA");
}

} // namespace

double drangi(int kproj, int mmat, bool l0dedx) {
  kprojr = kproj;
  mmatr = mmat;
  l0dedr = l0dedx;
  return 3.141592653589793;
}

double drange(double pla) { return -1e10 / dpdxio(kprojr, pla, mmatr, l0dedr); }

void rangin(int mmat) {
  if (rs.lfirst) first_call();
  const int miat = dpdxcm.maltmt(mmat) > 0 ? dpdxcm.maltmt(mmat) : mmat;
  if (rs.krangt(mmat) > 0) return;
  check_mean_excitation(mmat, miat);
  rs.krangt(mmat) = addrcm.kblnkl / 2 + 1;
  addrcm.kblnkl = 2 * (addrcm.kblnkl / 2) + 2 * kPoints;
  if (addrcm.kblnkl >= addrcm.mblnmx) {
    rt::write(iounit::lunout,
              "(/,1X,'***** Insufficient residual storage in blank',"
              "' common for range tabulations *****',/,"
              "1X,'***** Voran stopped in rangin at material n. : ',I3,' *****')",
              mmat);
    rt::stop_error("");
  }
  addrcm.krglst = addrcm.kblnkl;
  drangi(1, mmat, false);
  const double rho = qvzmat.rho(miat);
  const long base = rs.krangt(mmat);
  double r = integral(0.2 * kPmomin, kPmomin) * 1e-10 * kPmomin / (kPmomin - 0.2 * kPmomin) / rho;
  blnkcm.dset(base, std::log10(r));
  rs.rfirst(mmat) = std::pow(10.0, blnkcm.dget(base));
  double plast = kPmomin;
  for (int k = 1; k < kPoints; ++k) {
    const double p = std::pow(10.0, k * rs.dllog) * kPmomin;
    r += 1e-10 * integral(plast, p) / rho;
    blnkcm.dset(base + k, std::log10(r));
    plast = p;
  }
}

void range_tables_reset() { rs = RangeState{}; }

double rangex(int mmat, double ampro, double pla) {
  const double p = paprop.am(1) * pla / ampro;
  const long base = rs.krangt(mmat);
  if (base < 1) flabrt("RANGEX", "NO RANGE TABLE FOR THE MATERIAL");
  double r;
  if (p <= kPmomin) {
    r = rs.rfirst(mmat) * p / kPmomin;
  } else {
    const double l = std::log10(p / kPmomin);
    const int k = std::min(static_cast<int>(l / rs.dllog), kPoints - 2);
    const double g0 = blnkcm.dget(base + k), g1 = blnkcm.dget(base + k + 1);
    r = std::pow(10.0, g0 + (g1 - g0) * (l - rs.rmolog[k]) / (rs.rmolog[k + 1] - rs.rmolog[k]));
  }
  return r * ampro * rs.amprin;
}

} // namespace voran
