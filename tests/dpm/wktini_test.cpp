// Set-up of the photon/hadron generator for collisions of nuclei: the sides it is given, the
// highest c.m. energy that the Fermi motion of both nuclei allows, and the extra parton
// densities of kaons and hyperons.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_init.hpp"
#include "dpm/kinematics.hpp"
#include "dpm_cards.hpp"
#include "photohadron/photohadron.hpp"
#include "photohadron/photohadron_support.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/pogcms.hpp"
#include "records/pomdls.hpp"

namespace voran {
namespace {

class DpmPhotohadronSetup : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
    double epn = 0, ppn = 0;
    dt_defaul(epn, ppn);
  }
  void TearDown() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
  }
  static void system(int ip, int ipz, int it, int itz, int ijproj, double ecm) {
    Dtprta& p = dtprta;
    p.ip = ip;
    p.ipz = ipz;
    p.it = it;
    p.itz = itz;
    p.ijproj = ijproj;
    p.ijtarg = 1;
    double e = 0, pl = 0, s = ecm;
    dt_ltini(ijproj, 1, e, pl, s, 1);
  }
  // The largest Fermi momentum of a nucleus (the heavier of its proton and neutron gases).
  static double fermi(int a, int z) {
    const double s = 0.4 * 0.55;
    return std::max(s * std::pow(double(z) / a, 0.333333),
                    s * std::pow(double(a - z) / a, 0.33333));
  }
};

TEST_F(DpmPhotohadronSetup, NucleiAreRepresentedByProtonsUpToTheFermiBoostedEnergy) {
  struct Case {
    double umo, f;
  };
  for (const Case c : {Case{200.0, 1.5}, Case{2.0e5, 5.0}}) {
    dt_wktini_reset();
    system(208, 82, 208, 82, 1, c.umo);
    const auto lines = test::dpm_printed([] { dt_wktini(); });
    const Pogcms& g = pogcms;
    EXPECT_EQ(g.ifpap(1), 2212);
    EXPECT_EQ(g.ifpap(2), 2212);
    EXPECT_EQ(g.ifpab(1), 1);
    EXPECT_NEAR(g.pmass(2), dtpart.aam(1), 1e-5);
    // The invariant mass of a projectile nucleon moving forward with f times the Fermi
    // momentum in its nucleus and a target nucleon moving backward in its own, computed in
    // the target rest frame.
    const double m = dtpart.aam(1), pf = c.f * fermi(208, 82);
    const double e0 = std::sqrt(pf * pf + m * m);
    const double ga = dtltra.galab, bg = dtltra.bglab;
    const double e1 = ga * e0 + bg * pf, p1 = bg * e0 + ga * pf;
    const double e2 = e0, p2 = -pf;
    const double ecm = std::sqrt((e1 + e2) * (e1 + e2) - (p1 + p2) * (p1 + p2));
    EXPECT_GT(ecm, c.umo);
    EXPECT_NEAR(g.ecm, ecm, 1e-6 * ecm) << c.umo;
    // The first call prints the set-up; the c.m. energy is on it.
    EXPECT_TRUE(
        test::has_line(lines, " DT_WKTINI:    WINTOR initialized for projectile A,Z = 208,82"));
    EXPECT_TRUE(test::has_line(lines, " E_cm = "));
    // The unitarisation switch for nuclei is off afterwards.
    EXPECT_EQ(pomdls.iswmdl(30), 0);
  }
}

TEST_F(DpmPhotohadronSetup, AVirtualPhotonKeepsItsMassOnTheBeamAxis) {
  dtgpro.virt = 1.0;
  system(1, 1, 1, 1, 7, 50.0);
  test::dpm_printed([] { dt_wktini(); });
  EXPECT_EQ(pogcms.ifpap(1), 22);
  EXPECT_NEAR(pogcms.pmass(1), -1.0, 1e-9);
  EXPECT_NEAR(pogcms.pvirt(1), 1.0, 1e-9);
  EXPECT_EQ(pogcms.ifpap(2), 2212);
}

TEST_F(DpmPhotohadronSetup, AnElectronIsARealPhotonAndTheShadowingSwitchIsPutBack) {
  dtgpro.virt = 4.0;
  dtvdmp.ishad(2) = 1;
  pomdls.ipamdl(13) = 0;
  system(1, 1, 12, 6, 3, 50.0);
  test::dpm_printed([] { dt_wktini(); });
  EXPECT_EQ(pogcms.ifpap(1), 22);
  EXPECT_EQ(pogcms.pmass(1), 0.0);
  EXPECT_EQ(pomdls.ipamdl(13), 0);
}

TEST_F(DpmPhotohadronSetup, HostTablesAddPartonDensitiesForKaonsAndHyperons) {
  dtglgp.ioglb = 100;
  system(12, 6, 12, 6, 1, 100.0);
  const auto lines = test::dpm_printed([] { dt_wktini(); });
  // Every kaon takes set (5, 2), every hyperon (5, 6), in the generator's own registry.
  struct Want {
    int pdg, ipar, iset;
  };
  for (const Want w : {Want{130, 5, 2}, Want{321, 5, 2}, Want{-321, 5, 2}, Want{310, 5, 2},
                       Want{311, 5, 2}, Want{-311, 5, 2}, Want{3122, 5, 6}, Want{-3122, 5, 6},
                       Want{3112, 5, 6}, Want{3222, 5, 6}, Want{3212, 5, 6}}) {
    int ityp = 0, ipar = 0, iset = 0, iext = 0, ipaval = 0;
    wkt_setpdf(w.pdg, ityp, ipar, iset, iext, ipaval, 1);
    EXPECT_EQ(ipar, w.ipar) << w.pdg;
    EXPECT_EQ(iset, w.iset) << w.pdg;
  }
  for (const char* name : {"K0L", "K+", "K-", "K0S", "K0", "AK0"}) {
    bool found = false;
    for (const auto& l : lines)
      if (l.size() >= 21 && l.substr(13, 8) == rt::FixedString<8>(name).view() &&
          l.find("     5     2") != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << name;
  }
  for (const char* name : {"LAM", "ALAM", "SIGM-", "SIGM+", "SIGM0"}) {
    bool found = false;
    for (const auto& l : lines)
      if (l.size() >= 21 && l.substr(13, 8) == rt::FixedString<8>(name).view() &&
          l.find("     5     6") != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << name;
  }
  // A second call prints no set-up.
  const auto again = test::dpm_printed([] { dt_wktini(); });
  EXPECT_FALSE(test::has_line(again, "WINTOR initialized"));
}

} // namespace
} // namespace voran
