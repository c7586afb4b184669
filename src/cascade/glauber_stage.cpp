// The Glauber multiple-collision stage of a fast hadron whose first collision in the nucleus is
// inelastic.  Within its Glauber (coherence) length the projectile strikes further nucleons
// along its straight line: the walk samples collision points with exponential numbers of mean
// free paths through the radial shells (non-diffractive inelastic cross sections only), each
// point is unfolded into a real nucleon that must clear the hard cores and the Pauli pair
// correlation of the nucleons already struck and find a level, and the projectile's momentum is
// then shared among its valence partons and one sea pair per further collision.  The stage
// hands the collisions over to the cascade in chnglb.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/glauber_collisions.hpp"
#include "cascade/nucleon_levels.hpp"
#include "cascade/unfolding.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chncmm.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/difsct.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kMp = 0.93827231;
constexpr double kMn = 0.93956563;
constexpr int kHits = kGlauberHits;
constexpr long kMaxSegments = 1000000;

// Working values of the stage, kept between calls.
struct Stage {
  int kproj = 0, s = 2;
  double almbro = 0, pprsig = 0;
  int kunrhf = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, jftflg = 0;
  double sgcrpr = 0, sgcrnu = 0;
  double xcurgl = 0, ycurgl = 0, zcurgl = 0, rcurgl = 0;
  int isfcur = 0, isfnew = 0;
  double dcurbn = 0, sbbin = 0, dcures = 0, anmfp = 0, dcurac = 0, dltcrn = 0;
  double crndst[kHits + 1] = {}, xprjin[kHits + 1] = {}, yprjin[kHits + 1] = {};
  double zprjin[kHits + 1] = {}, rprjin[kHits + 1] = {};
  int iprjin[kHits + 1] = {};
  int nnn = 0;
  int isfcll = 0;
  double xinter = 0, yinter = 0, zinter = 0, rinter = 0;
  int kkk = 0, itfrmi = 0;
  double bslocr = 0, bslocr_p = 0, bslocr_n = 0;
  const double* sgunfl = nullptr;
  double xcutvc[kHits] = {};
} st;

double radius(int i) { return pool_double(ncsfta.isfrat(st.s) + i); }
const double* radii() { return pool_table(ncsfta.isfrat(st.s), ncsfta.mrsfbn(st.s) + 1); }
const double* table(int origin) { return pool_table(origin, ncsfta.mrsfbn(st.s) + 1); }
double rho(int i, int k) { return nucpot.rhoeff(std::clamp(i, 1, 100), k); }
double draw_paths() { return -std::log(1 - flrndm()); }

// Width of the second unfolding of a nucleon of kind kind (1 proton, 2 neutron).
double second_width(int kind) {
  if (st.jrhfl1 < 1) return 0.25043961347997645;
  const auto& g2 = nucge2;
  double sig;
  if (st.mrhfl1 < 1) {
    sig = st.sgunfl[kind - 1];
  } else {
    const double f = g2.fexnuc(kind);
    sig = f > 0 ? (kind == 1 ? g2.sigmap : g2.sigman) / f : 10.0;
  }
  if (!(sig <= 10)) sig = 10; // also not a number
  return std::sqrt(sig / (2 * 3.141592653589793) + 0.06272);
}

void smear(int isf, double x, double y, double z, double r, double almeff, int itab, int mode) {
  auto& g = nucgeo;
  const int s = st.s, k = st.kkk;
  int isfnew = 0;
  double xn, yn, zn, rn;
  unfldg(isf, isfnew, x, y, z, r, xn, yn, zn, rn, almeff, ncsfta.mrsfbn(s), radii(),
         nucsft.dradsf(s), table(itab), 0.0, st.almbro, mode);
  g.isftaj(k, s) = isfnew;
  g.ximpcj(k, s) = xn, g.yimpcj(k, s) = yn, g.zimpcj(k, s) = zn, g.rimpcj(k, s) = rn;
}

