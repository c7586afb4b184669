// QMD string decay: the end flavours of a try (sea-string thresholds, the order a tagged
// constituent demands, the diquark rebuilt around a tagged quark), and the driver: its version
// report, the jet system taken out of the shared record, the character options, the moves and
// tag checks of the string, the try limit, the refit of the end partons, and the hadrons that
// close four-momentum, charge and baryon number of the string.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "qmd/jetdec_state.hpp"
#include "qmd_decay_support.hpp"
#include "records/aludat.hpp"
#include "records/ludta3.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"

namespace voran::test {
namespace {

// Successes k in n trials agree with probability p within four standard deviations.
void expect_binomial(int k, int n, double p, const std::string& what) {
  const double sd = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(k, n * p, 4 * sd) << what;
}

class JetdecTest : public QmdDecayTest {
protected:
  void SetUp() override {
    QmdDecayTest::SetUp();
    idb_ = ludta3.idb;
    aludat_ = aludat;
    luopt1 = Luopt1();
    lupobk = Lupobk();
    luspbk = Luspbk();
    lupos_reset(); // no open string left by a test that stopped inside one
    zdisbk = Zdisbk();
    su3mix = Su3mix();
    ldsave = Ldsave();
    jetdec_state = JetdecState();
    jetdec_state.ttjetdec = false;
    iounits.ioflag = true;
    ldinit();
  }
  void TearDown() override {
    ludta3.idb = idb_;
    aludat = aludat_;
    QmdDecayTest::TearDown();
  }

  // A string of type it, sub-code np and mass m moving along z with momentum pz in slot l,
  // and its jet system appended to lujets: two massless end partons back to back along the
  // axis (ax, ay, az) in the string's rest frame, carried by the string's velocity.
  static void string_at(int l, int it, int np, float m, float pz, int klchar, int klflag = 0,
                        const float ax[3] = nullptr) {
    place(l, it, np, m, 0, 0, pz);
    Lujets& e = lujets;
    const int j = e.nlund + 1;
    const float a[3] = {ax ? ax[0] : 0.6f, ax ? ax[1] : 0.0f, ax ? ax[2] : 0.8f};
    for (int i = 0; i < 2; ++i) {
      const float sg = i == 0 ? 1.0f : -1.0f;
      e.k(j + i, 1) = e.k(j + i, 2) = 0;
      for (int m3 = 1; m3 <= 3; ++m3) e.plund(j + i, m3) = sg * 0.5f * m * a[m3 - 1];
      e.plund(j + i, 4) = 0.5f * m;
      e.plund(j + i, 5) = 0;
    }
    e.nlund = j + 1;
    ludat1.mst(1) = j;
    ludat1.mst(2) = j + 1;
    lurobo(0, 0, 0, 0, bl4.p(3, l) / bl4.p(0, l));
    ludat1.mst(1) = ludat1.mst(2) = 0;
    e.k(j, 1) = 400000 + bl1.issn(l);
    e.k(j, 2) = klflag;
    e.k(j + 1, 1) = 400000;
    e.k(j + 1, 2) = klchar;
  }
  // The slots that hold the hadrons after a decay of the string in slot ind: its own (when
  // taken) and every living slot beyond the particles before the decay, in the cluster, its
  // reserved block or the one-slot clusters opened after it.
  static std::vector<int> hadron_slots(int ind, int before) {
    std::vector<int> out;
    if (bl1.ityp(ind) != -9999) out.push_back(ind);
    int last = 0;
    for (int c = 1; c <= bl1.nrclst; ++c) last += bl1.iclusz(c);
    for (int l = before + 1; l <= last; ++l)
      if (l != ind && bl1.ityp(l) != 0 && bl1.ityp(l) != -9999) out.push_back(l);
    return out;
  }
  // End-flavour state of a string of code ltyp and mass emjs, no tag, character 0.
  static JetdecState flavour_state(int ltyp, float emjs) {
    JetdecState s;
    s.ltyp = ltyp;
    s.ltypa = std::abs(ltyp);
    s.emjs = emjs;
    s.kl40 = s.ltypa == 40 ? 1 : 0;
    s.kmult = -1;
    return s;
  }
  static void tag(JetdecState& s, int end, int flavour) {
    luopt1.iprbcq = end;
    s.icqend = s.icqsto = flavour;
  }

