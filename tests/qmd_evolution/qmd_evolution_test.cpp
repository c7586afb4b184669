// Whole QMD events through the driver with one scripted elastic collision: the time
// evolution, the end of event and the shared event record the host reads.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "evolution_doubles.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_support.hpp"
#include "records/kstorbk.hpp"

namespace voran::test {
namespace {

class QmdEvolutionTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    collision_script() = CollisionScript();
    init(true);
  }
  // Baryon number and charge of the entries of status 1 and 1001, read as the host reads them.
  static void host_totals(int& baryons, int& charge) {
    baryons = charge = 0;
    const Dtevt1& e = dtevt1;
    for (int k = 1; k <= e.nhkk; ++k) {
      if (e.isthkk(k) == 1001) {
        baryons += dtevt2.idres(k);
        charge += dtevt2.idxres(k);
      } else if (e.isthkk(k) == 1) {
        const int id = e.idhkk(k);
        baryons += id == 2212 || id == 2112 ? 1 : (id == -2212 || id == -2112 ? -1 : 0);
        charge += id == 2212 ? 1 : (id == -2212 ? -1 : 0);
        ASSERT_TRUE(std::abs(id) == 2212 || std::abs(id) == 2112) << id;
      }
    }
  }
};

TEST_F(QmdEvolutionTest, CarbonOnCarbonWithOneElasticCollision) {
  collision_script().step = 1;
  rrqmd(1.0f, 12, 6, 12, 6);
  EXPECT_EQ(collision_script().executed, 1);
  EXPECT_EQ(countb.ncollt, 1);
  // No history records are asked for: the stream is never opened.
  EXPECT_FALSE(rt::file_exists("devo.history"));
  const Dtevt1& e = dtevt1;
  const int ntotal = bl1.nt + bl1.npion;
  EXPECT_EQ(ntotal, 24);
  ASSERT_EQ(e.nhkk, 24 + ntotal + 3);
  EXPECT_EQ(e.isthkk(e.nhkk - 2), 1005);
  EXPECT_EQ(e.isthkk(e.nhkk - 1), 1001);
  EXPECT_EQ(e.isthkk(e.nhkk), 1001);
  bool seen1001 = false;
  int collided = 0, proj = 0, targ = 0;
  for (int k = 25; k <= e.nhkk; ++k) {
    if (e.isthkk(k) == 1001) seen1001 = true;
    EXPECT_FALSE(seen1001 && e.isthkk(k) == 1) << k;
    collided += e.isthkk(k) == 1;
    proj += e.isthkk(k) == 13;
    targ += e.isthkk(k) == 14;
  }
  EXPECT_EQ(collided, 2);
  EXPECT_EQ(proj, 11);
  EXPECT_EQ(targ, 11);
  int baryons = 0, charge = 0;
  host_totals(baryons, charge);
  EXPECT_EQ(baryons, 24);
  EXPECT_EQ(charge, 12);
  EXPECT_EQ(dtevt2.idres(e.nhkk - 1), 11);
  EXPECT_EQ(dtevt2.idres(e.nhkk), 11);
  // The two collided nucleons carry their collision count; the elastic pair keeps the energy
  // and momentum of the system: the laboratory sum of all final entries is the beam's.
  double pz = 0, en = 0;
  for (int k = 25; k <= e.nhkk; ++k) {
    if (e.isthkk(k) == 1) {
      EXPECT_EQ(dtevt2.nobam(k), 1);
      EXPECT_EQ(dtevt2.idbam(k), e.idhkk(k) == 2212 ? 1 : 8);
    }
    if (e.isthkk(k) == 1 || e.isthkk(k) == 1001) {
      pz += e.phkk(3, k);
      en += e.phkk(4, k);
    }
  }
  // Projectile of 12 nucleons at 1 GeV per nucleon on 12 at rest.
  const double pbeam = 12 * std::sqrt(1.0 * (1.0 + 2 * 0.938));
  EXPECT_NEAR(pz, pbeam, 0.02 * pbeam);
  EXPECT_GT(en, 12 * 1.0 + 24 * 0.9);
}

