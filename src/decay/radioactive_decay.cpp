// Radioactive decay of residual nuclei at rest, the decay-matrix cache of evaluated chains and
// the weights of decay-chain members.
#include "decay/radioactive_decay.hpp"

#include <algorithm>
#include <cmath>

#include "decay/decay_chains.hpp"
#include "decay/decay_radiation.hpp"
#include "decay/tim1o2.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {
constexpr double amugev = 0.93149432;

// Evolution at definite times: the chain of the nucleus, from rddgtr, the cache or a new
// evaluation over the irradiation profile, and the radiation of every member emitted nrpdcy
// times with the member's share of the weight and minus its number as age.
void evolve_chain(int iacurr, int izcurr, int iscurr, double wee, bool ldordy, bool lbcmcr) {
  Rddgtr& d = rddgtr;
  const Rdcycm& c = rdcycm;
  const bool in_hand = iacurr == d.iacact && izcurr == d.izcact && iscurr == d.iscact;
  if (!in_hand && ldcmtx(iacurr, izcurr, iscurr)) {
    d.iacact = iacurr;
    d.izcact = izcurr;
    d.iscact = iscurr;
    const int mxcrir = std::max(1, c.nirrdt), mxcrdt = std::max(1, c.ntrdcy);
    const int mxcrda = c.nxidau;
    if (static_cast<long>(mxcrir) * mxcrdt * mxcrda > Rddgtr::mxactv)
      flabrt("RDCYEV", "ACTIVITY TABLE OF RDDGTR TOO SMALL");
    fllact(iacurr, izcurr, iscurr, d.ndaugh, &d.iadgtr(1), &d.izdgtr(1), &d.isdgtr(1), &d.activr(1),
           &d.brctot(1), mxcrir, mxcrdt, mxcrda, Rddgtr::mxdgtr);
    d.ndcact = d.ndaugh;
    for (int id = 1; id <= d.ndaugh; ++id) {
      for (int it = 1; it <= c.ntrdcy; ++it) {
        double sum = 0;
        for (int ir = 1; ir <= c.nirrdt; ++ir)
          sum += d.activr(ir + static_cast<long>(mxcrir) *
                                   ((it - 1) + static_cast<long>(mxcrdt) * (id - 1))) *
                 c.birrdt(ir);
        d.actxbm(it, id) = sum;
      }
    }
    svdmtx(iacurr, izcurr, iscurr);
  }
  d.ndaugh = d.ndcact;
  const double wrpdc0 = c.nrpdcy >= 1 ? wee / c.nrpdcy : 0.0;
  for (int idaugh = 1; idaugh <= d.ndaugh; ++idaugh) {
    const double wrpdcy = d.brctot(idaugh) * wrpdc0;
    const int a = d.iadgtr(idaugh), z = d.izdgtr(idaugh), is = d.isdgtr(idaugh);
    if (a < 1) continue;
    int kindx = 0, jspori = 0, jptori = 0;
    double t12ori = 0, exmori = 0;
    int ja = a, jz = z, js = is;
    ismrch(ja, jz, js, kindx, t12ori, exmori, jspori, jptori);
    if (kindx < 1 || !ldordy) continue;
    for (int ir = 1; ir <= c.nrpdcy; ++ir) slgmbt(a, z, is, kindx, -idaugh, wrpdcy, lbcmcr);
  }
}

} // namespace

