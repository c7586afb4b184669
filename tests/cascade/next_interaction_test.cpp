#include "cascade/next_interaction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/entry_standins.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/nucgii.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using cascade::nwisel_state;

class NextInteraction : public test::CascadeFixture {
protected:
  test::Saved<cascade::NextInteractionState> ns_{nwisel_state};
  test::Saved<Clsccm> cl_{clsccm};
  test::Saved<Nucgii> hi_{nucgii};

  // Radius of shell boundary k of the target slot.
  static double radius(int k) { return pool_double(ncsfta.isfrat(2) + k); }
  static int shell_of(double r) {
    int k = 1;
    while (k <= ncsfta.mcsfbn(2) && r >= radius(k)) ++k;
    return k;
  }

  // Puts particle kp of kinetic energy eke at list entry k, at (x, y, z) moving along (u, v, w),
  // as the cascade loop hands it to the selection.
  static void particle(int k, int kp, double eke, double x, double y, double z, double u, double v,
                       double w) {
    auto& p = parnuc;
    const double m = part.am(kp);
    const double pm = eke > 0 ? std::sqrt(eke * (eke + 2 * m)) : 1e-5;
    const double n = std::sqrt(u * u + v * v + w * w);
    p.kpnucl(k) = kp;
    p.xstnuc(k) = x, p.ystnuc(k) = y, p.zstnuc(k) = z;
    p.rstnuc(k) = std::sqrt(x * x + y * y + z * z);
    p.isfnuc(k) = shell_of(p.rstnuc(k));
    p.pnucl(k) = pm;
    p.pxnucl(k) = pm * u / n, p.pynucl(k) = pm * v / n, p.pznucl(k) = pm * w / n;
    p.ennuc(k) = eke + m;
    p.agenuc(k) = 0;
    p.freepa(k) = p.taufpa(k) = 0;
    p.crrpap(k) = p.crrpan(k) = 100;
    p.ilinuc(k, 2) = 0;
    p.latauf(k) = false;
    p.bstnuc(k) = 0.008;
    nucge3.bndpot = 0.005;
    nucge3.bndnuc = 0.008;
    nucge3.kprin = kp;
    nucge2.ekecon = eke;
    nucge2.pnucco = pm;
    auto& f = nucflg;
    f.lelstc = f.llpsct = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = f.lnusct = f.lncdcy = f.lrsdcy = false;
    nucgeo.ntargt(2) = -1000;
    nucge2.bimpct = 0;
    // A fresh level occupation, as each interaction starts with one.
    nclvin();
  }

  // A real nucleus in slot 2 with its levels occupied up to the outer radius.
  static void nucleus(int a, int z) {
    tabulate(a, z, 1);
    currpt.iptcur = 2;
    nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = nucgeo.radtot(2);
    nuclev.nacnuc(1, 2) = z;
    nuclev.nacnuc(2, 2) = a - z;
    nucgii.nuscin(2) = 0;
    nucgii.nncexi(0, 2) = 0;
    nucgii.agexin(0, 2) = 0;
  }

  static bool select(int k, double ethres = 0.0, bool lfrm = false) {
    bool ltrppd = false;
    nwisel(lfrm ? -k : k, false, ltrppd, ethres);
    return ltrppd;
  }
};

// The correlation test "factor <= u" decides the same with the factor cut short as with the
// full fpauco: at the critical uniforms (the factor itself and the next value below) over
// phases on both sides of the bound's start, and the short cut is taken for a long phase.
TEST(CorrelationFactor, DecidesAsTheFullFactor) {
  for (int i = 0; i <= 40000; ++i) {
    const double x = 0.005 * i;
    const double f = fpauco(x);
    for (double u : {f, std::nextafter(f, 0.0), 0.5 * f, 0.999 * f}) {
      const double c = cascade::correlation_factor(x, u);
      ASSERT_EQ(c <= u, f <= u) << "x " << x << " u " << u;
      ASSERT_TRUE(c == f || c == 1.0) << "x " << x;
    }
  }
  EXPECT_EQ(cascade::correlation_factor(50.0, 0.5), 1.0);
  EXPECT_EQ(cascade::correlation_factor(50.0, 1.0), fpauco(50.0));
}

