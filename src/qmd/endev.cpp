// The end of a QMD event: final decays, history records, spectator marks, one entry of the
// shared event record per final particle, slow nucleons attached to projectile or target, and
// the two prefragments with mass number, charge and excitation energy. Alone in its object
// file so that a test can link its own scripted version instead.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtevt.hpp"
#include "records/iounit.hpp"
#include "records/kstorbk.hpp"
#include "records/ludta3.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// QMD frame (nucleon-nucleon c.m., projectile toward -z) to the laboratory frame.
void to_lab(float& e, float& pz) {
  const float g = nnccss.gamtra, b = nnccss.bettra;
  const float e1 = g * (e + b * pz), z1 = -g * (pz + b * e);
  e = e1;
  pz = z1;
}
// Laboratory frame to the projectile rest frame.
void to_projectile(float& e, float& pz) {
  const float g = nnccss.gamtra, b = nnccss.bettra;
  const float q = -pz;
  const float ec = g * (e - b * q), qc = g * (q - b * e);
  e = g * (ec - b * qc);
  pz = -g * (qc - b * ec);
}
// Projectile rest frame to the laboratory frame.
void projectile_to_lab(float& e, float& pz) {
  const float g = nnccss.gamtra, b = nnccss.bettra;
  const float e1 = g * (e - b * pz), z1 = g * (pz - b * e);
  e = g * (e1 - b * z1);
  pz = g * (z1 - b * e1);
}

void flip_decays() {
  Ludta3& d = ludta3;
  for (int kc : {19, 43, 44, 45, 46, 47, 57, 70}) d.idb(kc) = -d.idb(kc);
}

bool nucleon(int code) { return code == 2212 || code == 2112; }

void entry_trace(int k) {
  const Dtevt1& e = dtevt1;
  const int u = iounits.ioe;
  rt::write(u, "(A,3I10)", " NHKK,ISTHKK(NHKK),IDHKK(NHKK)", k, e.isthkk(k), e.idhkk(k));
}
void phkk_trace(int k) {
  const Dtevt1& e = dtevt1;
  rt::write(iounits.ioe, "(A,I10,1P,2G23.15,/,3G23.15)", " NHKK,(PHKK(J,NHKK),J=1,5)", k,
            e.phkk(1, k), e.phkk(2, k), e.phkk(3, k), e.phkk(4, k), e.phkk(5, k));
}

void append_prefragment(int status, float px, float py, float pz, float e, float m, int a, int z) {
  Dtevt1& ev = dtevt1;
  const int k = ++ev.nhkk;
  ev.isthkk(k) = status;
  ev.idhkk(k) = 80000;
  ev.phkk(1, k) = px;
  ev.phkk(2, k) = py;
  ev.phkk(3, k) = pz;
  ev.phkk(4, k) = e;
  ev.phkk(5, k) = m;
  ev.jmohkk(1, k) = a;
  ev.jmohkk(2, k) = z;
  if (iounits.ixflag) {
    entry_trace(k);
    rt::write(iounits.ioe, "(A,1P,2G14.6,/,3G14.6)", " PXK,PYK,PZK,EKK,AMKK1", px, py, pz, e, m);
    phkk_trace(k);
  }
}

// Mass number, charge and momentum of the nucleons of two statuses, and the prefragment mass.
struct Fragment {
  int a = 0, z = 0;
  float px = 0, py = 0, pz = 0, m = 0, e = 0;
};
Fragment prefragment(int st1, int st2, int kfirst, int klast, float exc) {
  const Dtevt1& ev = dtevt1;
  Fragment f;
  double sx = 0, sy = 0, sz = 0;
  for (int k = kfirst; k <= klast; ++k) {
    if (ev.isthkk(k) != st1 && ev.isthkk(k) != st2) continue;
    ++f.a;
    if (ev.idhkk(k) == 2212) ++f.z;
    sx += ev.phkk(1, k);
    sy += ev.phkk(2, k);
    sz += ev.phkk(3, k);
  }
  f.px = static_cast<float>(sx);
  f.py = static_cast<float>(sy);
  f.pz = static_cast<float>(sz);
  int izdum = 0;
  f.m = static_cast<float>(double(f.a) * double(0.9312389f) + double(exc) +
                           0.001 * exmsaz(f.a, f.z, true, izdum));
  f.e = std::sqrt(f.m * f.m + f.px * f.px + f.py * f.py + f.pz * f.pz);
  return f;
}

} // namespace

