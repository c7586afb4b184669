// Capture of a stopped negative muon in a tabulated carbon nucleus.
#include "cascade/muon_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "records/cmblnc.hpp"
#include "records/incpot.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

class StoppedMuonCapture : public test::CascadeFixture {
protected:
  test::Saved<Rm64cm> rn_{rm64cm};
  test::Saved<Cmblnc> cb_{cmblnc};
  void SetUp() override {
    test::CascadeFixture::SetUp();
    tabulate(12, 6, 1);
    nuclev.nacnuc(1, 2) = nuclev.nacnuc(2, 2) = 6;
    incpot.labvpr = incpot.lncedp = false;
    incpot.linvpi = true;
    nucgii = Nucgii{};
    parnuc.npnuc = 0;
  }
  // A muon at rest in shell 2 with its Coulomb well, captured by a proton alone or with a
  // second nucleon k2.
  static void stopped_muon(int k2, double vwell = -1) {
    const double r = test::shell_middle(2);
    // Nucleons near the Fermi surface, so that the neutron can leave it.
    test::place_nucleon(1, 1, 2, r, 0, 0, 1, 0.98);
    if (k2 != 0) test::place_nucleon(2, k2, 2, r, 0, 1, 0, 0.98);
    const double vc = pool_double(ncsfta.isfcot(2) + 2);
    test::place_projectile(11, 1e-7, vwell >= 0 ? vwell : vc, k2 != 0 ? 2 : 1);
    nucflg.labrst = true;
    resnuc.anow = resnuc.ibres = 12;
    // The capturing nucleus (A, icres + 1) is carbon-12 itself: no capture energy.
    resnuc.znow = 6;
    resnuc.icres = 5;
    resnuc.amnres = 12 * 0.9312389069362119;
    // The interaction's totals leave room for the residual.
    cmblnc.ettot = resnuc.eres + 11.2;
    cmblnc.pxttot = cmblnc.pyttot = cmblnc.pzttot = 0;
  }
  struct Call {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
  };
  static void capture(Call& c) {
    muoabs(c.ikpmx, c.krflin, 0.0, c.erecmn, c.lbimpc, c.icycl, c.nhole, c.nprot, c.nneut, c.npro0,
           c.nneu0, c.ltrnxt);
  }
};

// The 1s binding of the muon around a point nucleus.
TEST_F(StoppedMuonCapture, BindingEnergy) {
  const double mmu = 0.105658389;
  EXPECT_NEAR(muon_binding(1, mmu), 2.8132e-6, 5e-10);
  EXPECT_NEAR(muon_binding(6, mmu), 1.0128e-4, 5e-8);
}

// A single capture leaves neutrino, neutron and photon; a pair capture neutrino, neutron, the
// second nucleon and the photon.  The photon carries B from just inside the outer radius.
TEST_F(StoppedMuonCapture, ProductsAndPhoton) {
  const double b = muon_binding(6, part.am(11));
  const double outer = pool_double(ncsfta.isfrat(2) + ncsfta.mcsfbn(2));
  struct Case {
    int k2;
    int codes[4];
    int n;
    int isctyp;
  } cases[] = {
      {0, {27, 8, 7, 0}, 3, -1101}, {8, {27, 8, 8, 7}, 4, -11018}, {1, {27, 8, 1, 7}, 4, -11011}};
  for (const Case& k : cases) {
    int accepted = 0;
    for (int n = 0; n < 100 && accepted < 5; ++n) {
      parnuc.npnuc = 0;
      nucgii = Nucgii{};
      stopped_muon(k.k2);
      Call c;
      capture(c);
      EXPECT_FALSE(nucflg.labrst);
      if (c.ltrnxt) continue;
      ++accepted;
      ASSERT_EQ(parnuc.npnuc, k.n);
      for (int e = 0; e < k.n; ++e) EXPECT_EQ(parnuc.kpnucl(e + 1), k.codes[e]) << e;
      const int ph = k.n;
      EXPECT_DOUBLE_EQ(parnuc.ennuc(ph), b);
      EXPECT_DOUBLE_EQ(parnuc.pnucl(ph), b);
      EXPECT_EQ(parnuc.rstnuc(ph), 0.999999999999999 * outer);
      EXPECT_NEAR(std::hypot(parnuc.xstnuc(ph), parnuc.ystnuc(ph), parnuc.zstnuc(ph)),
                  0.999999999999999 * outer, 1e-12);
      EXPECT_EQ(parnuc.isfnuc(ph), ncsfta.mcsfbn(2));
      EXPECT_EQ(c.nhole, k.k2 != 0 ? 2 : 1);
      EXPECT_EQ(c.icycl, 1);
      EXPECT_EQ(nucgii.isctyp(1, 2), k.isctyp);
      // A neutron as second nucleon leaves no neutron correlation mark, else 100.
      EXPECT_EQ(parnuc.crrpan(1), k.k2 == 8 ? 0.0 : 100.0);
      // The neutrino is massless.
      EXPECT_NEAR(parnuc.ennuc(1), parnuc.pnucl(1), 1e-12);
    }
    EXPECT_GT(accepted, 0) << k.k2;
  }
}

// With labvpr the neutrino keeps the energy of the two-body split: in the pair's frame it has
// the momentum q = sqrt(s) - E*_n.
TEST_F(StoppedMuonCapture, LabvprLeavesTheNeutrinoUnscaled) {
  incpot.labvpr = true;
  int accepted = 0;
  for (int n = 0; n < 50; ++n) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    stopped_muon(0);
    Call c;
    capture(c);
    if (c.ltrnxt) continue;
    ++accepted;
    const double s = (resnuc.eres - resnuc.ptres) * (resnuc.eres + resnuc.ptres);
    const double rts = std::sqrt(s);
    const double q = rts - (nucdat.amnusq(2) + s) / (2 * rts);
    const double g = resnuc.eres / rts;
    const double estar =
        g * parnuc.ennuc(1) - (resnuc.pxres * parnuc.pxnucl(1) + resnuc.pyres * parnuc.pynucl(1) +
                               resnuc.pzres * parnuc.pznucl(1)) /
                                  rts;
    EXPECT_NEAR(estar, q, 1e-12);
  }
  EXPECT_GT(accepted, 0);
}

// A muon whose binding exceeds its energy in the well is refused at once and changes nothing.
TEST_F(StoppedMuonCapture, BindingAboveTheWellRefuses) {
  const double b = muon_binding(6, part.am(11));
  stopped_muon(0, 0.5 * b);
  parnuc.npnuc = 2;
  const Resnuc r0 = resnuc;
  const Nucge2 g0 = nucge2;
  Call c;
  capture(c);
  EXPECT_TRUE(c.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 2);
  EXPECT_FALSE(nucflg.labrst);
  EXPECT_EQ(resnuc.eres, r0.eres);
  EXPECT_EQ(resnuc.pzres, r0.pzres);
  EXPECT_EQ(resnuc.ptres2, r0.ptres2);
  EXPECT_EQ(nucge2.ekewll, g0.ekewll);
  EXPECT_EQ(nucge2.pprwll, g0.pprwll);
  EXPECT_EQ(nucge2.pzproj, g0.pzproj);
  EXPECT_EQ(nucge2.potinc, g0.potinc);
  EXPECT_EQ(nucgii.nuscin(2), 0);
  EXPECT_EQ(c.icycl, 0);
  // Without labrst the run stops.
  std::string err;
  EXPECT_NE(stop_status([&] { capture(c); }, err), 0);
  EXPECT_NE(err.find(" STOP:MUOABS-NOT-LABRST"), std::string::npos) << err;
}

} // namespace
} // namespace voran
