// Partons of the cut pomerons and reggeons of a p p interaction at 200 GeV: each side's momentum
// fractions add up to one and its soft partons and hard partons close its momentum, the hard
// scatterings come ordered by falling pT, the valence parton sits in the scattering named for
// it, the cut numbers are lowered in their order when the energy is short, and the rejections
// of the configuration come with their codes and counters.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cross_section_support.hpp"
#include "partons_support.hpp"
#include "photohadron/hard.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"

namespace voran::test {
namespace {

struct PomscaTest : PartonsTest {
  double ecm = 0;
  void SetUp() override {
    reset_cross_sections();
    PartonsTest::SetUp();
    wkt_setpar(1, 2212, 0, 0.0);
    wkt_setpar(2, 2212, 0, 0.0);
    pogcms.ecm = 200.0;
    printed([] { wkt_fitpar(1); });
    pohtab.ih_ecm_up(1) = 15;
    wkt_harmci(1, 200.0);
    ecm = pohtab.hecm_tab(15, 1);
    for (int s = 1; s <= 2; ++s) pocsec.fsup(s) = pocsec.fsuh(s) = 1.0;
    auto& p = popcms;
    p.ecmp = ecm;
    const double m = 0.938272;
    p.pcmp = std::sqrt(0.25 * ecm * ecm - m * m);
    p.idpdg1 = p.idpdg2 = 2212;
    p.nposp(1) = add_moving(2212, m, p.pcmp);
    p.nposp(2) = add_moving(2212, m, -p.pcmp);
    // A soft cross section for the soft/hard matching that a change of cut-off redoes (its
    // values only shape the soft transverse momenta, which are not drawn here).
    potabl.isimax = 2;
    potabl.sigecm(1, 1) = 10.0;
    potabl.sigecm(1, 2) = 1000.0;
    potabl.sigtab(1, 56, 1) = potabl.sigtab(1, 56, 2) = 30.0;
    potabl.sigtab(1, 57, 1) = potabl.sigtab(1, 57, 2) = 5.0;
    wkt_harint(1, ecm, 0.0, 0.0, -1, 16, 1, 4, 1);
    wkt_harsca(-1, 1);
  }
  struct Result {
    int mspom, mhpom, msreg, ival1, ival2, mspar1, mspar2, mhpar1, mhpar2, irej;
  };
  static Result call(int mspom, int mhpom, int msreg) {
    Result r{mspom, mhpom, msreg, -9, -9, -9, -9, -9, -9, -9};
    wkt_pomsca(1, r.mspom, r.mhpom, r.msreg, r.ival1, r.ival2, r.mspar1, r.mspar2, r.mhpar1,
               r.mhpar2, r.irej);
    return r;
  }
  // The integers on the line after each line containing `head`.
  static std::vector<std::vector<double>> rows_after(const std::vector<std::string>& out,
                                                     const std::string& head) {
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
      if (out[i].find(head) == std::string::npos) continue;
      std::istringstream in(out[i + 1]);
      std::vector<double> v;
      for (double x; in >> x;) v.push_back(x);
      rows.push_back(v);
    }
    return rows;
  }
};

TEST_F(PomscaTest, AcceptedConfigurationsCloseTheMomentumOfEachSide) {
  struct Case {
    int mspom, mhpom, msreg, isr, ipamdl18;
  };
  const Case cases[] = {
      {1, 1, 0, 3, 1}, {2, 3, 1, 3, 1}, {0, 4, 0, 3, 1}, {3, 0, 2, 3, 1},
      {1, 2, 0, 0, 1}, {2, 5, 0, 0, 1}, {1, 3, 1, 3, 0}, {0, 2, 1, 0, 0},
  };
  const auto& h = pohslt;
  const auto& so = posoft;
  for (const Case& c : cases) {
    pomdls.iswmdl(8) = c.isr;
    pomdls.ipamdl(18) = c.ipamdl18;
    int accepted = 0, radiated = 0;
    for (int ev = 0; ev < 300; ++ev) {
      const Result r = call(c.mspom, c.mhpom, c.msreg);
      if (r.irej != 0) continue;
      ++accepted;
      SCOPED_TRACE(testing::Message() << "case " << c.mspom << c.mhpom << c.msreg << c.isr
                                      << c.ipamdl18 << " event " << ev);
      ASSERT_LE(r.mhpom, c.mhpom);
      ASSERT_LE(r.msreg, c.msreg);
      ASSERT_EQ(r.mhpar1, r.mhpom);
      ASSERT_EQ(r.mhpar2, r.mhpom);
      ASSERT_EQ(h.lscahd, c.mhpom);
      ASSERT_GE(r.mspar1, 1);
      ASSERT_GE(r.mspar2, 1);
      // Hard scatterings by falling pT, a permutation of the sampled ones.
      std::vector<int> seen(c.mhpom + 1, 0);
      for (int l = 1; l <= h.lscahd; ++l) {
        ++seen[h.lsidx(l)];
        if (l > 1) { EXPECT_GE(h.pthd(h.lsidx(l - 1)), h.pthd(h.lsidx(l))); }
      }
      for (int n = 1; n <= c.mhpom; ++n) EXPECT_EQ(seen[n], 1);
      // Each side's soft and accepted hard fractions make up the whole side; every soft parton
      // is a light-cone vector along its side.
      const int msp[3] = {0, r.mspar1, r.mspar2};
      for (int s = 1; s <= 2; ++s) {
        double x = 0, pz = 0, e = 0;
        for (int i = 1; i <= msp[s]; ++i) {
          const double xi = s == 1 ? so.xs1(i) : so.xs2(i);
          EXPECT_GT(xi, 0.0);
          for (int cpt = 1; cpt <= 2; ++cpt)
            EXPECT_EQ(s == 1 ? so.psoft1(cpt, i) : so.psoft2(cpt, i), 0.0);
          x += xi;
          pz += s == 1 ? so.psoft1(3, i) : so.psoft2(3, i);
          e += s == 1 ? so.psoft1(4, i) : so.psoft2(4, i);
        }
        for (int l = 1; l <= r.mhpom; ++l) {
          const int n = h.lsidx(l);
          x += h.xhd(n, s);
          pz += (s == 1 ? 0.5 : -0.5) * ecm * h.xhd(n, s);
          e += 0.5 * ecm * h.xhd(n, s);
        }
        EXPECT_NEAR(x, 1.0, 1e-12) << "side " << s;
        EXPECT_NEAR(pz, (s == 1 ? 0.5 : -0.5) * ecm, 1e-9) << "side " << s;
        EXPECT_NEAR(e, 0.5 * ecm, 1e-9) << "side " << s;
      }
      // Without radiation the accepted scatterings' partons with the soft partons carry the
      // whole four-momentum of the sub-collision, and each scattering closes on itself.
      for (int l = 1; l <= r.mhpom; ++l) radiated += h.xhd(h.lsidx(l), 1) != h.x0hd(h.lsidx(l), 1);
      if (c.isr == 0) {
        EXPECT_EQ(radiated, 0);
        double tot[5] = {0, 0, 0, 0, 0};
        for (int i = 1; i <= r.mspar1; ++i)
          for (int cpt = 1; cpt <= 4; ++cpt) tot[cpt] += so.psoft1(cpt, i);
        for (int i = 1; i <= r.mspar2; ++i)
          for (int cpt = 1; cpt <= 4; ++cpt) tot[cpt] += so.psoft2(cpt, i);
        for (int l = 1; l <= r.mhpom; ++l) {
          const int b = 8 * (h.lsidx(l) - 1);
          for (int cpt = 1; cpt <= 4; ++cpt) {
            const double in = h.pph(b + cpt, 1) + h.pph(b + cpt, 2);
            const double out = h.pph(b + 4 + cpt, 1) + h.pph(b + 4 + cpt, 2);
            EXPECT_NEAR(in, out, 1e-9 * ecm);
            tot[cpt] += in;
          }
        }
        EXPECT_NEAR(tot[1], 0.0, 1e-9);
        EXPECT_NEAR(tot[2], 0.0, 1e-9);
        EXPECT_NEAR(tot[3], 0.0, 1e-9);
        EXPECT_NEAR(tot[4], ecm, 1e-9);
      }
      // The valence parton of a side: the first accepted scattering whose parton of that side is
      // a valence quark, else (the gluon-valence probability is 1 here) the first one entered by
      // a gluon, else none.
      const int ival[3] = {0, r.ival1, r.ival2};
      for (int s = 1; s <= 2; ++s) {
        int first_val = 0, first_glu = 0;
        for (int l = 1; l <= r.mhpom; ++l) {
          const int n = h.lsidx(l);
          if (first_val == 0 && h.nival(n, s) != 0) first_val = n;
          if (first_glu == 0 && h.ninhd(n, s) == 0) first_glu = n;
        }
        EXPECT_EQ(ival[s], first_val != 0 ? first_val : -first_glu) << "side " << s;
      }
      if (c.mhpom == 0) {
        EXPECT_EQ(r.ival1, 0);
        EXPECT_EQ(r.ival2, 0);
        EXPECT_EQ(r.mspar1, r.msreg + 2 * r.mspom);
        EXPECT_EQ(r.mspar2, r.msreg + 2 * r.mspom);
      }
      EXPECT_EQ(podebg.khpom, r.mhpom);
      EXPECT_EQ(podebg.kspom, r.mspom);
      EXPECT_EQ(podebg.ksoft, std::max(r.mspar1, r.mspar2));
    }
    if (c.isr >= 2 && c.mhpom > 0) { EXPECT_GT(radiated, 0); }
    EXPECT_GT(accepted, 250) << c.mspom << c.mhpom << c.msreg << c.isr << c.ipamdl18;
  }
}

TEST_F(PomscaTest, CutNumbersAreLoweredReggeonsFirstThenSoftThenHardPomerons) {
  poinou.lpri = 5;
  podebg.ideb(24) = 3;
  const std::string head = "WKT_POMSCA: internal kin. rejection";
  // Chain ends of 50 GeV: two reggeons, then two soft pomerons go; the two hard ones stay.
  pomdls.parmdl(161) = 100.0;
  Result r{};
  auto out = printed([&] { r = call(2, 2, 2); });
  auto rows = rows_after(out, head);
  ASSERT_EQ(rows.size(), 4u);
  const int expect[4][4] = {{2, 2, 6, 4}, {2, 2, 5, 4}, {2, 2, 4, 4}, {1, 2, 2, 4}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(rows[i][j], expect[i][j]) << "row " << i;
  EXPECT_EQ(r.msreg, 0);
  EXPECT_EQ(r.mspom, 0);
  // Only hard cuts: their number falls one by one until their pT fits, never below one.
  pomdls.parmdl(161) = 1.0;
  const double per_cut = 2.0 * pockin.ptwant / ecm;
  const int fits = static_cast<int>(std::ceil(1.0 / per_cut)) - 1;
  ASSERT_GT(fits, 1);
  ASSERT_LT(fits + 5, 50);
  out = printed([&] { r = call(0, fits + 5, 0); });
  rows = rows_after(out, head);
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i][1], fits + 5 - i);
  EXPECT_LT(fits * per_cut, 1.0);
  EXPECT_GE((fits + 1) * per_cut, 1.0);
  EXPECT_EQ(pohslt.lscahd, fits + 5); // every hard cut of the call is still sampled
  // A single cut that does not fit rejects the interaction.
  for (const auto& one : {std::vector<int>{1, 0, 0}, std::vector<int>{0, 0, 1}}) {
    pomdls.parmdl(161) = 0.5 * ecm / (one[0] ? 1.0 : 0.5);
    const int before = poloop.ifail(6);
    out = printed([&] { r = call(one[0], one[1], one[2]); });
    EXPECT_EQ(r.irej, 50);
    EXPECT_EQ(poloop.ifail(6), before + 1);
    EXPECT_EQ(count_containing(out, "WKT_POMSCA: kin. rejection (2) (Ecm,Ptcut)"), 1);
  }
}

