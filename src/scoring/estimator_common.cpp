#include "scoring/estimator_common.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/scohlp.hpp"
#include "records/thrscm.hpp"
#include "records/uscsav.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/result_files.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kNotYet = -5e-16; // a cached factor below this is not computed in this call
constexpr double kTiny = 1e-30;
constexpr double kTinyFactor = 1e-60;
constexpr double kBelowTop = 0.999999999999999;
constexpr double kAboveTop = 1.000000000000001;
constexpr int kLastParticle = 64;

enum Code : int {
  kHeavyIon = -2,
  kNeutron = 8,
  kAllPart = 201,
  kAllNeut = 203,
  kNucleons = 206,
  kNucPi = 207,
  kEnergy = 208,
  kBeamPart = 210,
  kEmEnergy = 211,
  kHadNeut = 223,
  kSilicon = 236,
  kHadronsAbove20 = 237,
  kDoseEq = 240,
  kHehadEq = 249,
  kThneuEq = 250,
};

template <typename F>
double cached(double& cache, F&& compute) {
  if (cache < kNotYet) cache = compute();
  return cache;
}

// Electrons, positrons and photons: what "EM-ENRGY" takes.
bool electromagnetic(int ij) { return ij == 3 || ij == 4 || ij == 7; }

bool membership(int ij, int id) {
  const int k = id - 200;
  if (k < 1 || k > LtrueTable::dim(1).hi) return false;
  const int c = ij < LtrueTable::dim(0).lo ? kHeavyIon : ij;
  return ltrue(c, k);
}

} // namespace

bool fluence_particle_taken(int ij, int id, int llo, double e, int g, double& w) {
  if (ij == id || (ij < -6 && id == kHeavyIon)) return true;
  if (id <= 200) return false;
  if (ij == kEmEnergy) return id == kEnergy;
  if (id == kBeamPart) return llo == 1;
  if (ij > kLastParticle) return false;
  if (id == kEnergy) return true;
  if (id == kEmEnergy) return electromagnetic(ij);
  const bool m = membership(ij, id);
  switch (id) {
  case kSilicon: {
    const double f = cached(uscsav.w1meve, [&] { return fsidmw(ij, e, g); });
    w *= f;
    return f > kTiny;
  }
  case kHadronsAbove20:
    if (m) return e > 0.02;
    return ij >= -6 && paprop.lhadro(ij);
  case kHehadEq:
  case kThneuEq: {
    if (!m) return false;
    const double f = id == kHehadEq ? cached(uscsav.hehdeq, [&] { return fheheq(ij, e, g); })
                                    : cached(uscsav.thneeq, [&] { return fthneq(ij, e, g); });
    w *= f;
    return f > kTiny;
  }
  default: return m;
  }
}

bool fluence_user_weight(int ij, double& e, double txx, double tyy, double tzz, double wee,
                         double xx, double yy, double zz, int nreg, int iolreg, int llo, int icall,
                         double& w) {
  scohlp.lsczer = false;
  double pla = -e;
  w *= fluscw(ij, pla, txx, tyy, tzz, wee, xx, yy, zz, nreg, iolreg, llo, icall);
  e = -pla;
  return !scohlp.lsczer;
}

bool dose_equivalent_weight(int ij, double e, int llo, const rt::FixedString<10>& set, double& w) {
  if (uscsav.doseqc < kNotYet || uscsav.dsqcsd != set) {
    int lloc = llo;
    uscsav.doseqc = deq99c(ij, -e, lloc);
    uscsav.dsqcsd = set;
  }
  w *= uscsav.doseqc;
  return !scohlp.lsczer && w >= kTinyFactor;
}

int scored_neutron_groups(int id, double ethr, bool with_equivalents) {
  if (!thrscm.llownt || lowneu.nmgp <= 0) return 0;
  switch (id) {
  case kNeutron:
  case kAllPart:
  case kAllNeut:
  case kNucleons:
  case kNucPi:
  case kEnergy:
  case kBeamPart:
  case kHadNeut:
  case kSilicon:
  case kDoseEq: break;
  case kHehadEq:
  case kThneuEq:
    if (with_equivalents) break;
    return 0;
  default: return 0;
  }
  if (!(ethr < kBelowTop * neutron_group_edge(1))) return 0;
  for (int g = 1; g <= lowneu.nmgp; ++g)
    if (neutron_group_edge(g + 1) <= ethr) return g;
  return lowneu.nmgp;
}

