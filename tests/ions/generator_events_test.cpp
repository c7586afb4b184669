// The nucleus-nucleus generators' event calls eventd and eveqmd on scripted event records: the
// particle-code maps, the generator call and its attempts, the residues, the closure on the
// initial state with the hand-over to de-excitation and fheavy, and the QMD call's bound
// nucleons and phi decays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ions/event_conversion.hpp"
#include "ions/eventd.hpp"
#include "ions/particle_maps.hpp"
#include "ions/spochi.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/incini.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/deexcitation_records.hpp"
#include "support/generator_doubles.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/scripted_events.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::put_entry;
using test::Saved;

// ---- Particle-code maps -------------------------------------------------------------------

using ParticleMaps = test::TempDirTest;

TEST_F(ParticleMaps, ShiftedBlocksAndPlaceholders) {
  struct Case {
    int id, d2f, f2d;
  };
  // Generator index -> entry and entry -> generator index at the edges of the blocks.
  const Case cases[] = {{1, 1, 1},       {26, 26, 26},    {27, 26, 135},   {30, 26, 26},
                        {61, 208, 77},   {64, 224, 77},   {77, 61, 77},    {104, 48, 48},
                        {106, 50, 50},   {135, 27, 135},  {136, 28, 136},  {184, 61, 410},
                        {208, 208, 61},  {211, 231, 77},  {223, 243, 63},  {244, 264, 224},
                        {245, 271, 225}, {251, 281, 231}, {305, 335, 275}, {306, 335, 276},
                        {307, 325, 277}, {325, 217, 295}, {328, 277, 298}, {340, 129, 310},
                        {348, 378, 318}, {349, 61, 319},  {370, 61, 129},  {410, 61, 77}};
  for (const Case& c : cases) {
    EXPECT_EQ(idd2f(c.id), c.d2f) << c.id;
    EXPECT_EQ(idf2d(c.id), c.f2d) << c.id;
  }
}

TEST_F(ParticleMaps, RoundTripOverTheMappedEntries) {
  const std::pair<int, int> ranges[] = {{1, 26},    {31, 60},   {65, 77},   {95, 103},  {107, 180},
                                        {186, 188}, {190, 193}, {391, 407}, {231, 264}, {271, 276},
                                        {281, 335}, {338, 350}, {355, 358}, {359, 369}, {371, 378},
                                        {208, 209}, {223, 224}, {216, 218}, {277, 277}, {27, 28}};
  for (auto [lo, hi] : ranges)
    for (int j = lo; j <= hi; ++j) {
      const int back = idd2f(idf2d(j));
      if (j == 135 || j == 136) {
        EXPECT_EQ(back, j - 108) << j;
      } else if (j != 77) {
        EXPECT_EQ(back, j) << j;
      }
    }
}

TEST_F(ParticleMaps, OutOfRangeReturnsTheArgumentWithANotice) {
  EXPECT_EQ(idf2d(0), 0);
  EXPECT_EQ(idd2f(411), 411);
  rt::close_all_units();
  const std::string log = slurp("fort.15");
  size_t n = 0;
  for (size_t at = 0; (at = log.find(" ---> particle ID out of range (1:410)", at)) != log.npos;
       ++at)
    ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(log.find("411"), log.npos);
  EXPECT_NE(log.find("      just return id"), log.npos);
}

// ---- Event calls --------------------------------------------------------------------------

class GeneratorEvents : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    test::load_resonance_tables();
    derive_particle_properties();
    genthr = Genthr{};
    incini();
    fl64in(54217, 137, 0, 0);
    test::generator_doubles.reset();
    dpmver.idpmvr = 3;
    dtqvza.lpri = 0;
    dtevt1.nhkk = nmxhkk - 10;
    zrdpcm();
    clear_event();
  }
  void TearDown() override {
    test::generator_doubles.reset();
    reset_particle_tables();
    derive_particle_properties();
    TempDirTest::TearDown();
  }
  static void clear_event() {
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = genstk.tvrecl = 0;
    fheavy.npheav = 0;
    resnuc.ibres = resnuc.icres = 0;
  }
  // The generic heavy ion as (A, Z).
  static void load_ion(int a, int z) {
    int ion = 30 + 100 * a + 100000 * z;
    dcdion(ion);
    setion(ion);
  }
  // Projectile ijij of kinetic energy t along direction u on the target (at, zt).
  static void collide(int ijij, double t, int at, int zt, const double (&u)[3] = {0, 0, 1}) {
    test::set_collision(ijij, t, u, at, zt);
  }
  // The scripted dual-parton-model event: the record written by f, accepted.
  template <typename F>
  static void script(F f) {
    test::generator_doubles.dpm = [f](const test::DpmCall&) {
      f();
      return 0;
    };
  }
  static std::string log(const char* unit) {
    rt::close_all_units();
    return slurp(unit);
  }

  Saved<Resnuc> rn_{resnuc};
  Saved<Genstk> gs_{genstk};
  Saved<Fheavy> fh_{fheavy};
  Saved<Fheavc> fc_{fheavc};
  Saved<Nucdat> nd_{nucdat};
  Saved<Parevt> pe_{parevt};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Genthr> gt_{genthr};
  Saved<Dtevno> dn_{dtevno};
  Saved<Dtqvza> dq_{dtqvza};
};