// The initial state of an event (the nucleons' four-momenta after the relaxation, as the host
// record holds them) is the same from the same random numbers whatever event ran before it:
// nothing the relaxation keeps within an initial state reaches the next one, be the event before
// of other nuclei or of the same nuclei from other random numbers.
TEST_F(QmdEvolutionTest, InitialStateDoesNotDependOnTheEventBeforeIt) {
  struct Nuclei {
    int a1, z1, a2, z2;
    int seed; // of the random numbers of the event
  };
  const struct {
    Nuclei event, before;
  } cases[] = {{{80, 40, 90, 45, 4711}, {80, 40, 90, 45, 815}},
               {{80, 40, 90, 45, 4711}, {100, 50, 120, 60, 4711}},
               {{80, 40, 90, 45, 4711}, {12, 6, 12, 6, 4711}},
               {{12, 6, 16, 8, 4711}, {12, 6, 16, 8, 815}},
               {{12, 6, 16, 8, 4711}, {70, 35, 90, 45, 815}}};
  // An event of nuclei of none of the cases' sizes.
  const Nuclei other{20, 10, 24, 12, 99};
  auto initial = [](const Nuclei& n) {
    fl64in(n.seed, 12345, 0, 0);
    collision_script() = CollisionScript();
    collision_script().step = 1;
    rrqmd(1.0f, n.a1, n.z1, n.a2, n.z2);
    std::vector<double> p;
    for (int k = 1; k <= n.a1 + n.a2; ++k)
      for (int c = 1; c <= 4; ++c) p.push_back(dtevt1.phkk(c, k));
    return p;
  };
  for (const auto& c : cases) {
    initial(other);
    const std::vector<double> alone = initial(c.event);
    initial(other);
    EXPECT_NE(initial(c.before), alone);
    EXPECT_EQ(initial(c.event), alone)
        << c.event.a1 << "+" << c.event.a2 << " after " << c.before.a1 << "+" << c.before.a2
        << " of seed " << c.before.seed;
  }
}

// Words of the per-row arrays of the event reset, over every row, that are not all bits clear.
long uncleared_words() {
  long n = 0;
  auto add = [&n](const auto* first, std::size_t count) {
    static_assert(sizeof(*first) == 4);
    const auto* w = reinterpret_cast<const std::uint32_t*>(first);
    for (std::size_t i = 0; i < count; ++i) n += w[i] != 0;
  };
  auto all = [&add](const auto& a) { add(a.data(), a.size()); };
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  all(b.itdth), all(b.ityp), all(b.npidec), all(b.ichbig), all(b.nclcnt), all(b.ireli);
  all(b.lastcl), all(b.issn), all(b.idud), all(r.tdtg), all(r.x), all(r.qdot), all(r.p);
  all(r.em), all(r.decay), all(r.denspp), all(r.tlast), all(r.frfp), all(r.datsto);
  all(r.ylast), all(r.zlast);
  add(&kstorbk.kstor(1, 1), std::size_t{ntotma});
  return n;
}

// The reset of the next event clears only the rows its writers took (clusters, new particles,
// spectators, scratch rows, serial numbers): after events of one and of three stages, small and
// large, no word of any row is left, and an event after a reset runs as after a full one.
TEST_F(QmdEvolutionTest, ResetAfterAnEventLeavesNoWordOfIt) {
  struct Event {
    float elab;
    int a1, z1, a2, z2;
    bool stages; // spectators set aside and fed back
  };
  const Event events[] = {{10.0f, 12, 6, 40, 20, true},
                          {1.0f, 12, 6, 12, 6, false},
                          {1.0f, 80, 40, 90, 45, false},
                          {10.0f, 16, 8, 40, 20, true}};
  auto run = [](const Event& e) {
    fl64in(4711, 12345, 0, 0);
    collision_script() = CollisionScript();
    collision_script().step = 1;
    qmdkeep.switsv(17) = !e.stages;
    nlist3.b = e.stages ? 3.0f : 0.0f;
    rrqmd(e.elab, e.a1, e.z1, e.a2, e.z2);
    std::vector<double> p;
    for (int k = 1; k <= dtevt1.nhkk; ++k)
      for (int c = 1; c <= 4; ++c) p.push_back(dtevt1.phkk(c, k));
    return p;
  };
  for (const Event& e : events) {
    rstall();
    const std::vector<double> after_partial = run(e);
    EXPECT_GT(uncleared_words(), 0);
    rstall();
    EXPECT_EQ(uncleared_words(), 0) << e.a1 << "+" << e.a2 << " at " << e.elab;
    // The same event after a full reset (a zeroed record leaves every row to clear).
    bl1.rowlow = bl1.rowhigh = 0;
    EXPECT_EQ(run(e), after_partial) << e.a1 << "+" << e.a2 << " at " << e.elab;
  }
}

