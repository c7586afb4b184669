#include "hadronic/hadron_nucleon_events.hpp"

#include <algorithm>
#include <cmath>

#include "decay/hadron_decay.hpp"
#include "hadronic/both_units.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_selection.hpp"
#include "hadronic/particle_lists.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/finlsp.hpp"
#include "records/finpar.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;

double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

// Puts a momentum back on the mass shell of m at energy e when it is not negligible.
void on_shell(double& px, double& py, double& pz, double e, double m) {
  const double p2 = px * px + py * py + pz * pz;
  if (p2 * p2 > 1e-5 * m * m) {
    const double s = std::sqrt(std::max((e - m) * (e + m), 0.0) / p2);
    px *= s;
    py *= s;
    pz *= s;
  }
}

// ---------------------------------------------------------------------------------------------
// Two-chain front end: the four entries share one body and its saved locals.

enum class Entry { hh, vv, sv, sc };

struct FrontEnd {
  int kproj = 0, ktarg = 0, iqp1 = 0, iqp2 = 0, iqp3 = 0;
  double eqp1 = 0, eqp2 = 0, eqp3 = 0, pqp1 = 0, pqp2 = 0, pqp3 = 0;
  double peqlab = 0, eeqlab = 0, ecmspr = 0, ecmstr = 0, pcms = 0;
  double esyst = 0, psyst = 0, pxsyst = 0, pysyst = 0, pzsyst = 0;
  double etax = 0, etay = 0, etaz = 0, gamcms = 1, cxcms = 0, cycms = 0, czcms = 1;
  int ichprj = 0, ibaprj = 0, ichtrg = 0, ibatrg = 0;
  double pxtest = 0, pytest = 0, pztest = 0, etest = 0, pchmin = 0, echmin = 0;
  bool lvalvl = false, lseavl = false, lschvl = false, lselow = false, llowse = false;
  bool lreflc = false, lhdcll = false;
  double frmssg = 0, frhdcl = 0, prdiff = 0, prscha = 0, rnddif = 0, urmin = 0;
  int nres0 = 0, iqsea1 = 0;
  // Single-chain quark codes of scflev.
  int iqv1 = 0, iqv2 = 0, iqv3 = 0;
};
FrontEnd fe;

// Boosts (e, p) by -eta: into the centre of mass of a system of velocity eta / gamcms.
void to_cms(const FrontEnd& s, double e, const double p[3], double& es, double ps[3]) {
  const double ep = s.etax * p[0] + s.etay * p[1] + s.etaz * p[2];
  es = s.gamcms * e - ep;
  const double h = e - ep / (1 + s.gamcms);
  ps[0] = p[0] - s.etax * h;
  ps[1] = p[1] - s.etay * h;
  ps[2] = p[2] - s.etaz * h;
}

void rotate_boost(const FrontEnd& s, double& px, double& py, double& pz, double& e, double m,
                  bool llabfr) {
  if (s.lreflc) pz = -pz;
  const double st2 = s.cxcms * s.cxcms + s.cycms * s.cycms;
  if (st2 <= 2.5e-31) {
    pz *= s.czcms;
  } else {
    const double st = std::sqrt(st2);
    const double cf = s.cxcms / st, sf = s.cycms / st, ct = s.czcms;
    const double x = px * cf * ct - py * sf + pz * s.cxcms;
    const double y = px * sf * ct + py * cf + pz * s.cycms;
    const double z = pz * ct - px * st;
    px = x;
    py = y;
    pz = z;
  }
  if (!llabfr) return;
  const double ep = s.etax * px + s.etay * py + s.etaz * pz;
  const double h = ep / (1 + s.gamcms) + e;
  e = s.gamcms * e + ep;
  px += s.etax * h;
  py += s.etay * h;
  pz += s.etaz * h;
  on_shell(px, py, pz, e, m);
}

// Resonance-model path: the collision on the target at rest, back into the centre of mass.
void resonance_path(FrontEnd& s, int& nhad) {
  Hadpar& h = hadpar;
  Cmsres& c = cmsres;
  Hadflg& f = hadflg;
  const int jt = part.kptoip(s.kproj);
  const double pth = genthr.pthrsh(std::max(jt, 1));
  if (!s.lhdcll) {
    write_both(" *** Hhflev: call to Toskuv not possible !! ***", s.peqlab, pth, s.kproj,
               parevt.ltesmu);
    flabrt("HHFLEV", "STOP:HHFLEV-TOSKUV");
  }
  if (s.kproj == 26) s.kproj = 23;
  const double mt = part.am(s.ktarg);
  const double gamltr = s.ecmstr / mt, etaltr = -s.pcms / mt;
  const int fl[4] = {f.ielflg, f.icxflg, f.istflg, f.ianflg};
  f.ielflg = f.icxflg = 1;
  f.ianflg = 0;
  toskuv(s.kproj, s.peqlab, s.eeqlab, 0, 0, 1, s.ktarg);
  f.ielflg = fl[0];
  f.icxflg = fl[1];
  f.istflg = fl[2];
  f.ianflg = fl[3];
  nhad = finlsp.ih;
  if (nhad > Hadpar::mxhad) flabrt("HHFLEV", "HADPAR FULL");
  const bool two = f.jresoj(2) > 0;
  if (two) {
    const double px[2] = {f.pxresj(1), f.pxresj(2)}, py[2] = {f.pyresj(1), f.pyresj(2)};
    const double pz[2] = {f.pzresj(1), f.pzresj(2)}, e[2] = {f.eresoj(1), f.eresoj(2)};
    const double a[2] = {f.aresoj(1), f.aresoj(2)};
    for (int k = 0; k < 2; ++k) {
      chklst("HHFLEV", "CMSRES", c.nres + 1, Cmsres::mxres);
      const int n = ++c.nres;
      c.pxr(n) = px[k];
      c.pyr(n) = py[k];
      c.her(n) = gamltr * e[k] + etaltr * pz[k];
      c.pzr(n) = gamltr * pz[k] + etaltr * e[k];
      c.amr(n) = a[k];
      c.ichnr(1, n) = -10000;
      c.ichnr(2, n) = -10;
      c.ichnr(3, n) = n;
    }
  }
  for (int i = 1; i <= nhad; ++i) {
    const int k = finlsp.ith(i);
    const double p = finlsp.plh(i);
    h.pxh(i) = finlsp.cxh(i) * p;
    h.pyh(i) = finlsp.cyh(i) * p;
    h.pzh(i) = gamltr * p * finlsp.czh(i) + etaltr * finlsp.elh(i);
    h.heph(i) = gamltr * finlsp.elh(i) + etaltr * p * finlsp.czh(i);
    h.nreh(i) = k;
    h.amh(i) = part.am(k);
    chhdpr.anh(i) = chpart.aname(k);
    h.ichh(i) = part.ich(k);
    h.ibarh(i) = part.ibar(k);
    h.ichnh(1, i) = -10000;
    h.ichnh(2, i) = -10;
    if (two) {
      const bool first = i <= f.nreso1;
      h.infoh(i) = first ? 1 : -1;
      h.ichnh(3, i) = first ? c.nres - 1 : c.nres;
    } else {
      h.infoh(i) = 0;
      h.ichnh(3, i) = -10000;
    }
  }
  if (s.peqlab < s.frmssg * pth)
    write_both(" *** Hhflev: call to Toskuv !! ***", s.peqlab, pth, s.kproj, parevt.ltesmu);
}

