// The radiation of one decay of a radioactive nucleus: conversion electrons, gamma lines and at
// most one beta particle with its neutrino, from the nuclide's line data in the storage pool.
#include "decay/decay_radiation.hpp"

#include <algorithm>
#include <cmath>

#include "decay/b8l8_tables.hpp"
#include "decay/beta_spectra.hpp"
#include "decay/decays.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/prvsdc.hpp"
#include "records/resnuc.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;

namespace {

// Appends one product at rest-frame kinetic energy tki and momentum plr, isotropic.
void emit(int kp, double tki, double plr, double tdelay, double wee, int itcurr,
          const char* during) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) {
    rt::write(lunout, "(A)", " **** Slgmbt: overflow of Genstk common");
    rt::write(lunout, "(A)", during);
    flabrt("SLGMBT", "GENSTK OVERFLOW");
  }
  const int n = ++g.np;
  g.kpart(n) = kp;
  g.tki(n) = tki;
  g.plr(n) = plr;
  double u, v, w;
  raco(u, v, w);
  g.cxr(n) = u;
  g.cyr(n) = v;
  g.czr(n) = w;
  g.cxrpol(n) = -2;
  g.cyrpol(n) = 0;
  g.czrpol(n) = 0;
  g.agesec(n) = tdelay;
  g.wei(n) = wee;
  g.infext(n) = itcurr;
}

// A line of intensity b fires for the decay's number x: above 0.5 when b >= 1 - x, otherwise when
// b > x, so that the lines of one decay are correlated as their intensities allow.
bool fires(double b, double x) { return b > 0 && (b > 0.5 ? b >= 1 - x : b > x); }

} // namespace