TEST_F(QmdEvolutionTest, AttemptsWithoutCollisionAreRejectedUntilTheLimit) {
  iounits.ioe = kQmdOut;
  iounits.ixflag = true;
  const rt::Stop s = stopped([] { rrqmd(1.0f, 12, 6, 12, 6); });
  EXPECT_NE(s.status, -1);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, " ===> after endev()"), 101);
  EXPECT_EQ(count_with(lines, "-8- reset completed"), 101);
  EXPECT_EQ(count_with(lines, "-8- input complete"), 101);
  EXPECT_EQ(collision_script().executed, 0);
}

TEST_F(QmdEvolutionTest, ThreeStagesFeedTheSpectatorsBack) {
  // Spectator stages (at 10 GeV per nucleon on a heavier target off centre): the
  // participants first, then each nucleus's spectators.
  qmdkeep.switsv(17) = false;
  nlist3.b = 3.0f;
  collision_script().step = 1;
  rrqmd(10.0f, 12, 6, 40, 20);
  EXPECT_EQ(countb.ncollt, 1);
  // Spectators were set aside before the first stage and all came back.
  EXPECT_GT(bl1.nspnuc, 0);
  EXPECT_EQ(bl1.nspect, 0);
  EXPECT_EQ(bl1.nrclst, 1);
  EXPECT_EQ(bl1.nrbar(1) + bl1.nrmes(1), 52);
  int baryons = 0, charge = 0;
  host_totals(baryons, charge);
  EXPECT_EQ(baryons, 52);
  EXPECT_EQ(charge, 26);
}

TEST_F(QmdEvolutionTest, EventWithoutMarkedSpectatorsGivesEmptyPrefragments) {
  // With bookkeeping mode 1 no row is marked: every initial nucleon's hole energy goes to its
  // nucleus's remnant, which has no nucleon.
  qmdkeep.idasv(38) = 1;
  collision_script().step = 1;
  rrqmd(1.0f, 12, 6, 12, 6);
  const Dtevt1& e = dtevt1;
  double holes_p = 0, holes_t = 0;
  for (int s = 1; s <= 12; ++s) holes_p += nnccss.holen(s);
  for (int s = 13; s <= 24; ++s) holes_t += nnccss.holen(s);
  const int kp = e.nhkk - 2, kl = e.nhkk - 1, kt = e.nhkk;
  EXPECT_EQ(e.jmohkk(1, kp), 0);
  EXPECT_NEAR(e.phkk(5, kp), holes_p, 1e-5);
  EXPECT_NEAR(e.phkk(5, kt), holes_t, 1e-5);
  EXPECT_EQ(e.phkk(3, kp), 0.0);
  EXPECT_EQ(e.phkk(3, kt), 0.0);
  // The laboratory twin moves with the projectile.
  EXPECT_GT(e.phkk(3, kl), 0.0);
  EXPECT_NEAR(e.phkk(5, kl), e.phkk(5, kp), 1e-9);
  for (int k : {kl, kt}) {
    EXPECT_EQ(dtevt2.idres(k), 0);
    EXPECT_EQ(dtevt2.idxres(k), 0);
  }
  for (int k = 25; k < kp; ++k) EXPECT_EQ(e.isthkk(k), 1);
}

} // namespace
} // namespace voran::test
