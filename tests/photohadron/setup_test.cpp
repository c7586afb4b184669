// Defaults of the generator's records, model switches and their listing, the preparation of
// the string-fragmentation package, the fatal exit, the debug trace and the rejection counters.
#include <cmath>

#include "photohadron_support.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

using PhotohadronSetupTest = PhotohadronTest;

TEST_F(PhotohadronSetupTest, DefaultsHoldTheirExactValuesAndTheCopiesOfTheModelParameters) {
  EXPECT_EQ(poinou.li, 5);
  EXPECT_EQ(posvdm.rmax(2), 1.0670000000000002);
  EXPECT_EQ(pocons.q_ch2(1), 0.1111111111111111);
  EXPECT_EQ(pocons.q_ch4(-2), 0.19753086419753085);
  EXPECT_EQ(pocons.q_ch(0), 0.0);
  EXPECT_EQ(pohapa.bqcd(1), 1.3962634015954636);
  EXPECT_EQ(pohapa.bqcd(4), 1.7951958020513104);
  EXPECT_EQ(pomdls.parmdl(45), 0.6324555320336759);
  EXPECT_EQ(pomdls.parmdl(145), 0.04000000000000001);
  EXPECT_EQ(pomdls.parmdl(141), 0.041666666666666664);
  EXPECT_EQ(pomdls.iswmdl(31), -9999);
  EXPECT_EQ(pomdls.mdlna(26).view(), "OVERLAP ");
  EXPECT_EQ(pomdls.parmdl(330), -100000.0);
  EXPECT_EQ(pomdls.ipamdl(99), 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(pocut1.ptcut(i), 2.5);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pohdrn.qmass(i), pomdls.parmdl(150 + i));
  EXPECT_EQ(podgl1.q2misr(1), 6.25);
  EXPECT_LT(pofcut.ymax1, 0.0);
  EXPECT_LT(pofcut.ymax2, 0.0);
  EXPECT_EQ(pofcut.thmax2, pocons.pi);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(pohrcs.mh_pro_on(16, k), 0) << k;
    EXPECT_EQ(pohrcs.mh_pro_on(-1, k), 1) << k;
  }
  EXPECT_EQ(pohpro.proc(16).view(), "gam+gam--> l+ +l- ");
  // Beam pair: everything but elastic scattering; other combinations non-diffractive, direct.
  EXPECT_EQ(poprcs.ipron(2, 1), 0);
  EXPECT_EQ(poprcs.ipron(7, 1), 1);
  EXPECT_EQ(poprcs.ipron(8, 3), 1);
  EXPECT_EQ(poprcs.ipron(5, 3), 0);
  EXPECT_EQ(pogcms.ifpap(1), 22);
  EXPECT_EQ(pogcms.ecm, 50.0);
  EXPECT_EQ(wkt_setpdf_entries(), 13);
}

TEST_F(PhotohadronSetupTest, ASecondInitialisationStartsAgainFromTheDefaults) {
  pomdls.parmdl(36) = 9.0;
  pocut1.ptcut(2) = 7.0;
  posvdm.vmas(1) = 0.0;
  init_without_cards();
  EXPECT_EQ(pomdls.parmdl(36), 2.5);
  EXPECT_EQ(pocut1.ptcut(2), 2.5);
  EXPECT_EQ(posvdm.vmas(1), 0.77);
  EXPECT_EQ(wkt_setpdf_entries(), 13);
}

TEST_F(PhotohadronSetupTest, SwitchListingPrintsTenLinesOfThreeAndStopsAtTheEndMarker) {
  poinou.lpri = 5;
  auto out = printed([] { wkt_setmdl(0, 0, -2); });
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[1], " WKT_SETMDL: current settings");
  EXPECT_EQ(out[2], " " + std::string(28, '-'));
  EXPECT_EQ(out[4], "       1:AMPL MOD     3       2:MIN-BIAS     1       3:PTS DISH     1");
  EXPECT_EQ(out[13], "      28:SUR PROB     1      29:PRIMO KT     1      30:DIFF. CS     0");
  pomdls.iswmdl(2) = -9999;
  out = printed([] { wkt_setmdl(0, 0, -2); });
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4], "       1:AMPL MOD     3");
  poinou.lpri = 4;
  EXPECT_TRUE(printed([] { wkt_setmdl(0, 0, -2); }).empty());
}