// Calls an event routine that must stop the run; returns the stop's status.
template <typename F>
int stop_status(F f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.status; }
  return 0;
}

TEST_F(GeneratorEvents, ProjectilesReachTheGeneratorByTheirIdentity) {
  struct Case {
    int kp;
    int idp, npmass, npchar;
  };
  // A nucleus as index 1 with its A and Z, a hadron by its generator index with A = Z = 1, a
  // photon as the neutral pion.
  const Case cases[] = {{-2, 1, 12, 6}, {1, 1, 1, 1}, {13, 13, 1, 1}, {7, 23, 1, 1}};
  load_ion(12, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kp);
    clear_event();
    collide(c.kp, 5.0, 208, 82);
    test::generator_doubles.dpm_calls = 0;
    test::DpmCall d;
    test::generator_doubles.dpm = [&d](const test::DpmCall& call) {
      if (test::generator_doubles.dpm_calls == 1) d = call;
      return 1;
    };
    eventd(c.kp, 0, 0, 0, 0, 1, 1.0, 1);
    EXPECT_EQ(d.idp, c.idp);
    EXPECT_EQ(d.npmass, c.npmass);
    EXPECT_EQ(d.npchar, c.npchar);
    EXPECT_EQ(d.ntmass, 208);
    EXPECT_EQ(d.ntchar, 82);
    EXPECT_EQ(d.kkmat, -2);
    // Total energy per nucleon with the proton's mass for nuclei, the hadron's own otherwise.
    const int ij = part.iptokp(c.kp);
    const double ppn = cmblnc.ptprct / (c.kp < 0 ? 12 : 1);
    const double m = part.am(c.kp < 0 ? 1 : ij);
    EXPECT_DOUBLE_EQ(d.epn, std::sqrt(ppn * ppn + m * m));
    EXPECT_EQ(test::generator_doubles.dpm_calls, 6); // every event rejected
  }
}

TEST_F(GeneratorEvents, SixRejectionsGiveTheEventUp) {
  load_ion(12, 6);
  collide(-2, 12 * 2.0, 12, 6);
  genstk.np0 = genstk.np = 3; // products of an earlier stage
  std::vector<double> epn;
  test::generator_doubles.dpm = [&epn](const test::DpmCall& d) {
    epn.push_back(d.epn);
    return 1;
  };
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(genstk.np, 3);
  ASSERT_EQ(epn.size(), 6u);
  // The momentum per nucleon is lowered after the fourth and the fifth rejection.
  const double p = cmblnc.ptprct / 12, m = part.am(1), f = 0.999999999999995;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(epn[k], std::sqrt(p * p + m * m)) << k;
  const double p5 = p * f, p6 = p5 * f;
  EXPECT_EQ(epn[4], std::sqrt(p5 * p5 + m * m));
  EXPECT_EQ(epn[5], std::sqrt(p6 * p6 + m * m));
  EXPECT_NE(epn[4], epn[3]);
  for (const char* u : {"fort.11", "fort.15"}) {
    const std::string s = log(u);
    const size_t at = s.find(" *** KANLIX failure, full resampling:");
    ASSERT_NE(at, s.npos) << u;
    const std::string line = s.substr(at, s.find('\n', at) - at);
    // (A,1P,G23.15,G23.15,0P,5I5): two 23-wide reals, then the five integers.
    EXPECT_EQ(line.size(), 37u + 46 + 25) << line;
    EXPECT_EQ(line.substr(line.size() - 25), "   -2   12    6   12    6") << line;
  }
  EXPECT_NE(log("fort.15").find(" *** KANLIX resampling:"), std::string::npos);
}

