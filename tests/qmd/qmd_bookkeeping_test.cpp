// Bookkeeping of the QMD time evolution: save slots and the event reset, spectators and the
// compression of a cluster, the conservation check, the history stream, the stage set-up,
// the pre-equilibrium rule, the event-state printout and the code tables of the end of event.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "qmd/qmd_evolve.hpp"
#include "qmd_support.hpp"
#include "records/kstorbk.hpp"

namespace voran::test {
namespace {

class QmdBookkeepingTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    iounits.ioflag = true;
    // Failures ask for a new attempt instead of stopping, so that each check can be seen.
    parmbl.ida(43) = 0;
  }
  static void particle(int l, int ityp, int npidec, float px, float py, float pz, float m,
                       int issn = 0) {
    bl1.ityp(l) = ityp;
    bl1.npidec(l) = npidec;
    bl4.p(1, l) = px;
    bl4.p(2, l) = py;
    bl4.p(3, l) = pz;
    bl4.em(l) = m;
    bl4.p(0, l) = std::sqrt(m * m + px * px + py * py + pz * pz);
    bl1.issn(l) = issn == 0 ? l : issn;
  }
  static std::string failure() {
    rt::flush_unit(lunqer);
    const auto lines = read_lines("fort.77");
    if (lines.empty()) return "";
    const std::string& l = lines.back();
    return l.substr(l.find_first_not_of(' ') == std::string::npos ? l.size()
                                                                  : l.find_first_not_of(' '));
  }
  static std::string abort_line() {
    rt::flush_all_units();
    std::string last;
    for (const auto& l : read_lines("fort.15"))
      if (l.find("Abort called") != std::string::npos) last = l;
    return last;
  }
};

TEST_F(QmdBookkeepingTest, SaveSlotsGiveBackTheParticleExactly) {
  particle(7, 9, 2, 0.123456f, -0.5f, 1.75f, 0.7712f);
  bl4.decay(7) = 12.345f;
  bl4.x(1, 7) = 3.0f;
  particle(8, 2, 0, 0.1f, 0.2f, -0.3f, 0.938f);
  sveifo(7, 1);
  sveifo(8, 2);
  const float p0 = bl4.p(0, 7);
  particle(7, 8, 0, 9, 9, 9, 0.138f);
  bl4.decay(7) = 1.0e35f;
  bl4.x(1, 7) = -4.0f;
  rstifo(7, 1);
  EXPECT_EQ(bl1.ityp(7), 9);
  EXPECT_EQ(bl1.npidec(7), 2);
  EXPECT_EQ(bl4.p(0, 7), p0);
  EXPECT_EQ(bl4.p(1, 7), 0.123456f);
  EXPECT_EQ(bl4.p(3, 7), 1.75f);
  EXPECT_EQ(bl4.em(7), 0.7712f);
  EXPECT_EQ(bl4.decay(7), 12.345f);
  // The position is no part of a slot.
  EXPECT_EQ(bl4.x(1, 7), -4.0f);
  int it = 0, np = 0;
  float e = 0, px = 0, py = 0, pz = 0, m = 0;
  oldat(2, it, np, e, px, py, pz, m);
  EXPECT_EQ(it, 2);
  EXPECT_EQ(pz, -0.3f);
  EXPECT_EQ(m, 0.938f);
}

TEST_F(QmdBookkeepingTest, SlotOutsideOneAndTwoStopsTheRun) {
  parmbl.ida(43) = 1;
  int it = 0, np = 0;
  float e = 0, px = 0, py = 0, pz = 0, m = 0;
  const struct {
    int slot;
    int op;
    const char* text;
  } cases[] = {{0, 0, "is -- save"}, {3, 1, "is -- restore"}, {3, 2, "is -- oldat  "}};
  for (const auto& c : cases) {
    bl1.ityp(5) = 4;
    const rt::Stop s = stopped([&] {
      if (c.op == 0) sveifo(5, c.slot);
      if (c.op == 1) rstifo(5, c.slot);
      if (c.op == 2) oldat(c.slot, it, np, e, px, py, pz, m);
    });
    EXPECT_NE(s.status, -1) << c.text;
    EXPECT_NE(abort_line().find(c.text), std::string::npos) << c.text;
    EXPECT_EQ(bl1.ityp(5), 4);
  }
}

