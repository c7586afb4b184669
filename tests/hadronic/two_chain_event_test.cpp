// Two-chain hadron-hadron events: conservation over many events of several collisions and
// energies, the centre-of-mass list of the primary hadrons, the forward-backward symmetry of
// identical particles, the laboratory frame, the option stops; the hard-scattering weight and
// angle; the chain hadronisation entry and its low-mass branch; the chain placement and the
// mass ordering.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/decayc.hpp"
#include "records/finpar.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class TwoChainEvents : public test::TempDirTest {
protected:
  test::Saved<Inpdat> inpdat_{inpdat};
  test::Saved<Chncmm> chncmm_{chncmm};
  test::Saved<Hrsccm> hrsccm_{hrsccm};
  test::Saved<Cmblnc> cmblnc_{cmblnc};
  test::Saved<Parevt> parevt_{parevt};
  test::Saved<Decayc> decayc_{decayc};
  void SetUp() override {
    TempDirTest::SetUp();
    decayc = Decayc();
    chanwt(); // cumulative channel weights, as at start-up
    inpdat = Inpdat();
    chncmm = Chncmm();
    heegdf();
    hdrini();
    ampart_reset();
    lmchin_reset();
    lmchin();
    cmblnc = Cmblnc{};
    cmsres.nres = 0;
    fl64in(4242, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    TempDirTest::TearDown();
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
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return message + "\n" + slurp("fort.11") + slurp("fort.15");
  }
  static double mass(int k) { return part.am(k); }
  static double pcm(double s, double m1, double m2) {
    return std::sqrt((s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2)) / (4 * s));
  }
};

struct Collision {
  const char* name;
  int kp, kt;
};
constexpr Collision kCollisions[] = {
    {"p p", 1, 1}, {"pi- p", 14, 1}, {"K+ p", 15, 1}, {"pbar p", 2, 1}};

TEST_F(TwoChainEvents, ConservationAndCentreOfMassList) {
  for (const Collision& c : kCollisions) {
    for (double rs : {5.0, 20.0, 200.0}) {
      int resampled = 0, nprod = 0;
      const int n = 10000;
      for (int ev = 0; ev < n; ++ev) {
        cmblnc.lresmp = false;
        cmsres.nres = 0;
        int nhad = 0;
        const double p = pcm(rs * rs, mass(c.kp), mass(c.kt));
        hdhdev(nhad, c.kp, c.kt, p, std::sqrt(p * p + mass(c.kp) * mass(c.kp)), rs, 0.0, false,
               true, true);
        if (cmblnc.lresmp) {
          ++resampled;
          continue;
        }
        ASSERT_GE(nhad, 2);
        nprod += nhad;
        int q = 0, b = 0;
        double e = 0, px = 0, py = 0, pz = 0;
        for (int i = 1; i <= nhad; ++i) {
          q += hadpar.ichh(i);
          b += hadpar.ibarh(i);
          e += hadpar.heph(i);
          px += hadpar.pxh(i);
          py += hadpar.pyh(i);
          pz += hadpar.pzh(i);
        }
        ASSERT_EQ(q, part.ich(c.kp) + part.ich(c.kt)) << c.name << " " << rs;
        ASSERT_EQ(b, part.ibar(c.kp) + part.ibar(c.kt)) << c.name << " " << rs;
        ASSERT_NEAR(e, rs, 1e-9 * rs) << c.name << " " << rs;
        ASSERT_NEAR(px, 0.0, 1e-9 * 2 * rs);
        ASSERT_NEAR(py, 0.0, 1e-9 * 2 * rs);
        ASSERT_NEAR(pz, 0.0, 1e-9 * 2 * rs);
        // The primary hadrons of both chains, undecayed, also conserve everything.
        ASSERT_EQ(cmsres.nres, cmsres.nres1 + cmsres.nres2);
        int qr = 0;
        double er = 0;
        for (int j = 1; j <= cmsres.nres; ++j) {
          ASSERT_EQ(cmsres.ichnr(3, j), j);
          qr += cmsres.ichr(j);
          er += cmsres.her(j);
        }
        ASSERT_EQ(qr, q);
        ASSERT_NEAR(er, rs, 1e-9 * rs);
      }
      EXPECT_LT(resampled, n / 100) << c.name << " " << rs;
      EXPECT_GT(nprod, 2 * n) << c.name << " " << rs;
    }
  }
}

