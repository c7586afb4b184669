#include "neutrino/channel_choice.hpp"

#include <cmath>

#include "neutrino/attached_generator_hooks.hpp"
#include "neutrino/final_states.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/polarisation.hpp"
#include "neutrino/qe_sampling.hpp"
#include "neutrino/qe_xsec.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/auxpar.hpp"
#include "records/iounit.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr const char* kBelow[8] = {
    " STOP:NUNCSC-QE-CC-BELOW-THRESHOLD",  " STOP:NUNCSC-QE-NC-BELOW-THRESHOLD",
    " STOP:NUNCSC-RES-CC-BELOW-THRESHOLD", " STOP:NUNCSC-RES-NC-BELOW-THRESHOLD",
    " STOP:NUNCSC-DIS-CC-BELOW-THRESHOLD", " STOP:NUNCSC-DIS-NC-BELOW-THRESHOLD",
    " STOP:NUNCSC-CHA-CC-BELOW-THRESHOLD", " STOP:NUNCSC-CHA-NC-BELOW-THRESHOLD"};

// Boost with Lorentz factor g and gamma*beta (ex, ey, ez) of the four-vector (e, p).
void boost(double g, double ex, double ey, double ez, double& e, double& px, double& py,
           double& pz) {
  const double ep = ex * px + ey * py + ez * pz;
  const double h = ep / (1 + g) + e;
  e = e * g + ep;
  px += ex * h;
  py += ey * h;
  pz += ez * h;
}

// The same, then the momentum put on the mass shell of m.
void boost_on_shell(double g, double ex, double ey, double ez, double m, double& e, double& px,
                    double& py, double& pz) {
  boost(g, ex, ey, ez, e, px, py, pz);
  const double p = std::sqrt(px * px + py * py + pz * pz);
  const double q2 = (e - m) * (e + m);
  if (p > 0) {
    const double f = q2 > 0 ? std::sqrt(q2) / p : 0.0;
    px *= f;
    py *= f;
    pz *= f;
  }
}

// Into the rest frame of a particle of Lorentz factor g and gamma*beta eta.
void to_rest(double g, const double* eta, double& e, double* p) {
  const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double h = e - ep / (g + 1);
  e = e * g - ep;
  for (int i = 0; i < 3; ++i) p[i] -= eta[i] * h;
}

} // namespace

void nuncsc_check(int kproj, int ktarg, double se, double sx, double sy, double sz, int icchck,
                  int ibchck, double echmin, double pchmin) {
  if (std::abs(sx) >= pchmin || std::abs(sy) >= pchmin || std::abs(sz) >= pchmin ||
      std::abs(se) >= echmin || icchck != 0 || ibchck != 0) {
    const int l = iounit::lunerr;
    rt::write_l(l, " *** Nuncsc: failure!!!: NCDCSC, KPROJ, KTARG, UMNIKN: ", ndnicm.ncdcsc, kproj,
                ktarg, nikncm.umnikn);
    rt::write_l(l, "  ICCHCK, IBCHCK: ", icchck, ibchck);
    rt::write_l(l, "  PXCHCK, PYCHCK, PZCHCK: ", sx, sy, sz);
    rt::write_l(l, "  ETCHCK: ", se);
  }
}