TEST_F(QmdBookkeepingTest, ResetClearsRowsButKeepsClusters) {
  bl1.iclusz(1) = 40;
  bl1.nrbar(1) = 12;
  bl1.nrmes(2) = 3;
  for (int l = 1; l <= ntotma; l += 997) {
    particle(l, 2, 0, 1, 1, 1, 0.938f);
    bl1.lastcl(l) = 5;
    kstorbk.kstor(l, 1) = 1;
    kstorbk.kstor(l, 2) = 9;
  }
  rstall();
  EXPECT_EQ(bl1.iclusz(1), 40);
  EXPECT_EQ(bl1.nrbar(1), 12);
  EXPECT_EQ(bl1.nrmes(2), 3);
  for (int l = 1; l <= ntotma; l += 997) {
    EXPECT_EQ(bl1.issn(l), 0);
    EXPECT_EQ(bl1.ityp(l), 0);
    EXPECT_EQ(bl4.p(0, l), 0.0f);
    EXPECT_EQ(kstorbk.kstor(l, 1), 0);
    EXPECT_EQ(kstorbk.kstor(l, 2), 9);
  }
  EXPECT_EQ(count_with(out(), " -8- reset completed"), 1);
}

// Every per-row word the reset clears, at the first and last rows and rows between, among them
// the rows of the last, partial block of a clearing pass; the rows' other records stay.
TEST_F(QmdBookkeepingTest, ResetClearsEveryRowWordUpToTheLastRow) {
  struct Field {
    const char* name;
    float* (*at)(int l); // a float word of row l, or nullptr for an int one
    int* (*iat)(int l);
  };
  const Field fields[] = {
      {"x", [](int l) { return &bl4.x(3, l); }, nullptr},
      {"p", [](int l) { return &bl4.p(2, l); }, nullptr},
      {"qdot", [](int l) { return &bl4.qdot(0, l); }, nullptr},
      {"frfp", [](int l) { return &bl4.frfp(1, l); }, nullptr},
      {"tlast", [](int l) { return &bl4.tlast(l); }, nullptr},
      {"tdtg", [](int l) { return &bl4.tdtg(l); }, nullptr},
      {"em", [](int l) { return &bl4.em(l); }, nullptr},
      {"denspp", [](int l) { return &bl4.denspp(l); }, nullptr},
      {"decay", [](int l) { return &bl4.decay(l); }, nullptr},
      {"datsto", [](int l) { return &bl4.datsto(l); }, nullptr},
      {"ylast", [](int l) { return &bl4.ylast(l); }, nullptr},
      {"zlast", [](int l) { return &bl4.zlast(l); }, nullptr},
      {"itdth", nullptr, [](int l) { return &bl1.itdth(5, l); }},
      {"ityp", nullptr, [](int l) { return &bl1.ityp(l); }},
      {"lastcl", nullptr, [](int l) { return &bl1.lastcl(l); }},
      {"kstor", nullptr, [](int l) { return &kstorbk.kstor(l, 1); }},
      {"ichbig", nullptr, [](int l) { return &bl1.ichbig(l); }},
      {"npidec", nullptr, [](int l) { return &bl1.npidec(l); }},
      {"nclcnt", nullptr, [](int l) { return &bl1.nclcnt(l); }},
      {"ireli", nullptr, [](int l) { return &bl1.ireli(l); }},
      {"issn", nullptr, [](int l) { return &bl1.issn(l); }},
      {"idud", nullptr, [](int l) { return &bl1.idud(1, l); }},
  };
  const int rows[] = {1, 2, 31, 32, 33, ntotma - 40, ntotma - 3, ntotma - 1, ntotma};
  for (int l : rows) {
    for (const Field& f : fields) {
      if (f.at) *f.at(l) = -1.5f;
      if (f.iat) *f.iat(l) = -7;
    }
    bl4.h(l) = 2.5f;
    kstorbk.kstor(l, 8) = 3;
  }
  rstall();
  for (int l : rows) {
    for (const Field& f : fields) {
      if (f.at) {
        EXPECT_EQ(*f.at(l), 0.0f) << f.name << " row " << l;
      } else {
        EXPECT_EQ(*f.iat(l), 0) << f.name << " row " << l;
      }
    }
    EXPECT_EQ(bl4.h(l), 2.5f) << l;
    EXPECT_EQ(kstorbk.kstor(l, 8), 3) << l;
  }
}