TEST_F(TwoChainEvents, IdenticalParticlesAreForwardBackwardSymmetric) {
  // Rapidity of pi+ in p p at 20 GeV, forward against backward bins.
  const int nb = 10;
  std::vector<double> fwd(nb, 0.0), bwd(nb, 0.0);
  const double rs = 20.0, p = pcm(rs * rs, mass(1), mass(1));
  for (int ev = 0; ev < 10000; ++ev) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    hdhdev(nhad, 1, 1, p, std::sqrt(p * p + mass(1) * mass(1)), rs, 0.0, false, true, true);
    if (cmblnc.lresmp) continue;
    for (int i = 1; i <= nhad; ++i) {
      if (hadpar.nreh(i) != 13) continue;
      const double y =
          0.5 * std::log((hadpar.heph(i) + hadpar.pzh(i)) / (hadpar.heph(i) - hadpar.pzh(i)));
      const int k = std::min(nb - 1, static_cast<int>(std::fabs(y) / 0.4));
      (y > 0 ? fwd : bwd)[k] += 1;
    }
  }
  double chi2 = 0;
  int dof = 0;
  for (int k = 0; k < nb; ++k) {
    if (fwd[k] + bwd[k] < 10) continue;
    chi2 += (fwd[k] - bwd[k]) * (fwd[k] - bwd[k]) / (fwd[k] + bwd[k]);
    ++dof;
  }
  ASSERT_GT(dof, 5);
  EXPECT_LT(chi2, dof + 4 * std::sqrt(2.0 * dof)); // about 1e-3 above the mean
  // A pi- projectile keeps its leading negative charge forward.
  double qf = 0;
  const double pm = pcm(rs * rs, mass(14), mass(1));
  for (int ev = 0; ev < 2000; ++ev) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    hdhdev(nhad, 14, 1, pm, std::sqrt(pm * pm + mass(14) * mass(14)), rs, 0.0, false, true, true);
    if (cmblnc.lresmp) continue;
    for (int i = 1; i <= nhad; ++i)
      if (hadpar.pzh(i) > 0) qf += hadpar.ichh(i);
  }
  EXPECT_LT(qf / 2000, -0.3);
}

TEST_F(TwoChainEvents, LaboratoryFrame) {
  const double plab = 200.0;
  const double e = std::sqrt(plab * plab + mass(1) * mass(1));
  const double rs = std::sqrt(2 * mass(1) * mass(1) + 2 * mass(1) * e);
  for (int ev = 0; ev < 500; ++ev) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    hdhdev(nhad, 1, 1, plab, e, rs, 0.0, true, true, true);
    if (cmblnc.lresmp) continue;
    double es = 0, pz = 0;
    for (int i = 1; i <= nhad; ++i) {
      es += hadpar.heph(i);
      pz += hadpar.pzh(i);
    }
    ASSERT_NEAR(es, e + mass(1), 1e-9 * (e + mass(1)));
    ASSERT_NEAR(pz, plab, 1e-9 * (rs + plab));
  }
}

TEST_F(TwoChainEvents, UnavailableOptionsStop) {
  const double rs = 20.0, p = pcm(rs * rs, mass(1), mass(1));
  auto run = [&] {
    int nhad = 0;
    hdhdev(nhad, 1, 1, p, std::sqrt(p * p + mass(1) * mass(1)), rs, 0.0, false, true, true);
  };
  inpdat.itchbj = 2;
  hrsccm.ifhrsc = 0;
  EXPECT_NE(stop_text(run).find(" STOP:HDHDEV-ITCHBJ-OPTION-NOT-YET-IMPLEMENTED"),
            std::string::npos);
  inpdat.itchbj = 0;
  hrsccm.ifhrsc = 1;
  inpdat.iptkxv = 81;
  EXPECT_NE(
      stop_text(run).find(" Abort called from HDHDEV reason UNKNOWN IPTFLG OPTION Run stopped!"),
      std::string::npos);
}