void front_end_body(Entry en, int& nhad, double umo, double crndst, bool llabfr) {
  FrontEnd& s = fe;
  Cmblnc& cb = cmblnc;
  Hadpar& h = hadpar;
  Cmsres& cr = cmsres;
  const bool lsvsc = en == Entry::sv || en == Entry::sc;
  s.ichtrg = part.ich(s.ktarg);
  s.ibatrg = part.ibar(s.ktarg);
  // 2. Lab-equivalent kinematics.
  s.llowse = en == Entry::sv && s.iqp2 == -s.iqp1 && (s.iqp1 == 1 || s.iqp1 == 2);
  if (en == Entry::hh || en == Entry::vv || s.llowse) {
    const double mp = part.am(s.kproj), mt = part.am(s.ktarg);
    s.ecmspr = (umo * umo + mp * mp - mt * mt) / (2 * umo);
    s.pcms = sqrt0(s.ecmspr * s.ecmspr - mp * mp);
    s.ecmstr = umo - s.ecmspr;
    s.eeqlab = (umo * umo - mp * mp - mt * mt) / (2 * mt);
    s.peqlab = sqrt0(s.eeqlab * s.eeqlab - mp * mp);
  } else {
    s.peqlab = s.eeqlab = s.ecmspr = s.pcms = 1e30;
  }
  // 4. Resonance-model permission.
  if (en == Entry::hh || en == Entry::vv) {
    s.lhdcll = part.iptype(part.kptoip(s.ktarg)) == 1 && part.iptype(part.kptoip(s.kproj)) <= 5 &&
               s.kproj != 30;
  } else {
    s.lhdcll = false;
  }
  s.frmssg = s.llowse ? 0.001 : 0.25;
  s.frhdcl = s.lhdcll ? 1.0 : s.frmssg;
  // 5. Model choice.
  const int j = part.kptoip(s.kproj);
  const double pth1 = genthr.pthrsh(std::max(j, 1));
  bool resonance = false;
  if (lsvsc && umo < 1.1 * s.urmin) {
    lwmsev(nhad, s.iqp1, s.iqp2, s.iqp3, s.eqp1, s.eqp2, s.eqp3, s.pqp1, s.pqp2, s.pqp3, s.ktarg,
           umo, false);
    s.lhdcll = false;
  } else if (en == Entry::sv && s.peqlab >= s.frhdcl * pth1) {
    if (j < 1) {
      s.prscha = 0;
      s.rnddif = 1;
    } else {
      s.prscha = pschhn(s.kproj, s.ktarg, s.peqlab);
      s.rnddif = flrndm();
    }
    if (s.prscha > s.rnddif) {
      schevv(nhad, s.kproj, s.ktarg, s.peqlab, s.eeqlab, umo, false);
    } else {
      seavev(nhad, s.iqp1, s.iqp2, s.iqp3, s.eqp1, s.eqp2, s.eqp3, s.pqp1, s.pqp2, s.pqp3, s.ktarg,
             umo, crndst, false, false, true);
    }
    s.lhdcll = false;
  } else if (en == Entry::sc && s.peqlab >= s.frhdcl * pth1) {
    schqev(nhad, s.iqv1, s.iqv2, s.iqv3, true, true, true, umo, false);
    s.lhdcll = false;
  } else if (lsvsc || (s.peqlab < s.frhdcl * pth1 && s.kproj != 30)) {
    resonance = true;
  } else {
    s.lhdcll = false;
    s.prdiff = difpro(s.kproj, s.ktarg, s.peqlab, s.eeqlab, umo);
    s.prscha = pschhn(s.kproj, s.ktarg, s.peqlab);
    s.rnddif = flrndm();
    if (s.prdiff > s.rnddif) {
      cb.levdif = true;
      difevv(nhad, s.kproj, s.ktarg, s.peqlab, s.eeqlab, umo, false);
    } else if (s.rnddif < s.prdiff + s.prscha) {
      cb.lschai = true;
      schevv(nhad, s.kproj, s.ktarg, s.peqlab, s.eeqlab, umo, false);
    } else if (en == Entry::vv) {
      seavev(nhad, s.iqp1, s.iqp2, s.iqp3, s.eqp1, s.eqp2, s.eqp3, s.pqp1, s.pqp2, s.pqp3, s.ktarg,
             umo, crndst, false, true, true);
    } else {
      hdhdev(nhad, s.kproj, s.ktarg, s.peqlab, s.eeqlab, umo, crndst, false, true, true);
    }
    if (cb.lresmp) {
      write_both(" *** Hhflev: something went wrong into ...evv: resample ", s.kproj, s.ktarg, umo,
                 cb.levdif, cb.lschai, s.lseavl, s.lhdcll, " ***");
      return;
    }
  }
  // 6. Resonance-model path.
  if (resonance) resonance_path(s, nhad);
  // 7-8. Rotation onto the collision axis and boost to the caller's frame.
  for (int i = 1; i <= nhad; ++i)
    rotate_boost(s, h.pxh(i), h.pyh(i), h.pzh(i), h.heph(i), h.amh(i), llabfr);
  for (int i = s.nres0 + 1; i <= cr.nres; ++i)
    rotate_boost(s, cr.pxr(i), cr.pyr(i), cr.pzr(i), cr.her(i), cr.amr(i), llabfr);
  // 9. Conservation check.
  int icuu = 0, ibuu = 0;
  double puxx = -s.pxtest, puyy = -s.pytest, puzz = -s.pztest, euzz = -s.etest;
  for (int i = 1; i <= nhad; ++i) {
    icuu += h.ichh(i);
    ibuu += h.ibarh(i);
    puxx += h.pxh(i);
    puyy += h.pyh(i);
    puzz += h.pzh(i);
    euzz += h.heph(i);
  }
  const int ichtot = s.ichprj + s.ichtrg, ibtot = s.ibaprj + s.ibatrg;
  const bool qfail = icuu != ichtot || ibuu != ibtot;
  if (std::fabs(puxx) >= s.pchmin || std::fabs(puyy) >= s.pchmin || std::fabs(puzz) >= s.pchmin ||
      std::fabs(euzz) >= s.echmin || qfail) {
    const char* head = en == Entry::vv   ? " *** Vvflev: failure!!!: NHAD, KPROJ, KTARG, UMO: "
                       : en == Entry::sv ? " *** Svflev: failure!!!: NHAD, IQSEA1, KTARG, UMO: "
                                         : " *** Hhflev: failure!!!: NHAD, KPROJ, KTARG, UMO: ";
    rt::write_l(lunerr, head, nhad, en == Entry::sv ? s.iqsea1 : s.kproj, s.ktarg, umo);
    rt::write_l(lunerr, "  ICHTOT, ICUU, IBTOT, IBUU, LHDCLL: ", ichtot, icuu, ibtot, ibuu,
                s.lhdcll);
    rt::write_l(lunerr, "  PXTEST, PYTEST, PZTEST, PUXX, PUYY, PUZZ: ", s.pxtest, s.pytest,
                s.pztest, puxx, puyy, puzz);
    rt::write_l(lunerr, "  ETEST, EUZZ: ", s.etest, euzz);
    cb.lresmp = qfail;
  }
  // 10. Resampling request.
  if (cb.lresmp) {
    write_both(" *** Something not conserved in HHFLEV the event will be resampled ***");
    cr.nres = s.nres0;
    nhad = 0;
  }
}

