#include "input/compounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/compound_setup.hpp"
#include "input/known_compounds.hpp"
#include "input/materials.hpp"
#include "input/reader_support.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/isotop.hpp"
#include "records/knwncm.hpp"
#include "records/qvzmat.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kH = 1.00794, kO = 15.9994, kC = 12.0107;

struct Pair {
  double f, m;
};

class Compounds : public test::ReaderTest {
protected:
  void SetUp() override {
    ReaderTest::SetUp();
    qvzmat = Qvzmat{};
    chqvzm = Chqvzm{};
    qvzcmp = Qvzcmp{};
    cmpsav = Cmpsav{};
    kwcsav = Kwcsav{};
    knwncm = Knwncm{};
    test::load_nuclear_data();
  }

  // A COMPOUND card; returns lexit.
  bool compound(std::vector<Pair> pairs, std::string_view name) {
    double what[6] = {};
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      what[2 * k] = pairs[k].f;
      what[2 * k + 1] = pairs[k].m;
    }
    bool lexit = false;
    cmpcrd(what, name, lexit);
    return lexit;
  }
  // Appends a material the way a MATERIAL card does.
  int define(std::string_view name, double z, double a, double rho) {
    const int m = ++qvzmat.nmat;
    chqvzm.matnam(m) = name;
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.rho(m) = rho;
    return m;
  }
  // Runs the set-up; returns the stop status (0 when it returned).
  int setup() {
    return status([] { stpcmp(); });
  }
  // Slot j of compound material m, counted from 1.
  static int slot(int m, int j) { return qvzmat.icomp(m) + j - 1; }
  // Atom share of slot j of compound m.
  static double share(int m, int j) {
    const int k = slot(m, j);
    return qvzcmp.sumacn(k) - (j > 1 ? qvzcmp.sumacn(k - 1) : 0.0);
  }

  Saved<Qvzmat> s1_{qvzmat};
  Saved<Chqvzm> s2_{chqvzm};
  Saved<Qvzcmp> s3_{qvzcmp};
  Saved<Cmpsav> s4_{cmpsav};
  Saved<Kwcsav> s5_{kwcsav};
  Saved<Knwncm> s6_{knwncm};
  Saved<Dpdxcm> s7_{dpdxcm};
  Saved<Isotop> s8_{isotop};
  Saved<Global> s9_{global};
};

// ---- The COMPOUND card ---------------------------------------------------------------------

TEST_F(Compounds, CardsRecordPairsInCompoundBlocks) {
  EXPECT_FALSE(compound({{2, 3}, {1, 8}}, "WATER"));
  EXPECT_FALSE(compound({{0, 0}, {-0.7, 7}, {-0.3, 8}}, "  GAS")); // empty pair skipped
  EXPECT_FALSE(compound({{0, 0}, {0, 0}, {0, 0}}, "IGNORED"));     // nothing recorded
  EXPECT_FALSE(compound({{1, 6}}, "WATER"));                       // continuation
  const auto& s = cmpsav;
  ASSERT_EQ(s.ncmpsv, 2);
  EXPECT_EQ(s.kcmcsv, 5);
  EXPECT_EQ(s.cmnmsv(1), "WATER");
  EXPECT_EQ(s.cmnmsv(2), "GAS");
  EXPECT_EQ(s.ic0csv(1), 1);
  EXPECT_EQ(s.iclcsv(1), 3);
  EXPECT_EQ(s.ic0csv(2), 4); // moved up by the continuation
  EXPECT_EQ(s.iclcsv(2), 2);
  const Pair want[] = {{2, 3}, {1, 8}, {1, 6}, {-0.7, 7}, {-0.3, 8}};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(s.frcmsv(j), want[j - 1].f) << j;
    EXPECT_EQ(s.mtcmsv(j), want[j - 1].m) << j;
  }
  EXPECT_EQ(listing(), "");
}

