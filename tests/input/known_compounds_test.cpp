#include "input/known_compounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/reader_support.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/dpdxcm.hpp"
#include "records/isotop.hpp"
#include "records/knwncm.hpp"
#include "records/qvzmat.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

class KnownCompounds : public test::ReaderTest {
protected:
  void SetUp() override {
    ReaderTest::SetUp();
    qvzmat = Qvzmat{};
    chqvzm = Chqvzm{};
    qvzcmp = Qvzcmp{};
    kwcsav = Kwcsav{};
    knwncm = Knwncm{};
    dpdxcm = Dpdxcm{};
    test::load_nuclear_data();
  }

  // Sum of the partial densities of compound m.
  static double density_of_parts(int m) {
    double s = 0;
    for (int i = qvzmat.icomp(m); i < qvzmat.icomp(m) + qvzcmp.icompl(m); ++i) {
      s += qvzcmp.contnt(i);
    }
    return s;
  }

  Saved<Qvzmat> s1_{qvzmat};
  Saved<Chqvzm> s2_{chqvzm};
  Saved<Qvzcmp> s3_{qvzcmp};
  Saved<Kwcsav> s4_{kwcsav};
  Saved<Knwncm> s5_{knwncm};
  Saved<Dpdxcm> s6_{dpdxcm};
  Saved<Isotop> s7_{isotop};
};

TEST_F(KnownCompounds, TableColumnsAreCompleteCompositions) {
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(knwnch.kwcnam(k).str());
    double s = 0;
    for (int i = 1; i <= knwncm.neknwc(k); ++i) s += std::fabs(knwncm.afknwc(i, k));
    EXPECT_NEAR(s, 1.0, 2e-6);
    EXPECT_GT(knwncm.rhknwc(k), 0);
  }
  EXPECT_EQ(knwncm.neknwc(13), 0);
  EXPECT_EQ(knwncm.rhknwc(13), 0);
}

