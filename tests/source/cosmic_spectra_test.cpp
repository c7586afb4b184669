// Spectrum tables of the cosmic-ray source from small files written here: power laws whose
// integrals are known, so that the normalisations, the extrapolation beyond the grid, the solar
// continuation, extension and scaling can be checked against closed forms.
#include "source/cosmic_spectra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "records/csmcry.hpp"
#include "records/isotop.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Integral of c E^-g from a to b.
double power_integral(double c, double g, double a, double b) {
  return c * (std::pow(a, 1 - g) - std::pow(b, 1 - g)) / (g - 1);
}

std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15e", v);
  return buf;
}

class CosmicSpectra : public test::TempDirTest {
protected:
  static void SetUpTestSuite() { test::load_nuclear_data(); }
  void SetUp() override {
    TempDirTest::SetUp();
    csmcry = Csmcry{};
    atnuch.fldate = "0000000";
  }
  // Element file of Z: flux c E^-2.75 per m2 sr s MeV per nucleon on the seven-per-decade grid.
  void element_file(int iz, double c, int n, const char* date) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
      const double e = std::pow(10.0, (i - 1) / 7.0 - 4.0);
      s += num(e) + " " + num(c * std::pow(e, -2.75)) + "\n";
    }
    char name[16];
    std::snprintf(name, sizeof name, "%02d%s.spc", iz, date);
    spit(name, s);
  }
  // Solar-event file: hydrogen, helium and oxygen as power laws E^-1.5 (MeV, per MeV), with
  // helium replaced by `he_line` on line `he_at`.
  void solar_file(const char* name, int n, int he_at = 0, double he_line = 0) {
    std::string s = "header one\nheader two\n";
    for (int i = 1; i <= n; ++i) {
      const double e = 1000 * std::pow(10.0, (i - 1) / 20.0 - 4.0);
      const double f = std::pow(e, -1.5);
      s += num(e) + " " + num(100 * f) + " " + num(i == he_at ? he_line : 10 * f) + " " + num(f) +
           "\n";
    }
    spit(name, s);
  }
  test::Saved<Csmcry> s1_{csmcry};
  test::Saved<Atnuch> s2_{atnuch};
};

TEST_F(CosmicSpectra, ElementTableIntegralNormalisationAndExtrapolation) {
  element_file(1, 3.0, 50, "0000000");
  csmcry.iflxfl = 3;
  csmcry.gammae = 2.75;
  csmcry.nepins = 50;
  CosmicRange range{.eprmin = 0.01, .eprmax = 1e5, .izmin = 1, .izmax = 1};
  element_table(1, range);
  const double expect = power_integral(0.3, 2.75, 0.01, 1e5); // file per m2 MeV: x 0.1
  EXPECT_NEAR(csmcry.fpinst(1) / expect, 1.0, 1e-8);
  EXPECT_DOUBLE_EQ(range.fpnskt, csmcry.fpinst(1));
  EXPECT_DOUBLE_EQ(range.avzion, csmcry.fpinst(1));
  // Nucleon flux: hydrogen's isotopes weighted by mass number and abundance.
  double anuc = 0;
  for (int k = isotop.isondx(1, 1); k <= isotop.isondx(2, 1); ++k)
    anuc += isotop.isomnm(k) * isotop.abuiso(k);
  EXPECT_GT(anuc, 1.0);
  EXPECT_DOUBLE_EQ(csmcry.spnorm, anuc * csmcry.fpinst(1));
  // Beyond the last grid point (1e3 GeV) the power law continues.
  csmcry.izpins = 1;
  for (double e : {0.05, 3.0, 500.0, 5e4})
    EXPECT_NEAR(fpinsk(e) * expect / (0.3 * std::pow(e, -2.75)), 1.0, 1e-9) << e;
  EXPECT_NEAR(spprot(3.0), fpinsk(3.0), 1e-20);
  EXPECT_FALSE(rt::unit_opened(1));
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Z:  1: Flux: "), std::string::npos);
}

TEST_F(CosmicSpectra, SingleEnergyRunHasUnitIntegral) {
  element_file(26, 1.0, 50, "0000000");
  csmcry.iflxfl = 3;
  csmcry.gammae = 2.75;
  csmcry.nepins = 50;
  CosmicRange range{.eprmin = 10, .eprmax = 10.05, .izmin = 26, .izmax = 26, .lsingl = true};
  element_table(26, range);
  EXPECT_EQ(csmcry.fpinst(26), 1.0);
  EXPECT_EQ(range.avzion, 26.0);
}