// An event with a particle far above the momentum per nucleon is asked for again without
// counting as an attempt, up to a bound that stops the run.
TEST_F(GeneratorEvents, EventsWithTooLargeAMomentumAreRepeated) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 1.0, 208, 82);
  const double pp = cmblnc.ptprct / 12;
  int calls = 0;
  test::generator_doubles.dpm = [&calls, pp](const test::DpmCall&) {
    ++calls;
    if (calls == 1) {
      put_entry(1, 2212, 0, 0, 0, 3 * pp + 6, part.am(1));
      return 0;
    }
    if (calls <= 6) return 1; // five rejections of the generator
    for (int k = 0; k < 8; ++k) put_entry(1, 2212, 0, 0.1 * k, -0.1, 1.2, part.am(1));
    put_entry(1001, 80000, 0, 0.1, 0.05, 3.0, test::nuclear_mass(9, 5) + 0.01, 9, 5);
    put_entry(1001, 80000, 0, -0.05, 0.02, 0.3, test::nuclear_mass(203, 75) + 0.01, 203, 75);
    return 0;
  };
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  EXPECT_EQ(calls, 7);
  EXPECT_FALSE(cmblnc.lresmp);
  EXPECT_EQ(genstk.np, 8);
  EXPECT_NE(log("fort.15").find(" EVENTD: EVENT REJECTED BECAUSE OF X TOO LARGE"),
            std::string::npos);
  clear_event();
  collide(-2, 12 * 1.0, 208, 82);
  calls = 0;
  test::generator_doubles.dpm = [&calls, pp](const test::DpmCall&) {
    ++calls;
    put_entry(1, 2212, 0, 0, 0, 3 * pp + 6, part.am(1));
    return 0;
  };
  EXPECT_NE(stop_status([] { eventd(-2, 0, 0, 0, 0, 1, 1.0, 1); }), 0);
  EXPECT_EQ(calls, 1001);
  EXPECT_NE(log("fort.15").find("TOO MANY EVENTS REJECTED BECAUSE OF X TOO LARGE"),
            std::string::npos);
}

TEST_F(GeneratorEvents, DpmrunPassesTheGeneratorIndex) {
  struct Case {
    int ijdpm, idp;
    bool notice;
  };
  const Case cases[] = {{-2, 1, false},  {-6, 1, false},  {7, 23, false},
                        {26, 23, false}, {30, 23, false}, {0, 0, false},
                        {25, 25, false}, {13, 13, false}, {40, 23, true}};
  for (const Case& c : cases) {
    const int n0 = dtevno.nevent;
    bool rej = false;
    test::generator_doubles.dpm = [](const test::DpmCall&) { return 0; };
    dpmrun(3.0, c.ijdpm, 1, 1, 16, 8, rej);
    EXPECT_FALSE(rej);
    EXPECT_EQ(test::generator_doubles.last_dpm.idp, c.idp) << c.ijdpm;
    EXPECT_EQ(dtevno.nevent, n0 + 1);
  }
  EXPECT_NE(log("fort.19").find(" EVENTD: Particle cannot be handled by Kanlix "),
            std::string::npos);
  bool rej = false;
  test::generator_doubles.dpm = [](const test::DpmCall&) { return 3; };
  dpmrun(3.0, 1, 1, 1, 16, 8, rej);
  EXPECT_TRUE(rej);
}

TEST_F(GeneratorEvents, ClearingTheRecordStopsAtItsEndAndKeepsTheGeneratorIndex) {
  for (int nhkk : {nmxhkk - 5, 0}) {
    dtevt1.nhkk = nhkk;
    const int last = std::min(nhkk + 10, nmxhkk);
    for (int i : {1, last}) {
      dtevt1.isthkk(i) = 1;
      dtevt1.phkk(4, i) = 2;
      dtevt2.idres(i) = 4;
      dtevt2.idbam(i) = 7;
    }
    if (last < nmxhkk) dtevt1.isthkk(last + 1) = 5;
    dtevt2.npoint(4) = 9;
    zrdpcm();
    EXPECT_EQ(dtevt1.nhkk, 0);
    EXPECT_EQ(dtevt2.npoint(4), 0);
    for (int i : {1, last}) {
      EXPECT_EQ(dtevt1.isthkk(i), 0) << i;
      EXPECT_EQ(dtevt1.phkk(4, i), 0) << i;
      EXPECT_EQ(dtevt2.idres(i), 0) << i;
      EXPECT_EQ(dtevt2.idbam(i), 7) << i;
    }
    if (last < nmxhkk) {
      EXPECT_EQ(dtevt1.isthkk(last + 1), 5);
      dtevt1.isthkk(last + 1) = 0;
    }
  }
}

