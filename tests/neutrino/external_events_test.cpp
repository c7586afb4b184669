// The external neutrino events: "nu-tape" read through the initial-state routine and the event
// reader, malformed files stopped, and the store of an attached generator.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "neutrino/external_events.hpp"
#include "neutrino/neutrino_fixture.hpp"
#include "neutrino/nucleus_initial_state.hpp"
#include "records/ncsfta.hpp"
#include "records/part.hpp"
#include "records/precmm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "support/nu_tape.hpp"

namespace voran::test {
namespace {

constexpr int kNumu = 27, kTarget = 26; // particle code of nu_mu; a spare material slot

class ExternalEventsTest : public NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    nuscti_state = {};
    extgni_state = {};
    // Iron-56 as a single-isotope material.
    qvzmat.ztar(kTarget) = 26;
    qvzmat.amss(kTarget) = 55.93;
    qvzmat.rho(kTarget) = 7.87;
    qvzmat.mssnum(kTarget) = 56;
    qvzmat.msindx(kTarget) = 77;
    qvzmat.icomp(kTarget) = 0;
  }
  void TearDown() override {
    nuscti_state = {};
    extgni_state = {};
    NeutrinoTest::TearDown();
  }
  // One external event through the initial-state routine.
  void next_event() {
    int ij = 0;
    nuscti(ij, kNumu * 10000 - 1, 10.0, kTarget, false);
  }
  // Reads event jcoll of the tape in the current directory straight through the reader.
  void read_event(int jcoll, double enefix, int jrffst = 2) {
    rt::open_unit(20, {.file = "nu-tape",
                       .status = rt::Status::Old,
                       .form = rt::Form::Unformatted,
                       .access = rt::Access::Direct,
                       .recl = 24000,
                       .readonly = true});
    static int mult[59960];
    for (int rec = 1; rec <= jrffst; ++rec) {
      int h[4];
      const rt::IoItem items[] = {rt::io_run(h, 4), rt::io_run(mult + 5996 * (rec - 1), 5996)};
      ASSERT_EQ(rt::read_direct(20, rec, items), 0);
    }
    jrec = mult[jcoll - 1] / 1500 + jrffst + 1;
    const rt::IoItem data[] = {rt::io_run(kbuf, 1500), rt::io_run(px, 1500), rt::io_run(py, 1500),
                               rt::io_run(pz, 1500)};
    ASSERT_EQ(rt::read_direct(20, jrec, data), 0);
    lrsmpl = true;
    tpevst(kbuf, px, py, pz, mult, 1500, 1500, 59959, jrec, jcoll, jrffst, kNumu, enefix, lrsmpl);
    rt::close_unit(20);
  }
  static double sum(const Ndnicm::Entry& a) {
    double s = 0;
    for (int i = 1; i <= ndnicm.ncdcsc; ++i) s += a(i);
    return s;
  }
  std::string abort_reason() {
    rt::close_all_units();
    return slurp("fort.15");
  }
  int kbuf[1500] = {};
  float px[1500] = {}, py[1500] = {}, pz[1500] = {};
  int jrec = 0;
  bool lrsmpl = false;
  Saved<Qvzmat> qvzmat_{qvzmat};
  Saved<Resnuc> resnuc_{resnuc};
  Saved<Ncsfta> ncsfta_{ncsfta};
  Saved<Precmm> precmm_{precmm};
};

// nu_mu n -> mu- p with extra pions: signature npi pions, stored neutrino energy enu along z.
NuTapeEvent numu_event(int npi, float enu = 10, float tilt = 0) {
  NuTapeEvent e = {{-8, 0, 0, 0},
                   {-kNumu, tilt * enu, 0, enu},
                   {11, 0.3f, -0.1f, 0.6f * enu},
                   {1, -0.25f, 0.1f, 0.2f * enu}};
  for (int k = 0; k < npi; ++k) e.push_back({k % 2 ? 14 : 13, 0.05f * (k + 1), 0.02f, 0.1f * enu});
  return e;
}