  rt::Vec<int, 120> idb_;
  Aludat aludat_;
};

// --- End flavours of a try ---

TEST_F(JetdecTest, SeaStringEndsNeedTheMassOfTheirPair) {
  // 2.4 GeV: below 2.5 GeV a strange diquark end is refused, a light diquark end passes with
  // the near-threshold weight of a nucleon pair, a quark end always passes.
  const float w = 2.4f;
  const float q = pcmsr(w, prtpar.emnuc, prtpar.emnuc) / 0.846f;
  const double p_light = 1 - std::exp(-q * q);
  int strange = 0, light = 0, light_ok = 0, quark = 0;
  for (int n = 0; n < 6000; ++n) {
    JetdecState s = flavour_state(40, w);
    const bool ok = jetdec_end_flavours(s);
    const int a = std::abs(s.ifla);
    if (a > 10 && (a / 10 == 3 || a % 10 == 3)) {
      ++strange;
      EXPECT_FALSE(ok) << s.ifla;
    } else if (a > 10) {
      ++light;
      light_ok += ok;
    } else {
      ++quark;
      EXPECT_TRUE(ok) << s.ifla;
      EXPECT_EQ(s.ifla, -s.iflb);
    }
  }
  EXPECT_GT(strange, 10);
  ASSERT_GT(light, 100);
  expect_binomial(light_ok, light, p_light, "light diquark end at 2.4 GeV");
  EXPECT_GT(quark, 1000);
}

TEST_F(JetdecTest, QuarkTagInTheDiquarkEndRebuildsTheOtherEnd) {
  // A proton string whose u quark is tagged at end 2: the tagged quark leads its end, the other
  // quark of the proposed diquark joins the first end, the larger flavour first in three cases
  // of four.
  const int n = 4000;
  int larger_first = 0;
  for (int i = 0; i < n; ++i) {
    JetdecState s = flavour_state(41, 3.0f);
    luopt1.icqq = 0;
    tag(s, 2, 1);
    ASSERT_TRUE(jetdec_end_flavours(s));
    EXPECT_EQ(luopt1.icqq, 1);
    EXPECT_EQ(s.jctvrt, 1);
    EXPECT_EQ(s.iflb, 1);
    ASSERT_TRUE(s.ifla == 21 || s.ifla == 12) << s.ifla;
    larger_first += s.ifla == 21;
    EXPECT_EQ(s.iflold(1), s.ifla);
    EXPECT_EQ(s.iflold(2), 1);
  }
  expect_binomial(larger_first, n, 0.75, "larger flavour first");
}

TEST_F(JetdecTest, QuarkTagOrdersTheEndsOfAMesonString) {
  struct Case {
    int ltyp, end, flavour, ifla, iflb;
  } cases[] = {
      {23, 2, 2, -2, 2},  // neutral pair rebuilt around the tag at end 2
      {23, 1, 1, 1, -1},  // and at end 1
      {17, 2, 1, -2, 1},  // u dbar: the ends are swapped when the tag lies at the other end
      {17, 1, -2, -2, 1}, // the antiquark tag at end 1
  };
  for (const Case& c : cases)
    for (int rep = 0; rep < 40; ++rep) {
      JetdecState s = flavour_state(c.ltyp, 2.0f);
      tag(s, c.end, c.flavour);
      ASSERT_TRUE(jetdec_end_flavours(s)) << c.ltyp << " " << c.end;
      EXPECT_EQ(s.ifla, c.ifla) << c.ltyp << " " << c.end;
      EXPECT_EQ(s.iflb, c.iflb) << c.ltyp << " " << c.end;
      EXPECT_EQ(s.iflold(1), c.ifla);
      EXPECT_EQ(s.iflold(2), c.iflb);
    }
}

TEST_F(JetdecTest, TagsThatNoSplitCanServe) {
  // A diquark tag that the proposal does not hold ends the try; a quark tag that a meson string
  // does not contain is an error of the tag.
  for (int rep = 0; rep < 30; ++rep) {
    JetdecState s = flavour_state(41, 3.0f);
    tag(s, 2, 33);
    if (rep % 2 == 1) { // the split of the last try, kept
      s.iokay = 1;
      s.ifla = 1;
      s.iflb = 21;
    }
    EXPECT_FALSE(jetdec_end_flavours(s));
    EXPECT_EQ(s.iokay, 0) << "the next try draws a new split";
  }
  EXPECT_TRUE(resampled([] {
    JetdecState s = flavour_state(17, 2.0f);
    tag(s, 2, 3);
    jetdec_end_flavours(s);
  }));
  EXPECT_NE(errex_log().find("wrong icqend in jetdec"), std::string::npos);
}

// --- The driver ---

TEST_F(JetdecTest, VersionReportOnce) {
  jetdec_state.ttjetdec = true;
  cluster(0, 2, 40);
  string_at(1, 98, 23, 3.0f, 1.0f, 0);
  string_at(2, 98, 23, 3.0f, -1.0f, 0);
  bl1.nprtcl = 2;
  jetdec(1, 0);
  jetdec(2, 0);
  ASSERT_FALSE(resampling.lresamp);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- ---------- version number report ------------"), 1);
  // The closing line has 45 dashes; modules reached through the hand-over close theirs with 46.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("-8- " + std::string(45, '-')) != std::string::npos &&
                                   l.find(std::string(46, '-')) == std::string::npos;
                          }),
            1);
  EXPECT_EQ(count_with(lines, "module: s t r i n g"), 1);
  EXPECT_EQ(count_with(lines, "version  devo 2.4 -- 30-jan-98"), 1);
}