// Common start of every entry.
void start_entry(FrontEnd& s) {
  cmblnc.levdif = cmblnc.lschai = false;
  s.nres0 = cmsres.nres;
  cmsres.nres0 = cmsres.nres;
  s.lvalvl = s.lseavl = s.lschvl = s.lselow = s.llowse = s.lreflc = s.lhdcll = false;
}

// Collision frame: the system (e, p) of the caller's frame; with llabfr the target
// four-momentum gives the axis, and the partons listed are boosted into the centre of mass.
void collision_frame(FrontEnd& s, double umo, bool llabfr, const double* p4targ) {
  if (llabfr) {
    s.etax = s.pxsyst / umo;
    s.etay = s.pysyst / umo;
    s.etaz = s.pzsyst / umo;
    s.gamcms = s.esyst / umo;
    double es = 0, ps[3];
    to_cms(s, p4targ[3], p4targ, es, ps);
    const double a = std::sqrt(ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2]);
    if (a > 0) {
      s.cxcms = -ps[0] / a;
      s.cycms = -ps[1] / a;
      s.czcms = -ps[2] / a;
    } else {
      s.cxcms = s.cycms = 0;
      s.czcms = 1;
    }
    s.pxtest = s.pxsyst;
    s.pytest = s.pysyst;
    s.pztest = s.pzsyst;
    s.etest = s.esyst;
    s.pchmin = 1e-10 * s.psyst;
    s.echmin = 1e-10 * s.esyst;
  } else {
    s.etax = s.etay = s.etaz = 0;
    s.gamcms = 1;
    if (s.psyst > 0) {
      s.cxcms = s.pxsyst / s.psyst;
      s.cycms = s.pysyst / s.psyst;
      s.czcms = s.pzsyst / s.psyst;
    } else {
      s.cxcms = s.cycms = 0;
      s.czcms = 1;
    }
    s.pxtest = s.pytest = s.pztest = 0;
    s.etest = umo;
    s.pchmin = s.echmin = 1e-10 * umo;
  }
}

void set_system(FrontEnd& s, double e, double px, double py, double pz, bool llabfr,
                const double* p4targ) {
  if (llabfr) {
    px += p4targ[0];
    py += p4targ[1];
    pz += p4targ[2];
    e += p4targ[3];
  }
  s.esyst = e;
  s.pxsyst = px;
  s.pysyst = py;
  s.pzsyst = pz;
  s.psyst = std::sqrt(px * px + py * py + pz * pz);
}

// A parton (e, p) in the collision frame: energy and momentum modulus.
void parton(const FrontEnd& s, bool llabfr, double e, double px, double py, double pz, double& eo,
            double& po) {
  const double p[3] = {px, py, pz};
  if (llabfr) {
    double ps[3];
    to_cms(s, e, p, eo, ps);
    po = std::sqrt(ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2]);
  } else {
    eo = e;
    po = std::sqrt(px * px + py * py + pz * pz);
  }
}

int charge3(int a, int b, int c) { return qquark.iqechr(a) + qquark.iqechr(b) + qquark.iqechr(c); }
int baryon3(int a, int b, int c) { return qquark.iqbchr(a) + qquark.iqbchr(b) + qquark.iqbchr(c); }

// Quark flavour of a quark code that the pseudo-meson and hadron tables accept.
void check_quark(int q, const char* routine) {
  if (q < -6 || q > 7) flabrt(routine, "UNKNOWN QUARK");
}

} // namespace

void hhflev(int& nhad, int kkproj, int kktarg, double psystm, double esystm, double psystx,
            double psysty, double psystz, double umo, double crndst, bool llabfr,
            const double* p4targ) {
  FrontEnd& s = fe;
  start_entry(s);
  parevt.lchdcr = false;
  s.kproj = kkproj;
  s.ktarg = kktarg;
  s.esyst = esystm;
  s.psyst = psystm;
  s.pxsyst = psystx;
  s.pysyst = psysty;
  s.pzsyst = psystz;
  s.ichprj = part.ich(s.kproj);
  s.ibaprj = part.ibar(s.kproj);
  s.iqp1 = s.iqp2 = s.iqp3 = 0;
  collision_frame(s, umo, llabfr, p4targ);
  front_end_body(Entry::hh, nhad, umo, crndst, llabfr);
}

void vvflev(int& nhad, int iqval1, int iqval2, int iqval3, int kkproj, int kktarg, double eqval,
            double pxqval, double pyqval, double pzqval, double eqbdv, double pxqbdv, double pyqbdv,
            double pzqbdv, double umo, double crndst, bool llabfr, const double* p4targ) {
  FrontEnd& s = fe;
  start_entry(s);
  parevt.lchdcr = false;
  s.lvalvl = true;
  for (int q : {iqval1, iqval2, iqval3}) check_quark(q, "VVFLEV");
  s.iqp1 = iqval1;
  s.iqp2 = iqval2;
  s.iqp3 = iqval3;
  s.kproj = kkproj;
  s.ktarg = kktarg;
  s.ichprj = charge3(s.iqp1, s.iqp2, s.iqp3) / 3;
  s.ibaprj = baryon3(s.iqp1, s.iqp2, s.iqp3) / 3;
  set_system(s, eqval + eqbdv, pxqval + pxqbdv, pyqval + pyqbdv, pzqval + pzqbdv, llabfr, p4targ);
  collision_frame(s, umo, llabfr, p4targ);
  parton(s, llabfr, eqval, pxqval, pyqval, pzqval, s.eqp1, s.pqp1);
  double e2 = 0, p2 = 0;
  parton(s, llabfr, eqbdv, pxqbdv, pyqbdv, pzqbdv, e2, p2);
  if (s.iqp3 != 0) {
    s.eqp2 = s.eqp3 = 0.5 * e2;
    s.pqp2 = s.pqp3 = 0.5 * p2;
  } else {
    s.eqp2 = e2;
    s.pqp2 = p2;
    s.eqp3 = s.pqp3 = 0;
  }
  front_end_body(Entry::vv, nhad, umo, crndst, llabfr);
}

