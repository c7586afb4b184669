// The fixture of the optical-photon tests: two slabs in vacuum inside a black-hole shell, read
// through the geometry reader and tracked by the real geometry step, with the optical records,
// the run totals and the tracking records kept and put back.
//
// Geometry kOpticalSlabs, regions (and materials) in order:
//   1 BLKHOLE  outside the world box
//   2 VAC      the world box -100..100 minus the slabs
//   3 SLAB     z in 0..10, |x|, |y| < 50   (material 3)
//   4 SLAB2    z in 10..20, |x|, |y| < 50  (material 4)
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/tracking_support.hpp"
#include "numerics/random.hpp"
#include "optical/optical_constants.hpp"
#include "optical/optical_properties.hpp"
#include "optical/optical_transport.hpp"
#include "optical_run/optical_hooks_double.hpp"
#include "particles/particles.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/mgddcm.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rm64cm.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"
#include "transport/stack_utilities.hpp"

namespace voran::test {

inline const char* kOpticalSlabs = R"(    0    0          Two slabs for optical photons
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP SLAB1  -50.0 50.0 -50.0 50.0 0.0 10.0
RPP SLAB2  -50.0 50.0 -50.0 50.0 10.0 20.0
END
BLKHOLE 5 +BLK -WORLD
VAC     5 +WORLD -SLAB1 -SLAB2
SLAB    5 +SLAB1
SLAB2   5 +SLAB2
END
GEOEND
)";

class OpticalSlabTest : public TrackingTest {
protected:
  static constexpr int kBlack = 1, kVacuum = 2, kSlab = 3, kSlab2 = 4;
  static constexpr long kDensityWords = kFirst + kWords - 2000; // density factors (even word)
  static constexpr double kEnergy = 3e-9;                       // a 413 nm photon, GeV