TEST_F(TwoChainEvents, HardScatteringWeightAndAngle) {
  hrsccm.ifhrsc = 1;
  EXPECT_EQ(prhrsc(1e-7, 1.0, 1.0, 1.0, 1.0, 20.0), 0.0);
  const double p = prhrsc(2.0, 1.0, 0.0, 1.0, 1.0, 20.0);
  EXPECT_GT(p, 0.0);
  EXPECT_LT(p, 1.0);
  // The hard weight against the soft probability 1 - 3 exp(-2) below p = 1 for b p = 2.
  const Hrsccm& h = hrsccm;
  const double pa2 = h.pahrsc * h.pahrsc, pj2 = h.pjhrsc * h.pjhrsc;
  const double e = 2 * (2.0 / h.pahrsc) * (2.0 / h.pahrsc) * std::exp(-2.0 * h.pjhrsc) *
                   (pj2 + pa2) * (pj2 + pa2) / (pa2 + 4);
  EXPECT_NEAR(p, e / (1 - 3 * std::exp(-2.0) + e), 1e-14);
  // A suppression digit outside 0..4 aborts only with a suppression exponent.
  hrsccm.ifhrsc = 5001;
  hrsccm.xehrsc = 0.0;
  EXPECT_NEAR(prhrsc(2.0, 1.0, 0.0, 1.0, 1.0, 20.0), p, 1e-15);
  hrsccm.xehrsc = 1.0;
  EXPECT_NE(stop_text([] { prhrsc(2.0, 1.0, 0.0, 1.0, 1.0, 20.0); }).find("UNKNOWN OPTION"),
            std::string::npos);
  // sin^2(theta/2) follows 1/(s + c/4)^2 on [0, 1]: its cumulative s (4 + c)/(c + 4 s).
  const double c = 0.3;
  const int n = 20000;
  int below = 0;
  for (int i = 0; i < n; ++i) below += s2scrh(c) < 0.1;
  const double f = 0.1 * (4 + c) / (c + 0.4);
  EXPECT_NEAR(static_cast<double>(below) / n, f, 4 * std::sqrt(f * (1 - f) / n));
}

TEST_F(TwoChainEvents, MassOrdering) {
  double a = 3, b = 1, c = 2;
  int ia = 1, ib = 2, ic = 3;
  mordin(a, b, c, ia, ib, ic);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(ia, 2);
  EXPECT_EQ(ib, 3);
  EXPECT_EQ(ic, 1);
  a = 2, b = 2, c = 1, ia = 1, ib = 2, ic = 3;
  mordin(a, b, c, ia, ib, ic);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(ia, 3);
  EXPECT_EQ(ib, 2);
  EXPECT_EQ(ic, 1);
}

// ---- The chain hadronisation entry ----

struct Kept {
  std::vector<double> px, py, pz, e;
  std::vector<int> k;
};
Kept keep_finpar(int n) {
  Kept r;
  for (int i = 1; i <= n; ++i) {
    r.px.push_back(finpar.pxf(i));
    r.py.push_back(finpar.pyf(i));
    r.pz.push_back(finpar.pzf(i));
    r.e.push_back(finpar.hef(i));
    r.k.push_back(finpar.nref(i));
  }
  return r;
}