// Every word of every cleared array, at every row, while the arrays that lie between or beside
// them in the records (cluster sizes, meson counts, the flags, the relaxation residuals, the
// other kstor columns) keep their values: the reset joins neighbouring arrays into long passes,
// and a pass that stops short, runs over a kept array or loses an array shows here.
TEST_F(QmdBookkeepingTest, ResetClearsEveryWordOfTheClearedArraysOnly) {
  struct Words {
    const char* name;
    int* first;
    std::size_t count;
  };
  auto words = [](auto& a) {
    static_assert(sizeof(*a.data()) == 4);
    return std::pair{reinterpret_cast<int*>(a.data()), a.size()};
  };
  Bl1& b = bl1;
  Bl4& r = bl4;
  Kstorbk& k = kstorbk;
  std::vector<Words> cleared, kept;
  auto add = [&](std::vector<Words>& to, const char* name, std::pair<int*, std::size_t> w) {
    to.push_back({name, w.first, w.second});
  };
  add(cleared, "itdth", words(b.itdth));
  add(cleared, "ityp", words(b.ityp));
  add(cleared, "npidec", words(b.npidec));
  add(cleared, "ichbig", words(b.ichbig));
  add(cleared, "nclcnt", words(b.nclcnt));
  add(cleared, "ireli", words(b.ireli));
  add(cleared, "lastcl", words(b.lastcl));
  add(cleared, "issn", words(b.issn));
  add(cleared, "idud", words(b.idud));
  add(cleared, "tdtg", words(r.tdtg));
  add(cleared, "x", words(r.x));
  add(cleared, "qdot", words(r.qdot));
  add(cleared, "p", words(r.p));
  add(cleared, "em", words(r.em));
  add(cleared, "decay", words(r.decay));
  add(cleared, "denspp", words(r.denspp));
  add(cleared, "tlast", words(r.tlast));
  add(cleared, "frfp", words(r.frfp));
  add(cleared, "datsto", words(r.datsto));
  add(cleared, "ylast", words(r.ylast));
  add(cleared, "zlast", words(r.zlast));
  add(cleared, "kstor(.,1)", {&k.kstor(1, 1), std::size_t{ntotma}});
  add(kept, "iclusz", words(b.iclusz));
  add(kept, "nrbar", words(b.nrbar));
  add(kept, "nrmes", words(b.nrmes));
  add(kept, "h", words(r.h));
  add(kept, "chi", words(r.chi));
  add(kept, "kstor(.,2..8)", {&k.kstor(1, 2), std::size_t{7 * ntotma}});
  add(kept, "stork", words(k.stork));
  for (const auto* set : {&cleared, &kept})
    for (const Words& w : *set) std::fill(w.first, w.first + w.count, 0x11);
  std::fill(b.nonrel.begin(), b.nonrel.end(), true);
  std::fill(b.prop.begin(), b.prop.end(), true);
  rstall();
  for (const Words& w : cleared)
    EXPECT_EQ(std::count(w.first, w.first + w.count, 0), static_cast<long>(w.count)) << w.name;
  for (const Words& w : kept)
    EXPECT_EQ(std::count(w.first, w.first + w.count, 0x11), static_cast<long>(w.count)) << w.name;
  EXPECT_EQ(std::count(b.nonrel.begin(), b.nonrel.end(), true), ntotma);
  EXPECT_EQ(std::count(b.prop.begin(), b.prop.end(), true), ntotma);
}

// Two nuclei side by side in z: the projectile at z in [-4, 0] moving toward -z, the target at
// [0, 4] moving toward +z, both of transverse radius 3 fm, impact parameter 0.
void two_nuclei() {
  Nucloc& n = nucloc;
  n.bplus = 0;
  n.rprsq = n.rtasq = 9;
  n.zmnpr = -4;
  n.zmxpr = 0;
  n.zmnta = 0;
  n.zmxta = 4;
  n.betapr = -0.5f;
  n.betata = 0.5f;
  n.betapl = -0.5f;
  n.betatl = 0.5f;
}