void nuncsc(int kproj, int ktarg, double entrno, double txi, double tyi, double tzi, bool llabfr,
            bool lxsini) {
  Ndnicm& d = ndnicm;
  Nikncm& k = nikncm;
  const Nuinfo& u = nuinfo;
  NuncscState& s = nuncsc_state;
  d.ndnitr = ktarg;
  d.ncdcsc = 0;
  cmsres.nres = cmsres.nres0 = cmsres.nvrres = 0;
  if (!lxsini) nixsst(kproj, ktarg, -1, -1, entrno, llabfr, s.sgnunc);
  const int it = ktarg / 8 + 1;
  const double sg[8] = {u.sgqecc(it), u.sgqenc(it), u.sgrscc(it), u.sgrsnc(it),
                        u.sgdscc(it), u.sgdsnc(it), u.sgchcc(it), u.sgchnc(it)};
  double sgmtot = 0;
  for (double x : sg) sgmtot += x;
  const double rndchn = flrndm() * sgmtot;
  int ich = 7;
  double run = 0;
  for (int c = 0; c < 7; ++c) {
    run += sg[c];
    if (run > rndchn) {
      ich = c;
      break;
    }
  }
  const int icccur = ich % 2 == 0 ? 1 : 0;
  const int idint = ich / 2 + 1;
  bool lblwth = false;
  niknst(kproj, ktarg, icccur, idint, entrno, llabfr, lblwth);
  if (lblwth) {
    rt::write_l(iounit::lunout, kBelow[ich]);
    rt::stop_error(kBelow[ich]);
  }
  switch (idint) {
  case 1:
    if (k.lnuxok && s.lfirst) {
      int leptcr = mpdgha(k.kpnikn), iccurr = 3 - k.icnikn;
      double a = 2.0, z = 1.0;
      fnuxin(leptcr, iccurr, a, z);
      fnuxfl();
    }
    if (u.lnuxqe) {
      doqanc(s.ismpln);
    } else {
      doqenc(s.ismpln);
      const double cth = 1 - k.omcsnk, sth = std::sqrt(std::max(0.0, (1 + cth) * k.omcsnk));
      double sfe = 0, cfe = 0;
      sfecfe(sfe, cfe);
      two_body_final_state(k.klnikn, k.ecmlnk, k.pcmonk, cth, sth, cfe, sfe, k.kbnikn, k.umnikn);
      d.irndni(1) = d.irndni(2) = 0;
    }
    break;
  case 2: dorsnc(s.ismpln); break;
  case 3: dodsnc(s.ismpln); break;
  default: dochnc(s.ismpln); break;
  }
  s.lfirst = false;
  if (d.ncdcsc < 1) return;
  const int n = d.ncdcsc;
  Cmsres& r = cmsres;
  // Orientation: from the frame with z along the neutrino to the nucleon's frame axes.
  const double sint02 = txi * txi + tyi * tyi;
  auto turn = [&](double& px, double& py, double& pz) {
    if (sint02 > 2.5e-31) {
      const double sinth0 = std::sqrt(sint02), cosph0 = txi / sinth0, sinph0 = tyi / sinth0;
      const double x = px, y = py, z = pz;
      px = cosph0 * tzi * x - sinph0 * y + txi * z;
      py = sinph0 * tzi * x + cosph0 * y + tyi * z;
      pz = -sinth0 * x + tzi * z;
    } else {
      pz *= tzi;
    }
  };
  for (int i = 1; i <= n; ++i) turn(d.pxndni(i), d.pyndni(i), d.pzndni(i));
  for (int j = r.nres0 + 1; j <= r.nres; ++j) turn(r.pxr(j), r.pyr(j), r.pzr(j));
  int icchck = -part.ich(kproj) - part.ich(ktarg);
  int ibchck = -part.ibar(kproj) - part.ibar(ktarg);
  const double gamcms = (part.am(k.ktnikn) + k.eneink) / k.umnikn;
  const double ex = k.eneink * txi / k.umnikn, ey = k.eneink * tyi / k.umnikn,
               ez = k.eneink * tzi / k.umnikn;
  double sx, sy, sz, se, echmin, pchmin;
  // Neutrino and nucleon of the polarisation frame.
  double enu = 0, pnu[3] = {0, 0, 0}, enuc = 0, pnuc[3] = {0, 0, 0};
  const bool polar = k.icnikn == 1 && k.idnikn >= 1 && k.amlnik > 0;
  const double mnu = part.am(k.kpnikn);
  if (llabfr) {
    sx = -k.eneink * txi;
    sy = -k.eneink * tyi;
    sz = -k.eneink * tzi;
    se = -k.eneink - part.am(k.ktnikn);
    echmin = 1e-10 * (part.am(k.ktnikn) + k.eneink);
    pchmin = 1e-10 * std::max(k.umnikn, k.eneink);
    for (int i = 1; i <= n; ++i) {
      boost_on_shell(gamcms, ex, ey, ez, d.amndni(i), d.etndni(i), d.pxndni(i), d.pyndni(i),
                     d.pzndni(i));
      se += d.etndni(i);
      sx += d.pxndni(i);
      sy += d.pyndni(i);
      sz += d.pzndni(i);
      icchck += part.ich(d.kncdcs(i));
      ibchck += part.ibar(d.kncdcs(i));
    }
    for (int j = r.nres0 + 1; j <= r.nres; ++j)
      boost_on_shell(gamcms, ex, ey, ez, r.amr(j), r.her(j), r.pxr(j), r.pyr(j), r.pzr(j));
    d.etndni(0) = k.eneink;
    d.amndni(0) = mnu;
    const double pn = mnu > 1e-30 ? std::sqrt((k.eneink - mnu) * (k.eneink + mnu)) : k.eneink;
    d.pxndni(0) = pn * txi;
    d.pyndni(0) = pn * tyi;
    d.pzndni(0) = pn * tzi;
    enu = k.eneink;
    pnu[0] = d.pxndni(0);
    pnu[1] = d.pyndni(0);
    pnu[2] = d.pzndni(0);
    enuc = k.amtnik;
  } else {
    sx = sy = sz = 0;
    se = -k.umnikn;
    echmin = pchmin = 1e-10 * k.umnikn;
    for (int i = 1; i <= n; ++i) {
      se += d.etndni(i);
      sx += d.pxndni(i);
      sy += d.pyndni(i);
      sz += d.pzndni(i);
      icchck += part.ich(d.kncdcs(i));
      ibchck += part.ibar(d.kncdcs(i));
    }
    d.etndni(0) = k.pcmink;
    d.amndni(0) = mnu;
    d.pxndni(0) = k.pcmink * txi;
    d.pyndni(0) = k.pcmink * tyi;
    d.pzndni(0) = k.pcmink * tzi;
    enu = k.pcmink;
    pnu[0] = d.pxndni(0);
    pnu[1] = d.pyndni(0);
    pnu[2] = d.pzndni(0);
    enuc = std::sqrt(k.amtnik * k.amtnik + k.pcmink * k.pcmink);
    pnuc[0] = -pnu[0];
    pnuc[1] = -pnu[1];
    pnuc[2] = -pnu[2];
    boost(gamcms, ex, ey, ez, d.etndni(0), d.pxndni(0), d.pyndni(0), d.pzndni(0));
  }
  // Polarisation of the charged lepton, entry 1.
  d.pollpt(1) = d.pollpt(2) = d.pollpt(3) = 0;
  d.po0lpt = d.polprl = 0;
  if (polar) {
    const double el = d.etndni(1), pl[3] = {d.pxndni(1), d.pyndni(1), d.pzndni(1)};
    const double gl = el / k.amlnik;
    const double etal[3] = {pl[0] / k.amlnik, pl[1] / k.amlnik, pl[2] / k.amlnik};
    to_rest(gl, etal, enu, pnu);
    to_rest(gl, etal, enuc, pnuc);
    double pol[3] = {0, 0, 0}, pmodul = 0;
    if (k.idnikn == 1)
      qeccpl(k.q2nikn, pnuc, pnu, pol, pmodul);
    else
      dsccpl(k.q2nikn, k.w2nikn, pnuc, pnu, pol, pmodul);
    const double mod = pmodul > 0 ? std::sqrt(pmodul) : 0.0;
    if (mod > 1)
      for (double& x : pol) x /= mod;
    const double e = etal[0] * pol[0] + etal[1] * pol[1] + etal[2] * pol[2];
    for (int i = 0; i < 3; ++i) pol[i] += etal[i] * e / (1 + gl);
    d.po0lpt = e;
    for (int i = 0; i < 3; ++i) d.pollpt(i + 1) = pol[i];
    const double plm = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
    if (plm > 0) {
      double sp = 0;
      for (int i = 0; i < 3; ++i) sp += (pol[i] - pl[i] * e / (el + k.amlnik)) * pl[i];
      d.polprl = sp / plm;
    }
  }
  nuncsc_check(kproj, ktarg, se, sx, sy, sz, icchck, ibchck, echmin, pchmin);
}

} // namespace voran