// Places nucleon kkk around the collision point; returns the try count the refusal test uses
// (a nucleon put on the point itself gives the point up at the first refusal).
int place(int itusel) {
  auto& g = nucgeo;
  const int s = st.s, k = st.kkk;
  const auto& t = ncsfta;
  const int isfrtt = st.itfrmi == 1 ? t.isfrpt(s) : t.isfrnt(s);
  const int isfrtc = st.itfrmi == 1 ? t.isfrpc(s) : t.isfrnc(s);
  const int isfrun = st.krhfl1 < 1 ? isfrtt : isfrtc;
  const bool l1 = incpot.lrhfl1(s), l2 = incpot.lrhfl2(s);
  if (l2 || st.bslocr > 5e-16) {
    double rmsgla = std::sqrt(std::max(0.0, st.bslocr)) * 0.27906259457571453;
    if (l2) rmsgla = std::max(rmsgla, nucpot.rmseff(std::clamp(st.isfcll, 1, 100)));
    smear(st.isfcll, st.xinter, st.yinter, st.zinter, st.rinter, rmsgla / 3.4641016151377544,
          isfrtt, st.kunrhf);
    if (l1) {
      const int isf = g.isftaj(k, s);
      const double x = g.ximpcj(k, s), y = g.yimpcj(k, s), z = g.zimpcj(k, s);
      const double r = g.rimpcj(k, s);
      smear(isf, x, y, z, r, second_width(st.itfrmi), isfrun, 0);
    }
  } else if (l1) {
    smear(st.isfcll, st.xinter, st.yinter, st.zinter, st.rinter, second_width(st.itfrmi), isfrun,
          st.kunrhf);
  } else {
    g.isftaj(k, s) = st.isfcll;
    g.ximpcj(k, s) = st.xinter, g.yimpcj(k, s) = st.yinter, g.zimpcj(k, s) = st.zinter;
    g.rimpcj(k, s) = st.rinter;
    return 1000000;
  }
  return itusel;
}

// Acceptance probability of nucleon kkk against the nucleons of the earlier scatterings and of
// this stage: hard cores, the barycentres of completed scatterings and the Pauli correlation of
// like nucleons.
double correlations() {
  const auto& g = nucgeo;
  const auto& h = nucgii;
  const int s = st.s, k = st.kkk;
  const int j = g.isftaj(k, s);
  const double xk = g.ximpcj(k, s), yk = g.yimpcj(k, s), zk = g.zimpcj(k, s);
  const double rk = g.rimpcj(k, s);
  const int first = (nucflg.lftcac && st.jftflg > 0) ? 0 : 1;
  const double rhocmm = rho(1, 1) + rho(1, 2), rhomnm = 0.005 * rhocmm;
  double harcrr[nucgiidim::mxexci + 1] = {};
  double frejet = 1;
  for (int isc = first; isc <= st.nnn; ++isc) {
    const int nn = std::min(h.nncexi(isc, s), nucgiidim::mxexci);
    const bool core = isc > 0 || st.jftflg != 3;
    for (int n = 1; n <= nn; ++n) {
      const int is = std::clamp(h.isexin(n, isc, s), 1, 100);
      double rhonow = rho(is, 1) + rho(is, 2);
      harcrr[n] = rnccrr(st.kproj, rhonow, rhocmm, 0.0, false);
      rhonow = std::max(rhonow, rhomnm);
      const double xh = h.xexpin(n, isc, s), yh = h.yexpin(n, isc, s), zh = h.zexpin(n, isc, s);
      const double dx = xk - xh, dy = yk - yh, dz = zk - zh;
      const double d2 = dx * dx + dy * dy + dz * dz;
      const bool same = h.ncexpi(n, isc, s) == g.knucij(k, s);
      if (same || incpot.iflgnc >= 1) {
        const int isfd = is > j ? -1 : 1;
        const double rimexi = std::sqrt(xh * xh + yh * yh + zh * zh);
        const double ra = std::min(rimexi, rk), rb = std::max(rimexi, rk);
        const double dst = std::sqrt(d2);
        // Two nucleons at one radius: the path runs along the shell.
        const bool equal = !(rb - ra > 0);
        const double curcor = equal ? 1.0 : dst / (rb - ra);
        double pfr = 0, harhlp = 0, harhl2 = harcrr[n], rhorat = 1;
        for (int i = is;; i += isfd) {
          const double r0 = std::max(radius(i - 1), ra), r1 = std::min(radius(i), rb);
          const double dr = r1 - r0;
          pfr += fpfrnc(i, st.itfrmi) * dr;
          if (incpot.iflgnc >= 1) {
            const double drhelp = dr * curcor;
            if (harhl2 * rhorat > drhelp) {
              if (i == j) {
                harhlp += harhl2 * rhorat;
              } else {
                harhlp += drhelp;
                harhl2 = harhl2 * rhorat - drhelp;
                const double rhoold = rhonow;
                rhonow = std::max(rhomnm, rho(i + isfd, 1) + rho(i + isfd, 2));
                rhorat = std::cbrt(rhoold / rhonow);
              }
            } else {
              harhlp += harhl2 * rhorat;
              harhl2 = 0;
            }
          }
          if (i == j || i < 1 || i > 100) break;
        }
        if (same) {
          pfr = equal ? fpfrnc(j, st.itfrmi) : pfr / (rb - ra);
          if (!(isc < 1 && st.jftflg == 2)) frejet *= fpauco(dst / kHbarc * pfr);
        }
        if (incpot.iflgnc >= 1) harcrr[n] = harhlp;
      }
      if (d2 <= harcrr[n] * harcrr[n] && core) return 0;
    }
    if (isc <= h.nuscin(s) && nn > 1 && core) {
      double xb = 0, yb = 0, zb = 0;
      for (int n = 1; n <= nn; ++n)
        xb += h.xexpin(n, isc, s), yb += h.yexpin(n, isc, s), zb += h.zexpin(n, isc, s);
      xb /= nn, yb /= nn, zb /= nn;
      double harcor = 0;
      bool inside = true;
      for (int n = 1; n <= nn && inside; ++n) {
        const double dx = h.xexpin(n, isc, s) - xb, dy = h.yexpin(n, isc, s) - yb;
        const double dz = h.zexpin(n, isc, s) - zb;
        if (dx * dx + dy * dy + dz * dz >= harcrr[n] * harcrr[n])
          inside = false;
        else
          harcor += harcrr[n] * harcrr[n] * harcrr[n];
      }
      if (inside) {
        const double dx = xk - xb, dy = yk - yb, dz = zk - zb;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d * d * d <= harcor) return 0;
      }
    }
  }
  return frejet;
}