// A hole that an earlier collision left at the centre of oxygen blocks the struck nucleons of a
// proton's later collisions around it: the test of the correlations refuses them (without the
// hole a share of them lies there).
TEST_F(NextInteraction, EarlierHoleBlocksStruckNucleonsAroundIt) {
  nucleus(16, 8);
  const double rmax = nucgeo.radtot(2);
  const double rho = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double rblock = 0.5 * rnccrr(1, rho, rho, 0.0, false);
  ASSERT_GT(rblock, 0.05);
  int counts[2] = {0, 0}, collisions[2] = {0, 0};
  for (int hole = 0; hole <= 1; ++hole) {
    for (int n = 0; n < 3000; ++n) {
      nucgii.nuscin(2) = hole;
      nucgii.nncexi(1, 2) = 1;
      nucgii.agexin(1, 2) = 0;
      nucgii.isexin(1, 1, 2) = 1;
      nucgii.xexpin(1, 1, 2) = nucgii.yexpin(1, 1, 2) = nucgii.zexpin(1, 1, 2) = 0;
      nucgii.ncexpi(1, 1, 2) = 8;
      particle(4, 1, 0.15, 0, 0, -0.9 * rmax, 0, 0, 1);
      // The proton's own earlier excitation: tested without a relaxation draw.
      parnuc.ilinuc(4, 2) = 1;
      nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = rmax;
      nucpot.radeff = rmax;
      if (select(4) || nucge2.bimpct > nucpot.radeff || nucgeo.ntargt(2) < 1) continue;
      ++collisions[hole];
      const double d = std::hypot(nucgeo.ximpcj(1, 2), nucgeo.yimpcj(1, 2), nucgeo.zimpcj(1, 2));
      if (d < rblock) ++counts[hole];
    }
  }
  nucgii.nuscin(2) = 0;
  ASSERT_GT(collisions[0], 1000);
  ASSERT_GT(collisions[1], 1000);
  EXPECT_GT(counts[0], 10);
  EXPECT_EQ(counts[1], 0) << "of " << collisions[1] << "; without the hole " << counts[0];
}

TEST_F(NextInteraction, OptionDigitsAndANeutrinoStandingOutside) {
  int j, k, m, n;
  cascade::decode_unfolding_options(12345, j, k, m, n);
  EXPECT_EQ(j, 5);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(n, 12);
  nucleus(208, 82);
  incpot.irhfl1 = 12345;
  const int mc = ncsfta.mcsfbn(2);
  const double r = 0.5 * (radius(mc - 1) + radius(mc));
  particle(7, 5, 0.5, 0, 0, r, 0, 0, 1);
  parnuc.freepa(7) = 200;
  bool ltrppd = true;
  nwisel(-7, false, ltrppd, 0.0);
  EXPECT_FALSE(ltrppd);
  EXPECT_TRUE(nwisel_state.lfrmck);
  EXPECT_EQ(nwisel_state.ikpmx, 7);
  EXPECT_TRUE(nwisel_state.ltrprc);
  EXPECT_EQ(nwisel_state.jrhfl1, 5);
  EXPECT_EQ(nwisel_state.krhfl1, 4);
  EXPECT_EQ(nwisel_state.mrhfl1, 3);
  EXPECT_EQ(nwisel_state.nrhfl1, 12);
  EXPECT_FALSE(nwisel_state.lrheff);
  EXPECT_DOUBLE_EQ(nucge2.bimpct, radius(mc) + 0.001);
  EXPECT_GT(nucge2.bimpct, nucpot.radeff);
}

TEST_F(NextInteraction, BoundPionKeepsOnlyItsAbsorption) {
  nucleus(208, 82);
  for (double eke : {-0.01, 0.05}) {
    particle(3, 14, eke, 1.0, 0.5, 0.2, 0, 1, 0);
    parnuc.freepa(3) = parnuc.taufpa(3) = 5;
    if (eke < 0) parnuc.ennuc(3) = part.am(14) + eke;
    select(3);
    if (eke < 0) {
      EXPECT_EQ(nwisel_state.felcxi, 0.0);
      EXPECT_EQ(nwisel_state.fstexc, 0.0);
      EXPECT_EQ(nwisel_state.fannhl, 0.0);
      EXPECT_EQ(parnuc.freepa(3), 0.0);
      EXPECT_EQ(parnuc.taufpa(3), 0.0);
    } else {
      EXPECT_EQ(nwisel_state.fstexc, 1.0);
      EXPECT_EQ(nwisel_state.fannhl, 1.0);
    }
  }
}

TEST_F(NextInteraction, StopsOfTheSearch) {
  nucleus(12, 6);
  particle(1, 1, 0.2, 0, 0, 0.5, 0, 0, 1);
  std::string err;
  int status = stop_status(
      [] {
        bool t = false;
        nwisel(1, true, t, 0.0);
      },
      err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("NWISEL:RADOUT"), std::string::npos) << err;
  particle(1, 1, 0.2, 0, 0, 0.5, 0, 0, 1);
  select(1);
  nwisel_state.lescfr = true;
  status = stop_status(
      [] {
        bool t = false;
        nwinxt(false, t);
      },
      err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("NWINXT_LESCFR"), std::string::npos) << err;
}

