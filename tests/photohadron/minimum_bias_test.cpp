// Minimum-bias proton pairs at 200 GeV through the generator's entry with its default processes
// (non-diffractive, elastic, quasi-elastic, central and single and double diffraction): every
// event closes energy, momentum, charge and baryon number, lists its strings as the dual-parton
// generator takes them over, and fragments into hadrons with the same content. Vector-meson
// events of photon-proton collisions at 50 GeV close as well.
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "../support/chi2.hpp"
#include "cross_section_support.hpp"
#include "photohadron/events.hpp"
#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

struct MinimumBiasTest : CrossSectionTest {
  void SetUp() override {
    CrossSectionTest::SetUp();
    wkt_check_forget();
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  void read_cards(const std::vector<std::string>& cards) {
    const std::string path = scratch_path("minbias_cards");
    {
      std::ofstream o(path);
      for (const auto& c : cards) o << c << "\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    ASSERT_EQ(rt::open_unit(lin, how), 0);
    int irej = 0;
    printed([&] { wkt_init(lin, kScratchUnit, irej); });
    rt::close_unit(lin);
    std::filesystem::remove(path);
    poinou.lpri = 0;
  }
  // The event's strings joined from their partons and its final particles written into the
  // fragmentation record and fragmented; false when the package reports an error.
  static bool fragment() {
    const auto& s = postrg;
    const auto& e = poevt1;
    pyjets.n = 0;
    for (int i = 1; i <= s.istr; ++i) {
      if (s.ncode(i) < 0 && s.ncode(i) != -99) continue;
      const int j = s.npos(1, i);
      const int k1 = s.ncode(i) == -99 ? j : std::abs(e.jmohep(1, j));
      const int k2 = s.ncode(i) == -99 ? j : std::abs(e.jmohep(2, j));
      int rows[200];
      int n = 0;
      for (int k = k1; k <= k2; ++k) {
        const int r = ++pyjets.n;
        if (n < 200) rows[n++] = r;
        pyjets.k(r, 1) = 1;
        pyjets.k(r, 2) = e.idhep(k);
        for (int c = 3; c <= 5; ++c) pyjets.k(r, c) = 0;
        for (int c = 1; c <= 5; ++c) pyjets.p(r, c) = e.phep(c, k);
      }
      if (s.ncode(i) >= 0) pyjoin(n, std::span<const int>(rows, n));
    }
    pydat1.mstu(24) = 0;
    pyexec();
    return pydat1.mstu(24) == 0;
  }
};

TEST_F(MinimumBiasTest, ProtonPairsWithEveryProcessCloseFromPartonsToHadrons) {
  // The default processes with elastic scattering switched on as well; 5000 events (about a
  // second) so that the rarer process types and string faults show.
  read_cards({"PARTICLE1 2212 0.0", "PARTICLE2 2212 0.0", "PROCESS   1 1 1 1 1 1 1 0", "ENDINPUT"});
  const double m = wkt_pmass(2212, 1), e = 100.0, pz = std::sqrt(e * e - m * m);
  double pa[4] = {0, 0, pz, e}, pb[4] = {0, 0, -pz, e};
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  // The cross sections of the pair at 200 GeV, as the initialisation leaves them: the events
  // compute those of their diffractive sub-systems into the same record.
  const auto xs = std::make_unique<Pocsec>(pocsec);
  int seen[8] = {0};
  int events = 0, strings = 0, errors = 0, failed = 0;
  bool all = true;
  constexpr int kEvents = 5000;
  for (int n = 0; n < kEvents; ++n) {
    printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    if (irej != 0) continue;
    ++events;
    const int ip = poprcs.iproce;
    ASSERT_GE(ip, 1) << n;
    ASSERT_LE(ip, 7) << n;
    ++seen[ip];
    int idev = 1;
    printed([&] { wkt_check(-1, idev); });
    EXPECT_EQ(idev, 0) << "event " << n << " process " << ip;
    all = all && idev == 0;
    for (int i = 1; i <= postrg.istr; ++i) {
      if (postrg.ncode(i) < 0) continue;
      ++strings;
      const int j = postrg.npos(1, i);
      const int m1 = poevt1.jmohep(1, j), m2 = poevt1.jmohep(2, j);
      EXPECT_LE(m2, 0) << "event " << n << " string " << i;
      EXPECT_GE(std::abs(m2), std::abs(m1)) << "event " << n << " string " << i;
      all = all && m2 <= 0 && std::abs(m2) >= std::abs(m1);
    }
    if (!fragment()) {
      ++errors;
      continue;
    }
    double sum[4] = {0, 0, 0, 0};
    for (int c = 1; c <= 4; ++c) sum[c - 1] = pyp(0, c);
    bool ok = std::abs(pyp(0, 6) - 2.0) < 1e-9;
    for (int c = 0; c < 4; ++c) ok = ok && std::abs(sum[c] - pa[c] - pb[c]) < 1e-4 * 200;
    EXPECT_TRUE(ok) << "event " << n << " process " << ip << " charge " << pyp(0, 6) << " E "
                    << sum[3];
    failed += !ok;
    all = all && ok;
  }
  EXPECT_GT(events, 0.9 * kEvents);
  EXPECT_GT(strings, events);
  // Every process type of hadron pairs appears; vector-meson production (type 3) needs a photon
  // and has no cross section here, it appears in the photon-proton case below.
  const bool hadron_types[8] = {false, true, true, false, true, true, true, true};
  EXPECT_EQ(xs->sigvm(0, 0), 0.0);
  for (int ip = 1; ip <= 7; ++ip)
    if (hadron_types[ip])
      EXPECT_GT(seen[ip], 0) << "process " << ip;
    else
      EXPECT_EQ(seen[ip], 0) << "process " << ip;
  // The process types come in the shares of their cross sections at this energy.
  const Pocsec& c = *xs;
  const double sd1 = c.siglsd(1) + c.sighsd(1), sd2 = c.siglsd(2) + c.sighsd(2);
  const double dd = c.sigldd + c.sighdd, cd = c.sigcdf(0);
  const double nd = c.sigtot - c.sigela - cd - sd1 - sd2 - dd - c.sigdir;
  const std::vector<double> observed = {double(seen[1]), double(seen[2]), double(seen[4]),
                                        double(seen[5]), double(seen[6]), double(seen[7])};
  const std::vector<double> expected = {nd, c.sigela, cd, sd1, sd2, dd};
  const double x2 = chi2(observed, expected);
  std::printf(" process shares chi2 %.2f\n", x2);
  EXPECT_LT(x2, 25.7) << x2; // 5 dof, p = 1e-4
  all = all && x2 < 25.7;
  // The fragmentation package's own error exits stay rare.
  EXPECT_LT(errors, events / 50 + 1) << errors;
  all = all && errors < events / 50 + 1;
  for (int ip = 1; ip <= 7; ++ip) all = all && (seen[ip] > 0) == hadron_types[ip];
  std::printf(" events %d strings %d errors %d by process %d %d %d %d %d %d %d\n", events, strings,
              errors, seen[1], seen[2], seen[3], seen[4], seen[5], seen[6], seen[7]);
  std::printf("%s\n", all && failed == 0 ? " WKTSTRING PASSED" : " WKTSTRING FAILED");
  EXPECT_TRUE(all);
}

TEST_F(MinimumBiasTest, PhotonProtonVectorMesonEventsClose) {
  read_cards({"PARTICLE1 22 0.0", "PARTICLE2 2212 0.0", "PROCESS   0 0 1 0 0 0 0 0", "ENDINPUT"});
  const double m = wkt_pmass(2212, 1), e = 25.0;
  // Photon and proton head-on with 50 GeV in their centre of mass.
  const double p = (e * e * 4 - m * m) / (2 * 50.0);
  double pa[4] = {0, 0, p, p}, pb[4] = {0, 0, -p, std::sqrt(p * p + m * m)};
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  int events = 0;
  for (int n = 0; n < 300; ++n) {
    printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    if (irej != 0) continue;
    ++events;
    EXPECT_EQ(poprcs.iproce, 3) << n;
    int idev = 1;
    printed([&] { wkt_check(-1, idev); });
    EXPECT_EQ(idev, 0) << n;
  }
  EXPECT_GT(events, 250);
}

TEST_F(MinimumBiasTest, CentralDiffractionSystemsLieAboveTheMinimumCentralMass) {
  // Central diffraction alone at 200 GeV: the two pomerons collide into a system registered
  // with their summed four-momentum, never lighter than the minimum central mass; the pomeron
  // pair masses fall steeply, so many systems lie just above the cut.
  read_cards({"PARTICLE1 2212 0.0", "PARTICLE2 2212 0.0", "PROCESS   0 0 0 1 0 0 0 0", "ENDINPUT"});
  const double m = wkt_pmass(2212, 1), e = 100.0, pz = std::sqrt(e * e - m * m);
  double pa[4] = {0, 0, pz, e}, pb[4] = {0, 0, -pz, e};
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  const double pmin = pomdls.parmdl(71);
  ASSERT_GT(pmin, 0.5);
  int events = 0, near_cut = 0;
  double lightest = 1e9;
  for (int n = 0; n < 1000; ++n) {
    printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    if (irej != 0) continue;
    ASSERT_EQ(poprcs.iproce, 4) << n;
    int sys = 0;
    for (int i = 3; i <= poevt1.nhep; ++i)
      if (poevt1.isthep(i) == 40) sys = i;
    ASSERT_GT(sys, 0) << n;
    double q[4];
    for (int c = 0; c < 4; ++c) q[c] = poevt1.phep(c + 1, sys);
    const double m2 = (q[3] - q[2]) * (q[3] + q[2]) - q[0] * q[0] - q[1] * q[1];
    ASSERT_GT(m2, 0) << n;
    const double xm = poevt1.phep(5, sys);
    EXPECT_NEAR(xm, std::sqrt(m2), 1e-6 * e) << n;
    EXPECT_GE(xm, pmin) << n;
    lightest = std::min(lightest, xm);
    near_cut += xm < 2 * pmin;
    int idev = 1;
    printed([&] { wkt_check(-1, idev); });
    EXPECT_EQ(idev, 0) << n;
    ++events;
  }
  std::printf(" central systems %d, below twice the cut %d, lightest %.3f GeV (cut %.3f)\n", events,
              near_cut, lightest, pmin);
  EXPECT_GT(events, 800);
  EXPECT_GT(near_cut, events / 20);
}
} // namespace
} // namespace voran::test
