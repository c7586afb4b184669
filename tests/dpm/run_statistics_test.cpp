// Run statistics of the dual-parton-model generator: what a reset clears and what the end of the
// run prints for each chain treatment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtglgp.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"

namespace voran {
namespace {

class DpmRunStatistics : public ::testing::Test {
protected:
  void SetUp() override {
    dtsta1 = Dtsta1{};
    dtrejc = Dtrejc{};
    saved_modl = dtmodl;
    saved_impa = dtimpa;
    saved_frpa = dtfrpa;
  }
  void TearDown() override {
    dtmodl = saved_modl;
    dtimpa = saved_impa;
    dtfrpa = saved_frpa;
    dtqvza = Dtqvza{};
  }
  Dtmodl saved_modl;
  Dtimpa saved_impa;
  Dtfrpa saved_frpa;
};

const std::string* find_line(const std::vector<std::string>& lines, const std::string& s) {
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(s) != std::string::npos; });
  return it == lines.end() ? nullptr : &*it;
}

TEST_F(DpmRunStatistics, ResetClearsTheRunCountersButKeepsTheFinalConfigurationCounters) {
  dtsta1.icrequ = 3;
  dtsta1.icchai(2, 9) = 4;
  dtsta1.icevtg(8, 29) = 5;
  dtsta1.icres(9) = 1;
  dtrejc.irpt = 2;
  dtrejc.ircron(3) = 7;
  dtrejc.irinc = 1;
  dtrejc.irexci(1) = 11;
  dtrejc.irexci(3) = 13;
  dt_statis(1);
  EXPECT_EQ(dtsta1.icrequ, 0);
  EXPECT_EQ(dtsta1.icchai(2, 9), 0);
  EXPECT_EQ(dtsta1.icevtg(8, 29), 0);
  EXPECT_EQ(dtsta1.icres(9), 0);
  EXPECT_EQ(dtrejc.irpt, 0);
  EXPECT_EQ(dtrejc.ircron(3), 0);
  EXPECT_EQ(dtrejc.irinc, 0);
  EXPECT_EQ(dtrejc.irexci(1), 11);
  EXPECT_EQ(dtrejc.irexci(3), 13);
}

TEST_F(DpmRunStatistics, ChainTreatmentOfTheGeneratorPrintsChainsAndRejections) {
  dtmodl.mcgene = 1;
  dtimpa.icentr = 1;
  dtfrpa.pdbsea = {};
  Dtsta1& s = dtsta1;
  s.icrequ = 4;
  s.icsamp = 8;
  s.iccpro = 16;
  s.icdpr = 12;
  s.icdta = 20;
  s.icchai(1, 1) = 32; // 2 chains per sampled event
  s.icchai(2, 9) = 1;  // a fusion without a counted combination step
  dtrejc.ircron(2) = 3;
  dtrejc.irexci(3) = 42;
  const auto out = test::dpm_printed([] { dt_statis(2); });
  const std::string* l = find_line(out, "number of events requested / sampled");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(*l,
            " number of events requested / sampled" + std::string(13, ' ') + "       4 /        8");
  l = find_line(out, "number of samp. evts per requested event");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->substr(l->size() - 9), "      2.0");
  l = find_line(out, "fraction of production cross section");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->substr(l->size() - 10), "  0.500000");
  l = find_line(out, "average number of wounded nucleons after x-sampling");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->substr(l->size() - 20), "      1.50      2.50");
  l = find_line(out, "sea     - sea     ");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(*l, " sea     - sea            2.0         0.0                  0.0");
  l = find_line(out, "fused chains");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(*l, " fused chains                        ****"); // 1/0.001 is too wide for F4.1
  l = find_line(out, "IRCRON(2)/IRCRON(1) = ");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->substr(l->size() - 7), "3000.00");
  l = find_line(out, "IREXCI(3) = ");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->substr(l->size() - 5), "   42");
  EXPECT_EQ(find_line(out, "WINTOR-treatment"), nullptr);
}

TEST_F(DpmRunStatistics, OtherModelsPrintOnlyTheCommonBlocksAndQuietRunsNothing) {
  dtmodl.mcgene = 3;
  dtimpa.icentr = 0;
  dtfrpa.pdbsea = {};
  dtsta1.icrequ = dtsta1.icsamp = 1;
  auto out = test::dpm_printed([] { dt_statis(2); });
  EXPECT_NE(find_line(out, " STATIS:                    statistics of the run"), nullptr);
  EXPECT_NE(find_line(out, "average number of wounded"), nullptr);
  EXPECT_EQ(find_line(out, "central production:"), nullptr);
  EXPECT_EQ(find_line(out, "chain system statistics"), nullptr);
  EXPECT_EQ(find_line(out, "Rejection counter"), nullptr);
  // Sea-diquark breaking parameters are listed when sea diquarks may break.
  dtfrpa.pdbsea(2) = 0.1;
  out = test::dpm_printed([] { dt_statis(2); });
  EXPECT_NE(find_line(out, "YG3A1R,YG3A2R,YU3A1R,YU3A2R"), nullptr);
  out = test::dpm_printed([] {
    dtqvza.lpri = 4;
    dt_statis(2);
  });
  EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace voran