TEST_F(Compounds, NonsenseCardsAreRejectedWithTheOffendingPair) {
  struct Case {
    std::vector<Pair> pairs;
    std::string_view name;
    std::string_view shown; // fraction and medium of the message
  };
  const Case cases[] = {
      {{{-0.7, 3}, {0.3, 8}}, "MIX", "  0.300000000000000     of medium        8"},
      {{{0.5, -3}}, "MIX", "  0.500000000000000     of medium       -3"},
      {{{-0.5, -3}, {-0.5, 8}}, "MIX", " -0.500000000000000     of medium        8"},
      {{{1.0, 0}}, "MIX", "   1.00000000000000     of medium        0"},
      {{{0, 8}}, "MIX", "   0.00000000000000     of medium        8"},
      {{{1, 3}, {1, 2}}, "MIX", "   1.00000000000000     of medium        2"},
      {{{1, 3}}, "", "   1.00000000000000     of medium        3"},
      {{{1, 3}}, "VACUUM", "   1.00000000000000     of medium        3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown));
    cmpsav = Cmpsav{};
    EXPECT_TRUE(compound(c.pairs, c.name));
    EXPECT_EQ(cmpsav.ncmpsv, 0);
    const rt::FixedString<8> name(c.name);
    const std::string msg = "\n\n *** Nonsense compound card, fraction" + std::string(c.shown) +
                            " for compound " + name.str() + " ***\n *** Execution terminated ***\n";
    EXPECT_NE(listing().find(msg), std::string::npos);
    EXPECT_NE(errors().find(msg), std::string::npos);
  }
  // Volume fractions are accepted; a continuation of another kind is rejected with its last
  // pair.
  cmpsav = Cmpsav{};
  EXPECT_FALSE(compound({{-0.5, -3}, {-0.5, -8}}, "VOL"));
  EXPECT_TRUE(compound({{-0.5, -6}, {-1, 7}}, "VOL"));
  EXPECT_NE(listing().find("fraction  -1.00000000000000     of medium        7 for compound VOL"),
            std::string::npos);
  EXPECT_EQ(cmpsav.iclcsv(1), 2);
}

TEST_F(Compounds, ListLimitsStopTheRunAtTheCard) {
  // 2400 slots in all.
  cmpsav.lfirst = false;
  cmpsav.kcmcsv = 2399;
  EXPECT_TRUE(compound({{1, 3}, {1, 8}}, "BIG"));
  const std::string msg = "\n\n *** Too many compound cards. Increase the Icomax (and maybe Mxxmdf)"
                          " ***\n *** parameters inside include DIMPAR ***\n";
  EXPECT_EQ(listing(), msg);
  EXPECT_EQ(errors(), msg);
  EXPECT_FALSE(compound({{1, 3}}, "FITS"));
  EXPECT_EQ(cmpsav.kcmcsv, 2400);
  // 710 compounds.
  cmpsav = Cmpsav{};
  for (int c = 1; c <= 710; ++c) { ASSERT_FALSE(compound({{1, 3}}, "C" + std::to_string(c))); }
  int status = 0;
  try {
    compound({{1, 3}}, "C711");
  } catch (const rt::Stop& stop) { status = stop.status; }
  EXPECT_NE(status, 0);
  EXPECT_EQ(cmpsav.ncmpsv, 710);
  EXPECT_NE(listing().find("Abort called from CMPCRD reason TOO MANY COMPOUNDS (MXXMDF)"),
            std::string::npos);
  EXPECT_NE(errors().find(" *** COMPOUND card C711    : more than  710 compounds, the compound"
                          " list is full ***"),
            std::string::npos);
  EXPECT_FALSE(compound({{2, 8}}, "C710")); // a continuation still fits
}

// ---- The set-up at START -------------------------------------------------------------------

TEST_F(Compounds, WaterByAtomsAndByMassGivesTheSamePartialDensities) {
  const int w1 = define("WATER", 0, 0, 1.0);
  const int w2 = define("WATERM", 0, 0, 1.0);
  compound({{2, 3}, {1, 8}}, "WATER");
  compound({{-0.1119, 3}, {-0.8881, 8}}, "WATERM");
  ASSERT_EQ(setup(), 0);
  const double h = 2 * kH / (2 * kH + kO);
  ASSERT_EQ(qvzcmp.icompl(w1), 2);
  EXPECT_EQ(qvzmat.icomp(w1), 1);
  EXPECT_EQ(qvzmat.icomp(w2), 3);
  EXPECT_EQ(qvzcmp.matnum(slot(w1, 1)), 3);
  EXPECT_EQ(qvzcmp.matnum(slot(w1, 2)), 8);
  EXPECT_NEAR(qvzcmp.contnt(slot(w1, 1)), h, 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(w1, 2)), 1 - h, 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(w1, 1)), 0.1119, 5e-5);
  EXPECT_NEAR(qvzcmp.sumacn(slot(w1, 1)), 2.0 / 3.0, 1e-15);
  EXPECT_EQ(qvzcmp.sumacn(slot(w1, 2)), 1.0);
  EXPECT_NEAR(qvzcmp.aocmbc(slot(w1, 1)), 0.60221367 * h / kH, 1e-15);
  EXPECT_NEAR(qvzcmp.eocmbc(slot(w1, 2)), 8 * 0.60221367 * (1 - h) / kO, 1e-15);
  EXPECT_TRUE(qvzmat.lcmpnd(w1));
  EXPECT_EQ(qvzmat.imetal(w1), -1);
  // By mass: the input fractions times the density, to input precision.
  EXPECT_NEAR(qvzcmp.contnt(slot(w2, 1)), 0.1119, 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(w2, 2)), 0.8881, 1e-15);
  EXPECT_NEAR(qvzcmp.sumacn(slot(w2, 1)), 2.0 / 3.0, 1e-4);
  EXPECT_FALSE(qvzmat.lcmpnd(w2));
  EXPECT_EQ(cmpsav.ncmpsv, 0); // the list is consumed
  EXPECT_EQ(listing(), "");
}

