// Standard parton configuration and soft pomeron partons: the two-particle threshold and the
// record left as found, the configuration that cannot be built at all, the reggeon without an
// annihilating flavour; the direct photon pair, photon-proton direct processes, single reggeons
// and proton-pair configurations closing four-momentum, charge, baryon number and colour; the
// initialisation and listing of the kinematic limits; and a scripted soft list turned into two
// strings (valence and sea flavours, colour roles, crossed ends) or enhanced-graph hadron pairs
// (closed momenta, type shares against their weights, energy above the grid, full list).
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <utility>
#include <vector>

#include "cross_section_support.hpp"
#include "photohadron/events.hpp"
#include "photohadron/partons.hpp"
#include "records/pohlim.hpp"
#include "records/pohrcs.hpp"
#include "records/popcms.hpp"
#include "records/porecu.hpp"
#include "records/posoft.hpp"
#include "records/potabl.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

struct StandardConfigTest : CrossSectionTest {
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  // The beams of the run with their tables up to ecm (hard scattering only).
  void beams(int a, int b, double ecm) {
    collide(a, b, ecm);
    pomdls.iswmdl(2) = 0;
    printed([] { wkt_mcini(); });
    unsuppressed();
  }
  // Real particles: no suppression of their hard cross sections (as the event initialisation's
  // cross-section interpolation leaves them),
  // and the sea flavours of the run initialised.
  static void unsuppressed() {
    for (int s = 1; s <= 2; ++s) pocsec.fsup(s) = pocsec.fsuh(s) = 1.0;
    int f1 = 0, f2 = 0;
    wkt_seafla(-1, f1, f2, 0.0);
  }
  // Appends a final particle of PDG code pdg and four-momentum p; returns its position.
  static int add(int pdg, const double (&p)[4], int isth = 1) {
    int idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
    double px = p[0], py = p[1], pz = p[2], e = p[3];
    wkt_regpar(isth, pdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // The entries written after the mothers ja, jb (partons and final particles) carry the
  // mothers' four-momentum pa + pb, charge and baryon number; every colour label is matched by
  // its anticolour, quarks and antidiquarks carry a colour, antiquarks and diquarks an
  // anticolour.
  static void expect_closed(int ja, int jb, const double* pa, const double* pb) {
    const auto& e = poevt1;
    const auto& x = poevt2;
    double sum[4] = {0, 0, 0, 0};
    int chr = 0, bar = 0;
    std::vector<int> labels;
    for (int j = std::max(ja, jb) + 1; j <= e.nhep; ++j) {
      const int st = e.isthep(j);
      if (st != -1 && st != 1) continue;
      for (int k = 1; k <= 4; ++k) sum[k - 1] += e.phep(k, j);
      chr += iwkt_chr3(j, 2);
      bar += iwkt_bar3(j, 2);
      if (st != -1) continue;
      labels.push_back(x.icolor(1, j));
      const int fl = e.idhep(j);
      if (fl == 21) {
        labels.push_back(x.icolor(2, j));
      } else {
        EXPECT_EQ(x.icolor(1, j) > 0, (fl >= 1 && fl <= 6) || fl < -6) << fl;
      }
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(sum[k], pa[k] + pb[k], 1e-7 * (pa[3] + pb[3])) << k;
    EXPECT_EQ(chr, iwkt_chr3(ja, 2) + iwkt_chr3(jb, 2));
    EXPECT_EQ(bar, iwkt_bar3(ja, 2) + iwkt_bar3(jb, 2));
    for (const int l : labels) {
      EXPECT_NE(l, 0);
      EXPECT_EQ(std::count(labels.begin(), labels.end(), -l), 1) << l;
    }
  }
  struct Cuts {
    int mspom = 0, msreg = 0, mhpom = 0, mhdir = 0, irej = -1;
  };
  static Cuts stdpar(int jm1, int jm2, Cuts c) {
    wkt_stdpar(jm1, jm2, 1, c.mspom, c.msreg, c.mhpom, c.mhdir, c.irej);
    return c;
  }
};

TEST_F(StandardConfigTest, BelowThresholdTheRecordIsLeftAsFound) {
  // Threshold masses: 0.766 GeV for a photon whatever its virtuality, the particle's mass
  // otherwise; a pomeron given first while beam 1 is not a pomeron is taken as side 2.
  const double mp = wkt_pmass(2212, 1);
  struct Case {
    const char* what;
    int a, b;
    double ma, mb; // masses of the entries
    double ecm;    // their c.m. energy
    bool swapped;
  };
  const Case cases[] = {
      {"proton pair at rest, exactly at threshold", 2212, 2212, mp, mp, 2.0 * mp, false},
      {"real photons just below twice 0.766", 22, 22, 0.0, 0.0, 1.53, false},
      {"virtual photon below 0.766 + mp", 22, 2212, 0.5, mp, 0.766 + mp - 1e-6, false},
      {"pomeron first, with nothing left for it", 990, 2212, 0.0, mp, mp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_photohadron();
    init_without_cards();
    pogcms.ifpap(1) = 2212;
    pogcms.ifpap(2) = 2212;
    // Both entries in their c.m. frame, tilted and moving, after a first unrelated entry.
    const double pz = wkt_xlam(c.ecm * c.ecm, c.ma * c.ma, c.mb * c.mb) / (2.0 * c.ecm);
    const double ea = std::sqrt(pz * pz + c.ma * c.ma), eb = std::sqrt(pz * pz + c.mb * c.mb);
    add(2112, {0.0, 0.0, 1.0, std::sqrt(1.0 + 0.939 * 0.939)});
    const int ja = add(c.a, {0.0, 0.0, pz, ea});
    const int jb = add(c.b, {0.0, 0.0, -pz, eb});
    poevt1.isthep(ja) = poevt1.isthep(jb) = 2; // as if an earlier attempt had used them
    poevt1.jdahep(1, ja) = poevt1.jdahep(2, ja) = 7;
    podebg.kspom = 3;
    porecu.ipoix1 = 1;
    porecu.ipoix2 = 4;
    const int failed = poloop.ifail(2);
    const Cuts r = stdpar(ja, jb, Cuts{1, 0, 1, 0});
    EXPECT_EQ(r.irej, 5);
    EXPECT_EQ(poloop.ifail(2), failed + 1);
    EXPECT_EQ(poevt1.nhep, 3);
    for (const int j : {ja, jb}) {
      EXPECT_EQ(poevt1.isthep(j), 1);
      EXPECT_EQ(poevt1.jdahep(1, j), 0);
      EXPECT_EQ(poevt1.jdahep(2, j), 0);
    }
    EXPECT_EQ(podebg.kspom, 3);
    EXPECT_EQ(porecu.ipoix1, 1);
    EXPECT_EQ(porecu.ipoix2, 4);
    EXPECT_EQ(popcms.nposp(1), c.swapped ? jb : ja);
    EXPECT_EQ(popcms.nposp(2), c.swapped ? ja : jb);
    EXPECT_EQ(popcms.pmassp(1), c.swapped ? mp : (c.a == 22 ? 0.766 : mp));
  }
}

TEST_F(StandardConfigTest, DirectProcessWithoutRoomReturnsAtOnceWithNothingUndone) {
  // Above the two-particle threshold but below twice the pT cut-off the direct process cannot
  // be made: the caller chooses anew, no counter moves and nothing is written.
  beams(22, 22, 10.0);
  const int ja = add(22, {0.0, 0.0, 1.0, 1.0});
  const int jb = add(22, {0.0, 0.0, -1.0, 1.0});
  const int failed = poloop.ifail(2);
  podebg.khdir = 0;
  const Cuts r = stdpar(ja, jb, Cuts{0, 0, 0, 1});
  EXPECT_EQ(r.irej, 50);
  EXPECT_EQ(poloop.ifail(2), failed);
  EXPECT_EQ(poevt1.nhep, 2);
  EXPECT_NEAR(popcms.ecmp, 2.0, 1e-12);
  EXPECT_NEAR(popcms.pcmp, wkt_xlam(4.0, 0.766 * 0.766, 0.766 * 0.766) / 4.0, 1e-12);
}

TEST_F(StandardConfigTest, ReggeonWithoutAnAnnihilatingFlavourIsRejected) {
  // Two protons have no valence antiquark: a single reggeon cannot be exchanged; the failure is
  // counted and the record is left as found.
  beams(2212, 2212, 50.0);
  const double mp = wkt_pmass(2212, 1), pz = std::sqrt(25.0 * 25.0 - mp * mp);
  const int ja = add(2212, {0.0, 0.0, pz, 25.0});
  const int jb = add(2212, {0.0, 0.0, -pz, 25.0});
  const int failed = poloop.ifail(2), flavours = poloop.ifail(24);
  const Cuts r = stdpar(ja, jb, Cuts{0, 1, 0, 0});
  EXPECT_EQ(r.irej, 1);
  EXPECT_EQ(poloop.ifail(2), failed + 1);
  EXPECT_EQ(poloop.ifail(24), flavours + 1);
  EXPECT_EQ(poevt1.nhep, 2);
  EXPECT_EQ(poevt1.isthep(ja), 1);
  EXPECT_EQ(poevt1.isthep(jb), 1);
  EXPECT_NEAR(popcms.ecmp, 50.0, 1e-9);
}

TEST_F(StandardConfigTest, DirectPhotonPairGivesAClosedColourConnectedQuarkPair) {
  // Photon pair to quark pair through the direct process, the photons moving and tilted in the
  // record frame: five documentation entries and two partons that carry the photons' total
  // four-momentum, opposite flavours (charge and baryon number closed) and one colour line.
  beams(22, 22, 30.0);
  for (int m = 10; m <= 13; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  pomdls.iswmdl(29) = 0;  // no primordial transverse momenta
  pomdls.iswmdl(24) = -1; // and no soft ones at the end
  const double pa[4] = {3.0, 1.0, 20.0, std::sqrt(410.0)};
  const double pb[4] = {-1.0, 2.0, -5.0, std::sqrt(30.0)};
  int done = 0;
  for (int n = 0; n < 200; ++n) {
    poevt1.nhep = 0;
    const int ja = add(22, pa), jb = add(22, pb);
    int i0 = 0;
    wkt_selcol(0, 0, i0, i0, i0, i0, 0);
    const Cuts r = stdpar(ja, jb, Cuts{0, 0, 0, 1});
    ASSERT_EQ(r.irej, 0);
    ++done;
    const auto& e = poevt1;
    const auto& x = poevt2;
    ASSERT_EQ(e.nhep, 9);
    EXPECT_EQ(e.isthep(3), 25);
    EXPECT_EQ(e.idhep(3), 1);
    EXPECT_EQ(x.impart(3), 14);
    EXPECT_EQ(e.jmohep(1, 3), 22); // particle codes, not positions
    EXPECT_EQ(e.jmohep(2, 3), 22);
    for (const int j : {4, 5}) EXPECT_EQ(e.isthep(j), 20);
    for (const int j : {6, 7}) EXPECT_EQ(e.isthep(j), 21);
    // Side 1's photon enters whole: its incoming entry has mother 1's momentum.
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(e.phep(c, 4), pa[c - 1], 1e-9 * pa[3]);
    const int q = 8, qb = 9;
    EXPECT_EQ(e.isthep(q), -1);
    EXPECT_EQ(e.isthep(qb), -1);
    EXPECT_EQ(e.idhep(q), -e.idhep(qb));
    EXPECT_GE(std::abs(e.idhep(q)), 1);
    EXPECT_LE(std::abs(e.idhep(q)), 4);
    EXPECT_EQ(iwkt_chr3(q, 2) + iwkt_chr3(qb, 2), 0);
    EXPECT_EQ(iwkt_bar3(q, 2) + iwkt_bar3(qb, 2), 0);
    for (int c = 1; c <= 4; ++c)
      EXPECT_NEAR(e.phep(c, q) + e.phep(c, qb), pa[c - 1] + pb[c - 1], 1e-9 * (pa[3] + pb[3]));
    const int cq = x.icolor(1, q), cqb = x.icolor(1, qb);
    EXPECT_NE(cq, 0);
    EXPECT_EQ(cq, -cqb);
    EXPECT_EQ(cq > 0, e.idhep(q) > 0); // the quark carries the colour
    EXPECT_EQ(x.icolor(2, q), 0);
    EXPECT_EQ(x.icolor(2, qb), 0);
    EXPECT_EQ(x.icolor(1, 6), x.icolor(1, q)); // outgoing documentation entries
    EXPECT_EQ(x.icolor(1, 7), x.icolor(1, qb));
    for (const int j : {q, qb}) {
      EXPECT_EQ(e.jmohep(1, j), ja);
      EXPECT_EQ(e.jmohep(2, j), jb);
      EXPECT_EQ(x.iphist(1, j), -100);
      EXPECT_EQ(x.iphist(2, j), 1);
    }
    EXPECT_EQ(e.isthep(ja), 2);
    EXPECT_EQ(e.isthep(jb), 2);
  }
  EXPECT_EQ(done, 200);
}

TEST_F(StandardConfigTest, SingleReggeonLeavesTheFlavoursThatDidNotAnnihilate) {
  // One cut reggeon: a valence quark of one side annihilates an antiquark of the other; the two
  // flavours left form one string along the axis, the colour on the quark or antidiquark, with
  // the pair's charge, baryon number and four-momentum.
  struct Case {
    int a, b;
  };
  for (const Case c : {Case{211, 2212}, Case{-211, 2212}, Case{-2212, 2212}}) {
    SCOPED_TRACE(c.a);
    reset_photohadron();
    reset_cross_sections();
    init_without_cards();
    beams(c.a, c.b, 40.0);
    const double ma = wkt_pmass(c.a, 1), mb = wkt_pmass(c.b, 1);
    // The pair at 30 GeV moving along x in the record.
    const double pz = wkt_xlam(900.0, ma * ma, mb * mb) / 60.0;
    const double pa[4] = {4.0, 0.0, pz, std::sqrt(16.0 + pz * pz + ma * ma)};
    const double pb[4] = {4.0, 0.0, -pz, std::sqrt(16.0 + pz * pz + mb * mb)};
    for (int n = 0; n < 20; ++n) {
      poevt1.nhep = 0;
      const int ja = add(c.a, pa), jb = add(c.b, pb);
      int i0 = 0;
      wkt_selcol(0, 0, i0, i0, i0, i0, 0);
      const Cuts r = stdpar(ja, jb, Cuts{0, 1, 0, 0});
      ASSERT_EQ(r.irej, 0);
      ASSERT_EQ(poevt1.nhep, 4);
      const auto& e = poevt1;
      const auto& x = poevt2;
      EXPECT_EQ(iwkt_chr3(3, 2) + iwkt_chr3(4, 2), iwkt_chr3(ja, 2) + iwkt_chr3(jb, 2));
      EXPECT_EQ(iwkt_bar3(3, 2) + iwkt_bar3(4, 2), iwkt_bar3(ja, 2) + iwkt_bar3(jb, 2));
      for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(e.phep(k, 3) + e.phep(k, 4), pa[k - 1] + pb[k - 1], 1e-9 * (pa[3] + pb[3]));
      EXPECT_EQ(x.icolor(1, 3), -x.icolor(1, 4));
      EXPECT_NE(x.icolor(1, 3), 0);
      const int f1 = e.idhep(3);
      EXPECT_EQ(x.icolor(1, 3) > 0, (f1 >= 1 && f1 <= 6) || f1 < -6) << f1;
      for (const int j : {3, 4}) {
        EXPECT_EQ(e.isthep(j), -1);
        EXPECT_EQ(e.jmohep(1, j), ja);
        EXPECT_EQ(e.jmohep(2, j), jb);
        EXPECT_EQ(x.iphist(1, j), -1);
        EXPECT_EQ(x.icolor(2, j), 0);
      }
    }
  }
}

TEST_F(StandardConfigTest, ProtonPairConfigurationsCloseMomentumChargeBaryonNumberAndColour) {
  // Soft pomerons, soft reggeons and hard scatterings of a proton pair at 200 GeV, moving in
  // the record frame: the new partons (and final particles) carry the pair's four-momentum,
  // charge and baryon number, and every colour label is matched by its anticolour.
  collide(2212, 2212, 200.0);
  printed([] { wkt_mcini(); });
  unsuppressed();
  porecu.ipoix1 = 0; // no enhanced-graph hadron pairs: partons only
  const double mp = wkt_pmass(2212, 1), pz = std::sqrt(100.0 * 100.0 - mp * mp);
  // Boosted along x after the pair's c.m. frame: both moving and tilted.
  const double bx = 0.3, g = 1.0 / std::sqrt(1.0 - bx * bx);
  const double pa[4] = {g * bx * 100.0, 0.0, pz, g * 100.0};
  const double pb[4] = {g * bx * 100.0, 0.0, -pz, g * 100.0};
  struct Case {
    int mspom, msreg, mhpom;
    int balance; // iswmdl(18): soft transverse momenta per cut (0) or once at the end (1)
  };
  const Case cases[] = {{1, 0, 0, 0}, {3, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0},
                        {1, 0, 1, 0}, {2, 0, 2, 0}, {2, 1, 0, 1}, {1, 0, 2, 1}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.mspom * 1000 + c.msreg * 100 + c.mhpom * 10 + c.balance);
    pomdls.iswmdl(18) = c.balance;
    int done = 0;
    for (int n = 0; n < 50; ++n) {
      poevt1.nhep = 0;
      const int ja = add(2212, pa), jb = add(2212, pb);
      int i0 = 0;
      wkt_selcol(0, 0, i0, i0, i0, i0, 0);
      porecu.ipoix2 = 0;
      const Cuts r = stdpar(ja, jb, Cuts{c.mspom, c.msreg, c.mhpom, 0});
      if (r.irej != 0) {
        // A failed attempt leaves the record as found.
        EXPECT_EQ(poevt1.nhep, 2);
        EXPECT_EQ(poevt1.isthep(ja), 1);
        continue;
      }
      ++done;
      expect_closed(ja, jb, pa, pb);
    }
    EXPECT_GT(done, 25);
  }
}

TEST_F(StandardConfigTest, DirectPhotonProtonProcessesCloseWithTheProtonRemnant) {
  // The photon enters whole, the proton's parton comes with its remnant and, through
  // initial-state radiation, emissions whose colours are threaded to the hard process.
  beams(22, 2212, 60.0);
  const double mp = wkt_pmass(2212, 1);
  const double pz = wkt_xlam(2500.0, 0.0, mp * mp) / 100.0;
  const double pa[4] = {0.0, -3.0, pz, std::sqrt(9.0 + pz * pz)};
  const double pb[4] = {0.0, -3.0, -pz, std::sqrt(9.0 + pz * pz + mp * mp)};
  int done = 0, remnants = 0, emissions = 0;
  for (int n = 0; n < 100; ++n) {
    poevt1.nhep = 0;
    const int ja = add(22, pa), jb = add(2212, pb);
    int i0 = 0;
    wkt_selcol(0, 0, i0, i0, i0, i0, 0);
    const Cuts r = stdpar(ja, jb, Cuts{0, 0, 0, 1});
    if (r.irej != 0) {
      EXPECT_EQ(poevt1.nhep, 2);
      continue;
    }
    ++done;
    const int m = poevt2.impart(3);
    EXPECT_GE(m, 10);
    EXPECT_LE(m, 14);
    for (int j = 8; j <= poevt1.nhep; ++j) {
      remnants += poevt1.jmohep(1, j) == jb;
      emissions += poevt2.iphist(1, j) == 101 || poevt2.iphist(1, j) == 102;
    }
    expect_closed(ja, jb, pa, pb);
  }
  EXPECT_GT(done, 80);
  EXPECT_GT(remnants, 0);
  EXPECT_GT(emissions, 0);
}

TEST_F(StandardConfigTest, InitialisationAndListingOfTheKinematicLimits) {
  pohlim.etami(1, 3) = 0.5;
  pohlim.etama(2, 15) = 0.5;
  pohlim.xxmi(1, 1) = 0.2;
  pohlim.xxma(2, 7) = 0.9;
  Cuts c;
  wkt_stdpar(-1, 0, 0, c.mspom, c.msreg, c.mhpom, c.mhdir, c.irej);
  for (int j = 1; j <= 2; ++j) {
    for (int k = 1; k <= 15; ++k) {
      EXPECT_EQ(pohlim.etami(j, k), 1e10);
      EXPECT_EQ(pohlim.etama(j, k), -1e10);
      EXPECT_EQ(pohlim.xxmi(j, k), 1.0);
      EXPECT_EQ(pohlim.xxma(j, k), 0.0);
    }
  }
  pohlim.etami(2, 4) = -1.25;
  poinou.lpri = 5;
  for (const int level : {0, 1}) {
    podebg.ideb(23) = level;
    auto out = printed([&] { wkt_stdpar(-2, 0, 0, c.mspom, c.msreg, c.mhpom, c.mhdir, c.irej); });
    const char* tc = " kinematic limits particle c (ETAMIN,ETAMAX,XMIN,XMAX)";
    const char* td = " kinematic limits particle d (ETAMIN,ETAMAX,XMIN,XMAX)";
    EXPECT_EQ(count_containing(out, tc), level);
    EXPECT_EQ(count_containing(out, td), level);
    if (level == 0) continue;
    int at = 0;
    while (at < static_cast<int>(out.size()) && out[at] != tc) ++at;
    ASSERT_LT(at + 32, static_cast<int>(out.size()) + 1);
    EXPECT_EQ(out[at + 1], "       1  0.10000E+11 -0.10000E+11  0.10000E+01  0.00000E+00");
    EXPECT_EQ(out[at + 15], "      15  0.10000E+11 -0.10000E+11  0.10000E+01  0.00000E+00");
    EXPECT_EQ(out[at + 16], td);
    EXPECT_EQ(out[at + 20], "       4 -0.12500E+01 -0.10000E+11  0.10000E+01  0.00000E+00");
  }
}

// ---- Soft pomeron partons ---------------------------------------------------------------------

struct SoftPomeronTest : StandardConfigTest {
  static constexpr double ecmp = 100.0;
  int jm1 = 0, jm2 = 0;
  void SetUp() override {
    StandardConfigTest::SetUp();
    int f1 = 0, f2 = 0;
    wkt_seafla(-1, f1, f2, 0.0);
    wkt_selcol(0, 10000, f1, f2, f1, f2, -1); // the run's colour-label range
    pogcms.ifpap(1) = pogcms.ifpap(2) = 2212;
    popcms.ecmp = ecmp;
    // Soft partons of both sides, massless along the axis: fractions 0.3, 0.2, 0.1, 0.05.
    const double x[4] = {0.3, 0.2, 0.1, 0.05};
    for (int k = 1; k <= 4; ++k) {
      const double e = x[k - 1] * ecmp / 2.0;
      posoft.xs1(k) = posoft.xs2(k) = x[k - 1];
      posoft.psoft1(3, k) = e;
      posoft.psoft1(4, k) = e;
      posoft.psoft2(3, k) = -e;
      posoft.psoft2(4, k) = e;
    }
    // Enhanced graphs at the sub-collision energy, with only high-mass single diffraction of
    // side 1 on the energy grid: types 3 (weight 1) and 6 (weight 2).
    pomdls.iswmdl(14) = 2;
    pomdls.ipamdl(16) = 2;
    pomdls.iswmdl(18) = 1;
    porecu.ipoix1 = 1;
    auto& t = potabl;
    t.isimax = 2;
    t.sigecm(1, 1) = 10.0;
    t.sigecm(1, 2) = 1000.0;
    for (int j = 1; j <= 2; ++j) {
      t.sigtab(1, 56, j) = 3.0;
      t.sigtab(1, 60, j) = 1.0;
    }
  }
  // The two protons of the sub-collision in their c.m. frame.
  void mothers() {
    poevt1.nhep = 0;
    const double mp = wkt_pmass(2212, 1);
    const double pz = std::sqrt(ecmp * ecmp / 4.0 - mp * mp);
    jm1 = add(2212, {0.0, 0.0, pz, ecmp / 2.0});
    jm2 = add(2212, {0.0, 0.0, -pz, ecmp / 2.0});
    popcms.nposp(1) = jm1;
    popcms.nposp(2) = jm2;
    porecu.ipoix2 = 0;
  }
};

TEST_F(SoftPomeronTest, HadronPairsCarryTheFlavoursAndMomentaOfTheirSides) {
  // Cursor 1 takes the valence flavours (a baryon of the proton's charge), cursor 3 a sea pair
  // (a neutral meson); each hadron has its side's pair momentum and the pair is listed.
  struct Case {
    int ind1, ind2;
  };
  for (const Case c : {Case{1, 1}, Case{1, 3}, Case{3, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.ind1 * 10 + c.ind2);
    for (int n = 0; n < 50; ++n) {
      mothers();
      int ind1 = c.ind1, ind2 = c.ind2, iswap = -1, irej = -1;
      wkt_pospom(1, ind1, ind2, 1, 2, 3, iswap, irej);
      ASSERT_EQ(irej, 0);
      EXPECT_EQ(iswap, 0);
      EXPECT_EQ(ind1, c.ind1 + 2);
      EXPECT_EQ(ind2, c.ind2 + 2);
      ASSERT_EQ(poevt1.nhep, 4);
      ASSERT_EQ(porecu.ipoix2, 1);
      EXPECT_EQ(porecu.ipopos(1, 1), 3);
      EXPECT_EQ(porecu.ipopos(2, 1), 4);
      const int type = porecu.ipores(1);
      EXPECT_TRUE(type == 5 || type == 8) << type;
      const int side_ind[2] = {c.ind1, c.ind2};
      for (int s = 0; s < 2; ++s) {
        const int h = 3 + s;
        const bool valence = side_ind[s] == 1;
        EXPECT_EQ(poevt1.isthep(h), 1);
        EXPECT_EQ(poevt1.jmohep(1, h), s == 0 ? jm1 : jm2);
        EXPECT_EQ(poevt1.jmohep(2, h), s == 0 ? jm2 : jm1);
        EXPECT_EQ(poevt2.iphist(1, h), 2);
        EXPECT_EQ(poevt2.iphist(2, h), valence ? 1 : -1);
        EXPECT_EQ(iwkt_chr3(h, 2), valence ? 3 : 0);
        EXPECT_EQ(iwkt_bar3(h, 2), valence ? 3 : 0);
        const double x = posoft.xs1(side_ind[s]) + posoft.xs1(side_ind[s] + 1);
        EXPECT_NEAR(poevt1.phep(4, h), x * ecmp / 2.0, 1e-12);
        EXPECT_NEAR(poevt1.phep(3, h), (s == 0 ? 1 : -1) * x * ecmp / 2.0, 1e-12);
      }
    }
  }
}

TEST_F(SoftPomeronTest, EnhancedGraphTypesFollowTheirWeightsTimesTheirAcceptance) {
  // Weights 1 (type 3, four cut pomerons) and 2 (type 6, eight), each accepted with
  // exp(-isam * parmdl(161) * parmdl(8) / esub).
  const double scale = pomdls.parmdl(161) * pomdls.parmdl(8) / ecmp;
  const double w3 = 1.0 * std::exp(-4.0 * scale), w6 = 2.0 * std::exp(-8.0 * scale);
  std::vector<double> counts(2, 0.0);
  for (int n = 0; n < 20000; ++n) {
    mothers();
    int ind1 = 3, ind2 = 3, iswap = 0, irej = 0;
    wkt_pospom(1, ind1, ind2, 1, 1, 2, iswap, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_EQ(porecu.ipoix2, 1);
    const int type = porecu.ipores(1);
    ASSERT_TRUE(type == 5 || type == 8) << type;
    counts[type == 5 ? 0 : 1] += 1;
  }
  EXPECT_LT(chi2(counts, {w3, w6}), 10.8); // 1 degree of freedom, p = 0.001
}

TEST_F(SoftPomeronTest, TwoStringsRunFromAColourToItsAnticolourAcrossTheSides) {
  // Without enhanced graphs the cut becomes two strings: each label is carried once as colour
  // and once as anticolour, by one parton of each side; quarks and antidiquarks carry the
  // colour, antiquarks and diquarks the anticolour. Two proton valence sides leave the ends
  // crossed (iswap 1); otherwise the first partons of the sides end one string. A pomeron side
  // with ipamdl(20) gives one gluon with both labels and its pair's momentum.
  porecu.ipoix1 = 0;
  struct Case {
    int ind1, ind2;
    bool pomeron1; // side 1's mother is a pomeron
  };
  const Case cases[] = {{1, 1, false}, {1, 3, false}, {3, 1, false}, {3, 3, false}, {3, 1, true}};
  auto colour_role = [](int fl) { return (fl >= 1 && fl <= 6) || fl < -6 ? 1 : -1; };
  for (const Case c : cases) {
    SCOPED_TRACE(c.ind1 * 10 + c.ind2 + (c.pomeron1 ? 100 : 0));
    pomdls.ipamdl(20) = c.pomeron1 ? 1 : 0;
    for (int n = 0; n < 50; ++n) {
      mothers();
      if (c.pomeron1) {
        poevt1.idhep(jm1) = 990;
        poevt2.impart(jm1) = iwkt_pdg2id(990);
      }
      int i0 = 0;
      wkt_selcol(0, 0, i0, i0, i0, i0, 0);
      int ind1 = c.ind1, ind2 = c.ind2, iswap = -1, irej = -1;
      wkt_pospom(1, ind1, ind2, 1, 2, 3, iswap, irej);
      ASSERT_EQ(irej, 0);
      EXPECT_EQ(ind1, c.ind1 + 2);
      EXPECT_EQ(ind2, c.ind2 + 2);
      EXPECT_EQ(porecu.ipoix2, 0);
      const int n1 = c.pomeron1 ? 1 : 2;
      ASSERT_EQ(poevt1.nhep, 2 + n1 + 2);
      const auto& e = poevt1;
      const auto& x = poevt2;
      // Partons of side 1 at 3.., of side 2 after them; the momenta of the entries used.
      std::vector<int> side1, side2;
      for (int j = 3; j < 3 + n1; ++j) side1.push_back(j);
      for (int j = 3 + n1; j <= e.nhep; ++j) side2.push_back(j);
      double sum[4] = {0, 0, 0, 0}, want[4] = {0, 0, 0, 0};
      for (int j = 3; j <= e.nhep; ++j) {
        EXPECT_EQ(e.isthep(j), -1);
        EXPECT_EQ(x.iphist(1, j), 2);
        EXPECT_EQ(x.iphist(2, j), 1);
        for (int k = 1; k <= 4; ++k) sum[k - 1] += e.phep(k, j);
      }
      for (int k = 1; k <= 4; ++k)
        want[k - 1] = posoft.psoft1(k, c.ind1) + posoft.psoft1(k, c.ind1 + 1) +
                      posoft.psoft2(k, c.ind2) + posoft.psoft2(k, c.ind2 + 1);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(sum[k], want[k], 1e-12);
      for (const int j : side1) EXPECT_EQ(e.jmohep(1, j), jm1);
      for (const int j : side2) EXPECT_EQ(e.jmohep(1, j), jm2);
      // Labels of the string ends: a quark-like parton its first field, a gluon both.
      std::vector<std::pair<int, int>> ends; // (label, side)
      auto collect = [&](const std::vector<int>& partons, int side) {
        for (const int j : partons) {
          if (e.idhep(j) == 21) {
            EXPECT_GT(x.icolor(1, j), 0);
            EXPECT_LT(x.icolor(2, j), 0);
            ends.push_back({x.icolor(1, j), side});
            ends.push_back({x.icolor(2, j), side});
            continue;
          }
          const int fl = e.idhep(j);
          EXPECT_EQ(x.icolor(1, j) > 0 ? 1 : -1, colour_role(fl)) << fl;
          const bool valence = (side == 1 ? c.ind1 : c.ind2) == 1;
          EXPECT_EQ(x.icolor(2, j), valence ? 1 : 0);
          ends.push_back({x.icolor(1, j), side});
        }
      };
      collect(side1, 1);
      collect(side2, 2);
      ASSERT_EQ(ends.size(), 4u);
      for (const auto& [label, side] : ends) {
        int partners = 0;
        for (const auto& [other, oside] : ends) partners += other == -label && oside != side;
        EXPECT_EQ(partners, 1) << label;
      }
      // Flavours: valence sides keep the proton's content, sea sides a quark pair.
      for (const auto* partons : {&side1, &side2}) {
        if (partons->size() != 2) continue;
        const int a = e.idhep((*partons)[0]), b = e.idhep((*partons)[1]);
        const int s = partons == &side1 ? c.ind1 : c.ind2;
        if (s == 1) {
          EXPECT_EQ(iwkt_chr3((*partons)[0], 2) + iwkt_chr3((*partons)[1], 2), 3);
          EXPECT_TRUE(std::abs(a) > 1000 || std::abs(b) > 1000);
        } else {
          EXPECT_EQ(a, -b);
        }
      }
      const bool crossed = x.icolor(1, side1[0]) != -x.icolor(1, side2[0]);
      EXPECT_EQ(iswap, c.ind1 == 1 && c.ind2 == 1 ? 1 : 0);
      EXPECT_EQ(crossed, iswap == 1);
    }
  }
}

TEST_F(SoftPomeronTest, ASingleCutTakesOnlyTwoStringsOrTwoSystems) {
  // With one cut only types 1 and 6 remain: every draw of type 3 becomes two strings.
  int strings = 0, systems = 0;
  for (int n = 0; n < 2000; ++n) {
    mothers();
    int i0 = 0;
    wkt_selcol(0, 0, i0, i0, i0, i0, 0);
    int ind1 = 3, ind2 = 3, iswap = 0, irej = 0;
    wkt_pospom(1, ind1, ind2, 1, 1, 1, iswap, irej);
    ASSERT_EQ(irej, 0);
    if (porecu.ipoix2 == 0) {
      ++strings;
      EXPECT_EQ(poevt1.nhep, 6);
    } else {
      ++systems;
      EXPECT_EQ(porecu.ipores(1), 8);
    }
  }
  // Shares: type 6 is accepted as drawn, type 3 turns into strings.
  const double scale = pomdls.parmdl(161) * pomdls.parmdl(8) / ecmp;
  const double w3 = 1.0 * std::exp(-4.0 * scale), w6 = 2.0 * std::exp(-8.0 * scale);
  EXPECT_LT(chi2({double(strings), double(systems)}, {w3, w6}), 10.8);
}

TEST_F(SoftPomeronTest, EnergyAboveTheGridExtrapolatesAndAFullListRejects) {
  // esub above the last grid point: message, extrapolation, no rejection.
  poinou.lpri = 5;
  mothers();
  popcms.ecmp = 2000.0;
  int ind1 = 3, ind2 = 3, iswap = 0, irej = -1;
  auto out = printed([&] { wkt_pospom(1, ind1, ind2, 1, 1, 2, iswap, irej); });
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(count_containing(out, " WKT_POSPOM: energy too high"), 1);
  EXPECT_EQ(porecu.ipoix2, 1);
  // The hundred-and-first hadron pair of an event finds the list full.
  poinou.lpri = 0;
  popcms.ecmp = ecmp;
  mothers();
  porecu.ipoix2 = 100;
  porecu.ipores(100) = 6;
  ind1 = ind2 = 3;
  wkt_pospom(1, ind1, ind2, 1, 1, 2, iswap, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(porecu.ipoix2, 101);
  EXPECT_EQ(porecu.ipores(100), 6);
}

} // namespace
} // namespace voran::test