TEST_F(TwoChainEvents, EntryTurnsReversedChainsBack) {
  struct Case {
    int a[4], b[4];
    double m;
    int ilw;
  };
  // Each pair is one chain given in both orders: the second comes back mirrored in z.
  const Case cases[] = {{{1, 0, -1, 0}, {-1, 0, 1, 0}, 6.0, -1},
                        {{1, 0, 1, 2}, {1, 2, 1, 0}, 8.0, -1},
                        {{1, 0, 1, 2}, {1, 2, 1, 0}, 1.7, 1},
                        {{2, 0, -1, 0}, {-1, 0, 2, 0}, 1.1, 1}};
  for (const Case& c : cases) {
    for (int rep = 0; rep < 20; ++rep) {
      fl64in(100 + rep, 0, 0, 0);
      int n1 = 0, n2 = 0, it = 0;
      cmblnc.lresmp = false;
      clkxvt(n1, c.a[0], c.a[1], c.a[2], c.a[3], true, true, true, true, c.m, false, false, it, 0.0,
             0.0, c.ilw);
      ASSERT_FALSE(cmblnc.lresmp);
      const Kept k1 = keep_finpar(n1);
      fl64in(100 + rep, 0, 0, 0);
      clkxvt(n2, c.b[0], c.b[1], c.b[2], c.b[3], true, true, true, true, c.m, false, false, it, 0.0,
             0.0, c.ilw);
      ASSERT_EQ(n1, n2);
      for (int i = 1; i <= n2; ++i) {
        EXPECT_EQ(finpar.nref(i), k1.k[i - 1]);
        EXPECT_EQ(finpar.pxf(i), k1.px[i - 1]);
        EXPECT_EQ(finpar.pzf(i), -k1.pz[i - 1]);
      }
      if (c.ilw > 0) {
        EXPECT_LT(finpar.ichnf(1, 1), -9999); // broken up as a low-mass chain
      }
    }
  }
}

TEST_F(TwoChainEvents, EntryWithoutTransformationTouchesNothingElse) {
  cmsres.nres = 5;
  auxpar.pxa(1) = 1.25;
  auxpar.nrea(1) = 77;
  cmblnc.lresmp = false;
  int n = 0, ichtau = 9;
  clkxvt(n, 1, 0, -1, 0, true, true, true, true, 5.0, false, true, ichtau, 0.0, 0.0, 0);
  EXPECT_GT(n, 1);
  EXPECT_EQ(ichtau, 0);
  EXPECT_EQ(cmsres.nres, 5);
  EXPECT_EQ(auxpar.pxa(1), 1.25);
  EXPECT_EQ(auxpar.nrea(1), 77);
  EXPECT_FALSE(cmblnc.lresmp);
}

TEST_F(TwoChainEvents, EntryTiltStaysInTheForwardHemisphere) {
  // The primary hadrons in cmsres are the chain-frame hadrons turned by the tilt: solve for it.
  int tilted = 0;
  for (int rep = 0; rep < 300; ++rep) {
    fl64in(700 + rep, 0, 0, 0);
    int n = 0, it = 0;
    cmblnc.lresmp = false;
    clkxvt(n, 1, 0, -1, 0, true, true, true, true, 1.4, false, false, it, 0.0, 0.0, -1);
    const Kept k = keep_finpar(n);
    fl64in(700 + rep, 0, 0, 0);
    cmsres.nres = 0;
    clkxvt(n, 1, 0, -1, 0, true, true, true, true, 1.4, true, true, it, 0.0, 0.0, -1);
    if (cmblnc.lresmp || k.k.size() < 2) continue;
    ASSERT_EQ(cmsres.nres, static_cast<int>(k.k.size()));
    // pz' = pz cos - px sin for the first two hadrons.
    const double a11 = k.pz[0], a12 = -k.px[0], a21 = k.pz[1], a22 = -k.px[1];
    const double det = a11 * a22 - a12 * a21;
    if (std::fabs(det) < 1e-6) continue;
    const double c = (cmsres.pzr(1) * a22 - a12 * cmsres.pzr(2)) / det;
    const double s = (a11 * cmsres.pzr(2) - a21 * cmsres.pzr(1)) / det;
    EXPECT_NEAR(c * c + s * s, 1.0, 1e-8);
    EXPECT_GE(c, 0.0);
    EXPECT_LE(s, 1.0 + 1e-12);
    if (s > 1e-3) ++tilted;
  }
  EXPECT_GT(tilted, 100);
}

