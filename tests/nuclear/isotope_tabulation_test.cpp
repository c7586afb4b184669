#include "nuclear/isotope_tabulation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "nuclear/setitb.hpp"
#include "records/blnkcm.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/paprop.hpp"
#include "records/pnldcm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

// Every record the tabulation writes, put back after each test.
class IsotopeRecord : public test::TempDirTest {
protected:
  Saved<Addrcm> a_{addrcm};
  Saved<Ncsfta> p_{ncsfta};
  Saved<Currpt> c_{currpt};
  Saved<Incpot> i_{incpot};
  Saved<Nucpot> v_{nucpot};
  Saved<Nucsft> t_{nucsft};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucflg> f_{nucflg};
  Saved<Nuclev> l_{nuclev};
  Saved<Resnuc> r_{resnuc};
  Saved<Pnldcm> o_{pnldcm};
  Saved<Nucgid> d_{nucgid};
  Saved<Qvzmat> m_{qvzmat};
  Saved<Qvzcmp> q_{qvzcmp};
  Saved<Thrscm> h_{thrscm};
  Saved<IsotopeTables> tb_{isotope_tables};
  Saved<WstoapState> w_{wstoap_state};
  Saved<SetitbState> s_{setitb_state};
  Saved<Nucdat> n_{nucdat};

  void SetUp() override {
    test::TempDirTest::SetUp();
    // The nuclear-model options and isotope-stage records as at program start, whatever ran
    // before in the process.
    test::fresh(incpot);
    test::fresh(nucpot);
    test::fresh(nucflg);
    test::fresh(pnldcm);
    test::fresh(isotope_tables);
    test::fresh(wstoap_state);
    // The nucleon masses of the nuclear-model start-up, which the binding energies need.
    nucdat.amnucl(1) = 0.93827231;
    nucdat.amnucl(2) = 0.93956563;
    for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
  }

  // A slot laid out as a tabulated nucleus with five density columns and 20 + 22 levels.
  static void tabulated_slot(int s) {
    currpt.iptcur = s;
    ncsfta.mrsfbn(s) = 16;
    ncsfta.mvsfbn(s) = 22;
    ncsfta.mcsfbn(s) = 32;
    ncsfta.nsfrht(s) = 5;
    ncsfta.isfrpc(s) = ncsfta.isfrnc(s) = 5;
    ncsfta.isfrpp(s) = ncsfta.isfrnp(s) = 1;
    isotope_tables.izpair = 20;
    isotope_tables.inpair = 22;
  }

