// Parton level of one event: for non-diffractive events the numbers of cut soft pomerons,
// reggeons and hard pomerons and the standard parton configuration, for the other process types
// the generator of that process; then the strings, repeated within fixed limits, with sampled and
// accepted statistics per graph type.
#include <string>

#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "photohadron/mass_shell.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// Samplings of the cut numbers that may miss the requested minimum numbers of cuts before the
// attempt is given up.
constexpr int kMaxCutSamplings = 1000;
// Retries of one call after failed conservation checks: in sub-collision mode at a negative debug
// level the check does not count its failures towards the run's limit.
constexpr int kMaxCheckRetries = 1000;

struct PartonState {
  int mspom = 0, msreg = 0, mhpom = 0, mhdir = 0;
  int iint = 0, jint = 0, kint = 0, ip = 1;
  int msoft = 0, mhard = 0;
  int ipar1 = 0, ipar2 = 0;
  double sprob = 1.0;
  int itry2 = 0;
  int check_retries = 0;
  int isps = 0, ispa = 0, ihps = 0, ihpa = 0, isrs = 0, isra = 0, ists = 0, ista = 0, isls = 0,
      isla = 0;
  int id1s = 0, id1a = 0, id2s = 0, id2a = 0, id3s = 0, id3a = 0;
  int idps = 0, idpa = 0, idis = 0, idia = 0;
};
PartonState ps;

bool talk() { return poinou.lpri > 4; }
int deb() { return podebg.ideb(3); }

void rejection_message(const char* what, int value) {
  if (talk()) rt::write(poinou.lo, "(/1X,A,I5)", what, value);
  wkt_prevnt(-1);
}

enum class Stage { accepted, retry, done };

// The string stage closing an attempt of process types 1, 4, 5-7 and 8: a failed check or a
// failed string formation within the attempt limit asks for a retry on a fresh record.
Stage string_stage(int limit, bool quiet_give_up, const double* p1, const double* p2, int& jm1,
                   int& jm2, int& irej) {
  bool retry = false;
  if (deb() >= 0) {
    wkt_check(1, irej);
    retry = irej != 0;
    if (retry && ++ps.check_retries > kMaxCheckRetries) {
      if (talk())
        rt::write(poinou.lo, "(1X,A,I6)",
                  "WKT_PARTON:ERROR: conservation check failed on every attempt, retries",
                  ps.check_retries - 1);
      wkt_fatal("WKT_PARTON: conservation check failed on every attempt");
    }
  }
  if (!retry) {
    wkt_string(1, irej);
    if (irej == 0) return Stage::accepted;
    if (irej == 50) return Stage::done;
    poloop.ifail(30) += 1;
    if (deb() > 1) rejection_message("WKT_PARTON: rejection by WKT_STRING", ps.itry2);
    if (ps.itry2 > limit) {
      if (!quiet_give_up || deb() >= 1) rejection_message("WKT_PARTON: rejection", ps.itry2);
      return Stage::done;
    }
  }
  ps.itry2 += 1;
  wkt_eveini(2, p1, p2, jm1, jm2);
  return Stage::retry;
}

void reset_counters() {
  auto& d = podebg;
  d.kspom = d.khpom = d.ksreg = d.khdir = d.kstrg = d.khtrg = d.ksloo = d.khloo = d.ksdpo =
      d.khdpo = d.ksoft = d.khard = 0;
}

bool top_level_sub_collision() { return pomdls.ipamdl(13) > 0 && porecu.ipoix3 == 0; }

