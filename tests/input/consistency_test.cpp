#include "input/consistency.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/area_support.hpp"
#include "geometry/lattices.hpp"
#include "input/checks_support.hpp"
#include "input/run_cards.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/global.hpp"
#include "records/mulhd.hpp"
#include "records/qvzmat.hpp"
#include "records/wydswt.hpp"

namespace voran {

// The user hook on each region's material and density-scaling factors, as a test links it: it
// does what the running test asks, and nothing otherwise.
std::function<void(int, int&, rt::FixedString<8>&, double&, double&)> test_usrhsc;
void usrhsc(int mreg, const rt::FixedString<8>& /*regnam*/, int& mmat, rt::FixedString<8>& mmanam,
            double& sfrhio, double& sfrhot) {
  if (test_usrhsc) test_usrhsc(mreg, mmat, mmanam, sfrhio, sfrhot);
}

namespace {

using test::drain;
using test::run;

constexpr int kRegions = 5;
constexpr int kIron = 11, kCopper = 12, kTin = 22;

// Five regions R1..R5: the black hole, then iron; a density-scaling area with no factor given.
class Consistency : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"B"}}, 0);
    lay_out(kRegions, kRegions);
    name_regions({"R1", "R2", "R3", "R4", "R5"});
    global.lflgeo = true;
    qvzmat.nmat = 25;
    qvzmat.nregs = qvzmat.nregcg = kRegions;
    qvzmat.medqvz.fill(-1);
    qvzmat.medqvz(1, 1) = qvzmat.medqvz(1, 2) = 1;
    for (int r = 2; r <= kRegions; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = kIron;
    addrcm.krfbgn = kArea;
    addrcm.krflst = kArea + 4 * kRegions - 1;
    // The area's pool words start empty, whatever an earlier test stored there.
    blnkcm.zero_words(kArea, kArea + 4 * kRegions);
    dpdxcm.maltmt.fill(0);
    test_usrhsc = nullptr;
  }
  void TearDown() override {
    test_usrhsc = nullptr;
    blnkcm.zero_words(kArea, kArea + 4 * kRegions);
    GeometryAreaTest::TearDown();
  }
  static std::pair<double, double> factors(int r) {
    std::pair<double, double> f;
    gtrhsc(r, f.first, f.second);
    return f;
  }
  static int add_material(const char* name, double rho) {
    const int m = ++qvzmat.nmat;
    chqvzm.matnam(m) = name;
    qvzmat.rho(m) = rho;
    return m;
  }
  // A compound of the given element materials in the composition slots from `slot`.
  static int add_compound(const char* name, int slot, const std::vector<int>& parts) {
    const int m = add_material(name, 8.0);
    qvzmat.icomp(m) = slot;
    qvzcmp.icompl(m) = static_cast<int>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
      qvzcmp.matnum(slot + static_cast<int>(i)) = parts[i];
    return m;
  }
  // The whole run of cnschk: the listing, and whether it stopped.
  struct Result {
    test::Outcome out;
    std::string listing, errors;
  };
  static Result check() {
    Result r;
    r.out = run([] { cnschk(); });
    r.listing = drain(11);
    r.errors = drain(15);
    return r;
  }

  static constexpr long kArea = 500001;
  test::Saved<Qvzmat> s1_{qvzmat};
  test::Saved<Chqvzm> s2_{chqvzm};
  test::Saved<Qvzcmp> s3_{qvzcmp};
  test::Saved<Dpdxcm> s4_{dpdxcm};
  test::Saved<Enlssf> s5_{enlssf};
  test::Saved<Mulhd> s6_{mulhd};
  test::Saved<Wydswt> s7_{wydswt};
  test::Saved<Cmwydl> s8_{cmwydl};
  test::Saved<Addrcm> s9_{addrcm};
};

