// The binary event dump written by the default mgdraw entries, read back record by record.
#include "user/mgdraw.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "particles/particles.hpp"
#include "records/caslim.hpp"
#include "records/fheavy.hpp"
#include "records/mgddcm.hpp"
#include "records/mgdsav.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// One record of a sequential binary file: its payload as 4-byte words.
struct Record {
  std::vector<std::uint32_t> w;
  int i(std::size_t k) const { return static_cast<std::int32_t>(w.at(k)); }
  float f(std::size_t k) const { return std::bit_cast<float>(w.at(k)); }
};

// Splits the file into records, checking that each is framed by equal 4-byte length markers
// and that nothing is left over.
std::vector<Record> records_of(const std::string& bytes) {
  std::vector<Record> out;
  std::size_t p = 0;
  auto marker = [&](std::size_t at) {
    std::uint32_t m;
    std::memcpy(&m, bytes.data() + at, 4);
    return m;
  };
  while (p < bytes.size()) {
    EXPECT_LE(p + 4, bytes.size()) << "truncated marker";
    if (p + 4 > bytes.size()) break;
    const std::uint32_t len = marker(p);
    EXPECT_EQ(len % 4, 0u);
    EXPECT_LE(p + 8 + len, bytes.size()) << "record runs past the end";
    if (p + 8 + len > bytes.size()) break;
    EXPECT_EQ(marker(p + 4 + len), len) << "trailing marker of record " << out.size();
    Record r;
    r.w.resize(len / 4);
    std::memcpy(r.w.data(), bytes.data() + p + 4, len);
    out.push_back(std::move(r));
    p += 8 + len;
  }
  return out;
}

class EventDump : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    mgdsav = Mgdsav{};
    mgddcm = Mgddcm{};
    chmgdd = Chmgdd{};
    quemgd = Quemgd{};
  }
  void TearDown() override {
    mgdsav = Mgdsav{};
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  std::vector<Record> dump() {
    rt::close_all_units();
    return records_of(slurp("MGDRAW"));
  }
  // Two primaries of code `code` on the stack of history 7.
  void two_primaries(int code, bool radioactive) {
    caslim.ncase = 7;
    qvzstk.npqvza = 2;
    qvzstk.nstmax = 3;
    sourcm.tkesum = 12.5;
    sumcou.weipri = 4.0;
    for (int i = 1; i <= 2; ++i) {
      qvzstk.iloqvz(i) = code;
      qvzstk.lraddc(i) = radioactive;
      qvzstk.tkeqvz(i) = 0.1 * i;
      qvzstk.wtqvz(i) = 1.0 + i;
      qvzstk.xqvz(i) = 0.5 * i;
      qvzstk.yqvz(i) = -0.5 * i;
      qvzstk.zqvz(i) = -10;
      qvzstk.txqvz(i) = 0.6;
      qvzstk.tyqvz(i) = 0;
      qvzstk.tzqvz(i) = 0.8;
    }
  }
  test::Saved<Trackr> t_{trackr};
  test::Saved<Qvzstk> q_{qvzstk};
  test::Saved<Caslim> c_{caslim};
  test::Saved<Sourcm> s_{sourcm};
  test::Saved<Sumcou> u_{sumcou};
  test::Saved<Fheavy> h_{fheavy};
  test::Saved<Mgddcm> m_{mgddcm};
  test::Saved<Chmgdd> n_{chmgdd};
  test::Saved<Quemgd> e_{quemgd};
};