TEST_F(QmdBookkeepingTest, SpectatorsFillTheRegionFromTheTopAndComeBackAtTheStageEnd) {
  two_nuclei();
  // The projectile disc is centred at x = +1, the target's at x = -1. Rows 1..4: two
  // nucleons in the projectile's disc only, one in the target's only, one outside both.
  nucloc.bplus = 1.0f;
  particle(1, 2, 0, 0, 0, -0.6f, 0.938f);
  bl4.x(1, 1) = 3.5f, bl4.x(3, 1) = -2.0f;
  particle(2, 1, 0, 0, 0, -0.6f, 0.938f);
  bl4.x(1, 2) = 3.5f, bl4.x(3, 2) = -1.0f;
  particle(3, 2, 0, 0, 0, 0.6f, 0.938f);
  bl4.x(1, 3) = -3.5f, bl4.x(3, 3) = 2.0f;
  particle(4, 1, 0, 0, 0, 0.1f, 0.938f);
  bl4.x(1, 4) = 10.0f;
  bl1.lastcl(1) = 7;
  bl1.lastcl(2) = 0;
  bl1.lastcl(3) = 0;
  bl1.nt = 4;
  bl1.nrbar(1) = 4;
  bl1.nrmes(1) = 0;
  bl1.nrclst = 1;
  EXPECT_EQ(ispect(1), 1);
  EXPECT_EQ(ispect(3), 2);
  EXPECT_EQ(ispect(4), 0);
  spctat(0, 1, false);
  EXPECT_EQ(bl1.nspect, 3);
  EXPECT_EQ(bl1.nsppr, 2);
  EXPECT_EQ(bl1.nspta, 1);
  EXPECT_EQ(bl1.nrbar(1), 1);
  EXPECT_EQ(bl1.issn(1), 4); // the participant moved down to row 1
  EXPECT_EQ(bl1.issn(90000), 1);
  EXPECT_EQ(bl1.issn(89999), 2);
  EXPECT_EQ(bl1.issn(89998), 3);
  EXPECT_EQ(bl1.lastcl(90000), -100007);
  EXPECT_EQ(bl1.lastcl(89998), -200000);
  EXPECT_EQ(bl1.lastcl(90000) / -100000, 1);
  EXPECT_EQ(-bl1.lastcl(90000) % 100000, 7);
  // The close of stage 1 brings the projectile side back as cluster 2 with its former mark.
  bl1.iclusz(1) = 1;
  qmd_stage_close(1, 3);
  EXPECT_EQ(bl1.ierror, 0) << failure();
  EXPECT_EQ(bl1.nrbar(2), 2);
  EXPECT_EQ(bl1.issn(2), 1);
  EXPECT_EQ(bl1.lastcl(2), 7);
  EXPECT_EQ(bl1.issn(3), 2);
  EXPECT_EQ(bl1.nspect, 1);
  EXPECT_EQ(bl1.nspta, 1);
  EXPECT_EQ(bl1.issn(90000), 3); // the target side moved up to the top
  EXPECT_EQ(bl1.nrclst, 2);
}

TEST_F(QmdBookkeepingTest, SpectatorRegionMeetingTheClustersStopsTheTransfer) {
  two_nuclei();
  particle(1, 2, 0, 0, 0, -0.6f, 0.938f);
  bl4.x(3, 1) = -2.0f;
  nucloc.bplus = 1.0f;
  bl4.x(1, 1) = 3.5f;
  bl1.nrbar(1) = 1;
  bl1.lmax = 90000;
  spctat(0, 1, false);
  EXPECT_EQ(bl1.ierror, 1);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(failure(), "too many spectators in spctat");
  EXPECT_EQ(bl1.issn(90000), 0);
}

