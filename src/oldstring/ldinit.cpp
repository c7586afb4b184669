// String-package settings of the QMD generator, made once per run before the first event:
// smeared resonance masses, end-point transverse momenta and popcorn strength, the decays that
// the generator follows itself switched off, the formation-time constant, the flavour-mixing
// angles and end-break parameters, and the copies that the string decay restores.
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void ldinit() {
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  auto& ida = parmbl.ida;
  const auto& da = parmbl.da;
  const bool talk = iounits.ioflag;
  const int iou = iounits.iou;

  lujets.nlund = 0;
  tprdbl.tfrmcq = tprdbl.tfrmhd = 0;
  tprdbl.nfrmcq = tprdbl.nfrmhd = 0;
  if (talk) rt::write_l(iou, "-8- devo version including  string decay");

  if (!nlist2.switch_(15)) {
    mst(8) = 1;
    mst(10) = 0;
    mst(11) = 1;
    par(5) = 0.9f;
    par(1) = 0.1f;
    par(77) = 1.0f;
    par(78) = 0.4f;
    par(79) = 1.0f;
    par(80) = 0.25f;
    par(15) = par(12);
    if (talk) {
      rt::write_l(iou, "-8- modifications of kelset default parameters");
      rt::write_l(iou, "-8- resonance masses are smeared out");
      rt::write_l(iou, "-8- mst(8)=", mst(8));
      rt::write_l(iou, "-8- mst(10)=", mst(10));
      rt::write_l(iou, "-8- string endpoints get transverse momenta");
      rt::write_l(iou, "-8- mst(11)=", mst(11));
      rt::write_l(iou, "-8- enhanced b m anti-b/ b anti-b configuration par(5)=", par(5));
      rt::write_l(iou, "-8- diquark suppression parameter: par(1)=", par(1));
      rt::write_l(iou, "-8- suppression of lowlying baryon resonance nonet", par(77));
      rt::write_l(iou, "-8- suppression of sigma*(1385)  from qq-q:", par(78));
      rt::write_l(iou, "-8- eta(prime) suppression:", par(80));
      rt::write_l(iou, "-8- opposite pt for quarks in splitting qq, par(15)=par(12)");
    }
  }

  // Decays that the QMD generator follows itself: K0, Sigma, Lambda, Xi, Omega always; phi
  // on request; K*, omega and Sigma(1385) when the generator decays them.
  auto& idb = ludta3.idb;
  for (int kf : {19, 43, 44, 45, 57, 46, 47, 70}) idb(kf) = -idb(kf);
  if (ida(41) == 1) {
    idb(35) = -idb(35);
    aludat.prtgam(35) = -1.0f;
  }
  if (nlist2.switch_(9)) {
    for (int kf : {28, 29, 34, 65, 66, 67}) {
      idb(kf) = -idb(kf);
      aludat.prtgam(kf) = -1.0f;
    }
    if (idb(35) > 0) idb(35) = -idb(35);
  }

  luopt1.iopt(8) = (ida(49) == 1 && ida(16) % 2 == 0) ? 1 : 0;

  Ldsave& s = ldsave;
  s.mst10 = mst(10);
  s.mst11 = mst(11);
  s.par1 = par(1);
  s.par2 = par(2);
  s.par5 = par(5);
  s.par8 = par(8);
  s.par12 = par(12);
  s.par14 = par(14);
  s.par15 = par(15);
  s.par51 = par(51);
  s.par52 = par(52);

  if (da(4) != 1.0f) {
    if (talk) rt::write_l(iou, "-8- warning: da(4).ne.1. do you know what you do?");
    prtpar.tprd *= da(4);
  }

  int ropeTest = 0;
  if (ida(29) == 3) {
    ida(21) = 1;
    ropeTest = ida(45);
  } else {
    ida(44) = ida(45) = ida(46) = ida(47) = 0;
  }
  if (ida(10) != 0) ida(47) = 0;
  if (ropeTest == 0) ida(47) = 0;

  if (ida(21) == 1)
    prtpar.gmprop = -std::fabs(prtpar.gmprop);
  else
    ida(18) = 0;

  s.gprd = prtpar.tprd > 1e-30f ? prtpar.hc / (prtpar.pi2 * prtpar.tprd) : 1e29f;

  luopt1.iopt(2) = ida(16);
  if (ida(16) > 1) ida(29) = 3;

  if (ida(16) % 2 == 0 && talk) {
    if (prtpar.tpar2 == cvalbk.cvalu0)
      rt::write_l(iou, "-8- hadron formation=arithmetic mean of string break points");
    else if (prtpar.tpar2 == 0.5f)
      rt::write_l(iou, "-8- hadron formation=yo-yo meeting point (in the average)");
  }

  const float deg = prtpar.pi2 / 360.0f;
  switch (ida(51)) {
  case 0: su3mix.angmxv = su3mix.angeff = 35.3f * deg; break;
  case 1: su3mix.angmxv = su3mix.angeff = da(9) * deg; break;
  case 2:
    su3mix.angmxv = da(9) * deg;
    su3mix.angeff = da(10) * deg;
    break;
  default: errex("input  value  for ida(51) not  allowed"); break;
  }
  s.angsto = su3mix.angeff;

  zdisbk.paraqq = 1.0f;
  zdisbk.paraq = 3.0f;
  zdisbk.paraqs = 1.0f;
  luopt1.iopt(12) = ida(53);
}

void string() { ldinit(); }

} // namespace voran