  void SetUp() override {
    TrackingTest::SetUp();
    optical_defaults();
    sumcou = Sumcou{};
    cmtime = Cmtime{};
    for (int k = -6; k <= 64; ++k) cmtime.tctffp(k) = 1e30;
    cmtime.tcutof = 1e30;
    rrcoun = Rrcoun{};
    flgsco = Flgsco{};
    flgsco.lbxflx = flgsco.ltrflx = true;
    mgddcm = Mgddcm{};
    sgtbcm = Sgtbcm{};
    evtflg = Evtflg{};
    cmmdnr = Cmmdnr{};
    rdcycm.lrddcy = false;
    kasoph_state = Kasoph{};
    optical_hooks = OpticalHooks{};
    opphst.lstopp = opphst.lmxopp = 0;
    derive_particle_properties();
    fl64in(4711, 815, 0, 0);

    ASSERT_EQ(read(kOpticalSlabs), 4);
    qvzmat.nregs = 4;
    qvzmat.nmat = 4;
    for (int r = 1; r <= 4; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = r;
    addrcm.krfbgn = kDensityWords;
    for (int r = 1; r <= 4; ++r) {
      const long k = addrcm.krfbgn / 2;
      blnkcm.dset(k + 2L * r - 1, 1.0);
      blnkcm.dset(k + 2L * r, 1.0);
    }
    trackr.iprodc = 1;
    clear_scoring_calls();
  }

  // The start-up values of the optical record.
  static void optical_defaults() {
    Opphcm& o = opphcm;
    o = Opphcm{};
    o.lwvopp.fill(true);
    o.wvmnop.fill(2.5e-5);
    o.wvcnop.fill(5.89e-5);
    o.wvmxop.fill(6e-5);
    o.ommnop.fill(3139419278848088.5);
    o.omcnop.fill(3198050199166134.5);
    o.ommxop.fill(7534606269235412.0);
    o.emncer.fill(2.0664040668644147e-9);
    o.emxcer.fill(4.9593697604745835e-9);
    o.rmxcer.fill(-1);
    o.escint.fill(-1);
    o.sscint.fill(-1);
    for (int m = 1; m <= dimpar::mxxmdf; ++m) o.opphpr(1, m) = 1;
    o.wvmnsn = 2.5e-6;
    o.wvcnsn = 5.89e-5;
    o.wvmxsn = 0.0006000000000000001;
    o.ommnsn = 313941927884808.8;
    o.omcnsn = 3198050199166134.5;
    o.ommxsn = 7.534606269235411e16;
    o.opsnmx = 1;
    o.opsnpr(1) = 1;
    o.lwvops = true;
  }

  // Material m gets a constant index n, an absorption and a diffusion coefficient (1/cm).
  static void optical(int m, double n, double absorption = 0, double diffusion = 0) {
    opphcm.lopprp(m) = true;
    opphcm.opphpr(1, m) = n;
    opphcm.opphpr(2, m) = absorption;
    opphcm.opphpr(3, m) = diffusion;
  }

  // Pushes a photon of energy e at (x, y, z) going along (u, v, w) on the stack; pol: its
  // polarisation, (-2, 0, 0) when not chosen.
  static int push(double x, double y, double z, double u, double v, double w, double e = kEnergy,
                  double px = -2, double py = 0, double pz = 0, double age = 0, double weight = 1) {
    Opphst& st = opphst;
    const int i = ++st.lstopp;
    st.poptph(i) = e;
    st.wtopph(i) = weight;
    st.xoptph(i) = x;
    st.yoptph(i) = y;
    st.zoptph(i) = z;
    st.txopph(i) = u;
    st.tyopph(i) = v;
    st.tzopph(i) = w;
    st.txpopp(i) = px;
    st.typopp(i) = py;
    st.tzpopp(i) = pz;
    st.donear(i) = 0;
    st.agopph(i) = age;
    st.cmpopp(i) = 0;
    st.loopph(i) = 2;
    st.louopp(i) = 0;
    st.nregop(i) = locate(x, y, z, u, v, w);
    st.nlatop(i) = 0;
    st.ipropp(i) = 10;
    st.lpropp(i) = 1;
    st.npropp(i) = 0;
    return i;
  }

  // A photon of energy e at (x, y, z) going along t with polarisation p (first component -2:
  // not chosen) takes one real geometry step to the next boundary; the boundary treatment then
  // decides. The photon's state is in kasoph_state.
  static OphBoundary arrive(double x, double y, double z, double u, double v, double w,
                            double px = -2, double py = 0, double pz = 0, double e = kEnergy) {
    Kasoph& k = kasoph_state;
    k.xx = x;
    k.yy = y;
    k.zz = z;
    k.txx = u;
    k.tyy = v;
    k.tzz = w;
    k.ekin = k.pla = e;
    k.wee = 1;
    k.llo = 2;
    k.omgpho = e * optc::kGevomg;
    k.wvlngt = optc::kTwoPiC / k.omgpho;
    k.mreg = locate(x, y, z, u, v, w);
    k.mmat = qvzmat.medqvz(k.mreg, 1);
    cmoppr(k.omgpho, k.wvlngt, k.mmat, k.sigmab, k.sigmdf, k.rfindx, k.vgroup);
    trackr.cxtrpl = px;
    trackr.cytrpl = py;
    trackr.cztrpl = pz;
    trackr.ntrack = 0;
    trackr.xtrack(0) = x;
    trackr.ytrack(0) = y;
    trackr.ztrack(0) = z;
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = 0;
    cmmdnr.ddnear = 0;
    k.nsurf = k.idisc = 0;
    k.tustep = 1e3;
    geofar(k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz, k.mreg, k.tustep, k.idisc, k.newreg, k.nsurf,
           20021);
    EXPECT_NE(k.newreg, k.mreg);
    EXPECT_GE(k.newreg, 1);
    prtstp(k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz, k.tustep, false, false);
    return ophbnd();
  }

  // Fraction of n photons arriving as given that cross the boundary.
  static double crossed(int n, double x, double y, double z, double u, double v, double w,
                        double px = -2, double py = 0, double pz = 0) {
    int c = 0;
    for (int i = 0; i < n; ++i)
      if (arrive(x, y, z, u, v, w, px, py, pz) == OphBoundary::cross) ++c;
    return double(c) / n;
  }

private:
  Saved<Opphcm> opphcm_{opphcm};
  Saved<Opphst> opphst_{opphst};
  Saved<Sumcou> sumcou_{sumcou};
  Saved<Cmtime> cmtime_{cmtime};
  Saved<Rrcoun> rrcoun_{rrcoun};
  Saved<Flgsco> flgsco_{flgsco};
  Saved<Mgddcm> mgddcm_{mgddcm};
  Saved<Sgtbcm> sgtbcm_{sgtbcm};
  Saved<Evtflg> evtflg_{evtflg};
  Saved<Cmmdnr> cmmdnr_{cmmdnr};
  Saved<Rdcycm> rdcycm_{rdcycm};
  Saved<Kasoph> kasoph_{kasoph_state};
  Saved<Qvzmat> qvzmat_{qvzmat};
  Saved<Qvzcmp> qvzcmp_{qvzcmp};
  Saved<Paprop> paprop_{paprop};
  Saved<Part> part_{part};
  Saved<Chpprp> chpprp_{chpprp};
  Saved<Rm64cm> rm64cm_{rm64cm};
  Saved<GeofarState> geofar_{geofar_state};
};

} // namespace voran::test