// Places, tests and dresses nucleon kkk for the current collision point; true when accepted.
bool accept_nucleon() {
  auto& g = nucgeo;
  auto& h = nucgii;
  const int s = st.s, k = st.kkk;
  int itksel = 0;
  for (int itusel = 1;; ++itusel) {
    itusel = place(itusel);
    const double frejet = correlations();
    if (flrndm() >= frejet) {
      st.anmfp = draw_paths();
      h.nncexi(st.nnn, s) = g.ntargt(s);
      if (++itusel > 5) return false;
      continue;
    }
    h.nncexi(st.nnn, s) = k;
    h.isexin(k, st.nnn, s) = g.isftaj(k, s);
    h.ncexpi(k, st.nnn, s) = g.knucij(k, s);
    h.xexpin(k, st.nnn, s) = g.ximpcj(k, s);
    h.yexpin(k, st.nnn, s) = g.yimpcj(k, s);
    h.zexpin(k, st.nnn, s) = g.zimpcj(k, s);
    const int is = g.isftaj(k, s);
    g.rhoncj(1, k, s) = pool_double(ncsfta.isfrpt(s) + is);
    g.rhoncj(2, k, s) = pool_double(ncsfta.isfrnt(s) + is);
    g.rhoimj(k, s) = g.rhoncj(1, k, s) + g.rhoncj(2, k, s);
    g.pfrimj(k, s) = fpfrnc(is, st.itfrmi);
    g.ekfimj(k, s) = fekfnc(is, st.itfrmi);
    ++itksel;
    const double pf = pfnclv(st.itfrmi, false);
    g.pnfrmj(k, s) = pf;
    if (pf >= -100) break;
    // No level there: try again, or give the point up.
    h.nncexi(st.nnn, s) = g.ntargt(s);
    if (itksel > 3 || (pf < -300 && itusel > 5)) return false;
  }
  pfcscr(k);
  st.crndst[k - 1] = st.dltcrn;
  st.dltcrn = 0;
  g.ntargt(s) = k;
  g.ekfimj(k, s) = std::max(g.ekfimj(k, s), g.ekferj(k, s) - g.ekfexj(k, s));
  st.xprjin[k] = st.xinter, st.yprjin[k] = st.yinter, st.zprjin[k] = st.zinter;
  st.rprjin[k] = st.rinter, st.iprjin[k] = st.isfcll;
  return true;
}

void move_point(double d) {
  const auto& x = nucsfx;
  st.xcurgl += d * x.ucursf, st.ycurgl += d * x.vcursf, st.zcurgl += d * x.wcursf;
  st.rcurgl = std::sqrt(st.xcurgl * st.xcurgl + st.ycurgl * st.ycurgl + st.zcurgl * st.zcurgl);
}