TEST_F(PomscaTest, RejectionsComeWithTheirCodesAndCounters) {
  poinou.lpri = 5;
  auto& f = poloop.ifail;
  Result r{};
  // Hard cuts without the energy for one scattering (up to its limit itself): 50 before any
  // pass.
  for (const double short_by : {0.05, 0.0}) {
    popcms.ecmp = 2.0 * pockin.ptwant + 0.2 - short_by;
    podebg.ideb(24) = 1;
    pohslt.lscahd = -1;
    const int f5 = f(5), f6 = f(6), f31 = f(31), f4 = f(4);
    const auto out = printed([&] { r = call(1, 1, 0); });
    EXPECT_EQ(r.irej, 50);
    EXPECT_EQ(f(6), f6 + 1);
    EXPECT_EQ(f(5), f5);
    EXPECT_EQ(f(4), f4);
    EXPECT_EQ(f(31), f31);
    EXPECT_EQ(pohslt.lscahd, -1);
    EXPECT_EQ(count_containing(out, "WKT_POMSCA: kin. rejection (1) (Ecm,Ptcut,Emin)"), 1);
    popcms.ecmp = ecm;
    podebg.ideb(24) = 0;
  }
  // Fifty-one hard cuts do not fit the list: 1, and no counter.
  {
    const int f4 = f(4), f5 = f(5);
    const auto out = printed([&] { r = call(0, 51, 0); });
    EXPECT_EQ(r.irej, 1);
    EXPECT_EQ(f(4), f4);
    EXPECT_EQ(f(5), f5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], " WKT_POMSCA: no space left in /POHSLT/ (MHARD,MSCAHD):  51  50");
  }
  // The sub-collision leaves the sides almost nothing: no hard scattering ever fits.
  pomdls.ipamdl(13) = 1;
  porecu.ipoix3 = 0; // the main non-diffractive sub-collision
  poprcs.iproce = 1;
  pohdfl.xpsub = pohdfl.xtsub = 0.001;
  {
    // Without the soft replacement every pass starts again: nine passes, then 1.
    pomdls.iswmdl(2) = 0;
    const int f4 = f(4), f5 = f(5), f31 = f(31);
    printed([&] { r = call(1, 1, 0); });
    EXPECT_EQ(r.irej, 1);
    EXPECT_EQ(f(5), f5 + 9);
    EXPECT_EQ(f(4), f4 + 1);
    EXPECT_EQ(f(31), f31 + 1); // the hard cut of the call was never accepted
  }
  {
    // With it one soft pomeron is tried, which has no room either: 4.
    pomdls.iswmdl(2) = 1;
    podebg.ideb(24) = 2;
    const int f4 = f(4), f5 = f(5);
    const auto out = printed([&] { r = call(1, 1, 0); });
    EXPECT_EQ(r.irej, 4);
    EXPECT_EQ(r.mhpom, 0);
    EXPECT_EQ(r.mspom, 1);
    EXPECT_EQ(f(4), f4 + 1);
    EXPECT_EQ(f(5), f5);
    EXPECT_EQ(count_containing(out, "rejection (MSPOM,MHPOM,IHARD,MHARD,ITRY,NTRY,IREJ)"), 1);
    podebg.ideb(24) = 0;
  }
  pomdls.ipamdl(13) = 0;
  // A photon side far more virtual than the scale of the leading scattering cannot resolve
  // into its partons: 50, and no counter.
  {
    popcms.idpdg1 = 22;
    popcms.pvirtp(1) = 1.0e4;
    pomdls.ipamdl(115) = 1;
    const int f4 = f(4), f5 = f(5), f6 = f(6);
    printed([&] { r = call(1, 2, 0); });
    EXPECT_EQ(r.irej, 50);
    EXPECT_EQ(f(4), f4);
    EXPECT_EQ(f(5), f5);
    EXPECT_EQ(f(6), f6);
    pomdls.ipamdl(115) = 0;
    popcms.pvirtp(1) = 0.0;
    popcms.idpdg1 = 2212;
  }
  // A raised cut-off for the leading scattering that leaves no phase space: 5, at once.
  {
    powght.hswcut(5) = 0.4995 * ecm;
    podebg.ideb(24) = 1;
    const int f4 = f(4), f5 = f(5), f6 = f(6);
    const auto out = printed([&] { r = call(1, 1, 0); });
    EXPECT_EQ(r.irej, 5);
    EXPECT_EQ(f(4), f4);
    EXPECT_EQ(f(5), f5);
    EXPECT_EQ(f(6), f6);
    EXPECT_EQ(count_containing(out, "WKT_POMSCA: kin.rejection, high-pt option "), 1);
    EXPECT_EQ(pohslt.lscahd, 0);
  }
}