TEST_F(JetdecTest, StringBelowTheTwoJetThresholdEndsAsTwoHadrons) {
  for (int rep = 0; rep < 20; ++rep) {
    cluster(0, 1, 40);
    lujets.nlund = 0;
    string_at(1, 98, 17, 1.1f, 0.7f, 0);
    const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
    jetdec(1, 0);
    ASSERT_FALSE(resampling.lresamp);
    EXPECT_EQ(jetdec_state.kt, 2);
    EXPECT_EQ(lujets.nlund, 0);
    const auto h = hadron_slots(1, 1);
    ASSERT_EQ(h.size(), 2u);
    float s[4] = {};
    int q3 = 0;
    for (int l : h) {
      for (int k = 0; k <= 3; ++k) s[k] += bl4.p(k, l);
      q3 += charge3(l);
    }
    for (int k = 0; k <= 3; ++k) EXPECT_NEAR(s[k], p[k], 1e-4f) << k;
    EXPECT_EQ(q3, 3);
  }
}

TEST_F(JetdecTest, CharacterFourteenFixesTheEndResonanceByMultiplet) {
  struct Case {
    int kmult, mbfix;
    bool resample;
  } cases[] = {{3, 21, false}, {8, 521, false}, {10, 0, true}};
  for (const Case& c : cases) {
    cluster(1, 0, 40);
    lujets.nlund = 0;
    string_at(1, 84 + c.kmult, 41, 4.0f, 0.5f, 14, 1);
    bl1.nprtcl = 1;
    const bool r = resampled([] { jetdec(1, 0); });
    EXPECT_EQ(r, c.resample) << c.kmult;
    if (c.resample) {
      EXPECT_NE(errex_log().find("jetdec: idcod out of range"), std::string::npos);
    } else {
      EXPECT_EQ(luopt1.mbfix, c.mbfix) << c.kmult;
    }
  }
}