// The time cut of a continuation: at a bin crossing it lowers the age limit just below the age
// reached, at a collision point it leaves the limit alone.
TEST_F(NextInteraction, TimeCutAtABinAndAtACollisionPoint) {
  nucleus(208, 82);
  int crossings = 0, points = 0;
  for (int n = 0; n < 400 && (crossings < 20 || points < 20); ++n) {
    particle(6, 1, 0.15, 0, 0, 2.0, 0, 0, 1);
    if (select(6) || nucge2.bimpct > nucpot.radeff || nucgeo.ntargt(2) < 0) continue;
    auto& st = nwisel_state;
    nucflg.lftcac = true;
    if (n % 2 == 0) {
      // No density on the orbit: the rest of the bin is crossed.
      st.rhobim = 0;
      const double beta = nucsfx.pcursf / nucsfx.ecursf;
      const double age = st.dltage + st.dcurbn * nucge2.sbres / st.sbbin / beta;
      tmpnuc.agtrgt = age;
      bool t = false;
      nwinxt(false, t);
      ASSERT_EQ(nucgeo.ntargt(2), -1000);
      EXPECT_EQ(tmpnuc.agtrgt, 0.999999999999999 * age);
      EXPECT_LT(tmpnuc.agtrgt, parnuc.agenuc(6));
      ++crossings;
    } else {
      // A bin that cannot be crossed: the collision point is past the limit.
      nucge2.sbres = 1e6;
      const double limit = parnuc.agenuc(6) + 1e-9;
      tmpnuc.agtrgt = limit;
      bool t = false;
      nwinxt(false, t);
      ASSERT_EQ(nucgeo.ntargt(2), -1000);
      EXPECT_EQ(tmpnuc.agtrgt, limit);
      ++points;
    }
    nucflg.lftcac = false;
  }
  EXPECT_GE(crossings, 20);
  EXPECT_GE(points, 20);
}

// A slow proton circling outside the occupied levels of lead below the Coulomb barrier becomes
// a ghost; its random trapping threshold lies in [ekthrs, max(ekthrs, 0.05)).
TEST_F(NextInteraction, GhostNucleonTrappingThreshold) {
  nucleus(208, 82);
  potart.iflgpn = 1; // no smearing of a nucleon at an allowed point
  for (double ekthrs : {0.02, 0.08}) {
    int ghosts = 0;
    double sum = 0;
    for (int n = 0; n < 2000; ++n) {
      particle(8, 1, 0.005, 5.0, 0, 0, 0, 1, 0);
      nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = 1.0;
      const bool trapped = select(8, ekthrs);
      if (!nwisel_state.lghost) continue;
      ++ghosts;
      EXPECT_TRUE(trapped); // 5 MeV is below every threshold drawn
      const double t = nwisel_state.ekrcmp;
      if (ekthrs < 0.05) {
        ASSERT_GE(t, 0.02);
        ASSERT_LT(t, 0.05);
      } else {
        ASSERT_EQ(t, 0.08);
      }
      sum += t;
    }
    ASSERT_GT(ghosts, 1000) << ekthrs;
    if (ekthrs < 0.05) { EXPECT_NEAR(sum / ghosts, 0.035, 5 * 0.03 / std::sqrt(12.0 * ghosts)); }
  }
}

