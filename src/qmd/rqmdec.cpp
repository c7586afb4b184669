// One decay event of the QMD time evolution: the event time is fixed, the kind of event is
// found and the particle is handed to its decay executor (resonances, decays through the
// string package, strings), or the bookkeeping events are done here: the merging of a
// baryon-antibaryon pair due for annihilation, the end of a formation time, a string of
// pre-hadrons handed to the rope builder, and the freezing of particles when secondary
// rescattering is suppressed.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmddec.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Kinds of decay event.
enum Kind {
  kDelta = 1,
  kNstar = 2,
  kPionFamily = 3,
  kStringPackage = 4,
  kString = 5,
  kRenew = 6,
  kExcited = 7,
  kAntiDelta = 8,
  kFrozen = 9
};

bool valid_serial(int s) { return s >= 1 && s <= ntotma; }

// Moves slot l along its velocity to its decay time.
void move_to_decay(int l) {
  Bl4& r = bl4;
  if (!(r.qdot(0, l) > 0.0f)) return;
  const float dt = r.decay(l) - r.x(0, l);
  const float q0 = r.qdot(0, l);
  for (int k = 0; k <= 3; ++k) r.x(k, l) += r.qdot(k, l) / q0 * dt;
}

// Merges the annihilation pair of slot ind (serial ident) with its partner identj; false
// after a report. ind and ident name the merged object afterwards.
bool merge_pair(int& ind, int& ident, int identj, int itdti) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl3& b3 = bl3;
  Parmbl& pm = parmbl;
  const Timbl& tb = timbl;
  int ilj = 0;
  const int nmax = b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst);
  for (int l = b.iofset + 1; l <= nmax; ++l)
    if (b.issn(l) == identj) {
      ilj = l;
      break;
    }
  if (ilj == 0) {
    errex("rqmdec:no ilj found, abort");
    return false;
  }
  const int ili = ind;
  Ioutbk& o = ioutbk;
  o.i1 = ili;
  o.i2 = ilj;
  sveifo(o.i1, 1);
  sveifo(o.i2, 2);
  int ityp1 = b.ityp(ili), npid1 = b.npidec(ili), ityp2 = b.ityp(ilj), npid2 = b.npidec(ilj);
  float em1 = r.em(ili), em2 = r.em(ilj);
  int kmult1 = 0, ltyp1 = 0, kmult2 = 0, ltyp2 = 0;
  {
    int it = ityp1, np = npid1;
    oldnew(1, it, np, em1, kmult1, ltyp1);
    it = ityp2, np = npid2;
    oldnew(1, it, np, em2, kmult2, ltyp2);
  }
  if (ltyp1 * ltyp2 >= 0) {
    errex("rqmdec: bbar-problem with ingoing types");
    return false;
  }
  const int ibry1 = ltyp1 > 0 ? 1 : -1;
  if (itdti < 0) {
    ind = ilj;
    ident = identj;
  }
  const int ilo = ili + ilj - ind;
  const int idento = b.issn(ilo);
  if (pm.ida(7) == 1) {
    if (b.itdth(2, ident) != 0) ofshel(3, ind, ident);
    if (b.itdth(2, idento) != 0) ofshel(3, ilo, idento);
    if (resampling.lresamp) return false;
  }
  Routbk& ro = routbk;
  for (int k = 0; k <= 3; ++k) {
    ro.xold1(k) = r.x(k, ili) + tb.dtprop * r.qdot(k, ili);
    ro.xold2(k) = r.x(k, ilj) + tb.dtprop * r.qdot(k, ilj);
  }
  o.nop = 1;
  o.iqsq = 0;
  o.ichanl = 2;
  o.iexpn1 = o.iexpn2 = 0;
  ++b3.ievntn;
  for (int k = 0; k <= 3; ++k) {
    r.p(k, ind) += r.p(k, ilo);
    r.p(k, ilo) = 0;
  }
  const float e = r.p(0, ind);
  const float s2 =
      e * e - r.p(1, ind) * r.p(1, ind) - r.p(2, ind) * r.p(2, ind) - r.p(3, ind) * r.p(3, ind);
  const float srt = std::sqrt(std::max(0.0f, s2));
  ro.srt = srt;
  ro.bxtot = r.p(1, ind) / e;
  ro.bytot = r.p(2, ind) / e;
  ro.bztot = r.p(3, ind) / e;
  xtupdt();
  if (resampling.lresamp) return false;
  int ic = -3;
  const int ida19 = pm.ida(19);
  if (ibry1 < 0) {
    antibb(ic, ityp1, ityp2, npid1, npid2, em1, em2, srt);
    b.ityp(ind) = ityp1;
    b.npidec(ind) = npid1;
  } else {
    antibb(ic, ityp2, ityp1, npid2, npid1, em2, em1, srt);
    b.ityp(ind) = ityp2;
    b.npidec(ind) = npid2;
  }
  if (resampling.lresamp) return false;
  if (ic == 0) {
    errex("rqmdec: abort after antibb call");
    return false;
  }
  pm.ida(19) = ida19;
  r.em(ind) = srt;
  r.tlast(ind) = r.decay(ind);
  b.ityp(ilo) = -9999;
  r.em(ilo) = 0;
  b.npidec(ilo) = 0;
  r.decay(ilo) = 1.0e35f;
  output(2);
  propag(ilo, -2, 0);
  return !resampling.lresamp;
}