TEST_F(JetdecTest, BaryonCharactersChooseTheEndResonanceClass) {
  // Strangeness of the string's baryon sets the resonance class; strings too light for an end
  // resonance get the fixed code 99; the character fixes the end code.  Settled before the
  // first try, whatever the tries then make of the string.
  struct Case {
    int ityp, npidec, character;
    float m;
    int iopt10, mbfix;
  } cases[] = {
      {98, 41, 10, 4.0f, 2, 0},  // nucleon
      {98, 61, 10, 4.0f, 1, 0},  // Delta-like
      {98, 57, 10, 1.5f, 3, 99}, // Lambda-like, below 1.6 GeV
      {98, 57, 10, 3.0f, 3, 0},  //
      {98, 57, 12, 3.0f, 3, 21}, // fixed end code
      {98, 43, 10, 3.0f, 4, 0},  // other single-strange
      {98, 46, 10, 1.7f, 5, 99}, // double-strange below 1.75 GeV
      {98, 46, 16, 2.5f, 5, 44}, //
      {98, 70, 10, 2.5f, 6, 0},  // triple-strange
      {85, 70, 10, 2.5f, 6, 99}, // excited: no end resonance
      {98, 41, 5, 4.0f, 2, -5},  // a negative class
  };
  for (const Case& c : cases) {
    cluster(1, 0, 40);
    lujets.nlund = 0;
    // The string was made by a baryon and a pi0 (23 in the hundreds of the character code).
    string_at(1, c.ityp, c.npidec, c.m, 0.5f, 2300 + c.character, 1);
    bl1.nprtcl = 1;
    const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
    const float psyst0[4] = {bl2.psyst(0), bl2.psyst(1), bl2.psyst(2), bl2.psyst(3)};
    const size_t log0 = errex_log().size();
    EXPECT_FALSE(resampled([] { jetdec(1, 0); }))
        << c.npidec << " " << c.character << " " << errex_log().substr(log0);
    EXPECT_EQ(luopt1.klmold, 23);
    EXPECT_EQ(luopt1.iopt(10), c.iopt10) << c.npidec << " " << c.character << " " << c.m;
    EXPECT_EQ(luopt1.mbfix, c.mbfix) << c.npidec << " " << c.character << " " << c.m;
    // The end resonance and the rest of the string close the string's quantum numbers.
    float sum[4] = {};
    int q3 = 0, nb = 0;
    // Momentum that leading hadrons owe is moved out of the particles into psyst.
    for (int l : hadron_slots(1, 1)) {
      for (int mu = 0; mu <= 3; ++mu) sum[mu] += bl4.p(mu, l);
      q3 += charge3(l);
      nb += baryon(l);
    }
    for (int mu = 0; mu <= 3; ++mu)
      EXPECT_NEAR(sum[mu] - (bl2.psyst(mu) - psyst0[mu]), p[mu], 2e-3f * p[0]) << c.npidec;
    EXPECT_EQ(q3, luchge(c.npidec)) << c.npidec;
    EXPECT_EQ(nb, 1) << c.npidec;
  }
}

TEST_F(JetdecTest, JetSystemLeavesTheRecordAndTheOthersKeepTheirOrder) {
  for (int which = 1; which <= 3; ++which) {
    cluster(0, 3, 40);
    lujets.nlund = 0;
    for (int l = 1; l <= 3; ++l) string_at(l, 98, 23, 3.0f + l, 0.2f * l, 0);
    bl1.nprtcl = 3;
    const Lujets before = lujets;
    jetdec(which, 0);
    ASSERT_FALSE(resampling.lresamp) << which;
    ASSERT_EQ(lujets.nlund, 4) << which;
    int i = 0;
    for (int l = 1; l <= 3; ++l) {
      if (l == which) continue;
      for (int line = 2 * l - 1; line <= 2 * l; ++line) {
        ++i;
        EXPECT_EQ(lujets.k(i, 1), before.k(line, 1)) << which << " " << line;
        EXPECT_EQ(lujets.k(i, 2), before.k(line, 2)) << which << " " << line;
        for (int m = 1; m <= 5; ++m)
          EXPECT_EQ(lujets.plund(i, m), before.plund(line, m)) << which << " " << line;
      }
    }
  }
}

TEST_F(JetdecTest, StringWithoutItsJetSystemIsGivenUp) {
  // No pair for the string, and a first line that is the last line of the record.
  for (int variant = 0; variant < 2; ++variant) {
    cluster(0, 1, 40);
    lujets.nlund = 0;
    string_at(1, 98, 23, 3.0f, 0.0f, 0);
    if (variant == 0)
      lujets.k(1, 1) = 400000 + 7;
    else
      lujets.nlund = 1;
    // Given up even when the failure exit would end the run.
    parmbl.ida(43) = 1;
    resampling.lresamp = false;
    jetdec(1, 0);
    EXPECT_TRUE(resampling.lresamp) << variant;
    EXPECT_EQ(parmbl.ida(43), 1);
    resampling.lresamp = false;
    EXPECT_NE(errex_log().find("wrong ijet in jetdec,14"), std::string::npos);
  }
}