// Seeded selections of nucleons, pions, antikaons and antiprotons from points inside carbon and
// lead, each followed by refused collisions: the energy at the current point plus its potential
// stays the particle's energy, and the colliding system is the projectile in the well plus the
// struck nucleons.
TEST_F(NextInteraction, ConservationOverSelectionsAndContinuations) {
  struct Nucleus {
    int a, z;
  };
  int collisions = 0, exits = 0, trapped = 0, absorptions = 0, selections = 0;
  for (const Nucleus nu : {Nucleus{12, 6}, Nucleus{208, 82}}) {
    nucleus(nu.a, nu.z);
    const double rmax = nucgeo.radtot(2);
    for (int kp : {1, 8, 13, 14, 16, 2}) {
      for (double eke : {0.001, 0.01, 0.1, 1.0}) {
        for (int n = 0; n < 210; ++n) {
          double u, v, w;
          raco(u, v, w);
          const double r = rmax * std::cbrt(flrndm()) * 0.9;
          double x, y, z;
          raco(x, y, z);
          particle(4, kp, eke, r * x, r * y, r * z, u, v, w);
          nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = rmax;
          nucpot.radeff = nucgeo.radtot(2);
          const double m = part.am(kp);
          bool ltrppd = select(4);
          ++selections;
          for (int again = 0; again < 3 && !ltrppd; ++again) {
            const int nt = nucgeo.ntargt(2);
            if (nucge2.bimpct > nucpot.radeff || nt < 0) {
              ++exits;
              break;
            }
            ++collisions;
            const auto& g = nucgeo;
            const auto& g2 = nucge2;
            // The energy balance along the orbit (the setup of the potential may change wllred).
            const double et = eke + m + g2.wllred * (0.008 - 0.005);
            if (!nwisel_state.lpicpt) {
              ASSERT_NEAR(lbrctr.egiven + lbrctr.vgiven, et, 1e-12 * et) << kp << " " << eke;
              ASSERT_NEAR(nucsfx.ecursf + nucsfx.vpcrsf, et, 1e-12 * et) << kp << " " << eke;
            }
            double e = m + g2.ekewll, px = g2.pxproj, py = g2.pyproj, pz = g2.pzproj;
            for (int j = 1; j <= nt; ++j) {
              e += part.am(g.knucij(j, 2)) + g.ekferj(j, 2);
              px += g.pxferj(j, 2), py += g.pyferj(j, 2), pz += g.pzferj(j, 2);
            }
            if (nt >= 2) ++absorptions;
            ASSERT_NEAR(resnuc.eres, e, 1e-12 * e) << kp << " " << eke << " nt " << nt;
            ASSERT_NEAR(resnuc.pxres, px, 1e-12 * e);
            ASSERT_NEAR(resnuc.pyres, py, 1e-12 * e);
            ASSERT_NEAR(resnuc.pzres, pz, 1e-12 * e);
            // The cascade loop refuses the collision: the search goes on.
            nucflg.lelstc = nucflg.lchexc = nucflg.linels = nucflg.lstexc = false;
            nucflg.lannhl = nucflg.labrst = nucflg.labsrp = nucflg.labsth = false;
            nucflg.lrsdcy = false;
            nwinxt(false, ltrppd);
          }
          trapped += ltrppd;
        }
      }
    }
  }
  EXPECT_GE(selections, 10000);
  EXPECT_GT(collisions, 2000);
  EXPECT_GT(exits, 500);
  EXPECT_GT(absorptions, 10);
  EXPECT_LT(trapped, selections / 10);
}

// Every kind of cascade particle, from rest to 2 GeV, ends each selection and each continuation
// in a collision, an exit, a trap or at rest, without a stop.
TEST_F(NextInteraction, EveryKindEndsItsSelection) {
  nucleus(56, 26);
  int outcomes[4] = {};
  for (int kp : {1, 8, 2, 9, 13, 14, 23, 15, 16, 24, 25, 17, 18, 20, 5, 6, 7, 10, 11}) {
    for (double eke : {-0.002, 0.0005, 0.005, 0.05, 0.5, 2.0}) {
      // Bound particles below their mass: the pions.
      if (eke < 0 && !(kp == 13 || kp == 14 || kp == 23)) continue;
      for (int n = 0; n < 40; ++n) {
        double u, v, w, x, y, z;
        raco(u, v, w);
        raco(x, y, z);
        const double r = nucgeo.radtot(2) * std::cbrt(flrndm());
        particle(9, kp, eke, r * x, r * y, r * z, u, v, w);
        if (eke < 0) parnuc.ennuc(9) = part.am(kp) + eke;
        parnuc.freepa(9) = n % 2 ? 3.0 : 0.0;
        parnuc.taufpa(9) = n % 3 ? 2.0 : 0.0;
        nucpot.radeff = nucgeo.radtot(2);
        bool ltrppd = select(9, 0.01);
        for (int again = 0; again < 5 && !ltrppd; ++again) {
          if (nucge2.bimpct > nucpot.radeff) {
            ++outcomes[1];
            break;
          }
          ASSERT_GE(nucgeo.ntargt(2), 0) << kp << " " << eke;
          ASSERT_LE(nucgeo.ntargt(2), 3);
          ++outcomes[nwisel_state.lpicpt ? 3 : 0];
          nucflg.lelstc = nucflg.llpsct = nucflg.lchexc = nucflg.linels = false;
          nucflg.lstexc = nucflg.lannhl = nucflg.labrst = nucflg.labsrp = false;
          nucflg.labsth = nucflg.lrsdcy = false;
          nwinxt(false, ltrppd);
        }
        outcomes[2] += ltrppd;
      }
    }
  }
  EXPECT_GT(outcomes[0], 0);
  EXPECT_GT(outcomes[1], 0);
}

