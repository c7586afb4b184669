#include "run/zeroin.hpp"

#include <cmath>

#include "emshower/zerwyd.hpp"
#include "geometry/rtmtxi.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/environment.hpp"
#include "particles/ampart.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/blntmp.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/dcdrbs.hpp"
#include "records/detct.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/fheavy.hpp"
#include "records/fluoxr.hpp"
#include "records/genstk.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/mathcm.hpp"
#include "records/mulhd.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/spcsmp.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"

namespace voran {

namespace {

// Particle codes of the start-up rules; for these particles the hadron-table index is the
// same number. The tau leptons are hadron-table entries 131 and 132.
constexpr int kProton = 1, kElectron = 3, kPositron = 4, kNeutron = 8;
constexpr int kMuonP = 10, kMuonM = 11, kPhoton = 7, kOptPhoton = -1;
constexpr int kTauP = 131, kTauM = 132;

// Per material: stopping power, low-energy neutrons, multiple scattering, optical properties
// and the members that start cleared.
void material_defaults() {
  constexpr int nmat = dimpar::mxxmdf;
  for (int m = 1; m <= nmat; ++m) {
    const bool gas = m > 2 && qvzmat.ztar(m) > 0 && qvzmat.rho(m) <= 0.01;
    dpdxcm.gaspfl(m) = gas ? 1.0 : 0.0;
  }
  dpdxcm.faltmt.fill(1);
  dpdxcm.rhorfl.fill(1);
  dpdxcm.kwdpdx.fill(-10000);
  dpdxcm.nbdpdx.fill(0);
  dpdxcm.maltmt.fill(0);
  dpdxcm.msdpdx.fill(0);
  dpdxcm.anpicm.fill(0);
  dpdxcm.ansicm.fill(0);
  dpdxcm.frstip.fill(0);
  dpdxcm.aenioc.fill(0);
  dpdxcm.ldelta.fill(false);
  dpdxcm.lpdetb.fill(false);
  dpdxcm.liopos.fill(false);
  dpdxcm.lsecio.fill(false);
  enlssf.landfl.fill(false);
  enlssf.lanhlp.fill(false);

  lowneu.tmrtln.fill(1);
  lowneu.tmnmln.fill(-1);
  lowneu.klnrnc.fill(-1);
  lowneu.neumed.fill(0);
  lowneu.lcompn.fill(false);
  lowneu.ldilut.fill(false);
  lowneu.jshmat.fill(0);
  lowneu.jshcmp.fill(0);
  for (int m = 1; m <= nmat; ++m)
    for (int g = 1; g <= dimpar::mxgthn; ++g) lowneu.vllnth(g, m) = 220000; // cm/s
  lowneu.ablnth.fill(1);
  lowneu.stlnth.fill(1);

  mulhd.parnsr.fill(1.2247448713915887); // sqrt(1.5)
  mulhd.heesli.fill(0.012);
  for (int m = 1; m <= nmat; ++m) {
    mulhd.elmcsf(m, 1) = 0;
    mulhd.elmcsf(m, 2) = 1;
  }
  mulhd.lhfano.fill(true);

  qvzmat.mulflg.fill(4194432); // bits 7 and 22
  qvzmat.dmgene.fill(3e-8);    // 30 eV
  qvzmat.aocmbm.fill(0);
  qvzmat.eocmbm.fill(0);
  qvzmat.cberho.fill(0);
  qvzmat.amssem.fill(0);
  qvzmat.ztarem.fill(0);
  qvzmat.zsqtar.fill(0);

  usplc.mesnsc.fill(-1);
  usplc.mhsnsc.fill(-1);

  // Optical windows: wavelengths 600, 589 and 250 nm and the matching angular frequencies;
  // the Cherenkov photon energies at 600 and 250 nm.
  opphcm.lwvopp.fill(true);
  opphcm.wvmnop.fill(2.5e-5);
  opphcm.wvcnop.fill(5.89e-5);
  opphcm.wvmxop.fill(6e-5);
  opphcm.ommnop.fill(3139419278848088.5);
  opphcm.omcnop.fill(3198050199166134.5);
  opphcm.ommxop.fill(7534606269235412.0);
  opphcm.emncer.fill(2.0664040668644147e-9);
  opphcm.emxcer.fill(4.9593697604745835e-9);
  opphcm.rmxcer.fill(-1);
  opphcm.escint.fill(-1);
  opphcm.sscint.fill(-1);
  opphcm.fscint.fill(0);
  opphcm.tscint.fill(0);
  opphcm.ltscnt.fill(false);
  for (int m = 1; m <= nmat; ++m) {
    opphcm.opphpr(1, m) = 1;
    for (int k = 2; k <= 12; ++k) opphcm.opphpr(k, m) = 0;
  }
  opphcm.lopprp.fill(false);
  opphcm.lopmtl.fill(false);
  opphcm.lcrnkv.fill(false);
  opphcm.lscntl.fill(false);
  opphcm.ltrrad.fill(false);
  opphcm.lopphp.fill(false);

  phnccm.ifphnc.fill(0);
  phmpcm.ifphmp.fill(0);
  phmpcm.biphmp.fill(0);
  wydswt.t0wydp.fill(0);
  wydswt.p0wydp.fill(0);
}

} // namespace

void zeroin() {
  // 1. Run flags.
  global.lvoran = false;
  global.lgbias = false;
  global.lgbana = true;
  global.lflgeo = true;
  global.loflts = false;
  global.kflgeo = 0;
  global.kfldnr = 0;
  blntmp.nxxrgn = 1000;
  spcsmp.lspcsm = false;
  spcsmp.lspcrs = false;

  // 2. Environment, directories, processor-time limit and heartbeat.
  cmsppr();

  // 3. Factorials.
  mathcm.fctnum(0) = 1;
  for (int n = 1; n <= 25; ++n) mathcm.fctnum(n) = n * mathcm.fctnum(n - 1);

  // 4. Storage pool: returning its pages to the system zeroes it without touching them.
  if (addrcm.mblnmx >= 1) {
    if (addrcm.mblnmx >= Blnkcm::kWords)
      blnkcm.zero_all();
    else
      blnkcm.zero_words(1, addrcm.mblnmx);
  }

  // 5. Regions: no material yet; detector, field and crystal flags cleared.
  qvzmat.medqvz.fill(-1);
  detct.idtreg.fill(0);
  cmwydl.lmgfon.fill(false);
  cmwydl.lelfon.fill(false);
  cmwydl.icryon.fill(0);

  // 6. Fluorescence data of the last element not loaded yet.
  fluoxr.flyldk(100) = -1;

  // 7. Pair production and bremsstrahlung by muons and charged hadrons: on everywhere but in
  // the black hole and vacuum.
  brprhv.lhvipr = true;
  brprhv.lhvibr = true;
  brprhv.lhpair.fill(true);
  brprhv.lhbrem.fill(true);
  brprhv.t0pair.fill(-1);
  brprhv.t0brem.fill(0);
  brprhv.cstbre.fill(0);
  brprhv.vcr0br.fill(0);
  for (int m = 1; m <= 2; ++m) brprhv.lhpair(m) = brprhv.lhbrem(m) = false;
  brprhv.iofnbr = 4;
  brprhv.iofcbr = 1;

  // 8. Per-material defaults.
  material_defaults();

  // 9. Run-wide fluctuation settings and the detection sensitivity of optical photons.
  enlssf.ilvlfl = enlssf.ilvlhl = 1;
  enlssf.nerqvz = enlssf.nerhlp = enlssf.nkdgfl = enlssf.nkdghl = 2;
  // The upper wavelength is the one whose angular frequency is ommnsn.
  opphcm.wvmnsn = 2.5e-6;
  opphcm.wvcnsn = 5.89e-5;
  opphcm.wvmxsn = 0.0006000000000000001;
  opphcm.ommnsn = 313941927884808.8;
  opphcm.omcnsn = 3198050199166134.5;
  opphcm.ommxsn = 7.534606269235411e16;
  opphcm.opsnmx = 1;
  opphcm.opsnpr(1) = 1;
  for (int k = 2; k <= 4; ++k) opphcm.opsnpr(k) = 0;
  opphcm.lwvops = true;
  opphcm.nxoppb = 0;
  opphcm.nxopbx = 0;
  opphst.lstopp = 0;
  opphst.lmxopp = 0;

  // 10. Muon photonuclear interactions.
  cmphnu.phnord = cmphnu.phnexo = cmphnu.phnstr = cmphnu.phnexs = 1;
  cmphnu.yess1t = cmphnu.yess2t = cmphnu.yess1l = cmphnu.yess2l = 1;
  cmphnu.amnphn = 0.93149432;
  cmphnu.amphn1 = 0.7348469228349535;
  cmphnu.amphn2 = 1.3416407864998738;
  cmphnu.asqph1 = 0.54;
  cmphnu.asqph2 = 1.8;
  cmphnu.amrp1n = 0.7888903958479891;
  cmphnu.fr1phn = 0.75;
  cmphnu.fr2phn = 0.25;
  cmphnu.xlnphn = 0.25;
  cmphnu.matphn = 0;
  cmphnu.ipphnu = 0;

  // 11. Low-energy neutron biasing profiles: neutral.
  lowneu.wshpln.fill(1);
  lowneu.shpimp.fill(1);
  lowneu.extetl.fill(1);

  // 12. Coordinate transformations.
  rtmtxi();

  // 13. Run totals.
  sumcou = Sumcou{};

  // 14. Per particle code: neutral biasing, no time cut, thresholds not set.
  wwindw.wwexwd.fill(10);
  wwindw.extwwn.fill(1);
  wwindw.ethww1.fill(0);
  wwindw.ethww2.fill(0);
  rrcoun.extext.fill(1);
  rrcoun.extimp.fill(1);
  cmtime.tctffp.fill(1e30);
  cmtime.tdelap.fill(0);
  cmtime.mtstrp.fill(0);
  thrscm.ethrij.fill(0);
  thrscm.pthrij.fill(0);
  dcdrbs.ldcdrb.fill(false);
  for (int ip = -6; ip <= 64; ++ip) {
    paprop.biasdc(ip) = 0;
    paprop.biasin(ip) = 0;
    paprop.lbsdcy(ip) = false;
    mulhd.ihorel(ip) = (ip == kElectron || ip == kPositron) ? 2 : 1;
  }
  thrscm.ethstr = 0;
  trackr = Trackr{};

  // 15. Main stack: every entry marked empty.
  qvzstk.xqvz.fill(-1e30);
  qvzstk.yqvz.fill(-1e30);
  qvzstk.zqvz.fill(-1e30);
  qvzstk.tkeqvz.fill(-1e30);
  qvzstk.pmoqvz.fill(-1e30);
  qvzstk.wtqvz.fill(-1e30);
  qvzstk.txqvz.fill(-2);
  qvzstk.txpol.fill(-2);
  qvzstk.txnor.fill(-2);
  qvzstk.aknshr.fill(-2);
  qvzstk.tyqvz.fill(0);
  qvzstk.tzqvz.fill(0);
  qvzstk.typol.fill(0);
  qvzstk.tzpol.fill(0);
  qvzstk.tynor.fill(0);
  qvzstk.tznor.fill(0);
  qvzstk.iloqvz.fill(-2147483647);
  qvzstk.loqvz.fill(2147483647);
  qvzstk.dfnear.fill(0);
  qvzstk.agestk.fill(0);
  qvzstk.raddly.fill(0);
  qvzstk.cmpath.fill(0);
  qvzstk.frcphn.fill(0);
  qvzstk.dchqvz.fill(0);
  qvzstk.sparek.fill(0);
  qvzstk.ispark.fill(0);
  qvzstk.igroup.fill(0);
  qvzstk.louse.fill(0);
  qvzstk.nrgqvz.fill(0);
  qvzstk.nlattc.fill(0);
  qvzstk.nhspnt.fill(0);
  qvzstk.nevent.fill(0);
  qvzstk.numpar.fill(0);
  qvzstk.lraddc.fill(false);
  qvzstk.lcntrk.fill(false);
  qvzstk.lfrphn.fill(false);
  qvzstk.lchqvz.fill(false);

  // 16. Optical-photon stack, products and heavy fragments.
  opphst.wtopph.fill(0);
  opphst.poptph.fill(0);
  opphst.xoptph.fill(0);
  opphst.yoptph.fill(0);
  opphst.zoptph.fill(0);
  opphst.txopph.fill(0);
  opphst.tyopph.fill(0);
  opphst.tzopph.fill(0);
  opphst.txpopp.fill(-2);
  opphst.typopp.fill(0);
  opphst.tzpopp.fill(0);
  opphst.donear.fill(0);
  opphst.agopph.fill(0);
  opphst.tpropp.fill(0);
  opphst.apropp.fill(0);
  opphst.cmpopp.fill(0);
  opphst.sparok.fill(0);
  opphst.ispork.fill(0);
  opphst.loopph.fill(0);
  opphst.louopp.fill(0);
  opphst.nregop.fill(0);
  opphst.nlatop.fill(0);
  opphst.ipropp.fill(0);
  opphst.lpropp.fill(0);
  opphst.npropp.fill(0);

  genstk.cxr.fill(0);
  genstk.cyr.fill(0);
  genstk.czr.fill(0);
  genstk.cxrpol.fill(-2);
  genstk.cyrpol.fill(0);
  genstk.czrpol.fill(0);
  genstk.tki.fill(0);
  genstk.plr.fill(0);
  genstk.wei.fill(0);
  genstk.agesec.fill(0);
  genstk.kpart.fill(0);
  genstk.infext.fill(0);

  fheavy.cxheav.fill(0);
  fheavy.cyheav.fill(0);
  fheavy.czheav.fill(0);
  fheavy.tkheav.fill(0);
  fheavy.pheavy.fill(0);
  fheavy.wheavy.fill(0);
  fheavy.agheav.fill(0);
  fheavy.kheavy.fill(0);
  fheavy.infhea.fill(0);

  // 17-18. Mass corrections of the hadron table, and the particle properties per code.
  derive_particle_properties();

  // 19. Resonance masses and the hadronic cross-section tables.
  ampart(1, 1);
  shxini(1);

  // 20. Logarithms of the masses of the charged particles with stopping-power tables: the
  // first code of 1..64 that maps to each slot.
  for (int i = 1; i <= dimpar::nallwp; ++i) {
    for (int j = 1; j <= 64; ++j) {
      if (dpdxcm.ijdpdx(j) != i) continue;
      if (paprop.am(j) > 0) dpdxcm.almass(i) = std::log(paprop.am(j));
      break;
    }
  }

  // 21. Electromagnetic-shower defaults.
  zerwyd();
}

} // namespace voran