void cut_bins_below_groups(bool logarithmic, double& low, double& high, double& width, int& nbins) {
  const double en = thrscm.ennmax;
  if (!(en > 0) || nbins <= 0) return;
  const double t = logarithmic ? std::log10(en) : en;
  const double low_gev = logarithmic ? std::pow(10.0, low) : low;
  const double high_gev = logarithmic ? std::pow(10.0, high) : high;
  int removed = 0;
  if (low_gev >= kBelowTop * en) {
    removed = 0;
  } else if (high_gev <= kAboveTop * en) {
    removed = nbins;
    low = t;
    high = t;
  } else if (width > 0) {
    removed = static_cast<int>(std::min(std::max(0.0, t - low) / width + 5e-16, double(nbins)));
  }
  removed = std::min(removed, nbins);
  nbins -= removed;
  if (removed > 0) low = t;
  if (high > low && nbins > 0)
    width = (high - low) / nbins;
  else
    high = nbins * width + low;
}

void check_bin_width(double width, int nbins, std::string_view card, int n,
                     const rt::FixedString<10>& name, std::string_view variable) {
  if (nbins <= 0 || width != 0) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit,
              "(1X,'*** ',A,' estimator n. ',I4,' \"',A10,'\": equal ',A,' limits, the bins '"
              ",'have no width ***')",
              card, n, name, variable);
  rt::stop_error("");
}

rt::FixedString<15> estimator_selection_name(int j) {
  rt::FixedString<15> chcase;
  if (j >= -6 && j <= 64) {
    chcase = "  " + chpprp.prname(j).str();
  } else if (j >= 201 && j <= 260) {
    chcase = "  " + chpprp.gnname(j - 200).str();
  } else if (j <= -100) {
    const long n = -static_cast<long>(j);
    const int a = static_cast<int>(n % 100000000 / 100000);
    const int z = static_cast<int>(n % 100000 / 100);
    const int m = static_cast<int>(n / 100000000);
    chcase.set(1, 5, a > 0 ? rt::format("('A:',I3)", a) : rt::format("('A: * ')"));
    chcase.set(6, 10, z > 0 ? rt::format("(' Z:',I2)", z) : rt::format("(' Z: *')"));
    chcase.set(11, 14, m > 0 ? rt::format("(' m:',I1)", m % 9) : rt::format("(' m:*')"));
  }
  return chcase;
}

void write_energy_binning(int lout, bool logarithmic, double low, double high, int nbins,
                          double width) {
  if (logarithmic)
    rt::write(lout,
              "(6X,'logar. energy binning from ',1P,E11.4,' to ',E11.4,' GeV, ',0P,I5,"
              "' bins (ratio :',1P,E11.4,')')",
              low, high, nbins, width);
  else
    rt::write(lout,
              "(6X,'linear energy binning from  ',1P,E11.4,' to ',E11.4,' GeV, ',0P,I5,"
              "' bins (',1P,E11.4,' GeV wide)')",
              low, high, nbins, width);
}

void write_output_unit(int lout, int unit) {
  rt::write(lout, "(6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)')", unit);
}

void write_selection_lines(int lout, int id, const rt::FixedString<10>& set, int jd) {
  if (set != "" && id == kDoseEq)
    rt::write(lout, "(6X,'Fluence-to-dose-equivalent conversion set:',A10)", set);
  if (jd != 0)
    rt::write(lout,
              "(6X,'Secondary selection criterium: ','generalized particle n. ',I12,' (',A15,"
              "')')",
              jd, estimator_selection_name(jd));
}

void write_group_record(int lout, int ngroups) {
  std::vector<float> edges(static_cast<std::size_t>(ngroups) + 1);
  for (int k = 1; k <= ngroups + 1; ++k) edges[k - 1] = real32(neutron_group_edge(k));
  const rt::IoItem items[2] = {rt::io_item(ngroups), rt::io_run(edges.data(), edges.size())};
  rt::write_binary(lout, std::span<const rt::IoItem>(items, 2));
}

void print_group_bounds(int lout, int ngroups) {
  rt::write(lout,
            "(/,6X,'Low energy neutron group energy bounds (GeV), from the upper bound of "
            "group 1 down to the lower bound of group ',I5,':',/)",
            ngroups);
  std::vector<double> edges(static_cast<std::size_t>(ngroups) + 1);
  for (int k = 1; k <= ngroups + 1; ++k) edges[k - 1] = neutron_group_edge(k);
  const rt::IoItem item = rt::io_run(edges.data(), edges.size());
  rt::write_fmt(lout, "(1(5X,1P,10(1X,E11.4)))", std::span<const rt::IoItem>(&item, 1));
}

