// Residual nuclei: the store of one call (isomer split, evaporation products, fission
// fragments, the radioactive-product stack, the user hook) and the RESNUCLE estimators (card,
// storage, scoring, listing and result files).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "decay/tim1o2.hpp"
#include "input/checks_support.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/isotope_tables.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/evtflg.hpp"
#include "records/higfis.hpp"
#include "records/isotop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rdpstk.hpp"
#include "records/resnuc.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/usrsnc.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_records.hpp"
#include "scoring/scoring_entries.hpp"
#include "scoring/stprnc.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {

// The user hook of the residual nuclei, recording its calls while a test asks for it.
struct HookCall {
  int iz, ia, is;
  double w;
  int icall;
};
std::vector<HookCall> rnc_calls;
void usrrnc(const int& iz, const int& ia, const int& is, const double&, const double&,
            const double&, const int&, const double& wee, const int& icall) {
  rnc_calls.push_back({iz, ia, is, wee, icall});
}

namespace {

using test::binary_records;
using test::drain;
using test::field;

// Nuclides of the isomer table with exactly n isomers.
std::pair<int, int> nuclide_with_isomers(int n) {
  const Isotop& t = isotop;
  for (int a = 1; a <= isotopdim::namsmx; ++a)
    for (int m = t.inwism(a - 1) + 1; m <= t.inwism(a); ++m) {
      const int z = t.izwism(m);
      int count = 0;
      for (int j = t.inwism(a - 1) + 1; j <= t.inwism(a); ++j) count += t.izwism(j) == z;
      if (count == n) return {a, z};
    }
  return {0, 0};
}

double half_life(int a, int z, int s) {
  int k = 0, j1 = 0, j2 = 0;
  double t12 = 0, exm = 0;
  ismrch(a, z, s, k, t12, exm, j1, j2);
  return k > 0 ? t12 : -1;
}

class ResidualStore : public ::testing::Test {
protected:
  void SetUp() override {
    test::load_nuclear_data();
    rsnccm = Rsnccm{};
    rdpstk.nprdpr = 0;
    rnc_calls.clear();
    scexfl.lufrnc = 1;
  }
  void residual(int a, int z, double ek = 0) {
    resnuc.ibres = a;
    resnuc.icres = z;
    resnuc.ismres = 0;
    resnuc.ihyres = 0;
    resnuc.ekres = ek;
    resnuc.amnres = a * 0.9312389069362119;
    resnuc.pxres = resnuc.pyres = 0;
    resnuc.pzres = resnuc.ptres = ek > 0 ? std::sqrt(ek * (ek + 2 * resnuc.amnres)) : 0;
    resnuc.ievpro = resnuc.ievdeu = resnuc.ievtri = resnuc.iev3he = resnuc.iev4he = 0;
    resnuc.lrnfss = resnuc.lfragm = false;
  }
  std::vector<std::tuple<int, int, int, double>> entries() const {
    std::vector<std::tuple<int, int, int, double>> v;
    for (int i = 1; i <= rsnccm.nprsdl; ++i)
      v.emplace_back(rsnccm.iarsdl(i), rsnccm.izrsdl(i), rsnccm.isrsdl(i), rsnccm.wersdl(i));
    return v;
  }
  test::Saved<Rdcycm> rd_{rdcycm};
  test::Saved<Resnuc> rn_{resnuc};
  test::Saved<Higfis> hf_{higfis};
  test::Saved<Scexfl> sx_{scexfl};
  test::Saved<Evtflg> ef_{evtflg};
  test::Saved<Trackr> tr_{trackr};
};

TEST_F(ResidualStore, IsomerSplitSharesTheWeightAndCallsTheHookForIsomersFirst) {
  const auto [a, z] = nuclide_with_isomers(2);
  ASSERT_GT(a, 0) << "the isomer table has a nuclide with two isomers";
  rdcycm.lismpt = true;
  rdcycm.lardcy = false;
  residual(a, z, 0.01);
  stprnc(1, 2, 3, 4, 3.0, 1100);
  using E = std::tuple<int, int, int, double>;
  EXPECT_EQ(entries(), (std::vector<E>{{a, z, 0, 1.0}, {a, z, 1, 1.0}, {a, z, 2, 1.0}}));
  ASSERT_EQ(rnc_calls.size(), 3u);
  EXPECT_EQ(rnc_calls[0].is, 1);
  EXPECT_EQ(rnc_calls[1].is, 2);
  EXPECT_EQ(rnc_calls[2].is, 0);
  EXPECT_EQ(rnc_calls[2].icall, 1100);
  // The ground state keeps the model's motion; each isomer keeps the total energy.
  EXPECT_DOUBLE_EQ(rsnccm.ekrsdl(1), 0.01);
  for (int i = 2; i <= 3; ++i) {
    int izz0 = 0;
    const double m = a * 0.9312389069362119 + 0.001 * exmazm(a, z, i - 1, true, izz0);
    EXPECT_NEAR(rsnccm.ekrsdl(i) + m, 0.01 + resnuc.amnres, 1e-12);
    const double p = std::sqrt(rsnccm.ekrsdl(i) * (rsnccm.ekrsdl(i) + 2 * m));
    EXPECT_NEAR(rsnccm.pzrsdl(i), p, 1e-12);
  }
  // At rest, every isomer entry is at rest too.
  residual(a, z, 0);
  stprnc(0, 0, 0, 1, 3.0, 1100);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(rsnccm.ekrsdl(i), 0.0);
}

TEST_F(ResidualStore, SemiAnalogueModeDrawsOneStateWithTheFullWeight) {
  const auto [a, z] = nuclide_with_isomers(2);
  rdcycm.lismpt = rdcycm.lardcy = true;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    residual(a, z);
    stprnc(0, 0, 0, 1, 3.0, 1100);
    ASSERT_EQ(rsnccm.nprsdl, 1);
    EXPECT_EQ(rsnccm.wersdl(1), 3.0);
    seen.insert(rsnccm.isrsdl(1));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(ResidualStore, Lead207IsNeverSplitAndAGivenStateIsKept) {
  rdcycm.lismpt = true;
  residual(207, 82);
  stprnc(0, 0, 0, 1, 2.0, 1100);
  using E = std::tuple<int, int, int, double>;
  EXPECT_EQ(entries(), (std::vector<E>{{207, 82, 0, 2.0}}));
  const auto [a, z] = nuclide_with_isomers(2);
  residual(a, z);
  resnuc.ismres = 2;
  stprnc(0, 0, 0, 1, 2.0, 1100);
  EXPECT_EQ(entries(), (std::vector<E>{{a, z, 2, 2.0}}));
}

TEST_F(ResidualStore, NegativeCodesAddEvaporatedNucleiAndFissionFragments) {
  residual(56, 26);
  resnuc.ievpro = 2;
  resnuc.iev4he = 1;
  stprnc(0, 0, 0, 1, 0.5, -1100);
  using E = std::tuple<int, int, int, double>;
  EXPECT_EQ(entries(),
            (std::vector<E>{{56, 26, 0, 0.5}, {1, 1, 0, 0.5}, {1, 1, 0, 0.5}, {4, 2, 0, 0.5}}));
  EXPECT_EQ(rnc_calls.size(), 4u);
  // A positive code records the residual alone.
  stprnc(0, 0, 0, 1, 0.5, 1100);
  EXPECT_EQ(rsnccm.nprsdl, 1);
  // Fission: the residual slot is empty, the fragments with A > 0 are recorded.
  residual(0, 0);
  resnuc.lrnfss = true;
  higfis.nfiss = 3;
  higfis.atfis(1) = 100.2, higfis.ztfis(1) = 40.4;
  higfis.atfis(2) = 0.0, higfis.ztfis(2) = 0.0;
  higfis.atfis(3) = 130.0, higfis.ztfis(3) = 50.0;
  higfis.ismfis(1) = higfis.ismfis(3) = 0;
  higfis.ihyfis(1) = higfis.ihyfis(3) = 0;
  stprnc(0, 0, 0, 1, 1.0, -1100);
  EXPECT_EQ(entries(), (std::vector<E>{{100, 40, 0, 1.0}, {130, 50, 0, 1.0}}));
}

TEST_F(ResidualStore, RadioactiveEntriesArePushedWithTheirReplicas) {
  ASSERT_GT(half_life(60, 27, 0), 0);
  ASSERT_LT(half_life(60, 27, 0), 1e30);
  ASSERT_GE(half_life(56, 26, 0), 1e30) << "56Fe is stable in the tables";
  rdcycm.ldordc = true;
  rdcycm.lardcy = true;
  rdcycm.nrpdcy = 4;
  trackr.atrack = 7e-9;
  trackr.ltrack = 3;
  residual(60, 27);
  stprnc(1, 2, 3, 5, 2.0, 1100);
  ASSERT_EQ(rdpstk.nprdpr, 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(rdpstk.iardpr(n), 60);
    EXPECT_EQ(rdpstk.izrdpr(n), 27);
    EXPECT_EQ(rdpstk.wtrdpr(n), 0.5);
    EXPECT_EQ(rdpstk.nrgrdp(n), 5);
    EXPECT_EQ(rdpstk.lordpr(n), 3);
    EXPECT_GE(rdpstk.agrdpr(n), 7e-9);
    EXPECT_GT(rdpstk.indrdp(n), 0);
  }
  residual(56, 26);
  stprnc(1, 2, 3, 5, 2.0, 1100);
  EXPECT_EQ(rdpstk.nprdpr, 4);
  // The daughters of a decay are recorded alone, never pushed.
  residual(60, 27);
  stprnc(1, 2, 3, 5, 2.0, 999999);
  EXPECT_EQ(rsnccm.nprsdl, 1);
  EXPECT_EQ(rdpstk.nprdpr, 4);
  // Radioactive decay off: entries and hook calls, no push.
  rdcycm.ldordc = false;
  stprnc(1, 2, 3, 5, 2.0, 1100);
  EXPECT_EQ(rsnccm.nprsdl, 1);
  EXPECT_EQ(rdpstk.nprdpr, 4);
}

TEST_F(ResidualStore, FullStackAndHypernucleiStopTheRun) {
  rdcycm.ldordc = true;
  residual(60, 27);
  rdpstk.nprdpr = Rdpstk::mxrdpr;
  const auto full = test::run([] { stprnc(0, 0, 0, 1, 1.0, 1100); });
  EXPECT_TRUE(full.stopped);
  EXPECT_NE(full.status, 0);
  const std::string listing = drain(11);
  EXPECT_NE(listing.find("Radioactive product stack exceeded in Stprnc."), std::string::npos);
  EXPECT_NE(listing.find(test::abort_lines(" STPRNC", "STACK EXCEEDED")), std::string::npos)
      << listing;
  rdpstk.nprdpr = 0;
  resnuc.ihyres = 1;
  const auto hyper = test::run([] { stprnc(0, 0, 0, 1, 1.0, 1100); });
  EXPECT_TRUE(hyper.stopped);
  EXPECT_NE(drain(11).find(test::abort_lines("STPRNC", "IIHRES != 0")), std::string::npos);
  drain(15);
}

TEST_F(ResidualStore, TooManyNucleiForOneCallStopNamingTheTable) {
  residual(56, 26);
  resnuc.ievpro = 60;
  const auto out = test::run([] { stprnc(0, 0, 0, 1, 1.0, -1100); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(drain(11).find("RSNCCM TABLE OF RESIDUAL NUCLEI FULL"), std::string::npos);
  drain(15);
}

// ---- RESNUCLE ----------------------------------------------------------------------------

class Resnucle : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    usrsnc = Usrsnc{};
    usrsch = Usrsch{};
    rsnccm = Rsnccm{};
    cexpck = Cexpck{};
    addrcm.kblnkl = 1000;
    rdcycm.lrddcy = rdcycm.lardcy = false;
    parevt.lismrs = false;
    trackr.ktrack = 0;
    // Region 1 iron, region 2 (for the every-region default) aluminium.
    qvzmat.nregs = 2;
    qvzmat.medqvz(1, 1) = 20;
    qvzmat.medqvz(2, 1) = 21;
    qvzmat.icomp(20) = qvzmat.icomp(21) = 0;
    qvzmat.ztar(20) = 26, qvzmat.amss(20) = 55.85;
    qvzmat.ztar(21) = 13, qvzmat.amss(21) = 26.98;
    ctitle.runtit = "Residual nuclei";
    ctitle.runtim = " DATE:  1/ 2/26,  TIME: 10:11:12";
    caslim.ncase = 10;
    caslim.mcase = 0;
    sumcou.weipri = 10;
  }
  void TearDown() override {
    if (addrcm.krnlst > addrcm.krnbgn && addrcm.krnlst <= addrcm.mblnmx)
      blnkcm.zero_words(addrcm.krnbgn, addrcm.krnlst);
    TempDirTest::TearDown();
  }
  static void card(std::array<double, 6> w, const std::string& sdum) {
    rsncli(w.data(), rt::FixedString<10>(sdum).view());
  }
  static void nucleus(int a, int z, int s, double w) {
    const int n = ++rsnccm.nprsdl;
    rsnccm.iarsdl(n) = a;
    rsnccm.izrsdl(n) = z;
    rsnccm.isrsdl(n) = s;
    rsnccm.wersdl(n) = w;
  }
  static double cell(int n, int z, int k) {
    return blnkcm.dget(usrsnc.kbursn(n) + long(k - 1) * usrsnc.izrhgh(n) + z);
  }
  test::Saved<Qvzmat> qm_{qvzmat};
  test::Saved<Rdcycm> rd_{rdcycm};
  test::Saved<Parevt> pe_{parevt};
  test::Saved<Trackr> tr_{trackr};
  test::Saved<Addrcm> ad_{addrcm};
};

TEST_F(Resnucle, IronRegionGetsDefaultMatrixListingAndBinaryFile) {
  card({3.0, -25.0, 0.0, 0.0, 1.0, 0.0}, "Fe-res");
  rsnset();
  EXPECT_EQ(usrsnc.izrhgh(1), 30);
  EXPECT_EQ(usrsnc.imrhgh(1), 15);
  EXPECT_EQ(usrsnc.vursnc(1), 1.0);
  EXPECT_EQ(addrcm.krnbgn % 2, 0);
  EXPECT_EQ(addrcm.kblnkl % 2, 1);
  rsnpro();
  const std::string listing = drain(11);
  EXPECT_NE(listing.find("      Max. Z:  30, Max. N-Z:  10 Min. N-Z: -4\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("   Res. nuclei n.   1  \"Fe-res    \" ,  all         products, "
                         "region n.     1\n"),
            std::string::npos)
      << listing;

  // 55Fe (N-Z = 3, k = 8) with weight 2 and nuclei at and beyond the edges of the matrix.
  nucleus(55, 26, 0, 2.0);
  nucleus(10, 5, 0, 1.0);  // N-Z = 0, k = 5
  nucleus(12, 8, 0, 1.0);  // N-Z = -4... A-2Z = -4, k = 1
  nucleus(11, 8, 0, 1.0);  // k = 0: not scored
  nucleus(80, 31, 0, 1.0); // Z = 31 > 30: not scored
  usrsrn(8, 0, 0, 0, 1, 1.0, 1100, 1, 0);
  EXPECT_EQ(cell(1, 26, 8), 2.0);
  EXPECT_EQ(cell(1, 5, 5), 1.0);
  EXPECT_EQ(cell(1, 8, 1), 1.0);
  rsnend();
  const auto recs = binary_records("fort.25");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].substr(0, 15), "Residual nuclei");
  EXPECT_EQ(field<int>(recs[0], 112 + 4), 10); // ncase
  ASSERT_EQ(recs[1].size(), 4u + 10 + 4 * 6);
  EXPECT_EQ(field<int>(recs[1], 0), 1);
  EXPECT_EQ(recs[1].substr(4, 10), "Fe-res    ");
  EXPECT_EQ(field<int>(recs[1], 14), 3);
  EXPECT_EQ(field<int>(recs[1], 26), 15);
  EXPECT_EQ(field<int>(recs[1], 30), 30);
  EXPECT_EQ(field<int>(recs[1], 34), -5);
  ASSERT_EQ(recs[2].size(), 450u * 4);
  // Yield per cm3 per primary: 2 / (1 cm3 x 10).
  EXPECT_FLOAT_EQ(field<float>(recs[2], 4 * ((8 - 1) * 30 + 26 - 1)), 0.2f);
}

