#include "input/materials.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "input/reader_support.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

// The material table as it stands at load, with the start-up gas pressures.
class Materials : public test::ReaderTest {
protected:
  void SetUp() override {
    ReaderTest::SetUp();
    qvzmat = Qvzmat{};
    chqvzm = Chqvzm{};
    dpdxcm = Dpdxcm{};
    for (int m : {3, 4, 7, 8, 20}) dpdxcm.gaspfl(m) = 1; // the predefined gases
    dpdxcm.rhorfl.fill(1);
    lowneu.tmrtln.fill(1);
    lowneu.tmnmln.fill(-1);
    qvzmat.dmgene.fill(3e-8);
    global.lnminp = true;
  }

  // Runs a card reader; returns the stop status (0 when it returned) and keeps the message.
  template <typename F>
  int run(F reader, std::initializer_list<double> w, std::string_view sdum) {
    double what[6] = {};
    int k = 0;
    for (double v : w) what[k++] = v;
    return status([&] { reader(what, sdum); });
  }
  int material(std::initializer_list<double> w, std::string_view sdum) {
    return run(matcrd, w, sdum);
  }

  Saved<Qvzmat> s1_{qvzmat};
  Saved<Chqvzm> s2_{chqvzm};
  Saved<Dpdxcm> s3_{dpdxcm};
  Saved<Lowneu> s4_{lowneu};
  Saved<Rrcoun> s5_{rrcoun};
  Saved<Global> s6_{global};
};

TEST_F(Materials, NumberingAppendsRedefinesAndRefusesGaps) {
  // The next free number, given explicitly or left to the reader.
  EXPECT_EQ(material({26, 55.845, 7.874, 26}, "STEEL"), 0);
  EXPECT_EQ(qvzmat.nmat, 26);
  EXPECT_EQ(chqvzm.matnam(26), "STEEL");
  EXPECT_EQ(material({6, 12.0, 1.7, 0}, "  GRAPH"), 0); // leading blanks dropped
  EXPECT_EQ(qvzmat.nmat, 27);
  EXPECT_EQ(chqvzm.matnam(27), "GRAPH");
  // An existing slot is redefined silently, its radiation length cleared.
  qvzmat.x0rad(12) = 1.43;
  EXPECT_EQ(material({29, 63.5, 8.9, 12}, "CU-OFHC"), 0);
  EXPECT_EQ(qvzmat.nmat, 27);
  EXPECT_EQ(chqvzm.matnam(12), "CU-OFHC");
  EXPECT_EQ(qvzmat.x0rad(12), 0);
  EXPECT_EQ(dpdxcm.gaspfl(12), 0);
  EXPECT_EQ(listing(), "");
  // A gap in the numbering stops the run.
  EXPECT_NE(material({1, 1, 1, 30}, "GAP"), 0);
  EXPECT_EQ(stop_message_, "STOP: VORAN ABORTED");
  const std::string m2 =
      "\n  !!!! Input material GAP      number changed from     30 to     28 !!!!\n";
  EXPECT_NE(listing().find(m2), std::string::npos);
  EXPECT_NE(errors().find(m2), std::string::npos);
  EXPECT_NE(listing().find("Abort called from  MATCRD reason NON SEQUENTIAL MATERIAL NUMBER"),
            std::string::npos);
}

TEST_F(Materials, BlackHoleAndVacuumCannotBeRedefined) {
  for (int m : {1, 2}) EXPECT_EQ(material({6, 12, 2, static_cast<double>(m)}, "X"), 0);
  EXPECT_EQ(material({6, 12, 2, 0}, "VACUUM"), 0); // found by name
  EXPECT_EQ(chqvzm.matnam(1), "BLCKHOLE");
  EXPECT_EQ(chqvzm.matnam(2), "VACUUM");
  EXPECT_EQ(qvzmat.ztar(2), 0);
  EXPECT_EQ(qvzmat.nmat, 25);
  std::string expect;
  for (int m : {1, 2, 2})
    expect += "\n  !!!! Attempt to redefine material    " + std::to_string(m) + " ignored !!!!\n\n";
  EXPECT_EQ(listing(), expect);
}