// On a uniform sphere without potential, with constant cross sections, no formation path and
// large phases, the optical depth from the start at the centre to the selected collision
// follows Exp(1), cut at the depth of the radius.  The same holds with an earlier excitation
// far outside the nucleus, whose correlations each collision point is tested for but which
// refuses none: a point's acceptance by the true cross section and its correlation test
// together accept it with the cross-section share alone.
TEST_F(NextInteraction, OpticalDepthOfTheSelectedCollision) {
  const double w = 0.5, rp = 0.07, rn = 0.09;
  const int m = 12;
  uniform_sphere(24, 12, m, 14, 16, w, rp, rn, 1);
  enter(0, 0.0);
  currpt.iptcur = 2;
  potart.iflgpn = 1;
  const double eke = 0.25;
  const int kp = 8;
  const double pm = std::sqrt(eke * (eke + 2 * part.am(kp)));
  // The in-medium cross sections at the sphere's density, as the collision point accepts them
  // (no Fermi motion: the projectile's own energy); they are the same at every point.
  nucge3.isfcol = 1;
  nucgeo.isftaj(1, 2) = 1;
  nucge2.ekecon = eke;
  nucge2.pnucco = pm;
  sigfer(part.kptoip(kp), eke, pm, false, pool_table(ncsfta.isfrpp(2), 1),
         pool_table(ncsfta.isfrnp(2), 1), 1, 1, false, false);
  const double sp = nucge2.sigmap, sn = nucge2.sigman;
  ASSERT_GT(sp, 0.0);
  ASSERT_GT(sn, 0.0);
  const double mu = rp * sp + rn * sn;
  const double taumax = mu * m * w;
  nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = m * w;
  nuclev.nacnuc(1, 2) = 12, nuclev.nacnuc(2, 2) = 12;
  const int nbins = 10;
  std::vector<double> counts(nbins + 1, 0), weights(nbins + 1, 0);
  for (int b = 0; b < nbins; ++b)
    weights[b] = std::exp(-taumax * b / nbins) - std::exp(-taumax * (b + 1) / nbins);
  weights[nbins] = std::exp(-taumax);
  for (const int excitations : {0, 1}) {
    SCOPED_TRACE(excitations);
    std::fill(counts.begin(), counts.end(), 0.0);
    const int n = 100000;
    double tested = 0, shares = 0;
    for (int i = 0; i < n; ++i) {
      double u, v, ww;
      raco(u, v, ww);
      particle(2, kp, eke, 1e-3 * u, 1e-3 * v, 1e-3 * ww, u, v, ww);
      parnuc.bstnuc(2) = nucge3.bndpot = nucge3.bndnuc = 0;
      // A struck pion 100 fm away (the kind of no target nucleon), excited at the start.
      auto& h = nucgii;
      h.nuscin(2) = excitations;
      h.nncexi(1, 2) = 1;
      h.agexin(1, 2) = 0;
      h.isexin(1, 1, 2) = 1;
      h.xexpin(1, 1, 2) = h.yexpin(1, 1, 2) = 0;
      h.zexpin(1, 1, 2) = 100;
      h.ncexpi(1, 1, 2) = 13;
      ASSERT_FALSE(select(2));
      if (nucge2.bimpct > nucpot.radeff) {
        counts[nbins] += 1;
        continue;
      }
      tested += 1;
      shares += nwisel_state.sigmar;
      const double d =
          std::hypot(nucge2.ximptr - 1e-3 * u, nucge2.yimptr - 1e-3 * v, nucge2.zimptr - 1e-3 * ww);
      const double tau = mu * d;
      counts[std::min(nbins - 1, static_cast<int>(tau / taumax * nbins))] += 1;
    }
    // The points are thinned by their cross-section share (which a second thinning would show).
    ASSERT_LT(shares / tested, 0.9);
    // 10 degrees of freedom: 29.6 is the 0.1 % point.
    EXPECT_LT(test::chi2(counts, weights), 29.6);
  }
  nucgii.nuscin(2) = 0;
}