// The walk along the projectile's line: further collision points while the Glauber length
// lasts and the projectile is inside the nucleus, at most 31 struck nucleons.
void walk(double& gllncr) {
  auto& g = nucgeo;
  auto& g2 = nucge2;
  const int s = st.s, mrs = ncsfta.mrsfbn(s);
  const auto& x = nucsfx;
  for (long nseg = 0; st.isfcur < mrs && gllncr > 0 && g.ntargt(s) < kHits; ++nseg) {
    if (nseg > kMaxSegments) flabrt("STGLAU", "TOO MANY SHELL SEGMENTS");
    const double u = st.xcurgl * x.ucursf + st.ycurgl * x.vcursf + st.zcurgl * x.wcursf;
    const double r2 = st.rcurgl * st.rcurgl;
    if (g2.sbres >= 1e-30) {
      st.dcurbn = st.dcures, st.sbbin = g2.sbres;
      st.dcures = 0, g2.sbres = 0;
    } else {
      const double ro = radius(st.isfcur);
      if (u < 0) {
        const double ri = radius(st.isfcur - 1);
        const double delta = u * u + ri * ri - r2;
        if (delta > 0) {
          st.isfnew = std::max(st.isfcur - 1, 1);
          st.dcurbn = (r2 - ri * ri) / (std::sqrt(delta) - u);
        } else {
          st.isfnew = st.isfcur + 1;
          st.dcurbn = std::sqrt(std::max(0.0, u * u + ro * ro - r2)) - u;
        }
      } else {
        st.isfnew = st.isfcur + 1;
        const double den = u + std::sqrt(std::max(0.0, u * u + ro * ro - r2));
        // A point on the outer sphere moving along it crosses at once.
        st.dcurbn = den > 0 ? std::max(0.0, ro * ro - r2) / den : 0.0;
      }
      st.sbbin = (rho(st.isfcur, 1) * st.sgcrpr + rho(st.isfcur, 2) * st.sgcrnu) * st.dcurbn;
    }
    const double rhosum = rho(st.isfcur, 1) + rho(st.isfcur, 2);
    if (st.sbbin <= st.anmfp) {
      st.anmfp -= st.sbbin;
      gllncr -= st.dcurbn;
      st.dltcrn += rhosum * st.dcurbn;
      st.dcures = 0, g2.sbres = 0;
      move_point(st.dcurbn);
      st.isfcur = st.isfnew;
      continue;
    }
    st.dcurac = st.anmfp / st.sbbin * st.dcurbn;
    if (st.dcurac > gllncr) {
      gllncr = 0;
      break;
    }
    gllncr -= st.dcurac;
    st.dcures = st.dcurbn - st.dcurac;
    st.dltcrn += rhosum * st.dcurac;
    g2.sbres = st.sbbin - st.anmfp;
    st.anmfp = 0;
    move_point(st.dcurac);
    chnglb.nse0pr += 1;
    st.isfcll = st.isfcur;
    st.xinter = st.xcurgl, st.yinter = st.ycurgl, st.zinter = st.zcurgl, st.rinter = st.rcurgl;
    // Kind of the struck nucleon: proton or neutron by their shares of the collision rate.
    const double rp = rho(st.isfcll, 1), rn = rho(st.isfcll, 2);
    const double prcolp = rp + rn > 0 ? rp * st.sgcrpr / (rp + rn) : 0.0;
    const double prcoln = rp + rn > 0 ? rn * st.sgcrnu / (rp + rn) : 0.0;
    st.kkk = g.ntargt(s) + 1;
    if (flrndm() * (prcolp + prcoln) < prcolp) {
      g.knucij(st.kkk, s) = 1, st.itfrmi = 1;
      st.bslocr = st.bslocr_p;
    } else {
      g.knucij(st.kkk, s) = 8, st.itfrmi = 2;
      st.bslocr = st.bslocr_n;
    }
    accept_nucleon();
    st.anmfp = draw_paths();
  }
}