void svflev(int& nhad, int iqsea1, int iqsea2, int kktarg, double eqsea, double pxqsea,
            double pyqsea, double pzqsea, double eqbse, double pxqbse, double pyqbse, double pzqbse,
            double umo, double urminn, double crndst, bool llabfr, bool lrflct,
            const double* p4targ) {
  FrontEnd& s = fe;
  start_entry(s);
  s.lseavl = s.lselow = true;
  s.lreflc = lrflct;
  s.urmin = urminn;
  s.iqsea1 = iqsea1;
  if (iqsea1 <= 0) flabrt("HHFLEV", "IQSEA1<=0");
  check_quark(iqsea1, "HHFLEV");
  s.iqp1 = iqsea1;
  if (iqsea2 != 0) {
    if (iqsea2 > 0) flabrt("HHFLEV", "IQSEA2>0");
    check_quark(iqsea2, "HHFLEV");
    s.iqp2 = iqsea2;
    int i8 = 0, i10 = 0, i2nd8 = 0;
    hselec(s.iqp2, s.iqp1, 0, i8, i10, i2nd8, true);
    s.kproj = i8;
  } else {
    s.iqp2 = -iqsea1;
    s.kproj = iqsea1 == 1 ? 23 : 26;
  }
  s.iqp3 = 0;
  s.ktarg = kktarg;
  s.ichprj = charge3(s.iqp1, s.iqp2, 0) / 3;
  s.ibaprj = baryon3(s.iqp1, s.iqp2, 0) / 3;
  set_system(s, eqsea + eqbse, pxqsea + pxqbse, pyqsea + pyqbse, pzqsea + pzqbse, llabfr, p4targ);
  collision_frame(s, umo, llabfr, p4targ);
  parton(s, llabfr, eqsea, pxqsea, pyqsea, pzqsea, s.eqp1, s.pqp1);
  parton(s, llabfr, eqbse, pxqbse, pyqbse, pzqbse, s.eqp2, s.pqp2);
  s.eqp3 = s.pqp3 = 0;
  front_end_body(Entry::sv, nhad, umo, crndst, llabfr);
}

void scflev(int& nhad, int iqval1, int iqval2, int iqval3, double eqval, double pxqval,
            double pyqval, double pzqval, double umo, double urminn, double crndst, bool llabfr,
            bool lrflct, const double* p4targ) {
  FrontEnd& s = fe;
  start_entry(s);
  s.lschvl = true;
  s.lreflc = lrflct;
  s.urmin = urminn;
  if (iqval1 * iqval2 == 0) flabrt("SCFLEV", "IQVAL1=0 || IQVAL2=0");
  if (iqval1 * iqval2 < 0 && iqval3 != 0) flabrt("SCFLEV", "IQVAL1*IQVAL2<0 && IQVAL3!=0");
  if (iqval3 != 0 &&
      !((iqval1 > 0 && iqval2 > 0 && iqval3 > 0) || (iqval1 < 0 && iqval2 < 0 && iqval3 < 0)))
    flabrt("SCFLEV", "IQVAL1,IQVAL2,IQVAL3 NOT SAME SIGN!");
  // A quark-antiquark chain has no target hadron in the quark tables.
  if (iqval3 == 0) flabrt("SCFLEV", "IQVAL3=0: NO TARGET HADRON FOR A QUARK-ANTIQUARK CHAIN");
  s.iqp1 = iqval1;
  s.iqp2 = -iqval1;
  s.iqp3 = 0;
  s.iqv1 = iqval1;
  s.iqv2 = iqval2;
  s.iqv3 = iqval3;
  constexpr int pseudo[5] = {0, 23, 26, 29, 122};
  const int fl = std::abs(iqval1);
  if (fl < 1 || fl > 4) flabrt("SCFLEV", "UNKNOWN QUARK");
  if (std::abs(iqval2) > 6 || std::abs(iqval3) > 6) flabrt("SCFLEV", "UNKNOWN QUARK");
  s.kproj = pseudo[fl];
  const int q = iqval2 > 0 ? fl : -fl;
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(iqval2, iqval3, q, i8, i10, i2nd8, true);
  s.ktarg = i8 >= 1 ? i8 : i10;
  s.ichprj = s.ibaprj = 0;
  set_system(s, eqval, pxqval, pyqval, pzqval, llabfr, p4targ);
  collision_frame(s, umo, llabfr, p4targ);
  s.eqp1 = s.eqp2 = s.eqp3 = s.pqp1 = s.pqp2 = s.pqp3 = -1e30;
  front_end_body(Entry::sc, nhad, umo, crndst, llabfr);
}

// ---------------------------------------------------------------------------------------------
// Single-chain probability and chain ends.

namespace {

struct ChainEnds {
  int iqfsc1 = 0, iqfsc2 = 0, iqbsc1 = 0, iqbsc2 = 0;
};
ChainEnds ends;

// sigma(p) = a + b p^n + c (ln p)^2 + d ln p, mb.
struct Fit {
  double a, b, n, c, d;
  double operator()(double p, double l) const {
    return a + (b != 0 ? b * std::pow(p, n) : 0.0) + c * l * l + d * l;
  }
};
constexpr Fit pipt{16.4, 19.3, -0.42, 0.19, 0}, pimt{33.0, 14.0, -1.36, 0.456, -4.03};
constexpr Fit pipe{0, 11.4, -0.4, 0.079, 0}, pime{1.76, 11.2, -0.64, 0.043, 0};
constexpr Fit kpt{18.1, 0, 0, 0.26, -1.0}, kpe{5.0, 8.1, -1.8, 0.16, -1.3};
constexpr Fit kmt{32.1, 0, 0, 0.66, -5.6}, kme{7.3, 0, 0, 0.29, -2.4};
constexpr Fit kmnt{25.2, 0, 0, 0.38, -2.9};
constexpr Fit appt{38.4, 77.6, -0.64, 0.26, -1.2};
constexpr Fit appe_lo{10.6, 53.1, -1.19, 0.136, -1.41}, appe_hi{10.2, 52.7, -1.16, 0.125, -1.28};
constexpr Fit apnt{0, 133.6, -0.7, -1.22, 13.7};
constexpr Fit ppt{48.0, 0, 0, 0.522, -4.51}, ppe{11.9, 26.9, -1.21, 0.169, -1.85};

int ihlp(int ip) {
  switch (ip) {
  case 1:
  case 8:
  case 17:
  case 20:
  case 21:
  case 22:
  case 34:
  case 36:
  case 38: return 1;
  case 13:
  case 14:
  case 23:
  case 26: return 2;
  case 12:
  case 15:
  case 16:
  case 19:
  case 24:
  case 25: return 3;
  case 2:
  case 9:
  case 18:
  case 31:
  case 32:
  case 33:
  case 35:
  case 37:
  case 39: return 4;
  default: return 0;
  }
}

int antiparticle(int k) { return part.ichcon(k) != 0 ? part.ichcon(k) : k; }

int strangeness_of(int code) {
  if (code < 1 || code > 64) return 0;
  int s = 0;
  for (int j = 1; j <= 3; ++j) s += qquark.iqschr(qquark.mquark(j, code));
  return s;
}

} // namespace