TEST_F(PhotohadronSetupTest, SettingASwitchPrintsOnlyAChangeAndBadIndicesStop) {
  poinou.lpri = 5;
  EXPECT_TRUE(printed([] { wkt_setmdl(1, 3, 1); }).empty());
  auto out = printed([] { wkt_setmdl(1, 2, 1); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " WKT_SETMDL:ISWMDL(OLD/NEW):   1 AMPL MOD     3     2");
  EXPECT_EQ(pomdls.iswmdl(1), 2);
  poinou.lpri = 0;
  wkt_setmdl(-120, 0, 1);
  EXPECT_EQ(pomdls.ipamdl(120), 0);
  EXPECT_EQ(wkt_alphae(100.0), 0.0072992700729927005);
  bool fatal = false;
  printed([] { wkt_setmdl(51, 1, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  printed([] { wkt_setmdl(-401, 1, 1); }, &fatal);
  EXPECT_TRUE(fatal);
}

TEST_F(PhotohadronSetupTest, FragmentationSetUpOfTheGeneratorSwitchesOffTheLongLivedDecays) {
  const int kc310 = pycomp(310), kc3122 = pycomp(3122);
  ASSERT_GT(kc310, 0);
  pydat3.mdcy(kc310, 1) = 1;
  pydat3.mdcy(kc3122, 1) = 1;
  const double parj2 = pydat1.parj(2);
  wkt_fraini(0);
  EXPECT_EQ(pydat3.mdcy(kc310, 1), 1);
  wkt_fraini(-3);
  EXPECT_EQ(pydat1.mstj(22), 2);
  EXPECT_EQ(pydat1.parj(21), 0.36000001430511475);
  EXPECT_EQ(pydat1.parj(41), 0.30000001192092896);
  EXPECT_EQ(pydat1.parj(42), 1.0);
  EXPECT_EQ(pydat1.parj(2), parj2);
  EXPECT_EQ(pydat3.mdcy(kc310, 1), 0);
  EXPECT_EQ(pydat3.mdcy(kc3122, 1), 0);
  EXPECT_EQ(pydat3.mdcy(pycomp(-4132), 1), 0);
  // All 35 long-lived hadrons known to the package are left undecayed.
  int off = 0, known = 0;
  for (int kf : {310,   111,   3122, -3122, 3222,  -3222, 3112,  -3112, 3212, -3212, 3322, -3322,
                 3312,  -3312, 3334, -3334, 411,   -411,  421,   -421,  431,  -431,  441,  4122,
                 -4122, 4222,  4212, 4112,  -4222, -4212, -4112, 4232,  4132, -4232, -4132}) {
    const int kc = pycomp(kf);
    if (kc == 0) continue;
    ++known;
    off += pydat3.mdcy(kc, 1) == 0;
  }
  EXPECT_EQ(off, known);
  EXPECT_GE(known, 18); // particle and antiparticle share a compressed code
}

TEST_F(PhotohadronSetupTest, FatalExitListsAtEveryPrintLevelAndThrowsItsOwnStop) {
  poinou.lpri = 0;
  bool fatal = false;
  int status = 0;
  auto out = printed([] { wkt_abort(); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, "WKT_ABORT: program execution stopped"), 1);
  EXPECT_EQ(count_containing(out, " " + std::string(36, '=')), 1);
  EXPECT_EQ(count_containing(out, "selected soft flavours:    0"), 1);
  EXPECT_EQ(count_containing(out, "selected hard momenta:    0"), 1);
  EXPECT_EQ(count_containing(out, "     WKT_ABORT: execution terminated due to fatal error"), 1);
  EXPECT_EQ(count_containing(out, "WKT_SETMDL"), 0); // its own lines need lpri > 4
}

TEST_F(PhotohadronSetupTest, FatalExitListsTheSelectedPartonsAndCutsCorruptCounts) {
  podebg.ksoft = 2;
  podebg.khard = 1;
  posoft.ijsi1(1) = 2;
  posoft.ijsi2(1) = -2;
  pohslt.lsidx(1) = 1;
  pohslt.nprohd(1) = 3;
  bool fatal = false;
  auto out = printed([] { wkt_abort(); }, &fatal);
  EXPECT_EQ(count_containing(out, "par.1"), 3);
  EXPECT_EQ(count_containing(out, "process:    3"), 1);
  podebg.ksoft = 5000;
  out = printed([] { wkt_abort(); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "par.2"), 51); // 50 soft pairs and the hard one
}

TEST_F(PhotohadronSetupTest, DebugTraceRaisesTheLevelsForItsEventsOnly) {
  podebg.ideb(10) = 7;
  wkt_trace(5, 2, 3);
  std::vector<int> lvl;
  for (int ev = 1; ev <= 8; ++ev) {
    podebg.kevent = ev;
    wkt_trace(0, 0, 0);
    lvl.push_back(podebg.ideb(1));
    EXPECT_EQ(podebg.ideb(10), 7) << ev;
  }
  EXPECT_EQ(lvl, (std::vector<int>{0, 0, 0, 0, 3, 3, 0, 0}));
  // Start 0: switched on at once, while the cards are read.
  podebg.kevent = 0;
  wkt_trace(0, 4, 2);
  EXPECT_EQ(podebg.ideb(1), 2);
  wkt_trace(0, -1, 0);
  EXPECT_EQ(podebg.ideb(1), 0);
}

TEST_F(PhotohadronSetupTest, RejectionStatisticsListOnlyCountedLabels) {
  poinou.lpri = 5;
  wkt_rejsta(-1);
  EXPECT_EQ(poloop.rejtit(5).view(), poloop.rejtit(31).view());
  EXPECT_EQ(poloop.rejtit(42).view(), "SOFTXX PSP");
  auto out = printed([] { wkt_rejsta(-2); });
  EXPECT_EQ(out.size(), 3u);
  poloop.ifail(23) = 12;
  out = printed([] { wkt_rejsta(-2); });
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[3], "  23 STRFRA ALL" + std::string(18, ' ') + "12");
  out = printed([] { wkt_rejsta(0); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " WKT_REJSTA: invalid mode   0");
}

} // namespace
} // namespace voran::test