// The cards of the water deck: MATERIAL 0. 0. 1.0 26. 0. 0. WATER and
// COMPOUND 2. 3. 1. 8. 0. 0. WATER, resolved by the START step.
TEST_F(Compounds, WaterDeckFromItsCards) {
  const double material[] = {0, 0, 1.0, 26, 0, 0};
  const double water[] = {2, 3, 1, 8, 0, 0};
  bool lexit = false;
  matcrd(material, "WATER");
  cmpcrd(water, "WATER", lexit);
  ASSERT_FALSE(lexit);
  compnd();
  ASSERT_EQ(qvzmat.icomp(26), 1);
  ASSERT_EQ(qvzcmp.icompl(26), 2);
  EXPECT_EQ(std::round(qvzcmp.contnt(1) * 1e4) / 1e4, 0.1119);
  EXPECT_EQ(std::round(qvzcmp.contnt(2) * 1e4) / 1e4, 0.8881);
  EXPECT_NEAR(qvzcmp.sumacn(1), 2.0 / 3.0, 1e-15);
  EXPECT_EQ(qvzcmp.sumacn(2), 1.0);
  EXPECT_EQ(qvzmat.imetal(3), -1);
  EXPECT_EQ(qvzmat.imetal(11), 1); // iron, from the element data read at START
}

TEST_F(Compounds, RepeatedElementsShareOneSlot) {
  const int m = define("CCC", 0, 0, 2.0);
  compound({{1, 6}, {2, 6}, {1, 3}}, "CCC");
  compound({{3, 6}}, "CCC");
  ASSERT_EQ(setup(), 0);
  ASSERT_EQ(qvzcmp.icompl(m), 2);
  EXPECT_NEAR(share(m, 1), 6.0 / 7.0, 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(m, 1)) + qvzcmp.contnt(slot(m, 2)), 2.0, 1e-15);
}

TEST_F(Compounds, CompoundsOfCompoundsWaitForTheirComponents) {
  // B's card comes first and names A: the first pass postpones B, the second processes it.
  const int b = define("B", 0, 0, 1.0);
  const int a = define("A", 0, 0, 1.0);
  const int v = define("VOLMIX", 0, 0, 1.5);
  compound({{1, static_cast<double>(a)}, {2, 3}}, "B");
  compound({{-0.5, -static_cast<double>(a)}, {-0.5, -6}}, "VOLMIX");
  compound({{2, 3}, {1, 8}}, "A");
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(qvzmat.icomp(a), 1);
  EXPECT_EQ(qvzmat.icomp(b), 3); // after A's slots
  EXPECT_EQ(qvzmat.icomp(v), 5);
  // One molecule of A and two hydrogen atoms: 8/3 H for 1/3 O.
  ASSERT_EQ(qvzcmp.icompl(b), 2);
  EXPECT_EQ(qvzcmp.matnum(slot(b, 1)), 3);
  EXPECT_NEAR(share(b, 1), 8.0 / 9.0, 1e-15);
  EXPECT_TRUE(qvzmat.lcmpnd(b));
  // Half a volume of A (1 g/cm3) and half of carbon (2 g/cm3) in 1.5 g/cm3.
  ASSERT_EQ(qvzcmp.icompl(v), 3);
  const double h = 2 * kH / (2 * kH + kO);
  EXPECT_NEAR(qvzcmp.contnt(slot(v, 1)), 0.5 * h, 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(v, 2)), 0.5 * (1 - h), 1e-15);
  EXPECT_NEAR(qvzcmp.contnt(slot(v, 3)), 1.0, 1e-15);
  EXPECT_EQ(qvzcmp.matnum(slot(v, 3)), 6);
  EXPECT_EQ(qvzcmp.sumacn(slot(v, 3)), 1.0);
  const double atoms = 0.5 * h / kH + 0.5 * (1 - h) / kO + 1.0 / kC;
  EXPECT_NEAR(share(v, 3), (1.0 / kC) / atoms, 1e-15);
}