  static std::string stop_of(auto&& call, int& status) {
    status = 0;
    try {
      call();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return slurp("fort.15");
  }
};

TEST_F(IsotopeRecord, ReservationLaysOutTheRecord) {
  struct Case {
    long before;
    int k0, isfaut;
  };
  for (const Case c : {Case{1000, 1002, 522}, Case{999, 1001, 521}}) {
    tabulated_slot(2);
    addrcm.kblnkl = c.before;
    resnuc.ibtar = 56;
    resnuc.ichtar = 26;
    wstoap_store_record(7, -15);
    EXPECT_EQ(ncsfta.kasftb(7), c.k0);
    EXPECT_EQ(ncsfta.isfaut(2), c.isfaut);
    EXPECT_EQ(blnkcm.iget(c.k0 + 1), 56);
    EXPECT_EQ(blnkcm.iget(c.k0 + 2), 26);
    EXPECT_EQ(blnkcm.iget(c.k0 + 11), 5);
    const int off = c.isfaut - 522;
    const int origins[] = {ncsfta.isfrat(2), ncsfta.isfrpt(2), ncsfta.isfrnt(2), ncsfta.isfrit(2),
                           ncsfta.isfvpt(2), ncsfta.isfcot(2), ncsfta.isfpft(2), ncsfta.isflvt(2),
                           ncsfta.isfrlt(2), ncsfta.isfret(2), ncsfta.isfeet(2), ncsfta.isflpt(2),
                           ncsfta.isfvet(2)};
    const int want[] = {584, 616, 726, 837, 853, 897, 929, 961, 1003, 1045, 1087, 1129, 1173};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(origins[i], want[i] + off) << i;
    // The header repeats the origins in words 7 to 21.
    // The header repeats them: isfaut in word 7, then the origins around nsfrht in word 11.
    EXPECT_EQ(blnkcm.iget(c.k0 + 7), c.isfaut);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(blnkcm.iget(c.k0 + (i < 3 ? 8 : 9) + i), origins[i]);
    EXPECT_EQ(addrcm.kblnkl, 2436 + 2 * off);
  }
}

TEST_F(IsotopeRecord, RecordHoldsTheTablesAtTheirOrigins) {
  tabulated_slot(1);
  addrcm.kblnkl = 5000;
  auto& t = isotope_tables;
  for (int j = 0; j <= 32; ++j) {
    t.radsft(j) = 0.5 * j;
    t.vcosft(j) = 1e-3 * j;
  }
  for (int j = 1; j <= 22; ++j) {
    t.rhosfj(j, 1, 1) = 1 + j;
    t.rhosfj(j, 5, 2) = 100 + j;
    t.rhosfj(j, 3, 1) = 200 + j;
    t.vposft(j, 2) = -j;
  }
  for (int j = 0; j <= 16; ++j) t.rhisfj(j, 1) = t.rhisfj(j, 2) = j;
  for (int j = 1; j <= 22; ++j) t.elvsft(j, 2) = 10 + j;
  nucgeo.radtot(1) = 7.25;
  nucgeo.radiu1(1) = 3.0;
  wstoap_store_record(3, -15);
  const auto& p = ncsfta;
  EXPECT_EQ(blnkcm.dget(p.isfaut(1) + 3), 7.25);
  EXPECT_EQ(blnkcm.dget(p.isfaut(1) + 1), 0.5); // inner radius: the first shell's
  EXPECT_EQ(nucgeo.skindp(1), 2.5);
  for (int j = 1; j <= 32; ++j) {
    EXPECT_EQ(blnkcm.dget(p.isfrat(1) + j), 0.5 * j);
    EXPECT_EQ(blnkcm.dget(p.isfcot(1) + j), 1e-3 * j);
  }
  for (int j = 1; j <= 22; ++j) {
    EXPECT_EQ(blnkcm.dget(p.isfrpt(1) + j), 1 + j);
    EXPECT_EQ(blnkcm.dget(p.isfrnt(1) + 4 * 22 + j), 100 + j); // flavour 5 in column 5
    EXPECT_EQ(blnkcm.dget(p.isfrpt(1) + 2 * 22 + j), 200 + j); // flavour 3 in column 3
    EXPECT_EQ(blnkcm.dget(p.isfvpt(1) + 22 + j), -j);
    EXPECT_EQ(blnkcm.dget(p.isflvt(1) + 20 + j), 10 + j);
  }
  for (int j = 0; j <= 16; ++j) EXPECT_EQ(blnkcm.dget(p.isfrit(1) + j), 2 * j);
}

TEST_F(IsotopeRecord, RecordThatDoesNotFitStopsTheRun) {
  struct Case {
    long kblnkl, ktmbgn;
    const char* shortfall;
  };
  const long top = addrcm.mblnmx;
  // A record ending exactly on the last word fails, as does one reaching the top area.
  for (const Case c :
       {Case{top - 1436, top, "       0"}, Case{top - 1436 - 40, top - 100, "      60"}}) {
    tabulated_slot(2);
    addrcm.kblnkl = c.kblnkl;
    addrcm.ktmbgn = c.ktmbgn;
    int status = 0;
    const std::string out = stop_of([] { wstoap_store_record(9, -15); }, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(std::string("\n **** Tesmur stopped in Wstoap: insufficient blank common "
                                   "dimension, ") +
                       c.shortfall +
                       " cells missing ****\n ***** Increase the Nblnmx parameter in the "
                       "Blnkcm include module ****\n"),
              std::string::npos)
        << out;
    std::remove("fort.15");
  }
}

TEST_F(IsotopeRecord, FirstCallWithoutIsotopesReservesThePointNucleonArea) {
  for (long before : {1000L, 1001L}) {
    addrcm.kblnkl = before;
    addrcm.kisbgn = addrcm.kislst = 0;
    blnkcm.dset(before / 2 + 3, 9.0);
    bool lrdhlp = false;
    incpot.iflgnp(1) = -432;
    wstoap(0, nullptr, nullptr, nullptr, false, lrdhlp, true, -15);
    EXPECT_EQ(currpt.iptcur, 2);
    EXPECT_TRUE(lrdhlp);
    EXPECT_EQ(addrcm.kisbgn, before + 1);
    EXPECT_EQ(addrcm.kislst, addrcm.kisbgn + (before % 2 == 0 ? 13 : 14));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(blnkcm.dget(ncsfta.isfpon + i), 0.0);
    EXPECT_EQ(incpot.iflgnp(1), -432);
  }
}

TEST_F(IsotopeRecord, SequenceSetsOptionsAndResetsTheSlot) {
  test::load_nuclear_data();
  addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  nucflg.irdflg = 205;
  pnldcm.ibtold = 12;
  // A single nucleon has no shells or levels: the sequence sets the options and the
  // single-nucleon flags and files the record of a point nucleon.
  const int i1[] = {1}, z1[] = {1}, x1[] = {1};
  bool lrdhlp = false;
  int status = 0;
  stop_of([&] { wstoap(1, i1, z1, x1, false, lrdhlp, true, -15); }, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wstoap_state.i0rdfl, 5);
  EXPECT_EQ(wstoap_state.i1rdfl, 2);
  EXPECT_TRUE(nucflg.lpntrg()); // a nucleon
  EXPECT_TRUE(nucflg.lpnprj());
  EXPECT_EQ(pnldcm.ibtold, 0);
  std::remove("fort.15");

  addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  nucflg.irdflg = 0;
  pnldcm.ibtold = 12;
  const int ia[] = {12, 2}, iz[] = {6, 1}, ii[] = {20, 1};
  wstoap(2, ia, iz, ii, false, lrdhlp, true, -15);
  EXPECT_FALSE(nucflg.lpntrg());
  EXPECT_EQ(pnldcm.ibtold, 0);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(incpot.iflgnp(k), -432);
    EXPECT_EQ(incpot.kflgnp(k), -432);
    EXPECT_EQ(nucsft.bparvp(k), -1e30);
  }
  EXPECT_GT(ncsfta.kasftb(20), 2000);
  EXPECT_EQ(blnkcm.iget(ncsfta.kasftb(20) + 1), 12);
  EXPECT_EQ(blnkcm.iget(ncsfta.kasftb(1) + 2), 1);
  EXPECT_EQ(addrcm.kislst, addrcm.kblnkl);
  // A later call works in slot 1 and reports its own span.
  const long before = addrcm.kblnkl;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  EXPECT_EQ(currpt.iptcur, 1);
  EXPECT_EQ(wstoap_state.kjsbgn, before + 1);
  EXPECT_EQ(wstoap_state.kjslst, addrcm.kblnkl);
  EXPECT_EQ(addrcm.kislst, before);
}