TEST_F(Materials, NameBasedCardRedefinesTheMaterialOfThatName) {
  // A second LEAD without a number redefines material 17; a dense card clears a gas pressure.
  dpdxcm.gaspfl(17) = 3;
  EXPECT_EQ(material({82, 207.2, 11.0, 0}, "LEAD"), 0);
  EXPECT_EQ(qvzmat.nmat, 25);
  EXPECT_EQ(qvzmat.rho(17), 11.0);
  EXPECT_EQ(dpdxcm.gaspfl(17), 0);
  EXPECT_EQ(listing(), "\n  !!!! Material n.   17 name LEAD     redefined !!!!\n\n"
                       "\n  !!!! Gas pressure for material n.   17 name LEAD     reset to no gas"
                       " !!!!\n\n");
  // Without name-based input the same card appends a material and warns of nothing.
  global.lnminp = false;
  EXPECT_EQ(material({82, 207.2, 11.0, 0}, "LEAD"), 0);
  EXPECT_EQ(qvzmat.nmat, 26);
}

TEST_F(Materials, SharedNamesAreReportedWithTheNumberThatAnswers) {
  EXPECT_EQ(material({82, 207.2, 11.35, 26}, "LEAD"), 0);
  const std::string m7 =
      "\n  !!!! Materials n.   17(LEAD    ) and n.   26(LEAD    ) share the same "
      "name, n.   17 will be used for all name based inputs !!!!\n\n";
  EXPECT_EQ(listing(), m7);
  EXPECT_EQ(errors(), m7);
}

TEST_F(Materials, AtomicNumberMustBeWholeFrom0To100) {
  struct Case {
    double z, a;
    int status;  // 0: accepted
    double amss; // stored atomic weight
  };
  const Case cases[] = {
      {0, 18.0, 0, 18.0},     // a compound keeps what is given
      {26, 0, 0, 0},          // taken from the isotopes later
      {26, 40.0, 0, 0},       // too small for Z = 26 (1.8 * 25 = 45)
      {26, 55.8, 0, 55.8},    //
      {100, 257.1, 0, 257.1}, //
      {26.5, 55.8, 1, -1},    // fractional
      {101, 258.0, 1, -1},    // beyond the element tables
      {-1, 1.008, 1, -1},     // a sign slip
      {-15, 31.0, 1, -1},     //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    const int status = material({c.z, c.a, 7.0, 11}, "IRON");
    EXPECT_EQ(status != 0, c.status != 0);
    if (c.status == 0) { EXPECT_EQ(qvzmat.amss(11), c.amss); }
  }
  EXPECT_NE(errors().find("\n  !!!! A fractional or nonsense atomic number    26.50 has been input "
                          "for material #     11 !!!!\n"),
            std::string::npos);
  EXPECT_NE(errors().find("Abort called from MATCRD reason FRACTIONAL Z MATERIAL"),
            std::string::npos);
  EXPECT_NE(errors().find("\n  !!!! A fractional or nonsense atomic number    -1.00 has been input "
                          "for material #     11 !!!!\n  !!!! WHAT(1) of MATERIAL IRON     is the "
                          "atomic number Z, a whole number from 0 (a compound) to 100 !!!!\n"),
            std::string::npos)
      << errors();
  EXPECT_NE(errors().find("Abort called from MATCRD reason ATOMIC NUMBER OUTSIDE 0..100"),
            std::string::npos);
}