TEST_F(ExternalEventsTest, AnEventStraddlingTwoDataRecordsIsReadWhole) {
  std::vector<NuTapeEvent> ev(374, numu_event(0)); // 1496 entries
  ev.push_back(numu_event(3));                     // entries 1497..1503
  ev.push_back(numu_event(1));
  NuTape(ev).write();
  read_event(375, 10.0);
  EXPECT_FALSE(lrsmpl);
  EXPECT_EQ(jrec, 4); // the buffer now holds the second data record
  ASSERT_EQ(ndnicm.ncdcsc, 5);
  const int codes[] = {11, 1, 13, 14, 13};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(part.kptoip(ndnicm.kncdcs(i)), codes[i - 1]) << i;
  EXPECT_EQ(ndnicm.jntpcl, 375);
}

TEST_F(ExternalEventsTest, DrawnEventsAreReadFromTheRecordTheyStartIn) {
  // Events of 4 to 6 entries across three data records: each draw must find its own event,
  // also after a straddling event left the next record in the buffer.
  std::vector<NuTapeEvent> ev;
  for (int j = 1; j <= 700; ++j) ev.push_back(numu_event(j % 3));
  NuTape(ev).write();
  std::set<int> records;
  for (int n = 0; n < 400; ++n) {
    next_event();
    const int j = ndnicm.jntpcl;
    ASSERT_EQ(ndnicm.ncdcsc, 2 + j % 3) << "event " << j;
    EXPECT_EQ(part.kptoip(ndnicm.kncdcs(1)), 11);
    records.insert(nuscti_state.jrecnw);
  }
  EXPECT_EQ(records.size(), 3u);
  EXPECT_TRUE(ndnicm.lnditp);
  EXPECT_EQ(ndnicm.nuclid, -1);
  EXPECT_EQ(resnuc.ibtar, 56);
  EXPECT_EQ(resnuc.ichtar, 26);
}

TEST_F(ExternalEventsTest, AFixedEnergyBalancesTheEventOnANucleonAtRest) {
  NuTape({numu_event(2, 7.0f, 0.1f)}).write();
  read_event(1, 10.0);
  const Ndnicm& d = ndnicm;
  EXPECT_NEAR(d.etndni(0), 10, 1e-12);
  EXPECT_NEAR(d.pzndni(0), 10, 1e-12);
  EXPECT_NEAR(d.pxndni(0), 0, 1e-12);
  EXPECT_NEAR(d.pyndni(0), 0, 1e-12);
  EXPECT_EQ(d.amndni(0), 0);
  EXPECT_NEAR(sum(d.etndni), 10 + part.am(8), 1e-10);
  EXPECT_NEAR(sum(d.pxndni), 0, 1e-10);
  EXPECT_NEAR(sum(d.pyndni), 0, 1e-10);
  EXPECT_NEAR(sum(d.pzndni), 10, 1e-10);
  for (int i = 1; i <= d.ncdcsc; ++i) {
    const double p2 =
        d.pxndni(i) * d.pxndni(i) + d.pyndni(i) * d.pyndni(i) + d.pzndni(i) * d.pzndni(i);
    EXPECT_NEAR(d.etndni(i) * d.etndni(i) - p2, d.amndni(i) * d.amndni(i), 1e-10);
  }
}

TEST_F(ExternalEventsTest, WithoutAFixedEnergyTheNeutrinoKeepsItsStoredDirection) {
  NuTape({numu_event(2, 7.0f, 0.1f)}).write();
  read_event(1, -1.0);
  const Ndnicm& d = ndnicm;
  const double m = part.am(8), e = d.etndni(0);
  EXPECT_NEAR(d.pxndni(0) / d.pzndni(0), 0.1, 1e-6);
  EXPECT_NEAR(d.pyndni(0), 0, 1e-12);
  const double et = sum(d.etndni), p2 = std::pow(sum(d.pxndni), 2) + std::pow(sum(d.pyndni), 2) +
                                        std::pow(sum(d.pzndni), 2);
  EXPECT_NEAR(et, e + m, 1e-9);
  EXPECT_NEAR(std::sqrt(et * et - p2), std::sqrt(m * (m + 2 * e)), 1e-9);
}

