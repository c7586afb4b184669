// Entries of the hadron-nucleus interaction driver used by the transport loop: stopped
// negative muons, neutrino interactions and the residual nucleus turned into a heavy fragment.
#include "hadronic/interaction_driver.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

constexpr double kMuonLife = 2.1969811e-6; // free muon mean life (s)
constexpr int kFirstHeavyType = 7;         // fragment types from here on are per interaction

// Mass and atomic number of the nucleus of element material e (0, 0 for none).
void element_nucleus(int e, int& ia, int& iz) {
  iz = rt::nint(qvzmat.ztar(e));
  ia = qvzmat.mssnum(e) > 0 ? qvzmat.mssnum(e) : rt::nint(qvzmat.amss(e));
  if (iz < 1 || ia < iz) ia = iz = 0;
}

// Fragment type for nucleus (a, z, isomer ism, hyperons ihy): one of the fixed light types,
// a per-interaction type already holding the same nucleus, or the first type from 7 on that
// no fragment of the list uses; 0 when all are taken.
int fragment_type(int a, int z, int ism, int ihy) {
  Fheavy& f = fheavy;
  if (ism == 0 && ihy == 0) {
    for (int t = 1; t < kFirstHeavyType; ++t)
      if (f.ibheav(t) == a && f.icheav(t) == z) return t;
  }
  int free_type = 0;
  for (int t = kFirstHeavyType; t <= dimpar::kxheav; ++t) {
    bool used = false;
    for (int i = 1; i <= f.npheav && !used; ++i) used = f.kheavy(i) == t;
    if (used && f.ibheav(t) == a && f.icheav(t) == z && f.imheav(t) == ism && f.ihheav(t) == ihy)
      return t;
    if (!used && free_type == 0) free_type = t;
  }
  return free_type;
}

} // namespace

// Minimal version: the stopped muon always decays at the free rate and is never captured; the
// target is the element of the material (the strongest Z-weighted component of a compound);
// replaced by the interaction driver's capture model.
void mumrat(int matmuc, int& iacapt, int& izcapt, double& ratdec, double& ratcap) {
  ratdec = 1.0 / kMuonLife;
  ratcap = 0.0;
  iacapt = izcapt = 0;
  if (matmuc <= 2 || matmuc > qvzmat.nmat) return;
  int e = matmuc;
  if (qvzmat.icomp(matmuc) >= 1) {
    // Capture goes roughly with the number of atoms times their charge.
    const int first = qvzmat.icomp(matmuc);
    const int last = first + qvzcmp.icompl(matmuc) - 1;
    double best = -1.0;
    for (int j = first; j <= last; ++j) {
      const double share = qvzcmp.aocmbc(j) * qvzmat.ztar(qvzcmp.matnum(j));
      if (share > best) {
        best = share;
        e = qvzcmp.matnum(j);
      }
    }
  }
  element_nucleus(e, iacapt, izcapt);
}

// Minimal version: the neutrino goes on unchanged as the only product; replaced by the
// interaction driver's neutrino event generator.
void nutrev(int kproj, double pneutr, double eneutr, double txi, double tyi, double tzi,
            double txipol, double tyipol, double tzipol, double wee, int /*imat*/) {
  Genstk& g = genstk;
  const double am = (kproj >= -6 && kproj <= 64) ? paprop.am(kproj) : 0.0;
  g.set(1, kproj, eneutr - am, pneutr, txi, tyi, tzi, wee, txipol, tyipol, tzipol);
  g.np0 = 0;
  g.np = 1;
  g.tv = 0.0;
}

// The residual nucleus becomes one more fragment of fheavy (weight we, age 0), to be moved to
// genstk with the other fragments; the residual and its recoil tally are cleared.
// The low-energy neutron loop (icall 3 and 4) scores its residuals where they are made: their
// recoil energy is already part of the event's local deposit, and a recoil proton left as the
// residual of a hydrogen collision is no fragment kind the stack can carry. Those calls change
// nothing.
// Minimal version: every other residual is turned into a fragment, whoever calls and however
// slow it is, without the ion-transport switch, the fragment-table messages or the direction of
// the interaction's total momentum for a residual at rest; replaced by the interaction driver's
// own.
void stckrs(int icall, double we) {
  if (icall == 3 || icall == 4) return;
  Resnuc& r = resnuc;
  Fheavy& f = fheavy;
  if (r.ibres >= 1) {
    if (f.npheav >= dimpar::mxheav) flabrt("STCKRS", "FHEAVY FRAGMENT LIST FULL");
    const int t = fragment_type(r.ibres, r.icres, r.ismres, r.ihyres);
    if (t == 0) flabrt("STCKRS", "NO FREE FRAGMENT TYPE IN FHEAVY");
    if (t >= kFirstHeavyType) {
      f.ibheav(t) = r.ibres;
      f.icheav(t) = r.icres;
      f.imheav(t) = r.ismres;
      f.ihheav(t) = r.ihyres;
      f.amnhea(t) = r.amnres;
      f.amheav(t) = r.ammres;
      for (int h = 1; h <= 4; ++h) {
        f.bhheav(h, t) = 0.0;
        f.khheav(h, t) = 0;
      }
    }
    const double p = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    const int k = ++f.npheav;
    f.kheavy(k) = t;
    f.infhea(k) = 0;
    if (p > 0) {
      f.cxheav(k) = r.pxres / p;
      f.cyheav(k) = r.pyres / p;
      f.czheav(k) = r.pzres / p;
    } else { // a nucleus at rest: any direction will do
      f.cxheav(k) = 0.0;
      f.cyheav(k) = 0.0;
      f.czheav(k) = 1.0;
    }
    f.tkheav(k) = r.ekres;
    f.pheavy(k) = p;
    f.wheavy(k) = we;
    f.agheav(k) = 0.0;
  }
  // The residual now lives on as a fragment: nothing of it is left to score as a recoil.
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.ekres = 0.0;
  r.pxres = r.pyres = r.pzres = r.ptres = 0.0;
  genstk.tvrecl = 0.0;
}

} // namespace voran
