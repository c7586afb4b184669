#include "input/decay_cards.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/dcdrbs.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "scoring/binning.hpp"
#include "scoring/boundary_estimators.hpp"
#include "scoring/track_estimators.hpp"
#include "scoring/yield_estimators.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;
using Card = std::array<double, 6>;

class DecayCards : public test::TempDirTest {
protected:
  test::Saved<Paprop> s1_{paprop};
  test::Saved<Qvzmat> s2_{qvzmat};
  test::Saved<Dcdrbs> s3_{dcdrbs};
  test::Saved<Rdcycm> s4_{rdcycm};
  test::Saved<Prvsdc> s5_{prvsdc};
  test::Saved<Usrbn> s6_{usrbn};
  test::Saved<Usrbx> s7_{usrbx};
  test::Saved<Usrtc> s8_{usrtc};
  test::Saved<Usryl> s9_{usryl};
  test::Saved<Usrsnc> s10_{usrsnc};
};

// ---------------------------------------------------------------------------------------------
// LAM-BIAS

TEST_F(DecayCards, LamBiasParticleRanges) {
  // The per-particle direction switch marks exactly the codes the range visits.
  struct Case {
    Card what;
    Card written;
    std::set<int> codes;
  };
  auto span = [](int a, int b) {
    std::set<int> s;
    for (int k = a; k <= b; ++k)
      if (k != -1 && k != 0) s.insert(k);
    return s;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 64, 1}, span(1, 64)},
      {{1, 0, 0, 13, 0, 0}, {1, 0, 0, 13, 13, 1}, {13}},
      {{1, 0, 0, -10, 5, 0}, {1, 0, 0, -10, 5, 1}, span(-6, 5)},
      {{1, 0, 0, -10, 0, 0}, {1, 0, 0, -10, -10, 1}, {}},
      {{1, 0, 0, 60, 100, 0}, {1, 0, 0, 60, 100, 1}, span(60, 64)},
      {{1, 0, 0, 10, 4, -3}, {1, 0, 0, 10, 4, -3}, {4, 7, 10}},
      {{1, 0, 0, 2, -10, -1}, {1, 0, 0, 2, -10, -1}, span(-6, 2)},
      {{1, 0, 0, 0, 3, 0}, {1, 0, 0, 1, 3, 1}, span(1, 3)},
  };
  for (const Case& c : cases) {
    dcdrbs.ldcdrb.fill(false);
    Card w = c.what;
    lmbsin(w.data(), "DCDRBIAS");
    SCOPED_TRACE(testing::Message()
                 << "range " << c.what[3] << "," << c.what[4] << "," << c.what[5]);
    EXPECT_EQ(w, c.written);
    std::set<int> marked;
    for (int k = -6; k <= 64; ++k)
      if (dcdrbs.ldcdrb(k)) marked.insert(k);
    EXPECT_EQ(marked, c.codes);
  }
  // Switching off, and the two global switches of the form.
  dcdrbs.ldcdrb.fill(true);
  dcdrbs.k12ddb = 5;
  dcdrbs.l3bddb = false;
  lmbsin(Card{-1, -3, 2, 8, 9, 0}.data(), "DCDRBIAS");
  EXPECT_FALSE(dcdrbs.ldcdrb(8));
  EXPECT_FALSE(dcdrbs.ldcdrb(9));
  EXPECT_TRUE(dcdrbs.ldcdrb(10));
  EXPECT_EQ(dcdrbs.k12ddb, 0);
  EXPECT_TRUE(dcdrbs.l3bddb);
  lmbsin(Card{0, 2001, 0, 8, 0, 0}.data(), "DCDRBIAS");
  EXPECT_TRUE(dcdrbs.l3bddb);
  EXPECT_EQ(dcdrbs.k12ddb, 2001);

  // A range starting beyond the particle table stops.
  const auto out = run([] { lmbsin(Card{0.5, 0, 0, 70, 0, 0}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(drain(11), "\n *** LAM-BIAS card: particle code 70 lies outside -6..64 ***\n" +
                           abort_lines("LMBSIN", "PARTICLE CODE OUT OF RANGE"));
}

TEST_F(DecayCards, LamBiasDecayAndInelasticFactors) {
  struct Case {
    Card what;
    const char* sdum;
    std::set<int> decay_biased; // codes of 1..64 whose biasdc is the card's WHAT(1)
    std::set<int> decay_reset;  // codes of 1..64 whose biasdc was set to 0
    bool lifetime;              // lbsdcy of the decay-biased codes
    std::set<int> inel_biased;  // codes whose biasin is the card's WHAT(2)
    std::set<int> inel_reset;
  };
  std::set<int> eligible, all;
  for (int k = 1; k <= 64; ++k) {
    all.insert(k);
    if (k >= 8 && k != 24 && k != 25) eligible.insert(k);
  }
  std::set<int> ineligible_decay;
  for (int k : all)
    if (!eligible.count(k)) ineligible_decay.insert(k);
  const std::vector<Case> cases = {
      {{0.1, 0, 0, 0, 0, 0}, "        ", eligible, {}, false, {}, {}},
      {{0, 0.02, 0, 13, 0, 0}, "        ", {}, {}, false, {13}, {}},
      {{0, 0.02, 0, 12, 13, 0}, "        ", {}, {}, false, {13}, {}},
      {{0, 0.02, 0, 19, 0, 0}, "        ", {}, {}, false, {}, {}},
      {{0, 1.0, 0, 12, 13, 0}, "        ", {}, {}, false, {}, {12, 13}},
      {{0.5, 0, 0, 5, 9, 0}, "        ", {8, 9}, {}, false, {}, {}},
      {{-2, 0, 0, 5, 9, 0}, "        ", {}, {5, 6, 7, 8, 9}, false, {}, {}},
      {{50, 0, 0, 0, 0, 0}, "GDECAY  ", eligible, ineligible_decay, true, {}, {}},
      {{50, 0, 0, 0, 0, 0}, "DECPRI  ", {}, all, false, {}, {}},
      {{0.5, 0, 0, 20, 26, 0}, "DECALL  ", {20, 21, 22, 23, 26}, {24, 25}, true, {}, {}},
  };
  for (const Case& c : cases) {
    for (int k = -6; k <= 64; ++k) {
      paprop.biasdc(k) = 7;
      paprop.biasin(k) = 7;
      paprop.lbsdcy(k) = true;
    }
    Card w = c.what;
    lmbsin(w.data(), c.sdum);
    SCOPED_TRACE(testing::Message()
                 << "WHAT(1..2) " << c.what[0] << "," << c.what[1] << " SDUM " << c.sdum);
    std::set<int> biased, reset, inel, inel0;
    for (int k = 1; k <= 64; ++k) {
      if (paprop.biasdc(k) == c.what[0]) biased.insert(k);
      if (paprop.biasdc(k) == 0) reset.insert(k);
      if (paprop.biasin(k) == c.what[1]) inel.insert(k);
      if (paprop.biasin(k) == 0) inel0.insert(k);
    }
    EXPECT_EQ(biased, c.decay_biased);
    EXPECT_EQ(reset, c.decay_reset);
    EXPECT_EQ(inel, c.inel_biased);
    EXPECT_EQ(inel0, c.inel_reset);
    // Every code the card visits carries the decay-length mark only when it was biased that way.
    const int first = static_cast<int>(w[3]), last = static_cast<int>(w[4]);
    for (int k = std::max(first, 1); k <= last; ++k) {
      EXPECT_EQ(paprop.lbsdcy(k), c.lifetime && c.decay_biased.count(k) > 0) << k;
    }
  }

  // Primaries-only switches.
  paprop.lprbsd = paprop.lprbsi = false;
  lmbsin(Card{}.data(), "DECPRIIN");
  EXPECT_TRUE(paprop.lprbsd);
  lmbsin(Card{}.data(), "INEPRI  ");
  EXPECT_TRUE(paprop.lprbsi);
  lmbsin(Card{}.data(), "DECALL  ");
  lmbsin(Card{}.data(), "INEALL  ");
  EXPECT_FALSE(paprop.lprbsd);
  EXPECT_FALSE(paprop.lprbsi);
}

TEST_F(DecayCards, LamBiasMaterialsOfInelasticBiasing) {
  auto marked = [] {
    std::set<int> s;
    for (int m = 1; m <= 710; ++m)
      if (qvzmat.libsnm(m)) s.insert(m);
    return s;
  };
  qvzmat.libsnm.fill(false);
  qvzmat.nmtibs = 0;
  lmbsin(Card{0.1, 0, 0, 0, 0, 0}.data(), "        "); // none marked yet: all of them
  EXPECT_EQ(qvzmat.nmtibs, 710);
  EXPECT_EQ(marked().size(), 708u);
  EXPECT_FALSE(qvzmat.libsnm(2));
  lmbsin(Card{0, 0, 5, 0, 0, 0}.data(), "        "); // one material replaces "all"
  EXPECT_EQ(qvzmat.nmtibs, 1);
  EXPECT_EQ(marked(), std::set<int>{5});
  lmbsin(Card{0, 0, 7, 0, 0, 0}.data(), "        ");
  lmbsin(Card{0, 0, 7, 0, 0, 0}.data(), "        ");
  lmbsin(Card{0, 0, 2, 0, 0, 0}.data(), "        "); // blank or 1..2: nothing once some are marked
  EXPECT_EQ(qvzmat.nmtibs, 2);
  EXPECT_EQ(marked(), (std::set<int>{5, 7}));
  lmbsin(Card{0, 0, -1, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(qvzmat.nmtibs, 710);
  EXPECT_EQ(marked().size(), 708u);

  const auto out = run([] { lmbsin(Card{0, 0, 711, 0, 0, 0}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(drain(11), "\n *** LAM-BIAS card: material 711 lies outside 1..710 ***\n" +
                           abort_lines("LMBSIN", "MATERIAL INDEX OUT OF RANGE"));
}

TEST_F(DecayCards, LamBiasDecayDirection) {
  struct Case {
    Card what;
    double u, v, w, s, cp, sp, al;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1, 0.5, 0, 0}, 0, 0, 1, 0, 1, 0, 0.5},
      {{0.6, 0.8, 0, -1, 0, 0}, 0.6, 0.8, 0, 1, 0.6, 0.8, 0.25},
      {{0, 0, 1.00004, 0, 0, 0}, 0, 0, 1, 0, 1, 0, 0},
      {{0, 0, 0, 0.3, 0, 0}, 0.6, 0, -0.8, 0.6, 1, 0, 0.3}, // no direction: previous one kept
  };
  for (const Case& c : cases) {
    dcdrbs.udcdrb = 0.6;
    dcdrbs.vdcdrb = 0;
    dcdrbs.wdcdrb = -0.8;
    dcdrbs.sdcdrb = 0.6;
    dcdrbs.cpdcdr = 1;
    dcdrbs.spdcdr = 0;
    lmbsin(c.what.data(), "DCY-DIRE");
    SCOPED_TRACE(testing::Message() << c.what[0] << "," << c.what[1] << "," << c.what[2]);
    EXPECT_NEAR(dcdrbs.udcdrb, c.u, 1e-12);
    EXPECT_NEAR(dcdrbs.vdcdrb, c.v, 1e-12);
    EXPECT_NEAR(dcdrbs.wdcdrb, c.w, 1e-12);
    EXPECT_NEAR(dcdrbs.sdcdrb, c.s, 1e-12);
    EXPECT_NEAR(dcdrbs.cpdcdr, c.cp, 1e-12);
    EXPECT_NEAR(dcdrbs.spdcdr, c.sp, 1e-12);
    EXPECT_EQ(dcdrbs.aldcdr, c.al);
  }
  const auto out = run([] { lmbsin(Card{0.6, 0.6, 0.6, 0, 0, 0}.data(), "DCY-DIRE"); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, " STOP:VORAN-LAM-BIAS-BAD-COSINES");
  EXPECT_EQ(drain(11), " *** LAM-BIAS: badly normalized cosines for decay biasing ***\n");
}

// ---------------------------------------------------------------------------------------------
// RADDECAY

TEST_F(DecayCards, RadDecayModesAndReplicas) {
  struct Case {
    std::vector<Card> cards;
    bool on, semi_analogue, isomers;
    int replicas;
  };
  const std::vector<Case> cases = {
      {{{1, 0, 0, 0, 0, 0}}, true, false, true, 3},
      {{{2, 0, 5, 0, 0, 0}}, true, true, false, 5},
      {{{2, 0, 5, 0, 0, 0}, {0, 0, -1, 0, 0, 0}}, true, true, false, 1},
      {{{2, 0, 0, 0, 0, 0}}, true, true, false, 1},
      {{{1, -1, 0, 0, 0, 0}}, true, false, false, 3},
      {{{2, 1, 0, 0, 0, 0}}, true, true, true, 1},
      {{{-1, 0, 0, 0, 0, 0}}, false, false, false, 0},
      {{{1, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}}, false, false, true, 3},
      {{{1, 0, 0, 0, 0, 0}, {-1, 0, -2, 0, 0, 0}}, false, false, true, 0},
  };
  for (const Case& c : cases) {
    rdcycm = Rdcycm{};
    for (const Card& w : c.cards) rdycrd(w.data(), "        ");
    SCOPED_TRACE(testing::Message() << "first WHAT(1..3) " << c.cards[0][0] << "," << c.cards[0][1]
                                    << "," << c.cards[0][2] << " cards " << c.cards.size());
    EXPECT_EQ(rdcycm.ldordc, c.on);
    EXPECT_EQ(rdcycm.lardcy, c.semi_analogue);
    EXPECT_EQ(rdcycm.lismpt, c.isomers);
    EXPECT_EQ(rdcycm.nrpdcy, c.replicas);
  }
}

TEST_F(DecayCards, RadDecayBiasingOfPromptAndDecayRadiation) {
  // Each group as three (prompt, decay) pairs; before the card every pair is (true, true).
  using Group = std::array<std::array<bool, 2>, 3>;
  constexpr std::array<bool, 2> P{true, false}, D{false, true}, B{true, true};
  struct Case {
    double digits;
    Group hm, em, ne;
  };
  const std::vector<Case> cases = {
      {111000000, {P, P, P}, {B, B, B}, {B, B, B}}, {222222222, {D, D, D}, {D, D, D}, {D, D, D}},
      {312000000, {B, P, D}, {B, B, B}, {B, B, B}}, {1, {B, B, B}, {B, B, B}, {B, B, P}},
      {904020, {B, B, B}, {B, B, B}, {B, D, B}},    {-5, {P, P, P}, {P, P, P}, {P, P, P}},
      {0, {B, B, B}, {B, B, B}, {B, B, B}},
  };
  for (const Case& c : cases) {
    for (auto* p : {&prvsdc.lpvdhm, &prvsdc.lpvdem, &prvsdc.lpvdne}) p->fill(true);
    rdycrd(Card{0, 0, 0, c.digits, 0, 0}.data(), "        ");
    SCOPED_TRACE(testing::Message() << "WHAT(4) " << c.digits);
    auto check = [](const Prvsdc::Pairs& p, const Group& g, const char* name) {
      for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(p(k, 1), g[k - 1][0]) << name << " kind " << k << " prompt";
        EXPECT_EQ(p(k, 2), g[k - 1][1]) << name << " kind " << k << " decay";
      }
    };
    check(prvsdc.lpvdhm, c.hm, "hadrons");
    check(prvsdc.lpvdem, c.em, "shower");
    check(prvsdc.lpvdne, c.ne, "neutrons");
  }

  // Threshold multipliers: tenths, at least 1, 1e30 above 9999.
  struct Mult {
    double what5, prompt, decay;
  };
  const std::vector<Mult> mults = {{20000100, 10, 20}, {-1, 1, 1},  {5, 1, 1},
                                   {99999, 1e30, 1},   {0.4, 7, 8}, {3500000250, 25, 3500}};
  for (const Mult& m : mults) {
    prvsdc.emctml(1) = 7;
    prvsdc.emctml(2) = 8;
    rdycrd(Card{0, 0, 0, 0, m.what5, 0}.data(), "        ");
    EXPECT_DOUBLE_EQ(prvsdc.emctml(1), m.prompt) << m.what5;
    EXPECT_DOUBLE_EQ(prvsdc.emctml(2), m.decay) << m.what5;
  }
}

// ---------------------------------------------------------------------------------------------
// DCYTIMES and IRRPROFI

TEST_F(DecayCards, CoolingTimes) {
  auto times = [] {
    std::vector<double> t;
    for (int k = 1; k <= rdcycm.ntrdcy; ++k) t.push_back(rdcycm.tirdcy(k));
    return t;
  };
  dctcrd(Card{3600, 86400, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(times(), (std::vector<double>{3600, 86400, 0}));
  dctcrd(Card{3600, 86400, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(rdcycm.ntrdcy, 3);
  // Within 1e-10 relative (1e-15 absolute for tiny times) a time is already listed.
  dctcrd(Card{3600 * (1 + 5e-11), 3600 * (1 + 2e-10), -60, 5e-16, 2e-15, -60}.data(), "        ");
  EXPECT_EQ(times(), (std::vector<double>{3600, 86400, 0, 3600 * (1 + 2e-10), -60, 2e-15}));

  // Beyond the table the run stops with the limit and the count reached.
  for (int k = 1; k <= Rdcycm::mxtrdc; ++k) rdcycm.tirdcy(k) = k;
  rdcycm.ntrdcy = Rdcycm::mxtrdc;
  const auto out = run([] { dctcrd(Card{1, 2, 3, 4, 5, 1e6}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, " STOP: NTRDCY > MXTRDC");
  const std::string lines = "\n **** Maximum number of decay times   1500 exceeded  1501 ****\n"
                            " **** Execution terminated ****\n";
  EXPECT_EQ(drain(11), lines);
  EXPECT_EQ(drain(15), lines);
}

TEST_F(DecayCards, IrradiationProfile) {
  irpcrd(Card{3600, 1e10, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(rdcycm.nirrdt, 1);
  EXPECT_EQ(rdcycm.tirrdt(1), 3600);
  EXPECT_EQ(rdcycm.cirrdt(1), 3600 * 1e10);
  irpcrd(Card{-1, 0, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(rdcycm.nirrdt, 0);
  EXPECT_EQ(rdcycm.tirrdt(1), 0);
  EXPECT_EQ(rdcycm.birrdt(1), 0);
  EXPECT_EQ(rdcycm.cirrdt(1), 0);
  irpcrd(Card{-1, 5, 0, 0, 0, 0}.data(), "        "); // nothing to remove
  EXPECT_EQ(rdcycm.nirrdt, 0);

  // Three pairs in one card: cumulative times and beam particles; a negative or undefined
  // intensity delivers nothing.
  irpcrd(Card{10, 2, 3600, -5, 20, std::nan("")}.data(), "        ");
  ASSERT_EQ(rdcycm.nirrdt, 3);
  EXPECT_EQ(rdcycm.tirrdt(0), 0);
  EXPECT_EQ(rdcycm.tirrdt(3), 3630);
  EXPECT_EQ(rdcycm.birrdt(2), 0);
  EXPECT_EQ(rdcycm.birrdt(3), 0);
  EXPECT_EQ(rdcycm.cirrdt(3), 20);
  irpcrd(Card{1e-31, 9, 30, 1, 0, 0}.data(), "        "); // first pair ignored
  EXPECT_EQ(rdcycm.nirrdt, 4);
  EXPECT_EQ(rdcycm.tirrdt(4), 3660);
  EXPECT_EQ(rdcycm.cirrdt(4), 50);

  rdcycm.nirrdt = Rdcycm::mxirrd;
  const auto out = run([] { irpcrd(Card{1, 1, 0, 0, 0, 0}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.message, " STOP: NIRRDT > MXIRRD");
  const std::string lines =
      "\n **** Maximum number of irradiation intervals   2500 exceeded  2501 ****\n"
      " **** Execution terminated ****\n";
  EXPECT_EQ(drain(11), lines);
  EXPECT_EQ(drain(15), lines);
}

// ---------------------------------------------------------------------------------------------
// DCYSCORE

TEST_F(DecayCards, DecayScoringIndices) {
  rdcycm.ldscin = true; // estimator tables already set up
  struct Case {
    Card what;
    const char* sdum;
    Card written;
    char kind; // b binning, x boundary, t track/collision, y yield, r residual nuclei, 0 none
    std::set<int> estimators;
    int index;
  };
  const std::vector<Case> cases = {
      {{2, 0, 0, 3, 0, 0}, "USRCOLL ", {2, 0, 0, 3, 3, 1}, 't', {3}, 2},
      {{-4, 0, 0, 3, 0, 0}, "USRTRACK", {-4, 0, 0, 3, 3, 1}, 't', {3}, -1},
      {{1, 0, 0, 2, 6, 2}, "USRBIN  ", {1, 0, 0, 2, 6, 2}, 'b', {2, 4, 6}, 1},
      {{3, 0, 0, 0, 0, 0}, "EVENTBIN", {3, 0, 0, 1, 1, 1}, 'b', {1}, 3},
      {{4, 0, 0, 1100, 0, 0}, "USRBDX  ", {4, 0, 0, 1100, 1100, 1}, 'x', {1100}, 4},
      {{5, 0, 0, 7, 9, -1}, "USRYIELD", {5, 0, 0, 7, 9, 1}, 'y', {7, 8, 9}, 5},
      {{6, 0, 0, 9, 7, 0}, "RESNUCLE", {6, 0, 0, 9, 7, 1}, 'r', {}, 6},
      {{7, 0, 0, 1, 0, 0}, "USRBINXX", {7, 0, 0, 1, 1, 1}, 'b', {1}, 7},
      {{7, 0, 0, 1, 0, 0}, "RESNUC  ", {7, 0, 0, 1, 1, 1}, '0', {}, 0},
  };
  for (const Case& c : cases) {
    usrbn.kdcyub.fill(0);
    usrbx.kdcyux.fill(0);
    usrtc.kdcyut.fill(0);
    usryl.kdcyuy.fill(0);
    usrsnc.kdcyur.fill(0);
    Card w = c.what;
    dsccrd(w.data(), c.sdum);
    SCOPED_TRACE(testing::Message() << "SDUM " << c.sdum);
    EXPECT_EQ(w, c.written);
    auto set_of = [](const auto& t, int n) {
      std::set<int> s;
      for (int k = 1; k <= n; ++k)
        if (t(k) != 0) s.insert(k);
      return s;
    };
    const std::set<int> none;
    EXPECT_EQ(set_of(usrbn.kdcyub, 400), c.kind == 'b' ? c.estimators : none);
    EXPECT_EQ(set_of(usrbx.kdcyux, 1100), c.kind == 'x' ? c.estimators : none);
    EXPECT_EQ(set_of(usrtc.kdcyut, 400), c.kind == 't' ? c.estimators : none);
    EXPECT_EQ(set_of(usryl.kdcyuy, 1000), c.kind == 'y' ? c.estimators : none);
    EXPECT_EQ(set_of(usrsnc.kdcyur, 400), c.kind == 'r' ? c.estimators : none);
    for (int k : c.estimators) {
      const int got = c.kind == 'b'   ? usrbn.kdcyub(k)
                      : c.kind == 'x' ? usrbx.kdcyux(k)
                      : c.kind == 't' ? usrtc.kdcyut(k)
                      : c.kind == 'y' ? usryl.kdcyuy(k)
                                      : usrsnc.kdcyur(k);
      EXPECT_EQ(got, c.index) << k;
    }
  }

  const auto out = run([] { dsccrd(Card{1, 0, 0, 399, 401, 0}.data(), "USRBIN  "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(usrbn.kdcyub(399), 0);
  EXPECT_EQ(drain(11), "\n *** DCYSCORE card: binning 401 lies outside 1..400 ***\n" +
                           abort_lines("DSCCRD", "ESTIMATOR INDEX OUT OF RANGE"));
}

// ---------------------------------------------------------------------------------------------
// Values beyond any irradiation, cooling, decay length or cooling-time table: refused where the
// card is read, naming the card and the field, before anything is stored.  Values that the
// card does not use (a negative intensity, a factor that resets the biasing) pass.

TEST_F(DecayCards, ValuesBeyondAnyProfileStopAtTheirCard) {
  rdcycm.ldscin = true;
  struct Case {
    const char* what_for;
    void (*reader)(const double*, std::string_view);
    Card what;
    const char* sdum;
    std::string line, routine, reason;
  };
  const auto dcyscore = [](const double* w, std::string_view sdum) {
    Card c;
    std::copy_n(w, 6, c.begin());
    dsccrd(c.data(), sdum);
  };
  const auto lambias = [](const double* w, std::string_view sdum) { lmbsin(w, sdum); };
  const std::vector<Case> cases = {
      {"irradiation time",
       irpcrd,
       {1e308, 1e200, 0, 0, 0, 0},
       "        ",
       " *** IRRPROFI card: WHAT(1) = 1.0000+308 lies beyond 1.0E+18 in magnitude ***",
       "IRPCRD",
       "IRRPROFI WHAT(1) OUT OF RANGE"},
      {"intensity of the third interval",
       irpcrd,
       {1, 1, 2, 2, 3, 2e30},
       "        ",
       " *** IRRPROFI card: WHAT(6) = 2.0000E+30 lies beyond 1.0E+30 in magnitude ***",
       "IRPCRD",
       "IRRPROFI WHAT(6) OUT OF RANGE"},
      {"cooling time during the irradiation",
       dctcrd,
       {60, -2e18, 0, 0, 0, 0},
       "        ",
       " *** DCYTIMES card: WHAT(2) =-2.0000E+18 lies beyond 1.0E+18 in magnitude ***",
       "DCTCRD",
       "DCYTIMES WHAT(2) OUT OF RANGE"},
      {"maximum decay length",
       lambias,
       {-1e31, 0, 0, 0, 0, 0},
       "GDECAY  ",
       " *** LAM-BIAS card: WHAT(1) =-1.0000E+31 lies beyond 1.0E+30 in magnitude ***",
       "LMBSIN",
       "LAM-BIAS WHAT(1) OUT OF RANGE"},
      {"cooling-time index",
       dcyscore,
       {1501, 0, 0, 1, 0, 0},
       "USRBIN  ",
       " *** DCYSCORE card: cooling-time index 1501 lies outside -1..1500 ***",
       "DSCCRD",
       "DCYSCORE COOLING-TIME INDEX OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what_for);
    rdcycm = Rdcycm{};
    rdcycm.ldscin = true;
    paprop = Paprop{};
    usrbn.kdcyub.fill(0);
    const auto out = run([&] { c.reader(c.what.data(), c.sdum); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(drain(11), "\n" + c.line + "\n" + abort_lines(c.routine, c.reason));
    EXPECT_EQ(drain(15), "\n" + c.line + "\n" + abort_lines(c.routine, c.reason));
    EXPECT_EQ(rdcycm.ntrdcy, 0);
    EXPECT_EQ(paprop.biasdc(8), 0);
    EXPECT_EQ(usrbn.kdcyub(1), 0);
  }

  // At the limits, and beyond them where the card does not use the value.
  rdcycm = Rdcycm{};
  rdcycm.ldscin = true;
  irpcrd(Card{1e18, 1e30, 1, -1e308, 0, 0}.data(), "        ");
  ASSERT_EQ(rdcycm.nirrdt, 2);
  EXPECT_EQ(rdcycm.cirrdt(2), 1e48);
  EXPECT_EQ(rdcycm.birrdt(2), 0);
  dctcrd(Card{1e18, -1e18, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(rdcycm.ntrdcy, 3);
  lmbsin(Card{1e30, 0, 0, 8, 0, 0}.data(), "GDECAY  ");
  EXPECT_EQ(paprop.biasdc(8), 1e30);
  lmbsin(Card{1e308, 0, 0, 8, 0, 0}.data(), "        "); // a factor of 1 or more: no biasing
  EXPECT_EQ(paprop.biasdc(8), 0);
  Card w{1500, 0, 0, 2, 0, 0};
  dsccrd(w.data(), "USRBIN  ");
  EXPECT_EQ(usrbn.kdcyub(2), 1500);
  EXPECT_EQ(drain(11), "");
}

TEST_F(DecayCards, FirstDecayScoringCardSetsUpEveryEstimatorFamilyOnce) {
  rdcycm.ldscin = false;
  test::Saved<Usbsav> keep(usbsav);
  test::Saved<Usxsav> keep_x(usxsav);
  test::Saved<Utcsav> keep_t(utcsav);
  test::Saved<Uylsav> keep_y(uylsav);
  usbsav = Usbsav{};
  usxsav = Usxsav{};
  utcsav = Utcsav{};
  uylsav = Uylsav{};
  usrbn.tcusbn(400) = 0;
  dsccrd(Card{1, 0, 0, 2, 0, 0}.data(), "USRBIN  ");
  dsccrd(Card{1, 0, 0, 2, 0, 0}.data(), "USRBIN  ");
  // Every estimator reader took its first call there.
  EXPECT_FALSE(usxsav.lfirst);
  EXPECT_FALSE(utcsav.lfirst);
  EXPECT_FALSE(uylsav.lfirst);
  // The binnings received their defaults before the index was written, and kept it.
  EXPECT_FALSE(usbsav.lfirst);
  EXPECT_EQ(usrbn.tcusbn(400), 1e30);
  EXPECT_EQ(usrbn.kdcyub(2), 1);
}

} // namespace
} // namespace voran