TEST_F(GeneratorEvents, BrokenRecordsStopTheRun) {
  load_ion(12, 6);
  struct Case {
    const char* what;
    int layout; // 0: particle after a residue, 1: three residues
    const char* reason;
  };
  const Case cases[] = {{"particle after residue", 0, "??? ENTRY FROM KANLIX ???"},
                        {"third residue", 1, "NRESNC.GT.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_event();
    collide(-2, 12 * 2.0, 208, 82);
    const int layout = c.layout;
    script([layout] {
      put_entry(1, 2212, 0, 0.1, 0, 2.5, part.am(1));
      put_entry(1001, 80000, 0, 0, 0, 20, test::nuclear_mass(10, 5), 10, 5);
      if (layout == 0) put_entry(1, 2112, 0, 0.1, 0, 2.5, part.am(8));
      put_entry(1001, 80000, 0, 0, 0, 0.1, test::nuclear_mass(190, 76), 190, 76);
      if (layout == 1) put_entry(1001, 80000, 0, 0, 0, 0.1, test::nuclear_mass(7, 3), 7, 3);
    });
    EXPECT_NE(stop_status([] { eventd(-2, 0, 0, 0, 0, 1, 1.0, 1); }), 0);
    const std::string s = log("fort.15");
    EXPECT_NE(s.find(std::string(" Abort called from EVENTD reason ") + c.reason + " Run stopped!"),
              s.npos);
    if (layout == 0) {
      EXPECT_NE(s.find(" <<< Unexpected entry from Kanlix !!! >>>"), s.npos);
      EXPECT_NE(log("fort.11").find(" <<< Unexpected entry from Kanlix !!! >>>"),
                std::string::npos);
    }
  }
}

// A deuteron residue without excitation becomes particle -3 with its own mass, after one
// random number; the heavy residue goes to fheavy with its full excitation when nothing
// evaporates, tvrecl is 0 after, and a second remnant takes the next type.
TEST_F(GeneratorEvents, ResiduesWithoutEvaporation) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 1.0, 208, 82);
  const double md = part.am(-3);
  const double mb = test::nuclear_mass(9, 5), mt = test::nuclear_mass(201, 79);
  const double exc = 0.02;
  script([&] {
    for (int k = 0; k < 4; ++k) put_entry(1, 2212, 0, 0.2 * k, -0.1, 1.2, part.am(1));
    for (int k = 0; k < 6; ++k) put_entry(1, 2112, 0, -0.1, 0.15 * k, 0.8, part.am(8));
    put_entry(1, 211, 0, 0.3, 0.1, 0.5, part.am(13));
    put_entry(1, -211, 0, -0.2, -0.3, 0.4, part.am(14));
    put_entry(1001, 80000, 0, 0.1, 0.05, 3.0, mb + exc, 9, 5);
    put_entry(1001, 80000, 0, -0.05, 0.02, 0.3, mt + exc, 201, 79);
  });
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  ASSERT_EQ(fheavy.npheav, 2);
  EXPECT_EQ(fheavy.kheavy(1), 7);
  EXPECT_EQ(fheavy.kheavy(2), 8);
  EXPECT_EQ(fheavc.anheav(7), "kanlixAZ");
  EXPECT_EQ(fheavy.ibheav(7), 9);
  EXPECT_EQ(fheavy.ibheav(8), 201);
  EXPECT_EQ(genstk.tvrecl, 0);
  // Both excitations, scaled by the closure, stay in tvcms: each fragment's momentum carries
  // its own on top of the ground-state mass.
  double tv = 0;
  for (int f = 1; f <= 2; ++f) {
    const int t = fheavy.kheavy(f);
    const double p = fheavy.pheavy(f), e = fheavy.tkheav(f);
    tv += (p * p - e * e) / (2 * e) - fheavy.amnhea(t);
  }
  EXPECT_GT(genstk.tvcms, 0.01);
  EXPECT_NEAR(tv, genstk.tvcms, 1e-6 * tv);
  const test::Closure c = test::check_closure();
  EXPECT_LT(c.de, 1e-10);
  EXPECT_LT(c.dp, 1e-10);
  EXPECT_EQ(c.a, 220);
  EXPECT_EQ(c.z, 88);

  // The deuteron: one random number, and the particle of its own mass.
  clear_event();
  collide(-2, 12 * 1.0, 208, 82);
  script([&] {
    for (int k = 0; k < 4; ++k) put_entry(1, 2212, 0, 0.2 * k, -0.1, 1.2, part.am(1));
    put_entry(1001, 80000, 0, 0.3, 0.1, 2.0, md, 2, 1);
    put_entry(1001, 80000, 0, -0.05, 0.02, 0.3, test::nuclear_mass(200, 80), 200, 80);
  });
  fl64in(4711, 17, 0, 0);
  flrndm();
  const double second = flrndm();
  fl64in(4711, 17, 0, 0);
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  EXPECT_EQ(flrndm(), second);
  int deuterons = 0;
  for (int k = 1; k <= genstk.np; ++k) {
    if (genstk.kpart(k) != -3) continue;
    ++deuterons;
    EXPECT_NEAR(genstk.plr(k) * genstk.plr(k), genstk.tki(k) * (genstk.tki(k) + 2 * md), 1e-12);
  }
  EXPECT_EQ(deuterons, 1);
  EXPECT_EQ(fheavy.npheav, 1);
}