TEST_F(JetdecTest, TagAndMotionChecksOfTheString) {
  struct Case {
    int itdth2;
    float decay, tlast;
    int ifndnx;
    const char* message; // nullptr: none
  } cases[] = {
      {301, 0, 0, 0, "iprbcq cannot be interpreted in jetdec"},
      {-412, 0, 0, 0, "iprbcq cannot be interpreted in jetdec"},
      {0, 1.0f, 0, 0, "jetdec: qdot=0 ????"},
      {0, 1.0f, 0, 1, nullptr}, // the next-event search says the string is not to move
      {0, 0, 0, 0, nullptr},    // decay at the last update: not moved, nothing to say
  };
  for (const Case& c : cases) {
    cluster(0, 1, 40);
    lujets.nlund = 0;
    string_at(1, 98, 23, 3.0f, 0.0f, 0);
    bl1.nprtcl = 1;
    bl1.itdth(2, 1) = c.itdth2;
    bl4.tdtg(1) = 10.0f;
    bl4.decay(1) = c.decay;
    bl4.tlast(1) = c.tlast;
    bl1.ifndnx = c.ifndnx;
    const std::string log_before = errex_log();
    const bool r = resampled([] { jetdec(1, 0); });
    const std::string log = errex_log().substr(log_before.size());
    if (c.message) {
      EXPECT_TRUE(r) << c.message;
      EXPECT_NE(log.find(c.message), std::string::npos) << c.message;
    } else {
      EXPECT_FALSE(r) << log;
      EXPECT_EQ(log.find("jetdec"), std::string::npos) << log;
    }
    // A resampled string leaves its tag time cleared; a decayed one hands its serial number to
    // the hadron in its slot, which gets a tag time of its own.
    if (r) EXPECT_EQ(bl4.tdtg(1), 0) << "the tag time is cleared";
  }
}

TEST_F(JetdecTest, FiftyFailedTriesResampleTheEvent) {
  // A sea string too light for any two hadrons.
  cluster(0, 1, 40);
  lujets.nlund = 0;
  string_at(1, 98, 40, 0.25f, 0.0f, 0);
  bl4.denspp(1) = 0.5f;
  const bool r = resampled([] { jetdec(1, 0); });
  EXPECT_TRUE(r);
  EXPECT_EQ(jetdec_state.ntry, 51);
  EXPECT_NE(errex_log().find("error occurred in string"), std::string::npos);
  EXPECT_EQ(count_with(out(), "-8- no fragmentation of jetsystem in string"), 1);
  EXPECT_EQ(lujets.nlund, 0);
}

TEST_F(JetdecTest, EndPartonsAreRefitWhenTheStringMoved) {
  struct Case {
    float dpz; // change of the string's momentum after its jet system was made
    bool refit;
  } cases[] = {{0.4f, true}, {-0.3f, true}, {1.0e-5f, false}};
  for (const Case& c : cases) {
    cluster(0, 1, 40);
    lujets.nlund = 0;
    string_at(1, 98, 23, 4.0f, 1.0f, 0);
    const float q0[4] = {lujets.plund(1, 4), lujets.plund(1, 1), lujets.plund(1, 2),
                         lujets.plund(1, 3)};
    bl4.p(3, 1) += c.dpz;
    const float m = 4.0f;
    bl4.p(0, 1) = std::sqrt(m * m + bl4.p(3, 1) * bl4.p(3, 1));
    jetdec(1, 0);
    ASSERT_FALSE(resampling.lresamp);
    const JetdecState& s = jetdec_state;
    if (c.refit) {
      for (int mu = 0; mu <= 3; ++mu)
        EXPECT_NEAR(s.pq(mu) + s.pqbar(mu), s.ptot(mu), 2e-4f) << c.dpz << " " << mu;
      EXPECT_FLOAT_EQ(s.emjtsm, s.emjs);
      EXPECT_FLOAT_EQ(s.bz, s.bznew);
    } else {
      for (int mu = 0; mu <= 3; ++mu) EXPECT_EQ(s.pq(mu), q0[mu]) << mu;
    }
  }
}