TEST_F(ExternalEventsTest, StoredMomentaAreRoundedToSixDigits) {
  auto run = [&](float x) {
    NuTapeEvent e = numu_event(1);
    e[2].px = x;
    NuTape({e}).write();
    read_event(1, 10.0);
    return std::vector<double>{ndnicm.pxndni(1), ndnicm.pzndni(2), ndnicm.etndni(3)};
  };
  const auto a = run(0.1234567f), b = run(0.123457f), c = run(0.1234562f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ExternalEventsTest, ATauEventReturnsTheTauFirstAndItsProductsOnItsMass) {
  // A photon is stored first, the tau second; the tau decays to pi- nu_tau.
  NuTapeEvent e = {{-1, 0, 0, 0},           {-43, 0, 0, 20},     {7, 0.1f, 0, 1.0f},
                   {42, 0.5f, 0.2f, 15},    {1, -0.4f, 0, 2.0f}, {-100014, 0.3f, 0.1f, 8},
                   {-100043, 0.2f, 0.1f, 7}};
  NuTape({e}).write();
  rt::open_unit(20, {.file = "nu-tape",
                     .status = rt::Status::Old,
                     .form = rt::Form::Unformatted,
                     .access = rt::Access::Direct,
                     .recl = 24000,
                     .readonly = true});
  int mult[3] = {0, 7, 7};
  const rt::IoItem data[] = {rt::io_run(kbuf, 1500), rt::io_run(px, 1500), rt::io_run(py, 1500),
                             rt::io_run(pz, 1500)};
  ASSERT_EQ(rt::read_direct(20, 3, data), 0);
  jrec = 3;
  tpevst(kbuf, px, py, pz, mult, 1500, 1500, 59959, jrec, 1, 2, 43, 20.0, lrsmpl);
  const Ndnicm& d = ndnicm;
  ASSERT_FALSE(lrsmpl);
  ASSERT_TRUE(d.lnitdc);
  EXPECT_EQ(part.kptoip(d.kncdcs(1)), 42);
  EXPECT_EQ(part.kptoip(d.kncdcs(2)), 7);
  ASSERT_EQ(d.nnitdc, 2);
  EXPECT_EQ(part.kptoip(d.knitdc(1)), 14);
  double e2 = 0, sx = 0, sy = 0, sz = 0;
  for (int k = 1; k <= 2; ++k) {
    e2 += d.etnitd(k);
    sx += d.pxnitd(k);
    sy += d.pynitd(k);
    sz += d.pznitd(k);
  }
  EXPECT_NEAR(e2, part.am(132), 1e-12);
  EXPECT_NEAR(std::abs(sx) + std::abs(sy) + std::abs(sz), 0, 1e-12);
}

TEST_F(ExternalEventsTest, MalformedFilesStopNamingTheFileAndTheEvent) {
  struct Case {
    const char* name;
    void (*spoil)(NuTape&);
    const char* reason;
  };
  const Case cases[] = {
      {"event count", [](NuTape& t) { t.word(1, 1) = t.word(2, 1) = 60000; },
       "nu-tape INDEX: EVENT COUNT 60000"},
      {"decreasing index", [](NuTape& t) { t.set_mult(2, 1); }, "nu-tape INDEX: EVENT 2"},
      {"beyond the data", [](NuTape& t) { t.set_mult(2, 1600); }, "ENTRIES BEYOND THE DATA"},
      // Both events spoiled, whichever is drawn.
      {"particle code", [](NuTape& t) { t.word(3, 3) = t.word(3, 7) = 99; }, ": PARTICLE CODE 99"},
      {"bookkeeping code",
       [](NuTape& t) { t.word(3, 1) = t.word(3, 5) = static_cast<std::uint32_t>(-49000); },
       ": BOOKKEEPING CODE -49000"},
  };
  for (const Case& c : cases) {
    nuscti_state = {};
    NuTape t({numu_event(0), numu_event(0)});
    c.spoil(t);
    t.write();
    const std::string msg = stop_message([&] { next_event(); });
    EXPECT_EQ(msg, "STOP: VORAN ABORTED") << c.name;
    const std::string reason = abort_reason();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name;
    EXPECT_NE(reason.find("reason nu-tape "), std::string::npos) << c.name;
  }
}

TEST_F(ExternalEventsTest, TooManyParticlesOrTauProductsStop) {
  NuTapeEvent many = numu_event(99); // 101 final-state particles
  NuTapeEvent taus = {{-1, 0, 0, 0}, {-43, 0, 0, 20}, {42, 0.5f, 0.2f, 15}, {1, -0.4f, 0, 2}};
  for (int k = 0; k < 11; ++k) taus.push_back({-100014, 0.1f, 0, 1});
  for (const auto& [ev, reason] :
       {std::pair{many, "MORE THAN 100 FINAL-STATE"}, std::pair{taus, "MORE THAN 10 TAU"}}) {
    nuscti_state = {};
    NuTape({ev}).write();
    int ij = 0;
    stop_message(
        [&] { nuscti(ij, (ev[1].code == -43 ? 43 : kNumu) * 10000 - 1, 10, kTarget, false); });
    EXPECT_NE(abort_reason().find(std::string("nu-tape EVENT 1: ") + reason), std::string::npos)
        << reason;
  }
}

TEST_F(ExternalEventsTest, ANeutrinoOfAnotherKindStops) {
  NuTape({numu_event(0)}).write();
  int ij = 0, status = 0;
  const std::string msg =
      stop_message([&] { nuscti(ij, 5 * 10000 - 1, 10, kTarget, false); }, &status);
  EXPECT_EQ(msg, " STOP:TPEVST-IJPAPR-KBUF");
  EXPECT_NE(status, 0);
}

TEST_F(ExternalEventsTest, WithoutTheFileAndAnEmptyStoreTheRunStops) {
  int ij = 0;
  stop_message([&] { nuscti(ij, 49999, 10, kTarget, false); });
  const std::string listing = slurp("fort.11");
  EXPECT_NE(listing.find(" *** Neutrino events from an external event generator *** "),
            std::string::npos);
  EXPECT_NE(abort_reason().find("Abort called from NUSCTI reason NO EXTERNAL NEUTRINO EVENT"),
            std::string::npos);
  EXPECT_TRUE(ndnicm.lndixg);
}

// The store of an attached generator.
class GeneratorStoreTest : public ExternalEventsTest {
protected:
  // Stored event n: entries (icoqor, momentum).
  void store(int n, const std::vector<std::pair<int, std::array<float, 3>>>& entries) {
    Precmm& q = precmm;
    int counted = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      q.icoqor(int(i) + 1, n) = entries[i].first;
      q.xr1qor(int(i) + 1, n) = entries[i].second[0];
      q.xr2qor(int(i) + 1, n) = entries[i].second[1];
      q.xr3qor(int(i) + 1, n) = entries[i].second[2];
      const int flag = std::abs(entries[i].first) / 100000;
      if (flag != 11 && flag != 61) ++counted;
    }
    q.nouqor(n) = counted;
    q.lusqor(n) = false;
    q.nevqor = std::max(q.nevqor, n);
    q.lupqor = true;
  }
  // nu_mu n -> mu- p, the proton's z momentum scaled by f.
  void numu_n(int n, float f = 1) {
    store(n, {{2100014, {0, 0, 5}},
              {2102112, {0, 0, 0}},
              {1100000 + 2212, {9, 9, 9}}, // a documentation entry, dropped
              {100013, {0.2f, 0.1f, 4.0f}},
              {102212, {-0.2f, -0.1f, 1.0f * f}}});
  }
  int kb[200] = {}, mult[7960] = {}, icoll = 0, jcoll = -7;
  float bx[200] = {}, by[200] = {}, bz[200] = {};
};