TEST_F(Materials, GasPressureFollowsDensityAndName) {
  // Hydrogen at twice its density: twice the pressure; at four times: no longer a gas.
  EXPECT_EQ(material({1, 1.00794, 2 * 8.37e-5, 3}, "HYDROGEN"), 0);
  EXPECT_DOUBLE_EQ(dpdxcm.gaspfl(3), 2.0);
  EXPECT_EQ(material({1, 1.00794, 8 * 8.37e-5, 3}, "HYDROGEN"), 0);
  EXPECT_EQ(dpdxcm.gaspfl(3), 0);
  // A light new material is a gas at one atmosphere.
  EXPECT_EQ(material({10, 20.18, 0.005, 0}, "NEON"), 0);
  EXPECT_EQ(dpdxcm.gaspfl(26), 1);
  // Another element in a gas slot clears the pressure; a light material under another name
  // becomes a gas at one atmosphere.
  dpdxcm.gaspfl(20) = 2;
  EXPECT_EQ(material({36, 83.8, 3.0, 20}, "ARGON"), 0);
  EXPECT_EQ(dpdxcm.gaspfl(20), 0);
  dpdxcm.gaspfl(7) = 2;
  EXPECT_EQ(material({7, 14.0, 0.002, 7}, "N2GAS"), 0);
  EXPECT_EQ(dpdxcm.gaspfl(7), 1);
  // The name is compared as it stands on the card: " OXYGEN" is not the slot's "OXYGEN".
  dpdxcm.gaspfl(8) = 2;
  EXPECT_EQ(material({8, 16.0, 0.0013, 8}, " OXYGEN"), 0);
  EXPECT_EQ(dpdxcm.gaspfl(8), 1);
}

TEST_F(Materials, AlternateMaterialAndMassNumber) {
  dpdxcm.maltmt(11) = 5;
  EXPECT_EQ(material({26, 55.8, 7.8, 11, 1, -56}, "IRON"), 0);
  EXPECT_EQ(dpdxcm.maltmt(11), 5); // 0..2 leave it
  EXPECT_EQ(qvzmat.mssnum(11), 56);
  EXPECT_EQ(material({26, 55.8, 7.8, 11, 12}, "IRON"), 0);
  EXPECT_EQ(dpdxcm.maltmt(11), 12);
  EXPECT_EQ(material({26, 55.8, 7.8, 11, -1}, "IRON"), 0);
  EXPECT_EQ(dpdxcm.maltmt(11), 0);
  for (double alt : {3.5, 711.0}) {
    SCOPED_TRACE(alt);
    EXPECT_NE(material({26, 55.8, 7.8, 11, alt}, "IRON"), 0);
  }
  EXPECT_NE(
      errors().find("\n  !!!! A fractional or nonsense alternate material     3.50 number has "
                    "been input for material #     11 !!!!\n"),
      std::string::npos);
}

TEST_F(Materials, AMaterialBeyondTheTableStopsTheRun) {
  qvzmat.nmat = 710;
  for (double number : {0.0, 711.0}) {
    SCOPED_TRACE(number);
    EXPECT_NE(material({6, 12, 2, number}, "EXTRA"), 0);
    EXPECT_EQ(qvzmat.nmat, 710);
  }
  EXPECT_NE(errors().find("MATERIAL card EXTRA   : more than  710 materials requested"),
            std::string::npos);
  EXPECT_NE(listing().find("Abort called from MATCRD reason TOO MANY MATERIALS (MXXMDF)"),
            std::string::npos);
}