TEST_F(Resnucle, CardFieldsRegionsAndKinds) {
  card({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  EXPECT_FALSE(usrsnc.lursnc);
  EXPECT_EQ(usrsnc.nursnc, 0);
  card({1, 0, 30, 20, 0, 0}, "high");    // region 1 (WHAT(5) = 0), listing unit
  card({2, 0, 30, 20, 1, 2.5}, "low");   // region 1, volume 2.5
  card({3, 0, 30, 20, -1, -4}, "every"); // every region, volume 1
  EXPECT_EQ(usrsnc.nrursn(1), 1);
  EXPECT_EQ(usrsnc.ipursn(1), 11);
  EXPECT_EQ(usrsnc.vursnc(2), 2.5);
  EXPECT_EQ(usrsnc.vursnc(3), 1.0);
  EXPECT_EQ(usrsnc.nrursn(3), -1);
  rsnset();
  drain(11);
  // An interaction of a high-energy particle in region 2, then of a low-energy neutron in
  // region 1.
  nucleus(55, 26, 0, 1.0);
  trackr.ktrack = 0;
  usrsrn(8, 0, 0, 0, 2, 1.0, 1100, 1, 0);
  trackr.ktrack = 20;
  usrsrn(8, 0, 0, 0, 1, 1.0, -1006, 1, 0);
  EXPECT_EQ(cell(1, 26, 8), 0.0); // region 2 is not its region, the neutron is low-energy
  EXPECT_EQ(cell(2, 26, 8), 1.0);
  EXPECT_EQ(cell(3, 26, 8), 2.0);
  const auto bad = test::run([] { card({4, 0, 0, 0, 0, 0}, ""); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.status, 0);
  EXPECT_EQ(bad.message, "RSNCLI-ITURSN");
}

TEST_F(Resnucle, TableAndPoolLimits) {
  for (int n = 1; n <= Usrsnc::mxursn + 1; ++n) card({1, 0, 2, 2, 1, 0}, "many");
  EXPECT_EQ(usrsnc.nursnc, Usrsnc::mxursn);
  EXPECT_NE(drain(11).find(" *** The maximum number of res. nuclei estimators is  400, card "
                           "ignored!!!"),
            std::string::npos);
  usrsnc = Usrsnc{};
  card({1, 0, 100, 100, 1, 0}, "big");
  addrcm.mblnmx = addrcm.kblnkl + 1000;
  const auto out = test::run([] { rsnset(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(drain(11).find("******* Stopped in Rsncli: insufficient space for allocation in "
                           "blank common *******"),
            std::string::npos);
  addrcm.krnlst = addrcm.krnbgn; // nothing to clear after the test
}

TEST_F(Resnucle, IsomersGoToTheirSlotsOnlyWithIsomerProduction) {
  // 60mCo: isomer 1 of A = 60, Z = 27.
  int m = 0, j1 = 0, j2 = 0;
  double t12 = 0, exm = 0;
  int ia = 60, iz = 27, is = 1;
  ismrch(ia, iz, is, m, t12, exm, j1, j2);
  ASSERT_GT(m, 0);
  card({1, 26, 30, 20, 1, 0}, "iso");
  parevt.lismrs = false;
  rsnset();
  drain(11);
  EXPECT_EQ(usrsnc.nismrs(1), 0);
  nucleus(60, 27, 1, 1.0);
  usrsrn(8, 0, 0, 0, 1, 1.0, 1100, 1, 0);
  EXPECT_EQ(cell(1, 27, 60 - 54 + 5), 1.0); // counted as its ground state

  usrsnc = Usrsnc{};
  card({1, 26, 30, 20, 1, 0}, "iso");
  parevt.lismrs = true;
  rsnset();
  drain(11);
  const int amax = 20 + 60 - 5;
  EXPECT_EQ(usrsnc.nismrs(1), isotop.inwism(amax));
  usrsrn(8, 0, 0, 0, 1, 1.0, 1100, 1, 0);
  EXPECT_EQ(cell(1, 27, 11), 0.0);
  EXPECT_EQ(blnkcm.dget(usrsnc.kbursn(1) + 600 + m), 1.0);
  rsnend();
  const std::string text = slurp("fort.26");
  EXPECT_NE(text.find("Data follow in a matrix A(z,n-z-k), k: -5 format "), std::string::npos);
  EXPECT_NE(text.find("Isomeric data follow, as A, Z, mth, data"), std::string::npos);
  // One isomer line, value 1 / (1 cm3 x 10 primaries).
  EXPECT_NE(text.find("       60   27    1   1.0000E-01\n"), std::string::npos) << text;
}

// Each isomer of a nuclide keeps its rank: 196Au has two kept isomers (8.1 s and 9.6 h), which
// go to their own slots, are written to the formatted file as ranks 1 and 2 and named so in the
// listing's table of the unformatted slots; 60mCo is the first and only one of its nuclide.
TEST_F(Resnucle, EveryIsomerOfANuclideKeepsItsRank) {
  struct Case {
    int a, z, rank;
    double weight;
  };
  const std::vector<Case> cases = {{60, 27, 1, 1.0}, {196, 79, 1, 2.0}, {196, 79, 2, 4.0}};
  int nism = -1, ka[4], kz[4];
  double t12d[4], brd[4];
  tim1o2(196, 79, ka, kz, t12d, brd, nism);
  ASSERT_EQ(nism, -2) << "196Au keeps two isomers";
  card({1, 26, 80, 45, 1, 0}, "iso");
  card({1, -25, 80, 45, 1, 0}, "isobin");
  parevt.lismrs = true;
  rsnset();
  drain(11);
  for (const Case& k : cases) nucleus(k.a, k.z, k.rank, k.weight);
  usrsrn(8, 0, 0, 0, 1, 1.0, 1100, 1, 0);
  const long matrix = long(usrsnc.izrhgh(1)) * usrsnc.imrhgh(1);
  std::vector<int> slot;
  for (const Case& k : cases) {
    int m = 0, j1 = 0, j2 = 0, ia = k.a, iz = k.z, is = k.rank;
    double t12 = 0, exm = 0;
    ismrch(ia, iz, is, m, t12, exm, j1, j2);
    ASSERT_GT(m, 0) << k.a << " " << k.z << " " << k.rank;
    slot.push_back(m);
    EXPECT_EQ(blnkcm.dget(usrsnc.kbursn(1) + matrix + m), k.weight) << k.a << " " << k.rank;
  }
  EXPECT_EQ(std::set<int>(slot.begin(), slot.end()).size(), cases.size());
  rsnend();
  // The listing's table of the unformatted slots: five a line, each as slot, A, Z and rank in
  // 20 columns.
  const std::string listing = drain(11);
  const auto p = listing.find("Isomer slots of the unformatted RESNUCLE results:");
  ASSERT_NE(p, std::string::npos) << listing;
  std::set<std::array<int, 4>> named;
  std::size_t line = listing.find('\n', p) + 1;
  for (int n = 0; n < 1000 && line < listing.size() && listing[line] == ' '; ++n) {
    const std::size_t end = std::min(listing.find('\n', line), listing.size());
    const std::string row = listing.substr(line, end - line);
    for (std::size_t g = 1; g + 17 <= row.size(); g += 20)
      named.insert({std::stoi(row.substr(g, 6)), std::stoi(row.substr(g + 6, 4)),
                    std::stoi(row.substr(g + 10, 4)), std::stoi(row.substr(g + 14, 3))});
    line = end + 1;
  }
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(named.count({slot[i], cases[i].a, cases[i].z, cases[i].rank}))
        << "slot " << slot[i] << " of " << cases[i].a << " " << cases[i].z << " rank "
        << cases[i].rank;
  const std::string text = slurp("fort.26");
  for (const Case& k : cases) {
    // Value: the weight / (1 cm3 x 10 primaries).
    const std::string want =
        rt::format("(6X,I3,2X,I3,2X,I3,2X,1P,E11.4)", k.a, k.z, k.rank, k.weight / 10) + "\n";
    EXPECT_NE(text.find(want), std::string::npos) << want << text;
  }
}

TEST_F(Resnucle, CooledEstimatorWritesNegatedCountsAndTheIrradiationProfile) {
  card({1, -27, 10, 10, 1, 0}, "cool");
  usrsnc.kdcyur(1) = 1;
  rdcycm.tirdcy(1) = 3600;
  rdcycm.nirrdt = 2;
  rdcycm.birrdt(1) = 1e10, rdcycm.tirrdt(1) = 100;
  rdcycm.birrdt(2) = 0, rdcycm.tirrdt(2) = 200;
  rsnset();
  drain(11);
  rsnend();
  const auto recs = binary_records("fort.27");
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(field<int>(recs[0], 116), -10);
  EXPECT_EQ(recs[1].size(), 4u + 2 * 2 * 4);
  EXPECT_EQ(field<int>(recs[1], 0), 2);
  EXPECT_FLOAT_EQ(field<float>(recs[1], 4), 1e10f);
  EXPECT_FLOAT_EQ(field<float>(recs[1], 16), 200.0f);
  EXPECT_FLOAT_EQ(field<float>(recs[3], 0), 3600.0f);
  EXPECT_EQ(recs[4].size(), 100u * 4);
}

} // namespace
} // namespace voran
