// Materials and particle tables for the stopping-power tests: water as the known compound
// (hydrogen and oxygen components), aluminium, and an element beyond uranium, with the
// stopping constants of their density-effect rows; every record touched is put back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "dedx/dpdx.hpp"
#include "dedx/mott.hpp"
#include "dedx/range_tables.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/fluoxr.hpp"
#include "records/isotop.hpp"
#include "records/knwncm.hpp"
#include "records/mttbjk.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/stnhcm.hpp"
#include "records/thrscm.hpp"
#include "records/wydswt.hpp"
#include "support/mott_spin.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "transport/transport_setup.hpp"

namespace voran::test {

class StoppingTest : public TempDirTest {
protected:
  static constexpr int kWater = 30, kH = 31, kO = 32, kAl = 33, kHeavy = 34;
  static constexpr double kK = 1.5353745793752886e-4; // GeV cm2/g per unit Z/A

  Saved<Paprop> s1{paprop};
  Saved<Qvzmat> s2{qvzmat};
  Saved<Qvzcmp> s3{qvzcmp};
  Saved<Dpdxcm> s4{dpdxcm};
  Saved<Isotop> s5{isotop};
  Saved<Mttbjk> s6{mttbjk};

  void SetUp() override {
    TempDirTest::SetUp();
    derive_particle_properties();
    load_nuclear_data();
    element(kH, 1, 1.00794, 8.3748e-5);
    element(kO, 8, 15.9994, 0.0013315);
    dpdxcm.aviont(kH) = dpdxcm.avionp(kH) = 18.8;
    dpdxcm.aviont(kO) = dpdxcm.avionp(kO) = 97.7;
    // Water: 2 H + O, 1 g/cm3.
    qvzmat.icomp(kWater) = 300;
    dpdxcm.rhorfl(kWater) = 1;
    dpdxcm.gaspfl(kWater) = 0;
    qvzcmp.icompl(kWater) = 2;
    qvzmat.rho(kWater) = 1.0;
    qvzmat.amss(kWater) = 6.005095;
    qvzmat.ztar(kWater) = 10.0 / 3.0;
    qvzcmp.matnum(300) = kH;
    qvzcmp.matnum(301) = kO;
    qvzcmp.contnt(300) = 0.111894;
    qvzcmp.contnt(301) = 0.888106;
    qvzcmp.aocmbc(300) = 0.111894 / 1.00794 * 0.60221367;
    qvzcmp.aocmbc(301) = 0.888106 / 15.9994 * 0.60221367;
    constants(kWater, 0.111894 / 1.00794 + 0.888106 * 8 / 15.9994, 75.0, 75.0,
              {3.5017, 0.24, 2.8004, 0.09116, 3.4773, 0});
    dpdxcm.kwdpdx(kWater) = -1;
    element(kAl, 13, 26.981538, 2.699);
    constants(kAl, 13 / 26.981538, 166.0, 1021998.12 / 6309,
              {4.2395, 0.1708, 3.0127, 0.08024, 3.6345, 0.12});
    element(kHeavy, 92.4, 238.0289, 18.95);
    constants(kHeavy, 92.4 / 238.0289, 890.0, 890.0,
              {5.8694, 0.226, 3.3721, 0.19677, 2.8171, 0.14});
    test::fill_pure_spin_mott();
  }
  static void element(int m, double z, double a, double rho) {
    qvzmat.icomp(m) = 0;
    qvzcmp.icompl(m) = 1;
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.rho(m) = rho;
    qvzmat.aocmbm(m) = rho * 0.60221367 / a;
    qvzmat.dmgene(m) = 3e-8;
    dpdxcm.rhorfl(m) = 1;
    dpdxcm.gaspfl(m) = 0;
    dpdxcm.d0dpdx(m) = kK * z / a;
    dpdxcm.kwdpdx(m) = 104;
  }
  struct Sternheimer {
    double cbar, x0, x1, a, m, d0;
  };
  static void constants(int m, double zovera, double ip, double it, Sternheimer s) {
    dpdxcm.d0dpdx(m) = kK * zovera;
    dpdxcm.avionp(m) = ip;
    dpdxcm.aviont(m) = it;
    dpdxcm.ccster(m) = -s.cbar;
    dpdxcm.xoster(m) = s.x0;
    dpdxcm.xester(m) = s.x1;
    dpdxcm.aaster(m) = s.a;
    dpdxcm.amster(m) = s.m;
    dpdxcm.d0ster(m) = s.d0;
    dpdxcm.t0dpdx(m) = 1e30;
  }
  // Kinetic energy (GeV) of code ij at momentum p.
  static double kinetic(int ij, double p) {
    const double m = paprop.am(ij);
    return p * p / (std::sqrt(p * p + m * m) + m);
  }
};

// The region materials water (region 3) and aluminium (region 4) ready for the tabulation:
// thresholds from the global default, a 10 GeV/c proton beam, no ion transport, no heavy
// fragments, no pair or bremsstrahlung loss, no shell data. tables() builds them.
class TablesTest : public StoppingTest {
protected:
  Saved<Part> s7{part};
  Saved<Beamcm> s8{beamcm};
  Saved<Ioiocm> s9{ioiocm};
  Saved<Thrscm> s10{thrscm};
  Saved<Addrcm> s11{addrcm};
  Saved<Brprhv> s12{brprhv};
  Saved<Enlssf> s13{enlssf};
  Saved<Flgsco> s14{flgsco};
  Saved<Parevt> s15{parevt};
  Saved<Stnhcm> s16{stnhcm};
  Saved<Knwncm> s17{knwncm};
  Saved<Chqvzm> s18{chqvzm};
  Saved<Fluoxr> s19{fluoxr};
  Saved<Wydswt> s20{wydswt};