TEST_F(GeneratorStoreTest, ABalancedEventIsAcceptedWithItsIncomingEntriesNegative) {
  numu_n(1);
  extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll);
  ASSERT_EQ(icoll, 1);
  EXPECT_EQ(jcoll, 1);
  EXPECT_EQ(mult[1], 4);
  EXPECT_EQ(kb[0], -27);
  EXPECT_EQ(kb[1], -8);
  EXPECT_EQ(kb[2], 11);
  EXPECT_EQ(kb[3], 1);
  EXPECT_FALSE(precmm.lupqor);
  // Read back with a fixed energy: a muon and a proton.
  int jr = 3;
  bool rs = true;
  tpevst(kb, bx, by, bz, mult, 1000000, 200, 7959, jr, jcoll, 2, 27, 5.0, rs);
  EXPECT_FALSE(rs);
  EXPECT_EQ(ndnicm.ncdcsc, 2);
  EXPECT_NEAR(sum(ndnicm.etndni), 5 + part.am(8), 1e-10);
}

TEST_F(GeneratorStoreTest, AnUnbalancedEventIsDiscardedAndTheNextTakesItsNumber) {
  numu_n(1, 1.1f); // 0.1 GeV excess of about 5 GeV: 2 %
  numu_n(2);
  extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll);
  EXPECT_EQ(icoll, 1);
  EXPECT_EQ(mult[1], 4);
  EXPECT_EQ(kb[0], -27); // the accepted event's own particles
  EXPECT_TRUE(precmm.lusqor(1));
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Extgni: event discarded ***"), std::string::npos);
}