// Radioactive decay of one residual nucleus at rest.  Semi-analogue treatment: the decay times
// and daughters of the chain are sampled one after the other, each decay emitting its radiation
// with its decay time as age, until a stable nuclide, no daughter or the time cut-off.  Otherwise
// the chain is evolved over the irradiation profile and the cooling times.
void rdcyev(int iacurr, int izcurr, int iscurr, double t12cur, double exmcur, int kindx, double wee,
            bool ldordy, bool lstkrs) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Rddgtr& d = rddgtr;
  if (!lstkrs) {
    fheavy.npheav = 0;
    g.np = g.np0 = 0;
    g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
    r.ibtar = iacurr;
    r.ichtar = izcurr;
    r.ibres = r.icres = 0;
    r.ammtar = iacurr * amugev + exmcur;
    r.amntar = amaamn(r.ammtar, iacurr, izcurr);
  }
  r.ichbln = 0;
  d.ndaugh = 0;
  d.idausv = -1;
  if (t12cur >= 1e30) return;
  const bool lbcmcr = rdcycm.lbspcr;
  if (!rdcycm.lardcy) {
    evolve_chain(iacurr, izcurr, iscurr, wee, ldordy, lbcmcr);
    return;
  }

  double tdelay = 0;
  int iachck = iacurr, izchck = izcurr, isomer = iscurr;
  double exmori = 1000 * exmcur;
  const int itcurr = izcurr * 1000 + iacurr + 1000000 * iscurr;
  int ka[4], kz[4];
  double t12dau[4], brddau[4];
  for (;;) {
    const double t12chk = tim1o2(iachck, izchck, ka, kz, t12dau, brddau, isomer);
    if (t12chk >= 1e30) break;
    tdelay -= std::log(1 - flrndm()) * t12chk / 0.6931471805599453;
    if (tdelay > cmtime.tcutof) break;
    if (kindx >= 1 && ldordy) slgmbt(iachck, izchck, isomer, kindx, tdelay, wee, lbcmcr);
    const double rndcho = flrndm();
    double brdctt = 0;
    int id = 5;
    for (int k = 1; k <= 4; ++k) {
      if (brddau[k - 1] > 0) brdctt += brddau[k - 1];
      if (ka[k - 1] >= 1 && brdctt > rndcho) {
        id = k;
        break;
      }
    }
    if (id == 5) break;
    const int code = ka[id - 1];
    const int is = code > 1000 ? code / 1000 : 0;
    const int a = code > 1000 ? code % 1000 : code, z = kz[id - 1];
    if (d.ndaugh >= Rddgtr::mxdgtr) flabrt("RDCYEV", "DECAY CHAIN LONGER THAN RDDGTR");
    ++d.ndaugh;
    d.iadgtr(d.ndaugh) = a;
    d.izdgtr(d.ndaugh) = z;
    d.isdgtr(d.ndaugh) = is;
    d.brctot(d.ndaugh) = 1;
    iachck = a;
    izchck = z;
    isomer = is;
    kindx = 0;
    double t12ori;
    int jspori, jptori;
    int ja = a, jz = z, js = is;
    ismrch(ja, jz, js, kindx, t12ori, exmori, jspori, jptori);
    if (t12dau[id - 1] >= 1e30 || a < 1) break;
  }
  const int itchck = d.ndaugh > 0 ? izchck * 1000 + iachck + 1000000 * isomer : itcurr;
  if (lstkrs && itchck != itcurr) {
    Fheavy& f = fheavy;
    if (f.npheav >= dimpar::mxheav) flabrt("RDCYEV", "FHEAVY FRAGMENT LIST FULL");
    int kp = 6;
    for (int i = 1; i <= f.npheav; ++i) kp = std::max(kp, f.kheavy(i));
    ++kp;
    if (kp > dimpar::kxheav) flabrt("RDCYEV", "FHEAVY FRAGMENT TYPES EXHAUSTED");
    const int n = ++f.npheav;
    f.kheavy(n) = kp;
    f.icheav(kp) = izchck;
    f.ibheav(kp) = iachck;
    f.imheav(kp) = isomer;
    f.ihheav(kp) = 0;
    f.amheav(kp) = iachck * amugev + 0.001 * exmori;
    f.amnhea(kp) = amaamn(f.amheav(kp), iachck, izchck);
    f.tkheav(n) = f.pheavy(n) = 0;
    f.cxheav(n) = f.cyheav(n) = 0;
    f.czheav(n) = 1;
    f.wheavy(n) = wee;
    r.ichbln -= izchck;
  }
}

// Stores the chain of rddgtr, parent (iacurr, izcurr, iscurr), in the decay-matrix cache: in the
// next free slot with weight 1, or over the least used slot of the last look-up, whose weight
// grows by 0.5.  Without reserved slots nothing is stored and the chain is evaluated again when
// it comes back.
void svdmtx(int iacurr, int izcurr, int iscurr) {
  Rddgxb& x = rddgxb;
  const Rddgtr& d = rddgtr;
  if (x.mactxb < 1) return;
  int ix;
  if (x.nactxb < x.mactxb) {
    ix = ++x.nactxb;
    x.wactxb(ix) = 1;
  } else {
    ix = x.iactmn;
    if (ix < 1 || ix > x.mactxb) return;
    x.wactxb(ix) += 0.5;
  }
  x.ndactx(ix) = d.ndaugh;
  x.iiactx(ix) = izcurr * 1000 + iacurr + 1000000 * iscurr;
  const long k = x.kactxb(ix), n = rdcycm.ntrdcy;
  for (int id = 1; id <= d.ndaugh; ++id) {
    blnkcm.iset(k + 220 * n + 220 + id,
                d.izdgtr(id) * 1000 + d.iadgtr(id) + 1000000 * d.isdgtr(id));
    blnkcm.dset(k / 2 + 110 * n + id, d.brctot(id));
    for (int it = 1; it <= n; ++it) blnkcm.dset(k / 2 + (id - 1) * n + it, d.actxbm(it, id));
  }
}

// Selects member idaugh of the current decay chain: its branching weight and its weight in each
// cooling-time window.
void stdcyw(int idaugh, int /*iflag*/) {
  if (idaugh == rddgtr.idausv) return; // already selected
  if (idaugh < 1 || idaugh > Rddgtr::mxdgtr) flabrt("STDCYW", "DECAY-CHAIN MEMBER OUT OF RANGE");
  rddgtr.idausv = idaugh;
  const double wbr = rddgtr.brctot(idaugh);
  rdcycm.wbrdcy = wbr;
  const int nt = rdcycm.ntrdcy;
  if (nt < 0 || nt > Rdcycm::mxtrdc) flabrt("STDCYW", "COOLING-TIME COUNT OUT OF RANGE");
  // A member that is never reached carries no weight in any time window.
  for (int k = 1; k <= nt; ++k) rdcycm.werdcy(k) = wbr > 0 ? rddgtr.actxbm(k, idaugh) / wbr : 0.0;
}

} // namespace voran