TEST_F(JetdecTest, MomentumOwedToTheTaggedConstituentGoesToTheHadrons) {
  // A u dbar string whose u quark (tagged at end 2) still owes a four-momentum: the hadrons
  // carry the string's momentum and what was owed, and the event's account of momentum moved
  // out of the particles changes by exactly what the hadrons carry beyond the string's.
  const float owed[4] = {0.4f, 0.1f, -0.1f, 0.3f};
  for (int rep = 0; rep < 20; ++rep) {
    cluster(0, 1, 400);
    lujets.nlund = 0;
    string_at(1, 98, 17, 5.0f, 2.0f, 0);
    bl1.itdth(2, 1) = 201;
    bl4.tdtg(1) = 10.0f;
    for (int mu = 0; mu <= 3; ++mu) bl4.frfp(mu, 1) = owed[mu];
    const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
    float psyst[4];
    for (int mu = 0; mu <= 3; ++mu) psyst[mu] = bl2.psyst(mu);
    jetdec(1, 0);
    ASSERT_FALSE(resampling.lresamp);
    const JetdecState& st = jetdec_state;
    EXPECT_EQ(luopt1.iprbcq == 2 ? st.iflb : st.ifla, 1) << "the tagged u quark sits at its end";
    // The hadrons carry the string's momentum and what was owed to it, less what leading
    // hadrons owe in turn; both moves are booked in psyst.
    float sum[4] = {};
    for (int l : hadron_slots(1, 1))
      for (int mu = 0; mu <= 3; ++mu) sum[mu] += bl4.p(mu, l);
    for (int mu = 0; mu <= 3; ++mu)
      EXPECT_NEAR(sum[mu] - (bl2.psyst(mu) - psyst[mu]), p[mu], 2e-3f) << mu;
  }
}

TEST_F(JetdecTest, DiquarkTagIsCarriedByTheHadronThatHoldsIt) {
  // An excited neutron string (level 10, code 42) whose (u d) diquark is tagged at end 2: the
  // tag splits it, and the end constituents handed to the products are the rebuilt end
  // pair. The marker the string package reads for such a tag is no end pair itself: taken as
  // one it named a u quark at end 2, and a string that made a Delta- (ddd) there stopped the
  // run with "jetdec- garbage". Every tagged product holds the flavours of its tag (strings
  // of 4 GeV: some keep their end constituents as tags, the others drop them).
  int tagged = 0, marker = 0;
  for (int rep = 0; rep < 300; ++rep) {
    cluster(1, 0, 400);
    lujets.nlund = 0;
    string_at(1, 94, 42, 4.0f, 1.0f, 0);
    bl1.nprtcl = 1;
    bl1.itdth(2, 1) = 212;
    bl4.tdtg(1) = 10.0f;
    parmbl.ida(7) = 0;
    jetdec(1, 0);
    ASSERT_FALSE(resampling.lresamp) << "rep " << rep;
    if (luopt1.ideltq == 1) ++marker;
    for (int l : hadron_slots(1, 1)) {
      const int n = bl1.issn(l), t = bl1.itdth(2, n);
      if (t == 0) continue;
      ++tagged;
      int kmult = 0, code = 0, qa = 0, qb = 0, qc = 0, ksp = 0;
      oldnew(1, bl1.ityp(l), bl1.npidec(l), bl4.em(l), kmult, code);
      luiflv(code, qa, qb, qc, ksp);
      if (qc == 0 && qa == -qb) continue; // a neutral meson holds every light flavour
      const int f = std::abs(t) % 100;
      for (int digit : {f / 10, f % 10}) {
        if (digit == 0) continue;
        EXPECT_TRUE(std::abs(qa) == digit || std::abs(qb) == digit || std::abs(qc) == digit)
            << "product " << code << " carries tag " << t << " (rep " << rep << ")";
      }
    }
  }
  EXPECT_GT(marker, 0) << "no try took the diquark-tag path";
  EXPECT_GT(tagged, 0);
}