TEST_F(EventDump, TrajectoryDepositAndSourceGroups) {
  trackr.ntrack = 2;
  trackr.mtrack = 1;
  trackr.jtrack = 1;
  trackr.etrack = 1.2;
  trackr.wtrack = 0.5;
  for (int i = 0; i <= 2; ++i) {
    trackr.xtrack(i) = i;
    trackr.ytrack(i) = 10 + i;
    trackr.ztrack(i) = 20 + i;
  }
  trackr.dtrack(1) = 0.003;
  trackr.ctrack = 2.25;
  const int icode = 208, mreg = 3;
  mgdraw(icode, mreg);
  endraw(icode, mreg, 0.004, 1.0, 2.0, 3.0);
  two_primaries(1, false);
  sodraw();

  const std::vector<Record> r = dump();
  ASSERT_EQ(r.size(), 6u);
  // Trajectory: header, then 3 x 3 coordinates, one deposit and the step length.
  ASSERT_EQ(r[0].w.size() * 4, 20u);
  EXPECT_EQ((std::vector{r[0].i(0), r[0].i(1), r[0].i(2)}), (std::vector{2, 1, 1}));
  EXPECT_EQ(r[0].f(3), 1.2f);
  EXPECT_EQ(r[0].f(4), 0.5f);
  ASSERT_EQ(r[1].w.size() * 4, 4u * (3 * 3 + 1 + 1));
  EXPECT_EQ((std::vector{r[1].f(0), r[1].f(1), r[1].f(2), r[1].f(6), r[1].f(7), r[1].f(8)}),
            (std::vector{0.0f, 10.0f, 20.0f, 2.0f, 12.0f, 22.0f}));
  EXPECT_EQ(r[1].f(9), 0.003f);
  EXPECT_EQ(r[1].f(10), 2.25f);
  // Energy deposit: header with 0 and the event code, then the point and the deposit.
  ASSERT_EQ(r[2].w.size() * 4, 20u);
  EXPECT_EQ((std::vector{r[2].i(0), r[2].i(1), r[2].i(2)}), (std::vector{0, 208, 1}));
  ASSERT_EQ(r[3].w.size() * 4, 16u);
  EXPECT_EQ((std::vector{r[3].f(0), r[3].f(1), r[3].f(2), r[3].f(3)}),
            (std::vector{1.0f, 2.0f, 3.0f, 0.004f}));
  // Source: 20-byte header, then 36 bytes per primary; a proton carries its total energy.
  ASSERT_EQ(r[4].w.size() * 4, 20u);
  EXPECT_EQ((std::vector{r[4].i(0), r[4].i(1), r[4].i(2)}), (std::vector{-7, 2, 3}));
  EXPECT_EQ(r[4].f(3), 12.5f);
  EXPECT_EQ(r[4].f(4), 4.0f);
  ASSERT_EQ(r[5].w.size() * 4, 36u * 2);
  for (int i = 1; i <= 2; ++i) {
    const std::size_t b = 9 * (i - 1);
    EXPECT_EQ(r[5].i(b), 1);
    EXPECT_EQ(r[5].f(b + 1), static_cast<float>(0.1 * i + paprop.am(1)));
    EXPECT_GT(r[5].f(b + 1), 0.938f);
    EXPECT_EQ(r[5].f(b + 2), static_cast<float>(1.0 + i));
    EXPECT_EQ((std::vector{r[5].f(b + 3), r[5].f(b + 4), r[5].f(b + 5)}),
              (std::vector{0.5f * i, -0.5f * i, -10.0f}));
    EXPECT_EQ((std::vector{r[5].f(b + 6), r[5].f(b + 7), r[5].f(b + 8)}),
              (std::vector{0.6f, 0.0f, 0.8f}));
  }
}

TEST_F(EventDump, SourceCodeAndEnergyFollowTheTopEntry) {
  struct Case {
    const char* what;
    int code;
    bool radioactive;
    int written_code;
    double rest; // added to the kinetic energy; NaN: the energy is negated
  };
  fheavy.amnhea(7) = 11.17;
  const Case cases[] = {
      {"radioactive nucleus", 2709930, true, 2709930, std::nan("")},
      {"heavy ion by its short code", -7, false, -7, 11.17},
      // 12C in slot 30: written under its short code with the nuclear mass of the slot.
      {"heavy ion by its full code", 601230, false, -30, 0},
  };
  for (const Case& c : cases) {
    two_primaries(c.code, c.radioactive);
    sodraw();
  }
  const std::vector<Record> r = dump();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(qvzstk.iloqvz(2), 601230) << "the stack entry itself is not changed";
  EXPECT_GT(fheavy.amnhea(30), 11.0);
  for (std::size_t n = 0; n < 3; ++n) {
    Case c = cases[n];
    if (c.written_code == -30) c.rest = fheavy.amnhea(30);
    const Record& p = r[2 * n + 1];
    ASSERT_EQ(p.w.size(), 18u) << c.what;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(p.i(9 * (i - 1)), c.written_code) << c.what;
      const float e =
          std::isnan(c.rest) ? static_cast<float>(-0.1 * i) : static_cast<float>(0.1 * i + c.rest);
      EXPECT_EQ(p.f(9 * (i - 1) + 1), e) << c.what;
    }
  }
}

