#include "hadronic/generator_cards.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/global.hpp"
#include "records/korvcm.hpp"

namespace voran {

namespace {

bool korvet_setup = false;  // the KORVET defaults have been applied
bool dpmpara_setup = false; // the DPM-PARA defaults have been applied

bool code_word(std::string_view sdum) {
  const rt::FixedString<8> s(sdum);
  return s == globch.crvrfl;
}

// A member still at a negative default takes the value it depends on.
void resolve(double& v, double from) {
  if (v <= -5e-16) v = from;
}

} // namespace

void hdrinp(const double* /*what*/, std::string_view sdum) {
  Inpdat& d = inpdat;
  d.lhdinc = true;
  korvet_setup = true;
  if (!code_word(sdum)) flabrt("HDRINI", "OPTION RESERVED FOR DEVELOPERS");
  d.a1vbbj = d.a1vmbj = d.a1obbj = d.a1ombj = d.a1bkxv = d.a1mkxv = 1.0;
  d.amebam = 0.912;
  d.avbkxv = 0.4;
  d.avmkxv = 0.82;
  d.aobkxv = 0.4;
  d.aomkxv = 0.82;
  d.anbkxv = 2.0;
  d.anmkxv = 0.82;
  d.bvbkxv = d.bvmkxv = d.bobkxv = d.bomkxv = d.bzbkxv = d.bzmkxv = 0.85;
  d.epckxv = 2.5;
  d.b1korv = d.b2korv = 7.0;
  d.c1korv = d.c2korv = 0.0;
  d.d12kxv = 1.0;
  d.b1skxv = d.b2skxv = d.b1dkxv = d.b2dkxv = 0.0;
  d.b3korv = 2.3;
  d.c3korv = 5.0;
  d.d3korv = 10000.0;
  d.e3korv = 0.0;
  d.f3korv = 1.0;
  d.q3korv = 1.0;
  d.t3korv = 0.0;
  d.p3korv = 0.0;
  d.r3korv = 0.5;
  d.s3korv = 0.7;
  d.w3korv = 0.4;
  d.y3korv = -4.0;
  d.z3korv = -1.0;
  d.betmbj = 7.7;
  d.betbbj = 8.5;
  d.betmch = 9.3;
  d.betbch = 10.1;
  d.betmbt = d.betbbt = d.betmtp = d.betbtp = 8.0;
  d.askorv = 0.25;
  d.b8korv = 0.3333333333333333;
  d.p1korv = 0.5;
  d.p2korv = 0.5;
  d.e2korv = 1.0;
  d.estkxv = 0.5;
  d.diqkxv = 0.65;
  d.popkxv = 0.75;
  d.polwbj = 0.5;
  d.popebj = 0.94;
  d.popsbj = 0.75;
  d.psskxv = 0.3333333333333333;
  d.dsskxv = 0.5;
  d.pcckxv = -0.86;
  d.dcckxv = 0.5;
  d.pvckxv = 80000.2;
  d.uqmkxv = 0.25;
  d.dqmkxv = 0.25;
  d.cqmkxv = 1.29;
  d.sqmkxv = 0.5;
  d.bqmkxv = 5.0;
  d.tqmkxv = 175.0;
  constexpr double qm[7] = {0.0, 0.08, 0.08, 0.35, 2.1, 5.0, 175.0};
  for (int i = 0; i <= 6; ++i) d.qrkmss(i) = qm[i];
  d.dm0kxv = 0.71;
  d.fm0kxv = 1.0;
  d.rm0kxv = 0.3;
  d.sm0kxv = 0.1;
  d.bm0kxv = 1000000.0;
  d.em0kxv = 0.1;
  d.tm0kxv = 0.25;
  d.ur0kxv = d.dr0kxv = d.sr0kxv = 1.0;
  d.uuukxv = 0.35;
  d.suukxv = -0.01;
  d.ssukxv = -0.22;
  d.ssskxv = -0.07;
  d.b0chbj = 4.2;
  d.bpchbj = 0.48;
  d.c0chbj = 6.0;
  d.cpchbj = 0.0;
  d.ch3kxv = 0.75;
  d.betpch = 1.0;
  d.ltkorv = d.lekorv = 0;
  d.isubam = 4;
  d.iptkxv = 2053;
  d.i3korv = 0;
  d.ie0kxv = 11;
  d.iudkxv = 32;
  d.ippkxv = 4312101;
  d.ifrkxv = 40102203;
  d.im0kxv = 22022092;
  d.ivlkxv = d.iqqkxv = 1;
  d.itchbj = 0;
  d.ichkxv = 1;
  hrsccm.pahrsc = 1.1;
  hrsccm.pjhrsc = 1.3;
  hrsccm.pghrsc = 0.0;
  hrsccm.xehrsc = 0.0;
  hrsccm.ifhrsc = 1;
}

void hdrini() {
  Inpdat& d = inpdat;
  valita.lswtch = false;
  // The hadron tables by quark content as built.
  static const Inpdat built;
  d.imps = built.imps;
  d.imve = built.imve;
  d.ib08 = built.ib08;
  d.ib10 = built.ib10;
  d.ia08 = built.ia08;
  d.ia10 = built.ia10;
  korvcm = Korvcm{};
  if (!korvet_setup) return;
  resolve(d.a1obbj, d.a1bkxv);
  resolve(d.a1vbbj, d.a1bkxv);
  resolve(d.a1ombj, d.a1mkxv);
  resolve(d.a1vmbj, d.a1mkxv);
  resolve(d.aobkxv, d.anbkxv);
  resolve(d.avbkxv, d.anbkxv);
  resolve(d.aomkxv, d.anmkxv);
  resolve(d.avmkxv, d.anmkxv);
  resolve(d.bobkxv, d.bzbkxv);
  resolve(d.bvbkxv, d.bzbkxv);
  resolve(d.bomkxv, d.bzmkxv);
  resolve(d.bvmkxv, d.bzmkxv);
}

void chninp(const double* /*what*/, std::string_view sdum) {
  Chncmm& c = chncmm;
  Difsct& f = difsct;
  c.lchinc = true;
  dpmpara_setup = true;
  if (!code_word(sdum)) flabrt("CHNINI", "OPTION RESERVED FOR DEVELOPMENT");
  pmrncm = Pmrncm{4.2, 0.24, 0.0808, false};
  c.gammes = 0.5;
  c.unomes = 0.5;
  c.gambar = 0.5;
  c.unobar = 2.5;
  c.gamstr = 1.0;
  c.unostr = 1.0;
  c.gamsea = 0.0;
  c.unosea = 1.0;
  c.seamtr = 0.3;
  c.fslmtr = 0.3;
  c.ecutrf = 1e5;
  c.ucutrf = 433.1930547802624;
  c.acutrf = 0.5;
  c.bcutrf = 0.0;
  c.dfscml = 1.0;
  c.dfscrs = 2.0;
  c.gaext0 = 0.3;
  c.gaexwd = 0.0;
  c.wdalwm = 0.2;
  c.wdblwm = 0.5;
  c.imnxfr = 0;
  c.ilwmjv = 500;
  c.ldfscv = true;
  c.lxflip = false;
  c.lpcons = true;
  c.lmnxch = false;
  c.lsuxkn = false;
  c.lrealx = true;
  c.l2ndmp = false;
  c.lchspn = false;
  c.lmcons = true;
  c.lsqgsm = false;
  c.llwmjv = true;
  f.iflgdf = 5112;
  f.nlwmdf = 2;
  f.lrsdif = f.lscdif = f.lmcldf = true;
  f.lmndfs = f.lmndft = false;
  f.acsgdf = 0.9;
  f.bcsgdf = 36.0;
  f.ccsgdf = 36.0;
  f.b0podf = -1.0;
  f.aprdff = -1.0;
  f.epsdff = 0.0;
  f.crvesc = 7.0;
  f.zbdff0 = 2.0;
  f.dfcoml = 2.0;
}

void chnini() {
  if (!dpmpara_setup) return;
  Difsct& f = difsct;
  if (f.b0podf < -5e-16) f.b0podf = pmrncm.b0popp;
  if (f.aprdff < -5e-16) f.aprdff = pmrncm.aprpom;
  if (f.epsdff < -5e-16) f.epsdff = pmrncm.epspom;
}

void heegdf() {
  static const double what[6] = {0, 0, 0, 0, 0, 0};
  const std::string_view sdum = globch.crvrfl.view();
  if (!chncmm.lchinc) chninp(what, sdum);
  if (!inpdat.lhdinc) hdrinp(what, sdum);
}

} // namespace voran
