// The records of the cascade entry kept and put back around each test, the particle and
// cross-section tables, and the nuclei the tests hand projectiles to: nuclei tabulated as a run
// tabulates them, and a uniform sphere with no potential and no Fermi motion.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/entry.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/chnglb.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/lbrctr.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class CascadeFixture : public TempDirTest {
protected:
  Saved<Addrcm> a_{addrcm};
  Saved<Ncsfta> p_{ncsfta};
  Saved<Currpt> c_{currpt};
  Saved<Incpot> i_{incpot};
  Saved<Nucpot> v_{nucpot};
  Saved<Nucsft> t_{nucsft};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucflg> f_{nucflg};
  Saved<Nuclev> l_{nuclev};
  Saved<Resnuc> r_{resnuc};
  Saved<Pnldcm> o_{pnldcm};
  Saved<Nucgid> d_{nucgid};
  Saved<Ncdnvp> n_{ncdnvp};
  Saved<Nucsfx> x_{nucsfx};
  Saved<Nucge2> e2_{nucge2};
  Saved<Nucge3> e3_{nucge3};
  Saved<Nucdat> nd_{nucdat};
  Saved<IsotopeTables> tb_{isotope_tables};
  Saved<WstoapState> st_{wstoap_state};
  Saved<CoulombTable> ct_{coulomb_table};
  Saved<Lbrctr> lb_{lbrctr};
  Saved<Potart> pa_{potart};
  Saved<Nucpwi> pw_{nucpwi};
  Saved<Chnglb> cg_{chnglb};
  Saved<Pntflg> pf_{pntflg};
  Saved<Tmpnuc> tm_{tmpnuc};
  Saved<Nucgii> gi_{nucgii};
  Saved<Parnuc> pn_{parnuc};
  Saved<Cmpisg> cp_{cmpisg};
  Saved<Parevt> pe_{parevt};
  Saved<Rm64cm> rn_{rm64cm};

  void SetUp() override {
    TempDirTest::SetUp();
    // The generator as a run starts it: the sampled entries are those of one known stream,
    // whatever an earlier test drew.
    rm64cm = Rm64cm{};
    // The nuclear-model options and isotope-stage records as at program start, whatever an
    // earlier test of the process set up.
    fresh(incpot);
    fresh(nucpot);
    fresh(nucflg);
    fresh(pnldcm);
    fresh(ncdnvp);
    fresh(nucsfx);
    fresh(isotope_tables);
    fresh(wstoap_state);
    fresh(coulomb_table);
    fresh(potart);
    fresh(pntflg);
    fresh(nucpwi);
    fresh(chnglb);
    fresh(parevt);
    load_nuclear_data();
    nucdat.amnucl(1) = 0.93827231;
    nucdat.amnucl(2) = 0.93956563;
    for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
    wstoap_state.lerr = 15;
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
    pisgrd();
    // A hadron projectile is one nucleon; formation-time tracking goes with the Glauber stage.
    nucflg.lpnprj() = true;
    nucflg.lftcur = true;
    addrcm.kblnkl = 2000;
    addrcm.kisbgn = addrcm.kislst = 0;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // Tabulates nucleus (a, z) as isotope ii and makes it the target of the next entry.
  static void tabulate(int a, int z, int ii) {
    const int ia[] = {a}, iz[] = {z}, iiv[] = {ii};
    bool lrdhlp = false;
    wstoap(1, ia, iz, iiv, false, lrdhlp, true, -15);
    target(a, z, ii);
    // The set-up alone restores the tables into slot 2; the binding energies of the
    // least-bound nucleons, as the driver keeps them, are the Fermi levels of the fresh nucleus.
    enter(0, 0.0);
    for (int k = 1; k <= 2; ++k) nucgeo.bnenrg(k, 2) = nucsft.bnvpsf(k, 2);
    nucgeo.bnenrg(3, 2) = 0.5 * (nucsft.bnvpsf(1, 2) + nucsft.bnvpsf(2, 2));
  }
  static void target(int a, int z, int ii) {
    ncsfta.icriso(2) = ii;
    resnuc.ibtar = a;
    resnuc.ichtar = z;
    pnldcm.ibtold = pnldcm.ictold = 0;
  }

  // A sphere of radius m*w (m shells of width w) with proton and neutron densities rp, rn, no
  // potential, no Coulomb field and no Fermi motion, stored as isotope ii; the potential and
  // Coulomb bins reach mv and mc shells.
  static void uniform_sphere(int a, int z, int m, int mv, int mc, double w, double rp, double rn,
                             int ii) {
    const int s = 2;
    currpt.iptcur = s;
    resnuc.ibtar = a;
    resnuc.ichtar = z;
    auto& p = ncsfta;
    p.mrsfbn(s) = m, p.mvsfbn(s) = mv, p.mcsfbn(s) = mc, p.nsfrht(s) = 5;
    p.isfrpc(s) = p.isfrnc(s) = 5;
    p.isfrpp(s) = p.isfrnp(s) = 1;
    auto& t = isotope_tables;
    t = IsotopeTables{};
    for (int j = 0; j <= mc; ++j) t.radsft(j) = j * w;
    for (int j = 1; j <= m; ++j)
      for (int f = 1; f <= 8; ++f) {
        t.rhosfj(j, f, 1) = rp;
        t.rhosfj(j, f, 2) = rn;
      }
    incpot.lrhfl1(s) = incpot.lrhfl2(s) = incpot.lrhfl3(s) = false;
    nucflg.lpnrho(s) = true;
    ncdnvp.lshmdu = false;
    nucgeo.radtot(s) = m * w;
    nucgeo.radiu0(s) = w;
    nucgeo.radiu1(s) = (m - 5) * w;
    for (int k = 1; k <= 3; ++k) nucgeo.bnenrg(k, s) = 0;
    nucsft.bnvpsf(1, s) = nucsft.bnvpsf(2, s) = 0;
    nucsft.vcoumx(s) = nucsft.v0ccou(s) = nucsft.zbourd(s) = 0;
    nucsft.ivcomx(s) = mc;
    for (int k = 1; k <= 2; ++k) nucpot.vpedge(k, s) = 0;
    // Paired levels at the Fermi surface, all reaching the sphere's edge; no momentum spread
    // of a localised nucleon either.
    incpot.lunrnf = false;
    nuclev.lunprl(1, s) = nuclev.lunprl(2, s) = false;
    t.izpair = (z + 1) / 2;
    t.inpair = (a - z + 1) / 2;
    for (int k = 1; k <= 2; ++k)
      for (int j = 1; j <= (k == 1 ? t.izpair : t.inpair); ++j) {
        t.elvsft(j, k) = t.rexsft(j, k) = 0;
        t.rlvsft(j, k) = m * w;
        t.eexsft(j, k) = 1;
      }
    wstoap_store_record(ii, -15);
    // The cascade reads the density profiles through pool addresses, as the restore of a
    // stored record (rtwstp) turns the columns into: column c of the proton (neutron) table
    // starts (c-1)*mv words after its table's origin.
    p.isfrpp(s) = p.isfrpt(s);
    p.isfrnp(s) = p.isfrnt(s);
    p.isfrpc(s) = p.isfrpt(s) + 4 * mv;
    p.isfrnc(s) = p.isfrnt(s) + 4 * mv;
    target(a, z, ii);
  }

  // Hands projectile kp of kinetic energy eke (GeV) along +z to the target, as the cascade
  // driver does: the channel flags cleared, the projectile's code and energy set.
  static bool enter(int kp, double eke, bool lbchck = false) {
    auto& f = nucflg;
    f.lelstc = f.llpsct = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = f.lnusct = f.lncdcy = f.lrsdcy = false;
    nucflg.lpnprj() = true; // the tabulation leaves the projectile slot as a nucleus
    nucge3.kprin = kp;
    const double m = part.am(kp);
    nucge2.ekecon = eke;
    nucge2.pnucco = std::sqrt(eke * (eke + 2 * m));
    bool lblwbr = false;
    bimsel(kp, 0.0, 0.0, 1.0, lbchck, lblwbr);
    return lblwbr;
  }

  // Number of channel flags set.
  static int channels() {
    const auto& f = nucflg;
    return f.lelstc + f.llpsct + f.lchexc + f.linels + f.lstexc + f.lannhl + f.labrst + f.labsrp +
           f.labsth + f.lnusct + f.lncdcy;
  }

  // The exit status of a call that stops the run, and the error unit's lines.
  template <typename F>
  static int stop_status(F f, std::string& err) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    err = slurp("fort.15");
    return status;
  }
};

} // namespace voran::test
