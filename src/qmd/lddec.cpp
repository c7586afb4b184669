// Decay of a QMD particle through the decay tables of the older string package: the particle is
// written as one entry of the package's record and decayed there (one step during the time
// evolution, the complete chain in the final decays of an event), the two-body decay of a
// vector meson made from a string is turned onto the string axis, and every product is put
// back into the particle table: the parent's slot for the first product of its baryon number,
// new slots for the others, a formation point near the decay point inside its future light
// cone, a decay time and inherited bookkeeping. The package's record ends as it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/aludat.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Values of the decaying particle that the placement of its products reads.
struct Parent {
  int ind = 0, ident = 0, ievnt = 0, kl2 = 0, idcold = 0, ldbar = 0, iexpon = 0, nsave = 0;
  bool scayes = false, lindf = false;
  float xold[4] = {}, ptot[4] = {};
  float bx = 0, by = 0, bz = 0, gam = 0, b2 = 0;
};

bool history_open() {
  if (rt::unit_opened(lunqhs)) return true;
  rt::OpenSpec how;
  how.file = "devo.history";
  how.status = rt::Status::Unknown;
  how.form = rt::Form::Unformatted;
  return rt::open_unit(lunqhs, how) == 0;
}

int sign_of(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Places the products of entries nsave+1..nlund in the particle table; false after a report.
bool place_products(Parent& pa, int ntag) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Lujets& lj = lujets;
  const Parmbl& pm = parmbl;
  const Nlist2& l2 = nlist2;
  const Iounits& io = iounits;
  const Potblk& pot = potblk;
  Kstorbk& ks = kstorbk;
  const int nend = lj.nlund;
  for (int i = pa.nsave + 1; i <= nend; ++i) {
    int kfm = lj.k(i, 2);
    if (lj.k(i, 1) / 10000 > 1) continue;
    if (pa.scayes) {
      // The neutral pairs of a decaying scalar: the charged pions become neutral ones.
      if (std::abs(kfm) != 17) {
        errex("lddec:rho0==>pi+ +pi- expected");
        return false;
      }
      kfm = 23;
    }
    int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
    luiflv(kfm, ifla, iflb, iflc, ksp);
    int itpl = 0, npidl = 0, kcode = kfm;
    transl(1, itpl, npidl, kcode);
    if (resampling.lresamp) return false;
    const int lnbar = sign_of(iflc);

    // Slot.
    int l = 0, nidhad = 0;
    const bool photon_inside = kfm == 1 && i != nend && b.kdt < l2.ndt;
    const bool reuse = pa.lindf && lnbar == pa.ldbar && !photon_inside;
    if (reuse) {
      l = pa.ind;
      pa.lindf = false;
      nidhad = pa.ident;
    } else {
      ++b.npion;
      const int kc = b.kclst;
      if (b.nrbar(kc) + b.nrmes(kc) == b.iclusz(kc) || (kfm == 1 && b.kdt < l2.ndt)) {
        if (kc == b.itripl && b.kdt < l2.idtcl && kfm != 1) {
          errex("lddec: iclusz(itripl) too low");
          return false;
        }
        int iosum = 0;
        for (int c = 1; c <= b.nrclst; ++c) iosum += b.iclusz(c);
        l = iosum + 1;
        // A new cluster must stay below the spectators at the top of the table.
        if (l >= ntotma + 1 - b.nspect || b.nrclst + 1 > ntotma) {
          errex("lddec: particle number too large");
          return false;
        }
        ++b.nrclst;
        b.nrbar(b.nrclst) = 0;
        b.nrmes(b.nrclst) = 1;
        b.iclusz(b.nrclst) = 1;
        b.nonrel(b.nrclst) = false;
        b.lmax = l;
        qmd_rows_used(l);
      } else if (b.nrbar(kc) + b.nrmes(kc) > b.iclusz(kc)) {
        errex("lddec:nrbar+nrmes.gt.iclusz  ????");
        return false;
      } else {
        ++b.nrmes(kc);
        l = b.iofset + b.nrbar(kc) + b.nrmes(kc);
        qmd_rows_used(l);
      }
      if (b.nprtcl >= ntotma) {
        errex("lddec:nprtcl>ntotma, abort");
        return false;
      }
      ++b.nprtcl;
      b.issn(l) = b.nprtcl;
      nidhad = b.nprtcl;
    }
    b.lastcl(l) = b.kdt > l2.ndt ? -1 : pa.ievnt;

    // Kinematics and formation point.
    const float eml = lj.plund(i, 5);
    const float p1[4] = {lj.plund(i, 4), lj.plund(i, 1), lj.plund(i, 2), lj.plund(i, 3)};
    if (!reuse) {
      if (std::abs(kfm) <= 10) {
        for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) = pa.xold[mu];
      } else {
        const float rr = 0.3f * std::sqrt(ranf(0));
        const float ph = prtpar.pi2 * ranf(0);
        const float ct = 1.0f - 2.0f * ranf(0);
        const float st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
        const float dx = rr * st * std::sin(ph), dy = rr * st * std::cos(ph), dz = rr * ct;
        const float xb = dx * pa.bx + dy * pa.by + dz * pa.bz;
        const float g = (pa.gam - 1.0f) * xb / pa.b2;
        r.x(0, l) = pa.xold[0] + pa.gam * xb;
        r.x(1, l) = pa.xold[1] + dx + g * pa.bx;
        r.x(2, l) = pa.xold[2] + dy + g * pa.by;
        r.x(3, l) = pa.xold[3] + dz + g * pa.bz;
        // Search a point inside the future light cone of the decay point.
        float twait = timelf(100.0f, eml, p1[1], p1[2], p1[3]);
        const float m2 = pa.ptot[0] * pa.ptot[0] - pa.ptot[1] * pa.ptot[1] -
                         pa.ptot[2] * pa.ptot[2] - pa.ptot[3] * pa.ptot[3];
        float xnew[4] = {};
        for (int ixnew = 1;; ++ixnew) {
          if (ixnew > 5) {
            if (io.ioflag) {
              rt::write_l(io.iou, "-8- ixnew>5 in lddec");
              rt::write_l(io.iou, "-8-", pa.ident);
              rt::write_l(io.iou, "-8-", p1[0], p1[1], p1[2], p1[3], eml);
              rt::write_l(io.iou, "-8- tw=", twait, "xnew(0)=", xnew[0]);
            }
            for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) = pa.xold[mu];
            twait = 0.001f * p1[0];
          }
          float q[4];
          for (int mu = 0; mu <= 3; ++mu) {
            xnew[mu] = r.x(mu, l) + p1[mu] / p1[0] * twait;
            q[mu] = xnew[mu] - pa.xold[mu];
          }
          const float s = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
          if (ixnew > 9 || (s > 0.0f && q[0] > 0.0f)) {
            for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) = xnew[mu];
            break;
          }
          // Onto the hyperboloid of invariant distance squared 0.01 fm^2 along the parent.
          const float qp =
              q[0] * pa.ptot[0] - q[1] * pa.ptot[1] - q[2] * pa.ptot[2] - q[3] * pa.ptot[3];
          const float val = qp / m2;
          const float a = (0.01f - s) / m2 + val * val;
          float delta = 0;
          if (a < 0.0f) {
            if (a < -0.01f) {
              if (io.ioflag) rt::write_l(io.iou, "-8- arg.lt.0 in lddec,33  ????????", a);
              errex("numerical problem in lddec");
              return false;
            }
            delta = -val;
          } else {
            delta = std::sqrt(a) - val;
          }
          for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) = xnew[mu] + delta * pa.ptot[mu];
          twait = 0.01f;
        }
      }
    }

    // Table entry.
    r.tlast(l) = r.x(0, l);
    r.ylast(nidhad) = 0.5f * std::log((p1[0] + p1[3]) / (p1[0] - p1[3]));
    b.ichbig(l) = 0;
    b.ityp(l) = itpl;
    b.npidec(l) = npidl;
    r.em(l) = eml;
    for (int mu = 0; mu <= 3; ++mu) r.p(mu, l) = p1[mu];
    r.zlast(nidhad) =
        r.x(3, l) - pot.pnorm(3) * (pot.pnorm(0) * r.x(0, l) - pot.pnorm(3) * r.x(3, l));
    const int kfa = std::abs(kfm);
    const int idc = kfa > 99 ? 5 * ifla + 76 + ksp : kfa;
    b.itdth(5, nidhad) = 0;
    if (!(reuse && kfa > 16)) {
      r.tdtg(nidhad) = 0;
      for (int k = 1; k <= 4; ++k) b.itdth(k, nidhad) = 0;
    }

    // Inherited storage.
    if (ntag == 0) {
      const int mode = pm.ida(38);
      const int idntl = b.issn(l);
      if (mode == 1 || mode == 2 || mode == 7) {
        const int jeng = mode == 7 ? 0 : 1;
        if (issers(jeng, mode, b.ityp(l), b.npidec(l), eml) != 0) {
          for (int j = 1; j <= 7; ++j) ks.kstor(idntl, j) = ks.kstor(pa.ident, j);
          for (int j = 1; j <= 5; ++j) ks.stork(idntl, j) = ks.stork(pa.ident, j);
        }
      } else if (mode == 3 || mode == 4) {
        const bool final_wide =
            b.ifndnx == 1 && pa.idcold >= 1 && pa.idcold <= 120 && aludat.prtgam(pa.idcold) > 0.0f;
        ks.kstor(idntl, 1) = final_wide ? 0 : pa.kl2;
        for (int j = 1; j <= 4; ++j)
          ks.stork(idntl, j) = mode == 3 ? r.x(j - 1, l) : ks.stork(pa.ident, j);
        for (int j = 1; j <= 3; ++j) ks.stork(idntl, 5 + j) = r.p(j, l);
      }
    }

    // Decay time.
    const float w = idc >= 1 && idc <= 120 ? aludat.prtgam(idc) : -1.0f;
    r.decay(l) = w > 0.0f ? r.x(0, l) + timelf(w, eml, p1[1], p1[2], p1[3]) : 1.0e35f;

    if (pm.ida(15) != 0 && lnbar == 0 && b.itdth(2, nidhad) == 0) {
      for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, l) = 0;
      b.ichbig(l) = 3;
    }
    if (b.kdt > l2.ndt || l > b.iofset + b.iclusz(b.kclst) || ntag != 0) {
      for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, l) = 0;
      continue;
    }

    // A product that took over a parent still in formation.
    int iexpo = 0;
    float xform[4];
    for (int mu = 0; mu <= 3; ++mu) xform[mu] = r.x(mu, l);
    if (r.tdtg(nidhad) > pa.xold[0] && b.itdth(2, nidhad) != 0) {
      qdrot(l, nidhad, pa.bx, pa.by, pa.bz);
      if (resampling.lresamp) return false;
      r.decay(l) = r.tdtg(nidhad);
      iexpo = pa.iexpon;
      if (pa.iexpon != 0 && r.qdot(0, l) != 0.0f) {
        for (int mu = 0; mu <= 3; ++mu)
          xform[mu] = r.x(mu, l) + (r.qdot(mu, l) / r.qdot(0, l)) * (r.decay(l) - r.x(0, l));
      }
    }
    if (pm.ida(42) == 1 && b.ifndnx != 1 && history_open()) {
      history_particle(l, true);
      if (iexpo != 0) {
        const float zero = 0.0f;
        const int iz = 0;
        rt::write_bin(lunqhs, b.ityp(l), b.issn(l), b.npidec(l), std::span<const float>(xform),
                      std::span<const float>(&r.p(0, l), 4), r.em(l), zero, iz, iz);
      }
    }
    propag(l, -2, 0);
    if (resampling.lresamp) return false;
  }
  return true;
}