// A string of pre-hadrons: the segment of the string is handed to the rope builder and its
// hadrons get their decay times.
void string_segment(int ind, int ident) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Iounits& io = iounits;
  const Parmbl& pm = parmbl;
  const Potblk& pot = potblk;
  const int ltdt1 = b.itdth(1, ident);
  const int nmin = b.iofset + 1, nmax = b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst);
  const auto label = [&b](int s) { return valid_serial(s) ? b.itdth(1, s) : 0; };
  const int ident1 = std::clamp(b.issn(std::max(ind - 1, nmin)), 1, ntotma);
  const int ident2 = std::clamp(b.issn(std::min(ind + 1, nmax)), 1, ntotma);
  const bool same = label(ident1) == ltdt1 || (label(ident2) == ltdt1 && ident2 != ident);
  int lstart = ind, lend = ind;
  if (same) {
    lstart = ind;
    while (lstart - 1 >= 1 && label(b.issn(lstart - 1)) == ltdt1) --lstart;
    lend = 0;
    if (lstart <= nmax) {
      lend = lstart;
      while (lend + 1 <= nmax && b.issn(lend + 1) >= 1 && b.issn(lend + 1) <= b.nprtcl &&
             label(b.issn(lend + 1)) == ltdt1)
        ++lend;
    }
    if (lend <= lstart) {
      errex("rqmdec:lend.le.lstart");
      return;
    }
    if (b.iofset + b.nrbar(b.kclst) >= lstart) {
      errex("rqmdec:lstart too small");
      return;
    }
    if (ltdt1 != b.issn(lstart)) {
      errex("rqmdec:ltdt1.ne.ident(lstart)");
      return;
    }
  } else if (ltdt1 >= 0) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", ident, ind, b.itdth(1, ident), b.itdth(2, ident));
      rt::write_l(io.iou, "-8-", ident1, b.itdth(1, ident1), b.itdth(2, ident1));
      rt::write_l(io.iou, "-8-", ident2, b.itdth(1, ident2), b.itdth(2, ident2));
    }
    errex("rqmdec: string particle without partner?");
    return;
  }
  Rop1bk& rb = rop1bk;
  rb.lstar(1) = lstart;
  rb.lende(1) = lend;
  rb.iroin = 1;
  rb.iroout = 1;
  tube();
  if (resampling.lresamp) return;
  const int nro = std::clamp(rb.iroout, 0, 200);
  for (int iro = 1; iro <= nro; ++iro) {
    if (rb.lstar(iro) == 0) continue;
    for (int l = rb.lstar(iro); l <= rb.lende(iro); ++l) {
      const int identl = b.issn(l);
      if (!valid_serial(identl)) continue;
      b.nclcnt(identl) = 0;
      if (b.itdth(2, identl) != 0) {
        errex("rqmdec:itdth(2).ne.0 for string hadron");
        return;
      }
      b.itdth(1, identl) = b.itdth(3, identl) = b.itdth(4, identl) = b.itdth(5, identl) = 0;
      for (int k = 0; k <= 3; ++k) r.frfp(k, identl) = 0;
      if (r.decay(l) == 1.0e35f) {
        if (io.ioflag)
          rt::write_l(io.iou, "-8-", b.issn(l), b.ityp(l), b.npidec(l), iro, r.x(0, l), r.x(1, l),
                      r.x(2, l), r.x(3, l));
        errex("rqmdec: decay(l)=infinity");
        return;
      }
      const float delttr = r.decay(l) - r.x(0, l);
      if (r.qdot(0, l) > 0.0f) {
        const float q0 = r.qdot(0, l);
        for (int k = 0; k <= 3; ++k) r.x(k, l) += r.qdot(k, l) / q0 * delttr;
      } else if (std::abs(delttr) > 1.0e-4f) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", b.issn(l), r.decay(l), delttr);
        errex("rqmdec:delttr.ne.0,qdot(0)=0");
        return;
      }
      r.tlast(l) = r.decay(l);
      dupdat(l, r.x(0, l));
      if (resampling.lresamp) return;
      const float tform = r.tlast(l), zform = r.x(3, l);
      r.zlast(identl) = zform - (tform * pot.pnorm(0) - zform * pot.pnorm(3)) * pot.pnorm(3);
      if (pm.ida(15) != 0) {
        for (int k = 0; k <= 3; ++k) r.qdot(k, l) = 0;
        b.ichbig(l) = 3;
      }
      propag(l, -2, 0);
      if (resampling.lresamp) return;
    }
  }
}

} // namespace