double pschhn(int kkkp, int kkktrg, double ppplab) {
  const double m30 = part.am(30);
  const int fl30 = qquark.mquark(1, 30);
  int kkp = kkkp, kktarg = kkktrg;
  double p = ppplab;
  // 1. The quark pseudo-hadron 30.
  auto pseudo_of = [&](int f) {
    if (f == 1) return 23;
    if (f == 2) return 26;
    flabrt("PSCHHN", "STOP:PSCHHN-30-MQUARK");
  };
  if (kkktrg == 30) {
    if (fl30 == 3 || kkkp == 30) return 0;
    kktarg = pseudo_of(fl30);
    const double mp = part.am(kkp), mt = part.am(kktarg);
    const double s = m30 * m30 + mp * mp + 2 * std::sqrt(p * p + mp * mp) * m30;
    const double e = (s - mt * mt - mp * mp) / (2 * mt);
    if (mp >= e) return 0;
    p = std::sqrt(e * e - mp * mp);
  } else if (kkkp == 30) {
    if (fl30 == 3) return 0;
    kkp = pseudo_of(fl30);
    const double mt = part.am(kktarg), mp = part.am(kkp);
    const double s = mt * mt + m30 * m30 + 2 * std::sqrt(p * p + m30 * m30) * mt;
    const double e = (s - mt * mt - mp * mp) / (2 * mt);
    if (mp >= e) return 0;
    p = std::sqrt(e * e - mp * mp);
  }
  int kp = kkp, ktarg = kktarg;
  bool lchcon = false, lmstrg = false;
  int mf = 0, mb = 0; // chain ends of a meson target
  // 2. Antibaryon target: charge conjugation.
  if (part.ibar(ktarg) < 0) {
    kp = antiparticle(kp);
    ktarg = antiparticle(ktarg);
    lchcon = true;
  }
  // 3. Meson target: a pseudo-meson projectile on a nucleon with the same centre-of-mass
  // momentum, the target's quark and antiquark as chain ends.
  if (part.ibar(ktarg) == 0) {
    if (kp != 23 && kp != 26) return 0;
    lmstrg = true;
    int np = kp, nt = 0;
    const int q = part.ich(ktarg);
    if (kp == 23) {
      if (ktarg == 13 || ktarg == 14) {
        nt = 8;
        mf = q;
        mb = -2 * q;
      } else if (ktarg == 23) {
        nt = 1;
        mf = flrndm() < 0.5 ? 1 : -1;
        mb = -mf;
      } else if (ktarg == 15 || ktarg == 16) {
        np = 16;
        nt = 8;
        mf = q;
        mb = -3 * q;
      } else {
        return 0;
      }
    } else {
      if (ktarg == 13 || ktarg == 14) {
        nt = 1;
        mf = -2 * q;
        mb = q;
      } else if (ktarg == 26) {
        nt = 8;
        mf = flrndm() < 0.5 ? 2 : -2;
        mb = -mf;
      } else if (ktarg == 24) {
        np = 25;
        nt = 1;
        mf = 2;
        mb = -3;
      } else if (ktarg == 25) {
        np = 25;
        nt = 1;
        mf = -2;
        mb = 3;
      } else {
        return 0;
      }
    }
    const double mp = part.am(kp), mt = part.am(ktarg);
    const double e = std::sqrt(p * p + mp * mp);
    const double s = mt * mt + mp * mp + 2 * e * mt;
    const double ps = p * mt / std::sqrt(s);
    const double mp2 = part.am(np), mt2 = part.am(nt);
    const double u = std::sqrt(mp2 * mp2 + ps * ps) + std::sqrt(mt2 * mt2 + ps * ps);
    p = ps * u / mt2;
    kp = np;
    ktarg = nt;
  }
  // 5. Applicability and momentum.
  int ip = part.kptoip(kp);
  if (ip == 26) ip = 23;
  if (!parevt.lsngch || part.ibar(kp) > 0 || ktarg > 9 || ip == 15 || ip == 24 || ip > 37 || ip < 1)
    return 0;
  const double mp = part.am(kp), mt = part.am(ktarg);
  auto sq = [&](double q) { return mp * mp + mt * mt + 2 * mt * std::sqrt(mp * mp + q * q); };
  double pla = p, umorat = 1, l = 0;
  bool lumort = false;
  if (p > 50) {
    pla = 50;
    umorat = std::sqrt(sq(p) / sq(50));
    lumort = true;
    l = 3.912023005428146;
  } else if (p < 3) {
    pla = 3;
    umorat = std::sqrt(sq(p) / sq(3));
    lumort = true;
    l = 1.0986122886681098;
  } else {
    l = std::log(pla);
  }
  // 6. Cross sections, diagram count and chain ends.
  const int khelp = ktarg == 1 ? 0 : 1;
  double sigdia = 0, shncin = 1, ndiagr = 0;
  int f1 = 0, f2 = 0, b1 = 0, b2 = 0;
  switch (ihlp(ip)) {
  case 2: {
    const double inpp = pipt(pla, l) - pipe(pla, l), inpm = pimt(pla, l) - pime(pla, l);
    sigdia = inpm - inpp;
    if (ip == 13 || ip == 14) {
      const int u = part.ich(kp);
      const int row = ip + khelp * u;
      shncin = row == 13 ? inpp : inpm;
      ndiagr = khelp * u + ip - 12;
      f1 = ip - 12;
      b1 = khelp + 1;
      b2 = ip - 12;
    } else {
      const int k = part.kptoip(kp) == 26 ? 1 : 0;
      shncin = 0.5 * (inpp + inpm);
      ndiagr = khelp * (2 * k - 1) - k + 2;
      f1 = k + 1;
      b1 = khelp + 1;
      b2 = 2 - k;
    }
    break;
  }
  case 3: {
    const double inkp = kpt(pla, l) - kpe(pla, l), inkm = kmt(pla, l) - kme(pla, l);
    sigdia = 0.5 * (inkm - inkp);
    f1 = 3;
    if (ip == 16) {
      ndiagr = khelp == 0 ? 2 : 1;
      shncin = khelp == 0 ? inkm : kmnt(pla, l) - kme(pla, l);
      b1 = khelp + 1;
      b2 = 2;
    } else {
      ndiagr = khelp == 0 ? 1 : 2;
      shncin = khelp == 0 ? inkm - sigdia : kmnt(pla, l) - kme(pla, l) + sigdia;
      b1 = 1;
      b2 = khelp + 1;
    }
    break;
  }
  case 4: {
    if (ip != 2 && ip != 9) return 0;
    const double appe = pla < 5 ? appe_lo(pla, l) : appe_hi(pla, l);
    const double inap = appt(pla, l) - appe, inpp = ppt(pla, l) - ppe(pla, l);
    sigdia = (inap - inpp) / 5;
    double f = 0;
    if (ip == 2) {
      ndiagr = 5 - khelp;
      shncin = khelp == 0 ? inap : apnt(pla, l) - appe;
      f = khelp == 0 ? 0.8 : 0.5;
      const int x = flrndm() < f ? -2 : -1;
      f1 = -1;
      f2 = x;
      b1 = khelp + 1;
      b2 = -x;
    } else {
      ndiagr = 4 + khelp;
      shncin = khelp == 1 ? inap : inap - sigdia;
      f = khelp == 1 ? 0.8 : 0.5;
      const int x = flrndm() < f ? -1 : -2;
      f1 = -2;
      f2 = x;
      b1 = khelp + 1;
      b2 = -x;
    }
    break;
  }
  default: return 0;
  }
  ChainEnds& c = ends;
  c.iqfsc1 = f1;
  c.iqfsc2 = f2;
  c.iqbsc1 = b1;
  c.iqbsc2 = b2;
  // 7. Probability.
  double pr = shncin != 0 ? ndiagr * sigdia / shncin : 0.0;
  if (lmstrg) {
    kp = kkp;
    ktarg = kktarg;
    ip = part.kptoip(kkp);
    c.iqfsc1 = mf;
    c.iqfsc2 = 0;
    c.iqbsc1 = mb;
    c.iqbsc2 = 0;
    pr = pr / ((1 - pr) * 2.0 / 3.0 + pr);
  }
  // 8. Charge conjugation undone on the ends.
  if (lchcon) {
    c.iqfsc1 = -c.iqfsc1;
    c.iqfsc2 = -c.iqfsc2;
    c.iqbsc1 = -c.iqbsc1;
    c.iqbsc2 = -c.iqbsc2;
  }
  // 9. Range.
  if (pr <= 0 || pr > 1) {
    write_both(" *** Pschhn,kp,ktarg,pla", pr, kp, ktarg, pla, " ****");
    pr = std::clamp(pr, 0.0, 1.0);
  }
  // 10. Quark-content check of the ends.
  {
    const int e4[4] = {c.iqfsc1, c.iqfsc2, c.iqbsc1, c.iqbsc2};
    int iqschc = 0, iqechc = 0, iqbchc = 0;
    for (int q : e4) {
      iqschc += qquark.iqschr(q);
      iqechc += qquark.iqechr(q);
      iqbchc += qquark.iqbchr(q);
    }
    const int iqspro = strangeness_of(part.kptoip(kkp));
    const int iqstar = lmstrg ? strangeness_of(part.kptoip(kktarg)) : 0;
    const int ichrge = part.ich(kkp) + part.ich(kktarg);
    const int ibarg = part.ibar(kkp) + part.ibar(kktarg);
    if (iqschc != iqspro + iqstar || iqechc / 3 != ichrge || iqechc % 3 != 0 ||
        iqbchc / 3 != ibarg || iqbchc % 3 != 0) {
      write_both(" *** Pschhn,", "iqspro,iqstar,iqschc,ichrge,iqechc,ibar,iqbchc,kkp,kktarg",
                 iqspro, iqstar, iqschc, ichrge, iqechc, ibarg, iqbchc, kkp, kktarg);
    }
  }
  // 11. Odds against a single chain grow with the invariant mass beyond the fitted range.
  if (lumort && pr > 0) pr = 1 / ((1 / pr - 1) * umorat + 1);
  return pr;
}

double schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2) {
  jqfsc1 = ends.iqfsc1;
  jqfsc2 = ends.iqfsc2;
  jqbsc1 = ends.iqbsc1;
  jqbsc2 = ends.iqbsc2;
  return 1.0;
}

// ---------------------------------------------------------------------------------------------
// Single-chain events.

namespace {

struct SingleChain {
  int kproj = 0, ktarg = 0;
  int iqfsc1 = 0, iqfsc2 = 0, iqbsc1 = 0, iqbsc2 = 0;
  bool lqfsc1 = false, lqfsc2 = false, lqbsc1 = false, lqbsc2 = false;
  int ichtot = 0, ibtot = 0, istot = 0;
  double eproj = 0, pproj = 0, etarg = 0, ptarg = 0, elbtot = 0, gamcm = 1, bgcm = 0;
};
SingleChain sch;

int hadron_strangeness(int k) { return strangeness_of(part.kptoip(k)); }

void single_chain_body(int& nhad, double umo, bool llabfr) {
  SingleChain& s = sch;
  Cmblnc& cb = cmblnc;
  Cmsres& cr = cmsres;
  Hadpar& h = hadpar;
  const Auxpar& a = auxpar;
  constexpr double epseps = 1e-12;
  const int nres0 = cr.nres0;
  // 2. Chain-end check.
  {
    const int e4[4] = {s.iqfsc1, s.iqfsc2, s.iqbsc1, s.iqbsc2};
    int iqschc = 0, iqechc = 0, iqbchc = 0;
    for (int q : e4) {
      iqschc += qquark.iqschr(q);
      iqechc += qquark.iqechr(q);
      iqbchc += qquark.iqbchr(q);
    }
    if (iqschc != s.istot || iqechc != 3 * s.ichtot || iqbchc != 3 * s.ibtot)
      write_both(" *** Schevv,istot,iqschc,ichtot,iqechc,ibtot,iqbchc", s.istot, iqschc, s.ichtot,
                 iqechc, s.ibtot, iqbchc);
  }
  // 3. Hadronisation.
  int ihad = 0, ichtau = 0;
  clkxvt(ihad, s.iqfsc1, s.iqfsc2, s.iqbsc1, s.iqbsc2, s.lqfsc1, s.lqfsc2, s.lqbsc1, s.lqbsc2, umo,
         true, true, ichtau, 0.0, 0.0, 0);
  bool lissu = ichtau < 1;
  parevt.lchdcr = ichtau > 0;
  if (cb.lresmp) return;
  if (ihad > Hadpar::mxhad) flabrt("SCHEVV", "HADPAR FULL");
  // 4. Copy.
  nhad = ihad;
  double evz = 0, pvx = 0, pvy = 0, pvz = 0;
  int iccu = 0, ibbu = 0, issu = 0;
  for (int i = 1; i <= ihad; ++i) {
    double px = a.pxa(i), py = a.pya(i), pz = a.pza(i), e = a.hepa(i);
    if (llabfr) {
      const double ee = s.gamcm * e + s.bgcm * pz;
      pz = s.gamcm * pz + s.bgcm * e;
      e = ee;
      const double p2 = px * px + py * py + pz * pz;
      const double f =
          p2 > 0 ? std::sqrt(std::max((e - a.ama(i)) * (e + a.ama(i)), 0.0) / p2) : 0.0;
      px *= f;
      py *= f;
      pz *= f;
    }
    h.pxh(i) = px;
    h.pyh(i) = py;
    h.pzh(i) = pz;
    h.heph(i) = e;
    h.amh(i) = a.ama(i);
    h.ichh(i) = a.icha(i);
    h.ibarh(i) = a.ibara(i);
    h.nreh(i) = a.nrea(i);
    chhdpr.anh(i) = chaxpr.ana(i);
    for (int k = 1; k <= 3; ++k) h.ichnh(k, i) = a.ichnfa(k, i);
    evz += e;
    pvx += px;
    pvy += py;
    pvz += pz;
    iccu += h.ichh(i);
    ibbu += h.ibarh(i);
    const int j = part.kptoip(h.nreh(i));
    if (j < 1 || j > 64) {
      write_both(" Schevv: Ijnreh = 0, > 39 !!", j, h.nreh(i), i, h.heph(i));
      lissu = false;
      parevt.lchdcr = true;
    } else {
      issu += strangeness_of(j);
    }
  }
  // 5. Resonance entries of the chain.
  if (llabfr) {
    for (int i = nres0 + 1; i <= cr.nres; ++i) {
      const double ee = s.gamcm * cr.her(i) + s.bgcm * cr.pzr(i);
      cr.pzr(i) = s.gamcm * cr.pzr(i) + s.bgcm * cr.her(i);
      cr.her(i) = ee;
      on_shell(cr.pxr(i), cr.pyr(i), cr.pzr(i), cr.her(i), cr.amr(i));
    }
  }
  // 6. Quantum numbers.
  const char* what = nullptr;
  if (iccu != s.ichtot)
    what = " Schevv: charge conservation failure: ";
  else if (ibbu != s.ibtot)
    what = " Schevv: baryon n. conservation failure: ";
  else if (lissu && issu != s.istot)
    what = " Schevv: strangeness conservation failure: ";
  if (what) {
    write_both(what, " ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT", iccu, s.ichtot, ibbu, s.ibtot, issu,
               s.istot);
    cb.lresmp = true;
  }
  // 7. Energy and momentum.
  if (!cb.lresmp) {
    const double dev[4] = {std::fabs(evz - s.elbtot), std::fabs(pvx), std::fabs(pvy),
                           std::fabs(pvz - s.pproj - s.ptarg)};
    for (double d : dev) {
      const double r = d / s.elbtot;
      if (r > epseps) {
        if (r > 1e-8) cb.lresmp = true;
        break;
      }
    }
  }
  // 8. Resampling.
  if (cb.lresmp) {
    write_both(" *** Something not conserved in Schevv the event will be resampled ***");
    cr.nres = nres0;
  }
}

} // namespace

