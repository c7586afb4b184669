#include "scoring/estimator_results.hpp"

#include <string>

#include "records/caslim.hpp"
#include "records/genset.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/usrbn.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/evtdat.hpp"
#include "scoring/result_files.hpp"
#include "scoring/usevst.hpp"

namespace voran {

void newplo() {
  usbend();
  usxend();
  utcend();
  usyend();
  rsnend();
  detend();
}

void reserve_run_units() {
  forget_settled_result_units();
  // The seed files, the error messages and the dual-parton-model generator's printout are
  // written by every run.
  reserve_run_unit(iounit::lunrdb, "the initial seeds of the run");
  reserve_run_unit(iounit::lunran, "the seeds of the run");
  reserve_run_unit(iounit::lunerr, "the error messages of the run");
  reserve_run_unit(genset.loudpm, "the dual-parton-model generator's printout");
  // The dump opens its file at its first record, during the histories, as a new file: one that
  // exists (an earlier run's dump, say) stops the run here, before the first history.
  const Mgddcm& m = mgddcm;
  if (m.lddraw || m.ledraw || m.lsdraw || m.ludraw) {
    const std::string file(chmgdd.cfdraw.trimmed());
    reserve_result_unit(m.iodraw, "USERDUMP dump", file);
    if (rt::file_exists(file)) {
      for (int unit : {iounit::lunout, iounit::lunerr, iounit::lunstd})
        rt::write(unit,
                  "(/,1X,'*** USERDUMP: the dump file \"',A,'\" exists already, and a dump is ',"
                  "'never written over: remove it, or name another file in the SDUM of ',"
                  "'USERDUMP ***')",
                  file);
      rt::stop_error("USERDUMP: EXISTING DUMP FILE " + file);
    }
  }
  // The QMD generator's printout (DEVO WHAT(5)) and its extra output (WHAT(6)).
  if (genset.lrqflg) reserve_result_unit(genset.iorqun, "DEVO printout");
  if (genset.iorqex > 0) reserve_result_unit(genset.iorqex, "DEVO extra output");
}

void settle_result_units() {
  reserve_run_units();
  detend_units();
  if (caslim.levtdt) {
    evtset();
    evtset_units();
  }
  if (usrbn.lusevt) {
    usevst();
    usevst_units();
  }
  usbend_units();
  usxend_units();
  utcend_units();
  usyend_units();
  rsnend_units();
  settled_result_units();
}

} // namespace voran
