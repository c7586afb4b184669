#include "nuclear/nucleon_shell_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nuclear/nucleon_potential.hpp"
#include "particles/particles.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kS = 2;
constexpr int kMr = 3, kMv = 5, kMc = 7, kNs = 4; // interior, potential and Coulomb shells

// Shell tables of a small nucleus (Z = 6, A = 12), laid out as in the storage pool: three
// interior shells, two tail shells whose densities fade out (the last one empty in every
// version), and two more Coulomb shells.
struct Tables {
  std::vector<double> vco = std::vector<double>(kMc);
  std::vector<double> vpo = std::vector<double>(kMv * 2);
  std::vector<double> vpe = std::vector<double>(kMv * 2, 1.0);
  std::vector<double> rho = std::vector<double>(kMv * kNs * 2);
  std::vector<double> rad = std::vector<double>(kMc + 1);
  double sg[2] = {0.0, 0.0};

  double& vpo_(int i, int k) { return vpo[(i - 1) + (k - 1) * kMv]; }
  double& rho_(int i, int j, int k) { return rho[(i - 1) + kMv * ((j - 1) + kNs * (k - 1))]; }

  Tables() {
    const double vp[kMv] = {-0.045, -0.040, -0.030, -0.012, -0.004};
    const double dens[kMv] = {0.085, 0.080, 0.060, 0.020, 0.0};
    for (int i = 1; i <= kMc; ++i) {
      rad[i] = 1.0 * i;
      vco[i - 1] = 0.004 - 0.0003 * i; // falls off outwards
    }
    for (int i = 1; i <= kMv; ++i) {
      vpo_(i, 1) = vp[i - 1] + 0.002;
      vpo_(i, 2) = vp[i - 1];
      for (int j = 1; j <= kNs; ++j) {
        // Folding spreads the density: flatter for the wider versions.
        const double d = i == kMv ? 0.0 : dens[i - 1] * (1.0 - 0.05 * (j - 1)) + 0.002 * (j - 1);
        rho_(i, j, 1) = 0.5 * d;
        rho_(i, j, 2) = 0.5 * d;
      }
    }
  }
  void call() {
    nucvpi(kMr, kMv, kMc, kNs, vco.data(), vpo.data(), vpe.data(), rho.data(), rad.data(), sg);
  }
};

class ShellTables : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    nucpot = Nucpot{};
    incpot = Incpot{};
    nucsft = Nucsft{};
    nucgeo = Nucgeo{};
    currpt = Currpt{};
    currpt.iptcur = kS;
    for (int k = 1; k <= 2; ++k) {
      nucsft.bnvpsf(k, kS) = 0.008;
      nucpot.vpedge(k, kS) = -0.012;
      nucpot.tmedge(k, kS) = 0.9;
    }
    nucsft.v0ccou(kS) = 0.0028;
    nucgeo.radtot(kS) = 3.2;
    nucge3.bndnuc = nucge3.bndpot = 0.008;
    nucge2.radpro = 0.8;
  }
  void TearDown() override { reset_particle_tables(); }
  // Sum over the potential shells of a density times the shell volume.
  static double content(const Tables& t, int m) {
    double s = 0;
    for (int i = 1; i <= kMv; ++i)
      s += nucpot.rhoeff(i, m) * 4.1887902047863905 *
           (std::pow(t.rad[i], 3) - std::pow(t.rad[i - 1], 3));
    return s;
  }
  Saved<Nucpot> np_{nucpot};
  Saved<Incpot> ip_{incpot};
  Saved<Nucsft> ns_{nucsft};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Currpt> cp_{currpt};
  Saved<Nucge2> g2_{nucge2};
  Saved<Nucge3> g3_{nucge3};
};

