// Local Fermi energy and momentum of a shell, the formation-time and correlation factors, and
// the single-particle level density of the residual nucleus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_services.hpp"
#include "cascade/exciton_services.hpp"
#include "records/blnkcm.hpp"
#include "records/cmshpr.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nuclev.hpp"
#include "records/nucsft.hpp"
#include "records/parnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

class LocalFermi : public test::TempDirTest {
protected:
  Saved<Ncsfta> p_{ncsfta};
  Saved<Currpt> c_{currpt};
  Saved<Nucsft> t_{nucsft};
  Saved<Nucflg> f_{nucflg};
  Saved<Parnuc> n_{parnuc};
  static constexpr long kBase = 6000000;

  void SetUp() override {
    TempDirTest::SetUp();
    auto& t = ncsfta;
    currpt.iptcur = 1;
    t.mrsfbn(1) = 4, t.mvsfbn(1) = 6;
    t.isfvpt(1) = kBase, t.isfcot(1) = kBase + 200000, t.isfpft(1) = kBase + 400000;
    for (int i = 1; i <= 6; ++i) {
      blnkcm.dset(t.isfvpt(1) + i, -0.04 + 0.001 * i);      // protons
      blnkcm.dset(t.isfvpt(1) + 6 + i, -0.045 + 0.001 * i); // neutrons
      blnkcm.dset(t.isfcot(1) + i, 0.01);
    }
    for (int i = 1; i <= 4; ++i) {
      blnkcm.dset(t.isfpft(1) + i, 0.2 + 0.01 * i);
      blnkcm.dset(t.isfpft(1) + 4 + i, 0.25 + 0.01 * i);
    }
    blnkcm.dset(t.isfvpt(1) + 100000, -0.03);
    blnkcm.dset(t.isfcot(1) + 100000, 0.002);
    blnkcm.dset(t.isfvpt(1) + 6 + 100000, -0.02);
    nucsft.bnvpsf(1, 1) = 0.007, nucsft.bnvpsf(2, 1) = 0.008;
    nucsft.zbourd(1) = 1;
  }
};

TEST_F(LocalFermi, ShellTablesLookedUp) {
  EXPECT_NEAR(fekfnc(2, 1), 0.038 - 0.01 - 0.007, 1e-15);
  EXPECT_NEAR(fekfnc(2, 2), 0.043 - 0.008, 1e-15);
  // The Coulomb term of a bound proton scales with zbourd.
  const double with = fekfnc(3, 1);
  nucsft.zbourd(1) = 0;
  EXPECT_NEAR(fekfnc(3, 1) - with, 0.01, 1e-15);
  // Shell 100000 is still a shell; beyond it nothing is read.
  EXPECT_NEAR(fekfnc(100000, 1), 0.03 - 0.007, 1e-15);
  EXPECT_NEAR(fekfnc(100000, 2), 0.02 - 0.008, 1e-15);
  EXPECT_EQ(fekfnc(100001, 1), 0.0);
  EXPECT_EQ(fekfnc(100001, 2), 0.0);
  EXPECT_DOUBLE_EQ(fpfrnc(4, 1), 0.24);
  EXPECT_DOUBLE_EQ(fpfrnc(4, 2), 0.29);
  EXPECT_EQ(fpfrnc(5, 1), 0.0);
  EXPECT_EQ(fpfrnc(5, 2), 0.0);
}

TEST_F(LocalFermi, FormationAndCorrelationFactors) {
  parnuc.textau = 0.3, parnuc.texqel = 0.7, parnuc.texres = 0.9;
  nucflg.linels = false;
  EXPECT_EQ(ftexal(1, 0.938, 0.16, 1.0, 0.0, false), 0.7);
  EXPECT_EQ(ftexal(1, 0.938, 0.16, 1.0, -1e-30, false), 0.3);
  EXPECT_EQ(ftexal(1, 0.938, 0.16, 1.0, std::nan(""), false), 0.7);
  nucflg.linels = true;
  EXPECT_EQ(ftexal(1, 0.938, 0.16, 1.0, 2.0, true), 0.9);
  EXPECT_EQ(frexal(8, 0.2, 0.1, true), 1.0);
  EXPECT_EQ(frexal(-3, 0.0, 0.0, false), 1.0);
}