TEST_F(Materials, MatPropRangesAndPropertySets) {
  // No range: material 3 only.
  EXPECT_EQ(run(mtpcrd, {2.5, 0, 0}, ""), 0);
  EXPECT_EQ(dpdxcm.gaspfl(3), 2.5);
  EXPECT_EQ(dpdxcm.gaspfl(4), 1);
  // Range with a step; METAL on 26, 28, 30.
  EXPECT_EQ(run(mtpcrd, {0, 0, 0, 26, 30, 2}, "METAL"), 0);
  for (int m = 25; m <= 31; ++m) EXPECT_EQ(qvzmat.imetal(m), m % 2 == 0 && m >= 26 ? 1 : 0) << m;
  EXPECT_EQ(run(mtpcrd, {0, 0, 0, 28, 28}, "NOMETAL"), 0);
  EXPECT_EQ(qvzmat.imetal(28), -1);
  // Negative values: pressure reset to 0, density ratio back to 1, potential reset to 0.
  dpdxcm.rhorfl(10) = 0.8;
  dpdxcm.avionp(10) = 160;
  EXPECT_EQ(run(mtpcrd, {-1, -1, -1, 10}, ""), 0);
  EXPECT_EQ(dpdxcm.gaspfl(10), 0);
  EXPECT_EQ(dpdxcm.rhorfl(10), 1);
  EXPECT_EQ(dpdxcm.avionp(10), 0);
  // Displacement threshold in eV, negative for the default 30 eV.
  EXPECT_EQ(run(mtpcrd, {25, 0, 0, 11}, "DPA-ENER"), 0);
  EXPECT_DOUBLE_EQ(qvzmat.dmgene(11), 2.5e-8);
  EXPECT_EQ(run(mtpcrd, {-1, 0, 0, 11}, "DPA-ENER"), 0);
  EXPECT_DOUBLE_EQ(qvzmat.dmgene(11), 3e-8);
  EXPECT_EQ(run(mtpcrd, {0, 5, 5, 11}, "DPA-ENER"), 0); // the other WHATs are ignored
  EXPECT_DOUBLE_EQ(qvzmat.dmgene(11), 3e-8);
  EXPECT_EQ(dpdxcm.rhorfl(11), 1);
  // Low-energy neutron temperatures.
  EXPECT_EQ(run(mtpcrd, {-2, 50, -5, 12}, "LOWNTEMP"), 0);
  EXPECT_EQ(lowneu.tmrtln(12), 1);
  EXPECT_EQ(lowneu.igtmrt(12), 35);
  EXPECT_EQ(lowneu.tmnmln(12), -1);
  EXPECT_EQ(run(mtpcrd, {1.2, -3, 293, 12}, "LOWNTEMP"), 0);
  EXPECT_EQ(lowneu.tmrtln(12), 1.2);
  EXPECT_EQ(lowneu.igtmrt(12), 0);
  EXPECT_EQ(lowneu.tmnmln(12), 293);
  // User medium hook.
  EXPECT_EQ(run(mtpcrd, {1, 0, 0, 13, 14}, "USERDIRE"), 0);
  EXPECT_TRUE(rrcoun.lmducl(13) && rrcoun.lmducl(14));
  EXPECT_EQ(run(mtpcrd, {-1, 0, 0, 14}, "USERDIRE"), 0);
  EXPECT_FALSE(rrcoun.lmducl(14));
  // An empty range does nothing; a range past the table stops the run.
  EXPECT_EQ(run(mtpcrd, {9, 0, 0, 20, 15}, ""), 0);
  EXPECT_EQ(dpdxcm.gaspfl(20), 1);
  EXPECT_NE(run(mtpcrd, {1, 0, 0, 700, 720}, ""), 0);
  EXPECT_NE(errors().find("MAT-PROP card: material      720 is beyond the  710 materials"),
            std::string::npos);
  EXPECT_EQ(run(mtpcrd, {1, 0, 0, 700, 719, 20}, ""), 0); // visits 700 only
}

TEST_F(Materials, SternheimerParametersByMaterialNumberInSdum) {
  struct Case {
    std::string_view sdum;
    int material; // 0: the card is ignored
  };
  const Case cases[] = {{"12", 12}, {"12.0", 12}, {"  7", 7}, {"COPPER", 0}, {"", 0}, {"-3", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sdum));
    dpdxcm = Dpdxcm{};
    EXPECT_EQ(run(strncr, {4.4190, 0.0254, 3.2792, 0.14339, 2.9044, 0.08}, c.sdum), 0);
    for (int m = 1; m <= 30; ++m) {
      const bool set = m == c.material;
      EXPECT_EQ(dpdxcm.ccster(m), set ? -4.4190 : 0) << m;
      EXPECT_EQ(dpdxcm.xoster(m), set ? 0.0254 : 0) << m;
      EXPECT_EQ(dpdxcm.d0ster(m), set ? 0.08 : 0) << m;
    }
  }
  // WHAT(1) not given: nothing stored.
  dpdxcm = Dpdxcm{};
  EXPECT_EQ(run(strncr, {0, 0.0254, 3.2792}, "12"), 0);
  EXPECT_EQ(dpdxcm.xoster(12), 0);
  EXPECT_NE(run(strncr, {4.4}, "711"), 0);
  EXPECT_NE(errors().find("STERNHEI card: material      711 is beyond the  710 materials"),
            std::string::npos);
}