void endev() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl3& b3 = bl3;
  Nlist2& l2 = nlist2;
  Nlist1& l1 = nlist1;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  const Qmdevt& ev = qmdevt;
  const Kstorbk& ks = kstorbk;
  Dtevt1& e = dtevt1;
  Dtevt2& e2 = dtevt2;

  if (io.ixflag) {
    rt::write(io.ioe, "(A)", " ENDEV IN");
    int is1 = 0, is2 = 0, ic1 = 0, ic2 = 0;
    flrnoc(is1, is2, ic1, ic2);
    rt::write(io.ioe, "(2X,2Z8)", ic1, ic2);
  }
  const int ntweak = b.nrbar(1) + b.nrmes(1);
  if (!l2.switch_(16) && pm.ida(1) == 0) {
    b.iofset = 0;
    b.kclst = 1;
    b.kdt = l2.ndt + 1;
    b.iclusz(1) = ntotma;
    b.ifndnx = 1;
    if (pm.ida(41) == 0) flip_decays();
    for (int l = 1; l <= ntweak; ++l) {
      int ntag = 0;
      lddec(l, ntag);
      if (resampling.lresamp) {
        if (pm.ida(41) == 0) flip_decays();
        return;
      }
    }
    if (pm.ida(41) == 0) flip_decays();
    if (b.nt + b.npion != b.nrbar(1) + b.nrmes(1)) {
      if (io.ioflag) rt::write_l(io.iou, "-8- particle number not conserved in endev");
      flabrt("start", " particle number not conserved in endev");
    }
  } else if (pm.ida(5) != 0) {
    for (int l = 1; l <= ntweak; ++l) {
      int itp = b.ityp(l), npd = b.npidec(l), kmult = 0, kl2 = 0;
      oldnew(1, itp, npd, r.em(l), kmult, kl2);
      const bool listed =
          kl2 == 25 || kl2 == 33 || kl2 == 34 || kl2 == 35 || (kl2 == 24 && pm.ida(5) > 1);
      if (kmult == 0 && listed && io.ioflag)
        rt::write(io.iou, "(' -10-',1x,i4,1x,5(f7.3,1x))", kl2, r.p(0, l), -r.p(1, l), -r.p(2, l),
                  -r.p(3, l), r.em(l));
    }
  }
  if (l2.nprint <= l2.ndt) {
    for (int l = 1; l <= b.nrbar(1) + b.nrmes(1); ++l) history_particle(l, true);
    history_end_of_event();
  } else if (pm.ida(42) == 1) {
    history_end_of_event();
  }
  if (l2.iz1 < 0) l2.n1 = b3.ityppr;
  if (ev.icld == 1) l1.ref = "cld";
  if (l2.iz1 == -5 && b.idcdif == 0) {
    b.ierror = 1;
    return;
  }
  if (l2.iz1 >= -9 && l2.iz1 <= -6) return;
  if (pm.da(11) < -99 && countb.npaubl == countb.ncollt) {
    ++b.inocol;
    return;
  }
  if (l2.switch_(20) && b.nt >= 1) {
    int itp = b.ityp(b.nt), npd = b.npidec(b.nt), kf = 0;
    transl(-1, itp, npd, kf);
    if (b.npion == 0 && (l2.iz1 >= 0 || b3.ityppr == kf)) {
      ++b.inocol;
      return;
    }
  }
  const int m38 = pm.ida(38);
  if ((m38 == 1 || m38 == 2 || m38 == 5 || m38 == 7) && countb.ncollt != 0 && b.npion != 0) {
    for (int l = 1; l <= b.nrbar(1) + b.nrmes(1); ++l) {
      if (issers(0, m38, b.ityp(l), b.npidec(l), r.em(l)) == 0 || !io.ioflag) continue;
      const int s = b.issn(l);
      rt::write(io.iou, "(' -13-',1x,4(i7,1x),1x,4(f7.3,1x))", s, 0, b.ityp(l), b.npidec(l),
                r.p(0, l), -r.p(1, l), -r.p(2, l), -r.p(3, l));
      rt::write(io.iou, "(' -13-',1x,5(f7.3,1x))", ks.stork(s, 1), ks.stork(s, 2), ks.stork(s, 3),
                ks.stork(s, 4), ks.stork(s, 5));
      rt::write(io.iou, "(' -13-',1x,5(i7,1x),2(i4,1x))", ks.kstor(s, 1), ks.kstor(s, 2),
                ks.kstor(s, 3), ks.kstor(s, 4), ks.kstor(s, 5), ks.kstor(s, 6), ks.kstor(s, 7));
    }
    if (io.ioflag) rt::write(io.iou, "(' -13-',1x,5(i7,1x),2(i4,1x))", 0);
  }

  // Removal of nucleons that did not interact; removed rows get no entry.
  // Only the flags of rows 1..nrows are set and read; the array keeps its full size.
  static std::vector<unsigned char> removed(static_cast<std::size_t>(ntotma) + 1);
  int nonin1 = 0, ionin1 = 0, nonin2 = 0, ionin2 = 0, nonint = 0, nextra = 0;
  const int sall = b3.n1old + b3.n2old;
  const int nrows = b.nt + b.npion;
  std::fill_n(removed.begin(), std::clamp(nrows, 0, ntotma) + 1, 0);
  for (int l = 1; l <= nrows; ++l) {
    const int s = b.issn(l);
    bool rm = false;
    if (pm.ida(52) == 1 && l2.n1 == 1) {
      if (s > 1 && s <= sall && b.nclcnt(s) == 0) {
        rm = true;
        ++nonin2;
        if (b.ityp(l) == 2) ++ionin2;
      }
    } else if (pm.ida(52) == 2) {
      rm =
          (s <= sall && b.nclcnt(s) == 0) || b.ityp(l) == 1 || (b.ityp(l) == 8 && b.npidec(l) == 0);
      if (rm) {
        if (s <= sall) {
          const bool proj = s <= b3.n1old;
          ++(proj ? nonin1 : nonin2);
          if (b.ityp(l) == 2) ++(proj ? ionin1 : ionin2);
        } else {
          ++nextra;
        }
      }
    }
    if (rm) {
      b.ityp(l) = -9999;
      removed[static_cast<std::size_t>(l)] = 1;
      ++nonint;
    }
  }
  if (io.ioflag) {
    const int u = io.iou;
    const bool red = nonint > 0;
    const int n1 = l2.n1 - (red ? nonin1 : 0), iz1 = l2.iz1 - (red ? ionin1 : 0);
    const int n2 = l2.n2 - (red ? nonin2 : 0), iz2 = l2.iz2 - (red ? ionin2 : 0);
    rt::write_l(u, "-8-");
    rt::write_l(u, "&OUTPUT");
    rt::write_l(u, "N1 =", n1, ",");
    rt::write_l(u, "IZ1 =", iz1, ",");
    rt::write_l(u, "N2 =", n2, ",");
    rt::write_l(u, "IZ2 =", iz2, ",");
    rt::write_l(u, "REF = '" + std::string(l1.ref.view()) + "',");
    rt::write_l(u, "ELGEV =", nlist3.elgev, ",");
    rt::write_l(u, "B =", nlist3.b, ",");
    rt::write_l(u, "IYY =", b.iyy);
    rt::write_l(u, "/");
    rt::write_l(u, "-8-");
  }
  b.npion -= nextra;
  if (l2.iz1 < 0) l2.n1 = 1;
  if (ev.icld == 1) l1.ref = " nn";

  const int nlist = b.nrbar(1) + b.nrmes(1);
  int nonleft = nonint;
  for (int l = 1; l <= nlist; ++l) {
    const int s = b.issn(l);
    if (m38 != 3 && m38 != 4) {
      b.lastcl(l) = 0;
    } else {
      if (s <= sall && b.nclcnt(s) == 0 && ks.kstor(s, 1) == 0)
        b.lastcl(l) = r.p(3, l) < 0 ? -1 : -2;
      else if (l <= ntweak)
        b.lastcl(l) = ks.kstor(s, 1);
      const int c = b.lastcl(l);
      if (c != 0 && c != -1 && c != -2) {
        for (int j = 1; j <= 3; ++j) r.p(j, l) = ks.stork(s, 5 + j);
        r.p(0, l) = std::sqrt(r.em(l) * r.em(l) + r.p(1, l) * r.p(1, l) + r.p(2, l) * r.p(2, l) +
                              r.p(3, l) * r.p(3, l));
      }
    }
    if (b.npidec(l) < -99) b.npidec(l) = -((-b.npidec(l)) % 100);
    if (nonleft > 0 && b.ityp(l) == -9999) {
      --nonleft;
      continue;
    }
    if (io.ixflag) {
      int itp = b.ityp(l), npd = b.npidec(l), kl2 = 0;
      transl(-1, itp, npd, kl2);
      rt::write(io.ioe, "(2I6,I4,I2,I4,1X,F10.4,2F9.4,F11.4,F7.4,1X,1PE12.4,1X,I3,1X,2I3)", l,
                luopdg(kl2), kl2, b.ityp(l), b.npidec(l), r.p(0, l), r.p(1, l), r.p(2, l),
                r.p(3, l), r.em(l), r.decay(l), b.nclcnt(s), b.lastcl(l), b.issn(l));
    }
  }

  // Rows that receive an entry: every row of the table except the removed ones.
  const int nwith = nrows;
  const int ntotal = nwith - nonint;
  if (e.nhkk + ntotal + 3 > nmxhkk) flabrt("endev", "the event record dtevt1 is full");
  for (int l = 1; l <= nwith; ++l) {
    float e0 = r.p(0, l), pz = r.p(3, l);
    to_lab(e0, pz);
    r.p(0, l) = e0;
    r.p(3, l) = pz;
  }
  static std::vector<int> rowof;
  rowof.assign(static_cast<std::size_t>(ntotal) + 1, 0);
  const int kfirst = e.nhkk + 1;
  const int n1 = l2.n1, n2 = l2.n2;
  for (int l = 1, j = 0; l <= nwith; ++l) {
    if (removed[static_cast<std::size_t>(l)]) continue;
    const int s = b.issn(l);
    int itp = b.ityp(l), npd = b.npidec(l), kl2 = 0;
    transl(-1, itp, npd, kl2);
    const int code = luopdg(kl2);
    const int k = ++e.nhkk;
    rowof[static_cast<std::size_t>(++j)] = l;
    e.isthkk(k) = 1;
    if (b.lastcl(l) == -1 && s <= n1) {
      if (!nucleon(code)) flabrt(" devo-start", " particle in the projectile?");
      e.isthkk(k) = 13;
      float e0 = r.p(0, l), pz = r.p(3, l);
      to_projectile(e0, pz);
      r.p(0, l) = e0;
      r.p(3, l) = pz;
    } else if (b.lastcl(l) == -2 && s > n1 && s <= n1 + n2) {
      e.isthkk(k) = 14;
    }
    e.idhkk(k) = code;
    e2.idres(k) = e2.idxres(k) = 0;
    e2.idch(k) = s;
    e2.idbam(k) = ikanlix(kl2);
    e2.nobam(k) = s >= 1 && s <= ntotma ? b.nclcnt(s) : 0;
    e.jmohkk(1, k) = e.jmohkk(2, k) = e.jdahkk(1, k) = e.jdahkk(2, k) = 0;
    e.phkk(1, k) = r.p(1, l);
    e.phkk(2, k) = r.p(2, l);
    e.phkk(3, k) = r.p(3, l);
    e.phkk(4, k) = r.p(0, l);
    e.phkk(5, k) = r.em(l);
    if (io.ixflag) {
      entry_trace(k);
      rt::write(io.ioe, "(A,I10,1P,2G14.6,/,3G14.6)", " L,(P(J,L),J=0,3),EM(L)", l, r.p(0, l),
                r.p(1, l), r.p(2, l), r.p(3, l), r.em(l));
      phkk_trace(k);
    }
  }
  const int klast = e.nhkk;
  bool bad = false;
  for (int k = kfirst; k <= klast; ++k) {
    const int l = rowof[static_cast<std::size_t>(k - kfirst + 1)];
    if (b.lastcl(l) != -1 || nucleon(e.idhkk(k))) continue;
    bad = true;
    rt::write_l(iounit::lunerr, " dEVO:");
    rt::write(iounit::lunerr, "(I6,I5,I7,6E12.4)", k, e.isthkk(k), e.idhkk(k), e.phkk(1, k),
              e.phkk(2, k), e.phkk(3, k), e.phkk(4, k), e.phkk(5, k), e.phkk(4, k) - e.phkk(5, k));
  }
  if (bad) rt::write_l(iounit::lunerr, "***********************************");

  // Slow nucleons stay with the projectile or the target.
  const float threh = qmdkeep.threh;
  if (qmdkeep.preequi) {
    for (int k = kfirst; k <= klast; ++k) {
      if (e.isthkk(k) != 1) continue;
      const int l = rowof[static_cast<std::size_t>(k - kfirst + 1)];
      float e0 = r.p(0, l), pz = r.p(3, l);
      to_projectile(e0, pz);
      r.p(0, l) = e0;
      r.p(3, l) = pz;
      if (nucleon(e.idhkk(k)) && double(threh) >= double(e0) - e.phkk(5, k)) {
        e.isthkk(k) = 15;
        b.lastcl(l) = e.idhkk(k) == 2212 ? -5 : -3;
        e.phkk(3, k) = pz;
        e.phkk(4, k) = e0;
      }
    }
    for (int k = kfirst; k <= klast; ++k) {
      if (e.isthkk(k) != 1 || !nucleon(e.idhkk(k))) continue;
      if (double(threh) >= e.phkk(4, k) - e.phkk(5, k)) {
        const int l = rowof[static_cast<std::size_t>(k - kfirst + 1)];
        e.isthkk(k) = 16;
        b.lastcl(l) = e.idhkk(k) == 2212 ? -6 : -4;
      }
    }
  }
  // Excitation energies: holes of the nucleons that left each nucleus and the kinetic energy
  // plus mean separation energy of the slow nucleons attached to it.
  float exprl = 0, extgl = 0;
  const Nnccss& nc = nnccss;
  auto hole = [&nc](int s) { return s >= 1 && s <= 500 ? nc.holen(s) : 0.0f; };
  for (int k = kfirst; k <= klast; ++k) {
    const int l = rowof[static_cast<std::size_t>(k - kfirst + 1)];
    const int s = b.issn(l), c = b.lastcl(l);
    bool to_target = false;
    if (s <= n1) {
      if (c == -1) continue;
      exprl += hole(s);
      if (c == -2) {
        if (e.isthkk(k) != 1)
          flabrt(" devo-start",
                 " where is this projectile spectator nucleon with (p_z)^collider > 0?");
        to_target = true;
      }
    }
    if (!to_target && (c == -3 || c == -5))
      exprl = static_cast<float>(exprl + e.phkk(4, k) - e.phkk(5, k) + qmdevt.bindingpr);
    if (s > n1 && s <= n1 + n2) {
      if (c == -2) continue;
      extgl += hole(s);
      if (c == -1) {
        if (e.isthkk(k) == 1) continue;
        flabrt(" devo-start", " where is this target spectator nucleon with (p_z)^collider < 0?");
      }
    }
    if (c == -4 || c == -6)
      extgl = static_cast<float>(extgl + e.phkk(4, k) - e.phkk(5, k) + qmdevt.bindingtg);
  }
  const Fragment fp = prefragment(13, 15, kfirst, klast, exprl);
  append_prefragment(1005, fp.px, fp.py, fp.pz, fp.e, fp.m, fp.a, fp.z);
  float ep = fp.e, pzp = fp.pz;
  projectile_to_lab(ep, pzp);
  append_prefragment(1000, fp.px, fp.py, pzp, ep, fp.m, fp.a, fp.z);
  const Fragment ft = prefragment(14, 16, kfirst, klast, extgl);
  append_prefragment(1000, ft.px, ft.py, ft.pz, ft.e, ft.m, ft.a, ft.z);

  // Closing pass: initial nucleons against the nuclear masses, spectator count.
  double sp[4] = {0, 0, 0, 0}, st[4] = {0, 0, 0, 0};
  int nspec = 0;
  for (int k = 1; k <= e.nhkk; ++k) {
    if (e.isthkk(k) == 9) {
      if (k <= n1) {
        for (int j = 0; j < 4; ++j) sp[j] += e.phkk(j + 1, k);
      } else if (k <= n1 + n2) {
        for (int j = 0; j < 4; ++j) st[j] += e.phkk(j + 1, k);
      } else {
        if (io.ixflag) rt::write_l(io.ioe, " IHKK>N1+N2 for ISTHKK(IHKK)=9");
        flabrt("START", " IHKK>N1+N2 for ISTHKK(IHKK)=9");
      }
    }
    if (io.ixflag)
      rt::write(io.ioe, "(I6,I5,I7,4I3,6E12.4)", k, e.isthkk(k), e.idhkk(k), e.jmohkk(1, k),
                e.jmohkk(2, k), e.jdahkk(1, k), e.jdahkk(2, k), e.phkk(1, k), e.phkk(2, k),
                e.phkk(3, k), e.phkk(4, k), e.phkk(5, k), e.phkk(4, k) - e.phkk(5, k));
    if (nucleon(e.idhkk(k)) && (e.isthkk(k) == 13 || e.isthkk(k) == 14)) ++nspec;
  }
  for (int k = e.nhkk - 1; k <= e.nhkk; ++k) {
    const bool pos = e.jmohkk(1, k) > 0;
    e2.idres(k) = pos ? e.jmohkk(1, k) : 0;
    e2.idxres(k) = pos ? e.jmohkk(2, k) : 0;
  }
  if (nspec == n1 + n2) {
    if (io.ixflag) rt::write_l(io.ioe, " STERILE EVENT");
  } else if (nspec > n1 + n2) {
    if (io.ixflag) rt::write_l(io.ioe, " spectators > N1+N2 !!!");
    flabrt("start", " spectators > N1+N2 !!!");
  }
  auto mass = [](const double* v) {
    const double m2 = v[3] * v[3] - v[0] * v[0] - v[1] * v[1] - v[2] * v[2];
    return static_cast<float>(std::sqrt(m2 > 0 ? m2 : 0));
  };
  const float amprj = mass(sp), amtrg = mass(st);
  const float fmpr = ev.fmpr, fmtg = ev.fmtg;
  const bool off = (fmpr != 0 && std::fabs(amprj - fmpr) / fmpr >= 1.0e-6f) ||
                   (fmtg != 0 && std::fabs(amtrg - fmtg) / fmtg >= 1.0e-6f);
  if (io.ixflag && off)
    rt::write_l(io.ioe, " m_prj ", amprj, " m_trg ", amtrg, " instead of ", fmpr, fmtg);
  if (nonleft != 0) errex("subr. event: nonint counter wrong");
}

} // namespace voran