TEST_F(PomscaTest, RaisedCutOffWeightsTheLeadingScatteringByTheCrossSectionRatio) {
  powght.hswcut(5) = 10.0;
  pohtab.ih_ecm_up(0) = 6;
  printed([&] { wkt_harmci(-1, 200.0); });
  wkt_harint(1, ecm, 0.0, 0.0, -1, 16, 1, 4, 1);
  const double standard_cut = pockin.ptwant;
  int done = 0, gluon = 0;
  for (int ev = 0; ev < 100; ++ev) {
    const Result r = call(1, 3, 0);
    if (r.irej != 0) continue;
    ++done;
    // The scattering sampled first has the raised cut-off, the others the standard one.
    EXPECT_GE(pohslt.pthd(1), 10.0 * (1 - 1e-12));
    EXPECT_EQ(powght.ipowgc(5), 1);
    EXPECT_DOUBLE_EQ(pockin.ptwant, standard_cut);
    // It keeps the partons it was sampled with (restoring the cut-off must not touch them).
    gluon += pohslt.n0inhd(1, 1) == 0;
    EXPECT_GT(pohslt.pdfva(1, 1), 0.0);
  }
  EXPECT_GT(done, 50);
  EXPECT_GT(gluon, 0);
  const double standard = pohrcs.hsig(9);
  wkt_harint(-1, ecm, 0.0, 0.0, -1, 16, 1, 4, 4);
  const double raised = pohrcs.hsig(9);
  ASSERT_GT(raised, 0.0);
  ASSERT_LT(raised, standard);
  EXPECT_NEAR(powght.hswght(5), raised / standard * 3, 1e-12 * raised / standard);
}