// The driver's collection of the nuclei of a run.
class Driver : public IsotopeRecord {
protected:
  void SetUp() override {
    IsotopeRecord::SetUp();
    test::load_nuclear_data();
    setitb_state = SetitbState{};
    addrcm.kblnkl = 3000;
    addrcm.kisbgn = addrcm.kislst = 0;
    ncsfta.kasftb.fill(-1);
    ncsfta.nextis = 0;
    nucflg.lpreeq = true;
    thrscm.lhvtrn = false;
    qvzmat.nregs = 0;
    qvzmat.nmat = 2;
  }
  // A material of element z (a = 0: natural composition) filling a region of its own.
  static int material(int z, int a) {
    const int m = ++qvzmat.nmat;
    qvzmat.ztar(m) = z;
    qvzmat.mssnum(m) = a;
    qvzmat.icomp(m) = 0;
    const int r = ++qvzmat.nregs;
    qvzmat.medqvz(r, 1) = m;
    return m;
  }
  static std::vector<std::pair<int, int>> listed() {
    std::vector<std::pair<int, int>> v;
    for (int i = 1; i <= setitb_state.niso; ++i)
      v.emplace_back(setitb_state.iaiso(i), setitb_state.iziso(i));
    return v;
  }
};

TEST_F(Driver, NaturalHydrogenTabulatesDeuterium) {
  const int m = material(1, 0);
  const int h1 = material(1, 1);
  setitb();
  EXPECT_TRUE(setitb_state.lpontr);
  EXPECT_EQ(listed(), (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(qvzmat.msindx(m), 0);
  EXPECT_EQ(isotop.isomnm(qvzmat.msindx(h1)), 1);
  EXPECT_GT(ncsfta.kasftb(setitb_state.iiiso(1)), 0);
  // The driver clears the central density of the mass number; the tabulation fills it again.
  EXPECT_GT(nucgid.rhotab(2), 0.0);
}

TEST_F(Driver, FurtherNucleiTakeIndicesFrom351) {
  const int a = material(26, 61);
  const int b = material(82, 190);
  const int c = material(26, 61); // the same nuclide again shares the index
  setitb();
  EXPECT_EQ(qvzmat.msindx(a), 351);
  EXPECT_EQ(qvzmat.msindx(b), 352);
  EXPECT_EQ(qvzmat.msindx(c), 351);
  EXPECT_EQ(ncsfta.nextis, 2);
  EXPECT_EQ(setitb_state.niso, 2);
  // A run-time call for a further nucleus through material 710.
  qvzmat.ztar(710) = 50;
  qvzmat.mssnum(710) = 100;
  setitb();
  EXPECT_EQ(ncsfta.nextis, 3);
  EXPECT_EQ(setitb_state.iiiso(1), 353);
  EXPECT_EQ(blnkcm.iget(ncsfta.kasftb(353) + 1), 100);
  EXPECT_EQ(currpt.iptcur, 1);
}

TEST_F(Driver, LightIonsWithoutHydrogenOrHelium) {
  material(8, 0);
  thrscm.lhvtrn = true;
  thrscm.khvtrn = 6;
  Saved<Paprop> saved{paprop};
  constexpr int ion[4][3] = {{-3, 2, 1}, {-4, 3, 1}, {-5, 3, 2}, {-6, 4, 2}}; // d, t, 3He, 4He
  for (const auto& i : ion) {
    paprop.ibarch(i[0]) = i[1];
    paprop.ichrge(i[0]) = i[2];
  }
  setitb();
  auto v = listed();
  const auto has = [&](int a, int z) {
    return std::find(v.begin(), v.end(), std::pair{a, z}) != v.end();
  };
  EXPECT_TRUE(has(2, 1));
  EXPECT_TRUE(has(3, 2));
  EXPECT_TRUE(has(4, 2));
  EXPECT_FALSE(has(3, 1));
  EXPECT_TRUE(has(16, 8));
}

TEST_F(Driver, ReportsTheSpanOrTheBoxOnTheListing) {
  material(6, 12);
  setitb();
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  char want[160];
  std::snprintf(want, sizeof want,
                "\n **** Isotope tabulation data start     at location %8ld and end at %8ld (I*4 "
                "addr.) ****\n",
                addrcm.kisbgn, addrcm.kislst);
  EXPECT_NE(out.find(want), std::string::npos) << out;

  std::remove("fort.11");
  setitb_state = SetitbState{};
  addrcm.kisbgn = addrcm.kislst = 0;
  nucflg.lpreeq = false;
  setitb();
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" !!!! TESMUR INITIALIZATION NOT REQUIRED !!!!"),
            std::string::npos);
  EXPECT_EQ(addrcm.kisbgn, 0);
  EXPECT_FALSE(setitb_state.lfirst); // the next call is a run-time call
}

TEST_F(Driver, NucleusBeyondTheLimitsStops) {
  material(101, 250);
  int status = 0;
  stop_of([] { setitb(); }, status);
  EXPECT_NE(status, 0);
}

} // namespace
} // namespace voran
