// Silicon displacement-damage weights relative to 1 MeV neutrons: the loader of the damage
// functions of neutrons (one table per silicon isotope, averaged with the isotopic abundances),
// protons, electrons and pions from the installation data files, the derived neutron grid and
// the averages over the low-energy neutron groups, and their printout.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/quadrature.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/sidmcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_setup.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr int kUnit = 1;
constexpr int kPoints = 1376;                           // points of the neutron tables
constexpr double kWeights[3] = {0.9223, 0.0467, 0.031}; // abundances of 28Si, 29Si, 30Si
constexpr double kDamage1MeV = 95000;                   // 1 MeV neutrons, unit of the file
constexpr double kRoomKt = 293 * 8.617385e-14;          // GeV
constexpr double kLogHuge = 69.07755278982137;          // ln 1e30
constexpr int kMaxGroups = 300;                         // size of sngsdm

// What a column of a damage file may hold: finite values within [lo, hi].
struct Limits {
  double lo, hi;
  const char* quantity;
};
// Energies (MeV) of the files: positive, within the span of any damage table.
constexpr Limits kEnergy{1e-20, 1e20, "ENERGY (MEV)"};
// Damage relative to 1 MeV neutrons: positive (the tables are interpolated in its logarithm)
// and below 1e4. The largest of any particle in silicon is about 30 (protons near 1 MeV); a
// value beyond 1e4 is a damaged digit or an overflowed integer, not a damage function.
constexpr double kLargestRelativeDamage = 1e4;
constexpr Limits kRelativeDamage{1e-30, kLargestRelativeDamage, "DAMAGE / (95 MEV MB)"};
constexpr Limits kNeutronDamage{1e-30, kLargestRelativeDamage* kDamage1MeV, "DAMAGE (KEV MB)"};
// Largest relative distance of a tabulated energy from the grid energy of its line: the files
// round the grid to seven digits.
constexpr double kGridTolerance = 1e-4;