TEST_F(GeneratorEvents, SlowResidueBelowItsGroundStateGetsNoExcitation) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 1.0, 208, 82);
  const double m0 = test::nuclear_mass(12, 6), mt = test::nuclear_mass(200, 80);
  script([&] {
    for (int k = 0; k < 8; ++k) put_entry(1, 2212, 0, 0.1 * k, 0.1, 1.4, part.am(1));
    put_entry(1001, 80000, 0, 0.0, 0.0, 0.001, m0 - 0.01, 12, 6);
    put_entry(1001, 80000, 0, -0.05, 0.02, 0.3, mt + 0.01, 200, 80);
  });
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  const std::string s = log("fort.15");
  const size_t at = s.find(" *** Eventd: AM*<AM:");
  ASSERT_NE(at, s.npos);
  // (A,2I4,1P,2G15.6)
  EXPECT_EQ(s.substr(at + 20, 8), "  12   6");
  ASSERT_EQ(fheavy.npheav, 2);
  const double p = fheavy.pheavy(1), t = fheavy.tkheav(1);
  EXPECT_NEAR((p * p - t * t) / (2 * t), m0, 1e-6);
}

// A particle the transport does not know is reported and dropped; the charge and baryon
// number it carried are then missing, which the conservation notice shows.
TEST_F(GeneratorEvents, UnknownParticlesAreDroppedWithANotice) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 1.0, 208, 82);
  script([] {
    for (int k = 0; k < 9; ++k) put_entry(1, 2212, 0, 0.1 * k, -0.1, 1.2, part.am(1));
    put_entry(1, 9912212, 0, 0.1, 0.0, 1.0, 1.2); // no entry of the hadron table
    put_entry(1001, 80000, 0, 0.1, 0.05, 3.0, test::nuclear_mass(9, 5) + 0.01, 9, 5);
    put_entry(1001, 80000, 0, -0.05, 0.02, 0.3, test::nuclear_mass(201, 73) + 0.01, 201, 73);
  });
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  EXPECT_EQ(genstk.np, 9);
  const std::string s = log("fort.15");
  EXPECT_NE(s.find("   KANLIX: unknown particle id "), s.npos);
  EXPECT_NE(s.find("           DPM id, part id, paprop id, pdg id"), s.npos);
  EXPECT_NE(s.find(" IBTOT,IBNOW,ICHTOT,ICNOW"), s.npos);
  const test::Closure c = test::check_closure();
  EXPECT_EQ(c.a, 219);
  EXPECT_EQ(c.z, 87);
  EXPECT_LT(c.de, 1e-10);
}

TEST_F(GeneratorEvents, ProductsHeavierThanTheInitialStateGiveUp) {
  load_ion(12, 6);
  collide(-2, 12 * 0.2, 12, 6);
  script([] {
    for (int k = 0; k < 30; ++k) put_entry(1, 2212, 0, 0.01 * k, 0.1, 0.5, part.am(1));
  });
  genstk.np0 = genstk.np = 2;
  eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(fheavy.npheav, 0);
  // Products at rest in their own frame have no kinetic energy to scale the excitation against,
  // and a single product none at all: both events are given up.
  for (int single = 0; single < 2; ++single) {
    clear_event();
    collide(-2, 12 * 0.2, 12, 6);
    script([single] {
      if (single) {
        put_entry(1001, 80000, 0, 0, 0, 4, test::nuclear_mass(24, 12) + 0.1, 24, 12);
      } else {
        put_entry(1001, 80000, 0, 0, 0, 0, test::nuclear_mass(12, 6), 12, 6);
        put_entry(1001, 80000, 0, 0, 0, 0, test::nuclear_mass(12, 6), 12, 6);
      }
    });
    eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
    EXPECT_TRUE(cmblnc.lresmp) << single;
    EXPECT_EQ(fheavy.npheav, 0) << single;
  }
}

// Scripted events of 12C on carbon and lead, every one off by up to 10 % in each product's
// momentum, along random directions: products, fragments and residual excitation carry the
// initial energy and momentum, baryon number and charge are as scripted, every product is on
// its mass shell and the counters agree with what the event left.
TEST_F(GeneratorEvents, ScriptedEventsAreClosedExactly) {
  parevt.levprt = true;
  load_ion(12, 6);
  test::EventScript ev(20261229);
  for (auto [at, zt] : {std::pair{12, 6}, std::pair{208, 82}}) {
    SCOPED_TRACE(at);
    int closed = 0, fragments = 0, light = 0;
    for (int n = 0; n < 10000; ++n) {
      clear_event();
      double u[3] = {0, 0, 1};
      if (n % 4 != 0) raco(u[0], u[1], u[2]);
      if (n % 8 == 4) u[2] = -1; // exactly against the z axis
      collide(-2, 12 * (0.5 + 4 * ev.uniform()), at, zt, u);
      const bool idbam = n % 2 == 0;
      script([&ev, idbam] { ev.write(12, 6, idbam); });
      eventd(-2, 0, 0, u[0], u[1], u[2], 1.0, 1);
      if (cmblnc.lresmp) continue;
      ++closed;
      const test::Closure c = test::check_closure();
      ASSERT_LT(c.de, 1e-10) << n;
      ASSERT_LT(c.dp, 1e-10) << n;
      ASSERT_LT(c.shell, 1e-10) << n;
      ASSERT_EQ(c.a, 12 + at) << n;
      ASSERT_EQ(c.z, 6 + zt) << n;
      ASSERT_TRUE(c.counters) << n;
      fragments += fheavy.npheav;
      for (int k = 1; k <= fheavy.npheav; ++k) light += fheavy.kheavy(k) <= 6;
    }
    EXPECT_GT(closed, 9990);
    EXPECT_GT(light, 0);
    EXPECT_GT(fragments, light);
  }
  const std::string s = log("fort.15");
  EXPECT_EQ(s.find(" IBTOT,IBNOW,ICHTOT,ICNOW"), s.npos);
  EXPECT_EQ(s.find(" ECHECK,PXCHCK,PYCHCK,PZCHCK"), s.npos);
}