TEST_F(TwoChainEvents, EntryStopsOnImpossibleEnds) {
  struct Case {
    int f1, f2, b1, b2;
    const char* label;
  };
  const Case cases[] = {{1, 2, 1, 1, "CLKXVT_ISQ_6"},
                        {-1, -2, -1, -1, "CLKXVT_IREVER"},
                        {0, 0, 1, 0, "CLKXVT_IQRK1"},
                        {1, 0, 2, 0, "CLKXVT_ISQ_2"}};
  for (const Case& c : cases) {
    const std::string t = stop_text([&] {
      int n = 0, it = 0;
      clkxvt(n, c.f1, c.f2, c.b1, c.b2, true, true, true, true, 5.0, false, false, it, 0, 0, -1);
    });
    EXPECT_NE(t.find(c.label), std::string::npos) << t;
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
}

TEST_F(TwoChainEvents, ChainPlacement) {
  // Three hadrons of a chain at rest with total energy M.
  finpar.pxf(1) = 0.3, finpar.pyf(1) = 0.1, finpar.pzf(1) = 0.5;
  finpar.pxf(2) = -0.2, finpar.pyf(2) = 0.2, finpar.pzf(2) = -0.4;
  finpar.pxf(3) = -0.1, finpar.pyf(3) = -0.3, finpar.pzf(3) = -0.1;
  double esum = 0;
  for (int i = 1; i <= 3; ++i) {
    finpar.amf(i) = 0.13957;
    const double p2 = finpar.pxf(i) * finpar.pxf(i) + finpar.pyf(i) * finpar.pyf(i) +
                      finpar.pzf(i) * finpar.pzf(i);
    finpar.hef(i) = std::sqrt(p2 + finpar.amf(i) * finpar.amf(i));
    esum += finpar.hef(i);
  }
  const double mc = esum;
  // At rest with its ends along z: nothing changes.
  lrbsch(3, 4, mc, 0, 0, 0, 0, 0, 1.0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(auxpar.pxa(3 + i), finpar.pxf(i), 1e-14);
    EXPECT_NEAR(auxpar.pza(3 + i), finpar.pzf(i), 1e-14);
    EXPECT_NEAR(auxpar.hepa(3 + i), finpar.hef(i), 1e-14);
  }
  // Moving, with a tilted axis: the sums become the chain's four-momentum.
  const double P[3] = {0.4, -0.7, 3.0};
  lrbsch(3, 1, mc, P[0], P[1], P[2], 0.5, -0.2, 2.0);
  double s[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    s[0] += auxpar.pxa(i), s[1] += auxpar.pya(i), s[2] += auxpar.pza(i), s[3] += auxpar.hepa(i);
    const double p2 = auxpar.pxa(i) * auxpar.pxa(i) + auxpar.pya(i) * auxpar.pya(i) +
                      auxpar.pza(i) * auxpar.pza(i);
    EXPECT_NEAR(auxpar.hepa(i) * auxpar.hepa(i) - p2, finpar.amf(i) * finpar.amf(i), 1e-12);
  }
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[c], P[c], 1e-12);
  EXPECT_NEAR(s[3], std::sqrt(mc * mc + P[0] * P[0] + P[1] * P[1] + P[2] * P[2]), 1e-12);
}

TEST_F(TwoChainEvents, OutputListDecays) {
  int n = 0;
  dechad(n, 2);
  EXPECT_EQ(n, 0);
  // A rho0 and a proton: the rho decays into two pions, the proton stays.
  hadpar.nreh(1) = 33, hadpar.amh(1) = 0.77, hadpar.ichh(1) = 0, hadpar.ibarh(1) = 0;
  hadpar.pxh(1) = hadpar.pyh(1) = 0, hadpar.pzh(1) = 1.0;
  hadpar.heph(1) = std::sqrt(1.0 + 0.77 * 0.77);
  hadpar.nreh(2) = 1, hadpar.amh(2) = part.am(1), hadpar.ichh(2) = 1, hadpar.ibarh(2) = 1;
  hadpar.pxh(2) = hadpar.pyh(2) = hadpar.pzh(2) = 0, hadpar.heph(2) = part.am(1);
  n = 2;
  const double e0 = hadpar.heph(1) + hadpar.heph(2);
  dechad(n, 2);
  ASSERT_EQ(n, 3);
  double e = 0, pz = 0;
  int q = 0, protons = 0;
  for (int i = 1; i <= n; ++i) {
    e += hadpar.heph(i), pz += hadpar.pzh(i), q += hadpar.ichh(i);
    protons += hadpar.nreh(i) == 1;
  }
  EXPECT_NEAR(e, e0, 1e-12);
  EXPECT_NEAR(pz, 1.0, 1e-12);
  EXPECT_EQ(q, 1);
  EXPECT_EQ(protons, 1);
}