// Diffractive share of the projectile's inelastic interactions on target ktarg (1 proton,
// 8 neutron of mass mt), without its target-diffractive part.
double diffractive_share(int kproj, int ktarg, double mt, double ekesig, double pprsig) {
  const double m = part.am(kproj);
  const double umo = std::sqrt((mt + m) * (mt + m) + 2 * mt * ekesig);
  double p = difpro(kproj, ktarg, pprsig, ekesig, umo);
  const auto& d = difsct;
  if (!d.lmndft) p = p * (d.sdftot - d.sdfprt(2)) / std::max(d.sdftot, 5e-16);
  return p <= 1 ? p : 1.0; // also not a number
}

// The projectile's momentum shared among its partons, the collisions without a sea pair or
// with a too soft one removed, the valence nucleon chosen, and the collisions handed over.
void hand_over(int kproj) {
  auto& c = chnglb;
  auto& g = nucgeo;
  auto& g2 = nucge2;
  auto& lv = nuclev;
  auto& r = resnuc;
  const auto& cm = chncmm;
  const int s = st.s;
  const double m = part.am(kproj);
  c.nseapr = g.ntargt(s) - 1;
  const int ibproj = part.ibar(kproj), ij = part.kptoip(kproj);
  const int aib = std::abs(ibproj);
  // Energy put into the collisions: a massless four-vector along the projectile.
  const double epswll = m + g2.ekewll;
  const double umoref = std::sqrt((kMp + m) * (kMp + m) + 2 * kMp * g2.ekewll);
  const double gamcms = (kMp + epswll) / umoref, etacms = g2.pprwll / umoref;
  const double eprcms = epswll * gamcms - g2.pprwll * etacms;
  const double ekpcms = eprcms - m;
  const double excms = ekpcms + m / (1 + (m / eprcms) / (1 + 0.1 * (gamcms - 1)));
  const double ekxlab = (gamcms + etacms) * excms, pkxlab = ekxlab;
  const double dltppx = g2.pprwll - pkxlab;
  if (dltppx >= 0.9 * (kMp + m)) flabrt("STGLAU", "NONSENSE DLTPPX");
  c.exfprj(1) = ekxlab;
  const double pw = g2.pprwll > 0 ? pkxlab / g2.pprwll : 0.0;
  c.pxprjx(1) = pw * g2.pxproj, c.pxprjy(1) = pw * g2.pyproj, c.pxprjz(1) = pw * g2.pzproj;
  // Energy cut of a sea chain.
  const double sq = umoref * umoref;
  const double umofct = 1 - std::exp(-c.ycta00 * sq);
  const double a = r.ibtar;
  double xctadj = c.xcta00 * umofct *
                  (1 + c.zcta00 * std::pow(umofct, 2 + c.zcta00) * (aib + 1) /
                           ((1 + a * a / 1600) * std::max(c.nseapr, 1)));
  double xcutff;
  if (cm.ecutrf > epswll) {
    xcutff = (epswll * cm.bcutrf / cm.ecutrf + cm.acutrf) * xctadj / ekxlab;
  } else {
    if (!(cm.ucutrf > 0)) flabrt("STGLAU", "UCUTRF<=0");
    xcutff = (cm.acutrf + cm.bcutrf) * xctadj * umoref / (cm.ucutrf * ekxlab);
  }
  // Thresholds of a sea chain.
  const double mth = kMp + part.am(23);
  auto threshold = [&](double ta) {
    const double m1sq = c.cctadj * ta * std::exp(-sq / c.dctadj) + mth * mth;
    return (m1sq - 0.880354927712736) / (4 * kMp * ekxlab);
  };
  const double xcutse1 = threshold(c.actadj);
  double xctad1 = xctadj;
  if (xcutse1 > xcutff && xcutff > 0) xctad1 = xctadj * xcutse1 / xcutff;
  const double xcutf1 = std::max(xcutse1, xcutff);
  const double xmtrmn = cm.seamtr * xctad1 / umoref;
  const double cut = std::max(threshold(c.bctadj), xcutff);
  xctadj = xcutf1 > 0 ? xctad1 * cut / xcutf1 : xctad1;
  xcutff = cut <= 1.0 / 3 ? cut : 1.0 / 3; // also not a number
  // Least valence fraction.
  double xminim =
      std::max({(aib + 2) * std::min(xcutff, 0.1),
                (std::max(aib + 0.5, 3.5 * xctadj) - dltppx) / pkxlab, 1.0 / 3 + 0.25 / g2.pprwll});
  if (c.ectadj > 5e-16) {
    const double e = std::min(c.ectadj, 2 * ekxlab * (kMp + m));
    xminim = std::max(xminim, (e - dltppx * dltppx) * 0.5 / ekxlab / (kMp + m - dltppx));
    xminim = std::min(xminim, 0.999);
  }
  if (std::max(xminim, 2 * xcutff) + 2 * xcutff > 0.9) {
    xminim *= 1 + 0.3 * (flrndm() - 0.5);
    xcutff *= 1 + 0.3 * (flrndm() - 0.5);
  }
  // Valence distributions.
  double gam, uno, rndswa;
  if (ibproj != 0) {
    gam = cm.gambar, uno = cm.unobar, rndswa = 0;
  } else {
    const bool sq3 = std::abs(qquark.mquark(1, ij)) == 3;
    const bool sa3 = std::abs(qquark.mquark(2, ij)) == 3;
    if (sq3 && sa3) {
      gam = cm.gamstr, uno = cm.unostr, rndswa = flrndm();
    } else if (sq3) {
      gam = cm.gamstr, uno = cm.unomes, rndswa = 0;
    } else if (sa3) {
      gam = cm.gamstr, uno = cm.unomes, rndswa = 1;
    } else {
      gam = cm.gammes, uno = cm.unomes, rndswa = flrndm();
    }
  }
  // Flavours and cut-offs of the sea pairs; entry nseapr + 1 is the valence one.
  double* xcutvc = st.xcutvc;
  const int mssmnm = c.issmnm % 10000 / 1000;
  int nssmnm = 0;
  double xcutfs = xcutff;
  auto set_pair = [&](int i, double x, int q) {
    xcutvc[i - 1] = x;
    if (i <= mxseap) c.iqsprj(i, 1) = q;
  };
  if (mssmnm >= 1) {
    nssmnm = c.issmnm % 100000 / 10000;
    seafsp(1, xcutff, xcutfs, xcutvc, kHits);
    set_pair(c.nseapr + 1, xcutff, 0);
    int nseass = 0;
    for (int i = 1; i <= c.nseapr; ++i) nseass += c.iqsprj(i, 1) >= 3;
    if (nseass > 0)
      xminim =
          std::min(xminim, std::max(1 - 2 * (xcutff + xcutfs),
                                    (std::max(1.5 * m + 0.5, 3.5 * xctadj) - dltppx) / pkxlab));
  } else {
    for (int i = 1; i <= c.nseapr + 1; ++i) set_pair(i, xcutff, 0);
  }
  // Momentum fractions.
  const int nold = c.nseapr;
  hdxfrc(c.nseapr, gam, uno, cm.gamsea, cm.unosea, xmtrmn, cm.lsqgsm, xcutvc, xminim, c.xqkprj(1),
         &c.xseprj(1, 1), &c.xasprj(1, 1), c.xdqprj(1), mxseap, nold + 1);
  // Collisions whose pair could not be given its least fraction go; a kept pair may take over
  // the heavier flavour of a removed one.
  const int ndiff = g.ntargt(s) - 1 - c.nseapr;
  if (ndiff > 0) {
    lv.nprnuc(s) -= ndiff;
    g.ntargt(s) -= ndiff;
    if (nssmnm >= 1) {
      // The highest removed pair's flavour is set aside, not carried.
      for (int j = nold; j >= 1; --j)
        if (xcutvc[j - 1] < 1e-30) {
          c.iqsprj(j, 1) = 0;
          break;
        }
    }
    int isea = 0, iqsold = 0;
    for (int j = 1; j <= nold; ++j) {
      if (xcutvc[j - 1] > 1e-30) {
        ++isea;
        xcutvc[isea - 1] = xcutvc[j - 1];
        c.iqsprj(isea, 1) = c.iqsprj(j, 1);
        if (nssmnm > 0 && iqsold > std::max(c.iqsprj(j, 1), 2)) {
          const double xavail = c.xseprj(isea, 1) + c.xasprj(isea, 1);
          const double prbswa = xavail > 2 * xcutfs
                                    ? nssmnm * 0.5 * (1 + std::exp(-(xavail - 2 * xcutfs) / xcutfs))
                                    : 0.0;
          rndswa = flrndm();
          if (rndswa < prbswa) {
            c.iqsprj(isea, 1) = iqsold;
            iqsold = 0;
            xcutvc[isea - 1] = xcutfs;
          }
        }
      } else {
        iqsold = std::max(iqsold, c.iqsprj(j, 1));
        c.iqsprj(j, 1) = 0;
      }
    }
    if (isea != c.nseapr) flabrt("STGLAU", "ISEA!=NSEAPR");
    xcutvc[c.nseapr] = xcutvc[c.nseapr + ndiff];
    if (c.nseapr + 1 <= mxseap)
      c.iqsprj(c.nseapr + 1, 1) =
          c.nseapr + ndiff + 1 <= mxseap ? c.iqsprj(c.nseapr + ndiff + 1, 1) : 0;
  }
  if (rndswa >= 0.5) std::swap(c.xqkprj(1), c.xdqprj(1));
  // Soft sea pairs merge into their neighbour; the last soft one returns to the valence system.
  double xseasu = 0;
  auto xs = [&](int i) { return c.xseprj(i, 1) + c.xasprj(i, 1); };
  for (int i = c.nseapr; i >= 1; --i) {
    if (ekxlab * xs(i) > xctadj) {
      xseasu += xs(i);
      continue;
    }
    if (!(g.ntargt(s) == lv.nprnuc(s) && g.ntargt(s) == c.nseapr + 1 && c.nseapr >= 1))
      flabrt("STGLAU", "NONSENSE NSEAPR,NTARGT,NPRNUC");
    if (i > 1) {
      c.xseprj(i - 1, 1) += c.xseprj(i, 1);
      c.xasprj(i - 1, 1) += c.xasprj(i, 1);
      for (int j = i; j < c.nseapr; ++j) {
        c.xseprj(j, 1) = c.xseprj(j + 1, 1), c.xasprj(j, 1) = c.xasprj(j + 1, 1);
        c.iqsprj(j, 1) = c.iqsprj(j + 1, 1);
      }
    } else if (c.nseapr > 1) {
      xseasu += xs(1);
      c.xseprj(1, 1) += c.xseprj(c.nseapr, 1);
      c.xasprj(1, 1) += c.xasprj(c.nseapr, 1);
    }
    c.nseapr -= 1, lv.nprnuc(s) -= 1, g.ntargt(s) -= 1;
  }
  // The struck nucleon of the valence chain.
  const int n = g.ntargt(s);
  int itswp2 = 0;
  switch (c.iglbfl % 10) {
  case 3: itswp2 = std::min(n, static_cast<int>(flrndm() * n) + 1); break;
  case 2:
    if (flrndm() < 0.5) itswp2 = n;
    break;
  case 1: itswp2 = n; break;
  default: break;
  }
  if (itswp2 > 0)
    htncsw(1, itswp2, st.xprjin, st.yprjin, st.zprjin, st.rprjin, st.crndst, st.iprjin, true);
  const double xrenor = (1 - xseasu) / (c.xqkprj(1) + c.xdqprj(1));
  c.xqkprj(1) *= xrenor, c.xdqprj(1) *= xrenor;
  // Hand-over.
  c.nhtprj = 1;
  c.nhttrg = c.nhtcll = n;
  c.nseprj(1) = n - 1;
  c.khttrg(1) = n;
  c.ihtprj(1) = kproj;
  c.ehtprj(1) = epswll;
  c.phprjx(1) = g2.pxproj, c.phprjy(1) = g2.pyproj, c.phprjz(1) = g2.pzproj;
  c.rhprjp(1) = nucge3.rhonct(1), c.rhprjn(1) = nucge3.rhonct(2);
  for (int icl = 1; icl <= n; ++icl) {
    c.khtprj(icl) = 1;
    c.nsetrg(icl) = 0;
    c.ihttrg(icl) = g.knucij(icl, s);
    c.ehttrg(icl) = part.am(g.knucij(icl, s)) + g.ekferj(icl, s);
    c.phtrgx(icl) = g.pxferj(icl, s), c.phtrgy(icl) = g.pyferj(icl, s);
    c.phtrgz(icl) = g.pzferj(icl, s);
    c.mhtrpr(icl, 1) = 1;
    c.rhtrgp(icl) = g.rhoncj(1, icl, s), c.rhtrgn(icl) = g.rhoncj(2, icl, s);
    c.dscrcl(icl) = 0;
  }
  // Chain systems of the sea pairs from the last collision down, then the valence system.
  bool lfrsea = true, ldscrd = false;
  for (int icl = c.nseapr + 1; icl >= 2; --icl) {
    seafsl(1, icl, st.crndst, xctadj, ldscrd, lfrsea);
    if (ldscrd) {
      const int isrdsv = c.isrdfl;
      if (lfrsea) c.isrdfl = 2;
      shftcl(icl, 1, false);
      c.isrdfl = isrdsv;
      lfrsea = false;
    } else {
      r.eres += c.ehttrg(icl);
      r.pxres += c.phtrgx(icl), r.pyres += c.phtrgy(icl), r.pzres += c.phtrgz(icl);
      r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    }
  }
  seafsl(1, 1, st.crndst, xctadj, ldscrd, lfrsea);
  if (ldscrd && c.nhttrg > 1) shftcl(c.nhttrg, 1, true);
  parevt.lmlccr = c.nseapr > 0;
}

} // namespace

