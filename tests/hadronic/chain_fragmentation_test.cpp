// Fragmentation of one colour chain with the START defaults of the chain parameters: the
// parameters derived at the set-up, the order of the sides, the listing, the stops, the bound
// on chains that never close, the flavour thresholds and the remaining minimum mass, and the
// conservation laws over many chains of each kind.
#include "hadronic/chain_fragmentation.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hadronic/generator_cards.hpp"
#include "numerics/random.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/crqrks.hpp"
#include "records/difsct.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/inpdat.hpp"
#include "records/korvcm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

struct Chain {
  const char* name;
  int k1, k2, k3, k4, iopt;
  double ae0;
  int charge3, baryon; // charge in thirds, baryon number
};

// The three kinds of chain the chain hadronisation entry passes.
constexpr Chain kUUbar{"u ubar 10 GeV", 1, 7, 0, 0, 3, 10.0, 0, 0};
constexpr Chain kUDiquark{"u (u,d) 20 GeV", 1, 1, 2, 0, 4, 20.0, 3, 1};
constexpr Chain kDiquarks{"(u,d) (ubar,dbar) 30 GeV", 1, 2, 7, 8, 5, 30.0, 0, 0};

class ChainFragmentation : public test::TempDirTest {
protected:
  test::Saved<Finpar> finpar_{finpar};
  test::Saved<Chfnpr> chfnpr_{chfnpr};
  test::Saved<Inpdat> inpdat_{inpdat};
  test::Saved<Hdslcm> hdslcm_{hdslcm};
  test::Saved<Crqrks> crqrks_{crqrks};
  test::Saved<Korvcm> korvcm_{korvcm};
  test::Saved<Chncmm> chncmm_{chncmm};
  test::Saved<Cmblnc> cmblnc_{cmblnc};
  test::Saved<Difsct> difsct_{difsct}; // the defaults set them too
  test::Saved<Hrsccm> hrsccm_{hrsccm};
  void SetUp() override {
    TempDirTest::SetUp();
    inpdat = Inpdat();
    chncmm = Chncmm();
    heegdf();
    hdrini();
    cmblnc.lresmp = false;
    fl64in(57, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    TempDirTest::TearDown();
  }
  static int run(const Chain& c) {
    int ihad = -1;
    korvev(ihad, c.k1, c.k2, c.k3, c.k4, true, true, true, true, c.ae0, c.iopt, 0.0, 0.0);
    return ihad;
  }
  static std::string listing() {
    rt::close_all_units();
    return slurp("fort.11");
  }
  template <typename F>
  std::string stop_text(F&& f) {
    int status = 0;
    std::string message;
    try {
      f();
    } catch (const rt::Stop& s) {
      status = s.status;
      message = s.message;
    }
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return message + "\n" + slurp("fort.11") + slurp("fort.15");
  }
  // Sides of the successive break points of each attempt, from the vertex trace
  // ("(4I5,...) VERTEX IT,LT,LL,KFA"): a new vertex for the same break point replaces the
  // earlier one, a break point not above the previous one begins a new attempt.
  static std::vector<std::vector<int>> sides_from_trace(const std::string& text) {
    std::vector<std::vector<int>> attempts;
    std::istringstream in(text);
    std::string line;
    int last_it = 1 << 30;
    while (std::getline(in, line)) {
      if (line.find("VERTEX IT,LT,LL,KFA") == std::string::npos) continue;
      const int it = std::stoi(line.substr(0, 5)), ll = std::stoi(line.substr(10, 5));
      if (it == last_it && !attempts.empty()) {
        attempts.back().back() = ll;
      } else if (it < last_it || attempts.empty()) {
        attempts.push_back({ll});
      } else {
        attempts.back().push_back(ll);
      }
      last_it = it;
    }
    return attempts;
  }
};

TEST_F(ChainFragmentation, SplitOfAHadronThatDoesNotFit) {
  struct Case {
    double pvckxv, pvcpr1, pvcpr2;
  };
  const Case cases[] = {
      {80000.2, 0.8, 0.2},              // the default: new vertex or stop, never a new attempt
      {0.3, 0.0, 0.3},                  // below 1: only a stop of the side
      {1.000000000000001, 0.0, 1.0},    // at the edge: still the plain form
      {50000.3, 0.5, 0.3},              // the rest gives up the attempt
      {250000.7, 2.5 / 3.2, 0.7 / 3.2}, // above 1 in sum: normalised
      {-5.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    inpdat.pvckxv = c.pvckxv;
    run(kUUbar);
    EXPECT_NEAR(korvev_setup().pvcpr1, c.pvcpr1, 1e-9) << c.pvckxv;
    EXPECT_NEAR(korvev_setup().pvcpr2, c.pvcpr2, 1e-9) << c.pvckxv;
    EXPECT_EQ(inpdat.pvckxv, c.pvckxv);
  }
}

TEST_F(ChainFragmentation, AttemptLimitWithoutEndEnergyWeight) {
  // Ends far above their lightest hadrons: the weight is 1 and the limit nint(e^20) + 1.
  run(kUUbar);
  EXPECT_EQ(korvev_setup().frej01, 1.0);
  EXPECT_EQ(korvev_setup().ngt63t, 485165196);
  // A one-sided jet has no end-energy weight at all.
  int ihad = 0;
  korvev(ihad, 1, 0, 0, 0, true, false, false, false, 5.0, 1, 0.0, 0.0);
  EXPECT_EQ(korvev_setup().frej01, 1.0);
  EXPECT_EQ(korvev_setup().ngt63t, 485165196);
}

TEST_F(ChainFragmentation, FirstSide) {
  // Without a random first side, a quark-diquark chain starts at its single-flavour end:
  // side 1 when that end is an antiquark, side 0 when a quark; the other kinds at side 0.
  inpdat.ifrkxv = 40002203; // order digit 0
  struct Case {
    Chain c;
    int side;
  };
  const Case cases[] = {{{"ubar (ubar,dbar)", 7, 7, 8, 0, 4, 20.0, -3, -1}, 1},
                        {kUDiquark, 0},
                        {kUUbar, 0},
                        {kDiquarks, 0}};
  for (const Case& c : cases)
    for (int n = 0; n < 20; ++n) {
      run(c.c);
      ASSERT_EQ(korvev_setup().first_side, c.side) << c.c.name;
    }
  // With the order digit 1 the first side is drawn: both come up.
  inpdat.ifrkxv = 40102203;
  int count[2] = {};
  for (int n = 0; n < 200; ++n) {
    run({"ubar (ubar,dbar)", 7, 7, 8, 0, 4, 20.0, -3, -1});
    ++count[korvev_setup().first_side];
  }
  EXPECT_GT(count[0], 60);
  EXPECT_GT(count[1], 60);
}

TEST_F(ChainFragmentation, StrictAlternationOfTheSides) {
  // Order digit 2: after every hadron the other side breaks, as long as it is open; a side
  // that has stopped is never chosen again.
  inpdat.ifrkxv = 40202203;
  inpdat.ltkorv = 1;
  int alternations = 0;
  for (int n = 0; n < 100; ++n) {
    const int ihad = run(kUUbar);
    ASSERT_GT(ihad, 1);
    ASSERT_FALSE(cmblnc.lresmp);
  }
  inpdat.ltkorv = 0;
  const auto attempts = sides_from_trace(listing());
  ASSERT_GE(attempts.size(), 100u);
  for (const auto& seq : attempts) {
    bool one_side_left = false;
    for (size_t k = 1; k < seq.size(); ++k) {
      if (seq[k] == seq[k - 1]) {
        one_side_left = true;
      } else {
        ASSERT_FALSE(one_side_left) << "a stopped side broke again";
        ++alternations;
      }
    }
  }
  EXPECT_GT(alternations, 200);
}

TEST_F(ChainFragmentation, StartPopcornReversesAQuarkAntiquarkChain) {
  // Start-popcorn digit 3 tests quark-antiquark chains with strength 1/2: the probability is
  // (1/2)^((M - 2 m(pi0)) / (2 tm0kxv)), about 0.091 at 2 GeV, and a chain that has one comes
  // out with its z axis reversed: the hadrons split off at the quark's end (side 0, vertex
  // kinds 1..5) then move towards -z as a group.  Digit 1 leaves these chains alone.
  auto reversed_share = [&](int ippkxv) {
    inpdat.ippkxv = ippkxv;
    int reversed = 0, counted = 0;
    for (int n = 0; n < 20000; ++n) {
      const int ihad = run({"u ubar 2 GeV", 1, 7, 0, 0, 3, 2.0, 0, 0});
      double pz = 0.0;
      bool any = false;
      for (int k = 1; k <= ihad; ++k) {
        const int kind = finpar.ichnf(1, k) % 100;
        if (kind >= 1 && kind <= 5) { // not the hadron the closing took up
          pz += finpar.pzf(k);
          any = true;
        }
      }
      if (!any) continue;
      ++counted;
      if (pz < 0.0) ++reversed;
    }
    EXPECT_GT(counted, 5000);
    return double(reversed) / counted;
  };
  const double plain = reversed_share(4312101);
  const double popcorn = reversed_share(4312103);
  const double p = std::pow(0.5, (2.0 - 2.0 * part.am(23)) / (2.0 * inpdat.tm0kxv));
  // A reversed chain turns a forward group backwards and a backward one (a light chain's few
  // hadrons may go backwards) forwards.
  EXPECT_LT(plain, 0.15);
  EXPECT_NEAR(popcorn, plain + p * (1.0 - 2.0 * plain), 0.015) << plain << " " << p;
}

TEST_F(ChainFragmentation, ListingOfEachChain) {
  inpdat.lekorv = 1;
  const int ihad = run(kUDiquark);
  ASSERT_GT(ihad, 2);
  const std::string text = listing();
  const auto head = text.find("  NF,NAME,MASS,IQ,IB,PX,PY,PZ,E\n");
  ASSERT_NE(head, std::string::npos) << text;
  std::istringstream in(text.substr(head));
  std::string line;
  std::getline(in, line);
  for (int k = 1; k <= ihad; ++k) {
    ASSERT_TRUE(std::getline(in, line));
    // 2X, I3, A6, F6.3, 2I4, 4F8.4
    ASSERT_EQ(line.size(), 57u) << line;
    EXPECT_EQ(line.substr(0, 2), "  ");
    EXPECT_EQ(std::stoi(line.substr(2, 3)), finpar.nref(k));
    EXPECT_EQ(line.substr(5, 6), std::string(chfnpr.anf(k).view()).substr(0, 6));
    EXPECT_NEAR(std::stod(line.substr(11, 6)), finpar.amf(k), 5e-4);
    EXPECT_EQ(std::stoi(line.substr(17, 4)), finpar.ichf(k));
    EXPECT_EQ(std::stoi(line.substr(21, 4)), finpar.ibarf(k));
    const double v[4] = {finpar.pxf(k), finpar.pyf(k), finpar.pzf(k), finpar.hef(k)};
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(std::stod(line.substr(25 + 8 * c, 8)), v[c], 5e-5) << line;
  }
  EXPECT_FALSE(std::getline(in, line) && line.find("  NF") == std::string::npos &&
               line.size() == 57u);
}

TEST_F(ChainFragmentation, PopcornAtADiquarkEndNotAvailableStops) {
  inpdat.ippkxv = 4312201; // popcorn handling digit 2
  const std::string text = stop_text([&] { run(kUDiquark); });
  EXPECT_NE(text.find(" STOP:KORVEV-KPPFLG=2-NOT-YET-IMPLEMENTED"), std::string::npos) << text;
}

TEST_F(ChainFragmentation, AChainThatNeverClosesIsHandedBack) {
  // A quark against a diquark below the pion-nucleon threshold: both ends have less energy
  // than their lightest hadron, so every start configuration is exchanged and drawn again.
  const Inpdat before = inpdat;
  int ihad = -1;
  korvev(ihad, 1, 1, 2, 0, true, true, true, true, 1.0, 4, 0.0, 0.0);
  EXPECT_EQ(ihad, 0);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(korvev_setup().restarts, kKorvevMaxRestarts);
  EXPECT_EQ(inpdat.popkxv, before.popkxv);
  EXPECT_EQ(inpdat.popsbj, before.popsbj);
  EXPECT_EQ(inpdat.b3korv, before.b3korv);
  EXPECT_EQ(inpdat.betmch, before.betmch);
  const std::string text = listing();
  size_t lines = 0;
  for (size_t p = text.find("KORVEV"); p != std::string::npos; p = text.find("KORVEV", p + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << text;
  // The next chain is made as usual.
  cmblnc.lresmp = false;
  EXPECT_GT(run(kUDiquark), 1);
  EXPECT_FALSE(cmblnc.lresmp);
}

TEST_F(ChainFragmentation, AChainBelowTwoPionsEndsAtTheAttemptBound) {
  // A quark-antiquark chain lighter than two pions: no end can give a hadron and the closing
  // of an empty chain fails, attempt after attempt, without any restart.
  int ihad = -1;
  korvev(ihad, 1, 7, 0, 0, true, true, false, false, 0.2, 3, 0.0, 0.0);
  EXPECT_EQ(ihad, 0);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(korvev_setup().restarts, 0);
  EXPECT_NE(listing().find("KORVEV"), std::string::npos);
}

TEST_F(ChainFragmentation, FlavourThresholdsWithoutTheOption) {
  // Digit 0: every flavour has the end energy (or the rest's mass); the new diquarks copy
  // it except the heavy-heavy ones.
  BreakPointState s;
  s.rx = 3.25;
  s.crsqrs = 7.5;
  s.kq1cr = 1;
  s.v = 2; // a diquark pair is produced
  for (int q = 0; q <= 6; ++q) s.frdqms(q) = 1.0;
  for (bool lct : {false, true}) {
    s.lctsqs = lct;
    FlavourEnergies rxfla;
    DiquarkLimits dxfla;
    bool lokfth = true;
    korvev_flavour_thresholds(s, 0, rxfla, dxfla, lokfth);
    EXPECT_FALSE(lokfth);
    for (int q = 1; q <= 6; ++q) EXPECT_EQ(rxfla(q), lct ? 7.5 : 3.25);
    for (int a = 1; a <= 6; ++a)
      for (int b = 1; b <= 6; ++b) EXPECT_EQ(dxfla(a, b), a >= 4 && b >= 4 ? 0.0 : rxfla(a));
  }
}

TEST_F(ChainFragmentation, FullThresholdsOfANearlySpentEnd) {
  // A quark end with almost no energy, a meson vertex: every threshold falls short, and the
  // floor leaves exactly 0.01 GeV to the flavour with the smallest shortfall.
  BreakPointState s;
  s.rx = 0.05;
  s.kq1cr = 1;
  s.kq1ot = 2;
  s.reot = 0.05;
  s.v = 1;
  for (int q = 0; q <= 6; ++q) s.frdqms(q) = 1.0;
  FlavourEnergies rxfla;
  DiquarkLimits dxfla;
  bool lokfth = false;
  korvev_flavour_thresholds(s, 2, rxfla, dxfla, lokfth);
  EXPECT_TRUE(lokfth);
  const Inpdat& d = inpdat;
  const double t[7] = {0, d.uqmkxv, d.dqmkxv, d.sqmkxv, d.cqmkxv, d.bqmkxv, d.tqmkxv};
  double spare = -1e30;
  for (int q = 1; q <= 6; ++q) spare = std::max(spare, rxfla(q) - t[q]);
  EXPECT_NEAR(spare, 0.01, 1e-12);
  // Without the floor the u threshold would be rx - (m(u) + m(d) + m(u) - reot) - m(u).
  const double raw = 0.05 - (3 * d.qrkmss(1) + d.qrkmss(2) - 0.05);
  EXPECT_NEAR(rxfla(1) - rxfla(2), (raw - d.qrkmss(1)) - (raw - d.qrkmss(2)), 1e-12);
}

TEST_F(ChainFragmentation, RemainingMinimumMass) {
  BreakPointState s;
  s.rx = 4.0;
  for (int q = 0; q <= 6; ++q) s.frdqms(q) = 1.0;
  MinimumMassState m;
  m.f1 = 1;
  m.o1 = 2;
  m.eabbrc = 1.0;
  m.rxabbr = 3.0;
  m.it = 2;
  m.rejot = 0.5;
  double rxmnm = 9.0, rxhdsl = 0.0;
  // Digit 0: nothing is reserved, the hadron may take the whole end.
  long before = rm64cm.ntot;
  korvev_minimum_mass(s, m, rxmnm, rxhdsl);
  EXPECT_EQ(rxmnm, 0.0);
  EXPECT_EQ(rxhdsl, 4.0);
  EXPECT_EQ(rm64cm.ntot, before);
  // Quark masses of both ends with the pair term, less the other end's energy: with both
  // smearing widths at 5e-16 or below no deviate is drawn.
  m.km0flg = 2;
  m.lm0flg = 2;
  inpdat.rm0kxv = 5e-16;
  inpdat.sm0kxv = 0.0;
  inpdat.fm0kxv = 1.0;
  before = rm64cm.ntot;
  korvev_minimum_mass(s, m, rxmnm, rxhdsl);
  EXPECT_EQ(rm64cm.ntot, before);
  const double x = inpdat.qrkmss(1) + inpdat.qrkmss(2) + inpdat.tm0kxv - 0.5;
  EXPECT_NEAR(rxmnm, std::max(0.0, x), 1e-15);
  // With both widths on, two Gaussian deviates are drawn (two uniforms each).
  inpdat.rm0kxv = 0.3;
  inpdat.sm0kxv = 0.1;
  before = rm64cm.ntot;
  korvev_minimum_mass(s, m, rxmnm, rxhdsl);
  EXPECT_EQ(rm64cm.ntot - before, 4);
  EXPECT_LE(rxmnm, (1.0 - 0.1) * 4.0);
  // Digit 9 keeps the value of the previous break point.
  m.km0flg = 9;
  rxmnm = 0.123;
  korvev_minimum_mass(s, m, rxmnm, rxhdsl);
  EXPECT_EQ(rxmnm, 0.123);
  // The stop test's energy at or above what is available: nothing reserved.
  m.km0flg = 2;
  m.eabbrc = 3.0;
  korvev_minimum_mass(s, m, rxmnm, rxhdsl);
  EXPECT_EQ(rxmnm, 0.0);
}

// ---- Conservation over many chains ----

struct Hadron {
  int nref;
  double px, py, pz, e;
  bool operator==(const Hadron&) const = default;
};

std::vector<Hadron> hadrons(int ihad) {
  std::vector<Hadron> h;
  for (int k = 1; k <= ihad; ++k)
    h.push_back({finpar.nref(k), finpar.pxf(k), finpar.pyf(k), finpar.pzf(k), finpar.hef(k)});
  return h;
}

class ChainConservation : public ChainFragmentation, public ::testing::WithParamInterface<Chain> {};

TEST_P(ChainConservation, ChargeBaryonEnergyMomentum) {
  const Chain& c = GetParam();
  constexpr int kChains = 10000;
  const Inpdat start = inpdat;
  std::vector<std::vector<Hadron>> first;
  long total = 0;
  for (int n = 0; n < kChains; ++n) {
    const int ihad = run(c);
    ASSERT_FALSE(cmblnc.lresmp) << c.name << " chain " << n;
    ASSERT_GE(ihad, 2) << c.name;
    ASSERT_LE(ihad, Finpar::mxfinp);
    total += ihad;
    int q3 = 0, b = 0;
    double e = 0.0, px = 0.0, py = 0.0, pz = 0.0;
    for (int k = 1; k <= ihad; ++k) {
      const int code = finpar.nref(k);
      ASSERT_GE(code, 1);
      ASSERT_EQ(finpar.ichf(k), part.ich(code));
      ASSERT_EQ(finpar.ibarf(k), part.ibar(code));
      q3 += 3 * finpar.ichf(k);
      b += finpar.ibarf(k);
      e += finpar.hef(k);
      px += finpar.pxf(k);
      py += finpar.pyf(k);
      pz += finpar.pzf(k);
      // Each hadron on its mass shell.
      const double p2 = finpar.pxf(k) * finpar.pxf(k) + finpar.pyf(k) * finpar.pyf(k) +
                        finpar.pzf(k) * finpar.pzf(k);
      ASSERT_NEAR(std::sqrt(std::max(0.0, finpar.hef(k) * finpar.hef(k) - p2)), finpar.amf(k),
                  1e-6 * c.ae0)
          << c.name << " chain " << n << " hadron " << k;
    }
    ASSERT_EQ(q3, c.charge3) << c.name << " chain " << n;
    ASSERT_EQ(b, c.baryon) << c.name << " chain " << n;
    const double tol = 1e-10 * c.ae0;
    ASSERT_NEAR(e, c.ae0, tol) << c.name << " chain " << n;
    ASSERT_NEAR(px, 0.0, tol) << c.name << " chain " << n;
    ASSERT_NEAR(py, 0.0, tol) << c.name << " chain " << n;
    ASSERT_NEAR(pz, 0.0, tol) << c.name << " chain " << n;
    // The ten members changed during a call are back.
    const double now[10] = {inpdat.a1bkxv, inpdat.a1mkxv, inpdat.b1korv, inpdat.b2korv,
                            inpdat.b3korv, inpdat.popkxv, inpdat.popsbj, inpdat.amebam,
                            inpdat.betmch, inpdat.betbch};
    const double was[10] = {start.a1bkxv, start.a1mkxv, start.b1korv, start.b2korv, start.b3korv,
                            start.popkxv, start.popsbj, start.amebam, start.betmch, start.betbch};
    for (int p = 0; p < 10; ++p) ASSERT_EQ(now[p], was[p]) << c.name << " member " << p;
    if (n < 200) first.push_back(hadrons(ihad));
  }
  // Rerun from the same seed: the same hadrons.
  fl64in(57, 0, 0, 0);
  for (size_t n = 0; n < first.size(); ++n)
    ASSERT_EQ(hadrons(run(c)), first[n]) << c.name << " chain " << n;
  const std::string text = listing() + slurp("fort.15");
  EXPECT_EQ(text.find("exiting from loop abnormally"), std::string::npos);
  std::printf("  %s: %.2f hadrons per chain\n", c.name, double(total) / kChains);
}

INSTANTIATE_TEST_SUITE_P(ThreeKinds, ChainConservation,
                         ::testing::Values(kUUbar, kUDiquark, kDiquarks), [](const auto& info) {
                           return std::string(info.param.iopt == 3   ? "QuarkAntiquark"
                                              : info.param.iopt == 4 ? "QuarkDiquark"
                                                                     : "DiquarkAntidiquark");
                         });

} // namespace
} // namespace voran
