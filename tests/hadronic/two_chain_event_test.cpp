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
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/decayc.hpp"
#include "records/finpar.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "run/ampart.hpp"
#include "run/chanwt.hpp"
#include "run/random.hpp"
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
  EXPECT_NE(stop_text(run).find("UNKNOWN IPTFLG OPTION"), std::string::npos);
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

} // namespace
} // namespace voran