class SingleParticleDensity : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
};

TEST_F(SingleParticleDensity, EquidistantAndFermiGasForms) {
  const double e = 0.035, eps = 0.01, b = 0.008;
  EXPECT_DOUBLE_EQ(fgsnlv(1, 14, 14, eps, e, b, e, e, 1, 0, 0), 1000.0);
  EXPECT_DOUBLE_EQ(fgsnlv(2, 7, 9, eps, e, b, e, e, 2, 0, 0), 1.5 * 7 / e);
  // The last digit is the form: 13 is the Fermi gas at the energy.
  const double w = std::sqrt((eps + b + e) / e);
  EXPECT_DOUBLE_EQ(fgsnlv(1, 7, 9, eps, e, b, e, e, 13, 0, 0), 1.5 * 9 * w / e);
  EXPECT_DOUBLE_EQ(fgsnlv(1, 7, 9, eps, e, b, e, e, 13, 0, 1), 1.5 * 9 / e);
}

TEST_F(SingleParticleDensity, LevelDensityParameterForms) {
  const double e = 0.035, ep = 0.03, en = 0.04, eps = 0.01, b = 0.008;
  const double g6 = 0.6079271018540267;
  auto a_std = [](double a) { return (0.114 * a + 0.098 * std::cbrt(a * a)) / 0.001; };
  // Beyond the tables (Z = 99) the standard parameter.
  const int z = 99, n = 150, a = z + n;
  EXPECT_NEAR(fgsnlv(1, z, n, eps, e, b, ep, en, 6, 2, 1), g6 * a_std(a) * n / a, 1e-9);
  // Share by the Fermi-gas densities, with the energy factor.
  const double w = std::sqrt((eps + b + e) / e);
  EXPECT_NEAR(fgsnlv(2, z, n, eps, e, b, ep, en, 7, 0, 0),
              g6 * a_std(a) * z / (n / en + z / ep) / ep * w, 1e-9);
  // Form 4 at the Fermi level: the factor W - 0.
  const double w0 = std::sqrt((b + e) / e);
  EXPECT_NEAR(fgsnlv(1, 20, 20, 0.0, e, b, ep, en, 4, 1, 0), g6 * a_std(40) * 0.5 * w0, 1e-9);
  // The shell form for Z = N = 9 (one from the magic 8).
  const auto& c = cmshpr;
  const double ash = (0.143 + 0.0091 * (c.szcook(9) + c.sncook(9) - 0.23)) * 18 / 0.001;
  EXPECT_NEAR(fgsnlv(2, 9, 9, eps, e, b, ep, en, 6, 2, 1), g6 * ash * 9 / 18, 1e-9);
  // Z = 8: the light-nucleus form.
  const double al = (1 + c.y0evap * std::pow(2.0 / 18, 2)) * c.aprime(18) / 0.001;
  EXPECT_NEAR(fgsnlv(1, 8, 10, eps, e, b, ep, en, 6, 2, 1), g6 * al * 10 / 18, 1e-9);
  // Form 3 of the mode digit takes the parameter of the previous call.
  EXPECT_NEAR(fgsnlv(1, 50, 70, eps, e, b, ep, en, 6, 3, 1), g6 * al * 70 / 120, 1e-9);
}

TEST_F(SingleParticleDensity, UndefinedFormStops) {
  for (int nodeg : {8, 10}) {
    int status = 0;
    try {
      fgsnlv(1, 8, 8, 0.01, 0.035, 0.008, 0.035, 0.035, nodeg, 0, 0);
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    EXPECT_NE(status, 0) << nodeg;
    const std::string line = " *** Undefined single particle level density option ***";
    const std::string out = slurp("fort.11"), err = slurp("fort.15");
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_NE(err.find(line), std::string::npos);
    EXPECT_NE(err.find("FGSNLV"), std::string::npos);
  }
}

} // namespace
} // namespace voran
