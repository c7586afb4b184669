// The generator's fatal exit (listing of the current configuration and event, then a stop
// with failure status), the event-range debug trace and the rejection counters.
#include <algorithm>
#include <string>

#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/posoft.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_fatal(std::string_view why) {
  rt::flush_all_units();
  WktFatal f;
  f.message = std::string(why);
  f.status = rt::kExitError;
  throw f;
}

void wkt_abort(std::string_view why) {
  const int lo = poinou.lo;
  rt::write(lo, "(//,1X,A,/,1X,A)", "WKT_ABORT: program execution stopped",
            "====================================");
  rt::write(lo, "(/1X,A)", "listing of available data follows:");
  wkt_setmdl(0, 0, -2);
  wkt_prevnt(-1);
  wkt_actpdf(0, -2);

  const auto& d = podebg;
  // The lists hold at most 50 entries: a corrupted count must not run past them.
  const int ksoft = std::clamp(d.ksoft, 0, posoft.maxsof);
  const int khard = std::clamp(d.khard, 0, pohslt.mscahd);
  rt::write(lo, "(1X,A,I4)", "selected soft flavours: ", d.ksoft);
  for (int i = 1; i <= ksoft; ++i) rt::write(lo, "(10X,2I5)", posoft.ijsi1(i), posoft.ijsi2(i));
  rt::write(lo, "(1X,A,I4)", "selected hard flavours: ", d.khard);
  for (int k = 1; k <= khard; ++k) {
    const int i = pohslt.lsidx(k);
    if (i < 1 || i > pohslt.mscahd) continue;
    rt::write(lo, "(10X,A,I5)", "process:", pohslt.nprohd(i));
    rt::write(lo, "(10X,A,2I4,7X,A,2I4)", "initial:", pohslt.ninhd(i, 1), pohslt.ninhd(i, 2),
              "final:", pohslt.nouthd(i, 1), pohslt.nouthd(i, 2));
  }
  rt::write(lo, "(1X,A,I4)", "selected soft momenta: ", d.ksoft);
  for (int i = 1; i <= ksoft; ++i) {
    rt::write(lo, "(10X,A,4E12.3)", "par.1", posoft.psoft1(1, i), posoft.psoft1(2, i),
              posoft.psoft1(3, i), posoft.psoft1(4, i));
    rt::write(lo, "(10X,A,4E12.3)", "par.2", posoft.psoft2(1, i), posoft.psoft2(2, i),
              posoft.psoft2(3, i), posoft.psoft2(4, i));
  }
  rt::write(lo, "(1X,A,I4)", "selected hard momenta: ", d.khard);
  for (int k = 1; k <= khard; ++k) {
    const int i = pohslt.lsidx(k);
    if (i < 1 || i > pohslt.mscahd) continue;
    for (int s = 1; s <= 2; ++s)
      rt::write(lo, "(10X,A,4E12.3)", s == 1 ? "par.1" : "par.2", pohslt.pph(8 * i - 3, s),
                pohslt.pph(8 * i - 2, s), pohslt.pph(8 * i - 1, s), pohslt.pph(8 * i, s));
  }
  wkt_prevnt(0);
  if (postrg.istr > 0) wkt_prstrg();
  if (pomdls.iswmdl(6) >= 0) pylist(1);
  rt::write(lo, "(////5X,A///)", "WKT_ABORT: execution terminated due to fatal error");
  // The reason ends the run's report on standard output; the listing above is on the
  // generator's own unit.
  wkt_fatal(why);
}

namespace {
struct TraceState {
  int ion = 0;
  int ioff = 0;
  int ilevel = 0;
  rt::Vec<int, 100> imem{};
};
TraceState trace;
} // namespace

void wkt_trace(int istart, int iswi, int level) {
  auto& d = podebg;
  if (iswi == -1) {
    for (int i = 1; i <= 100; ++i) d.ideb(i) = trace.imem(i);
    return;
  }
  if (iswi != 0) {
    trace.ion = istart;
    trace.ioff = istart + iswi;
    trace.ilevel = level;
    if (iswi < 1) return;
  }
  const bool talk = poinou.lpri > 4;
  if (d.kevent == trace.ion) {
    if (talk) rt::write(poinou.lo, "(///,1X,A,///)", "WKT_TRACE: trace mode switched on");
    for (int i = 1; i <= 100; ++i) {
      trace.imem(i) = d.ideb(i);
      d.ideb(i) = std::max(d.ideb(i), trace.ilevel);
    }
  } else if (d.kevent > trace.ion && d.kevent == trace.ioff) {
    if (talk) rt::write(poinou.lo, "(//,1X,A,///)", "WKT_TRACE: trace mode switched off");
    for (int i = 1; i <= 100; ++i) d.ideb(i) = trace.imem(i);
  }
}

void wkt_rejsta(int imode) {
  auto& l = poloop;
  const bool talk = poinou.lpri > 4;
  if (imode == -1) {
    static const char* const labels[42] = {
        "PARTON ALL", "STDPAR ALL", "STDPAR DPO", "POMSCA ALL", "POMSCA INT", "POMSCA KIN",
        "DIFDIS ALL", "POSPOM ALL", "HRES.DIF.1", "HDIR.DIF.1", "HRES.DIF.2", "HDIR.DIF.2",
        "DIFDIS INT", "HADRON SP2", "HADRON SP3", "HARDIR ALL", "HARDIR INT", "HARDIR KIN",
        "MCHECK BAR", "MCHECK MES", "DIF.DISS.1", "DIF.DISS.2", "STRFRA ALL", "MSHELL CHA",
        "PARTPT SOF", "PARTPT HAR", "INTRINS KT", "HACHEK DIR", "HACHEK RES", "STRING ALL",
        "POMSCA INT", "DIFF SLOPE", "GLU2QU ALL", "MASCOR ALL", "PARCOR ALL", "MSHELL PAR",
        "MSHELL ALL", "POMCOR ALL", "DB-POM KIN", "DB-POM ALL", "SOFTXX ALL", "SOFTXX PSP"};
    l.ifail.fill(0);
    for (int i = 1; i <= 42; ++i) l.rejtit(i) = labels[i - 1];
  } else if (imode == -2) {
    if (!talk) return;
    rt::write(poinou.lo, "(/,1X,A,/,1X,A)", "WKT_REJSTA: rejection statistics",
              "--------------------------------");
    for (int i = 1; i <= 60; ++i)
      if (l.ifail(i) > 0) rt::write(poinou.lo, "(1X,I3,1X,A,5X,I15)", i, l.rejtit(i), l.ifail(i));
  } else if (talk) {
    rt::write(poinou.lo, "(1X,A,I3)", "WKT_REJSTA: invalid mode ", imode);
  }
}

} // namespace voran
