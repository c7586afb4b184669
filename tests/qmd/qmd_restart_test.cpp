// Restart of a QMD event from a saved state: the stream's records back into the generator's
// records, the neighbour tables only at the cluster step, and the counts it supplies checked
// before they are used.
#include "qmd/qmd_evolve.hpp"
#include "qmd_support.hpp"
#include "support/qmd_restart_stream.hpp"

namespace voran::test {
namespace {

class QmdRestartTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    rt::close_unit(lunqrs);
    lujets.nlund = 0;
    ranfbk.iy = 0;
  }
  void TearDown() override {
    rt::close_unit(lunqrs);
    QmdTest::TearDown();
  }
  // A small saved state.
  static void saved_state() {
    ranfbk.iy = 4711;
    lujets.nlund = 2;
    lujets.k(2, 2) = 41;
    lujets.plund(2, 4) = 1.5f;
    nlist2.nprint = 5;
    nlist2.idtcl = 3;
    nlist2.n1 = 12;
    nlist3.dt = 0.25f;
    bl1.nt = 24;
    bl1.npion = 2;
    bl1.nspect = 3;
    bl1.lmax = 40;
    bl1.nrclst = 2;
    bl1.ityp(7) = 9;
    bl1.nonrel(3) = true;
    bl1.lastcl(89999) = -100004;
    bl4.x(1, 7) = 2.5f;
    bl4.frfp(3, 90000) = -0.75f;
    potblk.pnorm(3) = 0.5f;
    bl3.ntbar = 24;
    nucloc.rr2 = 3.1f;
    timbl.time = 3.0f;
    countb.ncollt = 7;
    tprdbl.nfrmhd = 11;
    a1.nghbor(nghbmax) = 9;
    a1.ngbsum(1300) = 8;
  }
  static void forget() {
    reset_qmd_records();
    lujets = Lujets();
    ranfbk.iy = 0;
    tprdbl = Tprdbl();
  }
};

TEST_F(QmdRestartTest, SavedStateComesBackAndTheLoopKeepsItsStep) {
  saved_state();
  RestartCounts c;
  c.neighbours = true;
  write_qmd_restart("devo.restart", c);
  forget();
  // The records R0 belong to the event loop: skip them as it does.
  ASSERT_TRUE(open_restart_stream());
  int itrmxr = 0, kdtr = 0;
  ASSERT_EQ(rt::read_bin(lunqrs, itrmxr, kdtr), rt::kIoOk);
  bl1.kdt = 3;
  bl1.itripl = 2;
  nlist2.ndt = 50;
  rstart();
  EXPECT_EQ(ranfbk.iy, 4711);
  EXPECT_EQ(lujets.nlund, 2);
  EXPECT_EQ(lujets.k(2, 2), 41);
  EXPECT_EQ(lujets.plund(2, 4), 1.5f);
  EXPECT_EQ(nlist2.nprint, 5);
  EXPECT_EQ(nlist2.n1, 12);
  EXPECT_EQ(nlist3.dt, 0.25f);
  EXPECT_EQ(bl1.npion, 2);
  EXPECT_EQ(bl1.nrclst, 2);
  EXPECT_EQ(bl1.ityp(7), 9);
  EXPECT_TRUE(bl1.nonrel(3));
  EXPECT_FALSE(bl1.nonrel(4));
  EXPECT_EQ(bl1.lastcl(89999), -100004);
  EXPECT_EQ(bl4.x(1, 7), 2.5f);
  EXPECT_EQ(bl4.frfp(3, 90000), -0.75f);
  EXPECT_EQ(potblk.pnorm(3), 0.5f);
  EXPECT_EQ(bl3.ntbar, 24);
  EXPECT_EQ(nucloc.rr2, 3.1f);
  EXPECT_EQ(timbl.time, 3.0f);
  EXPECT_EQ(countb.ncollt, 7);
  EXPECT_EQ(tprdbl.nfrmhd, 11);
  // At the cluster step the neighbour tables are read.
  EXPECT_EQ(a1.nghbor(nghbmax), 9);
  EXPECT_EQ(a1.ngbsum(1300), 8);
  EXPECT_EQ(bl1.kdt, 3);
  EXPECT_EQ(bl1.itripl, 2);
  EXPECT_EQ(nlist2.ndt, 50);
  // The stream is rewound: the next read is R0 again.
  ASSERT_EQ(rt::read_bin(lunqrs, itrmxr, kdtr), rt::kIoOk);
  EXPECT_EQ(itrmxr, 1);
}

TEST_F(QmdRestartTest, NeighbourTablesOnlyAtTheClusterStep) {
  saved_state();
  write_qmd_restart("devo.restart", RestartCounts());
  forget();
  ASSERT_TRUE(open_restart_stream());
  int itrmxr = 0, kdtr = 0;
  ASSERT_EQ(rt::read_bin(lunqrs, itrmxr, kdtr), rt::kIoOk);
  bl1.kdt = 2; // the stream's idtcl is 3
  rstart();
  EXPECT_EQ(countb.ncollt, 7);
  EXPECT_EQ(a1.nghbor(nghbmax), 0);
}

TEST_F(QmdRestartTest, CountsOfTheStreamAreCheckedBeforeUse) {
  const struct {
    const char* what;
    void (*spoil)(RestartCounts&);
  } cases[] = {
      {"history interval nprint", [](RestartCounts&) { nlist2.nprint = 0; }},
      {"string-package entry count nlund",
       [](RestartCounts& c) {
         lujets.nlund = 2001;
         c.nlund_written = 0;
       }},
      {"nucleon count nt", [](RestartCounts&) { bl1.nt = -1; }},
      {"particle count npion", [](RestartCounts&) { bl1.npion = ntotma; }},
      {"spectator count nspect", [](RestartCounts&) { bl1.nspect = ntotma + 1; }},
      {"cluster region lmax", [](RestartCounts&) { bl1.lmax = ntotma; }},
      {"cluster step idtcl", [](RestartCounts&) { nlist2.idtcl = -7; }},
      {"cannot be read at R5", [](RestartCounts& c) { c.cut_after_r4 = true; }},
  };
  for (const auto& k : cases) {
    rt::close_unit(lunqrs);
    forget();
    saved_state();
    RestartCounts c;
    k.spoil(c);
    write_qmd_restart("devo.restart", c);
    lujets.nlund = 0;
    ASSERT_TRUE(open_restart_stream());
    int itrmxr = 0, kdtr = 0;
    ASSERT_EQ(rt::read_bin(lunqrs, itrmxr, kdtr), rt::kIoOk);
    const rt::Stop s = stopped([] { rstart(); });
    EXPECT_NE(s.status, -1) << k.what;
    rt::flush_all_units();
    std::string last;
    for (const auto& l : read_lines("fort.15"))
      if (l.find("Abort called") != std::string::npos) last = l;
    EXPECT_NE(last.find(k.what), std::string::npos) << k.what << ": " << last;
    // Nothing beyond the capacity of the string-package record was stored.
    EXPECT_LE(lujets.nlund, Lujets::mxlund);
  }
}

} // namespace
} // namespace voran::test
