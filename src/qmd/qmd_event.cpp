// One accepted event of the QMD generator: attempts of start, event and end of event until one
// is accepted. The event entry rrqmd (rrqmd.cpp) calls it.
#include <algorithm>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtevt.hpp"
#include "records/nlist.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

void trace_entries() {
  const Dtevt1& e = dtevt1;
  const Dtevt2& e2 = dtevt2;
  for (int k = 1; k <= e.nhkk; ++k) {
    const int st = e.isthkk(k);
    if (st == 1001 && e2.idres(k) == 1) rt::write_l(lunqtr, " ---> well what about that", k);
    if (st != 1001 && st != 1) continue;
    rt::write(lunqtr, "(2I4,I6,4I4,5E13.5,2I3,I2,I4,a5)", k, st, e.idhkk(k), e.jmohkk(1, k),
              e.jmohkk(2, k), e.jdahkk(1, k), e.jdahkk(2, k), e.phkk(1, k), e.phkk(2, k),
              e.phkk(3, k), e.phkk(4, k), e.phkk(5, k), e2.idres(k), e2.idxres(k), e2.nobam(k),
              e2.idbam(k), " --o-");
  }
  rt::write_l(lunqtr, "            ------- <<<<<< ----");
}

} // namespace

void qmd_event(float relgev, int inn1, int inz1, int inn2, int inz2) {
  Nlist2& l2 = nlist2;
  Qmdkeep& k = qmdkeep;
  Bl1& b = bl1;
  const Iounits& io = iounits;
  const bool trace = io.ioe == lunqtr;
  // Every attempt restores the settings the initialisation saved: without them there is no
  // generator to run.
  if (!k.ready) flabrt("rrqmd", "the QMD generator was not initialised");
  l2.n1 = inn1;
  l2.iz1 = inz1;
  l2.n2 = inn2;
  l2.iz2 = inz2;
  nlist3.elgev = relgev;

  k.ictr = 0;
  k.keepon = true;
  ++k.myirun;
  b.irun = k.myirun;

  Dtevt1& e = dtevt1;
  const int nclear = std::min(l2.n1 + l2.n2 + b.npion, nmxhkk);
  for (int i = 1; i <= nclear; ++i) {
    e.idhkk(i) = 0;
    e.phkk(5, i) = 0;
  }

  if (trace) {
    rt::write_l(lunqtr, " ");
    rt::write_l(lunqtr, " ---> --------------------------------------------");
    rt::write_l(lunqtr, " ---> calling rDEVO/start()", l2.n1, l2.iz1, l2.n2, l2.iz2, nlist3.elgev);
    rt::write_l(lunqtr, "    >");
  }
  while (k.keepon) {
    if (trace) {
      rt::write_l(lunqtr, "    > calling into start() again", k.myirun, k.ictr);
      rt::write_l(lunqtr, " ---> calling into start() again", k.myirun, k.ictr);
    }
    b.ierror = 0;
    resampling.lresamp = false;
    start();
    k.keepon = false;
    event();
    if (resampling.lresamp) {
      ++k.ictr;
      k.keepon = true;
      if (k.ictr > 100) flabrt("rrqmd", "lresamp:devo event are being rejected too often");
    } else if (b.ierror > 0) {
      ++k.ictr;
      k.keepon = true;
      if (k.ictr > 100) flabrt("rrqmd", "ierror:devo event are being rejected too often");
    } else {
      ++b.idifr;
      if (l2.iz1 < -4 && b.idcdif == 1) ++b.inondf;
      endev();
      ++k.ictr;
      if (io.ixflag)
        rt::write_l(io.ioe, " ===> after endev()", countb.ncollt, countb.npaubl, k.myirun);
      // An event without collisions, with only Pauli-blocked ones, or whose end-of-event
      // stage failed is generated again.
      if (countb.ncollt == 0 || countb.ncollt == countb.npaubl || resampling.lresamp ||
          b.ierror > 0) {
        k.keepon = true;
        ++k.myirun;
        b.irun = k.myirun;
      }
      if (k.ictr > 100) flabrt("rrqmd", "devo event are being rejected too often");
    }
  }
  if (trace) {
    int im = 0, jm = 0, c1 = 0, c2 = 0;
    flrnoc(im, jm, c1, c2);
    rt::write_l(lunqtr, " ---> after event", im, jm, c1, c2);
    rt::write_l(lunqtr, "    > -----------------------------------");
  }
  for (int i = 1; i <= e.nhkk; ++i)
    if (e.isthkk(i) == 1000) e.isthkk(i) = 1001;
  if (trace) {
    trace_entries();
    rt::write_l(lunqtr, " ");
  }
}

} // namespace voran
