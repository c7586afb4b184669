// The track-length and collision estimators: the USRTRACK and USRCOLL cards and their shared
// numbering, the defaults of the set-up, the bins given up to the low-energy-neutron groups,
// the listing, the scoring of steps and collisions, and the normalised result files.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scoring/estimator_support.hpp"
#include "scoring/result_records.hpp"

namespace voran {
namespace {

using test::drain;
using ::testing::HasSubstr;

class TrackEstimators : public test::EstimatorTest {
protected:
  static double cell(int n, int k) { return blnkcm.dget(usrtc.kbustc(n) + k); }
  static void step(int ij, double e, int reg, double amount = 1, int llo = 2) {
    usrsct(ij, 0, 0, 0, reg, amount, 30, llo, e);
  }
};

TEST_F(TrackEstimators, CardsShareOneNumbering) {
  trk({0, 0, 0, 0, 0, 0}, "T1");
  cll({-1, 8, -21, 3, 2.5, 4}, "C1");
  trk({5, 0.5, 0, 0, 0, 0}, "&");
  trk({1, 0, 0, 0, 0, 0}, "&");
  EXPECT_THAT(drain(11), HasSubstr("*** No user defined track card to be continued, card "
                                   "ignored!!!"));
  cll({2, 1, 0, 0, 0, 0}, "&");
  const Usrtc& t = usrtc;
  EXPECT_EQ(t.nusrtc, 2);
  EXPECT_EQ(t.iustrk(1), 1);
  EXPECT_EQ(t.iuscll(1), 2);
  EXPECT_EQ(t.itustc(1), 1);
  EXPECT_EQ(t.itustc(2), -2);
  EXPECT_EQ(t.etchgh(1), 5);
  EXPECT_EQ(t.etclow(1), 0.5);
  EXPECT_EQ(t.etchgh(2), 2);
  EXPECT_EQ(t.idustc(1), 201);
  EXPECT_EQ(t.nrustc(1), 1);
  EXPECT_EQ(t.vusrtc(1), 1.0);
  EXPECT_EQ(t.ipustc(1), 11);
  EXPECT_EQ(t.vusrtc(2), 2.5);
  EXPECT_EQ(t.netcbn(2), 4);

  int status = 0;
  stop_of([] { trk({0, 234, 0, 0, 0, 0}); }, status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(drain(15), HasSubstr("*** cannot be track-length estimators!!! ***"));
  cll({0, 219, 0, 0, 0, 0}, "Fissions");
  EXPECT_EQ(usrtc.idustc(usrtc.nusrtc), 219) << "a collision estimator counts fissions";
}

TEST_F(TrackEstimators, EmptyTrackCardListing) {
  trk({}, "");
  usrtc.etchgh(1) = 0; // no continuation card
  utcset();
  drain(11);
  utcpro();
  EXPECT_EQ(drain(11), "\n\n ******* \"USRCOLL\"  option:\n\n\n No user collision density "
                       "estimator defined\n\n\n ******* \"USRTRACK\" option:\n\n"
                       "   Track n.   1  \"          \" , generalized particle n.  201, region "
                       "n.     1\n"
                       "      detector volume:  1.0000E+00 cm**3\n"
                       "      linear energy binning from   0.0000E+00 to  1.0000E+01 GeV,    10 "
                       "bins ( 1.0000E+00 GeV wide)\n"
                       "      data will be printed on unit   11 (unformatted if < 0)\n");
}

TEST_F(TrackEstimators, NeutronBinsBelowTheGroupTransportAreGivenUp) {
  three_groups();
  trk({0, 8, 0, 0, 0, 8}, "N");
  trk({8 * 0.02, 0, 0, 0, 0, 0}, "&");
  trk({0, 8, 0, 0, 0, 4}, "Low");
  trk({0.02, 0, 0, 0, 0, 0}, "&");
  trk({-1, 201, 0, 0, 0, 0}, "Log");
  trk({}, "&");
  utcset();
  const Usrtc& t = usrtc;
  EXPECT_EQ(t.netcbn(1), 7);
  EXPECT_DOUBLE_EQ(t.etclow(1), 0.02);
  EXPECT_DOUBLE_EQ(t.detcbn(1), 0.02);
  EXPECT_EQ(t.igmutc(1), 3);
  EXPECT_EQ(t.netcbn(2), 0) << "every bin lies below the group transport";
  EXPECT_EQ(t.igmutc(2), 3);
  EXPECT_DOUBLE_EQ(t.etclow(3), -3.0);
  EXPECT_DOUBLE_EQ(t.etchgh(3), 1.0);
  EXPECT_EQ(t.netcbn(3), 10);
  EXPECT_EQ(t.igmutc(3), 1) << "the lower limit 0.001 GeV is the lower edge of group 1";
  EXPECT_EQ(t.kbustc(2), t.kbustc(1) + 7 + 3);
  EXPECT_EQ(t.kbustc(3), t.kbustc(2) + 3);

  // A neutron above the groups in the energy bins, a group neutron in its group, none of them
  // into the estimator without energy bins.
  step(8, 0.05, 1, 2.0);
  EXPECT_EQ(cell(1, 1), 2.0);
  EXPECT_EQ(cell(2, 0) + cell(2, 1) + cell(2, 2), 0.0);
  trackr.ktrack = 3;
  step(8, 1e-8, 1);
  EXPECT_EQ(cell(1, 7 + 2), 1.0);
  EXPECT_EQ(cell(2, 2), 1.0);
  EXPECT_EQ(cell(3, 10), 0.0) << "group 3 lies below the groups of the third estimator";
}

TEST_F(TrackEstimators, StepsAndCollisionsByRegionAndParticle) {
  trk({0, -2, 0, 1, 0, 0}, "Heavy");
  trk({}, "&");
  trk({0, 201, 0, 1, 0, 0}, "All");
  trk({}, "&");
  trk({0, 202, 0, -1, 0, 0}, "Charged");
  trk({}, "&");
  trk({0, 1, 0, 1, 0, 0}, "Proton");
  trk({}, "&");
  trk({0, 237, 0, 1, 0, 0}, "Had20");
  trk({}, "&");
  cll({-1, 208, 0, 1, 0, 0}, "Energy");
  cll({}, "&");
  utcset();
  step(-10, 5.5, 1, 3.0);
  EXPECT_EQ(cell(1, 5), 3.0) << "a fragment is a heavy ion";
  EXPECT_EQ(cell(2, 5), 3.0) << "and a particle";
  EXPECT_EQ(cell(3, 5), 3.0) << "and charged, in any region";
  EXPECT_EQ(cell(4, 5), 0.0) << "but not a proton";
  step(1, 10.0, 2);
  EXPECT_EQ(cell(2, 9), 0.0) << "another region";
  EXPECT_EQ(cell(3, 9), 1.0) << "a negative region scores everywhere; the upper limit goes "
                                "into the last bin";
  step(1, 0.015, 1);
  step(13, 0.015, 1);
  EXPECT_EQ(cell(5, 0), 1.0) << "a proton below 20 MeV is not a hadron above 20 MeV, a pion is";
  usrscc(7, 0, 0, 0, 1, 2.0, 40, 2, 0.5);
  EXPECT_EQ(cell(6, 6), 1.0) << "ENERGY adds weight x energy, in the bin of log10 0.5";
  EXPECT_EQ(cell(2, 0), 2.0) << "collisions do not reach track-length estimators";
}

TEST_F(TrackEstimators, ResultFilesAreNormalised) {
  drain(21), drain(22);
  sumcou.weipri = 4;
  trk({-1, 201, -21, 1, 2, 3}, "Binary");
  trk({1, 0.001, 0, 0, 0, 0}, "&");
  cll({1, 201, 21, 1, 2, 2}, "Text");
  cll({2, 0, 0, 0, 0, 0}, "&");
  utcset();
  step(1, 0.5, 1, 0.9);
  usrscc(1, 0, 0, 0, 1, 0.5, 40, 2, 1.5);
  drain(11);
  utcend();
  const auto recs = test::binary_records("fort.21");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1].size(), 4u + 10 + 12 + 4 + 4 + 8 + 4 + 4);
  EXPECT_EQ(recs[1].substr(4, 10), "Binary    ");
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 26), 2.0f) << "volume";
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 34), 0.001f);
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 46), 10.0f) << "the ratio of the edges";
  ASSERT_EQ(recs[2].size(), 12u);
  // Third bin 0.1 .. 1 GeV, volume 2, weight 4.
  EXPECT_FLOAT_EQ(test::field<float>(recs[2], 8), 0.9 / (0.9 * 2 * 4));
  EXPECT_THAT(drain(11), HasSubstr("I/O unit   21 cannot be opened"));
  const std::string printed = drain(22);
  EXPECT_THAT(printed, HasSubstr("   Coll  n.   2  \"Text      \""));
  EXPECT_THAT(printed, HasSubstr("      0.0000E+00  6.2500E-02\n"));
  drain(21);
}

