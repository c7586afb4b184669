// Hand-over of the hadrons of a decayed string to the QMD arrays.
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: the string package's settings are restored for the next string and each
// hadron is stored at the string's decay point, with no formation time, tags, decay time
// (1e35) or propagation, the first in the string's slot and the others in new slots of the
// current cluster (a one-slot cluster each when it is full); the full hand-over with formation
// points, constituent tags, reserved blocks and new jet systems replaces it.
void jetdec_handover(JetdecState& s) {
  Lujets& e = lujets;
  Bl1& b = bl1;
  Bl4& r = bl4;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  const Ldsave& sv = ldsave;
  mst(10) = sv.mst10;
  mst(11) = sv.mst11;
  par(1) = sv.par1;
  par(2) = sv.par2;
  par(5) = sv.par5;
  par(8) = sv.par8;
  par(12) = sv.par12;
  par(14) = sv.par14;
  par(15) = sv.par15;
  par(51) = sv.par51;
  par(52) = sv.par52;
  luopt1.iopt(2) = parmbl.ida(16);
  const int last = e.nlund;
  e.nlund = s.nsave;
  bool slot_free = true;
  for (int i = s.nsave + s.kt + 1; i <= last; ++i) {
    if (e.k(i, 1) / 10000 > 1) continue;
    int l = s.ind;
    if (slot_free) {
      slot_free = false;
    } else {
      ++b.npion;
      const int c = b.kclst;
      const int used = b.nrbar(c) + b.nrmes(c);
      if (used < b.iclusz(c)) {
        ++b.nrmes(c);
        l = b.iofset + used + 1;
      } else {
        int sum = 0;
        for (int k = 1; k <= b.nrclst; ++k) sum += b.iclusz(k);
        l = sum + 1;
        if (l >= ntotma + 1 - b.nspect || b.nrclst >= ntotma) {
          errex("particle number too large,abend in string");
          return;
        }
        ++b.nrclst;
        b.iclusz(b.nrclst) = 1;
        b.nrbar(b.nrclst) = 0;
        b.nrmes(b.nrclst) = 1;
        b.nonrel(b.nrclst) = false;
        b.lmax = l;
      }
      if (b.nprtcl >= ntotma) {
        errex("string:nprtcl>ntotma, abort");
        return;
      }
      ++b.nprtcl;
      b.issn(l) = b.nprtcl;
      b.lastcl(l) = b.lastcl(s.ind);
    }
    const int n = b.issn(l);
    const int rank = i - s.nsave - s.kt;
    int kmult = rank <= 100 ? luopt1.mmult(rank) : 0;
    int code = e.k(i, 2);
    const float eml = e.plund(i, 5);
    oldnew(0, b.ityp(l), b.npidec(l), eml, kmult, code);
    b.ichbig(l) = 0;
    for (int k = 1; k <= 5; ++k) b.itdth(k, n) = 0;
    r.tdtg(n) = 0;
    r.em(l) = eml;
    r.p(0, l) = e.plund(i, 4);
    for (int m = 1; m <= 3; ++m) r.p(m, l) = e.plund(i, m);
    for (int mu = 0; mu <= 3; ++mu) {
      r.x(mu, l) = s.xold(mu);
      r.qdot(mu, l) = 0;
      r.frfp(mu, n) = 0;
    }
    r.tlast(l) = s.xold(0);
    r.decay(l) = 1.0e35f;
  }
  if (slot_free) {
    b.ityp(s.ind) = -9999;
    r.decay(s.ind) = 1.0e35f;
  }
}

} // namespace voran