// A pion at rest is captured at a point drawn uniformly in the searched radius table, the
// shells taken with the steps of that table and the radius linear inside the shell.
TEST_F(NextInteraction, CapturePointOfAPionAtRest) {
  nucleus(40, 20);
  const int n = ncsfta.mrsfbn(2);
  const long rit = ncsfta.isfrit(2);
  std::vector<double> shells(n, 0), wshell(n, 0), inside(10, 0), winside(10, 1);
  for (int k = 1; k <= n; ++k)
    wshell[k - 1] = pool_double(rit + k) - (k == 1 ? 0.0 : pool_double(rit + k - 1));
  int captured = 0;
  for (int i = 0; i < 100000; ++i) {
    particle(5, 23, -0.05, 0.5, 0.5, 0.5, 1, 0, 0);
    parnuc.ennuc(5) = part.am(23) - 0.05;
    // Every occupied level reaches the outer radius, so that a partner of the absorption can
    // be had wherever the point falls and no point is drawn again.
    for (int kind = 1; kind <= 2; ++kind)
      for (int l = 1; l <= nuclev.navnuc(kind, 2); ++l)
        nuclev.ranclv(l, kind, 2) = nucgeo.radtot(2);
    bool ltrppd = true; // trapped in the previous call
    nwisel(5, false, ltrppd, 0.0);
    // Without cross sections at rest the capture may end trapped; its point is drawn first.
    if (!nwisel_state.lpicpt) continue;
    ++captured;
    const int k = nucge3.isfcol;
    ASSERT_GE(k, 1);
    ASSERT_LE(k, n);
    shells[k - 1] += 1;
    const double r0 = radius(k - 1), r1 = radius(k);
    // The struck nucleons stand at the capture point (no unfolding for slot 1 at rest).
    const double f = (nwisel_state.rimhlp - r0) / (r1 - r0);
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    inside[std::min(9, static_cast<int>(f * 10))] += 1;
    if (!ltrppd) {
      EXPECT_EQ(nucgeo.ntargt(2), 2);
      EXPECT_TRUE(nucflg.labrst);
    }
  }
  ASSERT_GT(captured, 50000);
  // Bins of zero weight are left out.
  std::vector<double> c2, w2;
  for (int k = 0; k < n; ++k)
    if (wshell[k] > 0) c2.push_back(shells[k]), w2.push_back(wshell[k]);
  EXPECT_LT(test::chi2(c2, w2), c2.size() + 5 * std::sqrt(2.0 * c2.size()));
  EXPECT_LT(test::chi2(inside, winside), 27.9);
}

