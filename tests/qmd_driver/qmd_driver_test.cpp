// The QMD event driver's attempts and the initial state of the two nuclei, with scripted
// doubles of the time evolution, the end of event and the Pauli-blocking test.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_support.hpp"
#include "qmd_doubles.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

class QmdDriverTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    qmd_script() = QmdScript();
    init(false);
  }
  std::string abort_line() {
    const auto lines = read_lines("fort.15");
    for (const auto& l : lines)
      if (l.find("Abort called") != std::string::npos) return l;
    return "";
  }
};

TEST_F(QmdDriverTest, AttemptsWithoutCollisionsStopTheRunAtTheHundredAndFirst) {
  const rt::Stop s = stopped([] { rrqmd(1.0f, 12, 6, 12, 6); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(qmd_script().events, 101);
  EXPECT_EQ(qmd_script().endevs, 101);
  EXPECT_EQ(abort_line(),
            " Abort called from rrqmd reason devo event are being rejected too often Run stopped!");
}

TEST_F(QmdDriverTest, AnAcceptedHundredAndFirstAttemptStillStops) {
  qmd_script().collisions = [](int attempt) { return attempt == 101 ? 3 : 0; };
  const rt::Stop s = stopped([] { rrqmd(1.0f, 12, 6, 12, 6); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(qmd_script().endevs, 101);
  EXPECT_NE(abort_line().find("reason devo event are being rejected too often"), std::string::npos);
}

TEST_F(QmdDriverTest, FailedAttemptsAreRepeatedAndResidualEntriesRelabelled) {
  // Attempt 1 fails recoverably, attempt 2 has only Pauli-blocked collisions, attempt 3 counts.
  QmdScript& q = qmd_script();
  q.initial_state = true;
  q.fail = [](int attempt) {
    if (attempt == 1) {
      parmbl.ida(43) = 0;
      errex("scripted failure");
    }
  };
  q.collisions = [](int attempt) {
    if (attempt == 2) countb.npaubl = 2;
    return attempt == 1 ? 0 : 2;
  };
  q.statuses = {1, 1, 1005, 1000, 1000};
  rrqmd(1.0f, 12, 6, 12, 6);
  EXPECT_EQ(q.events, 3);
  EXPECT_EQ(q.endevs, 2); // a failed attempt does not reach the end of the event
  EXPECT_EQ(qmdkeep.ictr, 3);
  EXPECT_EQ(bl1.idifr, 2);
  EXPECT_EQ(bl1.irun, 2); // the rejected second attempt advanced the attempt number
  const Dtevt1& e = dtevt1;
  int n1000 = 0, n1001 = 0, n9 = 0;
  for (int k = 1; k <= e.nhkk; ++k) {
    n1000 += e.isthkk(k) == 1000;
    n1001 += e.isthkk(k) == 1001;
    n9 += e.isthkk(k) == 9;
  }
  EXPECT_EQ(n1000, 0);
  EXPECT_EQ(n1001, 2);
  EXPECT_EQ(n9, 24);
}

TEST_F(QmdDriverTest, AnEventBeforeTheInitialisationStops) {
  qmdkeep.ready = false;
  const rt::Stop s = stopped([] { rrqmd(1.0f, 12, 6, 12, 6); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(qmd_script().events, 0);
  EXPECT_NE(abort_line().find("reason the QMD generator was not initialised"), std::string::npos);
}

TEST_F(QmdDriverTest, TheExtraUnitAndTheTraceUnit) {
  struct Case {
    int ioe;
    int after_endev, trace;
  };
  const Case cases[] = {{0, 0, 0}, {100, 0, 0}, {96, 2, 1}, {44, 2, 0}};
  for (const Case& c : cases) {
    reset_qmd_records();
    qmd_script() = QmdScript();
    qmd_script().collisions = [](int attempt) { return attempt == 2 ? 1 : 0; };
    init(false, 0, false, c.ioe);
    rrqmd(1.0f, 12, 6, 12, 6);
    int after = 0, trace = 0;
    for (int u : {44, 96}) {
      rt::close_unit(u);
      const auto lines = read_lines("fort." + std::to_string(u));
      after += count_with(lines, " ===> after endev()");
      trace += count_with(lines, " ---> calling rDEVO/start()");
      std::filesystem::remove("fort." + std::to_string(u));
    }
    EXPECT_EQ(after, c.after_endev) << c.ioe;
    EXPECT_EQ(trace, c.trace) << c.ioe;
  }
}

TEST_F(QmdDriverTest, ResamplingRequestsAlsoStopAfterAHundredAttempts) {
  qmd_script().fail = [](int) {
    parmbl.ida(43) = 0;
    errex("scripted failure");
  };
  stopped([] { rrqmd(1.0f, 12, 6, 12, 6); });
  EXPECT_EQ(qmd_script().endevs, 0);
  EXPECT_NE(abort_line().find("reason lresamp:devo event are being rejected too often"),
            std::string::npos);
}

// The event start and initial state of one attempt of (a1, z1) on (a2, z2).
void initial_state(int a1, int z1, int a2, int z2, float elgev) {
  nlist2.n1 = a1;
  nlist2.iz1 = z1;
  nlist2.n2 = a2;
  nlist2.iz2 = z2;
  nlist3.elgev = elgev;
  start();
  initev();
}

TEST_F(QmdDriverTest, NucleiStartWithTheirMassesAndNoMomentumInTheirRestFrames) {
  struct Case {
    int a1, z1, a2, z2;
    const char* ref;
  };
  const Case cases[] = {{12, 6, 12, 6, " nn"}, {12, 6, 40, 20, " nn"}, {4, 2, 12, 6, "lab"}};
  for (const Case& c : cases) {
    qmdkeep.refsv = c.ref;
    initial_state(c.a1, c.z1, c.a2, c.z2, 1.0f);
    const Nucloc& nl = nucloc;
    const Nnccss& nc = nnccss;
    const double g = nl.gamnn, b = nl.betann;
    // Each nucleus at rest has zero momentum and the energy of its nuclear mass: boosted,
    // the projectile moves towards -z and the target towards +z.
    double e = g * (c.a1 * nc.fmprpn + c.a2 * nc.fmtgpn);
    double pz = g * b * (c.a2 * nc.fmtgpn - c.a1 * nc.fmprpn);
    if (std::string(c.ref) == "lab") { // the target at rest
      e = c.a2 * nc.fmtgpn + g * g * (1 + b * b) * c.a1 * nc.fmprpn;
      pz = -2 * g * g * b * c.a1 * nc.fmprpn;
    }
    const Bl2& b2 = bl2;
    const double scale = e;
    EXPECT_NEAR(b2.psyst(0), e, 2e-6 * scale) << c.a1 << " " << c.ref;
    EXPECT_NEAR(b2.psyst(1), 0, 2e-6 * scale) << c.a1;
    EXPECT_NEAR(b2.psyst(2), 0, 2e-6 * scale) << c.a1;
    EXPECT_NEAR(b2.psyst(3), pz, 2e-6 * scale) << c.a1 << " " << c.ref;
    // The initial entries carry the particle table's momenta, widened.
    const Dtevt1& r = dtevt1;
    ASSERT_EQ(r.nhkk, c.a1 + c.a2);
    double sum[5] = {};
    for (int l = 1; l <= r.nhkk; ++l) {
      EXPECT_EQ(r.isthkk(l), 9);
      EXPECT_EQ(r.phkk(4, l), static_cast<double>(bl4.p(0, l)));
      EXPECT_EQ(r.phkk(3, l), static_cast<double>(bl4.p(3, l)));
      for (int j = 1; j <= 4; ++j) sum[j] += r.phkk(j, l);
    }
    EXPECT_NEAR(sum[4], b2.psyst(0), 1e-5 * scale);
    EXPECT_NEAR(sum[3], b2.psyst(3), 1e-5 * scale);
    // Charges and serial numbers: projectile first.
    int protons = 0;
    for (int l = 1; l <= c.a1; ++l) {
      protons += bl1.ityp(l) == 2;
      EXPECT_EQ(bl1.issn(l), l);
    }
    EXPECT_EQ(protons, c.z1);
  }
}

// The relaxation keeps the pair separations of each nucleus from the first block of an initial
// state: the initial state of a reaction is the same after a run of heavier nuclei as in a
// fresh run from the same random numbers.
TEST_F(QmdDriverTest, AnInitialStateDoesNotDependOnTheReactionBefore) {
  struct Row {
    float x[4], p[4], dens;
  };
  auto rows = [](int n) {
    std::vector<Row> r(n);
    for (int l = 1; l <= n; ++l) {
      for (int mu = 0; mu <= 3; ++mu) {
        r[l - 1].x[mu] = bl4.x(mu, l);
        r[l - 1].p[mu] = bl4.p(mu, l);
      }
      r[l - 1].dens = bl4.denspp(bl1.issn(l));
    }
    return r;
  };
  struct Case {
    int a1, z1, a2, z2;
  };
  const Case before[] = {{40, 20, 208, 82}, {12, 6, 40, 20}};
  fl64in(4711, 12345, 0, 0);
  initial_state(16, 8, 27, 13, 1.0f);
  const std::vector<Row> fresh = rows(16 + 27);
  for (const Case& c : before) {
    fl64in(1234, 5678, 0, 0);
    initial_state(c.a1, c.z1, c.a2, c.z2, 1.0f);
    fl64in(4711, 12345, 0, 0);
    initial_state(16, 8, 27, 13, 1.0f);
    const std::vector<Row> again = rows(16 + 27);
    for (int l = 0; l < 16 + 27; ++l) {
      for (int mu = 0; mu <= 3; ++mu) {
        EXPECT_EQ(again[l].x[mu], fresh[l].x[mu]) << c.a2 << " row " << l + 1 << " mu " << mu;
        EXPECT_EQ(again[l].p[mu], fresh[l].p[mu]) << c.a2 << " row " << l + 1 << " mu " << mu;
      }
      EXPECT_EQ(again[l].dens, fresh[l].dens) << c.a2 << " row " << l + 1;
    }
  }
}

// The relaxation's pair terms eight at a time give the initial state of the pair-by-pair loop
// word for word: positions, momenta, densities, time-constraint sums and mass-shell residuals,
// for light nuclei (every pair scanned) and heavy ones (listed pairs).
TEST_F(QmdDriverTest, PairTermsByEightGiveThePairByPairState) {
  struct Case {
    int a1, z1, a2, z2;
  };
  const Case cases[] = {{12, 6, 16, 8}, {16, 8, 27, 13}, {40, 20, 208, 82}, {208, 82, 208, 82}};
  auto state = [](const Case& c, bool one_by_one) {
    relax_pairs_one_by_one(one_by_one);
    fl64in(4711, 12345, 0, 0);
    initial_state(c.a1, c.z1, c.a2, c.z2, 1.0f);
    relax_pairs_one_by_one(false);
    std::vector<std::uint32_t> w;
    auto put = [&w](float v) { w.push_back(std::bit_cast<std::uint32_t>(v)); };
    for (int l = 1; l <= c.a1 + c.a2; ++l) {
      for (int mu = 0; mu <= 3; ++mu) {
        put(bl4.x(mu, l));
        put(bl4.p(mu, l));
      }
      put(bl4.denspp(bl1.issn(l)));
      put(bl4.chi(l));
      put(bl4.h(l));
    }
    return w;
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> by_eight = state(c, false), one = state(c, true);
    ASSERT_EQ(by_eight.size(), one.size());
    int differ = 0;
    for (std::size_t i = 0; i < one.size(); ++i) differ += by_eight[i] != one[i];
    EXPECT_EQ(differ, 0) << c.a1 << "+" << c.a2;
  }
}

TEST_F(QmdDriverTest, SampledImpactParametersComeAsBdb) {
  initial_state(12, 6, 12, 6, 1.0f);
  // Impact parameters requested up to 5 fm come as b db.
  const int n = 4000, bins = 10;
  std::vector<double> counts(bins, 0.0), weights(bins, 1.0);
  for (int i = 0; i < n; ++i) {
    start();
    parmbl.da(11) = -5.0f;
    initev();
    const float b = nlist3.b;
    ASSERT_GE(b, 0.0f);
    ASSERT_LE(b, 5.0f);
    EXPECT_FLOAT_EQ(nucloc.bplus, b / 2);
    counts[std::min(bins - 1, static_cast<int>(b * b / 25 * bins))] += 1;
  }
  EXPECT_LT(chi2(counts, weights), 27.9); // 9 degrees of freedom, 0.1 %
}

TEST_F(QmdDriverTest, NucleonsOfANucleusStartAtLeastSixTenthsOfAFermiApart) {
  nlist2.n1 = 40;
  initial_state(40, 20, 208, 82, 1.0f);
  const std::vector<float>& x = qmd_script().positions;
  ASSERT_EQ(x.size(), 3u * 248);
  float dmin = 1e9f;
  auto closest = [&](int first, int last) {
    for (int i = first; i <= last; ++i)
      for (int k = first; k < i; ++k) {
        float d2 = 0;
        for (int mu = 0; mu < 3; ++mu) {
          const float d = x[3 * (i - 1) + mu] - x[3 * (k - 1) + mu];
          d2 += d * d;
        }
        dmin = std::min(dmin, d2);
      }
  };
  closest(1, 40);
  closest(41, 248);
  EXPECT_GE(dmin, 0.36f);
  EXPECT_LT(dmin, 0.5f); // the bound is felt in a heavy nucleus
}

TEST_F(QmdDriverTest, HoleEnergiesAreDepthsBelowOneFermiSurface) {
  // Without the local density every nucleon of a nucleus sits below the same Fermi momentum:
  // the full-nucleus value hc (9 pi / 8)^(1/3) / r0, raised to the largest momentum when the
  // recentring pushed a nucleon above it. In the target rest frame the target's momenta are
  // those of its sampling.
  qmdkeep.refsv = "lab";
  qmdkeep.idasv(6) = 0;
  initial_state(40, 20, 40, 20, 1.0f);
  const float m = 0.938f;
  float pmax = 0;
  double cmin = 1e9, cmax = -1e9;
  for (int l = 41; l <= 80; ++l) {
    const float p2 =
        bl4.p(1, l) * bl4.p(1, l) + bl4.p(2, l) * bl4.p(2, l) + bl4.p(3, l) * bl4.p(3, l);
    pmax = std::max(pmax, std::sqrt(p2));
    const double c = nnccss.holen(l) + p2 * 0.5 / m;
    cmin = std::min(cmin, c);
    cmax = std::max(cmax, c);
    EXPECT_GE(nnccss.holen(l), -2e-5f) << l;
    EXPECT_EQ(nnccss.densho(l), 1.0f);
  }
  EXPECT_NEAR(cmax - cmin, 0.0, 2e-5);
  const double pf0 = std::sqrt(2 * m * cmax);
  EXPECT_NEAR(pf0, std::max(0.26836f, pmax), 2e-4);
}

TEST_F(QmdDriverTest, AHadronProjectileFollowsTheTargetNucleons) {
  initial_state(17, -1, 12, 6, 2.0f);
  ASSERT_EQ(bl1.nt, 13);
  for (int l = 1; l <= 12; ++l) {
    EXPECT_TRUE(bl1.ityp(l) == 1 || bl1.ityp(l) == 2) << l;
    EXPECT_EQ(bl1.issn(l), l + 1);
  }
  EXPECT_EQ(bl1.ityp(13), 9); // pi+
  EXPECT_EQ(bl1.npidec(13), 0);
  EXPECT_EQ(bl1.issn(13), 1);
  EXPECT_EQ(bl4.em(13), bl2.emproj);
  EXPECT_EQ(bl4.p(1, 13), 0.0f); // no Fermi motion of a single particle
  EXPECT_EQ(bl4.p(2, 13), 0.0f);
  EXPECT_EQ(qmdevt.improj, 1);
}

TEST_F(QmdDriverTest, ANucleusWithoutRoomForItsNucleonsStopsTheRun) {
  // A sharp sphere of 0.05 fm radius cannot hold twelve nucleons 0.6 fm apart.
  qmdkeep.idasv(17) = 0;
  qmdkeep.ddasv(3) = 0.01f;
  const rt::Stop s = stopped([] { initial_state(12, 6, 12, 6, 1.0f); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_NE(abort_line().find("Abort called from INITEV reason no place 0.6 fm away"),
            std::string::npos);
}

TEST_F(QmdDriverTest, TheFireballKeepsTheNucleonsInsideTheOtherNucleus) {
  qmdkeep.switsv(17) = false;
  qmdkeep.switsv(21) = true;
  qmdkeep.switsv(23) = false;
  for (const float b : {20.0f, 4.0f}) {
    nlist2.n1 = 12;
    nlist2.iz1 = 6;
    nlist2.n2 = 197;
    nlist2.iz2 = 79;
    nlist3.elgev = 20.0f;
    start();
    nlist3.b = b;
    parmbl.da(11) = b;
    initev();
    const Nlist2& l2 = nlist2;
    const Nucloc& nl = nucloc;
    EXPECT_EQ(bl1.nt, l2.n1 + l2.n2);
    EXPECT_EQ(dtevt1.nhkk, bl1.nt);
    EXPECT_FLOAT_EQ(nl.bplus, b / 2);
    int z1 = 0, z2 = 0;
    for (int l = 1; l <= bl1.nt; ++l) {
      const bool proj = l <= l2.n1;
      const float dx = bl4.x(1, l) + (proj ? nl.bplus : -nl.bplus);
      const float r2 = dx * dx + bl4.x(2, l) * bl4.x(2, l);
      // Transverse positions are those of the sampling: each kept nucleon lies within the
      // other nucleus's transverse radius.
      EXPECT_LE(r2, (proj ? nl.rtasq : nl.rprsq) * (1 + 1e-6f)) << b << " row " << l;
      (proj ? z1 : z2) += bl1.ityp(l) - 1;
      EXPECT_EQ(bl1.issn(l) <= 12, proj) << b << " row " << l;
    }
    EXPECT_EQ(z1, l2.iz1);
    EXPECT_EQ(z2, l2.iz2);
    if (b == 20.0f) {
      EXPECT_EQ(l2.n1, 0); // the projectile passes beside the target's sphere
      EXPECT_EQ(l2.iz1, 0);
    } else {
      EXPECT_GT(l2.n1, 0);
      EXPECT_LT(l2.n2, 197);
    }
  }
}

TEST_F(QmdDriverTest, ASingleNucleonProjectileStartsAtTheCommonTime) {
  initial_state(1, 1, 12, 6, 1.0f);
  for (int l = 1; l <= 13; ++l) EXPECT_FLOAT_EQ(bl4.x(0, l), -0.1f) << l;
  EXPECT_EQ(bl4.p(1, 1), 0.0f);
  EXPECT_EQ(bl4.p(2, 1), 0.0f);
  // Its energy is the free nucleon's mass before the boost.
  EXPECT_NEAR(bl4.p(0, 1), nucloc.gamnn * nnccss.fmprpn, 1e-5);
}

TEST_F(QmdDriverTest, NucleonsBlockedOverAHundredAndFiftyTimesFailTheAttempt) {
  qmd_script().blocked = 151;
  parmbl.ida(43) = 1;
  const float before = countb.xininw;
  const rt::Stop s = stopped([] { initial_state(12, 6, 12, 6, 1.0f); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(countb.xininw - before, 151.0f);
  EXPECT_NE(abort_line().find("reason nucleon initially in occupied state"), std::string::npos);
  // 150 blocked re-draws of every nucleon pass.
  reset_qmd_records();
  qmd_script() = QmdScript();
  qmd_script().blocked = 150;
  init(false);
  initial_state(12, 6, 12, 6, 1.0f);
  EXPECT_EQ(bl1.ierror, 0);
  EXPECT_EQ(countb.xininw, 150.0f * 24);
}

} // namespace
} // namespace voran::test