TEST_F(ShellTables, WithoutFoldingThePotentialEndsAtTheRadius) {
  Tables t;
  incpot.lrhfl2(kS) = false;
  currpt.ibcur = 12, currpt.ichcur = 6, currpt.abcur = 12, currpt.zzcur = 6;
  for (int kprin : {1, 8}) {
    const int k = kprin == 1 ? 1 : 2;
    nucge3.kprin = kprin;
    nucge2.ekecon = 0.05;
    nucpot.rmseff.fill(-7.0);
    t.call();
    // Unfolded densities, no folding radius, no renormalisation.
    for (int i = 1; i <= kMv; ++i) {
      EXPECT_EQ(nucpot.rhoeff(i, 1), t.rho_(i, 1, 1));
      EXPECT_EQ(nucpot.rhoeff(i, 2), t.rho_(i, 1, 2));
      EXPECT_EQ(nucpot.rmseff(i), -7.0);
    }
    EXPECT_EQ(incpot.mesfbn, kMr);
    EXPECT_EQ(nucpot.radeff, 3.2);
    // Edge value with the energy dependence at the edge and the edge effective mass; the
    // energy above the Fermi level is the kinetic energy plus the binding.
    const double e = 0.058;
    const double rtmhlp = e * e / (0.02 * 0.02 + e * e);
    const double vc = k == 1 ? 0.0028 : 0.0;
    const double f = fednuc(k, e, std::max(0.012 - 0.008 - vc, 0.0), vc);
    EXPECT_NEAR(nucpot.vprnuc, -0.012 * f * (1 - rtmhlp + rtmhlp * 0.9), 1e-15);
    // Outside the radius: the Coulomb potential alone for protons, nothing for neutrons.
    for (int i = kMr + 1; i <= kMc; ++i)
      EXPECT_EQ(nucpot.vptbpr(i), k == 1 ? t.vco[i - 1] : 0.0) << i;
    EXPECT_EQ(nucpot.vptbpr(0), nucpot.vptbpr(1));
    EXPECT_EQ(nucpot.vptbpr(kMc + 1), 0.0);
    // The barrier: the largest positive outer potential, at its first shell.
    if (k == 1) {
      EXPECT_EQ(nucsft.ivcomx(kS), kMr + 1);
      EXPECT_EQ(nucsft.vcoumx(kS), t.vco[kMr]);
    } else {
      EXPECT_EQ(nucsft.ivcomx(kS), kMc);
      EXPECT_EQ(nucsft.vcoumx(kS), 0.0);
    }
  }
}

TEST_F(ShellTables, AtTheFermiLevelTheTabulatedPotentialIsSeen) {
  // A neutron with next to no energy above the Fermi level sees the tabulated potential; at
  // higher energy every interior shell is scaled by the same energy factor.
  Tables t;
  incpot.lrhfl2(kS) = false;
  nucge3.kprin = 8;
  nucge3.bndnuc = 0.0; // energy above the Fermi level = ekecon
  nucge3.bndpot = 0.006;
  nucge2.ekecon = 1e-12;
  t.call();
  EXPECT_NEAR(nucpot.bnddff, 0.002, 1e-17);
  for (int i = 1; i <= kMr; ++i) EXPECT_NEAR(nucpot.vptbpr(i), t.vpo_(i, 2) + 0.002, 1e-12);
  nucge2.ekecon = 0.1;
  t.call();
  const double f = (nucpot.vptbpr(1) - 0.002) / t.vpo_(1, 2);
  EXPECT_NEAR(f, -0.1 + 1.1 * std::exp(-0.1 / 0.16), 1e-14);
  for (int i = 2; i <= kMr; ++i) EXPECT_NEAR(nucpot.vptbpr(i) - 0.002, f * t.vpo_(i, 2), 1e-15);
  // Local momentum squared from the local kinetic energy.
  for (int i = 1; i <= kMr; ++i) {
    const double tl = 0.1 - nucpot.vptbpr(i);
    EXPECT_NEAR(nucpot.ppreff(i), (2 * part.am(8) + tl) * tl, 1e-14);
  }
}