void non_diffractive(int jm1, int jm2, const double* p1, const double* p2, int& irej) {
  auto& d = podebg;
  auto& w = powght;
  ps.iint = 0;
  ps.ip = 1;
  if (pomdls.iswmdl(2) != 0) {
    w.ipowgc(1) = 0;
    for (;;) {
      if (w.ipowgc(1) >= kMaxCutSamplings) {
        irej = 1;
        if (deb() > 1)
          rejection_message("WKT_PARTON: requested cut numbers not sampled (trials)", w.ipowgc(1));
        return;
      }
      wkt_samprb(pogcms.ecm, ps.ip, ps.iint, ps.jint, ps.kint);
      w.ipowgc(1) += 1;
      ps.mspom = ps.iint;
      ps.msreg = ps.jint;
      ps.mhpom = ps.kint;
      ps.mhdir = 0;
      if (ps.mspom >= w.iswcut(1) && ps.msreg >= w.iswcut(2) && ps.mhpom >= w.iswcut(3)) break;
    }
    w.hswght(1) = 1.0 / w.ipowgc(1);
    switch (pomdls.iswmdl(15)) {
    case 0:
      ps.mhpom = 0;
      if (ps.msreg > 0) {
        ps.mspom = 0;
        ps.msreg = 1;
      } else {
        ps.mspom = 1;
        ps.msreg = 0;
      }
      break;
    case 1:
      if (ps.mhpom >= 1) {
        ps.mhpom = 1;
        ps.mspom = 0;
        ps.msreg = 0;
      } else if (ps.mspom >= 1) {
        ps.mspom = 1;
        ps.msreg = 0;
      } else {
        ps.msreg = 1;
      }
      break;
    case 2:
      if (ps.mhpom > 1) ps.mhpom = 1;
      break;
    case 3:
      if (ps.mspom > 1) ps.mspom = 1;
      break;
    default: break;
    }
  } else {
    ps.mhpom = 1;
    ps.mspom = 0;
    ps.msreg = 0;
    ps.mhdir = 0;
    w.hswght(1) = 1.0;
  }
  ps.isps += ps.mspom;
  ps.ihps += ps.mhpom;
  ps.isrs += ps.msreg;
  if (talk() && deb() > 4)
    rt::write(poinou.lo, "(1X,A,I10,6I4)", "WKT_PARTON: EV,SP,SR,HP,HD,ET,EL", d.kevent, ps.mspom,
              ps.msreg, ps.mhpom, ps.mhdir, 0, 0);
  ps.itry2 = 1;
  for (;;) {
    d.khdir = ps.mhdir;
    d.kspom = ps.mspom;
    d.khpom = ps.mhpom;
    d.ksreg = ps.msreg;
    d.ksloo = 0;
    d.kstrg = 0;
    wkt_stdpar(jm1, jm2, 1, ps.mspom, ps.msreg, ps.mhpom, ps.mhdir, irej);
    if (irej != 0) {
      if (irej != 50 && deb() > 1)
        rejection_message("WKT_PARTON: rejection by WKT_STDPAR", ps.itry2);
      return;
    }
    poprcs.idnodf = ps.mhpom >= 1 ? 3 : (ps.mspom >= 1 ? 2 : 1);
    const Stage s = string_stage(19, true, p1, p2, jm1, jm2, irej);
    if (s == Stage::done) return;
    if (s == Stage::accepted) {
      ps.ispa += d.kspom;
      ps.ihpa += d.khpom;
      ps.isra += d.ksreg;
      ps.ista += d.kstrg;
      ps.isla += d.ksloo;
      return;
    }
  }
}

void elastic(int iproc, int jm1, int jm2, int& irej) {
  if (talk() && deb() > 4)
    rt::write(poinou.lo, "(1X,A,I10,I3)", "WKT_PARTON: ela./q-ela.sca:(EV,IPROC)", podebg.kevent,
              iproc);
  const bool wrap = top_level_sub_collision();
  if (wrap) wkt_dfwrap(1, jm1, jm2);
  wkt_qelast(iproc, jm1, jm2, irej);
  if (irej == 0) {
    if (wrap) wkt_dfwrap(2, jm1, jm2);
    wkt_string(1, irej);
    if (irej != 0 && irej != 50) poloop.ifail(30) += 1;
    return;
  }
  if (wrap) wkt_dfwrap(-2, jm1, jm2);
  if (deb() > 1) rejection_message("WKT_PARTON: rejection by WKT_QELAST", irej);
}

void double_pomeron(int jm1, int jm2, const double* p1, const double* p2, int& irej) {
  ps.msoft = ps.mhard = 0;
  if (talk() && deb() > 4)
    rt::write(poinou.lo, "(1X,A,I10)", "WKT_PARTON: EV,double-pomeron scattering", podebg.kevent);
  ps.idps += 1;
  ps.itry2 = 1;
  for (;;) {
    wkt_cdiff(jm1, jm2, ps.msoft, ps.mhard, 1, irej);
    if (irej != 0) {
      if (deb() > 1) rejection_message("WKT_PARTON: rejection by WKT_CDIFF", irej);
      return;
    }
    const Stage s = string_stage(9, false, p1, p2, jm1, jm2, irej);
    if (s == Stage::done) return;
    if (s == Stage::accepted) {
      ps.idpa += 1;
      return;
    }
  }
}

void diffraction(int iproc, int jm1, int jm2, const double* p1, const double* p2, int& irej) {
  ps.msoft = ps.mhard = 0;
  if (talk() && deb() > 4)
    rt::write(poinou.lo, "(1X,A,I10,2I3)", "WKT_PARTON: EV,diffraction", podebg.kevent, ps.ipar1,
              ps.ipar2);
  int* sampled[3] = {&ps.id1s, &ps.id2s, &ps.id3s};
  int* accepted[3] = {&ps.id1a, &ps.id2a, &ps.id3a};
  *sampled[iproc - 5] += 1;
  ps.itry2 = 1;
  for (;;) {
    ps.ipar1 = ps.ipar2 = 1;
    if (iproc == 5) ps.ipar2 = 0;
    if (iproc == 6) ps.ipar1 = 0;
    ps.sprob = 1.0;
    const bool wrap = top_level_sub_collision();
    if (wrap) wkt_dfwrap(1, jm1, jm2);
    wkt_difdis(ps.ipar1, ps.ipar2, jm1, jm2, ps.sprob, 0, ps.msoft, ps.mhard, irej);
    if (irej != 0) {
      if (wrap) wkt_dfwrap(-2, jm1, jm2);
      if (deb() > 1) rejection_message("WKT_PARTON: rejection by WKT_DIFDIS", irej);
      return;
    }
    if (wrap) wkt_dfwrap(2, jm1, jm2);
    const Stage s = string_stage(9, false, p1, p2, jm1, jm2, irej);
    if (s == Stage::done) return;
    if (s == Stage::accepted) {
      *accepted[iproc - 5] += 1;
      return;
    }
  }
}