TEST_F(Compounds, AttachedToTheLowerNumberedMaterialOfItsName) {
  const int m1 = define("DUP", 0, 0, 1.0);
  const int m2 = define("DUP", 0, 0, 2.0);
  compound({{1, 3}}, "DUP");
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(qvzmat.icomp(m1), 1);
  EXPECT_EQ(qvzmat.icomp(m2), 0);
}

TEST_F(Compounds, MetalFlagsOfElementsAndCompounds) {
  // Iron carbide: three metal atoms in four. Dense it is a metal, thin it is not; a flag set
  // on the card stays.
  const int dense = define("FE3C", 0, 0, 8.5);
  const int thin = define("FE3CFOAM", 0, 0, 0.3);
  const int kept = define("FE3CNOM", 0, 0, 8.5);
  qvzmat.imetal(kept) = -1;
  qvzmat.imetal(11) = -1; // replaced by the element's own flag
  for (auto name : {"FE3C", "FE3CFOAM", "FE3CNOM"}) compound({{3, 11}, {1, 6}}, name);
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(qvzmat.imetal(11), 1);
  EXPECT_EQ(qvzmat.imetal(8), -1);
  EXPECT_EQ(qvzmat.imetal(dense), 1);
  EXPECT_EQ(qvzmat.imetal(thin), -1);
  EXPECT_EQ(qvzmat.imetal(kept), -1);
}

TEST_F(Compounds, PlaceholdersAreCompletedFromTheKnownCompounds) {
  // A placeholder used as a component, and one used only by a region.
  const int air = inmkwc("AIR");
  const int let = define("WATER", 0, 0, 1.0);
  qvzmat.ztar(let) = -let;
  const int mix = define("MIX", 0, 0, 0.5);
  compound({{-0.5, static_cast<double>(air)}, {-0.5, 3}}, "MIX");
  ASSERT_EQ(setup(), 0);
  EXPECT_EQ(qvzmat.ztar(air), 0);
  EXPECT_EQ(qvzmat.ztar(let), 0);
  EXPECT_EQ(qvzcmp.icompl(air), 4);
  EXPECT_EQ(qvzcmp.icompl(let), 2);
  EXPECT_EQ(qvzmat.icomp(mix), qvzmat.icomp(air) + 4); // after AIR's slots
  EXPECT_EQ(qvzmat.icomp(let), qvzmat.icomp(mix) + qvzcmp.icompl(mix));
  // Half the mass is hydrogen.
  EXPECT_NEAR(qvzcmp.contnt(slot(mix, qvzcmp.icompl(mix))), 0.25, 1e-15);
  const std::string s2 = " *** Material AIR      (#     26 automatically guessed by VORAN, please"
                         " check its correctness ***\n";
  const std::string s3 = " *** Material WATER    (#     27 automatically guessed by VORAN, please"
                         " check its correctness ***\n";
  EXPECT_EQ(listing(), "\n\n" + s2 + "\n\n\n" + s3 + "\n");
}

TEST_F(Compounds, ACompoundThatContainsItselfStopsTheRun) {
  // Directly.
  const int a = define("SELF", 0, 0, 1.0);
  compound({{1, 3}, {1, static_cast<double>(a)}}, "SELF");
  EXPECT_NE(setup(), 0);
  EXPECT_EQ(stop_message_, "STOP: VORAN ABORTED");
  EXPECT_NE(errors().find("\n\n *** Compound SELF     contains itself, directly or through other "
                          "compounds:\n *** SELF -> SELF\n *** Execution terminated ***\n"),
            std::string::npos);
  EXPECT_NE(listing().find("Abort called from STPCMP reason COMPOUND CONTAINS ITSELF"),
            std::string::npos);
}