void slgmbt(int ia, int iz, int is, int kindx, double tdelay, double wee, bool lbcmcr) {
  if (!wydswt.lwydon || prvsdc.emctml(2) > 5e29) return;
  const int itcurr = iz * 1000 + ia + is * 1000000;
  if (itcurr == 3008 || itcurr == 5008) {
    spdcev(ia, iz, is, 0.0, 0.0, 0.0, 0.0, 1.0, wee, tdelay);
    return;
  }
  int nelins, kelstr, nglins, kglstr, nbspct, kbsstr;
  if (is < 1) {
    if (ia < 1 || ia > isotopdim::namsmx || kindx < 1 || kindx > isotopdim::nzgvax)
      flabrt("SLGMBT", "NUCLIDE OUTSIDE THE TABLES");
    nelins = isotop.ncelns(ia, kindx);
    kelstr = isotop.kcelns(ia, kindx);
    nglins = isotop.ngmlns(ia, kindx);
    kglstr = isotop.kgmlns(ia, kindx);
    nbspct = isotop.nbtspc(ia, kindx);
    kbsstr = isotop.kbtspc(ia, kindx);
  } else {
    if (kindx < 1 || kindx > isotopdim::nismmx) flabrt("SLGMBT", "ISOMER OUTSIDE THE TABLES");
    nelins = isotop.nceism(kindx);
    kelstr = isotop.kceism(kindx);
    nglins = isotop.ngmism(kindx);
    kglstr = isotop.kgmism(kindx);
    nbspct = isotop.nbtism(kindx);
    kbsstr = isotop.kbtism(kindx);
  }
  const Blnkcm& b = blnkcm;
  const double rndcve = flrndm();
  // Conversion electrons.
  const double ame = paprop.am(3);
  for (int ie = 1; ie <= nelins; ++ie) {
    const double brceln = b.fget(kelstr + 2 * ie - 1), eeline = b.fget(kelstr + 2 * ie);
    if (!fires(brceln, rndcve)) continue;
    emit(3, eeline, std::sqrt((2 * ame + eeline) * eeline), tdelay, wee, itcurr,
         " during conversion electron generation !!! **** ");
    ++resnuc.ichbln;
  }
  // Gamma lines, with the complementary number.
  const double rndgam = 1 - rndcve;
  for (int ig = 1; ig <= nglins; ++ig) {
    const double brgmln = b.fget(kglstr + 2 * ig - 1), egline = b.fget(kglstr + 2 * ig);
    if (!fires(brgmln, rndgam)) continue;
    emit(7, egline, egline, tdelay, wee, itcurr, " during gamma generation !!! **** ");
  }
  // Beta spectra: totals of each kind.
  double brbetp = 0, brbetm = 0, brdscd = 0;
  for (int ib = 1; ib <= nbspct; ++ib) {
    const double brbtsp = b.fget(kbsstr + 3 * ib - 2), ebtave = b.fget(kbsstr + 3 * ib - 1);
    const double ebtend = b.fget(kbsstr + 3 * ib);
    if (ebtend < 1e-30) {
      brdscd += brbtsp;
      rt::write(lunerr, "(' *** Slgmbt: A ',I3,' Z ',I3,' E_end ',1PG22.15)", ia, iz, ebtend);
      continue;
    }
    if (ebtave > 0)
      brbetp += brbtsp;
    else
      brbetm += brbtsp;
  }
  double brbnor = 1;
  const double sum = brbetp + brbetm;
  if (sum > 1.000001) flabrt("SLGMBT", "BRBETP+BRBETM>1");
  if (sum > 1) {
    brbnor = 1 / sum;
    brbetp *= brbnor;
    brbetm *= brbnor;
  }
  // Kind: the larger total fires below it, the other above its complement.
  double rndbtp, rndbtm;
  if (brbetp > brbetm) {
    rndbtm = rndgam;
    rndbtp = 1 - rndgam;
  } else {
    rndbtp = rndgam;
    rndbtm = 1 - rndgam;
  }
  int nbetem = 0;
  bool lbetap = false;
  double rndbet = 0;
  if (brbetp > rndbtp) {
    ++nbetem;
    lbetap = true;
    rndbet = rndbtp;
  }
  if (brbetm > rndbtm) {
    ++nbetem;
    lbetap = false;
    rndbet = rndbtm;
  }
  if (nbetem > 1) flabrt("SLGMBT", "NBETEM>1");
  if (nbetem == 0) return;
  // Spectrum of the chosen kind.
  double brbeta = 0, ebtend = -1;
  for (int ib = 1; ib <= nbspct; ++ib) {
    const double end = b.fget(kbsstr + 3 * ib);
    if (end < 1e-30) continue;
    if ((b.fget(kbsstr + 3 * ib - 1) > 0) != lbetap) continue;
    brbeta += b.fget(kbsstr + 3 * ib - 2) * brbnor;
    if (brbeta > rndbet) {
      ebtend = end;
      break;
    }
  }
  if (ebtend < 0) flabrt("SLGMBT", "BETA SELECTION FAILED");
  const int kpb = lbetap ? 4 : 3, kpn = lbetap ? 5 : 6;
  resnuc.ichbln += lbetap ? -1 : 1;
  double ekine, pmome;
  if (lbcmcr) {
    const int izdgh = lbetap ? iz - 1 : -(iz + 1);
    smbtpm(ekine, pmome, ebtend, 0.0, izdgh, ia, true, true, true, false);
  } else {
    smbnai(ekine, pmome, ebtend);
  }
  emit(kpb, ekine, pmome, tdelay, wee, itcurr, " during beta generation !!! **** ");
  const double tn = ebtend - ekine, amn = paprop.am(kpn);
  emit(kpn, tn, std::sqrt((2 * amn + tn) * tn), tdelay, wee, itcurr,
       " during beta generation !!! **** ");
}

} // namespace voran