TEST_F(PomscaTest, TheSubCollisionsShareBoundsTheSumsAndTheLaterScatterings) {
  // The sub-collision takes 0.7 and 0.5 of its sides, which are remnants of a hard scattering.
  pomdls.ipamdl(13) = 1;
  porecu.ipoix3 = 0; // the main non-diffractive sub-collision
  poprcs.iproce = 1;
  pohdfl.xpsub = 0.7;
  pohdfl.xtsub = 0.5;
  pohdfl.ihfls(1) = pohdfl.ihfls(2) = 1;
  const double share[3] = {0, 0.7, 0.5};
  const auto& h = pohslt;
  int accepted = 0, several = 0;
  for (int ev = 0; ev < 400; ++ev) {
    const Result r = call(1, 3, 0);
    if (r.irej != 0) continue;
    ++accepted;
    several += r.mhpom >= 2;
    const int msp[3] = {0, r.mspar1, r.mspar2};
    for (int s = 1; s <= 2; ++s) {
      double soft = 0, hard = 0;
      for (int i = 1; i <= msp[s]; ++i) soft += s == 1 ? posoft.xs1(i) : posoft.xs2(i);
      for (int l = 1; l <= r.mhpom; ++l) hard += h.xhd(h.lsidx(l), s);
      EXPECT_NEAR(soft + hard, share[s], 1e-12) << "side " << s;
      // Beyond the leading one, hard scatterings keep the side's sum within 1 - 0.3 share.
      if (r.mhpom >= 2) { EXPECT_LE(1.0 - share[s] + hard, 1.0 - 0.3 * share[s] + 1e-12); }
    }
  }
  EXPECT_GT(accepted, 200);
  EXPECT_GT(several, 20);
  // A pending sub-collision inside it (a diffractive system, a pair of cut pomerons) shares the
  // whole energy of its own pair, as does a diffractive main process.
  for (const auto [ipoix3, iproce] : {std::pair{1, 1}, std::pair{0, 4}}) {
    porecu.ipoix3 = ipoix3;
    poprcs.iproce = iproce;
    int whole = 0;
    for (int ev = 0; ev < 50; ++ev) {
      const Result r = call(1, 3, 0);
      if (r.irej != 0) continue;
      const int msp[3] = {0, r.mspar1, r.mspar2};
      for (int s = 1; s <= 2; ++s) {
        double sum = 0;
        for (int i = 1; i <= msp[s]; ++i) sum += s == 1 ? posoft.xs1(i) : posoft.xs2(i);
        for (int l = 1; l <= r.mhpom; ++l) sum += h.xhd(h.lsidx(l), s);
        EXPECT_NEAR(sum, 1.0, 1e-12) << "side " << s << " ipoix3 " << ipoix3;
      }
      ++whole;
    }
    EXPECT_GT(whole, 10);
    // The recursion bookkeeping of the caller is left as it was.
    EXPECT_EQ(porecu.ipoix3, ipoix3);
    EXPECT_EQ(poprcs.iproce, iproce);
  }
  porecu.ipoix3 = 0;
  poprcs.iproce = 1;
}