// Turns the two-body decay of a vector meson onto the axis of its string system, when one is
// recorded; false after a report.
bool string_axis(Parent& pa, float pp) {
  Lujets& lj = lujets;
  Ludat1& l1 = ludat1;
  int ijet = 0, nll = 0, klchar = 0;
  float thetqq = 0, phiqq = 0;
  const int n0 = lj.nlund;
  for (int i = 1; i <= n0; ++i) {
    const int ks = lj.k(i, 1) / 100000, kh = lj.k(i, 1) % 100000;
    if (ks == 4 && kh == pa.ident && i < n0) {
      if (ijet != 0) {
        errex("lddec:no unique jetsystem");
        return false;
      }
      ijet = 1;
      klchar = lj.k(i + 1, 2);
      l1.mst(1) = i;
      l1.mst(2) = i + 1;
      lurobo(0, 0, -pa.bx, -pa.by, -pa.bz);
      l1.mst(1) = l1.mst(2) = 0;
      const float px = lj.plund(i, 1), py = lj.plund(i, 2), pz = lj.plund(i, 3);
      const float pabs = std::sqrt(px * px + py * py + pz * pz);
      const float c = pabs > 0.0f ? std::clamp(pz / pabs, -cvalbk.cvalu1, cvalbk.cvalu1) : 1.0f;
      thetqq = std::acos(c);
      phiqq = (px == 0.0f && py == 0.0f) ? ranf(0) * prtpar.pi2 : std::atan2(py, px);
    }
    if (ijet == 1 || ijet == 2) {
      ++ijet;
      continue;
    }
    ++nll;
    if (nll != i) {
      lj.k(nll, 1) = lj.k(i, 1);
      lj.k(nll, 2) = lj.k(i, 2);
      for (int j = 1; j <= 5; ++j) lj.plund(nll, j) = lj.plund(i, j);
    }
  }
  if (ijet != 3) return true;
  lj.nlund -= 2;
  pa.nsave -= 2;
  int ihatot = 0;
  for (int i = pa.nsave + 1; i <= lj.nlund; ++i) ihatot += lj.k(i, 1) <= 19999;
  if (ihatot != 2) return true;
  float cth = 1.0f;
  if (klchar == 2) {
    const float z = 2.0f * ranf(0) - 1.0f;
    cth = std::copysign(std::pow(std::abs(z), 0.333333f), z);
  }
  const float sth = std::sqrt(std::max(0.0f, 1.0f - cth * cth));
  const int n = lj.nlund + 1;
  if (n + 1 > Lujets::mxlund) {
    errex("lund storage too small, abort in lddec");
    return false;
  }
  lj.k(n, 1) = lj.k(n + 1, 1) = 0; // scratch entries the rotation must not skip
  lj.plund(n, 1) = sth;
  lj.plund(n, 2) = 0;
  lj.plund(n, 3) = cth;
  lj.plund(n, 4) = 0;
  l1.mst(1) = l1.mst(2) = n;
  lurobo(thetqq, phiqq, 0, 0, 0);
  const float emmoth = std::sqrt(pp);
  const float emda = lj.plund(lj.nlund - 1, 5), emdb = lj.plund(lj.nlund, 5);
  if (emda + emdb > emmoth) {
    l1.mst(1) = l1.mst(2) = 0;
    errex("lddec: trouble, ida(50)");
    return false;
  }
  const float pabs = pcmsr(emmoth, emda, emdb);
  for (int j = 1; j <= 3; ++j) {
    lj.plund(n, j) *= pabs;
    lj.plund(n + 1, j) = -lj.plund(n, j);
  }
  lj.plund(n, 4) = std::sqrt(emda * emda + pabs * pabs);
  lj.plund(n + 1, 4) = std::sqrt(emdb * emdb + pabs * pabs);
  l1.mst(1) = n;
  l1.mst(2) = n + 1;
  lurobo(0, 0, pa.bx, pa.by, pa.bz);
  for (int j = 1; j <= 4; ++j) {
    lj.plund(lj.nlund - 1, j) = lj.plund(n, j);
    lj.plund(lj.nlund, j) = lj.plund(n + 1, j);
  }
  l1.mst(1) = l1.mst(2) = 0;
  return true;
}

} // namespace