namespace voran {

namespace {
constexpr double kAmc12 = 0.9312389069362119; // one twelfth of the 12C nuclear mass (GeV)

// Kinetic energy from momentum squared p2 and mass m, by its series for small p2/m^2.
double kinetic(double p2, double m) {
  if (m <= 1e-30) return std::sqrt(p2);
  const double x = p2 / (2 * m * m);
  if (x < 0.001) return m * x * (1 - 0.5 * x * (1 - (1 - 1.25 * x) * x));
  return std::sqrt(p2 + m * m) - m;
}

// 8Be excitation (GeV) from the tabulated density f with trapezoid integral total, linear
// within the chosen 20 keV bin.
double excitation(const double* f, double total, const char* failure) {
  const double target = flrndm() * total;
  double aincum = 0;
  int j = 1;
  for (; j <= 850; ++j) {
    const double aincur = (f[j - 1] + f[j]) * 1e-5;
    if (aincum + aincur > target) break;
    aincum += aincur;
  }
  if (j > 850) flabrt("SPDCEV", failure);
  double x = (target - aincum) / ((f[j - 1] + f[j]) * 1e-5);
  const double funcmx = std::max(f[j - 1], f[j]);
  double freje = 0;
  for (int n = 0;; ++n) {
    if (n >= 10000000) flabrt("SPDCEV", "EXCITATION LOOP DID NOT CONVERGE");
    x = (x - freje) / (1 - freje);
    const double eexcur = 2e-5 * (j - 1 + x);
    freje = (f[j - 1] + (f[j] - f[j - 1]) * x) / funcmx;
    const double xi = flrndm();
    if (freje > xi) return eexcur;
    x = xi;
  }
}
} // namespace

void spdcev(int ia, int iz, int is, double pla, double ekin, double txi, double tyi, double tzi,
            double we, double tdelay) {
  Genstk& g = genstk;
  const int npstr0 = g.np;
  resnuc.ibtar = ia;
  resnuc.ichtar = iz;
  if (is > 0) flabrt("SPDCEV", "ISOMER NOT YET SUPPORTED");
  int izz0 = 0;
  const double amntar = ia * kAmc12 + 0.001 * exmsaz(ia, iz, true, izz0);
  resnuc.amntar = amntar;
  resnuc.ammtar = amnama(amntar, ia, iz);
  Cmblnc& c = cmblnc;
  c.ettot = ekin + amntar;
  c.pttot = pla;
  c.pxttot = pla * txi;
  c.pyttot = pla * tyi;
  c.pzttot = pla * tzi;
  const int ibtot = ia, ichtot = iz;
  if (ia != 8 || (iz != 3 && iz != 5)) flabrt("SPDCEV", "CALLED FOR AN UNKNOWN ISOTOPE");
  const bool b8 = iz == 5;
  const double amnbe8 = 0.001 * exmsaz(8, 4, true, izz0) + 7.449911255489695;
  const double eend0 = amntar - amnbe8 - 0.00051099906;
  const double eexcur = b8 ? excitation(fsdib8, aintb8, "FAILED B8 EXC SAMPLING")
                           : excitation(fsdli8, ainli8, "FAILED LI8 EXC SAMPLING");
  const double eendcr = eend0 - eexcur;
  const double amstar = amnbe8 + eexcur;
  double ekine, pmome;
  smbtpm(ekine, pmome, eendcr, 0.0, b8 ? 4 : -4, 8, true, true, true, false);
  // Lepton, neutrino, excited 8Be (index 1..3; 4 the second alpha).
  const int kpcode[5] = {0, b8 ? 4 : 3, b8 ? 5 : 6, -6, -6};
  double amcms[5], ekcms[5], etcms[5], ptcms[5], pxcms[5], pycms[5], pzcms[5];
  for (int k = 1; k <= 2; ++k) amcms[k] = part.am(part.iptokp(kpcode[k]));
  amcms[3] = amstar;
  const double eknutr = eendcr - ekine - amcms[2];
  const double pnutr = std::sqrt((2 * amcms[2] + eknutr) * eknutr);
  double u, v, w;
  raco(u, v, w);
  pxcms[1] = pmome * u;
  pycms[1] = pmome * v;
  pzcms[1] = pmome * w;
  raco(u, v, w);
  pxcms[2] = pnutr * u;
  pycms[2] = pnutr * v;
  pzcms[2] = pnutr * w;
  pxcms[3] = -(pxcms[1] + pxcms[2]);
  pycms[3] = -(pycms[1] + pycms[2]);
  pzcms[3] = -(pzcms[1] + pzcms[2]);
  ekcms[1] = ekine;
  ekcms[2] = eknutr;
  auto p2of = [&](int k) {
    return pxcms[k] * pxcms[k] + pycms[k] * pycms[k] + pzcms[k] * pzcms[k];
  };
  ekcms[3] = kinetic(p2of(3), amstar);
  double uma = 0;
  for (int k = 1; k <= 3; ++k) {
    etcms[k] = amcms[k] + ekcms[k];
    uma += etcms[k];
  }
  umfadj(etcms, amcms, pxcms, pycms, pzcms, 3, uma, amntar);
  for (int k = 1; k <= 3; ++k) {
    if (k <= 2) ekcms[k] = etcms[k] - amcms[k];
    ptcms[k] = std::sqrt(p2of(k));
  }
  // The excited 8Be leaves with momentum p3 and breaks into two alphas in flight.
  const double amalp = part.am(part.iptokp(-6));
  if (!(amstar > 2 * amalp)) flabrt("SPDCEV", "8BE BELOW THE TWO-ALPHA THRESHOLD");
  Resnuc& rn = resnuc;
  rn.ptres = ptcms[3];
  if (ptcms[3] > 0) {
    rn.pxres = pxcms[3] / ptcms[3];
    rn.pyres = pycms[3] / ptcms[3];
    rn.pzres = pzcms[3] / ptcms[3];
  } else {
    rn.pxres = rn.pyres = 0;
    rn.pzres = 1;
  }
  rn.eres = etcms[3];
  rn.ekres = kinetic(ptcms[3] * ptcms[3], amstar);
  const double amalps[2] = {amalp, amalp};
  double cxa[2], cya[2], cza[2];
  gnbdcy(amstar, rn.ptres, rn.ekres, rn.pxres, rn.pyres, rn.pzres, 2, amalps, &ekcms[3], &ptcms[3],
         cxa, cya, cza, false);
  for (int k = 3; k <= 4; ++k) {
    pxcms[k] = ptcms[k] * cxa[k - 3];
    pycms[k] = ptcms[k] * cya[k - 3];
    pzcms[k] = ptcms[k] * cza[k - 3];
  }
  g.tvcms = 0;
  rn.eres = 0;
  rn.pxres = rn.pyres = rn.pzres = 0;
  rn.ibres = rn.icres = 0;
  const int itcurr = iz * 1000 + ia;
  for (int k = 1; k <= 4; ++k) {
    if (g.np >= dimpar::mxp) {
      rt::write(lunout, "(A)", " **** Spdcev: overflow of Genstk common");
      flabrt("SPDCEV", "GENSTK OVERFLOW");
    }
    const int n = ++g.np;
    g.kpart(n) = kpcode[k];
    const double pt = ptcms[k] > 0 ? ptcms[k] : 1.0;
    g.cxr(n) = pxcms[k] / pt;
    g.cyr(n) = pycms[k] / pt;
    g.czr(n) = pzcms[k] / pt;
    g.plr(n) = ptcms[k];
    g.tki(n) = ekcms[k];
    g.cxrpol(n) = -2;
    g.cyrpol(n) = g.czrpol(n) = 0;
    g.agesec(n) = tdelay;
    g.wei(n) = we;
    g.infext(n) = itcurr;
  }
  // A moving parent: every product from its rest frame to the laboratory.
  if (pla > 1e-30) {
    const double gamcms = c.ettot / amntar;
    const double etax = c.pxttot / amntar, etay = c.pyttot / amntar, etaz = c.pzttot / amntar;
    for (int n = npstr0 + 1; n <= g.np; ++n) {
      const double m = part.am(part.iptokp(g.kpart(n)));
      const double px = g.plr(n) * g.cxr(n), py = g.plr(n) * g.cyr(n), pz = g.plr(n) * g.czr(n);
      const double etapcm = etax * px + etay * py + etaz * pz;
      const double f = etapcm / (1 + gamcms) + g.tki(n) + m;
      const double qx = px + etax * f, qy = py + etay * f, qz = pz + etaz * f;
      const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
      g.plr(n) = q;
      if (q > 0) {
        g.cxr(n) = qx / q;
        g.cyr(n) = qy / q;
        g.czr(n) = qz / q;
      }
      g.tki(n) = kinetic(q * q, m);
    }
  }
  // Balance of energy, momentum, baryon number and charge.
  double echck = c.ettot, pxchck = c.pxttot, pychck = c.pyttot, pzchck = c.pzttot;
  int ibchck = ibtot, icchck = ichtot;
  for (int n = npstr0 + 1; n <= g.np; ++n) {
    const int kp = part.iptokp(g.kpart(n));
    echck -= g.tki(n) + part.am(kp);
    pxchck -= g.plr(n) * g.cxr(n);
    pychck -= g.plr(n) * g.cyr(n);
    pzchck -= g.plr(n) * g.czr(n);
    ibchck -= part.ibar(kp);
    icchck -= part.ich(kp);
    resnuc.ichbln -= part.ich(kp);
  }
  const double eteps = 1e-8 * c.ettot;
  if (std::fabs(echck) > eteps || std::fabs(pxchck) > eteps || std::fabs(pychck) > eteps ||
      std::fabs(pzchck) > eteps || ibchck != 0 || icchck != 0) {
    rt::write_l(lunerr, " *** Spdcev failure !!!! ***");
    rt::write_l(lunerr, ibchck, icchck, echck, pxchck, pychck, pzchck);
  }
}

} // namespace voran