TEST_F(CosmicSpectra, AllNucleonColumnsAndNormalisation) {
  // Columns: E times c_k E^-2.75 with c = 1, 2, 0.5; ratios 0.1, 0.2, 0.05.
  std::string s = "h1\nh2\nh3\n";
  for (int j = 0; j < 79; ++j) {
    const double e = std::pow(10.0, 0.1 * j); // total energy per nucleon
    const double f = e * std::pow(e, -2.75);
    s += num(e) + " " + num(f) + " " + num(2 * f) + " " + num(0.5 * f) + " 0.1 0.2 0.05\n";
  }
  spit("allnucok.dat", s);
  struct Case {
    int islact;
    double c, ratio;
  } cases[] = {{1, 1, 0.1}, {2, 2, 0.2}, {3, 0.5, 0.05}, {7, 1, 0.1}};
  constexpr double mp = 0.93827231;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.islact);
    csmcry.iflxfl = 2;
    allnucleon_tables(c.islact, 1.0, 100.0);
    EXPECT_EQ(csmcry.gammae, 2.75);
    const double expect = power_integral(c.c, 2.75, 1 + mp, 100 + mp);
    EXPECT_NEAR(csmcry.spnorm / expect, 1.0, 1e-8);
    csmcry.spnorm = 1 / csmcry.spnorm;
    EXPECT_NEAR(fstanv(10.0) * expect / (c.c * std::pow(10 + mp, -2.75)), 1.0, 1e-9);
    EXPECT_NEAR(rstanv(10.0), c.ratio, 1e-12);
    EXPECT_NEAR(spprot(10.0), fstanv(10.0), 1e-20);
    EXPECT_FALSE(rt::unit_opened(1));
  }
  // The self-checks print 1.
  testing::internal::CaptureStdout();
  spectrum_checks(CosmicRange{.eprmin = 1.0, .eprmax = 100.0});
  const std::string out = testing::internal::GetCapturedStdout();
  double a = 0, b = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), " SPCHCK: %lf SPCHCK: %lf", &a, &b), 2) << out;
  EXPECT_NEAR(a, 1.0, 1e-6);
  EXPECT_NEAR(b, 1.0, 1e-6);
}

