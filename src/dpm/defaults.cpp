// Defaults of the dual-parton-model generator's switches, cuts and model parameters, set once
// before its control cards are read.
#include <cmath>
#include <numbers>

#include "dpm/dpm_init.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtvdmp.hpp"

namespace voran {

void dt_defaul(double& epn, double& ppn) {
  const bool inside = dtflg1.itrspt == 1;

  Dtnpot& np = dtnpot;
  for (int k = 1; k <= 2; ++k) {
    np.pfermp(k) = np.pfermn(k) = 0.0;
    np.ebindp(k) = np.ebindn(k) = 0.0;
    np.etacou(k) = 0.0;
    for (int i = 1; i <= 210; ++i) np.epot(k, i) = 0.0;
    // A small potential for pions and kaons.
    for (int i : {13, 14, 15, 16, 23, 24, 25}) np.epot(k, i) = 0.002;
  }
  np.fermod = 0.55;
  np.icoul = 1;
  np.lfermi = true;

  hnthre.ehadth = -99.0;
  hnthre.ehadlo = 4.06;
  hnthre.ehadhi = 6.0;
  hnthre.inthad = 1;
  hnthre.idxta = 2;

  dtimpa.bimin = 0.0;
  dtimpa.bimax = 1.0e10;
  dtimpa.xsfrac = 1.0;
  dtimpa.icentr = 0;

  Dtprta& pr = dtprta;
  pr.it = pr.itz = pr.ip = pr.ipz = 1;
  pr.ijproj = pr.ibproj = pr.ijtarg = pr.ibtarg = 1;

  Dtgpro& gp = dtgpro;
  gp.virt = 0.0;
  for (int k = 1; k <= 4; ++k) gp.pgamm(k) = gp.plept0(k) = gp.plept1(k) = gp.pnucl(k) = 0.0;
  gp.idirec = 0;

  dtfoti.taufor = 3.5;
  dtfoti.ktauge = 25;
  dtfoti.itauve = 1;
  dtfoti.incmod = 1;
  dtfoti.lpauli = true;

  dtchai.seasq = 1.0;
  dtchai.cronco = 0.64;
  dtchai.cutof = 100.0;
  dtchai.mkcron = 1;
  dtchai.isicha = 0;
  dtchai.irecom = 1;
  dtchai.lco2cr = false;
  dtchai.lintpt = true;

  Dtxcut& xc = dtxcut;
  xc.xseacu = 0.05;
  xc.unon = 2.0;
  xc.unom = 1.5;
  xc.unosea = 5.0;
  xc.cvq = 1.0;
  xc.cdq = 2.0;
  xc.csea = 0.1;
  xc.ssmima = 1.2;
  xc.ssmimq = 1.44;
  xc.vvmthr = 2.0;

  dtxsfl.ifluct = 0;

  Dtfrpa& fr = dtfrpa;
  fr.pdb = 0.15;
  for (int k = 1; k <= 3; ++k) fr.pdbsea(k) = 0.0;
  fr.isig0 = fr.ipi0 = 0;
  fr.nmstu = fr.nparu = fr.nmstj = fr.nparj = 0;

  Dtdiqb& dq = dtdiqb;
  for (int i = 1; i <= 8; ++i) {
    dq.dbrkr(1, i) = 5.0;
    dq.dbrkr(2, i) = 5.0;
    dq.dbrkr(3, i) = 10.0;
    for (int j = 1; j <= 3; ++j) dq.dbrka(j, i) = 0.0;
  }
  dq.cham1 = 0.2;
  dq.cham3 = 0.5;
  dq.chab1 = 0.7;
  dq.chab3 = 1.0;

  dtflg3.isingd = dtflg3.idoubd = dtflg3.iflagd = dtflg3.idiff = 0;

  Dtmodl& md = dtmodl;
  md.cmodel(1) = "DROMEL";
  md.cmodel(2) = "WINTOR";
  md.cmodel(3) = "LEPTO";
  md.cmodel(4) = "QNEUTRIN";
  md.mcgene = 2;
  md.lwktin = true;
  md.elojet = 5.0;

  Dtlcut& lc = dtlcut;
  lc.ecmin = 3.5;
  lc.ecmax = 1.0e10;
  lc.xbjmin = 0.0;
  lc.elmin = 0.0;
  lc.egmin = 0.0;
  lc.egmax = 1.0e10;
  lc.ymin = 1.0e-10;
  lc.ymax = 0.999;
  lc.q2min = 1.0e-10;
  lc.q2max = 10.0;
  lc.thmin = 0.0;
  lc.thmax = 2.0 * std::numbers::pi;
  lc.q2li = 0.0;
  lc.q2hi = 1.0e10;
  lc.ecmli = 0.0;
  lc.ecmhi = 1.0e10;

  Dtvdmp& vd = dtvdmp;
  vd.rl2 = 2.0;
  vd.epspol = 0.0;
  vd.intrge(1) = 1;
  vd.intrge(2) = 3;
  vd.idpdf = 2212;
  vd.modega = 4;
  for (int k = 1; k <= 3; ++k) vd.ishad(k) = 1;

  Dtglgp& gl = dtglgp;
  gl.jstatb = 1000;
  gl.jbinsb = 49;
  gl.cglb = "";
  // Inside the transport the host's fitted impact-parameter tables are used.
  gl.ioglb = inside ? 100 : 0;
  gl.lprod = true;

  for (int k = 1; k <= 50; ++k) dthis3.ihispp(k) = dthis3.ihisxs(k) = 0;
  dthis3.ixstbl = 0;

  dtvare.varelo = dtvare.varehi = dtvare.varclo = dtvare.varchi = 0.0;

  dtdiha.dibeta = -1.0;
  dtdiha.dialph = 0.0;

  leptoi.rppn = 0.0f;
  leptoi.lepin = 0;
  leptoi.inter = 0;

  qneuto.neutyp = 1;
  qneuto.neudec = 0;

  dtevno.nevent = 1;
  dtevno.icasca = inside ? 1 : 0;

  epn = 200.0;
  const double m = dtpart.aam(1);
  ppn = std::sqrt((epn - m) * (epn + m));
}

} // namespace voran