// A set whose branches do not meet at X0, or whose values leave the span the formula takes, is
// refused before anything is stored; the published sets of gases, insulators and conductors run.
TEST_F(Materials, SternheimerSetsThatAreNoDensityEffectStop) {
  struct Case {
    const char* what;
    std::array<double, 6> w; // C, X0, X1, a, m, delta0
    const char* refusal;     // nullptr: accepted
  };
  const Case cases[] = {
      {"water", {3.5017, 0.2400, 2.8004, 0.09116, 3.4773, 0}, nullptr},
      {"hydrogen gas", {9.5835, 1.8639, 3.2718, 0.14092, 5.7273, 0}, nullptr},
      {"aluminium", {4.2395, 0.1708, 3.0127, 0.08024, 3.6345, 0.12}, nullptr},
      {"lead", {6.2018, 0.3776, 3.8073, 0.09359, 3.1608, 0.14}, nullptr},
      {"water, X1 = 8", {3.502, 0.24, 8, 0.0912, 3.477, 0}, "X1 = WHAT(3) = 2.8003 makes it so"},
      {"water, X1 = 5", {3.502, 0.24, 5, 0.0912, 3.477, 0}, "the middle branch gives delta ="},
      {"water, delta0 = 1", {3.502, 0.24, 2.8004, 0.0912, 3.477, 1}, "delta0 = WHAT(6) gives 1"},
      {"water, delta0 = 1e8", {3.502, 0.24, 2.8004, 0.0912, 3.477, 1e8}, "within 0 .. 1"},
      // Branches that meet at X0, but at a density effect of 100, or one that turns negative.
      {"water, delta0 = 100 met", {3.502, 0.24, 2.8004, 3.895, 3.477, 100}, "within 0 .. 1"},
      {"water, C = 20 met", {20, 0.24, 2.8004, 0.7187, 3.477, 0}, "it is never negative"},
      {"X0 above X1", {3.502, 2.9, 2.8, 0.0912, 3.477, 0}, "with X0 < X1"},
      {"X1 beyond 20", {3.502, 0.24, 25, 0.0912, 3.477, 0}, "within -20 .. 20"},
      {"a = 0", {3.502, 0.24, 2.8, 0, 3.477, 0}, "a = WHAT(4) must lie above 0"},
      {"m = 0", {3.502, 0.24, 2.8, 0.0912, 0, 0}, "m = WHAT(5) must lie above 0"},
      {"m = 1e300", {3.502, 0.24, 2.8, 0.0912, 1e300, 0}, "m = WHAT(5) must lie above 0"},
      {"C = 1e30", {1e30, 0.24, 2.8, 0.0912, 3.477, 0}, "C = WHAT(1) must lie within"},
      {"X0 not finite", {3.502, std::nan(""), 2.8, 0.0912, 3.477, 0}, "finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dpdxcm = Dpdxcm{};
    errors();
    double what[6];
    std::copy(c.w.begin(), c.w.end(), what);
    const int st = status([&] { strncr(what, "7"); });
    if (!c.refusal) {
      EXPECT_EQ(st, 0);
      EXPECT_EQ(dpdxcm.xester(7), c.w[2]);
      continue;
    }
    EXPECT_NE(st, 0);
    EXPECT_NE(errors().find(c.refusal), std::string::npos);
    EXPECT_EQ(dpdxcm.ccster(7), 0) << "stored before the check";
  }
}

} // namespace
} // namespace voran