TEST_F(QmdBookkeepingTest, CompressionDropsRemovedRowsAndLowersNpion) {
  // Cluster 2 after 3 rows of cluster 1: baryons 4..6, mesons 7..9; rows 5 (baryon) and 8,
  // 9 (mesons) removed.
  bl1.iofset = 3;
  bl1.kclst = 2;
  bl1.nrbar(2) = 3;
  bl1.nrmes(2) = 3;
  bl1.npion = 10;
  for (int l = 4; l <= 9; ++l) particle(l, l <= 6 ? 2 : 8, 0, 0, 0, 0.1f * l, 0.5f);
  for (int l : {5, 8, 9}) bl1.ityp(l) = -9999;
  comprs(0);
  EXPECT_EQ(bl1.nrbar(2), 2);
  EXPECT_EQ(bl1.nrmes(2), 1);
  EXPECT_EQ(bl1.npion, 7);
  EXPECT_EQ(bl1.issn(4), 4);
  EXPECT_EQ(bl1.issn(5), 6);
  EXPECT_EQ(bl1.issn(6), 7);
  EXPECT_EQ(bl1.ierror, 0);
  comprs(1);
  EXPECT_EQ(failure(), "comprs(1) not ready to run");
}

class QmdConservationTest : public QmdBookkeepingTest {
protected:
  // A proton and a neutron whose longitudinal momenta add to pz, the system's total set to
  // their sum plus the given errors.
  void system(float pz, float dz, float dx = 0) {
    bl1.nt = 2;
    bl1.npion = 0;
    bl1.nrclst = 1;
    bl1.nrbar(1) = 2;
    bl1.nrmes(1) = 0;
    bl1.iclusz(1) = 2;
    bl3.ntbar = 2;
    bl3.iqtot = 1;
    particle(1, 2, 0, 0.2f, 0, 0.5f * pz, 0.938f);
    particle(2, 1, 0, -0.2f, 0, 0.5f * pz, 0.938f);
    for (int mu = 0; mu <= 3; ++mu) bl2.psyst(mu) = bl4.p(mu, 1) + bl4.p(mu, 2);
    bl2.psyst(3) += dz;
    bl2.psyst(1) += dx;
  }
};

TEST_F(QmdConservationTest, LongitudinalToleranceIsAbsoluteAndRelative) {
  const struct {
    float psz, err;
    bool pass;
  } cases[] = {{20, 1.5f, true}, {5, 1.5f, false}, {0, 1.5f, false},
               {20, 0.9f, true}, {5, 0.9f, true},  {0, 0.9f, true}};
  for (const auto& c : cases) {
    bl1.ierror = 0;
    resampling.lresamp = false;
    // psyst(3) = psz: the particles carry psz - err.
    system(c.psz - c.err, c.err);
    ASSERT_NEAR(bl2.psyst(3), c.psz, 1e-5);
    cnstst(2);
    EXPECT_EQ(bl1.ierror == 0, c.pass) << c.psz << " " << c.err;
    if (!c.pass) { EXPECT_EQ(failure(), "no momentum conservation for final particles"); }
    EXPECT_NEAR(bl2.ptotal(3), c.psz - c.err, 1e-5);
  }
  // A transverse error above 1 GeV fails whatever the longitudinal momentum.
  bl1.ierror = 0;
  system(20, 0, 1.2f);
  cnstst(2);
  EXPECT_EQ(bl1.ierror, 1);
  // The first argument 1 checks no momentum.
  bl1.ierror = 0;
  system(0, 1.5f);
  cnstst(1);
  EXPECT_EQ(bl1.ierror, 0);
  EXPECT_EQ(bl2.ptotal(3), 0.0f);
}

TEST_F(QmdConservationTest, NumbersAndChargeAreCheckedFirst) {
  // A proton and two u quarks (charge 7/3) against a total charge 2: not an integer.
  system(1, 5.0f);
  particle(3, 99, 501, 0, 0, 0, 0.3f);
  particle(4, 99, 501, 0, 0, 0, 0.3f);
  bl1.ityp(2) = 2;
  bl1.ityp(2) = -9999; // removed: counts in nall only
  bl1.npion = 2;
  bl1.nrmes(1) = 2;
  bl3.ntbar = 1;
  bl3.iqtot = 2;
  cnstst(2);
  EXPECT_EQ(failure(), "no integer charge sum for final particles");
  EXPECT_EQ(count_with(out(), "warning: kspin not identified"), 2);
  // One row fewer than the table holds.
  bl1.ierror = 0;
  system(1, 0);
  bl1.npion = 1;
  cnstst(2);
  EXPECT_EQ(failure(), "no particle no. conservation for final particles");
  bl1.ierror = 0;
  system(1, 0);
  bl3.ntbar = 1;
  cnstst(2);
  EXPECT_EQ(failure(), "no baryon no. conservation for final particles");
  bl1.ierror = 0;
  system(1, 0);
  bl3.iqtot = 2;
  cnstst(2);
  EXPECT_EQ(failure(), "no charge conservation for final particles");
  bl1.ierror = 0;
  system(1, 0);
  bl2.psyst(0) *= 1.2f;
  cnstst(2);
  EXPECT_EQ(failure(), "no energy conservation for final particles");
}