TEST_F(Consistency, FactorsCompletedAndStored) {
  // Nothing given: 1 and 1.  One factor given: the other follows it.  Black hole and vacuum: 1.
  strhsc(3, 0, 1.2);
  strhsc(4, 0.9, 0);
  strhsc(5, 1.1, 0.95);
  strhsc(1, 1.4, 1.4);
  const auto r = check();
  EXPECT_FALSE(r.out.stopped);
  EXPECT_EQ(factors(1), std::make_pair(1.0, 1.0));
  EXPECT_EQ(factors(2), std::make_pair(1.0, 1.0));
  EXPECT_EQ(factors(3), std::make_pair(1.2, 1.2));
  EXPECT_EQ(factors(4), std::make_pair(0.9, 0.9));
  EXPECT_EQ(factors(5), std::make_pair(1.1, 0.95));
  EXPECT_EQ(r.listing, "");
  qvzmat.medqvz(5, 1) = 2;
  strhsc(5, 1.3, 1.3);
  EXPECT_FALSE(check().out.stopped);
  EXPECT_EQ(factors(5), std::make_pair(1.0, 1.0));
}

TEST_F(Consistency, FactorLimits) {
  const std::string head = "\n *** Region          3 (R3      ) containing material IRON     with "
                           "alternate material IRON    ";
  const std::string tail = "\n     is out of allowed range [2/3,3/2]: run stopped ***\n";
  struct Case {
    double io, ot;
    std::string message; // empty: accepted
  };
  const std::vector<Case> cases = {
      {1.5, 1.5, ""},
      {2.0 / 3.0, 2.0 / 3.0, ""},
      {1.5, 1.0, ""},
      {1.5000001, 1.5, head + " dE/dx density scaling factor   1.50    " + tail},
      {0.6, 0.6, head + " dE/dx density scaling factor  0.600    " + tail},
      {1.0, 1.6, head + " other processes density scaling factor   1.60    " + tail},
      {1.4, 0.8,
       head + " ratio of dE/dx and other processes density scaling factors    1.40      0.800    " +
           tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.io << " " << c.ot);
    strhsc(3, c.io, c.ot);
    const auto r = check();
    EXPECT_EQ(r.out.stopped, !c.message.empty());
    if (r.out.stopped) {
      EXPECT_NE(r.out.status, 0);
      EXPECT_EQ(r.out.message, "");
    }
    EXPECT_EQ(r.listing, c.message);
    EXPECT_EQ(r.errors, c.message);
  }
}

TEST_F(Consistency, RatioMessageNamesTheAlternateMaterial) {
  const int alt = add_material("IRONDEDX", 7.874);
  dpdxcm.maltmt(kIron) = alt;
  strhsc(2, 1.4, 0.8);
  const auto r = check();
  EXPECT_TRUE(r.out.stopped);
  EXPECT_EQ(r.listing, "\n *** Region          2 (R2      ) containing material IRON     with "
                       "alternate material IRONDEDX ratio of dE/dx and other processes density "
                       "scaling factors    1.40      0.800    \n     is out of allowed range "
                       "[2/3,3/2]: run stopped ***\n");
}