TEST_F(PomscaTest, AGluonTakesTheValenceRoleWithItsSidesProbability) {
  pohdrn.valprg(1) = 0.3;
  pohdrn.valprg(2) = 0.8;
  const auto& h = pohslt;
  long chances[3] = {0, 0, 0}, taken[3] = {0, 0, 0};
  for (int ev = 0; ev < 4000; ++ev) {
    const Result r = call(1, 2, 0);
    if (r.irej != 0) continue;
    const int ival[3] = {0, r.ival1, r.ival2};
    for (int s = 1; s <= 2; ++s) {
      bool quark = false, gluon = false;
      for (int l = 1; l <= r.mhpom; ++l) {
        quark |= h.nival(h.lsidx(l), s) != 0;
        gluon |= h.ninhd(h.lsidx(l), s) == 0;
      }
      if (quark) {
        EXPECT_GT(ival[s], 0);
        continue;
      }
      if (!gluon) {
        EXPECT_EQ(ival[s], 0);
        continue;
      }
      ++chances[s];
      taken[s] += ival[s] < 0;
      EXPECT_LE(ival[s], 0);
    }
  }
  for (int s = 1; s <= 2; ++s) {
    ASSERT_GT(chances[s], 500);
    const double p = pohdrn.valprg(s), n = chances[s];
    EXPECT_NEAR(taken[s] / n, p, 4.0 * std::sqrt(p * (1 - p) / n)) << "side " << s;
  }
}

} // namespace
} // namespace voran::test