TEST_F(GeneratorEvents, CountersOfAnEmptyEventAreZero) {
  resnuc.igreyp = resnuc.ievneu = resnuc.ievpro = resnuc.ideexg = resnuc.ipreeh = 5;
  spochi();
  EXPECT_EQ(resnuc.igreyp + resnuc.igreyn + resnuc.iother, 0);
  EXPECT_EQ(resnuc.ievneu + resnuc.ievpro + resnuc.ideexg + resnuc.ipreeh, 0);
  // Heavy remnants are not counted, light fragments are.
  fheavy.npheav = 3;
  fheavy.kheavy(1) = 3;
  fheavy.kheavy(2) = 6;
  fheavy.kheavy(3) = 7;
  genstk.np0 = 1;
  genstk.np = 4;
  genstk.kpart(2) = 1;
  genstk.kpart(3) = 8;
  genstk.kpart(4) = 13;
  spochi();
  EXPECT_EQ(resnuc.igreyp, 1);
  EXPECT_EQ(resnuc.igreyn, 1);
  EXPECT_EQ(resnuc.iother, 1);
  EXPECT_EQ(resnuc.ievdeu, 1);
  EXPECT_EQ(resnuc.iev4he, 1);
  EXPECT_EQ(resnuc.ievtri + resnuc.iev3he, 0);
}

// ---- The master-equation rules of the shared conversion ------------------------------------

// The walk and the closure with the master equation's rules, as its event call uses them: a
// reaction that did not happen (the projectile moving, the target at rest) passes unchanged and
// both nuclei are filed as "bme  AZ "; a complete fusion leaves one compound nucleus, which
// takes the whole invariant mass as excitation.
TEST_F(GeneratorEvents, MasterEquationRulesOfTheConversion) {
  parevt.levprt = false;
  load_ion(12, 6);
  const double mp = test::nuclear_mass(12, 6), mt = test::nuclear_mass(208, 82);
  const auto run = [] {
    Evtcnv& s = evtcnv;
    event_frame(-2, 0, 0, 1, 1.0);
    s.iap = 12;
    s.izp = 6;
    event_attempt_start();
    EXPECT_EQ(event_convert(evebme_conversion), EventWalk::done);
    event_checks(evebme_conversion);
    return event_closure(evebme_rules);
  };
  collide(-2, 12 * 0.05, 208, 82);
  const double p = cmblnc.ptprct;
  zrdpcm();
  put_entry(1001, 80000, 0, 0, 0, p, mp, 12, 6);
  put_entry(1001, 80000, 0, 0, 0, 0, mt, 208, 82);
  ASSERT_TRUE(run());
  ASSERT_EQ(fheavy.npheav, 2);
  EXPECT_EQ(fheavc.anheav(7), "bme  AZ ");
  EXPECT_NEAR(fheavy.tkheav(1), cmblnc.ekprct, 1e-9);
  EXPECT_NEAR(fheavy.tkheav(2), 0, 1e-9);
  EXPECT_NEAR(genstk.tvcms, 0, 1e-9);
  test::Closure c = test::check_closure();
  EXPECT_LT(c.de, 1e-12);
  EXPECT_EQ(c.a, 220);

  // Complete fusion: one nucleus of the whole system.
  clear_event();
  collide(-2, 12 * 0.05, 208, 82);
  zrdpcm();
  const double mc = test::nuclear_mass(220, 88);
  put_entry(1001, 80000, 0, 0, 0, cmblnc.ptprct, mc + 1.02 * (cmblnc.umoini - mc), 220, 88);
  ASSERT_TRUE(run());
  ASSERT_EQ(fheavy.npheav, 1);
  EXPECT_NEAR(genstk.tvcms, cmblnc.umoini - mc, 1e-9);
  c = test::check_closure();
  EXPECT_LT(c.de, 1e-12);
  EXPECT_LT(c.dp, 1e-12);
  // A compound nucleus that lacks a nucleon of the system stops the run.
  clear_event();
  zrdpcm();
  put_entry(1001, 80000, 0, 0, 0, cmblnc.ptprct, cmblnc.umoini, 219, 88);
  EXPECT_NE(stop_status(run), 0);
  EXPECT_NE(log("fort.15").find("IBRSNC(1)!=IBTOT"), std::string::npos);
}