// Records of the history stream: payload lengths and the words of each record.
struct HistoryRecord {
  std::vector<int> words;
  int ityp() const { return words[0]; }
  float real(int i) const {
    float f;
    std::memcpy(&f, &words[static_cast<std::size_t>(i)], 4);
    return f;
  }
};
std::vector<HistoryRecord> history() {
  rt::flush_unit(lunqhs);
  std::ifstream in("devo.history", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<HistoryRecord> recs;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    int len = 0;
    std::memcpy(&len, &bytes[at], 4);
    HistoryRecord r;
    r.words.resize(static_cast<std::size_t>(len) / 4);
    std::memcpy(r.words.data(), &bytes[at + 4], static_cast<std::size_t>(len));
    int len2 = 0;
    std::memcpy(&len2, &bytes[at + 4 + static_cast<std::size_t>(len)], 4);
    EXPECT_EQ(len, len2);
    at += static_cast<std::size_t>(len) + 8;
    recs.push_back(r);
  }
  EXPECT_EQ(at, bytes.size());
  return recs;
}

TEST_F(QmdBookkeepingTest, ProcessRecordsOnTheHistoryStream) {
  parmbl.ida(42) = 1;
  parmbl.ida(38) = 3;
  for (int l = 1; l <= 8; ++l) {
    particle(l, 8, 0, 0.1f * l, 0, 0, 0.138f, 100 + l);
    bl4.tdtg(100 + l) = 2.5f;
    bl1.itdth(2, 100 + l) = 7;
    bl1.itdth(3, 100 + l) = 8;
  }
  Ioutbk& o = ioutbk;
  o.i1 = 1, o.i2 = 2, o.i3 = 3, o.i4 = 5, o.nop = 6, o.ichanl = 1;
  sveifo(1, 1);
  sveifo(2, 2);
  output(1);
  auto recs = history();
  ASSERT_EQ(recs.size(), 6u);
  const int rows[] = {1, 2, 3, 5, 6, 7};
  for (std::size_t i = 0; i < 6; ++i) {
    ASSERT_EQ(recs[i].words.size(), 15u);
    EXPECT_EQ(recs[i].words[1], 100 + rows[i]);
    const bool full = i < 2;
    EXPECT_EQ(recs[i].real(12), full ? 2.5f : 0.0f);
    EXPECT_EQ(recs[i].words[13], full ? 7 : 0);
    EXPECT_EQ(recs[i].words[14], full ? 8 : 0);
  }
  // A fusion whose emptied row is i1 records the point of i2 for both.
  routbk.xold2(0) = 4.0f;
  routbk.xold2(3) = -1.5f;
  routbk.xold1(0) = 9.0f;
  bl1.ityp(1) = -9999;
  bl4.em(1) = 0;
  o.nop = 1;
  o.ichanl = 2;
  output(2);
  recs = history();
  ASSERT_EQ(recs.size(), 8u);
  EXPECT_EQ(recs[6].ityp(), -9999);
  EXPECT_EQ(recs[6].real(11), 0.0f);
  EXPECT_EQ(routbk.xold1(0), 4.0f);
  EXPECT_EQ(kstorbk.stork(101, 1), 4.0f);
  EXPECT_EQ(kstorbk.stork(101, 4), -1.5f);
  EXPECT_EQ(kstorbk.kstor(102, 1), 1);
}