void rqmdec(int ind) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl3& b3 = bl3;
  Timbl& tb = timbl;
  Countb& cb = countb;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  const float dt = nlist3.dt;

  // Event time.
  const float x0 = r.x(0, ind), q0 = r.qdot(0, ind);
  float delts = 0;
  if (r.decay(ind) == x0 && q0 == 0.0f) {
    delts = tb.tlstev - tb.time;
  } else if (q0 > 1.0e-20f) {
    delts = (r.decay(ind) - x0 + dt * q0) / q0;
    if (!(delts > cvalbk.cvalu0)) delts = cvalbk.cvalu0;
  } else {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- is this particle decay reasonable?");
      rt::write_l(io.iou, "-8- qdot,decay,dt,x0", b.issn(ind));
      rt::write_l(io.iou, "-8-", r.qdot(0, ind), r.decay(ind), dt, x0);
    }
    delts = dt;
  }
  tb.dtprop = delts - dt;
  if (tb.dtprop > 0.001f * dt && io.ioflag)
    rt::write_l(io.iou, "-8- dtprop>0 in rqmdec ???", delts, dt, tb.dtprop, b.kdt);
  tb.tnexev = tb.time + delts;
  if (pm.ida(23) == 0 && tb.tlstev > tb.tnexev + 0.01f) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- tlstev.ge.tnexev in rqmdec???", tb.tlstev, tb.tnexev);
      rt::write_l(io.iou, "-8-", b.irun, b.itripl, b.kdt, b.kclst);
      rt::write_l(io.iou, "-8- x=", r.x(0, ind), r.x(1, ind), r.x(2, ind), r.x(3, ind));
      rt::write_l(io.iou, "-8- ident=", b.issn(ind), b.ityp(ind), b.npidec(ind));
      rt::write_l(io.iou, "-8- qdot=", r.qdot(0, ind), r.qdot(1, ind), r.qdot(2, ind),
                  r.qdot(3, ind));
      rt::write_l(io.iou, "-8- decay=", r.decay(ind), "delts=", delts);
    }
    tb.tnexev = tb.tlstev;
  }
  tb.tlstev = tb.tnexev;
  int ntag = 0;
  b.iqcnvt = 0;
  const float tact = r.decay(ind);
  const int ityp1 = b.ityp(ind), npid1 = b.npidec(ind);
  const float em1 = r.em(ind);
  int ident = b.issn(ind);
  if (!valid_serial(ident)) {
    errex("rqmdec: serial number out of range");
    return;
  }

  // Kind of event.
  int kind = 0;
  bool merged = false;
  if (b.itdth(4, ident) != 0) {
    const int itdti = b.itdth(4, ident);
    const int identj = std::abs(itdti);
    if (valid_serial(identj) && std::abs(b.itdth(4, identj)) == ident) {
      if (!merge_pair(ind, ident, identj, itdti)) return;
      merged = true;
      kind = kString;
    } else {
      kind = kRenew;
    }
  } else if (b.itdth(2, ident) != 0 && r.decay(ind) == r.tdtg(ident)) {
    kind = kRenew;
  } else if (b.itdth(2, ident) == 0 && b.itdth(1, ident) != 0) {
    string_segment(ind, ident);
    return;
  } else if (jets(ityp1, npid1, em1, 0)) {
    kind = kString;
  } else if (ityp1 >= 12 && ityp1 <= 15) {
    kind = kStringPackage;
  } else if (ityp1 >= 3 && ityp1 <= 6) {
    kind = kDelta;
  } else if (ityp1 == 10 || ityp1 == 11) {
    kind = kNstar;
  } else if (ityp1 >= 7 && ityp1 <= 9 && npid1 > 0) {
    kind = kPionFamily;
  } else if (ityp1 >= 85 && ityp1 <= 97) {
    kind = kExcited;
  } else if (ityp1 == 98) {
    kind = kString;
  } else if (ityp1 == 99) {
    kind = (npid1 >= -64 && npid1 <= -61) ? kAntiDelta : kStringPackage;
  } else {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- wrong ityp for decay in rqmdec");
      rt::write_l(io.iou, "-8- iwhat=d  ind=", ind, "decay=", r.decay(ind));
      rt::write_l(io.iou, "-8- ident,itdth");
      rt::write_l(io.iou, "-8-", ident, b.itdth(1, ident), b.itdth(2, ident), b.itdth(3, ident),
                  b.itdth(4, ident), b.itdth(5, ident));
      rt::write_l(io.iou, "-8- ind,ityp,npidec", ind, b.ityp(ind), b.npidec(ind), b.issn(ind));
    }
    r.decay(ind) = 1.0e35f;
    return;
  }

  // Before the dispatch.
  if (!merged && pm.ida(7) == 1 && b.itdth(2, ident) != 0) {
    ofshel(3, ind, ident);
    if (resampling.lresamp) return;
  }
  if (pm.ida(15) == 2) {
    const bool decays = kind == kDelta || kind == kNstar || kind == kPionFamily ||
                        kind == kStringPackage || kind == kExcited || kind == kAntiDelta;
    if (decays) {
      const float zdeca = r.qdot(0, ind) > 0.0f ? r.x(3, ind) + r.qdot(3, ind) / r.qdot(0, ind) *
                                                                    (r.decay(ind) - r.x(0, ind))
                                                : r.x(3, ind);
      if (ident > b3.n1old + b3.n2old || zdeca < nucloc.zmnta || zdeca > nucloc.zmxpr)
        kind = kFrozen;
    }
    if (b.itdth(2, ident) != 0 && r.decay(ind) > r.tdtg(ident)) r.tlast(ind) = r.tdtg(ident);
  }
  sveifo(ind, 1);
  int lmes = 0;
  if (pm.ida(1) == 1 &&
      ((kind == kDelta && b.npidec(ind) == 1) || (kind == kPionFamily && b.npidec(ind) == 2))) {
    r.decay(ind) = 1.0e35f;
    return;
  }

  // Dispatch.
  switch (kind) {
  case kDelta:
  case kNstar:
  case kExcited:
  case kAntiDelta:
    resdec(ind, lmes, ntag);
    if (resampling.lresamp) return;
    break;
  case kPionFamily:
  case kStringPackage:
    lddec(ind, ntag);
    if (resampling.lresamp) return;
    break;
  case kString:
    jetdec(ind, 0); // a string decay is never blocked
    if (resampling.lresamp) return;
    break;
  case kRenew: {
    for (int k = 1; k <= 4; ++k) b.itdth(k, ident) = 0;
    r.tlast(ind) = r.decay(ind);
    move_to_decay(ind);
    dupdat(ind, r.x(0, ind));
    if (resampling.lresamp) return;
    if (pm.ida(15) != 0 && ident > b3.n1old + b3.n2old) {
      if (r.decay(ind) < 1.0e30f && r.p(0, ind) != 0.0f) {
        const float dtd = r.decay(ind) - r.x(0, ind);
        const float e = r.p(0, ind);
        for (int k = 0; k <= 3; ++k) r.x(k, ind) += r.p(k, ind) / e * dtd;
      }
      b.ichbig(ind) = 3;
      for (int k = 0; k <= 3; ++k) r.qdot(k, ind) = 0;
    }
    propag(ind, -1, 0);
    if (resampling.lresamp) return;
    break;
  }
  case kFrozen:
    for (int k = 1; k <= 4; ++k) b.itdth(k, ident) = 0;
    b.ichbig(ind) = 3;
    move_to_decay(ind);
    for (int k = 0; k <= 3; ++k) r.qdot(k, ind) = 0;
    propag(ind, -1, 0);
    if (resampling.lresamp) return;
    break;
  default: break;
  }

  // After the dispatch.
  if (b.ierror == 1) return;
  if (ntag < 0) {
    cb.xbldel += 1.0f;
    return;
  }
  if (kind == kDelta) ++cb.idcntd;
  if (kind == kNstar) ++cb.idcntn;
  if (kind == kPionFamily) ++cb.idcntr;
  if (kind == kString) return;
  if (b.itdth(2, ident) != 0 && r.tdtg(ident) > tact) {
    // The decay came before the formation time ended: the interacted-quark code goes on.
    int iexpn = b.itdth(2, ident);
    newcqe(b.ityp(ind), b.npidec(ind), iexpn, 0);
    b.itdth(2, ident) = iexpn;
  } else {
    for (int k = 1; k <= 4; ++k) b.itdth(k, ident) = 0;
  }
}

} // namespace voran