void direct(int jm1, int jm2, const double* p1, const double* p2, int& irej) {
  auto& d = podebg;
  ps.msreg = ps.mspom = ps.mhpom = 0;
  ps.mhdir = 1;
  if (talk() && deb() > 4)
    rt::write(poinou.lo, "(1X,A,I10)", "WKT_PARTON: EV,direct proc", d.kevent);
  ps.idis += ps.mhdir;
  ps.itry2 = 1;
  for (;;) {
    d.kspom = ps.mspom;
    d.khpom = ps.mhpom;
    d.ksreg = ps.msreg;
    d.khdir = 4;
    wkt_stdpar(jm1, jm2, 1, ps.mspom, ps.msreg, ps.mhpom, ps.mhdir, irej);
    if (irej != 0) {
      if (irej != 50 && deb() > 1)
        rejection_message("WKT_PARTON: rejection by WKT_STDPAR", ps.itry2);
      return;
    }
    poprcs.idnodf = 4;
    const Stage s = string_stage(9, false, p1, p2, jm1, jm2, irej);
    if (s == Stage::done) return;
    if (s == Stage::accepted) {
      ps.idia += ps.mhdir;
      return;
    }
  }
}

bool photon_side() { return pogcms.ifpap(1) == 22 || pogcms.ifpap(2) == 22; }

void initialise() {
  int i0 = 0, j0 = 0, k0 = 0, irej = 0;
  wkt_samprb(pogcms.ecm, -1, i0, j0, k0);
  int a = 0, b = 0, c = 0;
  wkt_stdpar(-1, 0, 0, a, b, c, 0, irej);
  wkt_seafla(-1, i0, j0, 0.0);
  if (photon_side()) wkt_qelast(-1, 1, 2, irej);
  ps = PartonState();
  wkt_string(-1, irej);
  int d1 = 0, d2 = 0;
  wkt_difdis(d1, d2, 0, 0, 0.0, -1, a, b, irej);
}

void statistics() {
  int i0 = 0, j0 = 0, k0 = 0, irej = 0;
  if (pomdls.iswmdl(2) != 0) wkt_samprb(pogcms.ecm, -2, i0, j0, k0);
  if (deb() >= 0 && talk()) {
    const int lo = poinou.lo;
    rt::write(lo, "(/1X,A,/1X,A)", "WKT_PARTON: internal statistics on parton configurations",
              std::string(56, '-'));
    rt::write(lo, "(1X,A)", "process          sampled      accepted");
    struct Row {
      const char* label;
      int s, a;
    };
    const Row rows[10] = {{"soft pom.", ps.isps, ps.ispa}, {"hard pom.", ps.ihps, ps.ihpa},
                          {"soft reg.", ps.isrs, ps.isra}, {"enh. tri.", ps.ists, ps.ista},
                          {"enh. loo.", ps.isls, ps.isla}, {"diff.pa1.", ps.id1s, ps.id1a},
                          {"diff.pa2.", ps.id2s, ps.id2a}, {"doub.dif.", ps.id3s, ps.id3a},
                          {"doub.pom.", ps.idps, ps.idpa}, {"dir.phot.", ps.idis, ps.idia}};
    for (const Row& r : rows) rt::write(lo, "(1X,A9,2I12)", r.label, r.s, r.a);
    rt::write(lo, "(1X)");
  }
  int a = 0, b = 0, c = 0;
  wkt_stdpar(-2, 0, 0, a, b, c, 0, irej);
  if (photon_side()) wkt_qelast(-2, 1, 2, irej);
  wkt_string(-2, irej);
  int d1 = 0, d2 = 0;
  wkt_difdis(d1, d2, 0, 0, 0.0, -2, a, b, irej);
  wkt_seafla(-2, i0, j0, 0.0);
}
} // namespace

void wkt_parton(int iproc, int jm1, int jm2, const double* p1, const double* p2, int& irej) {
  irej = 0;
  reset_counters();
  ps.check_retries = 0;
  switch (iproc) {
  case 1: non_diffractive(jm1, jm2, p1, p2, irej); break;
  case 2:
  case 3: elastic(iproc, jm1, jm2, irej); break;
  case 4: double_pomeron(jm1, jm2, p1, p2, irej); break;
  case 5:
  case 6:
  case 7: diffraction(iproc, jm1, jm2, p1, p2, irej); break;
  case 8: direct(jm1, jm2, p1, p2, irej); break;
  case -1: initialise(); break;
  case -2: statistics(); break;
  default:
    if (talk()) rt::write(poinou.lo, "(1X,A,I6)", "PARTON:ERROR: unknown process ID ", iproc);
    wkt_fatal("WKT_PARTON: unknown process type " + std::to_string(iproc));
  }
}

} // namespace voran