void schevv(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            bool llabfr) {
  SingleChain& s = sch;
  cmsres.nres0 = cmsres.nres;
  if (kkproj > 0) {
    s.kproj = kkproj;
    s.ktarg = kktarg;
    if (llabfr) {
      s.eproj = eeproj;
      s.pproj = ppproj;
      s.etarg = part.am(s.ktarg);
      s.ptarg = 0;
      s.elbtot = part.am(s.ktarg) + s.eproj;
      s.gamcm = s.elbtot / umo;
      s.bgcm = s.pproj / umo;
    } else {
      s.eproj = s.etarg = -1e30;
      s.pproj = s.ptarg = 0;
      s.elbtot = umo;
      s.gamcm = 1;
      s.bgcm = 0;
    }
    s.ichtot = part.ich(s.kproj) + part.ich(s.ktarg);
    s.ibtot = part.ibar(s.kproj) + part.ibar(s.ktarg);
    s.istot = hadron_strangeness(s.kproj) + hadron_strangeness(s.ktarg);
    if (std::fabs(schqua(s.iqfsc1, s.iqfsc2, s.iqbsc1, s.iqbsc2) - 1) > 5e-16)
      flabrt("SCHEVV", "SCHEVV_CHKDUM");
  } else {
    if (kktarg == 0) flabrt("SCHEVV", "STOP:SCHEVV-KPROJ-KTARG");
    if (llabfr) flabrt("SCHEVV", "STOP:SCHEVV-LLABFR-KPROJ");
    s.kproj = kkproj;
    s.ktarg = kktarg;
    s.eproj = eeproj;
    s.pproj = ppproj;
    s.ptarg = -s.pproj;
    s.elbtot = umo;
    s.gamcm = 1;
    s.bgcm = 0;
    s.ichtot = part.ich(s.ktarg);
    s.ibtot = part.ibar(s.ktarg);
    s.istot = hadron_strangeness(s.ktarg);
    const int jt = part.kptoip(s.ktarg);
    if (jt < 1 || jt > 64) flabrt("SCHEVV", "TARGET WITHOUT QUARK CONTENT");
    const double r = flrndm();
    int j1 = 1, j2 = 2, j3 = 3;
    if (part.ibar(s.ktarg) != 0) {
      if (r < 1.0 / 3.0) {
        j1 = 1, j2 = 2, j3 = 3;
      } else if (r < 2.0 / 3.0) {
        j1 = 2, j2 = 3, j3 = 1;
      } else {
        j1 = 3, j2 = 1, j3 = 2;
      }
    } else if (r >= 0.5) {
      j1 = 2, j2 = 1, j3 = 3;
    }
    s.iqfsc1 = qquark.mquark(j1, jt);
    s.iqfsc2 = 0;
    s.iqbsc1 = qquark.mquark(j2, jt);
    s.iqbsc2 = qquark.mquark(j3, jt);
  }
  s.lqfsc1 = s.iqfsc1 != 0;
  s.lqfsc2 = s.iqfsc2 != 0;
  s.lqbsc1 = s.iqbsc1 != 0;
  s.lqbsc2 = s.iqbsc2 != 0;
  single_chain_body(nhad, umo, llabfr);
}

void schqev(int& nhad, int iqp1, int iqp2, int iqp3, bool lvlqp1, bool lvlqp2, bool lvlqp3,
            double umo, bool llabfr) {
  SingleChain& s = sch;
  cmsres.nres0 = cmsres.nres;
  if (llabfr) flabrt("SCHQEV", "STOP:SCHQEV-LLABFR");
  for (int q : {iqp1, iqp2, iqp3}) check_quark(q, "SCHQEV");
  s.pproj = umo;
  s.ptarg = -umo;
  s.elbtot = umo;
  s.gamcm = 1;
  s.bgcm = 0;
  s.ichtot = charge3(iqp1, iqp2, iqp3) / 3;
  s.ibtot = baryon3(iqp1, iqp2, iqp3) / 3;
  s.istot = qquark.iqschr(iqp1) + qquark.iqschr(iqp2) + qquark.iqschr(iqp3);
  s.iqfsc1 = iqp1;
  s.iqfsc2 = 0;
  s.iqbsc1 = iqp2;
  s.iqbsc2 = iqp3;
  s.lqfsc1 = lvlqp1;
  s.lqfsc2 = false;
  s.lqbsc1 = lvlqp2;
  s.lqbsc2 = lvlqp3;
  single_chain_body(nhad, umo, llabfr);
}

// ---------------------------------------------------------------------------------------------
// Low-mass chain events.

namespace {

// One finpar entry of hadron k with momentum p, energy e and mass m.
void put_finpar(int n, int k, double px, double py, double pz, double e, double m) {
  Finpar& f = finpar;
  f.pxf(n) = px;
  f.pyf(n) = py;
  f.pzf(n) = pz;
  f.hef(n) = e;
  f.amf(n) = m;
  f.nref(n) = k;
  f.ichf(n) = part.ich(k);
  f.ibarf(n) = part.ibar(k);
  chfnpr.anf(n) = chpart.aname(k);
}

int new_cmsres(int k, double px, double py, double pz, double e, double m, int w2) {
  Cmsres& c = cmsres;
  chklst("LWMSEV", "CMSRES", c.nres + 1, Cmsres::mxres);
  const int n = ++c.nres;
  c.pxr(n) = px;
  c.pyr(n) = py;
  c.pzr(n) = pz;
  c.her(n) = e;
  c.amr(n) = m;
  c.nrer(n) = k;
  c.ichr(n) = part.ich(k);
  c.ibarr(n) = part.ibar(k);
  chcmsr.anr(n) = chpart.aname(k);
  c.ichnr(1, n) = -10;
  c.ichnr(2, n) = w2;
  c.ichnr(3, n) = n;
  return n;
}

} // namespace