TEST_F(ShellTables, FoldingEndsThePotentialWhereTheDensityVanishes) {
  Tables t;
  currpt.ibcur = 12, currpt.ichcur = 6, currpt.abcur = 12, currpt.zzcur = 6;
  nucge3.kprin = 1;
  nucge2.ekecon = 0.0005; // too slow to climb over the outermost potential shell
  t.call();
  // The last tail shell is empty in every version: the table ends before it.
  EXPECT_EQ(incpot.mesfbn, kMv - 1);
  EXPECT_EQ(nucpot.radeff, t.rad[kMv - 1]);
  EXPECT_NEAR(nucpot.vprnuc, nucpot.vptbpr(kMv - 1) - t.vco[kMv - 2], 1e-17);
  // No local momentum where the potential exceeds the energy: the widest folding there.
  ASSERT_GT(nucpot.vptbpr(kMv), 0.0005);
  EXPECT_EQ(nucpot.ppreff(kMv), -1.0);
  EXPECT_EQ(nucpot.rmseff(kMv), nucpot.folrms(4));
  EXPECT_GT(nucpot.ppreff(1), 0.0);
  // Folded densities are renormalised to the nucleus's charge and neutron number.
  EXPECT_NEAR(content(t, 1), 6.0, 1e-10);
  EXPECT_NEAR(content(t, 2), 6.0, 1e-10);
  // Without a nucleus set the densities keep their folded values.
  currpt = Currpt{};
  currpt.iptcur = kS;
  t.call();
  EXPECT_GT(std::fabs(content(t, 1) - 6.0), 1e-3);
}

TEST_F(ShellTables, CrossSectionFoldingFollowsTheComposition) {
  // Folding by the cross section alone: rms radius sqrt(sigma / 2 pi), the cross section taken
  // over from the previous shell's composition.
  Tables t;
  incpot.lrhfl2(kS) = false;
  nucge3.kprin = 8;
  nucge2.ekecon = 0.2;
  // Shell 1 (the centre) has equal proton and neutron densities; shell 2 is neutron rich.
  for (int j = 1; j <= kNs; ++j) t.rho_(2, j, 1) *= 0.5;
  const double rms2 = 0.875 * 0.875;
  t.sg[0] = t.sg[1] = 2 * M_PI * rms2; // the second folding radius: exactly its version
  t.call();
  EXPECT_NEAR(nucpot.rmseff(1), 0.875, 1e-15);
  for (int m = 1; m <= 2; ++m) EXPECT_NEAR(nucpot.rhoeff(1, m), t.rho_(1, 2, m), 1e-15);
  t.sg[0] = 2.0, t.sg[1] = 6.0;
  t.call();
  const double r4 = std::sqrt(4.0 / (2 * M_PI));
  EXPECT_NEAR(nucpot.rmseff(1), r4, 1e-15);
  EXPECT_NEAR(nucpot.rmseff(2), r4, 1e-15);
  // Shell 3 uses the cross section of shell 2's folded, neutron-rich composition.
  const double rp = nucpot.rhoeff(2, 1), rn = nucpot.rhoeff(2, 2);
  EXPECT_NEAR(nucpot.rmseff(3), std::sqrt((2.0 * rp + 6.0 * rn) / (rp + rn) / (2 * M_PI)), 1e-14);
  EXPECT_GT(nucpot.rmseff(3), r4);
}

TEST_F(ShellTables, TablesBeyondTheLimitsStop) {
  Tables t;
  nucge3.kprin = 8;
  auto reason = [&](int mr, int mv, int mc, int ns) {
    testing::internal::CaptureStdout();
    try {
      nucvpi(mr, mv, mc, ns, t.vco.data(), t.vpo.data(), t.vpe.data(), t.rho.data(), t.rad.data(),
             t.sg);
    } catch (const rt::Stop& s) { EXPECT_NE(s.status, rt::kExitOk); }
    return testing::internal::GetCapturedStdout();
  };
  EXPECT_NE(reason(3, 5, 50, 4).find("SHELL COUNTS"), std::string::npos);
  EXPECT_NE(reason(6, 5, 7, 4).find("SHELL COUNTS"), std::string::npos);
  EXPECT_NE(reason(3, 5, 7, 1).find("RHOSFT"), std::string::npos);
}

} // namespace
} // namespace voran