TEST_F(QmdBookkeepingTest, TrackedClassRecordShortensLongSubcodes) {
  parmbl.ida(38) = 5; // phi class
  particle(1, 99, -1234, 0, 0, 0.2f, 1.02f, 11);
  particle(2, 99, -100, 0, 0, -0.2f, 1.02f, 12);
  sveifo(1, 1);
  sveifo(2, 2);
  particle(1, 8, 0, 0, 0, 0.2f, 0.138f, 11);
  particle(2, 8, 0, 0, 0, -0.2f, 0.138f, 12);
  Ioutbk& o = ioutbk;
  o.i1 = 1, o.i2 = 2, o.nop = 2, o.ichanl = 3;
  routbk.srt = 2.5f;
  output(1);
  EXPECT_EQ(kstorbk.kstor(11, 2), -34);
  EXPECT_EQ(kstorbk.kstor(11, 4), 0);
  EXPECT_EQ(kstorbk.kstor(11, 5), 3);
  EXPECT_EQ(kstorbk.stork(12, 1), 2.5f);
  // Channel 1 leaves the records untouched.
  o.ichanl = 1;
  routbk.srt = 9.0f;
  output(1);
  EXPECT_EQ(kstorbk.stork(12, 1), 2.5f);
}

TEST_F(QmdBookkeepingTest, StageReservations) {
  potblk.elab = 2.0f;
  auto first = [](int n1, int n2) {
    nlist2.n1 = n1;
    nlist2.n2 = n2;
    bl1.nspect = 0;
    bl1.nrbar(1) = 10;
    bl1.nrmes(1) = 0;
    qmd_stage_setup(1);
    return bl1.iclusz(1);
  };
  const int r = first(25, 25);
  EXPECT_EQ(first(1, 1), r);
  EXPECT_EQ(first(12, 25), r);
  EXPECT_GT(first(26, 25), r);
  // a = int(625^0.6666 * 3.8 * ln 11), iaddit = int((0.3 ln 3 + 1) a).
  const int a = static_cast<int>(std::pow(625.0f, 0.6666f) * 4.0f * 0.95f * std::log(11.0f));
  EXPECT_EQ(r, 10 + static_cast<int>((0.3f * std::log(3.0f) + 1.0f) * static_cast<float>(a)));
  // A later stage at or below 1 GeV per nucleon reserves 90 rows beyond its particles.
  for (float elab : {1.0f, 0.5f}) {
    potblk.elab = elab;
    bl1.iclusz(1) = 100;
    bl1.nrbar(2) = 30;
    bl1.nrmes(2) = 2;
    qmd_stage_setup(2);
    EXPECT_EQ(bl1.iclusz(2), 122) << elab;
    EXPECT_EQ(bl1.lmax, 100);
  }
}

TEST_F(QmdBookkeepingTest, PreEquilibriumRule) {
  qmdkeep.threl = 0.03f;
  qmdkeep.threh = 0.05f;
  qmdevt.improj = 2;
  qmdevt.imtg = 2;
  nnccss.gamtra = 1.5f;
  nnccss.bettra = -std::sqrt(1.0f - 1.0f / 2.25f);
  for (int l = 1; l <= 4; ++l) {
    particle(l, l % 2 + 1, 0, 0.1f, 0, (l <= 2 ? -0.5f : 0.5f), 0.938f, l);
    dtevt1.phkk(4, l) = bl4.p(0, l);
  }
  EXPECT_EQ(qmd_preequilibrium_iforb(1, 2), 1); // untouched, same nucleus
  EXPECT_EQ(qmd_preequilibrium_iforb(3, 4), 1);
  EXPECT_EQ(qmd_preequilibrium_iforb(1, 3), 0); // different nuclei
  // Struck nucleons (serial numbers beyond the nuclei) moving along z in the frame of the
  // table, which the boost gamtra turns into the target frame (T1) and the projectile frame
  // (T2). At the centre of velocity the two kinetic energies are equal: below the same
  // threshold in both frames the nucleon belongs to neither nucleus and is free (it stopped
  // the run before).
  const float mn = 0.938f;
  struct Case {
    float gam, pz;
    int cls;
  } cases[] = {
      {1.02f, 0, 30},      // T1 = T2 = 19 MeV, below the low threshold in both frames
      {1.05f, 0, 30},      // 47 MeV in both, between the thresholds
      {1.2f, 0, 30},       // 188 MeV in both: free by either rule
      {1.02f, 0.2f, 21},   // slow in the target frame only
      {1.02f, -0.2f, 11},  // slow in the projectile frame only
      {1.05f, 0.03f, 22},  // T1 = 38 MeV, T2 = 57 MeV
      {1.05f, -0.03f, 12}, // T1 = 57 MeV, T2 = 38 MeV
  };
  for (const auto& c : cases) {
    nnccss.gamtra = c.gam;
    nnccss.bettra = -std::sqrt(1.0f - 1.0f / (c.gam * c.gam));
    particle(5, 2, 0, 0, 0, c.pz, mn, 9);
    EXPECT_EQ(qmd_nucleon_class(5), c.cls) << c.gam << " " << c.pz;
  }
  // Two free mid-rapidity nucleons collide; a target nucleon slow in the target frame and an
  // untouched target nucleon do not.
  nnccss.gamtra = 1.05f;
  nnccss.bettra = -std::sqrt(1.0f - 1.0f / (1.05f * 1.05f));
  particle(5, 2, 0, 0, 0, 0, mn, 9);
  particle(6, 1, 0, 0, 0, 0.01f, mn, 10);
  EXPECT_EQ(qmd_preequilibrium_iforb(5, 6), 0);
  particle(6, 1, 0, 0, 0, 0.3f, mn, 10);
  EXPECT_EQ(qmd_nucleon_class(6), 21);
  EXPECT_EQ(qmd_preequilibrium_iforb(6, 3), 1);
}

