// The exciton pre-equilibrium stage: a Markov chain of steps on the excited residual that the
// cascade leaves.  In each step one exciton is offered to the neutron and proton channels; an
// accepted emission puts a nucleon into the secondaries and shrinks the residual, a step without
// emission creates a new particle-hole pair.  The stage ends at the equilibrium exciton number,
// when the excitation is spent, when the residual becomes too light, or on the stochastic
// cut-off of the exciton number; the residual is left for evaporation.
#include <algorithm>
#include <cmath>

#include "cascade/exciton.hpp"
#include "cascade/exciton_state.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cospre.hpp"
#include "records/currpt.hpp"
#include "records/evapix.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

using exciton::State;
using exciton::Vec;

namespace {

// Average binding of the nucleons already struck; the nucleus average when none is.
double average_binding(int ipt) {
  const Nucgeo& g = nucgeo;
  const double a = currpt.ibcur, z = currpt.ichcur;
  const double den = a - g.acoll(ipt);
  if (den < 0.5) return ((a - z) * g.bnenrg(2, ipt) + z * g.bnenrg(1, ipt)) / a;
  return ((a - z - (g.acoll(ipt) - g.zcoll(ipt))) * g.bnenrg(2, ipt) +
          (z - g.zcoll(ipt)) * g.bnenrg(1, ipt)) /
         den;
}

// Neutrons and protons emitted so far in the event, light fragments by their nucleons.
void emitted_counts(exciton::IPair& n) {
  const Resnuc& r = resnuc;
  n(1) = r.igreyn + r.iprdeu + 2 * r.iprtri + r.ipr3he + 2 * r.ipr4he;
  n(2) = r.igreyp + r.iprdeu + r.iprtri + 2 * r.ipr3he + 2 * r.ipr4he;
}

// The projectile in the residual's rest frame: its momentum and the axis of the emissions.
void projectile_axis() {
  State& s = exciton::st;
  const Parnuc& p = parnuc;
  const double e = part.am(p.kpori) + p.ekori;
  double ef = 0;
  Vec pf;
  exciton::to_frame(s.eta, s.gamcm, e, {p.pxori, p.pyori, p.pzori}, ef, pf);
  const double p2 = pf.x * pf.x + pf.y * pf.y + pf.z * pf.z;
  if (p2 <= 5e-16) {
    s.pcmori = std::sqrt(p2);
    raco(s.axcm.x, s.axcm.y, s.axcm.z);
  } else {
    s.pcmori = std::sqrt(p2);
    s.axcm = {pf.x / s.pcmori, pf.y / s.pcmori, pf.z / s.pcmori};
  }
}

// Frame of the residual from resnuc.
void residual_frame() {
  State& s = exciton::st;
  const Resnuc& r = resnuc;
  s.gamcm = r.eres / s.umo;
  s.etacm = r.ptres / s.umo;
  s.eta = {r.pxres / s.umo, r.pyres / s.umo, r.pzres / s.umo};
}

// Minimum emission energy that grows with the cycle counter.
void cycle_cut(int icycl, bool gaussian_too) {
  State& s = exciton::st;
  const double anow = resnuc.anow;
  s.epsctf = 0;
  if ((s.jexctf == 4 || s.jexctf == 5) && icycl > 3) {
    const double a13 = std::cbrt(anow);
    s.xcycl = (icycl - 3) / (5.35 * a13);
    s.fxcycl = 2 * s.xcycl * s.xcycl / (s.xcycl + 1);
    s.epsctf = 0.0045 * a13 * s.fxcycl;
  } else if ((s.jexctf == 2 || s.jexctf == 3 || (gaussian_too && s.jexctf >= 6)) && icycl > 3) {
    s.xcycl = (icycl - 3) / (anow / 6);
    s.fxcycl = 2 * s.xcycl * s.xcycl / (s.xcycl + 1);
    s.epsctf = 0.02 * s.fxcycl;
  }
}

double gauss_term(double x, double sg) {
  const double t = (x - 1) / sg;
  return 1 - std::exp(-0.5 * t * t);
}

void sigma_current() {
  State& s = exciton::st;
  const Nucflg& f = nucflg;
  if (std::fabs(f.dsgpre) > 1e-30 && s.nexctt > 0)
    s.sgmcur = f.sgmpre + f.dsgpre * f.tsgpre * (1 - std::exp(-genstk.tvcms / s.nexctt / f.tsgpre));
}

// Probability of the current exciton number under the Gaussian cut-off.
double current_probability(double sgnorm) {
  State& s = exciton::st;
  double p = s.prbpin > 1e-30
                 ? gauss_term(static_cast<double>(s.nexctt) / s.nexeq, s.sgmcur) / s.prbpin
                 : 1.0;
  if (s.jexctf > 7) p /= 1 - std::exp(-0.5 / (sgnorm * sgnorm));
  return p;
}

// Cut-off set-up at the start of the stage.
void cutoff_setup(int icycl) {
  State& s = exciton::st;
  const Nucflg& f = nucflg;
  if (s.jexctf <= 5) {
    s.prbpre = s.prbcum = 1;
    s.rndpre = 0;
    cycle_cut(icycl, false);
    return;
  }
  const Cmblnc& c = cmblnc;
  const double aneqin =
      std::sqrt(std::max(0.0, 2 * (resnuc.ibtar + parnuc.ibori) * (c.umoini - c.acmini) / 0.008));
  const double anexin = std::max(parnuc.ibori, 0) + 2;
  s.sgmcur = f.sgmpre;
  sigma_current();
  s.sgmini = s.sgmcur;
  s.prbpin = aneqin > 0 ? gauss_term(anexin / aneqin, s.sgmcur) : 1.0;
  s.prbcur = current_probability(s.sgmcur);
  s.rndpre = flrndm();
  if (s.lexctf < 1) {
    s.prbcum = 1;
    s.prbpre = s.prbcur;
  } else if (s.lexctf == 1) {
    s.prbpre = 1;
    s.prbcum = s.prbcur;
  } else {
    s.prbpre = 1;
    s.prbcum = s.rndpre < s.prbcur ? 1 : 0;
  }
  s.epsctf = 0;
}

// Cut-off update after an emission (Gaussian forms).
void cutoff_update(int nhole) {
  State& s = exciton::st;
  s.nexctt = nhole + s.nptot + nucgii.nhlfix(s.ipt);
  sigma_current();
  s.prbcur = current_probability(s.sgmini);
  if (nucflg.iexctf >= 0) s.rndpre = flrndm();
  if (s.lexctf < 1) {
    s.prbpre = s.prbcur;
  } else if (s.lexctf == 1) {
    s.prbpre = 1;
    s.prbcum *= s.prbcur;
  } else {
    s.prbpre = 1;
    s.prbcur = s.prbcum * s.prbcur;
    s.prbcum = s.rndpre < s.prbcur ? 1 : 0;
  }
  s.epsctf = 0;
}

// The fixed particles come back to the exciton counts.
void return_fixed() {
  State& s = exciton::st;
  s.npart(1) += s.nprfix(1);
  s.npart(2) += s.nprfix(2);
  s.nprfix(1) = s.nprfix(2) = 0;
  s.eprfix = 0;
  s.nptot = s.npart(1) + s.npart(2);
  if (s.jemfix > 0) {
    s.tveff = genstk.tvcms - nucgii.ehlfix(s.ipt);
    s.epsmx(s.jemfix) = s.epsmxs;
    s.erncm(s.jemfix) = s.erncms;
    s.jemfix = 0;
  }
}

// A new particle-hole pair (steps 2 to 9 of the internal transition).
void internal_transition(int& nhole) {
  State& s = exciton::st;
  Resnuc& r = resnuc;
  Nucgeo& g = nucgeo;
  Nucgii& h = nucgii;
  const int ipt = s.ipt;
  s.lnucnf = false;
  cospre.lemiss = false;
  s.anprot = s.npart(2);
  s.anneut = s.npart(1);
  const double z = r.znow, a = r.anow, n = a - z, p = s.anprot, nn = s.anneut;
  double pnprot = z / a;
  if (s.nptot >= 1) {
    const double den = (3 * (n - nn) + (z - p)) * p + (3 * (z - p) + (n - nn)) * nn;
    if (den > 5e-16) pnprot = (3 * nn + p) * (z - p) / den;
  }
  s.nptot0 = s.nptot;
  s.npart0 = s.npart;
  if (flrndm() < pnprot) {
    ++s.npart(2);
    g.zcoll(ipt) -= 1;
  } else {
    ++s.npart(1);
  }
  ++nhole;
  s.nptot = s.npart(1) + s.npart(2);
  s.anptot = s.nptot;
  if (s.khlfxf > 0) s.holett += s.holave;
  if (s.jhlfxf > 1 && h.nhlfix(ipt) > 0) {
    const int k = std::min(h.nhlfix(ipt), static_cast<int>(flrndm() * h.nhlfix(ipt)) + 1);
    int seen = 0;
    for (int i = 1; i <= std::min(h.nhlexp(ipt), 520); ++i) {
      if (s.ihlfix(i) != 1) continue;
      if (++seen < k) continue;
      s.ihlfix(i) = 0;
      h.ehlfix(ipt) = std::max(0.0, h.ehlfix(ipt) - h.holexp(i, ipt));
      --h.nhlfix(ipt);
      ++nhole;
      break;
    }
  }
  emitted_counts(s.nemssd);
  s.jemssd(1) = s.jemssd(2) = 0;
  // A channel that still used the one-hole levels gets those of its residual.
  for (int j = 1; j <= 2; ++j) {
    if (!s.lsplvl(j)) continue;
    double econ = 0;
    eexlvl(rt::nint(s.aaftr), rt::nint(s.zaftr(j)), s.eexdlt(j), s.eexmnm(j), econ);
    s.lsplvl(j) = false;
    const int i = 3 - j;
    parnuc.bndgav = g.bnenrg(i, ipt);
    const double e = s.umo - r.amnres - g.bnenrg(i, ipt);
    s.epseex(j) = e - s.eexmnm(j);
    s.epsdlt(j) = e - s.eexdlt(j);
    break;
  }
  g.acoll(ipt) -= 1;
  g.avebin(ipt) = average_binding(ipt);
  s.ebnrnd = flrndm() * g.avebin(ipt);
}

bool still_going(int nhole) {
  State& s = exciton::st;
  const Resnuc& r = resnuc;
  const int ipt = s.ipt;
  s.nexctt = nhole + s.nptot + nucgii.nhlfix(ipt);
  return r.icres + 1 < r.ibres && r.icres > 1 && s.tveff > 5e-16 &&
         genstk.tvcms > s.holett + s.ebnrnd && r.ibres > 3 &&
         (s.nexctt < s.nexmx || (s.kexctf > 199 && s.mnucts < parnuc.nnucts(ipt)));
}

} // namespace