// A pion at rest in the remnant of a three-nucleon nucleus whose odd nucleon is gone: its last
// two nucleons, of the kind the pion needs, share one level, and no point offers a pair that
// can absorb it.  The capture ends with the pion trapped without partner (the cascade lets it
// go) instead of drawing points without end; with the odd nucleon still there, or with every
// nucleon present, the pion is absorbed on a pair at its first points.
TEST_F(NextInteraction, PionAtRestWithoutAPairOfPartners) {
  struct Case {
    int z, kp, gone; // charge of the nucleus of three, pion, kind of nucleon gone (0: none)
    bool pair;       // a pair can absorb the pion
  };
  const Case cases[] = {{1, 13, 1, false}, {2, 14, 2, false}, {1, 13, 0, true}, {2, 14, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Z " << c.z << " pion " << c.kp << " gone " << c.gone);
    nucleus(3, c.z);
    int absorbed = 0, trapped = 0;
    for (int i = 0; i < 20; ++i) {
      particle(5, c.kp, -0.05, 0.3, 0.2, 0.4, 1, 0, 0);
      parnuc.ennuc(5) = part.am(c.kp) - 0.05;
      if (c.gone > 0) {
        auto& lv = nuclev;
        for (int l = 1; l <= lv.navnuc(c.gone, 2); ++l) lv.jusnuc(l, c.gone, 2) = lv.inuclv(2);
        lv.nacnuc(c.gone, 2) = 0;
        lv.rusnuc(c.gone, 2) = 5e-16;
      }
      bool ltrppd = false;
      nwisel(5, false, ltrppd, 0.0);
      ASSERT_TRUE(nwisel_state.lpicpt);
      if (ltrppd) {
        ++trapped;
        EXPECT_TRUE(nwisel_state.lnopar);
      } else {
        ++absorbed;
        EXPECT_EQ(nucgeo.ntargt(2), 2);
        EXPECT_TRUE(nucflg.labrst);
        // The first nucleon takes the pion's charge: a proton for a negative pion.
        EXPECT_EQ(nucgeo.knucij(1, 2), c.kp == 14 ? 1 : 8);
        EXPECT_LT(nwisel_state.captures, 1000);
      }
    }
    EXPECT_EQ(absorbed, c.pair ? 20 : 0);
    EXPECT_EQ(trapped, c.pair ? 0 : 20);
  }
}

// A negative pion that comes to rest while its search goes on under the time cut, in oxygen
// whose last proton is held by the collision kept under the cut: it gives way at once (time
// cut), as one at rest does on entering the continuation, instead of drawing capture points
// whose proton partner is always refused.
TEST_F(NextInteraction, PionComingToRestUnderTheTimeCutGivesWay) {
  nucleus(16, 8);
  int runs = 0;
  for (int n = 0; n < 400 && runs < 20; ++n) {
    particle(6, 14, 0.05, 0, 0, 1.0, 0, 0, 1);
    bool trapped_before = true;
    nwisel(6, false, trapped_before, 0.0);
    if (trapped_before || nwisel_state.lpicpt || nucge2.bimpct > nucpot.radeff ||
        nucgeo.ntargt(2) < 0)
      continue;
    // Every proton level emptied but one, which keeps one proton; the collision kept under the
    // cut holds that proton.
    auto& lv = nuclev;
    const int v = lv.inuclv(2);
    for (int l = 1; l <= lv.navnuc(1, 2); ++l) lv.jusnuc(l, 1, 2) = l == 1 ? -v : v;
    lv.nacnuc(1, 2) = 1;
    tmpnuc.nprnsv = 1;
    tmpnuc.iprnsv(1) = 1;
    tmpnuc.jprnsv(1) = 1;
    nucflg.lftcac = true;
    tmpnuc.agtrgt = 1e30;
    // A ghost with no density left on its orbit: it crosses the bin and is placed anew, and,
    // trapped before, it is taken at rest there.
    auto& st = nwisel_state;
    st.rhobim = 0;
    st.lghost = true;
    st.pathfr = st.pablob = 0;
    parnuc.taufpa(6) = 0;
    bool t = false;
    nwinxt(false, t);
    nucflg.lftcac = false;
    tmpnuc.nprnsv = 0;
    if (!st.lpicpt) continue;
    ++runs;
    EXPECT_EQ(nucgeo.ntargt(2), -1000);
    EXPECT_FALSE(t);
  }
  EXPECT_GE(runs, 20);
}

// A neutrino or photon feels no nuclear potential: started inward near the outer edge of a shell,
// with its closest approach anywhere from near the centre to just inside its start, it crosses
// the nucleus on a straight line and leaves (a photon may also be absorbed), in a number of bins
// of the order of the shells crossed, and is never held between two radii until trapped.
TEST_F(NextInteraction, NeutralLeptonsAndPhotonsStartedInwardLeave) {
  nucleus(208, 82);
  nucpot.radeff = nucgeo.radtot(2);
  const int mc = ncsfta.mcsfbn(2);
  ASSERT_GE(mc, 8);
  const long most_bins = 4 * (mc + 2);
  int left = 0, runs = 0;
  for (int kp : {5, 6, 27, 7}) {
    for (int shell : {1, 5, 7, mc - 1}) {
      for (double b_over_r : {0.2, 0.7, 0.98, 0.9995}) {
        const double r = radius(shell - 1) + 0.999 * (radius(shell) - radius(shell - 1));
        const double st = b_over_r, ct = std::sqrt(1 - st * st);
        particle(4, kp, kp == 7 ? 0.129 : 0.5, 0, 0, r, st, 0, -ct);
        parnuc.bstnuc(4) = 0;
        ASSERT_EQ(parnuc.isfnuc(4), shell);
        const bool ltrppd = select(4);
        ++runs;
        EXPECT_FALSE(ltrppd) << kp << " shell " << shell << " b/r " << b_over_r;
        EXPECT_LE(nwisel_state.bins, most_bins) << kp << " shell " << shell << " b/r " << b_over_r;
        const bool out = nucge2.bimpct > nucpot.radeff;
        if (kp != 7) EXPECT_TRUE(out) << kp << " shell " << shell << " b/r " << b_over_r;
        left += out;
      }
    }
  }
  EXPECT_GT(left, runs - 4);
}

// The photon of the radiative capture of a stopped negative pion, set free anywhere in lead in
// any direction, leaves the nucleus or is absorbed; it is never trapped.
TEST_F(NextInteraction, RadiativeCapturePhotonLeavesLead) {
  nucleus(208, 82);
  nucpot.radeff = nucgeo.radtot(2);
  const long most_bins = 4 * (ncsfta.mcsfbn(2) + 2);
  int left = 0;
  constexpr int n = 300;
  for (int i = 0; i < n; ++i) {
    double u, v, w, x, y, z;
    raco(u, v, w);
    raco(x, y, z);
    const double r = nucgeo.radtot(2) * std::cbrt(flrndm());
    particle(2, 7, 0.129, r * x, r * y, r * z, u, v, w);
    parnuc.bstnuc(2) = 0;
    parnuc.ekfnuc(2) = -1e30;
    ASSERT_FALSE(select(2)) << i;
    ASSERT_LE(nwisel_state.bins, most_bins) << i;
    left += nucge2.bimpct > nucpot.radeff;
  }
  EXPECT_GT(left, 0.9 * n);
}

// A fast nucleon grazing the outer part of a shell, beyond the shell's mid-point, is not held
// inside by the smooth potential: the holding test concerns only the way out from the
// particle's own radius.  Held, it would be reflected at the shell's outer boundary at every
// step and go round the nucleus, its momentum turned by tens of degrees from bin to bin, until
// it collides with that turned momentum.  Each such particle keeps its direction to within the
// refraction of the potential, at its collision point or where it leaves.
TEST_F(NextInteraction, FastNucleonsGrazingAShellAreNotHeld) {
  for (const auto& [a, z] : {std::pair{16, 8}, std::pair{208, 82}}) {
    nucleus(a, z);
    nucpot.radeff = nucgeo.radtot(2);
    const int mc = ncsfta.mcsfbn(2);
    const long most_bins = 4 * (mc + 2);
    for (int kp : {8, 1}) {
      for (double eke : {0.5, 4.0}) {
        for (int shell = 2; shell <= mc; shell += std::max(1, mc / 5)) {
          for (double b_over_r : {0.98, 0.995, 0.9995}) {
            SCOPED_TRACE(::testing::Message() << "A " << a << " kind " << kp << " T " << eke
                                              << " shell " << shell << " b/r " << b_over_r);
            const double r = radius(shell - 1) + 0.9 * (radius(shell) - radius(shell - 1));
            const double st = b_over_r, ct = std::sqrt(1 - st * st);
            for (double sign : {-1.0, 1.0}) {
              particle(4, kp, eke, 0, 0, r, st, 0, sign * ct);
              ASSERT_EQ(parnuc.isfnuc(4), shell);
              ASSERT_FALSE(select(4));
              EXPECT_FALSE(potart.ltrart);
              EXPECT_LE(nwisel_state.bins, most_bins);
              const bool out = nucge2.bimpct > nucpot.radeff;
              const auto& p = parnuc;
              const double c = out ? (st * p.pxnucl(4) + sign * ct * p.pznucl(4)) / p.pnucl(4)
                                   : st * nucsfx.ucursf + sign * ct * nucsfx.wcursf;
              EXPECT_GT(c, 0.95) << (out ? "left" : "collided");
            }
          }
        }
      }
    }
  }
}

// A slow pion in oxygen whose nucleons that could absorb it are all gone (neutrons for a
// positive, protons for a negative pion), standing below its mass at its place, is moved at
// random in search of an allowed radius.  Fifty or two hundred MeV below its mass it lies below
// the bottom of its well (some 30 MeV deep) at every radius and outside: no move can end, so the
// event is marked for resampling at once, with a note on the error unit, instead of moving it
// without end.  Two MeV below its mass the well takes it and the
// selection goes on.
TEST_F(NextInteraction, BoundPionWithoutAnAllowedPointResamplesTheEvent) {
  test::Saved<Cmblnc> cb{cmblnc};
  struct Case {
    int kp;         // pion: 13 positive, 14 negative
    double eke;     // kinetic energy below the mass, GeV
    double r;       // radius of its place, fm
    bool resampled; // no radius takes it
  };
  const Case cases[] = {{13, -0.05, 3.0, true}, {14, -0.05, 3.0, true},   {13, -0.2, 1.0, true},
                        {14, -0.2, 1.0, true},  {13, -0.002, 3.0, false}, {14, -0.002, 3.0, false}};
  int notes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pion " << c.kp << " eke " << c.eke << " r " << c.r);
    nucleus(16, 8);
    particle(5, c.kp, c.eke, 0.6 * c.r, 0.0, 0.8 * c.r, 1, 0, 0);
    parnuc.ennuc(5) = part.am(c.kp) + c.eke;
    const int gone = c.kp == 13 ? 2 : 1;
    auto& lv = nuclev;
    for (int l = 1; l <= lv.navnuc(gone, 2); ++l) lv.jusnuc(l, gone, 2) = lv.inuclv(2);
    lv.nacnuc(gone, 2) = 0;
    lv.rusnuc(gone, 2) = 5e-16;
    cmblnc.lresmp = false;
    bool ltrppd = false;
    nwisel(5, false, ltrppd, 0.0);
    EXPECT_TRUE(nwisel_state.lprblm);
    EXPECT_EQ(cmblnc.lresmp, c.resampled);
    EXPECT_FALSE(ltrppd);
    if (c.resampled) {
      EXPECT_EQ(nwisel_state.moves, 0);
      EXPECT_EQ(nucgeo.ntargt(2), -1000); // no collision chosen
      ++notes;
    }
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  const std::string note =
      " *** Nwisel: no allowed point for a bound particle, the event is resampled ***";
  int found = 0;
  for (auto at = err.find(note); at != std::string::npos; at = err.find(note, at + 1)) ++found;
  EXPECT_EQ(found, notes) << err;
}

} // namespace
} // namespace voran
