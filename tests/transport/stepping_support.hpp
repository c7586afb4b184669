// A small geometry and the transport-loop state for the tests of the straight steps, boundary
// crossings, thresholds and processes at rest: every record the loop touches is kept and put
// back, the particle tables carry their real masses, charges and lives, and the random
// generator starts from a fixed seed.
//
// Geometry kSlabs, regions in order:
//   1 BLKHOLE  outside the world box (black hole)
//   2 VAC      the world box -100..100 minus the two slabs (vacuum)
//   3 TGT      slab z in 0..40 (|x|, |y| < 100), iron
//   4 TGT2     slab z in 40..60 (|x|, |y| < 100), carbon
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dedx/dpdx.hpp"
#include "dedx/range_tables.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/tracking_support.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/crytrn.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/evtflg.hpp"
#include "records/flgsco.hpp"
#include "records/fluoxr.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/mgddcm.hpp"
#include "records/mgdsav.hpp"
#include "records/mttbjk.hpp"
#include "records/mulhd.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/stnhcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/scoring_handoffs.hpp"

#include "support/mott_spin.hpp"
#include "support/xsec_tables.hpp"

namespace voran::test {

inline const char* kSlabs = R"(    0    0          Slabs for the transport-loop steps
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP SLAB1  -100.0 100.0 -100.0 100.0 0.0 40.0
RPP SLAB2  -100.0 100.0 -100.0 100.0 40.0 60.0
END
BLKHOLE 5 +BLK -WORLD
VAC     5 +WORLD -SLAB1 -SLAB2
TGT     5 +SLAB1
TGT2    5 +SLAB2
END
GEOEND
)";

class SteppingTest : public TrackingTest {
protected:
  static constexpr int kBlack = 1, kVacuum = 2, kTarget = 3, kTarget2 = 4;
  static constexpr int kIron = 11, kCarbon = 6;
  static constexpr double kClight = 2.99792458e10;
  // Pool areas of the tests, inside the part the geometry fixture clears afterwards.
  static constexpr long kDensityWords = kFirst + kWords - 2000;   // density factors (even word)
  static constexpr long kStepBase = (kFirst + kWords - 1000) / 2; // maximum steps (doubles)

  void SetUp() override {
    // Elastic events draw the target isotope and its mass from the nuclear data, which is read
    // into the pool before the geometry takes its part.
    load_nuclear_data();
    TrackingTest::SetUp();
    kst = KaskadState{};
    cmmdnr = Cmmdnr{};
    thrscm = Thrscm{};
    sumcou = Sumcou{};
    cmtime = Cmtime{};
    rrcoun = Rrcoun{};
    prvsdc = Prvsdc{};
    flgsco = Flgsco{};
    mgddcm = Mgddcm{};
    mgdsav = Mgdsav{};
    genthr = Genthr{};
    // The built-in interaction driver, which START selects when no generator is chosen.
    genflg = Genflg{};
    genflg.levpgn = true;
    opphst.lstopp = 0;
    mulhd.lmcspr = mulhd.lmcssc = true;
    genstk.np = genstk.np0 = 0;
    genstk.tv = 0;
    evtflg = Evtflg{};
    resnuc = Resnuc{};
    crytrn = Crytrn{};
    geofar_state = GeofarState{};
    // No radiative losses of hadrons and muons unless a test asks for them (a switch left on by
    // an earlier test would prepare them for a material without its constants).
    brprhv = Brprhv{};
    derive_particle_properties();
    fl64in(4711, 815, 0, 0);

    const int n = read(kSlabs);
    ASSERT_EQ(n, 4);
    qvzmat.nregs = 4;
    const int mat[5] = {0, 1, 2, kIron, kCarbon};
    for (int r = 1; r <= 4; ++r) {
      qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = mat[r];
      for (int k = 1; k <= 2; ++k) {
        cmwydl.lmgfon(r, k) = cmwydl.lelfon(r, k) = false;
        cmwydl.icryon(r, k) = 0;
      }
    }
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      dpdxcm.maltmt(m) = 0;
      opphcm.lopphp(m) = false;
      rrcoun.lmducl(m) = false;
    }
    addrcm.krfbgn = kDensityWords;
    stepsz.isxbgn = kStepBase;
    for (int r = 1; r <= 4; ++r) {
      density(r, 1.0);
      max_step(r, 1e5);
    }
    for (int k = -6; k <= 64; ++k) {
      thrscm.ethrij(k) = 1e-4;
      cmtime.tctffp(k) = 1e30;
    }
    cmtime.tcutof = 1e30;
    trackr.iprodc = 1;
    // Stopping-power and range tables of the two target materials, with thresholds of 0.1 MeV.
    for (int k = -6; k <= 64; ++k) thrscm.pthrij(k) = std::sqrt(1e-4 * (1e-4 + 2 * paprop.am(k)));
    stopping_tables();
    // The cross-section tables of the region materials (which also clears the kaon state).
    build_xsec_tables();
  }

  // Builds the stopping-power and range tables of the region materials, as at START.
  static void stopping_tables() {
    range_tables_reset();
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = dpdxcm.d0dpdx(m) = 0;
      dpdxcm.kdpdxt(1, m) = 0;
      dpdxcm.rhorfl(m) = 1;
      dpdxcm.gaspfl(m) = 0;
      for (int ip = -2; ip <= dimpar::nallwp; ++ip) dpdxcm.dedxmp(ip, m) = 0;
    }
    test::fill_pure_spin_mott();
    dpdx();
  }

  // Density factors of region r (energy loss and nuclear interactions alike).
  static void density(int r, double f) {
    const long k = addrcm.krfbgn / 2;
    blnkcm.dset(k + 2L * r - 1, f);
    blnkcm.dset(k + 2L * r, f);
  }
  static void max_step(int r, double s) { blnkcm.dset(stepsz.isxbgn + r, s); }

  // Puts particle ij with kinetic energy ekin and weight wee in hand at (x, y, z) going along
  // +z, in the region the point location finds there (or `region` when given).
  static void particle(int ij, double ekin, double x, double y, double z, int region = 0,
                       double wee = 1.0) {
    KaskadState& s = kst;
    s.ij = s.ijdc = ij;
    s.ekin = ekin;
    const double am = paprop.am(ij);
    s.pla = std::sqrt(ekin * (ekin + 2 * am));
    s.ttmnlf = paprop.tmnlf(ij);
    s.amuprj = std::max(1, std::abs(paprop.ibarch(ij)));
    s.izproj = paprop.ichrge(ij);
    s.xx = x;
    s.yy = y;
    s.zz = z;
    s.txx = s.tyy = 0;
    s.tzz = 1;
    s.wee = wee;
    s.llo = 1;
    s.mreg = region > 0 ? region : locate(x, y, z, 0, 0, 1);
    ltclcm.newlat = ltclcm.mlattc;
    s.newreg = s.mreg;
    s.mmat = qvzmat.medqvz(s.mreg, 1);
    s.miat = s.mmat;
    s.sfrhio = s.sfrhot = 1;
    s.lemagn = false;
    s.nsurf = s.idisc = 0;
    trackr.jtrack = ij;
    trackr.atrack = 0;
    trackr.cmtrck = 0;
    trackr.zfftrk = trackr.zfrttk = paprop.ichrge(ij);
    trackr.wtrack = trackr.wscrng = wee;
    cmmdnr.ddnear = 0;
  }

  // Total energy of the particle in hand, its velocity over c.
  static double beta() { return kst.pla / (kst.ekin + paprop.am(kst.ij)); }

  // Lines written so far on a unit.
  std::string text_of(int unit) { return output(unit); }