TEST_F(QmdBookkeepingTest, AnalysisPrintoutBinsBySpaceTimeRapidity) {
  parmbl.ida(36) = 3;
  bl3.n1old = bl3.n2old = 0;
  bl1.nrclst = 1;
  // Just above the half-way points 2.5 and -2.5 (the logarithm of the test rounds), 3.5
  // beyond the last bin, 2.49 in bin 2.
  const float etas[] = {2.5001f, -2.5001f, 3.5f, 0.0f, 2.49f};
  int l = 0;
  for (float eta : etas) {
    ++l;
    particle(l, 2, 0, 0, 0, 0.1f, 0.938f);
    bl4.x(0, l) = 5.0f * std::cosh(eta);
    bl4.x(3, l) = 5.0f * std::sinh(eta);
  }
  // A proton on the forward light cone: t - z below 1e-4.
  ++l;
  particle(l, 2, 0, 0, 0, 0.1f, 0.938f);
  bl4.x(0, l) = 3.0f;
  bl4.x(3, l) = 3.0f;
  bl1.nrbar(1) = l;
  bl1.iclusz(1) = l;
  pribd(0);
  const Dnsblk& d = dnsblk;
  EXPECT_EQ(d.yldet(1, 3), 1.0f);
  EXPECT_EQ(d.yldet(1, -3), 1.0f);
  EXPECT_EQ(d.yldet(1, 0), 1.0f);
  EXPECT_EQ(d.yldet(1, 2), 1.0f);
  float total = 0;
  for (int k = -3; k <= 3; ++k) total += d.yldet(1, k) + d.yldet(2, k);
  EXPECT_EQ(total, 4.0f);
  EXPECT_EQ(count_with(out(), " -13-"), 8);
}

TEST_F(QmdBookkeepingTest, CodeTables) {
  const struct {
    int kc, pdg, index;
  } cases[] = {{35, 333, 96},   {-70, -3334, 115}, {0, 22, 0},    {41, 2212, 1},
               {-41, -2212, 2}, {23, 111, 23},     {-23, 111, 0}, {-1, 22, 0},
               {9, 13, 11},     {-9, -13, 10},     {27, 213, 32}, {33, 113, 33},
               {85, 22, 0},     {-99, 22, 0},      {2, 22, 0},    {70, 3334, 109}};
  for (const auto& c : cases) {
    EXPECT_EQ(luopdg(c.kc), c.pdg) << c.kc;
    EXPECT_EQ(ikanlix(c.kc), c.index) << c.kc;
  }
  int listed = 0;
  for (int kc = -70; kc <= 70; ++kc) listed += ikanlix(kc) != 0;
  EXPECT_EQ(listed, 38);
}

} // namespace
} // namespace voran::test