// The per-region lists built at START give every estimator what the walk over all estimators
// gives it: estimators of one region, of every region (interleaved in card order) and of
// regions beyond the geometry (one even beyond the largest geometry: no step reaches it), steps
// and collisions in regions with and without estimators of their own, outside the geometry and
// in group transport.
TEST_F(TrackEstimators, PerRegionListsScoreAsTheWalkOverAllEstimators) {
  three_groups();
  const struct {
    bool track;
    double id, region;
  } estimators[] = {
      {true, 201, 2}, {true, -2, -1},   {true, 8, 5},    {false, 201, 2},
      {true, 1, 2},   {false, 208, -1}, {true, 8, -1},   {true, 201, 25000},
      {true, 208, 3}, {false, 8, 5},    {true, 201, 40},
  };
  for (const auto& e : estimators) {
    (e.track ? trk : cll)({-1, e.id, 0, e.region, 0, 10}, "E");
    (e.track ? trk : cll)({1, 0.001, 0, 0, 0, 0}, "&");
  }
  utcset();
  const int n = usrtc.nusrtc;
  ASSERT_EQ(n, 11);
  const struct {
    int ij, region, group;
    double e, amount;
  } calls[] = {
      {1, 2, 0, 0.5, 1.0},   {8, 5, 0, 0.05, 2.0}, {8, 5, 2, 1e-8, 3.0}, {-10, 1, 0, 0.2, 0.5},
      {8, 2, 0, 0.003, 1.5}, {7, 3, 0, 0.7, 4.0},  {8, 0, 0, 0.1, 1.0},  {1, 40, 0, 0.5, 1.0},
      {13, 6, 0, 0.9, 2.5},  {8, 2, 1, 1e-7, 1.0},
  };
  const auto score_all = [&] {
    for (int k = 1; k <= n; ++k)
      for (int b = 0; b < usrtc.netcbn(k) + usrtc.igmutc(k); ++b)
        blnkcm.dset(usrtc.kbustc(k) + b, 0);
    for (const auto& c : calls) {
      trackr.ktrack = c.group;
      step(c.ij, c.e, c.region, c.amount);
      usrscc(c.ij, 0, 0, 0, c.region, c.amount, 40, 2, c.e);
    }
    trackr.ktrack = 0;
    std::vector<double> cells;
    for (int k = 1; k <= n; ++k)
      for (int b = 0; b < usrtc.netcbn(k) + usrtc.igmutc(k); ++b) cells.push_back(cell(k, b));
    return cells;
  };
  const std::vector<double> listed = score_all();
  utcreg.nbldtc = -1; // the walk over every estimator
  const std::vector<double> walked = score_all();
  ASSERT_EQ(listed.size(), walked.size());
  for (size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(listed[k], walked[k]) << "cell " << k;
  EXPECT_GT(std::count_if(listed.begin(), listed.end(), [](double v) { return v != 0; }), 8);
  // A card read after START leaves the lists: the walk takes over again.
  utcset();
  EXPECT_EQ(utcreg.nbldtc, n);
  trk({-1, 201, 0, 2, 0, 10}, "Late");
  EXPECT_EQ(utcreg.nbldtc, -1);
}

} // namespace
} // namespace voran