void prepre(double wee, int& nneut, int& nprot, int& nhole, int& /*ncrhl*/, int& nneu0, int& npro0,
            int& icycl) {
  State& s = exciton::st;
  Resnuc& r = resnuc;
  Nucgeo& g = nucgeo;
  Nucgii& h = nucgii;
  Parnuc& pn = parnuc;
  Genstk& gs = genstk;
  const Nucflg& f = nucflg;
  // 1. Entry flags.
  nucflg.lcascd = false;
  h.inindx = 1;
  nucge2.ecmsbg = nucge2.pcmsbg = -1e30;
  s.npart(1) = nneut;
  s.npart(2) = nprot;
  s.npart0(1) = nneu0;
  s.npart0(2) = npro0;
  s.nptot0 = nneu0 + npro0;
  s.lisotr = s.lnucnf = false;
  // 2. Is there a residual for the stage?
  s.lgoon = r.icres + 1 < r.ibres && r.icres > 1 && r.ibres > 3;
  s.icclcs = clsccm.icycls;
  s.npcscd = gs.np;
  s.ipt = currpt.iptcur >= 1 && currpt.iptcur <= 2 ? currpt.iptcur : 2;
  const int ipt = s.ipt;
  s.lanucs = nneut + nprot == pn.nnucts(ipt);
  if (!s.lgoon) return;
  // 3. Averages of the target.
  const double a = currpt.ibcur, z = currpt.ichcur;
  g.avebin(ipt) = average_binding(ipt);
  s.rhoavg(1) = z / a * g.rhoave(ipt);
  s.rhoavg(2) = (a - z) / a * g.rhoave(ipt);
  s.rhocmp = g.rhocen(ipt);
  s.rdclor = 1.7 * evapix.a21o3(r.ibtar);
  // 4. Switches.
  s.jcnbpr(1) = f.icnbpr % 1000;
  s.jcnbpr(2) = f.icnbpr % 100000 / 1000;
  s.jcbflg = f.icbflg % 100;
  s.kcbflg = f.icbflg % 10000 / 100;
  s.jhlfxf = f.ihlfxf % 100;
  s.khlfxf = f.ihlfxf % 10000 / 100;
  // 5. Fixed holes.
  if (h.nhlexp(ipt) > 520) flabrt("PREPRE", "IHLFIX TABLE FULL");
  s.holett = 0;
  for (int i = 1; i <= h.nhlexp(ipt); ++i) {
    s.holett += h.holexp(i, ipt);
    s.ihlfix(i) = 1;
  }
  s.holave = (nuclev.hlanuc(1, ipt) * r.znow + (r.anow - r.znow) * nuclev.hlanuc(2, ipt)) / r.anow;
  s.ebnrnd = flrndm() * g.avebin(ipt);
  // 6. Holes that stay fixed.
  if (parevt.lhlfix) {
    const int nold = nhole;
    h.nhlfix(ipt) = h.nhlexp(ipt);
    h.ehlfix(ipt) = s.holett;
    nhole -= h.nhlexp(ipt);
    s.nhini = nhole;
    if (s.nhini < 1) {
      g.rhoncj(1, 1, ipt) = s.rhoavg(1);
      g.rhoncj(2, 1, ipt) = s.rhoavg(2);
      g.rhoimj(1, ipt) = s.rhoavg(1) + s.rhoavg(2);
      g.ekfimj(1, ipt) = g.ekfave(ipt);
    } else {
      for (int k = 1; k <= 2; ++k)
        g.rhoncj(k, 1, ipt) = (g.rhoncj(k, 1, ipt) * nold - h.rhoexp(k, ipt)) / s.nhini;
      g.rhoimj(1, ipt) = g.rhoncj(1, 1, ipt) + g.rhoncj(2, 1, ipt);
      g.ekfimj(1, ipt) = (g.ekfimj(1, ipt) * nold - h.ekfexp(ipt)) / s.nhini;
    }
  } else {
    h.nhlfix(ipt) = 0;
    h.ehlfix(ipt) = 0;
    s.nhini = nhole;
  }
  // 7. Frame of the residual.
  if (r.ptres < 5e-16) {
    s.umo = std::fabs(r.eres);
    s.umo2 = s.umo * s.umo;
    s.gamcm = 1;
    s.etacm = 0;
    r.ekres = 0;
    s.eta = {};
    pn.pxori = pn.pyori = pn.pzori = 0;
    s.pcmori = 0;
    raco(s.axcm.x, s.axcm.y, s.axcm.z);
    s.ori = s.axcm;
  } else {
    s.umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
    s.umo = std::sqrt(s.umo2);
    r.ekres = r.eres - s.umo;
    residual_frame();
    projectile_axis();
    const double pp = std::sqrt(pn.pxori * pn.pxori + pn.pyori * pn.pyori + pn.pzori * pn.pzori);
    if (pp > 0)
      s.ori = {pn.pxori / pp, pn.pyori / pp, pn.pzori / pp};
    else
      s.ori = s.axcm;
  }
  if (f.iadflg == 2) {
    s.sintor = std::sqrt(s.ori.x * s.ori.x + s.ori.y * s.ori.y);
    s.cospor = s.sintor > 0 ? s.ori.x / s.sintor : 1;
    s.sinpor = s.sintor > 0 ? s.ori.y / s.sintor : 0;
    s.lsmpan = s.ori.x * s.ori.x + s.ori.y * s.ori.y < 2.5e-31;
  }
  // 8.
  s.lnwc2n = false;
  const double nt = a - z;
  s.demnfc = nt >= 1 ? std::pow((nt + 1) / nt, 2.0 / 3.0) - 1 : 0.0;
  // 9. Excitation.
  gs.tvcms = s.umo - r.amnres;
  h.ehlfix(ipt) = std::min(h.ehlfix(ipt), gs.tvcms);
  s.tveff = gs.tvcms - h.ehlfix(ipt);
  if (s.tveff < 5e-16 || gs.tvcms < s.holett + s.ebnrnd) return;
  // 10. Exciton bounds.
  s.exctmx = evapix.a21o3(r.ibres) * f.bexcmx + f.aexcmx;
  if (f.eexcmx > 5e-16) s.exctmx -= std::log(1 - flrndm()) * f.eexcmx;
  s.nexmxx = rt::nint(s.exctmx);
  s.temnu = std::sqrt(gs.tvcms / r.anow * 0.008);
  s.nexeq = static_cast<int>(std::sqrt(2 * r.anow * gs.tvcms / 0.008) + 1);
  s.nexmx0 = std::min(rt::nint(0.5 * r.anow), s.nexeq);
  s.nexmx = std::min(s.nexmxx, s.nexmx0);
  s.nptot = s.npart(1) + s.npart(2);
  s.nexctt = s.nptot + nhole + h.nhlfix(ipt);
  // 11. Option checks.
  const int ix = std::abs(f.iexctf);
  s.jexctf = ix % 100;
  s.kexctf = ix % 1000;
  s.nexctf = ix % 100000 / 1000;
  s.lexctf = ix % 1000000 / 100000;
  s.mexctf = ix / 1000000;
  if (s.lexctf != 0 || s.mexctf > 0) {
    if (f.iexctf < 0) flabrt("PREPRE", "M/LEXCTF>0.NEQV.IEXCTF>0");
    if (s.jexctf <= 5) flabrt("PREPRE", "M/LEXCTF>0.NEQV.JEXCTF>=6");
    if (s.mexctf > 0 && s.lexctf <= 0) flabrt("PREPRE", "MEXCTF>0&&LEXCTF=<0");
  }
  // 12.
  if (s.jexctf % 2 == 1) s.nexmx = std::min(s.nexmx0, std::max(s.nexmx, s.nexctt + 1));
  // 13.
  cutoff_setup(icycl);
  // 14.
  s.lgoon = s.lgoon && (s.nexctt < s.nexmx || (s.kexctf > 199 && pn.nnucts(ipt) > 0));
  if (s.prbpre < 0.999999999999999 && (pn.nnucts(ipt) < 1 || s.kexctf < 100) && s.nexctf < icycl)
    s.lgoon = s.lgoon && s.rndpre < s.prbpre;
  if (!s.lgoon) return;
  // 15. Channel energetics.
  exciton::channel_setup(true, nhole);
  if (s.temnu > s.epsmx(1) + s.epsmx(2) || s.epsmx(1) + s.epsmx(2) < 2 * s.epsctf) return;
  // 16. Counters.
  s.nemiss = s.mnucts = s.knucts = 0;
  s.lnucts = false;
  s.nrptot = s.nptot;
  emitted_counts(s.nemssd);
  s.anneut = s.npart(1);
  s.anprot = s.npart(2);
  s.anptot = s.nptot;

  // The step loop.
  for (;;) {
    // 1. Head of the step.
    s.ethres = 0;
    emitted_counts(s.jemssd);
    s.jemssd(1) -= s.nemssd(1);
    s.jemssd(2) -= s.nemssd(2);
    s.lnucpr = s.lnucts && cospre.lemiss;
    if (!s.lnucnf) {
      s.nprfix(1) = s.nprfix(2) = 0;
      s.jemfix = 0;
      s.eprfix = 0;
    }
    if (!cospre.lemiss) ++icycl;
    s.icycl = icycl;
    // 2. The candidate.
    bool trapped = false, emitted = false, no_channels = false;
    int jemis0 = 1, jemis1 = 2, jdemis = 1;
    if (s.nptot < 1) {
      s.n0part(1) = s.n0part(2) = 0;
      s.lisotr = true;
      s.lnucts = false;
      no_channels = true;
    } else if (s.mnucts < pn.nnucts(ipt)) {
      const bool first = s.mnucts == 0;
      ++s.mnucts;
      s.lnucnf = cospre.lnucsp;
      --s.nrptot;
      s.jnucts = pn.inucts(s.mnucts, ipt);
      s.kpnuc = std::abs(pn.kpnucl(s.jnucts));
      jemis0 = jemis1 = 2 - s.kpnuc / 8;
      jdemis = 1;
      s.rhosav(1) = g.rhoncj(1, 1, ipt);
      s.rhosav(2) = g.rhoncj(2, 1, ipt);
      s.ekfsav = g.ekfimj(1, ipt);
      // The hole slot takes the densities and Fermi energy of the nucleon itself.
      for (int k = 1; k <= 2; ++k)
        g.rhoncj(k, 1, ipt) = std::max(0.001 * s.rhonuc(k), pn.rhnucl(s.jnucts, k));
      g.rhoimj(1, ipt) = g.rhoncj(1, 1, ipt) + g.rhoncj(2, 1, ipt);
      g.ekfimj(1, ipt) = std::max(0.001 * g.ekfave(ipt), pn.ekfnuc(s.jnucts));
      s.lnucts = true;
      trapped = true;
      if (first || cospre.lemiss) s.n0part = s.npart;
      s.nextot = s.nptot + nhole;
    } else {
      s.lnucts = s.lnucnf = false;
      s.n0part = s.npart;
      if (flrndm() < s.anneut / s.anptot) {
        jemis0 = 1;
        jemis1 = 2;
        jdemis = 1;
      } else {
        jemis0 = 2;
        jemis1 = 1;
        jdemis = -1;
      }
      s.nextot = s.nptot + nhole;
    }
    bool finished = false;
    if (!no_channels) {
      // 3. Step quantities.
      exciton::step_quantities(nhole);
      s.detfmn = s.ekfcnn * s.demnfc;
      s.tveff0 = s.tveff;
      s.listmp = s.lisotr;
      // 4. The channels.
      for (int j = jemis0;; j += jdemis) {
        s.npart = s.n0part;
        s.nptot = s.npart(1) + s.npart(2);
        s.rhonow = s.rhonuc(1) + s.rhonuc(2);
        s.jemiss = j;
        s.iemiss = 3 - j;
        if (exciton::channel(nhole, j == jemis1)) {
          if (!exciton::emit(wee, nhole, icycl)) {
            if (trapped) {
              g.rhoncj(1, 1, ipt) = s.rhosav(1);
              g.rhoncj(2, 1, ipt) = s.rhosav(2);
              g.rhoimj(1, ipt) = s.rhosav(1) + s.rhosav(2);
              g.ekfimj(1, ipt) = s.ekfsav;
            }
            return; // coalescence asks for a new event
          }
          emitted = true;
          break;
        }
        if (j == jemis1) break;
      }
    }
    bool transition = !emitted;
    if (emitted) {
      // After an emission.
      r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
      r.ptres = std::sqrt(r.ptres2);
      gs.tvcms = s.umo - r.amnres;
      if (gs.tvcms < -1e-6) {
        rt::write_l(iounit::lunout, " PREPRE: TVCMS", gs.tvcms);
        rt::write_l(iounit::lunerr, " PREPRE: TVCMS", gs.tvcms);
      }
      if (gs.tvcms < 0) gs.tvcms = 0;
      h.ehlfix(ipt) = std::min(h.ehlfix(ipt), gs.tvcms);
      s.tveff = gs.tvcms - h.ehlfix(ipt);
      finished = s.tveff <= 0;
      if (!finished) {
        residual_frame();
        projectile_axis();
        finished = r.icres >= r.ibres || r.icres < 1;
      }
      if (!finished) {
        exciton::channel_setup(false, nhole);
        ++s.nemiss;
        --s.npart(s.jemiss);
        cospre.lemiss = true;
        if (s.jemfix >= 1) {
          s.jemfix = 0;
          s.npart(1) += s.nprfix(1);
          s.npart(2) += s.nprfix(2);
          s.nprfix(1) = s.nprfix(2) = 0;
          s.eprfix = 0;
        }
        s.nptot = s.npart(1) + s.npart(2);
        s.temnu = std::sqrt(gs.tvcms / r.anow * 0.008);
        finished = s.temnu > s.epsmx(1) + s.epsmx(2);
      }
      if (!finished) {
        if (s.jexctf >= 2) cycle_cut(icycl, true);
        finished = s.epsmx(1) + s.epsmx(2) < 2 * s.epsctf;
      }
      if (!finished) {
        s.nexeq = static_cast<int>(std::sqrt(2 * r.anow * gs.tvcms / 0.008) + 1);
        s.nexmx = std::min({s.nexeq, s.nexmxx, rt::nint(0.5 * r.anow)});
        if (s.lnucts && s.lanucs && s.mnucts == pn.nnucts(ipt) && s.knucts >= 1) {
          transition = true; // the fixed particles have already returned
        } else {
          s.anneut = s.npart(1);
          s.anprot = s.npart(2);
          s.anptot = s.nptot;
          if (s.jexctf >= 6) cutoff_update(nhole);
        }
      }
    }
    if (transition && !finished) {
      // 5. No emission in this step.
      if (!emitted) return_fixed();
      if (trapped && s.nrptot > 0 && (!s.lanucs || s.mnucts != pn.nnucts(ipt))) {
        cospre.lemiss = true;
      } else {
        internal_transition(nhole);
      }
    }
    // 6. End of the step.
    if (trapped) {
      g.rhoncj(1, 1, ipt) = s.rhosav(1);
      g.rhoncj(2, 1, ipt) = s.rhosav(2);
      g.rhoimj(1, ipt) = s.rhosav(1) + s.rhosav(2);
      g.ekfimj(1, ipt) = s.ekfsav;
    }
    if (finished) return;
    s.lgoon = still_going(nhole);
    if (s.prbpre < 0.999999999999999 && (s.mnucts >= pn.nnucts(ipt) || s.kexctf <= 99) &&
        s.nexctf < icycl) {
      s.lgoon = s.lgoon && s.prbpre > s.rndpre;
    } else if (s.prbcum < 0.999999999999999 && f.iexctf >= 0) {
      s.rndpre = flrndm();
    }
    if (!s.lgoon) return;
  }
}

} // namespace voran