// A data file being read line by line; every fault stops the run naming the file.
class DataFile {
public:
  explicit DataFile(std::string_view name) : name_(name) {
    int ierr = 0;
    oauxfi(name_, kUnit, "OLD", ierr);
    if (ierr != 0) fail("cannot be opened");
  }
  ~DataFile() { rt::close_unit(kUnit); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  void skip(int lines) {
    for (int i = 0; i < lines; ++i) next();
  }
  // The first two numbers of the next line, each checked as read: finite and within
  // [lo, hi] (its own limits for each), so that a damaged value stops the run with the file
  // and the line before any logarithm or interpolation uses it.
  void numbers(double& a, double& b, const Limits& la, const Limits& lb) {
    const std::string line = next();
    if (rt::read_internal_list(line, a, b) != 0)
      fail("has an unreadable data line " + std::to_string(line_));
    check_data_value("SIDAIN", name_, line_, a, la.lo, la.hi, la.quantity);
    check_data_value("SIDAIN", name_, line_, b, lb.lo, lb.hi, lb.quantity);
  }
  int line() const { return line_; }
  const std::string& name() const { return name_; }
  [[noreturn]] void fail(const std::string& why) const {
    rt::close_unit(kUnit);
    rt::write_l(lunout, " *** Silicon-damage data file \"" + name_ + "\" " + why + " ***");
    rt::stop_error(" STOP:SIDAIN: data file \"" + name_ + "\" " + why);
  }

private:
  std::string next() {
    rt::FixedString<256> line;
    const int ios = rt::read(kUnit, "(A256)", line);
    ++line_;
    if (ios < 0) fail("ends before line " + std::to_string(line_));
    if (ios > 0) fail("cannot be read at line " + std::to_string(line_));
    return std::string(line.view());
  }
  std::string name_;
  int line_ = 0;
};

void read_neutrons() {
  Sidmne& d = sidmne;
  DataFile f("sidan.dat");
  for (int block = 0; block < 3; ++block) {
    f.skip(6);
    for (int k = 1; k <= kPoints; ++k) {
      const int i = kPoints + 1 - k;
      double e = 0, dmg = 0;
      f.numbers(e, dmg, kEnergy, kNeutronDamage);
      if (block == 0) {
        // The interpolation needs the energies in order: the file lists them decreasing.
        if (k > 1 && !(e < d.ensidm(i + 1)))
          data_file_fault("SIDAIN", f.name(), f.line(),
                          "ENERGY (MEV) DOES NOT DECREASE FROM THE LINE BEFORE");
        d.ensidm(i) = e;
        d.snsdmh(i) = kWeights[0] * dmg;
        continue;
      }
      if (std::abs(e - d.ensidm(i)) > 1e-10 * e)
        rt::stop_error(" STOP:SIDAIN:INCONSISTENT-SI-DAMAGE-ENERGIES");
      d.snsdmh(i) += kWeights[block] * dmg;
    }
  }
  for (int i = 1; i <= kPoints; ++i) {
    d.ensidm(i) = std::log(0.001 * d.ensidm(i));
    d.snsdmh(i) = std::log(d.snsdmh(i) / kDamage1MeV);
  }
  d.nsidmn = kPoints;
}

// One table of 100 damage values on a fixed grid of energies: line i holds the damage and its
// energy (energy_first: the energy, then the damage). The table is used at the grid energies
// energy(i), so each line's energy must be that of the grid: a line out of place, a changed or
// negated energy would put its damage at another energy.
template <typename Grid>
void read_table(std::string_view file, int headers, bool energy_first, const Grid& energy,
                rt::FArray<double, Sidmcm::pts>& table) {
  DataFile f(file);
  f.skip(headers);
  for (int i = 1; i <= 100; ++i) {
    double a = 0, b = 0;
    if (energy_first)
      f.numbers(a, b, kEnergy, kRelativeDamage);
    else
      f.numbers(a, b, kRelativeDamage, kEnergy);
    const double e = energy_first ? a : b, grid = energy(i);
    if (std::abs(e - grid) > kGridTolerance * grid) {
      char why[160];
      std::snprintf(why, sizeof why,
                    "ENERGY (MEV) %.7g IS NOT %.7g, THE GRID ENERGY OF LINE %d OF THE TABLE", e,
                    grid, i);
      data_file_fault("SIDAIN", f.name(), f.line(), why);
    }
    table(i) = energy_first ? b : a;
  }
}

void print_table(std::string_view title, double first, double step, bool decimal_log,
                 const rt::FArray<double, Sidmcm::pts>& table) {
  rt::write(lunout, "(A)", "");
  rt::write_l(lunout, title);
  for (int i = 1; i <= 100; ++i) {
    const double x = first + (i - 1) * step;
    rt::write(lunout, "(2X,2(F12.5,1X))", decimal_log ? std::pow(10.0, x) : x, table(i));
  }
}

double neutron_damage(double& u) { return fsidmn(u); }
double thermal_damage(double& e) { return fsithn(e); }

// Average relative damage of group g over the logarithm of the energy, or over a Maxwellian
// flux at room temperature for the thermal groups.
double group_damage(int g, double eu, double el) {
  const bool thermal = g >= lowneu.igrthn;
  if (thermal) {
    const double xa = el / kRoomKt, xb = eu / kRoomKt;
    if (xa < kLogHuge) {
      const double flux = (xa + 1) * std::exp(-xa) - (xb + 1) * std::exp(-xb);
      if (flux > 0) return 1e-5 * flgaus(thermal_damage, el, eu, 1e-5, 2, 0) / flux;
    }
  }
  const double a = std::log(el), b = std::log(eu);
  return 1e-5 * flgaus(neutron_damage, a, b, 1e-5, 2, 0) / (b - a);
}

// Reads and prints every table; the group table only when the neutron groups exist (a run
// without low-energy neutron transport has none, and no neutron is ever scored by group).
void load_tables(bool groups) {
  Sidmcm& s = sidmcm;
  s.lclsdi = false;
  s.lsidmi = true;
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", "");
  rt::write_l(lunout, "Loading Si-Damage weighting functions");

  read_neutrons();
  s.emxsdn = 1.005;
  s.emnsdn = 0.015;
  s.desdmn = 0.01;
  rt::write(lunout, "(A)", "");
  rt::write_l(lunout, "*** Neutron (High Energy) Damage function ***");
  for (int i = 1; i <= 100; ++i) {
    const double e = s.emnsdn + (i - 1) * s.desdmn;
    s.sidmgn(i) = 1e-5 * fsidmn(std::log(e));
    rt::write(lunout, "(2X,2(F12.5,1X))", e, s.sidmgn(i));
  }

  rt::write_l(lunout, "*** Neutron (Groups) Damage function ***");
  const int nmgp = groups ? lowneu.nmgp : 0;
  if (!groups) rt::write_l(lunout, "    no low-energy neutron groups in this run");
  if (nmgp > kMaxGroups) flabrt("SIDAIN", "MORE NEUTRON GROUPS THAN THE SNGSDM TABLE");
  if (lowneu.idxsec + nmgp + 1 > blnkcm.kDoubles)
    flabrt("SIDAIN", "GROUP ENERGIES BEYOND THE POOL");
  for (int g = 1; g <= nmgp; ++g) {
    const double eu = blnkcm.dget(lowneu.idxsec + g);
    const double el = blnkcm.dget(lowneu.idxsec + g + 1);
    if (!(el > 0) || !(eu > el)) flabrt("SIDAIN", "NEUTRON GROUP ENERGIES NOT DECREASING");
    s.sngsdm(g) = group_damage(g, eu, el);
    rt::write(lunout, "(2X,I4,1X,F12.5)", g, s.sngsdm(g));
  }

  s.desdmp = 0.04;
  s.emxsdp = 0.98;
  s.emnsdp = -2.98;
  // Grids in log10(E/GeV) for protons and electrons, in GeV for pions; the files give MeV.
  const auto log_grid = [](double first, double step) {
    return [first, step](int i) { return 1e3 * std::pow(10.0, first + (i - 1) * step); };
  };
  read_table("sidap.dat", 4, false, log_grid(s.emnsdp, s.desdmp), s.sidmgp);
  print_table("*** Proton Damage function ***", s.emnsdp, s.desdmp, true, s.sidmgp);

  s.desdme = 0.04;
  s.emnsde = -3.98;
  s.emxsde = -0.02;
  read_table("sidae.dat", 4, false, log_grid(s.emnsde, s.desdme), s.sidmge);
  print_table("*** Electron Damage function ***", s.emnsde, s.desdme, true, s.sidmge);

  s.emndpi = 0.015;
  s.emxdpi = 1.005;
  s.desdpi = 0.01;
  const double pion_first = s.emndpi, pion_step = s.desdpi;
  read_table(
      "sidapi.dat", 1, true, [=](int i) { return 1e3 * (pion_first + (i - 1) * pion_step); },
      s.sidmpi);
  print_table("*** Pions Damage function ***", s.emndpi, s.desdpi, false, s.sidmpi);
  rt::write(lunout, "(A)", "");
}

} // namespace

void sidain() {
  if (sidmcm.lsidmi) return;
  if (lowneu.idxsec <= 0) {
    sidmcm.lclsdi = true;
    return;
  }
  load_tables(true);
}

void sidain_final() {
  if (sidmcm.lsidmi) return;
  load_tables(lowneu.idxsec > 0);
}

} // namespace voran
