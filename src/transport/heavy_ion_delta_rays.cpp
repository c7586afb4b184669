// Delta rays of heavy fragments: cross section with the spin term of the fragment, thinning by
// the effective charge, the 1/Te^2 energy law with its spin correction, two-body kinematics and
// the electron's stack entry.
#include "transport/heavy_ion_delta_rays.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/effective_charge.hpp"
#include "emshower/shower_transport.hpp"
#include "geometry/geometry_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "user/stack_hooks.hpp"

namespace voran {

namespace {

constexpr int kMaxTries = 100000; // bound of the rejection loops

int iovmsg = 0; // stack-overflow events met in the run

// Spin parity of fragment kind ij: light ions from the spin of their particle code, heavier
// nuclei half-integer for odd A.
int spin_parity(int ij) {
  if (ij <= 6) return paprop.jspinp(-ij) % 2;
  return fheavy.ibheav(ij) % 2;
}

// Largest energy handed to a free electron by a projectile of mass am, momentum p and total
// energy e.
double max_transfer(double am, double p, double e) {
  const double me = paprop.am(3);
  return 2 * p * p / (am * am / me + 2 * e + me);
}

} // namespace

int delthr_overflow_count() { return iovmsg; }

double delths(int ij, double eke, double pla, int imat) {
  const Dpdxcm& d = dpdxcm;
  const int m = d.maltmt(imat) > 0 ? d.maltmt(imat) : imat;
  const double t0 = d.t0dpdx(m);
  const double am = fheavy.amnhea(ij);
  const double e = am + eke;
  const double tmax = max_transfer(am, pla, e);
  if (tmax <= t0 || !(t0 > 0)) return 1e-30;
  const double beta2 = (pla / e) * (pla / e);
  const double z = fheavy.icheav(ij);
  const double k = z * z * d.d0dpdx(m) * qvzmat.rho(m) / beta2;
  const int s = spin_parity(ij);
  return k *
         ((1 / t0 - 1 / tmax) - beta2 / tmax * std::log(tmax / t0) + s * (tmax - t0) / (2 * e * e));
}

void delthr(int ij, double& eke, double& pla, double xx, double yy, double zz, double& txx,
            double& tyy, double& tzz, double wee, double dunear, double ageevt, int mmat, int mreg,
            int mlattc, int llo, bool& lovflw, bool& lrejec) {
  Qvzstk& q = qvzstk;
  Trackr& tr = trackr;
  lrejec = false;
  lovflw = false;
  int one = 1;
  geohsm(tr.ihspnt, one, -11, mlattc);
  const int h = tr.ihspnt;
  int lattc = mlattc;
  const auto leave = [&] {
    tr.ihspnt = h;
    geohsm(tr.ihspnt, -1, 1, lattc);
  };

  const double am = fheavy.amnhea(ij);
  const int z = fheavy.icheav(ij);
  const double t = eke, p = pla, e = am + t, me = paprop.am(3);

  // Thinning by the effective charge: the loop's cross section uses the bare charge.
  if (z >= 2 && am > 1.87561339) {
    const double eta = p / am, zt = qvzmat.ztar(mmat);
    const double zeff = zffctv_table(z, eta, zt);
    const double zs = zffcrt(z, zeff, eta, zt);
    const double g = (zs / z) * (zs / z);
    if (g < 0.999999999999999 && flrndm() >= g) {
      lrejec = true;
      resnuc.ichbln = 0;
      return leave();
    }
  }
  const double t0 = dpdxcm.t0dpdx(mmat);
  const double tmax = max_transfer(am, p, e);
  if (tmax <= t0 || !(t0 > 0)) {
    lrejec = true;
    resnuc.ichbln = 0;
    return leave();
  }

  // Electron energy from 1/Te^2 with the spin acceptance.
  const double beta2 = (p / e) * (p / e);
  const double c = spin_parity(ij) != 0 ? tmax / (2 * e * e) : 0.0;
  const double f0 = tmax - beta2 * t0 + c * t0 * t0;
  double te = 0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTries) flabrt("DELTHR", "ENERGY SAMPLING DOES NOT END");
    te = tmax * t0 / (tmax - flrndm() * (tmax - t0));
    if (flrndm() <= (tmax - beta2 * te + c * te * te) / f0) break;
  }

  // Two-body kinematics.
  const double pe = std::sqrt((2 * me + te) * te);
  const double tp = t - te;
  const double pp = std::sqrt(std::max((2 * am + tp) * tp, 0.0));
  eke = tp;
  pla = pp;
  const double cte = std::min((e + me) * te / (pe * p), 1.0);
  const double ste = std::sqrt((1 - cte) * (1 + cte));
  const double sti = pp > 0 ? pe * ste / pp : 0.0;
  const double cti = pp > 0 ? (p - pe * cte) / pp : 1.0;

  double u1, u2, r2;
  for (int n = 0;; ++n) {
    if (n >= kMaxTries) flabrt("DELTHR", "AZIMUTH SAMPLING DOES NOT END");
    u1 = 2 * flrndm() - 1;
    u2 = 2 * flrndm() - 1;
    r2 = u1 * u1 + u2 * u2;
    if (r2 <= 1 && r2 > 0) break;
  }
  const double cph = (u1 * u1 - u2 * u2) / r2, sph = 2 * u1 * u2 / r2;

  // Directions: ion (index 0) then electron (index 1), rotated into the frame of the ion.
  const double u = txx, v = tyy, w = tzz;
  const double sps2 = u * u + v * v;
  const double loc[2][3] = {{-cph * sti, -sph * sti, cti}, {cph * ste, sph * ste, cte}};
  double dir[2][3];
  for (int i = 0; i < 2; ++i) {
    const double a = loc[i][0], b = loc[i][1], cc = loc[i][2];
    if (sps2 < 2.5e-31) {
      dir[i][0] = a;
      dir[i][1] = b;
      dir[i][2] = w * cc;
    } else {
      const double sps = std::sqrt(sps2), cd = u / sps, sd = v / sps;
      dir[i][0] = cd * w * a - sd * b + u * cc;
      dir[i][1] = sd * w * a + cd * b + v * cc;
      dir[i][2] = w * cc - sps * a;
    }
    const double tt = dir[i][0] * dir[i][0] + dir[i][1] * dir[i][1] + dir[i][2] * dir[i][2] - 1;
    if (std::abs(tt) > 2e-15) {
      if (std::abs(tt) > 1e-13) {
        rt::write_l(iounit::lunerr,
                    i == 0 ? " DELTHR-1 TXYZ:" : " DELTHR-2 TXYZ:", std::sqrt(1 + tt), dir[i][0],
                    dir[i][1], dir[i][2]);
        rt::write_l(iounit::lunerr, "    Sinps2", sps2);
      }
      const double f = 1 - tt / 2 + 0.375 * tt * tt;
      for (double& x : dir[i]) x *= f;
    }
  }
  txx = dir[0][0];
  tyy = dir[0][1];
  tzz = dir[0][2];
  const double ue = dir[1][0], ve = dir[1][1], we = dir[1][2];

  // Room on the main stack: half of the electrons are kept between 39700 and 39750 entries,
  // none above.
  const int n = q.npqvza;
  resnuc.ichbln = 1;
  if (n < 39700) {
    lovflw = false;
  } else if (n < 39750) {
    lovflw = flrndm() < 0.5;
  } else {
    lovflw = true;
  }
  if (lovflw) {
    ++iovmsg;
    if (iovmsg < 11) {
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " **** Delthr: stack overflow ****");
    }
    if (!wydswt.lwydon) {
      resnuc.ichbln = paprop.ijdisc(3) > 0 ? 1 : 0;
      return leave();
    }
    // The electron and its shower are transported now, with the user flags a stacked electron
    // would have had.
    const int ihsave = tr.ihspnt;
    const int lsave = tr.llouse;
    const auto isave = tr.ispusr;
    const auto ssave = tr.spausr;
    resnuc.ichbln = 0;
    if (q.npqvza < dimpar::mfstck) {
      ++q.npqvza;
      stuprf(-ij, mreg, xx, yy, zz, 1, 0);
      const int k = q.npqvza;
      tr.llouse = q.louse(k);
      for (int i = 1; i <= 11; ++i) {
        tr.ispusr(i) = q.ispark(i, k);
        tr.spausr(i) = q.sparek(i, k);
      }
      --q.npqvza;
    }
    kaswyd(3, me + te, pe, xx, yy, zz, ue, ve, we, wee, ageevt, mreg, mlattc, llo);
    georst();
    tr.ihspnt = ihsave;
    tr.llouse = lsave;
    tr.ispusr = isave;
    tr.spausr = ssave;
    lovflw = false;
    resnuc.ichbln = 1;
    return leave();
  }

  ++q.nparma;
  const int k = ++q.npqvza;
  q.nstmax = std::max(q.nstmax, k);
  q.iloqvz(k) = 3;
  q.numpar(k) = q.nparma;
  q.pmoqvz(k) = pe;
  q.tkeqvz(k) = te;
  q.nevent(k) = sumcou.ntstar + sumcou.numdec + sumcou.neulow;
  q.dfnear(k) = std::max(dunear, 0.0);
  q.aknshr(k) = -2;
  q.agestk(k) = ageevt;
  q.nrgqvz(k) = mreg;
  q.igroup(k) = 0;
  q.nlattc(k) = mlattc;
  q.txpol(k) = -2;
  q.typol(k) = q.tzpol(k) = 0;
  q.xqvz(k) = xx;
  q.yqvz(k) = yy;
  q.zqvz(k) = zz;
  q.txqvz(k) = ue;
  q.tyqvz(k) = ve;
  q.tzqvz(k) = we;
  q.wtqvz(k) = wee;
  q.lraddc(k) = rdcycm.lrddcy;
  q.raddly(k) = rdcycm.dlrdcy;
  q.lchqvz(k) = false;
  q.dchqvz(k) = 0;
  q.nhspnt(k) = h;
  q.lfrphn(k) = false;
  q.loqvz(k) = llo + 1;
  int hh = h, zero = 0;
  geohsm(hh, 1, 0, zero);
  stuprf(-ij, mreg, xx, yy, zz, 1, 0);
  leave();
}

} // namespace voran