void note_bins_given_to_groups(std::string_view card, int n, const rt::FixedString<10>& name,
                               int asked, int kept, int ngroups) {
  if (kept >= asked || ngroups <= 0) return;
  for (int unit : {iounit::lunout, iounit::lunstd})
    rt::write(unit,
              "(/,1X,'*** ',A,' estimator n. ',I4,' \"',A10,'\": ',I5,' of its ',I5,' energy "
              "bins lie below ',1P,E11.4,' GeV, the upper energy of the low-energy neutron "
              "groups ***',/,1X,'*** below it the neutrons are scored in groups 1 to ',0P,I0,"
              "' (of ',I0,') of the neutron library instead, and ',I0,' bins are left above "
              "it; the results give the bounds of the groups ***',/)",
              card, n, name, asked - kept, asked, thrscm.ennmax, ngroups, lowneu.nmgp, kept);
}

double log_bin_width(double low, double ratio, int i) {
  constexpr double kLargestLog = 700.0; // exp() of more comes near the end of the double range
  const double lr = std::log(ratio);
  const double lo_log = std::log(low) + (i - 1) * lr, hi_log = lo_log + lr;
  if (std::fabs(i * lr) < kLargestLog && hi_log < kLargestLog)
    return low * std::pow(ratio, i) - low * std::pow(ratio, i - 1);
  if (hi_log >= kLargestLog) return std::numeric_limits<double>::max();
  return std::exp(hi_log) - std::exp(lo_log);
}

namespace {
double saturating_quotient(double v, double d) {
  const double a = std::fabs(d);
  if (a < 1 && std::fabs(v) > a * std::numeric_limits<double>::max())
    return std::copysign(std::numeric_limits<double>::max(), v) * (d < 0 ? -1 : 1);
  return v / d;
}
} // namespace

double divide_cell(double v, double d, double f) {
  const double div = d * f;
  if (std::fabs(div) >= std::numeric_limits<double>::min()) return saturating_quotient(v, div);
  return saturating_quotient(saturating_quotient(v, d), f);
}

double divide_by_three(double v, double a, double b, double c) {
  if (a == 0 || b == 0 || c == 0) return v;
  const double div = a * b * c;
  if (std::fabs(div) >= std::numeric_limits<double>::min()) return divide_cell(v, div, 1.0);
  return divide_cell(divide_cell(v, a, b), c, 1.0);
}

void normalise_energy_cells(long k0, int n, bool logarithmic, double low, double width, double f,
                            int ngroups) {
  for (int i = 1; i <= n; ++i) {
    const double d = logarithmic ? log_bin_width(low, width, i) : width;
    if (d != 0 && f != 0) blnkcm.dset(k0 + i - 1, divide_cell(blnkcm.dget(k0 + i - 1), d, f));
  }
  for (int g = 1; g <= ngroups; ++g) {
    const double d = neutron_group_edge(g) - neutron_group_edge(g + 1);
    if (d != 0 && f != 0)
      blnkcm.dset(k0 + n + g - 1, divide_cell(blnkcm.dget(k0 + n + g - 1), d, f));
  }
}

void print_cells(int lout, long k0, long n) {
  constexpr std::string_view fmt = "(1(5X,1P,10(1X,E11.4)))";
  if (n <= 0) {
    rt::write(lout, fmt);
    return;
  }
  constexpr long kSlice = 1000; // values, a multiple of the ten per line
  std::array<double, kSlice> v;
  for (long i0 = 0; i0 < n; i0 += kSlice) {
    const long m = std::min(kSlice, n - i0);
    for (long i = 0; i < m; ++i) v[i] = blnkcm.dget(k0 + i0 + i);
    const rt::IoItem item = rt::io_run(v.data(), m);
    rt::write_fmt(lout, fmt, std::span<const rt::IoItem>(&item, 1));
  }
}

void write_cells(int lout, long k0, long n) {
  std::vector<float> data(static_cast<std::size_t>(std::max(n, 0L)));
  for (long i = 0; i < n; ++i) data[i] = real32(blnkcm.dget(k0 + i));
  const rt::IoItem item = rt::io_run(data.data(), data.size());
  rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
}

} // namespace voran