TEST_F(JetdecTest, HadronsFlyAlongTheAxisOfTheStringsEndPartons) {
  // A 10 GeV u ubar string at rest fragments along the line of its end partons, whichever way
  // that line points (forward, backward, sideways): the squared momenta of its hadrons lie
  // mostly along that axis (transverse momenta of a few hundred MeV against longitudinal ones
  // of GeV).
  parmbl.ida(7) = 0;
  const float axes[][3] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, -0.8f}, {0, 1, 0}, {-0.8f, 0.6f, 0}};
  for (const auto& a : axes) {
    double along = 0, all = 0;
    for (int rep = 0; rep < 20; ++rep) {
      cluster(0, 1, 400);
      lujets.nlund = 0;
      string_at(1, 98, 23, 10.0f, 0.0f, 0, 0, a);
      bl4.denspp(1) = 0.5f;
      bl1.nprtcl = 1;
      jetdec(1, 0);
      ASSERT_FALSE(resampling.lresamp);
      for (int l : hadron_slots(1, 1)) {
        const double pa = bl4.p(1, l) * a[0] + bl4.p(2, l) * a[1] + bl4.p(3, l) * a[2];
        along += pa * pa;
        all += bl4.p(1, l) * bl4.p(1, l) + bl4.p(2, l) * bl4.p(2, l) + bl4.p(3, l) * bl4.p(3, l);
      }
    }
    EXPECT_GT(along / all, 0.85) << a[0] << " " << a[1] << " " << a[2];
  }
}

TEST_F(JetdecTest, HadronsCloseTheStringsQuantumNumbers) {
  // Strings u ubar (or d dbar), u (u d) and the sea strings whose diquark ends make (u d)
  // (ubar dbar) systems, at 3 to 10 GeV, moving along z; leading hadrons owe nothing.
  parmbl.ida(7) = 0;
  struct Case {
    int npidec, q3, baryon;
  } cases[] = {{23, 0, 0}, {41, 3, 1}, {40, 0, 0}};
  const float masses[] = {3.0f, 6.0f, 10.0f};
  int diquark_sea = 0;
  for (const Case& c : cases)
    for (float m : masses)
      for (int rep = 0; rep < 25; ++rep) {
        cluster(c.baryon != 0 ? 1 : 0, c.baryon != 0 ? 0 : 1, 400);
        lujets.nlund = 0;
        string_at(1, 98, c.npidec, m, 0.3f * m, 0);
        bl4.denspp(1) = 0.5f;
        bl1.nprtcl = 1;
        const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
        jetdec(1, 0);
        ASSERT_FALSE(resampling.lresamp) << c.npidec << " " << m;
        if (c.npidec == 40 && std::abs(jetdec_state.ifla) > 10) ++diquark_sea;
        const auto h = hadron_slots(1, 1);
        ASSERT_GE(h.size(), 2u);
        // The string's jet system has left the record; what stays are the jet systems of
        // excited products, one pair per product, marked with its serial number.
        ASSERT_EQ(lujets.nlund % 2, 0);
        for (int j = 1; j < lujets.nlund; j += 2) {
          const int n = lujets.k(j, 1) - 400000;
          EXPECT_TRUE(std::any_of(h.begin(), h.end(), [n](int l) { return bl1.issn(l) == n; }))
              << "jet system of serial number " << n << " belongs to no product";
          EXPECT_EQ(lujets.k(j + 1, 1), 400000);
        }
        float s[4] = {};
        int q3 = 0, nb = 0;
        for (int l : h) {
          for (int k = 0; k <= 3; ++k) s[k] += bl4.p(k, l);
          q3 += charge3(l);
          nb += baryon(l);
        }
        for (int k = 0; k <= 3; ++k)
          EXPECT_NEAR(s[k], p[k], 2e-3f * p[0]) << c.npidec << " " << m << " " << k;
        EXPECT_EQ(q3, c.q3) << c.npidec << " " << m;
        EXPECT_EQ(nb, c.baryon) << c.npidec << " " << m;
      }
  EXPECT_GT(diquark_sea, 0) << "no sea string with diquark ends was fragmented";
}

} // namespace
} // namespace voran::test
