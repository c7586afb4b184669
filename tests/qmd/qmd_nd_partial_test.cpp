// Nucleon-Delta partial cross sections of the QMD generator: the six channels of wqdnch with
// their isospin rules and energy edges, N Delta -> N N by detailed balance with the Delta-mass
// correction, the share of one excited Delta state, the shifted table read of the inelastic
// list, and the stored values these routines read.
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd_channels_support.hpp"
#include "records/potblk.hpp"
#include "records/qmdch_data.hpp"

namespace voran::test {
namespace {

using NdPartialTest = ChannelTest;

float tab(int off, int i) { return sigmsx.sigcom(off + i); }
// Linear read at energy e inside the grid.
float at(int off, float e) {
  const float x = std::log(e);
  const int i = static_cast<int>((x - 0.64f) / 0.01f) + 1;
  const float xi = 0.64f + 0.01f * float(i - 1);
  return tab(off, i) + (x - xi) * (tab(off, i + 1) - tab(off, i)) / 0.01f;
}

struct Out {
  float eno = -1, el1 = -1, el2 = -1, dd1 = -1, dd2 = -1, db = -1;
};
Out nd(int tn, int td, float srt, float md = 1.232f) {
  Out o;
  const float pr = pcmsr(srt, prtpar.emnuc, md);
  wqdnch(ictype(tn, td), tn, td, 0, 1, srt, pr, prtpar.emnuc, md, o.eno, o.el1, o.el2, o.dd1, o.dd2,
         o.db);
  return o;
}

TEST_F(NdPartialTest, PairsOfProjectionTwoHaveOnlyTheIsospinTwoChannels) {
  const float srt = 2.7f;
  for (const auto& [tn, td] : {std::pair{1, 3}, std::pair{2, 6}}) {
    const Out o = nd(tn, td, srt);
    EXPECT_FLOAT_EQ(o.el1, 0.0f);
    EXPECT_FLOAT_EQ(o.dd1, 0.0f);
    EXPECT_NEAR(o.dd2, 0.8f * at(2300, srt), 1e-4f);
    EXPECT_GT(o.el2, 0.0f);
    EXPECT_FLOAT_EQ(o.db, 0.0f); // no two-nucleon state of charge -1 or 3
  }
  // A mixed pair shares both total isospins: p Delta0 (projection 0) has 1/2 and 1/2.
  const Out o = nd(2, 4, srt);
  EXPECT_NEAR(o.dd1, 4 * at(2300, srt) / 9 * 0.5f, 1e-4f);
  EXPECT_NEAR(o.dd2, 0.8f * at(2300, srt) * 0.5f, 1e-4f);
  EXPECT_GT(o.db, 0.0f);
}

TEST_F(NdPartialTest, NoDeltaPhaseSpaceClosesTheElasticChannels) {
  // srt - emnuc <= emnuc + empion: no Delta mass fits, the Breit-Wigner share is exactly zero
  // whatever the width, also when the width changes between calls (the arc tangent at the
  // lowest mass is kept from call to call only for its own argument).
  const float width = prtpar.widdlt;
  for (const float w : {width, 0.2f, width, 0.05f, 0.05f, width}) {
    prtpar.widdlt = w;
    const Out o = nd(2, 4, 2.0f, 1.05f);
    EXPECT_EQ(o.eno, 0.0f) << w;
    EXPECT_EQ(o.el1, 0.0f) << w;
    EXPECT_EQ(o.el2, 0.0f) << w;
  }
  prtpar.widdlt = width;
}

TEST_F(NdPartialTest, DeltaDeltaFactorScalesOnlyAboveOne) {
  const Out base = nd(2, 5, 2.8f);
  parmbl.da(12) = 2;
  const Out twice = nd(2, 5, 2.8f);
  EXPECT_NEAR(twice.dd1, 2 * base.dd1, 1e-5f);
  EXPECT_NEAR(twice.dd2, 2 * base.dd2, 1e-5f);
  EXPECT_FLOAT_EQ(twice.el1, base.el1);
  parmbl.da(12) = 0.5f;
  EXPECT_FLOAT_EQ(nd(2, 5, 2.8f).dd2, base.dd2);
}

TEST_F(NdPartialTest, MomentumBeyondTheGridExtrapolatesTheElasticBasisWithAWarning) {
  iounits.ioflag = true;
  const float srt = 5.0f, pr = 2.6f; // 2 sqrt(mN^2 + pr^2) = 5.53 GeV
  Out o;
  wqdnch(8, 2, 4, 0, 1, srt, pr, 0.938f, 1.232f, o.eno, o.el1, o.el2, o.dd1, o.dd2, o.db);
  EXPECT_EQ(count_with(out(), "-8- warning:index.ge.itblsz in wqdnch index="), 1);
  EXPECT_EQ(count_with(out(), "-8- icltyp,srt"), 1);
}

TEST_F(NdPartialTest, BelowThePoleOnlyTheElasticTablesMoveToThePoleEnergy) {
  // A pair below mN + mDelta with a large c.m. momentum: the elastic tables are read at the
  // energy of that momentum with the Delta on its pole, where the Delta-Delta table has values;
  // the Delta-Delta table is read at srt, below its edge, and stays closed.
  const float srt = 2.1f, pr = 1.0f;
  const float mn = prtpar.emnuc, md = prtpar.emdelt;
  const float e = std::sqrt(mn * mn + pr * pr) + std::sqrt(md * md + pr * pr);
  ASSERT_GT(at(2300, e), 0.0f);
  ASSERT_EQ(at(2300, srt), 0.0f);
  for (const auto& [tn, td] : {std::pair{1, 3}, std::pair{2, 4}}) {
    Out o;
    wqdnch(ictype(tn, td), tn, td, 0, 1, srt, pr, mn, 1.1f, o.eno, o.el1, o.el2, o.dd1, o.dd2,
           o.db);
    EXPECT_EQ(o.dd1, 0.0f) << tn << " " << td;
    EXPECT_EQ(o.dd2, 0.0f) << tn << " " << td;
    EXPECT_GT(o.el2, 0.0f) << tn << " " << td;
  }
}

TEST_F(NdPartialTest, AbsorptionByDetailedBalanceVanishesOutsideItsRange) {
  float w = -1;
  wqdnnn(5.1038747f, 1.0f, 1.232f, w);
  EXPECT_FLOAT_EQ(w, 0.0f);
  wqdnnn(2.1f, 0.3f, 1.2f, w); // srt <= emnuc + emdlt
  EXPECT_FLOAT_EQ(w, 0.0f);
  // Above sqrt(s) = 3.4556 no mass correction: the ratio of squared momenta alone.
  const float srt = std::exp(1.30f), pr = 1.0f;
  wqdnnn(srt, pr, 1.232f, w);
  const float ratio = (0.25f * srt * srt - 0.938f * 0.938f) / (pr * pr);
  EXPECT_NEAR(w, nnndbk.wqnnnd(67) * ratio, 1e-4f * w);
}

TEST_F(NdPartialTest, AbsorptionMassCorrectionUsesTheBinOfTheDeltaMass) {
  // On grid point 30 (j = 23): the lowest Delta mass in bin 1, the largest in bin 20.
  const float srt = std::exp(0.64f + 0.01f * 29 + 1e-6f), pr = 0.5f;
  const float ratio = (0.25f * srt * srt - 0.938f * 0.938f) / (pr * pr);
  const float emmin = 0.938f + 0.138f + 0.001f;
  float w = 0;
  wqdnnn(srt, pr, emmin + 1e-4f, w);
  EXPECT_NEAR(w, nnndbk.wqnnnd(30) * ratio * nnndbk.dnnnfc(23) * nnndbk.dsdm(23, 1), 1e-3f * w);
  wqdnnn(srt, pr, std::fmin(srt - 0.938f, 2.0f) - 1e-4f, w);
  EXPECT_NEAR(w, nnndbk.wqnnnd(30) * ratio * nnndbk.dnnnfc(23) * nnndbk.dsdm(23, 20), 1e-3f * w);
}

TEST_F(NdPartialTest, ExcitedDeltaShareIsOneStateOfNine) {
  EXPECT_FLOAT_EQ(probdl(3.0f, 1.7f, 2), 0.0f);
  EXPECT_FLOAT_EQ(probdl(3.0f, 1.7f, 3), 0.0f);
  EXPECT_FLOAT_EQ(probdl(3.0f, 1.7f, 4), 0.0f);
  EXPECT_FLOAT_EQ(probdl(2.2f, 1.8f, -5), probdl(2.2f, 1.8f, -105));
  EXPECT_FLOAT_EQ(probdl(2.2f, 1.8f, -5), probdl(2.2f, 1.8f, -2005));
  parmbl.ida(4) = 0;
  float sum = 0;
  for (int k = 1; k <= 9; ++k) sum += probdl(2.2f, 1.83f, -k);
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
  // The cut-off renormalisation: 2 with emmax at the state's mass, 1 far above.
  parmbl.ida(4) = 1;
  parmbl.ida(4) = 0;
  const float plain = probdl(1.9f, 1.9f, -4);
  parmbl.ida(4) = 1;
  EXPECT_NEAR(probdl(1.9f, 1.9f, -4), 2 * plain, 1e-5f);
  EXPECT_NEAR(probdl(1.0e6f, 1.9f, -4), plain, 1e-4f);
}

TEST_F(NdPartialTest, ShiftedReadGivesZeroBelowAndTheLastValueAbove) {
  float v = -1;
  crss2hl(std::exp(0.62f), 0, 2000, v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  crss2hl(std::exp(0.5f), 0.1f, 300, v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  crss2hl(std::exp(1.7f), 0, 300, v);
  EXPECT_FLOAT_EQ(v, tab(300, 100));
  // Between 0.63 and 0.64 the first interval is extended.
  crss2hl(std::exp(0.635f), 0, 300, v);
  EXPECT_NEAR(v, tab(300, 1) - 0.5f * (tab(300, 2) - tab(300, 1)), 1e-2f);
  // Inside: linear between the points, the shift added before the logarithm.
  crss2hl(std::exp(0.745f) - 0.3f, 0.3f, 300, v);
  EXPECT_NEAR(v, 0.5f * (tab(300, 11) + tab(300, 12)), 1e-2f);
  const auto s = stopped([] {
    float x = 0;
    crss2hl(std::exp(1.2f), 0, 4750, x); // position 4750 + 57 lies beyond the record
  });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("index too big in cross2"), std::string::npos);
}

// Stored values read by these routines and by the strangeness exchange.
TEST_F(NdPartialTest, TablesHoldTheGivenValues) {
  struct Ref {
    int off, i;
    float v;
  };
  const Ref refs[] = {
      {300, 1, 248.2f},    {300, 5, 41.33f},     {300, 100, 9.43f},   {2000, 13, 0},
      {2000, 14, 70},      {2000, 21, 21.345f},  {2000, 100, 4.119f}, {2100, 14, 230},
      {2100, 19, 62.962f}, {2100, 100, 10.956f}, {2200, 14, 177.9f},  {2200, 31, 33.356f},
      {2200, 100, 8.392f}, {2300, 27, 0},        {2300, 28, 33.013f}, {2300, 32, 55.804f},
      {2300, 100, 2.32f},  {2400, 1, 7.8f},      {2400, 9, 3.654f},   {2400, 100, 0.008f},
      {2500, 5, 50.764f},  {2500, 8, 13.094f},   {2500, 100, 0.03f},  {2600, 1, 29.238f},
      {2600, 11, 5.862f},  {2600, 81, 0.02f},    {2600, 89, 0},       {2600, 100, 0},
      {3900, 1, 17.98f},   {3900, 5, 11.01f},    {3900, 21, 4.76f},   {3900, 100, 0.052f}};
  for (const Ref& r : refs) EXPECT_FLOAT_EQ(tab(r.off, r.i), r.v) << r.off << " " << r.i;
  const float wq[][2] = {{7, 0},        {8, 0.021f},  {13, 5.836f}, {22, 25.251f},
                         {31, 20.452f}, {61, 6.821f}, {100, 1.364f}};
  for (const auto& p : wq) EXPECT_FLOAT_EQ(nnndbk.wqnnnd(int(p[0])), p[1]);
  const float fc[53] = {2357.86f, 350.16f, 104.86f, 41.17f, 18.44f, 9.09f, 5.05f, 3.26f, 2.43f,
                        1.97f,    1.7f,    1.53f,   1.4f,   1.31f,  1.24f, 1.19f, 1.14f, 1.11f,
                        1.08f,    1.06f,   1.04f,   1.02f,  1.01f,  1,     0.99f, 0.98f, 0.98f,
                        0.98f,    0.98f,   0.98f,   0.98f,  0.98f,  0.98f, 0.99f, 0.99f, 1,
                        1,        1.01f,   1.05f,   1.09f,  1.13f,  1.16f, 1.2f,  1.24f, 1.27f,
                        1.31f,    1.34f,   1.38f,   1.41f,  1.44f,  1.48f, 1.51f, 1.54f};
  for (int j = 1; j <= 53; ++j) EXPECT_FLOAT_EQ(nnndbk.dnnnfc(j), fc[j - 1]) << j;
  const float r1[20] = {1.41f, 1.38f, 1.35f, 1.32f, 1.29f, 1.26f, 1.22f, 1.19f, 1.15f, 1.11f,
                        1.07f, 1.02f, 0.94f, 0.86f, 0.8f,  0.73f, 0.65f, 0.55f, 0.44f, 0.27f};
  const float r30[20] = {0.81f, 0.89f, 0.98f, 1.07f, 1.16f, 1.25f, 1.32f, 1.37f, 1.4f,  1.39f,
                         1.36f, 1.29f, 1.2f,  1.09f, 0.95f, 0.81f, 0.65f, 0.5f,  0.34f, 0.16f};
  const float r53[20] = {0.36f, 0.41f, 0.48f, 0.56f, 0.65f, 0.75f, 0.86f, 0.96f, 1.07f, 1.17f,
                         1.25f, 1.31f, 1.36f, 1.38f, 1.38f, 1.35f, 1.3f,  1.23f, 1.14f, 1.04f};
  for (int b = 1; b <= 20; ++b) {
    EXPECT_FLOAT_EQ(nnndbk.dsdm(1, b), r1[b - 1]);
    EXPECT_FLOAT_EQ(nnndbk.dsdm(30, b), r30[b - 1]);
    EXPECT_FLOAT_EQ(nnndbk.dsdm(53, b), r53[b - 1]);
  }
}

} // namespace
} // namespace voran::test