void lddec(int ind, int& ntag) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Lujets& lj = lujets;
  Ludta3& dt = ludta3;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  if (nlist2.switch_(19)) {
    ntag = -1;
    r.decay(ind) = 1.0e35f;
    return;
  }
  Parent pa;
  pa.ind = ind;
  pa.ievnt = b.lastcl(ind);
  pa.ident = b.issn(ind);
  pa.nsave = lj.nlund;
  pa.scayes = b.ityp(ind) == 8 && b.npidec(ind) == 1 && ranf(0) > 0.666667f;
  {
    int it = b.ityp(ind), np = b.npidec(ind);
    transl(-1, it, np, pa.kl2);
  }
  const int kl2 = pa.kl2;
  if (pm.ida(5) != 0) {
    const bool listed = kl2 == 25 || kl2 == 34 || kl2 == 35 || (kl2 == 33 && b.npidec(ind) == 2) ||
                        (kl2 == 24 && pm.ida(5) >= 2);
    if (listed && io.ioflag) {
      rt::write_l(io.iou, "-10-");
      rt::write(io.iou, "(1x,i4,1x,5(f7.3,1x))", kl2, r.p(0, ind), -r.p(1, ind), -r.p(2, ind),
                -r.p(3, ind), r.em(ind));
    }
  }
  if (std::abs(kl2) > 99) {
    pa.idcold = 0;
    errex("lddec:hadron flavor out of range");
    return;
  }
  pa.idcold = std::abs(kl2);

  // The particle as one new entry of the package's record.
  if (lj.nlund + 1 > 1999) {
    errex("lund storage too small, abort in lddec");
    return;
  }
  ++lj.nlund;
  const int n = lj.nlund;
  lj.k(n, 1) = 0;
  lj.k(n, 2) = kl2;
  for (int j = 1; j <= 3; ++j) lj.plund(n, j) = r.p(j, ind);
  lj.plund(n, 4) = r.p(0, ind);
  const float pp = r.p(0, ind) * r.p(0, ind) - r.p(1, ind) * r.p(1, ind) -
                   r.p(2, ind) * r.p(2, ind) - r.p(3, ind) * r.p(3, ind);
  if (kl2 == 1) {
    lj.plund(n, 5) = 0;
  } else if (pp < 0.0f) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", "lddec: pp.lt.0. pp=", pp, "????????");
    lj.plund(n, 5) = 0;
  } else {
    lj.plund(n, 5) = std::sqrt(pp);
  }

  int kfa = std::abs(kl2);
  if (b.ifndnx != 1) {
    if (kfa > 70) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", "exotic hadron in lddec", kl2);
    } else if (dt.idb(kfa) < 0) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8-", pa.ident, b.ityp(ind), b.npidec(ind));
        rt::write_l(io.iou, "-8-", b.itdth(1, pa.ident), b.itdth(2, pa.ident), b.itdth(3, pa.ident),
                    b.itdth(4, pa.ident), b.itdth(5, pa.ident));
      }
      lj.nlund = pa.nsave;
      errex("lddec:stable hadron in decay routine?");
      return;
    }
    ludecy(n);
  } else {
    // Complete decay chains with the neutral pion kept stable.
    dt.idb(23) = -dt.idb(23);
    if (kfa > 100) {
      int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
      luiflv(kfa, ifla, iflb, iflc, ksp);
      kfa = 5 * ifla + 76 + ksp;
    }
    if (kfa >= 1 && kfa <= 120 && dt.idb(kfa) > 0) luexec();
    dt.idb(23) = -dt.idb(23);
    if (resampling.lresamp) return;
    if (lj.nlund == pa.nsave + 1) {
      lj.nlund = pa.nsave;
      r.decay(ind) = 1.0e35f;
      return;
    }
    sveifo(ind, 1);
    r.decay(ind) = r.x(0, ind);
  }
  if (resampling.lresamp) return;

  // Flavour check of the parent.
  int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
  luiflv(kl2, ifla, iflb, iflc, ksp);
  if (iflc != 0) {
    pa.ldbar = sign_of(iflc);
    if (iflc * ifla < 0 || ifla * iflb < 0) {
      errex("wrong quark content in subr. lddec, 15");
      return;
    }
  } else {
    pa.ldbar = 0;
  }

  // Move to the decay point.
  const float delttr = r.decay(ind) - r.x(0, ind);
  float v[4] = {};
  if (r.qdot(0, ind) > 0.0f) {
    for (int mu = 0; mu <= 3; ++mu) v[mu] = r.qdot(mu, ind) / r.qdot(0, ind);
  } else if (std::abs(delttr) > 0.001f) {
    if (io.ioflag)
      rt::write_l(io.iou, "-8- warning:  qdot(0)=0", ind, b.issn(ind), b.ityp(ind), b.npidec(ind),
                  r.x(0, ind), r.decay(ind));
    errex("lddec: qdot(0)=0 ??????");
    return;
  }
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, ind) += v[mu] * delttr;
    pa.xold[mu] = r.x(mu, ind);
    pa.ptot[mu] = r.p(mu, ind);
  }
  pa.iexpon = 0;
  if (r.tdtg(pa.ident) > pa.xold[0] && b.itdth(2, pa.ident) != 0) {
    const int c = b.itdth(2, pa.ident);
    pa.iexpon = (c < 0 ? -1 : 1) * (std::abs(c) % 100);
  }

  // Kinematics of the parent.
  pa.lindf = true;
  pa.bx = pa.ptot[1] / pa.ptot[0];
  pa.by = pa.ptot[2] / pa.ptot[0];
  pa.bz = pa.ptot[3] / pa.ptot[0];
  if (r.em(ind) == 0.0f) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", ind, "p=", r.p(0, ind), r.p(1, ind), r.p(2, ind), r.p(3, ind),
                  "em=", r.em(ind));
      rt::write_l(io.iou, "-8- ityp=", b.ityp(ind), "npid=", b.npidec(ind));
    }
    errex("unstable photon in lddec????");
    return;
  }
  pa.gam = pa.ptot[0] / r.em(ind);
  pa.b2 = std::max(pa.bx * pa.bx + pa.by * pa.by + pa.bz * pa.bz, cvalbk.cvalu7);

  const int akl2 = std::abs(kl2);
  if (pm.ida(50) == 1 && (akl2 == 27 || akl2 == 28 || akl2 == 29 || akl2 == 33 || akl2 == 35)) {
    if (!string_axis(pa, pp)) return;
  }

  if (!place_products(pa, ntag)) return;

  if (pm.ida(25) == 1 && ntag == 0 && b.ifndnx == 0 && pm.ida(36) == 1) {
    int i2 = ind, i1 = -1;
    float dens = 0;
    dnscal(1, i2, i1, dens);
  }
  lj.nlund = pa.nsave;
}

} // namespace voran