// ---- The QMD call -------------------------------------------------------------------------

class QmdEvents : public GeneratorEvents {
protected:
  template <typename F>
  static void qmd_script(F f) {
    test::generator_doubles.qmd = [f](const test::QmdCall&) { f(); };
  }
  static int idbam(int entry) { return idf2d(entry); }
};

TEST_F(QmdEvents, AProtonProjectileStopsTheRun) {
  collide(1, 1.0, 12, 6);
  EXPECT_NE(stop_status([] { eveqmd(1, 0, 0, 0, 0, 1, 1.0, 1); }), 0);
  const std::string out = log("fort.11");
  EXPECT_NE(out.find(" ---> DEVO called for a particle"), out.npos);
  EXPECT_NE(out.find(" ---> DEVO only implemented for A>1"), out.npos);
  const std::string err = log("fort.15");
  EXPECT_NE(err.find(" ---> DEVO only implemented for A>1"), err.npos);
  EXPECT_NE(err.find(" Abort called from EVEQMD reason EVEQMD: A=<1 Run stopped!"), err.npos);
  EXPECT_EQ(test::generator_doubles.qmd_calls, 0);
}

// A neutron below its mass shell in the laboratory is bound to the target side: it leaves
// genstk and its baryon number ends in the target residue; a residual entry of A = 0 whose
// group holds three nucleons is a residue of A = 3 of its own.
TEST_F(QmdEvents, BoundNucleonsJoinTheResidues) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 0.3, 208, 82);
  const double mn = part.am(8), mp = part.am(1);
  qmd_script([&] {
    for (int k = 0; k < 4; ++k) put_entry(1, 2212, idbam(1), 0.1 * k, 0.2, 0.9, mp);
    // A neutron 20 MeV below its mass shell.
    put_entry(1, 2112, idbam(8), 0.05, 0.0, 0.05, mn, 0, 0, mn - 0.02);
    put_entry(1001, 80000, 0, 0.1, 0.0, 8.0, test::nuclear_mass(8, 4) + 0.01, 8, 4);
    put_entry(1001, 80000, 0, 0.0, 0.1, 0.2, test::nuclear_mass(207, 80) + 0.01, 207, 80);
  });
  eveqmd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  for (int k = 1; k <= genstk.np; ++k) EXPECT_NE(genstk.kpart(k), 8);
  ASSERT_EQ(fheavy.npheav, 2);
  EXPECT_EQ(fheavy.ibheav(fheavy.kheavy(2)), 208);
  EXPECT_EQ(fheavc.anheav(fheavy.kheavy(2)), "devoAZ  ");
  const test::Closure c = test::check_closure();
  EXPECT_EQ(c.a, 220);
  EXPECT_EQ(c.z, 88);
  EXPECT_LT(c.de, 1e-10);
  EXPECT_LT(c.dp, 1e-10);
  // -0.02 GeV is reported on the error unit only.
  EXPECT_NE(log("fort.15").find(" *** Negative (lab) kin. energy from Devo "), std::string::npos);
  EXPECT_EQ(log("fort.11").find(" *** Negative (lab) kin. energy from Devo "), std::string::npos);

  // Three nucleons bound on the target side and no residual entry of theirs but one of A = 0:
  // they become a residue of A = 3 of their own (or its light particle), nothing is lost.
  clear_event();
  collide(-2, 12 * 0.3, 208, 82);
  qmd_script([&] {
    for (int k = 0; k < 3; ++k) put_entry(1, 2212, idbam(1), 0.1 * k, 0.2, 0.9, mp);
    for (int k = 0; k < 2; ++k)
      put_entry(1, 2112, idbam(8), 0.02, 0.01 * k, 0.03, mn, 0, 0, mn - 0.03);
    put_entry(1, 2212, idbam(1), -0.02, 0.0, 0.03, mp, 0, 0, mp - 0.005);
    put_entry(1001, 80000, 0, 0.0, 0.1, 0.2, test::nuclear_mass(214, 84) + 0.01, 214, 84);
    put_entry(1001, 80000, 0, 0, 0, 0, 0, 0, 0);
  });
  eveqmd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  bool three = false;
  for (int f = 1; f <= fheavy.npheav; ++f) {
    const int t = fheavy.kheavy(f);
    three = three || (t >= 7 && fheavy.ibheav(t) == 3 && fheavy.icheav(t) == 1);
  }
  for (int k = 1; k <= genstk.np; ++k) three = three || genstk.kpart(k) == -4;
  EXPECT_TRUE(three);
  // -0.03 GeV is reported on both units.
  EXPECT_NE(log("fort.11").find(" *** Negative (lab) kin. energy from Devo "), std::string::npos);
  const test::Closure c2 = test::check_closure();
  EXPECT_EQ(c2.a, 220);
  EXPECT_EQ(c2.z, 88);
}