TEST_F(Consistency, MaterialsWithoutDensityBecomeVacuum) {
  const int foam = add_material("FOAM", 0.0);
  for (int r = 2; r <= 4; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = foam;
  const auto r = check();
  EXPECT_FALSE(r.out.stopped);
  std::string expect;
  for (int pass = 0; pass < 2; ++pass)
    for (int reg = 2; reg <= 4; ++reg)
      expect += "\n *** Region          " + std::to_string(reg) + " (R" + std::to_string(reg) +
                "      ) material changed from FOAM     to vacuum because of density ***\n";
  EXPECT_EQ(r.listing, expect);
  EXPECT_EQ(r.errors, "");
  for (int reg = 2; reg <= 4; ++reg) {
    EXPECT_EQ(qvzmat.medqvz(reg, 1), 2);
    EXPECT_EQ(qvzmat.medqvz(reg, 2), 2);
    EXPECT_EQ(factors(reg), std::make_pair(1.0, 1.0));
  }
  EXPECT_EQ(qvzmat.rho(foam), qvzmat.rho(2));
}

TEST_F(Consistency, LatticeCellsAreVacuumWithoutFields) {
  iltcli(3, 1);
  cmwydl.lmgfon(3, 1) = cmwydl.lelfon(3, 1) = cmwydl.lmgfon(3, 2) = cmwydl.lelfon(3, 2) = true;
  cmwydl.lmgfon(4, 1) = true;
  strhsc(3, 1.4, 0.8);
  const auto r = check();
  EXPECT_FALSE(r.out.stopped);
  EXPECT_EQ(qvzmat.medqvz(3, 1), 2);
  EXPECT_EQ(qvzmat.medqvz(3, 2), 2);
  EXPECT_FALSE(cmwydl.lmgfon(3, 1) || cmwydl.lelfon(3, 1) || cmwydl.lmgfon(3, 2) ||
               cmwydl.lelfon(3, 2));
  EXPECT_TRUE(cmwydl.lmgfon(4, 1));
  EXPECT_EQ(factors(3), std::make_pair(1.0, 1.0));
}

TEST_F(Consistency, AlternateMaterialSharesOptionsBothWays) {
  const int a = add_material("STEEL", 7.9);
  const int b = add_material("STEELALT", 7.9);
  dpdxcm.maltmt(a) = b;
  qvzmat.medqvz(2, 1) = a;
  // Stopping-power options of the material, ionisation data of the alternate.
  dpdxcm.ldelta(a) = enlssf.landfl(a) = enlssf.lanhlp(a) = dpdxcm.lpdetb(a) = true;
  dpdxcm.t0dpdx(a) = 0.001;
  dpdxcm.tedpdx(a) = 0.002;
  dpdxcm.nbdpdx(a) = 80;
  dpdxcm.p1dpdx(1, a) = 1.2;
  wydswt.t0wydp(a) = 0.003;
  wydswt.p0wydp(a) = 0.004;
  mulhd.heesli(a) = 0.5;
  mulhd.estepf(a) = 0.06;
  mulhd.elmcsf(a, 1) = 1.1;
  mulhd.elmcsf(a, 2) = 0.9;
  dpdxcm.avionp(b) = 286e-9;
  dpdxcm.ccster(b) = 4.29;
  dpdxcm.xoster(b) = -0.0012;
  dpdxcm.xester(b) = 3.15;
  dpdxcm.amster(b) = 2.96;
  dpdxcm.aaster(b) = 0.147;
  dpdxcm.d0ster(b) = 0.12;
  dpdxcm.rhorfl(b) = 0.95;
  dpdxcm.gaspfl(b) = 0.5;
  const auto r = check();
  EXPECT_FALSE(r.out.stopped);
  EXPECT_TRUE(dpdxcm.ldelta(b) && enlssf.landfl(b) && enlssf.lanhlp(b) && dpdxcm.lpdetb(b));
  EXPECT_EQ(dpdxcm.t0dpdx(b), 0.001);
  EXPECT_EQ(dpdxcm.tedpdx(b), 0.002);
  EXPECT_EQ(dpdxcm.nbdpdx(b), 80);
  EXPECT_EQ(dpdxcm.p1dpdx(1, b), 1.2);
  EXPECT_EQ(wydswt.t0wydp(b), 0.003);
  EXPECT_EQ(wydswt.p0wydp(b), 0.004);
  EXPECT_EQ(mulhd.heesli(b), 0.5);
  EXPECT_EQ(mulhd.estepf(b), 0.06);
  EXPECT_EQ(mulhd.elmcsf(b, 1), 1.1);
  EXPECT_EQ(mulhd.elmcsf(b, 2), 0.9);
  EXPECT_EQ(dpdxcm.avionp(a), 286e-9);
  EXPECT_EQ(dpdxcm.ccster(a), 4.29);
  EXPECT_EQ(dpdxcm.xoster(a), -0.0012);
  EXPECT_EQ(dpdxcm.xester(a), 3.15);
  EXPECT_EQ(dpdxcm.amster(a), 2.96);
  EXPECT_EQ(dpdxcm.aaster(a), 0.147);
  EXPECT_EQ(dpdxcm.d0ster(a), 0.12);
  EXPECT_EQ(dpdxcm.rhorfl(a), 0.95);
  EXPECT_EQ(dpdxcm.gaspfl(a), 0.5);
  // The alternate of the black hole and vacuum is cleared.
  dpdxcm.maltmt(1) = 5;
  EXPECT_FALSE(check().out.stopped);
  EXPECT_EQ(dpdxcm.maltmt(1), 0);
}

TEST_F(Consistency, AlternateMaterialFaults) {
  const std::string r2 = "\n *** Region          2 (R2      ) contains material ";
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string message;
  };
  // Materials 26 STEEL, 27 STEELALT, 28 OTHER, 29 BRASS (compound of copper and tin).
  auto materials = [] {
    add_material("STEEL", 7.9);
    add_material("STEELALT", 7.9);
    add_material("OTHER", 2.0);
    add_compound("BRASS", 1, {kCopper, kTin});
  };
  const std::vector<Case> cases = {
      {"M6 alternate is vacuum",
       [] {
         dpdxcm.maltmt(26) = 2;
         qvzmat.medqvz(2, 1) = 26;
       },
       r2 + "STEEL    with nonsense alternate material VACUUM   run stopped ***\n"},
      {"M7 alternate with an alternate",
       [] {
         dpdxcm.maltmt(26) = 27;
         dpdxcm.maltmt(27) = 28;
         qvzmat.medqvz(2, 1) = 26;
       },
       r2 + "STEEL    with alternate material STEELALT which in turn has material OTHER    as "
            "alternate: run stopped ***\n"},
      {"M8 region material is an alternate",
       [] {
         dpdxcm.maltmt(26) = 27;
         qvzmat.medqvz(2, 1) = 27;
       },
       r2 + "STEELALT with is the alternate of material STEEL    run stopped ***\n"},
      {"M8 compound component is an alternate",
       [] {
         dpdxcm.maltmt(26) = kCopper;
         qvzmat.medqvz(2, 1) = 29;
       },
       r2 + "COPPER   with is the alternate of material STEEL    run stopped ***\n"},
      {"M9 material with an alternate in a compound",
       [] {
         dpdxcm.maltmt(kCopper) = 27;
         qvzmat.medqvz(2, 1) = kCopper;
       },
       r2 + "COPPER   with has an alternate material but is also part of material BRASS    run "
            "stopped ***\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvzmat.nmat = 25;
    dpdxcm.maltmt.fill(0);
    for (int r = 2; r <= kRegions; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = kIron;
    materials();
    c.setup();
    const auto r = check();
    EXPECT_TRUE(r.out.stopped);
    EXPECT_NE(r.out.status, 0);
    EXPECT_EQ(r.out.message, "");
    EXPECT_EQ(r.listing, c.message);
    EXPECT_EQ(r.errors, c.message);
  }
}

TEST_F(Consistency, UserHookChangesTheMaterial) {
  // By index, by name, and the factors.
  test_usrhsc = [](int mreg, int& mmat, rt::FixedString<8>& mmanam, double&, double& ot) {
    if (mreg == 2) mmat = kCopper;
    if (mreg == 3) mmanam = "TIN";
    if (mreg == 4) ot = 1.25;
  };
  const auto r = check();
  EXPECT_FALSE(r.out.stopped);
  EXPECT_EQ(qvzmat.medqvz(2, 1), kCopper);
  EXPECT_EQ(qvzmat.medqvz(2, 2), kIron); // the decay column is left alone
  EXPECT_EQ(qvzmat.medqvz(3, 1), kTin);
  EXPECT_EQ(factors(4), std::make_pair(1.25, 1.25));
  EXPECT_EQ(qvzmat.medqvz(5, 1), kIron);
}

TEST_F(Consistency, UserHookNamingAMissingMaterialStops) {
  // Names compare over all eight characters.
  test_usrhsc = [](int mreg, int&, rt::FixedString<8>& mmanam, double&, double&) {
    if (mreg == 2) mmanam = "IRONX";
  };
  const auto r = check();
  EXPECT_TRUE(r.out.stopped);
  EXPECT_NE(r.out.status, 0);
  const std::string msg = "\n *** Region          2 (R2      ) got not existing IRONX    medium as "
                          "user assigned material\n     in place ofIRON     run stopped *** \n";
  EXPECT_EQ(r.listing, msg);
  EXPECT_EQ(r.errors, msg);
}

TEST_F(Consistency, MaterialIndexOutsideTheTableStops) {
  for (int bad : {0, 26, 999}) {
    SCOPED_TRACE(bad);
    test_usrhsc = [bad](int mreg, int& mmat, rt::FixedString<8>&, double&, double&) {
      if (mreg == 4) mmat = bad;
    };
    const auto r = check();
    EXPECT_TRUE(r.out.stopped);
    EXPECT_NE(r.out.status, 0);
    const std::string msg = "\n *** Region          4 (R4      ) has material index " +
                            std::to_string(bad) +
                            " outside the 25 materials of the run: run stopped ***\n";
    EXPECT_EQ(r.listing, msg);
    EXPECT_EQ(r.errors, msg);
    qvzmat.medqvz(4, 1) = kIron;
  }
}

} // namespace
} // namespace voran