TEST_F(GeneratorStoreTest, ASmallExcessIsTakenFromTheFinalStateInProportion) {
  numu_n(1, 1.004f); // 0.004 GeV excess along z
  extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll);
  ASSERT_EQ(icoll, 1);
  EXPECT_FLOAT_EQ(bz[0], 5.0f); // the incoming neutrino untouched
  const double pzabs = 4.0 + 1.004;
  EXPECT_NEAR(bz[2], 4.0 - 4.0 * 0.004 / pzabs, 1e-6);
  EXPECT_NEAR(bz[3], 1.004 - 1.004 * 0.004 / pzabs, 1e-6);
  EXPECT_NEAR(double(bz[2]) + bz[3], 5.0, 1e-6);
}

TEST_F(GeneratorStoreTest, EachOfThreeEventsIsHandedOutOnceBeforeAnyRepeats) {
  for (int round = 0; round < 20; ++round) {
    for (int n = 1; n <= 3; ++n) numu_n(n);
    std::set<int> seen;
    for (int k = 0; k < 3; ++k) {
      extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll);
      seen.insert(jcoll);
    }
    EXPECT_EQ(seen.size(), 3u) << "round " << round;
  }
  extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll); // all used: one is handed out again
  EXPECT_GE(jcoll, 1);
  EXPECT_LE(jcoll, 3);
}

TEST_F(GeneratorStoreTest, NothingStoredReturnsAtOnce) {
  extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll);
  EXPECT_EQ(icoll, 0);
  EXPECT_EQ(jcoll, -7);
}

TEST_F(GeneratorStoreTest, AnUnknownCodeAndAFullBufferStopNamingExtgni) {
  store(1, {{100099, {0, 0, 1}}});
  stop_message([&] { extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll); });
  EXPECT_NE(abort_reason().find("Abort called from EXTGNI reason  JETCOD"), std::string::npos);
  // Ten events of 30 entries do not fit into 200 words.
  std::vector<std::pair<int, std::array<float, 3>>> big(30, {100022, {0, 0, 1}});
  for (int i = 0; i < 15; ++i) big[i].second[2] = -1; // balanced photons
  for (int n = 1; n <= 10; ++n) store(n, big);
  stop_message([&] { extgni(kb, bx, by, bz, mult, 200, 7959, icoll, jcoll); });
  EXPECT_NE(abort_reason().find("Abort called from EXTGNI reason EVENT BUFFER FULL"),
            std::string::npos);
}

} // namespace
} // namespace voran::test