void lwmsev(int& nhad, int iqp1, int iqp2, int iqp3, double /*eqp1*/, double /*eqp2*/,
            double /*eqp3*/, double /*pqp1*/, double /*pqp2*/, double /*pqp3*/, int ktarg,
            double umo, bool /*llabfr*/) {
  Cmsres& cr = cmsres;
  Inpdat& in = inpdat;
  Hadpar& h = hadpar;
  Finpar& fp = finpar;
  // 1.
  cr.nres0 = cr.nres;
  const int nresa = cr.nres;
  const double b1 = in.b1korv, b2 = in.b2korv, b3 = in.b3korv;
  // 2. Flavours of the incoming pair.
  int iquark = 0, iqubar = 0;
  bool lseacl = false;
  if (iqp1 + iqp2 == 0 && iqp3 == 0) {
    lseacl = true;
    iquark = iqubar = std::abs(iqp1);
    if (iquark < 1 || iquark > 4) flabrt("LWMSEV", "NONSENSE IQP1");
  } else if (iqp1 * iqp2 < 0 && iqp3 == 0) {
    if (part.ibar(ktarg) == 0) flabrt("LWMSEV", "OPTION NOT YET IMPLEMENTED");
    iquark = std::max(iqp1, iqp2);
    iqubar = -std::min(iqp1, iqp2);
    if (iquark > 4 || iqubar > 4) flabrt("LWMSEV", "OPTION NOT YET IMPLEMENTED");
  } else {
    flabrt("LWMSEV", "OPTION NOT YET IMPLEMENTED");
  }
  // 3. Target flavours.
  const int itflv1 = ktarg == 1 ? 1 : 2, itflv2 = ktarg == 1 ? 2 : 1, itflv3 = itflv1;
  int kkp = 0, kkt = 0;
  double amprct = 0, amtrgt = 0;
  int naux = 0;
  // 4-5. Two-body state; a strange or charmed pair lowers its flavour when the mass is short
  // (at most two lowerings: charm to strange, strange to light).
  for (int lowering = 0;; ++lowering) {
    int itflpr = 0, itflt1 = 0, itflt2 = 0;
    if (flrndm() < 2.0 / 3.0) {
      itflpr = itflv1;
      itflt1 = itflv2;
      itflt2 = itflv1;
    } else {
      itflpr = itflv2;
      itflt1 = itflv1;
      itflt2 = itflv1;
    }
    bool fits = false;
    for (int itry = 1; itry <= 2; ++itry) {
      int i8 = 0, i10 = 0, i2 = 0;
      hselec(-iqubar, itflpr, 0, i8, i10, i2, true);
      kkp = i8;
      hselec(itflt1, itflt2, iquark, i8, i10, i2, true);
      kkt = i8 >= 1 ? i8 : i10;
      amprct = part.am(kkp);
      amtrgt = part.am(kkt);
      if (amprct + amtrgt <= umo) {
        fits = true;
        break;
      }
      std::swap(itflpr, itflt1);
    }
    if (fits) break;
    if (iqubar > 2 && lseacl && lowering < 2) {
      rt::write_l(lunerr, " *** Lwmsev: insufficient Umo for", " charm/strange sea quarks", umo,
                  amprct, amtrgt, " ***");
      iqubar = iqubar == 4 ? 3 : (flrndm() < 0.5 ? 1 : 2);
      continue;
    }
    write_both(" *** Lwmsev: insufficient Sqrt(s) for", " interaction, resampling", umo, amprct,
               amtrgt, iqubar);
    cmblnc.lresmp = true;
    nhad = 0;
    return;
  }
  // 6. Resonance attempt.
  int ibr10 = 0;
  {
    int i8 = 0, i10 = 0, i2 = 0;
    if (iqubar == itflv1) {
      hselec(itflv2, itflv3, iquark, i8, i10, i2, true);
      ibr10 = i10;
    } else if (iqubar == itflv2) {
      hselec(itflv1, itflv3, iquark, i8, i10, i2, true);
      ibr10 = i10;
    }
  }
  bool single = false;
  if (ibr10 >= 1) {
    const int n = new_cmsres(ibr10, 0, 0, 0, umo, umo, 3);
    double ga = part.ga(ibr10);
    if (!(ga >= 0.1)) ga = 0.1;
    const double rr = 1 + 2 * flrndm();
    if (umo < rr * ga + part.am(ibr10)) {
      single = true;
      naux = 1;
      put_finpar(1, ibr10, 0, 0, 0, umo, umo);
      fp.noqrk(1) = 3;
      fp.ichnf(1, 1) = -10;
      fp.ichnf(2, 1) = 3;
      fp.ichnf(3, 1) = n;
    }
  }
  // 7. Two-body final state.
  if (!single) {
    const double ecmspr = (amprct * amprct + umo * umo - amtrgt * amtrgt) / (2 * umo);
    const double ecmsta = umo - ecmspr;
    const double pcms = sqrt0(ecmspr * ecmspr - amprct * amprct);
    const bool mlight = amprct <= amtrgt;
    double ptmin = 0, ptmax = pcms, plong = 0;
    double ptrans = ptintr(b3, in.e3korv, mlight ? amprct : amtrgt, mlight ? ecmspr : ecmsta, ptmin,
                           ptmax, plong, std::abs(in.iptkxv) % 10);
    for (int k = 0; k < 1000 && ptrans >= 0.999 * pcms && ptrans > 0; ++k) ptrans *= 0.75;
    if (ptrans >= 0.999 * pcms) ptrans = 0;
    const double pcmsz = sqrt0(pcms * pcms - ptrans * ptrans);
    double sfe = 0, cfe = 0;
    sfecfe(sfe, cfe);
    const double px = ptrans * cfe, py = ptrans * sfe;
    naux = 2;
    const bool lres = cr.nres > nresa;
    put_finpar(1, kkp, px, py, pcmsz, ecmspr, amprct);
    put_finpar(2, kkt, -px, -py, -pcmsz, ecmsta, amtrgt);
    for (int i = 1; i <= 2; ++i) {
      fp.noqrk(i) = 0;
      fp.ichnf(1, i) = -10;
      fp.ichnf(2, i) = std::abs(fp.ibarf(i)) + 2;
      if (lres) {
        fp.ichnf(3, i) = cr.nres;
      } else if (part.ga(fp.nref(i)) > 1e-30) {
        fp.ichnf(3, i) = new_cmsres(fp.nref(i), fp.pxf(i), fp.pyf(i), fp.pzf(i), fp.hef(i),
                                    fp.amf(i), std::abs(fp.ibarf(i)) + 2);
      } else {
        fp.ichnf(3, i) = 0;
      }
    }
  }
  // 8. Decays.
  decay(naux, 2);
  parevt.lchdcr = false;
  for (int i = 1; i <= naux; ++i) {
    const int j = part.kptoip(fp.nref(i));
    if (j < 1 || j > 64) {
      rt::write_l(lunerr, " *** Lwmsev: Ijnrea = 0, > 64 !!", j, fp.nref(i), i, fp.hef(i));
      parevt.lchdcr = true;
    } else if (parevt.lchdcy && part.iptype(j) >= 12 && part.iptype(j) <= 22) {
      parevt.lchdcr = true;
    }
  }
  if (parevt.lchdcr && parevt.lchdcy) decay(naux, 3);
  in.b1korv = b1;
  in.b2korv = b2;
  in.b3korv = b3;
  // 9. Output.
  if (naux > Hadpar::mxhad) flabrt("LWMSEV", "HADPAR FULL");
  for (int i = 1; i <= naux; ++i) {
    h.pxh(i) = fp.pxf(i);
    h.pyh(i) = fp.pyf(i);
    h.pzh(i) = fp.pzf(i);
    h.heph(i) = fp.hef(i);
    h.amh(i) = fp.amf(i);
    h.ichh(i) = fp.ichf(i);
    h.ibarh(i) = fp.ibarf(i);
    h.nreh(i) = fp.nref(i);
    chhdpr.anh(i) = chfnpr.anf(i);
    for (int k = 1; k <= 3; ++k) h.ichnh(k, i) = fp.ichnf(k, i);
  }
  nhad = naux;
}

} // namespace voran
