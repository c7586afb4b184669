// Services of the stopping-power set-up: the isotope in the HEAVYION slot, the minimum-ionising
// values and the largest beam momentum.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/analytic_stopping.hpp"
#include "dedx/dpdx.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr int kIon = -2, kProton = 1, kAlpha = -6, kElectron = 3, kPositron = 4;
constexpr double kAmu = 0.93149432;

// The generic properties of code -2 while an isotope holds the slot.
struct LentSlot {
  bool lsvprt = false;
  int ichrge = 0, ibarch = 0, jspinp = 0, iparty = 0, iparid = 0, ijdisc = 0;
  double amdisc = 0, am = 0, tmnlf = 0;
  bool lhadro = false;
  int ich = 0, ibar = 0, iptype = 0;
  double pamdis = 0, pam = 0, tau = 0;
  double t12 = 0, exm = 0; // isomer lookup
  int jspin = 0, jpar = 0;
};
LentSlot lent;

} // namespace

void stiodp(int iahelp, int izhelp, int imhelp, int ihhelp) {
  Paprop& p = paprop;
  Part& q = part;
  lent.ichrge = p.ichrge(kIon);
  lent.ibarch = p.ibarch(kIon);
  lent.amdisc = p.amdisc(kIon);
  lent.am = p.am(kIon);
  lent.jspinp = p.jspinp(kIon);
  lent.iparty = p.iparty(kIon);
  lent.tmnlf = p.tmnlf(kIon);
  lent.iparid = p.iparid(kIon);
  lent.lhadro = p.lhadro(kIon);
  lent.ijdisc = p.ijdisc(kIon);
  lent.ich = q.ich(kIon);
  lent.ibar = q.ibar(kIon);
  lent.pamdis = q.amdisc(kIon);
  lent.pam = q.am(kIon);
  lent.tau = q.tau(kIon);
  lent.iptype = q.iptype(kIon);
  lent.lsvprt = true;

  p.ichrge(kIon) = q.ich(kIon) = izhelp;
  p.ibarch(kIon) = q.ibar(kIon) = iahelp;
  p.amdisc(kIon) = q.amdisc(kIon) = 0;
  int kisomr = 0;
  ismrch(iahelp, izhelp, imhelp, kisomr, lent.t12, lent.exm, lent.jspin, lent.jpar);
  const double amat = kAmu * iahelp + 0.001 * lent.exm;
  p.am(kIon) = q.am(kIon) = amaamn(amat, iahelp, izhelp);
  const bool odd = rt::mod(iahelp, 2) == 1;
  p.jspinp(kIon) = lent.jspin >= 0 ? lent.jspin : (odd ? 1 : 0);
  if (lent.jpar != 0)
    p.iparty(kIon) = lent.jpar;
  else
    p.iparty(kIon) = (!odd && rt::mod(izhelp, 2) == 0) ? 1 : 0;
  p.tmnlf(kIon) = p.tmnlf(kProton);
  q.tau(kIon) = q.tau(kProton);
  p.lhadro(kIon) = true;
  p.ijdisc(kIon) = p.ijdisc(kProton);
  p.iparid(kIon) = q.iptype(kIon) =
      100 * iahelp + 100000 * izhelp + 10000000 * imhelp + 1000000000 * ihhelp;
}

void rsiodp() {
  if (!lent.lsvprt) return;
  Paprop& p = paprop;
  Part& q = part;
  p.ichrge(kIon) = lent.ichrge;
  p.ibarch(kIon) = lent.ibarch;
  p.amdisc(kIon) = lent.amdisc;
  p.am(kIon) = lent.am;
  p.jspinp(kIon) = lent.jspinp;
  p.iparty(kIon) = lent.iparty;
  p.tmnlf(kIon) = lent.tmnlf;
  p.iparid(kIon) = lent.iparid;
  p.lhadro(kIon) = lent.lhadro;
  p.ijdisc(kIon) = lent.ijdisc;
  q.ich(kIon) = lent.ich;
  q.ibar(kIon) = lent.ibar;
  q.amdisc(kIon) = lent.pamdis;
  q.am(kIon) = lent.pam;
  q.tau(kIon) = lent.tau;
  q.iptype(kIon) = lent.iptype;
  lent.lsvprt = false;
}

void psioin(int mmat) {
  Dpdxcm& d = dpdxcm;
  if (rt::mod(d.msdpdx(mmat), 10) < 1) {
    d.anpicm(mmat) = 0;
    d.liopos(mmat) = false;
  } else {
    d.anpicm(mmat) *= dpdxcn::bmipsq; // beta^2 at beta gamma = 3
  }
  d.ansicm(mmat) = d.aenioc(mmat) = 0;
  d.lsecio(mmat) = false;
  for (int ip = -2; ip <= dimpar::nallwp; ++ip) {
    int ij = kAlpha;
    if (ip != 0) {
      ij = 0;
      for (int k = -6; k <= 64; ++k) {
        if (d.ijdpdx(k) == ip) {
          ij = k;
          break;
        }
      }
      if (ij == 0) flabrt("PSIOIN", "1000 CONTINUE");
    }
    if (d.dedxmp(ip, mmat) != 0) flabrt("PSIOIN", "DEDXMP (IP,MMAT)!=0");
    if (ij == kIon && paprop.am(kIon) < 1e-30) {
      d.dedxmp(ip, mmat) = d.tmxmip(ip, mmat) = -1e30;
      continue;
    }
    const double tmip = dpdxcn::taumip * paprop.am(ij); // kinetic energy at beta gamma = 3
    const double t = ij == kElectron ? 0.5 * tmip : ij == kPositron ? tmip : 0.00919798308;
    d.tmxmip(ip, mmat) = t;
    d.dedxmp(ip, mmat) = -dpdxre(ij, tmip, t, mmat, true) * qvzmat.rho(mmat);
  }
}

double beam_momentum_limit() {
  const Beamcm& b = beamcm;
  double p = b.pbeam + std::max({4 * b.dpbeam, 0.2 * b.pbeam, 1.3});
  if (b.ldpgss) p += 2 * b.dpbeam;
  return p;
}

void cmpmax() {
  Beamcm& b = beamcm;
  double p = beam_momentum_limit();
  const int a = std::abs(paprop.ibarch(b.ijbeam));
  const double am = paprop.am(b.ijbeam);
  double ekbeam;
  if (a > 1) {
    const double pp = 2 * p;
    ekbeam = (std::sqrt(pp * pp + am * am) - am) / a;
    p = pp / a;
  } else {
    ekbeam = std::sqrt(p * p + am * am) - am;
  }
  const double ma = paprop.am(kAlpha);
  b.pbmmax = std::max(p, 1.5 * std::sqrt((2 * ma + ekbeam) * ekbeam));
}

} // namespace voran