void stglau(int kproj, double ekesig, double pprsig, double& gllncr, double bslohp, double bslohn,
            const double* sgunfl, int isfstr) {
  auto& g = nucgeo;
  auto& g2 = nucge2;
  auto& h = nucgii;
  auto& c = chnglb;
  if (nucge3.ievpre == -1) pstfdm();
  if (!nucflg.linels) flabrt("STGLAU", "!= LINELS");
  const int s = currpt.iptcur;
  st.s = s, st.kproj = kproj, st.pprsig = pprsig, st.sgunfl = sgunfl;
  if (ncsfta.mrsfbn(s) > 100) flabrt("STGLAU", "MORE THAN 100 SHELLS IN RHOEFF");
  st.kunrhf = incpot.iunrhf % 100 / 10;
  const int i1 = incpot.irhfl1;
  st.jrhfl1 = i1 % 10;
  st.krhfl1 = (i1 % 100 - st.jrhfl1) / 10;
  st.mrhfl1 = (i1 % 1000 - 10 * st.krhfl1 - st.jrhfl1) / 100;
  const int jf = std::abs(nucflg.iftflg % 100);
  st.jftflg = jf <= 3 ? jf : 0;
  st.almbro = kHbarc / pprsig;
  st.bslocr_p = bslohp, st.bslocr_n = bslohn;
  // Non-diffractive inelastic cross sections on a proton and a neutron.
  const double prdfpr = diffractive_share(kproj, 1, kMp, ekesig, pprsig);
  const double prdfnu = diffractive_share(kproj, 8, kMn, ekesig, pprsig);
  st.sgcrpr = 0.1 * nucge3.sigmpi() * (1 - prdfpr);
  st.sgcrnu = 0.1 * nucge3.sigmni() * (1 - prdfnu);
  // Start at the first collision point.
  const auto& x = nucsfx;
  st.xcurgl = x.xcursf, st.ycurgl = x.ycursf, st.zcurgl = x.zcursf, st.rcurgl = x.rcursf;
  st.isfcur = isfstr;
  st.anmfp = draw_paths();
  g2.sbres = 0;
  st.dcures = 0;
  // The history record of this scattering starts with the nucleons struck so far.
  st.nnn = h.nuscin(s) + 1;
  if (st.nnn > nucgiidim::mxscat) flabrt("STGLAU", "NUCGII SCATTERING RECORDS FULL");
  const int n0 = g.ntargt(s);
  if (n0 < 1 || n0 > kHits) flabrt("STGLAU", "NTARGT OUT OF RANGE");
  h.nncexi(st.nnn, s) = n0;
  for (int j = 1; j <= n0; ++j) {
    h.ncexpi(j, st.nnn, s) = g.knucij(j, s);
    h.isexin(j, st.nnn, s) = g.isftaj(j, s);
    h.xexpin(j, st.nnn, s) = g.ximpcj(j, s);
    h.yexpin(j, st.nnn, s) = g.yimpcj(j, s);
    h.zexpin(j, st.nnn, s) = g.zimpcj(j, s);
  }
  c.nse0pr = c.nseapr = c.nse0tr = c.nseatr = c.nhtcll = 0;
  st.xprjin[1] = g2.ximptr, st.yprjin[1] = g2.yimptr, st.zprjin[1] = g2.zimptr;
  st.rprjin[1] = g2.rimptr, st.iprjin[1] = nucge3.isfcol;
  st.dltcrn = 0;
  st.crndst[1] = 0;
  walk(gllncr);
  // Thickness from each collision to the end of the stage.
  const int n = g.ntargt(s);
  st.crndst[n] = st.dltcrn;
  for (int i = n - 1; i >= 1; --i) st.crndst[i] += st.crndst[i + 1];
  c.nseapr = n - 1;
  hand_over(kproj);
}

} // namespace voran