TEST_F(KnownCompounds, NamesMatchByTheTableNamesLength) {
  struct Case {
    std::string_view name;
    double rho; // density of the placeholder; 0: none made
  };
  const Case cases[] = {{"WATER", 1.0},
                        {"WATERX", 1.0},
                        {"WAT", 0},
                        {"AIR", 0.00120479},
                        {"AIRLOCK", 0.00120479},
                        {"POLYSTYR", 1.06},
                        {"not-defi", 0},
                        {"water", 0},
                        {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    qvzmat = Qvzmat{};
    chqvzm = Chqvzm{};
    const int m = inmkwc(c.name);
    if (c.rho == 0) {
      EXPECT_EQ(m, 0);
      EXPECT_EQ(qvzmat.nmat, 25);
      continue;
    }
    EXPECT_EQ(m, 26);
    EXPECT_EQ(qvzmat.nmat, 26);
    EXPECT_EQ(chqvzm.matnam(26), c.name);
    EXPECT_EQ(qvzmat.ztar(26), -26);
    EXPECT_EQ(qvzmat.rho(26), c.rho);
    EXPECT_EQ(qvzmat.icomp(26), 0);
  }
  EXPECT_EQ(kwcsav.ikmstp, 5);
}

TEST_F(KnownCompounds, AirReusesTheElementsThatExist) {
  ASSERT_EQ(inmkwc("AIR"), 26);
  ASSERT_EQ(istkwc("AIR", 26), 26);
  EXPECT_EQ(qvzmat.nmat, 26);
  EXPECT_EQ(chqvzm.matnam(26), "AIR");
  ASSERT_EQ(qvzcmp.icompl(26), 4);
  EXPECT_EQ(qvzmat.icomp(26), 1);
  const int want[] = {6, 7, 8, 20};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(qvzcmp.matnum(1 + j), want[j]);
  EXPECT_EQ(dpdxcm.gaspfl(26), 1);
  EXPECT_EQ(qvzmat.imetal(26), -1);
  EXPECT_NEAR(density_of_parts(26), 0.00120479, 1e-18);
  EXPECT_EQ(qvzcmp.sumacn(4), 1.0);
  // The mass shares come back from the atom fractions: nitrogen 75.5 %, argon 1.28 %.
  EXPECT_NEAR(qvzcmp.contnt(2) / 0.00120479, 0.7552677552678, 2e-5);
  EXPECT_NEAR(qvzcmp.contnt(4) / 0.00120479, 0.012827012827, 2e-5);
  // Mean atomic weight per atom, near the table's.
  EXPECT_NEAR(qvzmat.amss(26), 14.54754, 1e-3);
  EXPECT_DOUBLE_EQ(qvzcmp.aocmbc(2), 0.60221367 * qvzcmp.contnt(2) / qvzmat.amss(7));
}

TEST_F(KnownCompounds, MissingElementsBecomeMaterialsOfTheirOwn) {
  // Bone: hydrogen, carbon, nitrogen, oxygen, magnesium and calcium exist; phosphorus and
  // sulphur are created. The compound is filled in slot 26, not yet a material: the new
  // elements step over it.
  ASSERT_EQ(istkwc("BONECOMP", 26), 26);
  EXPECT_EQ(qvzmat.nmat, 28);
  EXPECT_EQ(chqvzm.matnam(27), "PHOSPHO");
  EXPECT_EQ(qvzmat.ztar(27), 15);
  EXPECT_EQ(qvzmat.rho(27), 2.2);
  EXPECT_EQ(chqvzm.matnam(28), "SULFUR");
  EXPECT_EQ(qvzmat.rho(28), 2.0);
  EXPECT_EQ(dpdxcm.gaspfl(27), 0);
  EXPECT_NEAR(qvzmat.amss(27), 30.974, 1e-3);
  const int want[] = {3, 6, 7, 8, 9, 27, 28, 21};
  ASSERT_EQ(qvzcmp.icompl(26), 8);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(qvzcmp.matnum(qvzmat.icomp(26) + j), want[j]) << j;
  EXPECT_NEAR(density_of_parts(26), 1.85, 1e-14);
  // Calcium: 14.7 % of the mass.
  EXPECT_NEAR(qvzcmp.contnt(qvzmat.icomp(26) + 7) / 1.85, 0.147, 1e-4);
  // A second compound goes after the first one's slots.
  ASSERT_EQ(istkwc("KAPTON", 0), 29);
  EXPECT_EQ(qvzmat.icomp(29), 9);
  EXPECT_EQ(qvzmat.nmat, 29);
}

TEST_F(KnownCompounds, ElementWithoutAtomicWeightTakesItsIsotopes) {
  qvzmat.amss(8) = 0; // oxygen given without atomic weight
  ASSERT_EQ(istkwc("WATER", 0), 26);
  EXPECT_NEAR(qvzmat.amss(8), 15.999, 1e-3);
  EXPECT_NEAR(density_of_parts(26), 1.0, 1e-15);
}

TEST_F(KnownCompounds, FillingAMaterialBelowTheLastOne) {
  // Only allowed for a placeholder (the water of the LET scoring may follow it).
  kwcsav.ikmstp = 1;
  qvzmat.nmat = 27;
  chqvzm.matnam(26) = "WATER";
  EXPECT_NE(status([] { istkwc("WATER", 26); }), 0);
  EXPECT_NE(listing().find("Abort called from ISTKWC reason MATSUG<NMAT"), std::string::npos);
  qvzmat.ztar(26) = -26;
  EXPECT_EQ(istkwc("WATER", 26), 26);
  // With several placeholders any material may be filled.
  kwcsav.ikmstp = 2;
  EXPECT_EQ(istkwc("POLYETHY", 10), 10);
  EXPECT_EQ(istkwc("NOTKNOWN", 0), 0);
}

TEST_F(KnownCompounds, BrokenMassFractionColumnsStopTheRun) {
  struct Case {
    int k, slot;
    double value;
    std::string_view reason;
  };
  const Case cases[] = {{5, 2, -0.2, "SUM MASS FRACTIONS != 1"},
                        {5, 3, 0.027, "ATOM/MASS FRACTIONS TOGETHER!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason));
    knwncm = Knwncm{};
    knwncm.afknwc(c.slot, c.k) = c.value;
    EXPECT_NE(status([] { istkwc("BONECOMP", 0); }), 0);
    EXPECT_NE(listing().find("Abort called from ISTKWC reason " + std::string(c.reason)),
              std::string::npos);
  }
}

TEST_F(KnownCompounds, TablesAndLimitsOfTheMaterialTable) {
  qvzmat.nmat = 710;
  EXPECT_NE(status([] { inmkwc("WATER"); }), 0);
  EXPECT_EQ(qvzmat.nmat, 710);
  EXPECT_NE(errors().find(" *** Known compound WATER   : more than  710 materials needed"),
            std::string::npos);
  // Bone needs two new elements and the compound itself: 3 more than 708.
  qvzmat.nmat = 708;
  EXPECT_NE(status([] { istkwc("BONECOMP", 0); }), 0);
  EXPECT_LE(qvzmat.nmat, 710);
  EXPECT_NE(listing().find("reason TOO MANY MATERIALS (MXXMDF)"), std::string::npos);
  // Composition slots: 2400 in all.
  qvzmat.nmat = 26;
  qvzmat.icomp(26) = 2399;
  qvzcmp.icompl(26) = 1;
  EXPECT_NE(status([] { istkwc("WATER", 0); }), 0);
  EXPECT_NE(listing().find("reason TOO MANY COMPOUND SLOTS (ICOMAX)"), std::string::npos);
}

// A hydrogen-oxygen compound as the compound set-up leaves it: hydrogen atom share hshare,
// mean atomic weight amss.
void make_water(int m, std::string_view name, double rho, double hshare, double amss) {
  qvzmat.nmat = std::max(qvzmat.nmat, m);
  chqvzm.matnam(m) = name;
  qvzmat.rho(m) = rho;
  qvzmat.icomp(m) = 1;
  qvzcmp.icompl(m) = 2;
  qvzcmp.matnum(1) = 3;
  qvzcmp.matnum(2) = 8;
  const double n = rho * 0.60221367 / amss;
  qvzcmp.aocmbc(1) = hshare * n;
  qvzcmp.aocmbc(2) = (1 - hshare) * n;
  qvzmat.amss(m) = amss;
}

TEST_F(KnownCompounds, RecognisesCompoundsByNameDensityWeightAndFractions) {
  constexpr double kWater = 6.005095;
  struct Case {
    std::string_view name;
    double rho, hshare, amss;
    int want;
  };
  const Case cases[] = {
      {"WATER", 1.0, 2.0 / 3.0, kWater, -1}, //
      {"WATERX", 0.85, 2.0 / 3.0, kWater, -1},
      {"WATER", 1.25, 2.0 / 3.0, kWater, 0},       // density off by 25 %
      {"WATER", 1.0, 2.0 / 3.0, 1.02 * kWater, 0}, // weight off by 2 %
      {"WATER", 1.0, 0.67, kWater, -1},            // hydrogen within 3 %, oxygen within 3 %
      {"WATER", 1.0, 0.70, kWater, 0},             // hydrogen 5 % off
      {"H2O", 1.0, 2.0 / 3.0, kWater, 0},          // another name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.rho) + " " +
                 std::to_string(c.hshare) + " " + std::to_string(c.amss));
    make_water(26, c.name, c.rho, c.hshare, c.amss);
    EXPECT_EQ(ickkwc(26), c.want);
  }
  // An element is never a known compound, whatever its name.
  chqvzm.matnam(8) = "WATER";
  EXPECT_EQ(ickkwc(8), 0);
}

TEST_F(KnownCompounds, GasCompoundsAreComparedAtOneAtmosphere) {
  ASSERT_EQ(istkwc("AIR", 0), 26);
  qvzmat.rho(26) = 0.00240958;
  EXPECT_EQ(ickkwc(26), 0);
  dpdxcm.gaspfl(26) = 2;
  EXPECT_EQ(ickkwc(26), -12);
}

TEST_F(KnownCompounds, StoredMeanWeightIsCorrectedOnce) {
  knwncm.waknwc(5) = 9.0;
  make_water(26, "H2O", 1.0, 2.0 / 3.0, 6.005095);
  EXPECT_EQ(ickkwc(26), 0); // converts every mass-fraction entry on its way
  for (int k = 1; k <= 12; ++k) EXPECT_GT(knwncm.afknwc(1, k), 0) << k;
  const std::string err = errors();
  const auto pos = err.find(" *** Ickkwc: known mat n.   5 incorrect <W>:   9.0000000 instead of ");
  ASSERT_NE(pos, std::string::npos);
  EXPECT_NEAR(knwncm.waknwc(5), 8.3158, 2e-3);
  const auto next = err.find('\n', pos);
  EXPECT_EQ(err.find("known mat n.   5", next), std::string::npos);
  ickkwc(26);
  EXPECT_EQ(errors().find("known mat n.   5", next), std::string::npos);
}

} // namespace
} // namespace voran