private:
  Saved<KaskadState> kst_{kst};
  Saved<Cmmdnr> cmmdnr_{cmmdnr};
  Saved<Thrscm> thrscm_{thrscm};
  Saved<Paprop> paprop_{paprop};
  Saved<Chpprp> chpprp_{chpprp};
  Saved<Part> part_{part};
  Saved<Sumcou> sumcou_{sumcou};
  Saved<Cmtime> cmtime_{cmtime};
  Saved<Sgtbcm> sgtbcm_{sgtbcm};
  Saved<Rrcoun> rrcoun_{rrcoun};
  Saved<Prvsdc> prvsdc_{prvsdc};
  Saved<Flgsco> flgsco_{flgsco};
  Saved<Mgddcm> mgddcm_{mgddcm};
  Saved<Chmgdd> chmgdd_{chmgdd};
  Saved<Mgdsav> mgdsav_{mgdsav};
  Saved<Genthr> genthr_{genthr};
  Saved<Genflg> genflg_{genflg};
  Saved<Opphst> opphst_{opphst};
  Saved<Opphcm> opphcm_{opphcm};
  Saved<Mulhd> mulhd_{mulhd};
  Saved<Cmwydl> cmwydl_{cmwydl};
  Saved<Dpdxcm> dpdxcm_{dpdxcm};
  Saved<Qvzmat> qvzmat_{qvzmat};
  Saved<Qvzcmp> qvzcmp_{qvzcmp};
  Saved<Genstk> genstk_{genstk};
  Saved<Evtflg> evtflg_{evtflg};
  Saved<Resnuc> resnuc_{resnuc};
  Saved<Crytrn> crytrn_{crytrn};
  Saved<GeofarState> geofar_{geofar_state};
  Saved<Rm64cm> rm64cm_{rm64cm};
  Saved<Mttbjk> mttbjk_{mttbjk};
  Saved<Stnhcm> stnhcm_{stnhcm};
  Saved<Addrcm> addrcm_{addrcm};
  Saved<Beamcm> beamcm_{beamcm};
  Saved<Brprhv> brprhv_{brprhv};
  Saved<Enlssf> enlssf_{enlssf};
  Saved<Fluoxr> fluoxr_{fluoxr};
};

} // namespace voran::test