TEST_F(TwoChainEvents, PartonSystemsConserve) {
  // A u ubar system of 2 GeV and a proton, and the same system against a u u d system of
  // 1.5 GeV, at sqrt(s) = 20 GeV in the centre of mass; the partons share their side's
  // momentum 0.6 : 0.4 (0.5 : 0.3 : 0.2 for three).
  const double rs = 20.0;
  const double mp = 2.0;
  for (int kind = 0; kind < 2; ++kind) {
    const double mt = kind == 0 ? part.am(1) : 1.5;
    const double ep = (rs * rs + mp * mp - mt * mt) / (2 * rs);
    const double pp = std::sqrt(ep * ep - mp * mp);
    const double et = rs - ep;
    int resampled = 0;
    for (int ev = 0; ev < 2000; ++ev) {
      cmblnc.lresmp = false;
      cmsres.nres = 0;
      int nhad = 0;
      if (kind == 0)
        seavev(nhad, 1, -1, 0, 0.6 * ep, 0.4 * ep, 0.0, 0.6 * pp, 0.4 * pp, 0.0, 1, rs, 0.0, false,
               false, true);
      else
        seasev(nhad, 1, -1, 0, 0.6 * ep, 0.4 * ep, 0.0, 0.6 * pp, 0.4 * pp, 0.0, 2, 1, 1, 0.5 * et,
               0.3 * et, 0.2 * et, -0.5 * pp, -0.3 * pp, -0.2 * pp, rs, 0.0, false, false, true);
      if (cmblnc.lresmp) {
        ++resampled;
        continue;
      }
      int q = 0, b = 0;
      double e = 0, pz = 0;
      for (int i = 1; i <= nhad; ++i) {
        q += hadpar.ichh(i), b += hadpar.ibarh(i);
        e += hadpar.heph(i), pz += hadpar.pzh(i);
      }
      ASSERT_EQ(q, 1);
      ASSERT_EQ(b, 1);
      ASSERT_NEAR(e, rs, 1e-9 * rs);
      ASSERT_NEAR(pz, 0.0, 2e-9 * rs);
    }
    EXPECT_LT(resampled, 40) << kind;
  }
}

TEST_F(TwoChainEvents, IdenticalParticlesAreMirroredInHalfTheEvents) {
  // The first chain holds the projectile's diquark (or its antiquark): unmirrored it mostly
  // moves forward, so the share of events whose first chain moves backward is one half only
  // when identical particles are mirrored at random.
  const double rs = 20.0;
  for (int kp : {1, 14}) {
    const double p = pcm(rs * rs, mass(kp), mass(1));
    int n = 0, back = 0;
    for (int ev = 0; ev < 4000; ++ev) {
      cmblnc.lresmp = false;
      cmsres.nres = 0;
      int nhad = 0;
      hdhdev(nhad, kp, 1, p, std::sqrt(p * p + mass(kp) * mass(kp)), rs, 0.0, false, true, true);
      if (cmblnc.lresmp) continue;
      double pz = 0;
      for (int j = 1; j <= cmsres.nres1; ++j) pz += cmsres.pzr(j);
      ++n;
      back += pz < 0;
    }
    const double f = static_cast<double>(back) / n;
    if (kp == 1)
      EXPECT_NEAR(f, 0.5, 4 * std::sqrt(0.25 / n)); // binomial, four standard deviations
    else
      EXPECT_GT(f, 0.65); // a pion projectile is never mirrored
  }
}

} // namespace
} // namespace voran