TEST_F(Compounds, ALoopThroughOtherCompoundsIsNamed) {
  const int d = define("D", 0, 0, 1.0);
  const int a = define("A", 0, 0, 1.0);
  const int b = define("B", 0, 0, 1.0);
  const int c = define("C", 0, 0, 1.0);
  const int ok = define("OK", 0, 0, 1.0);
  compound({{1, static_cast<double>(a)}}, "D"); // waits for the loop without being in it
  compound({{1, 3}, {1, static_cast<double>(b)}}, "A");
  compound({{1, static_cast<double>(ok)}, {1, static_cast<double>(c)}}, "B");
  compound({{1, static_cast<double>(a)}}, "C");
  compound({{1, 8}}, "OK");
  (void)d;
  EXPECT_NE(setup(), 0);
  EXPECT_NE(listing().find(" *** Compound A        contains itself, directly or through other "
                           "compounds:\n *** A -> B -> C -> A\n"),
            std::string::npos);
  EXPECT_GT(qvzmat.icomp(ok), 0); // what could be set up was
}

TEST_F(Compounds, UnusableCompoundsStopTheRun) {
  struct Case {
    const char* what;
    std::string message; // on the listing
    std::string reason;
  };
  const Case cases[] = {
      {"no material",
       " *** No corresponding material found for compound NOMAT    ***\n"
       " *** Execution terminated ***\n",
       "NO CORR. MATERIAL FOUND"},
      {"undefined component",
       " *** Component material #    400 of compound BADCOMP  is neither"
       " an element nor a compound ***\n",
       "COMPONENT NOT AN ELEMENT OR COMPOUND"},
      {"zero density", " *** Compound NORHO    (#     26) has no mass: density ",
       "COMPOUND WITHOUT DENSITY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvzmat = Qvzmat{};
    chqvzm = Chqvzm{};
    cmpsav = Cmpsav{};
    if (c.reason == "NO CORR. MATERIAL FOUND") compound({{1, 3}}, "NOMAT");
    if (c.reason == "COMPONENT NOT AN ELEMENT OR COMPOUND") {
      define("BADCOMP", 0, 0, 1.0);
      compound({{1, 3}, {1, 400}}, "BADCOMP");
    }
    if (c.reason == "COMPOUND WITHOUT DENSITY") {
      define("NORHO", 0, 0, 0.0);
      compound({{1, 3}}, "NORHO");
    }
    EXPECT_NE(setup(), 0);
    EXPECT_NE(listing().find(c.message), std::string::npos);
    EXPECT_NE(listing().find("reason " + c.reason), std::string::npos);
  }
}

TEST_F(Compounds, MoreThanIcomaxSlotsAtStart) {
  // 700 element materials in A; B = A, C = B, D = C: 2800 slots from 703 saved pairs.
  std::vector<Pair> pairs;
  for (int k = 0; k < 700; ++k) {
    const int m = k < 23 ? 3 + k : define("E" + std::to_string(k), 1 + k % 100, 2.0 + k % 100, 1);
    pairs.push_back({1, static_cast<double>(m)});
  }
  const int a = define("A", 0, 0, 1.0);
  for (std::size_t i = 0; i < pairs.size(); i += 3) {
    std::vector<Pair> card(pairs.begin() + i, pairs.begin() + std::min(i + 3, pairs.size()));
    ASSERT_FALSE(compound(card, "A"));
  }
  int prev = a;
  for (const char* name : {"B", "C", "D"}) {
    define(name, 0, 0, 1.0);
    compound({{1, static_cast<double>(prev)}}, name);
    prev = qvzmat.nmat;
  }
  EXPECT_NE(setup(), 0);
  EXPECT_EQ(stop_message_, " CMPCRD: ICOMAX EXCEEDED");
  const std::string msg = "\n\n *** Too many compound cards. Increase the Icomax (and maybe Mxxmdf)"
                          " ***\n *** parameters inside include DIMPAR ***\n";
  EXPECT_EQ(listing(), msg);
  EXPECT_EQ(errors(), msg);
}

} // namespace
} // namespace voran
