#include "run/flinit.hpp"

#include "decay/rddcyi.hpp"
#include "dedx/mulini.hpp"
#include "emshower/shower_setup.hpp"
#include "input/consistency.hpp"
#include "input/material_properties.hpp"
#include "input/photonuclear_notice.hpp"
#include "input/shower_off_notice.hpp"
#include "lowneutron/lowneutron_setup.hpp"
#include "nuclear/setitb.hpp"
#include "records/flgsco.hpp"
#include "records/genflg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/sidmcm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "records/wydswt.hpp"
#include "run/prerun_printout.hpp"
#include "runtime/io.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/estimator_setup.hpp"
#include "transport/transport_setup.hpp"

namespace voran {

namespace {

FlinitObserver observer = nullptr;

void run_setup(std::string_view name, void (*setup)()) {
  if (observer == nullptr || observer(name)) setup();
}

void banner_frame_open() { rt::write(iounit::lunout, "('1',/,1X,77('!'))"); }
void banner_frame_close() { rt::write(iounit::lunout, "(1X,77('!'))"); }

// Fully analogue or fully biased: one line of text between two rows of marks.
void print_run_banner(std::string_view text) {
  banner_frame_open();
  rt::write(iounit::lunout, "(1X,28('!'),A,28('!'))", text);
  banner_frame_close();
}

void print_forced_analogue_banner() {
  banner_frame_open();
  for (std::string_view text :
       {" ANALOGUE FLAG FORCED BY ", " THE USER.   DO YOU KNOW ", " WHAT ARE YOU DOING????? "})
    rt::write(iounit::lunout, "(1X,26('!'),A,26('!'))", text);
  banner_frame_close();
}

} // namespace

void set_flinit_observer(FlinitObserver o) { observer = o; }

void flinit(bool lgbare) {
  // Scoring switches from the estimators the cards defined.
  flgsco.lbnflx = usrbx.lusbdx || usryl.lusryl;
  flgsco.lbxflx = flgsco.lbnflx;
  flgsco.ltrflx = usrtc.lustrk || usrbn.lustkb;
  flgsco.lclflx = usrtc.luscll;
  flgsco.lfluxs = usrbx.lusbdx || usryl.lusryl || usrtc.lustrk || usrbn.lustkb || usrtc.luscll;
  flgsco.lrnstp = rdcycm.ldordc || usrsnc.lursnc || usrbn.lusact || flgsco.lniels;

  // Set-ups in their fixed order: each works on what the earlier ones prepared.
  run_setup("cnschk", cnschk);
  run_setup("thrini", thrini);
  run_setup("mtprin", mtprin);
  run_setup("wydmnb", wydmnb);
  run_setup("mulini", mulini);
  if (genflg.levpgn) run_setup("setitb", setitb);
  run_setup("rddcyi", rddcyi);
  run_setup("blnset", blnset);
  run_setup("lowset", lowset);
  run_setup("fuflin", fuflin);
  if (wydswt.lwydon) run_setup("wydini", wydini);
  run_setup("usbset", usbset);
  run_setup("usxset", usxset);
  run_setup("utcset", utcset);
  run_setup("usyset", usyset);
  run_setup("rsnset", rsnset);
  run_setup("detset", detset);
  run_setup("photonuclear_notice", photonuclear_notice);
  run_setup("shower_off_notice", shower_off_notice);
  run_setup("report_dose_sets", report_dose_sets);
  run_setup("fiprou", fiprou);
  run_setup("nthset", nthset);
  // A load deferred by an earlier call, before the neutron groups existed, is made now, with
  // the groups if the low-energy neutron set-up made them and without them otherwise.
  if (sidmcm.lclsdi) run_setup("sidain", sidain_final);

  // Analogue or biased run.
  if (lgbare) {
    global.lgbias = false;
    if (global.lgbana) {
      print_run_banner(" FULLY ANALOGUE RUN ");
    } else {
      global.lgbana = true;
      print_forced_analogue_banner();
    }
  } else if (global.lgbias) {
    global.lgbana = false;
    print_run_banner(" FULLY BIASED   RUN ");
  } else if (global.lgbana) {
    print_run_banner(" FULLY ANALOGUE RUN ");
  }

  qvzmat.nregs = qvzmat.nregcg;
}

} // namespace voran