TEST_F(EventDump, UserEventsOnlyCreateAnEmptyFileAndNoEntryReopensIt) {
  const int icode = 101, mreg = 2, newreg = 3;
  const double x = 0;
  bxdraw(icode, mreg, newreg, x, x, x);
  eedraw(icode);
  EXPECT_FALSE(mgdsav.lfcope);
  EXPECT_FALSE(std::filesystem::exists("MGDRAW"));
  usdraw(icode, mreg, x, x, x);
  usdraw(icode, mreg, x, x, x);
  EXPECT_TRUE(mgdsav.lfcope);
  EXPECT_EQ(mgdsav.filnam.str(), std::string("MGDRAW") + std::string(14, ' '));
  rt::close_all_units();
  EXPECT_TRUE(std::filesystem::exists("MGDRAW"));
  EXPECT_EQ(slurp("MGDRAW").size(), 0u);
}

TEST_F(EventDump, ExistingFileStopsTheRun) {
  spit("dump.bin", "old");
  chmgdd.cfdraw = "dump.bin";
  const int icode = 101, mreg = 2;
  const double x = 0;
  try {
    usdraw(icode, mreg, x, x, x);
    ADD_FAILURE() << "an existing dump file was overwritten";
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.status, rt::kExitOk);
    EXPECT_NE(s.message.find("dump.bin"), std::string::npos) << s.message;
  }
  EXPECT_EQ(slurp("dump.bin"), "old");
}

// With quenching options, each step and deposit group gets one more record: the quenched
// values, option by option. A step's segments are quenched by their own stopping power; a
// deposit whose kind is not quenched is written as it is.
TEST_F(EventDump, QuenchedRecordsFollowTheirGroups) {
  test::Saved<Qvzmat> keep(qvzmat);
  const int mreg = 3, mat = 5;
  qvzmat.medqvz(mreg, 1) = mat;
  qvzmat.rho(mat) = 2.0;
  quemgd.lqemgd = true;
  quemgd.nqemgd = 2;
  quemgd.brkmg1(1) = 0.0; // no quenching
  quemgd.brkmg1(2) = 10.0;
  trackr.iprodc = 1;
  trackr.wscrng = 0.5;
  trackr.jtrack = 1;
  trackr.ntrack = 2;
  trackr.mtrack = 2;
  trackr.ttrack(1) = 1.0;
  trackr.ttrack(2) = 3.0;
  trackr.ctrack = 4.0;
  trackr.dtrack(1) = 0.004; // weighted: 0.008 GeV of the particle, over 1 cm of density 2
  trackr.dtrack(2) = 0.006; // 0.012 GeV over 3 cm
  const int step = 1, kept = 13;
  mgdraw(step, mreg);
  endraw(kept, mreg, 0.25, 0.0, 0.0, 0.0);

  const std::vector<Record> r = dump();
  ASSERT_EQ(r.size(), 6u);
  ASSERT_EQ(r[2].w.size(), 4u);                                // 2 options x 2 deposits
  const double s1 = 0.008 / 1.0 / 2.0, s2 = 0.012 / 3.0 / 2.0; // GeV cm2/g
  EXPECT_EQ((std::vector{r[2].f(0), r[2].f(1)}), (std::vector{0.004f, 0.006f}));
  EXPECT_FLOAT_EQ(r[2].f(2), 0.004 / (1 + 10 * s1));
  EXPECT_FLOAT_EQ(r[2].f(3), 0.006 / (1 + 10 * s2));
  ASSERT_EQ(r[5].w.size(), 2u);
  EXPECT_EQ((std::vector{r[5].f(0), r[5].f(1)}), (std::vector{0.25f, 0.25f}));

  // One deposit over three segments: the quenched light of all segments goes to it.
  trackr.ntrack = 3;
  trackr.mtrack = 1;
  trackr.ttrack(3) = 2.0;
  trackr.ctrack = 6.0;
  trackr.dtrack(1) = 0.006;
  mgdsav.lfcope = false;
  chmgdd.cfdraw = "second";
  mgdraw(step, mreg);
  rt::close_all_units();
  const std::vector<Record> q = records_of(slurp("second"));
  ASSERT_EQ(q.size(), 3u);
  ASSERT_EQ(q[2].w.size(), 2u);
  const double s = 0.012 / 6.0 / 2.0; // the same stopping power on every segment
  EXPECT_FLOAT_EQ(q[2].f(0), 0.006f);
  EXPECT_FLOAT_EQ(q[2].f(1), 0.006 / (1 + 10 * s));
}

} // namespace
} // namespace voran