TEST_F(CosmicSpectra, SolarEventScalingAndContinuation) {
  // Helium on line 5 is zero: in mode 2003 it continues line 4 with (-1, 16.8 MeV).
  solar_file("sep28oct2003.spc", 81, 5, 0.0);
  csmcry.iflxfl = 2003;
  csmcry.gammae = 1.5;
  csmcry.nepins = 81;
  CosmicRange range{.eprmin = 0.001, .eprmax = 0.5, .izmin = 1, .izmax = 28};
  testing::internal::CaptureStdout();
  solar_tables(2003, range);
  const std::string listing_out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(csmcry.nepins, 100);
  const auto lin = [](int i, int iz) {
    const double ei = std::pow(10.0, (i - 1) / 20.0 - 4.0);
    return std::pow(10.0, csmcry.flpins(i, iz)) / std::pow(ei, 1.5);
  };
  const double e4 = 1000 * std::pow(10.0, 3 / 20.0 - 4.0), e5 = 1000 * std::pow(10.0, 0.2 - 4.0);
  const double he5 = 10 * std::pow(e4, -1.5) * 1000 * (e5 / e4 > 0 ? std::pow(e5 / e4, -1.0) : 0) *
                     std::exp(-(e5 - e4) / 16.8);
  EXPECT_NEAR(lin(5, 2) / he5, 1.0, 1e-12);
  // Hydrogen as read (per GeV per nucleon), lithium and carbon scaled from the linear helium
  // and oxygen columns, iron twice the oxygen scaling.
  for (int i : {1, 20, 81, 95}) {
    SCOPED_TRACE(i);
    if (i <= 81) {
      const double e = 1000 * std::pow(10.0, (i - 1) / 20.0 - 4.0);
      EXPECT_NEAR(lin(i, 1) / (1e5 * std::pow(e, -1.5)), 1.0, 1e-12);
    }
    EXPECT_NEAR(lin(i, 3) / (lin(i, 2) * relzio(3) / 0.0333478), 1.0, 1e-12);
    EXPECT_NEAR(lin(i, 6) / (lin(i, 8) * relzio(6) / 0.000899549), 1.0, 1e-12);
    EXPECT_NEAR(lin(i, 26) / (2 * lin(i, 8) * relzio(26) / 0.000899549), 1.0, 1e-12);
  }
  // The extension of hydrogen: the power law (-1.05) damped over each step in MeV.
  const double e81 = std::pow(10.0, 4.0 - 4.0), e82 = std::pow(10.0, 81 / 20.0 - 4.0);
  EXPECT_NEAR(lin(82, 1) /
                  (lin(81, 1) * std::pow(e82 / e81, -1.05) * std::exp(-(e82 - e81) * 1000 / 28.2)),
              1.0, 1e-9);
  // Normalised spectra integrate to 1.
  testing::internal::CaptureStdout();
  spectrum_checks(range);
  const std::string out = testing::internal::GetCapturedStdout();
  double v[6];
  ASSERT_EQ(std::sscanf(out.c_str(),
                        " SPCHCK: %lf SPCHCK: %lf SPCHCK: %lf SPCHCK: %lf SPCHCK: %lf "
                        "SPCHCK: %lf",
                        &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            6)
      << out;
  for (double x : v) EXPECT_NEAR(x, 1.0, 1e-6);
}

TEST_F(CosmicSpectra, FaultsStop) {
  struct Case {
    const char* name;
    int mode, he_at;
    int nepins;
    const char* message;
  } cases[] = {
      {"zero helium in the 2005 event", 1003, 5, 81, "ZERO Z=2 FLUX UNKNOWN SEP"},
      {"zero helium on the first line of the 2003 event", 2003, 1, 81, "ZERO Z=2 FLUX UNKNOWN SEP"},
      {"more points than the table", 1003, 0, 101, "TABLE POINTS OUTSIDE 4..100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solar_file(c.mode == 2003 ? "sep28oct2003.spc" : "sep20jan2005.spc", 81, c.he_at, 0.0);
    csmcry.iflxfl = c.mode;
    csmcry.gammae = 1.5;
    csmcry.nepins = c.nepins;
    CosmicRange range{.eprmin = 0.001, .eprmax = 0.5, .izmin = 1, .izmax = 2};
    EXPECT_THROW(solar_tables(c.mode, range), rt::Stop);
    rt::close_all_units();
    EXPECT_NE(slurp("fort.11").find(c.message), std::string::npos);
  }
  csmcry.iflxfl = 4;
  EXPECT_THROW(spprot(1.0), rt::Stop);
  csmcry.iflxfl = 3;
  csmcry.nepins = 50;
  CosmicRange range{.eprmin = 1, .eprmax = 10, .izmin = 5, .izmax = 5};
  // No file for boron of a date that neither directory holds.
  atnuch.fldate = "1999123";
  EXPECT_THROW(element_table(5, range), rt::Stop);
}

// The modulated model the shipped element files tabulate: flux per kinetic energy per nucleon
// t (GeV/n) at 1 AU, particles/(cm2 s sr GeV/n), for the interstellar spectrum
// c beta^alpha R^-gamma per (m2 s sr GV) and solar-modulation parameter w.
double modulated_flux(double t, int z, double a, double c, double gamma, double alpha, double w) {
  const double m = z == 1 ? 0.938 : 0.939;
  const double p = std::sqrt(t * (t + 2 * m)), r = a / z * p, beta = p / (t + m);
  const double r0 = 0.37 + 0.0003 * std::pow(w, 1.45), delta = 0.02 * w + 4.7;
  return 1e-4 * c * std::pow(beta, alpha) * std::pow(r, -gamma) * std::pow(r / (r + r0), delta) *
         (a / z) / beta;
}

// The element spectra of the installation, read through the source's reader from the data
// directory (the working directory holds none), follow the modulated model between and on the
// grid points; solar maximum lowers the flux below a few GeV per nucleon and hardly at all above
// 100 GeV/n; the date "0000000" of a card without one is the solar-average year W = 100; a file
// of the same name in the working directory is read instead.
TEST_F(CosmicSpectra, ShippedElementSpectraFollowTheModulatedModel) {
  struct Element {
    int z;
    double a, c, gamma, alpha; // model parameters of the element
  } elements[] = {
      {1, 1, 18500, 2.74, 2.85}, {2, 4, 3690, 2.77, 3.12}, {26, 55.8, 9.32, 2.63, 3.01}};
  struct Level {
    const char* date;
    double w;
  } levels[] = {{"ISOW000", 0}, {"ISOW100", 100}, {"ISOW200", 200}, {"0000000", 100}};
  const double energies[] = {0.01, 0.0317, 0.1, 0.4, 1.0, 3.7, 25.0, 180.0, 1e3, 7.3e3};
  double proton[2][2] = {}; // proton fluxes at 0.4 and 180 GeV of solar minimum and maximum
  for (const Element& el : elements) {
    for (std::size_t l = 0; l < std::size(levels); ++l) {
      SCOPED_TRACE(std::string(levels[l].date) + " Z=" + std::to_string(el.z));
      csmcry = Csmcry{};
      atnuch.fldate = levels[l].date;
      csmcry.iflxfl = 3;
      csmcry.gammae = 2.75;
      csmcry.nepins = 100;
      CosmicRange range{.eprmin = 0.01, .eprmax = 1e4, .izmin = el.z, .izmax = el.z};
      element_table(el.z, range);
      rt::close_all_units();
      csmcry.izpins = el.z;
      for (double t : energies) {
        const double want = modulated_flux(t, el.z, el.a, el.c, el.gamma, el.alpha, levels[l].w);
        EXPECT_NEAR(fpinsk(t) * csmcry.fpinst(el.z) / want, 1.0, 2e-3) << t;
      }
      for (int i : {43, 50, 57}) { // 10 MeV/n, 100 MeV/n, 1 GeV/n: grid points
        const double t = std::pow(10.0, (i - 1) / 7.0 - 4.0);
        const double want = modulated_flux(t, el.z, el.a, el.c, el.gamma, el.alpha, levels[l].w);
        EXPECT_NEAR(fpinsk(t) * csmcry.fpinst(el.z) / want, 1.0, 1e-6) << t;
      }
      if (el.z == 1 && (levels[l].w == 0 || levels[l].w == 200)) {
        const int k = levels[l].w == 0 ? 0 : 1;
        proton[k][0] = fpinsk(0.4) * csmcry.fpinst(1);
        proton[k][1] = fpinsk(180.0) * csmcry.fpinst(1);
      }
    }
  }
  EXPECT_LT(proton[1][0], 0.5 * proton[0][0]);  // 400 MeV protons: more than halved
  EXPECT_GT(proton[1][1], 0.95 * proton[0][1]); // 180 GeV protons: within 5 %
  EXPECT_LT(proton[1][1], proton[0][1]);
  // The user's own file of the same name comes first.
  csmcry = Csmcry{};
  atnuch.fldate = "ISOW100";
  element_file(1, 3.0, 50, "ISOW100");
  csmcry.iflxfl = 3;
  csmcry.gammae = 2.75;
  csmcry.nepins = 50;
  CosmicRange range{.eprmin = 0.01, .eprmax = 1e5, .izmin = 1, .izmax = 1};
  element_table(1, range);
  rt::close_all_units();
  EXPECT_NEAR(csmcry.fpinst(1) / power_integral(0.3, 2.75, 0.01, 1e5), 1.0, 1e-8);
}

// The installation's all-nucleon flux, read through the source's reader from the data directory:
// the normalised spectrum times the total flux, and the neutron-to-proton ratio, are those of the
// five-group superposition of the published fit, tabulated independently of the generator at
// these kinetic energies per nucleon (nucleons per m2 s sr GeV: all nucleons, all protons free
// and bound, neutrons); 10^(7/6) and 10^(13/6) GeV/n (the table's 14.68 and 146.8, six points a
// decade) lie between the file's points.
TEST_F(CosmicSpectra, ShippedAllNucleonFluxFollowsTheFiveGroupFit) {
  struct Row {
    double t, nucleons, protons, neutrons;
  } rows[] = {{10, 27.05, 23.662, 3.388},
              {std::pow(10.0, 7.0 / 6), 10.606, 9.2714, 1.3348},
              {100, 0.067733, 0.058277, 0.0094558},
              {std::pow(10.0, 13.0 / 6), 0.023996, 0.020562, 0.0034344},
              {1000, 0.00013218, 0.00011083, 2.1354e-05}};
  csmcry.iflxfl = 2;
  allnucleon_tables(1, 0.1, 1e5);
  EXPECT_FALSE(rt::unit_opened(1));
  const double total = csmcry.spnorm; // nucleons per cm2 s sr between the energy limits
  csmcry.spnorm = 1 / total;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_NEAR(fstanv(r.t) * total / (1e-4 * r.nucleons), 1.0, 2e-4);
    EXPECT_NEAR(rstanv(r.t) / (r.neutrons / r.protons), 1.0, 5e-4);
  }
}

} // namespace
} // namespace voran