TEST_F(QmdEvents, APhiIsDecayedAndNotStored) {
  parevt.levprt = false;
  load_ion(12, 6);
  collide(-2, 12 * 0.8, 208, 82);
  qmd_script([] {
    for (int k = 0; k < 6; ++k) put_entry(1, 2212, idf2d(1), 0.1 * k, 0.2, 1.5, part.am(1));
    put_entry(1, 333, 96, 0.2, 0.1, 1.0, part.am(96));
    put_entry(1001, 80000, 0, 0.1, 0.0, 14.0, test::nuclear_mass(10, 4) + 0.01, 10, 4);
    put_entry(1001, 80000, 0, 0.0, 0.1, 0.2, test::nuclear_mass(204, 78) + 0.01, 204, 78);
  });
  eveqmd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  EXPECT_GE(genstk.np, 6 + 2);
  for (int k = 1; k <= genstk.np; ++k) EXPECT_NE(part.iptokp(genstk.kpart(k)), 96);
  const test::Closure c = test::check_closure();
  EXPECT_EQ(c.a, 220);
  EXPECT_EQ(c.z, 88);
  EXPECT_LT(c.de, 1e-10);
}

TEST_F(QmdEvents, AnEmptyEventIsGivenUp) {
  load_ion(12, 6);
  collide(-2, 12 * 0.3, 208, 82);
  qmd_script([] {});
  eveqmd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(test::generator_doubles.qmd_calls, 1);
  EXPECT_NEAR(test::generator_doubles.last_qmd.relgev, 0.938 * 12 * 0.3 / part.am(-2), 1e-6);
  for (const char* u : {"fort.11", "fort.15"})
    EXPECT_NE(log(u).find(" *** No particle out of dEVO !!!"), std::string::npos) << u;
}

// A residue below its ground state (a dineutron, which the event call cannot turn into a
// particle) is closed on its ground state: its de-excitation, which breaks it up, then keeps
// the balance, and no excitation below zero is left behind.
TEST_F(QmdEvents, AResidueBelowItsGroundStateIsClosedOnIt) {
  parevt.levprt = true;
  load_ion(12, 6);
  collide(-2, 12 * 0.6, 56, 26);
  const double m2n = test::nuclear_mass(2, 0), m50 = test::nuclear_mass(50, 24);
  qmd_script([&] {
    for (int k = 0; k < 16; ++k)
      put_entry(1, k < 8 ? 2212 : 2112, idbam(k < 8 ? 1 : 8), 0.05 * (k - 8), 0.1, 1.2,
                part.am(k < 8 ? 1 : 8));
    put_entry(1001, 80000, 0, 0.0, 0.02, 2.4, m2n - 2e-4, 2, 0);
    put_entry(1001, 80000, 0, 0.05, 0.0, 0.3, m50 + 0.02, 50, 24);
  });
  eveqmd(-2, 0, 0, 0, 0, 1, 1.0, 1);
  ASSERT_FALSE(cmblnc.lresmp);
  const test::Closure c = test::check_closure();
  EXPECT_LT(c.de, 1e-10);
  EXPECT_LT(c.dp, 1e-10);
  EXPECT_EQ(c.a, 68);
  EXPECT_EQ(c.z, 32);
  EXPECT_GE(genstk.tvcms, 0.0);
}

// Scripted QMD events of 12C and 56Fe on lead with evaporation: closed and conserving.
TEST_F(QmdEvents, ScriptedEventsAreClosedExactly) {
  parevt.levprt = true;
  test::EventScript ev(77);
  for (auto [ap, zp] : {std::pair{12, 6}, std::pair{56, 26}}) {
    load_ion(ap, zp);
    int closed = 0;
    for (int n = 0; n < 1000; ++n) {
      clear_event();
      double u[3];
      raco(u[0], u[1], u[2]);
      collide(-2, ap * (0.1 + 0.9 * ev.uniform()), 208, 82, u);
      test::generator_doubles.qmd = [&ev, ap, zp](const test::QmdCall&) { ev.write(ap, zp, true); };
      eveqmd(-2, 0, 0, u[0], u[1], u[2], 1.0, 1);
      if (cmblnc.lresmp) continue;
      ++closed;
      const test::Closure c = test::check_closure();
      ASSERT_LT(c.de, 1e-10) << n;
      ASSERT_LT(c.dp, 1e-10) << n;
      ASSERT_EQ(c.a, ap + 208) << n;
      ASSERT_EQ(c.z, zp + 82) << n;
      ASSERT_TRUE(c.counters) << n;
    }
    EXPECT_GT(closed, 995) << ap;
  }
}

} // namespace
} // namespace voran