  void SetUp() override {
    StoppingTest::SetUp();
    range_tables_reset();
    dpdxcm.iazmdp = 0; // no heavy ion's tables yet
    qvzmat.nmat = 40;
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      dpdxcm.maltmt(m) = 0;
      dpdxcm.kwdpdx(m) = -10000;
      dpdxcm.nbdpdx(m) = 0;
      dpdxcm.p1dpdx(1, m) = 0;
      dpdxcm.ldelta(m) = false;
      dpdxcm.lpdetb(m) = false;
      brprhv.lhpair(m) = brprhv.lhbrem(m) = false;
      brprhv.t0pair(m) = brprhv.t0brem(m) = 0;
      brprhv.cstbre(m) = 0;
    }
    brprhv.iofnbr = 4; // the start values of the form-factor and Coulomb-correction options
    brprhv.iofcbr = 1;
    for (int m : {kH, kO, kWater, kAl, kHeavy}) {
      dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = 0;
      dpdxcm.d0dpdx(m) = 0;
      dpdxcm.t0dpdx(m) = 0;
    }
    chqvzm.matnam(kWater) = "WATER";
    chqvzm.matnam(kAl) = "ALUMINUM";
    qvzmat.nregs = 4;
    const int mat[5] = {0, 1, 2, kWater, kAl};
    for (int r = 1; r <= 4; ++r) qvzmat.medqvz(r, 1) = mat[r];
    wydswt.lwydon = false;
    thrscm = Thrscm{};
    thrscm.lhvtrn = false; // no light-ion or heavy-ion transport
    thrini();
    parevt.lheavy = false;
    flgsco = Flgsco{};
    enlssf.nkdgfl = 0;
    beamcm = Beamcm{};
    beamcm.pbeam = 10;
    beamcm.ijbeam = 1;
    addrcm.kblnkl = 1001;
  }
  void tables() { dpdx(); }
  std::string listing() {
    rt::flush_all_units();
    return slurp("fort.11");
  }
  // Stored value of slot ip of material m at point k, without the flattening factor.
  static double stored(int ip, int m, int k, int ij) {
    const double p = std::exp(dpdxcm.p0dpdx(ip, m) + (k - 1) * dpdxcm.p1dpdx(ip, m));
    const double eta = p / paprop.am(ij), e3 = eta * eta * eta;
    return blnkcm.dget(dpdxcm.kdpdxt(ip, m) + k) * (1 + e3) / (dpdxcm.etdpdx(m) + e3);
  }
};

} // namespace voran::test
