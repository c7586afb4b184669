// The generator's event entry: initialisation for a pair of beams, one event (process choice,
// parton level, consistency check, with fixed retry rules and counters per process and graph
// type), and the run summary with the sampled and accepted cross sections.
#include <cmath>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// Restarts of one event after failed conservation checks: the check counts its failures towards
// the run's limit only at non-negative debug levels, so the restarts need a bound of their own.
constexpr int kMaxCheckRestarts = 1000;

struct EventState {
  rt::Vec<int, 10> iprsam{}, ipracc{}, ienacc{};
  int isps = 0, ispa = 0, ihps = 0, ihpa = 0, isrs = 0, isra = 0;
  int ists = 0, ista = 0, isls = 0, isla = 0, idps = 0, idpa = 0;
  rt::Vec<int, 4> idns{}, idna{};
  int kevgen = 0;
  double ecmsum = 0;
  double wg = 0;
  int itry1 = 0, itry2 = 0;
  int jm1 = 0, jm2 = 0;
  double fac1 = 0, fac2 = 0;
};
EventState es;

bool talk() { return poinou.lpri > 4; }

void progress_line() {
  rt::write(poinou.lo, "(1X,A,2I12)", "call to WKT_EVENT no", podebg.kevent, podebg.kaccep);
}

void initialise(double* p1, double* p2, double* fac, int& irej) {
  const int lo = poinou.lo;
  if (talk())
    rt::write(lo, "(/1X,A,/1X,A,/1X,A)", std::string(55, '='),
              "  ------- initialization of event generation --------", std::string(55, '='));
  wkt_setmdl(0, 0, -2);
  wkt_fitpar(1);
  wkt_rejsta(-1);
  wkt_eveini(1, p1, p2, es.jm1, es.jm2);
  wkt_mcini();
  int iproc = -1;
  const auto& g = pogcms;
  wkt_sampro(1, g.ifpap(1), g.ifpap(2), g.ecm, g.pvirt(1), g.pvirt(2), 0.0, iproc);
  wkt_parton(-1, 0, 0, p1, p2, irej);
  irej = 0;
  const int jm1 = es.jm1, jm2 = es.jm2;
  const double wg = es.wg;
  es = EventState();
  es.jm1 = jm1;
  es.jm2 = jm2;
  es.wg = wg;
  podebg.kaccep = 0;
  podebg.kevent = 0;
  *fac = powght.siggen(4);
}

// Graph counts of the current parton-level attempt added to the sums of one kind.
void add_graphs(int& sp, int& hp, int& sr, int& st, int& sl, int& dp) {
  const auto& d = podebg;
  sp += d.kspom;
  hp += d.khpom;
  sr += d.ksreg;
  st += d.kstrg + d.khtrg;
  sl += d.ksloo + d.khloo;
  dp += d.ksdpo + d.khdpo;
}

void accept_event() {
  auto& d = podebg;
  auto& w = powght;
  const int lo = poinou.lo;
  const int iproce = poprcs.iproce;
  es.ipracc(iproce) += 1;
  add_graphs(es.ispa, es.ihpa, es.isra, es.ista, es.isla, es.idpa);
  if (poprcs.idifr1 + poprcs.idifr2 == 0 && d.khdir > 0) es.idna(d.khdir) += 1;
  for (int i = 1; i <= porecu.ipoix2; ++i) es.ienacc(porecu.ipores(i)) += 1;
  d.kaccep += 1;
  if (d.ideb(68) == 1 && d.kaccep % 50 == 0 && talk()) progress_line();
  const int list = d.ideb(67);
  if (list >= 26)
    wkt_prevnt(2);
  else if (list >= 21)
    wkt_prevnt(1);
  else if (list >= 16)
    wkt_prevnt(0);
  else if (list >= 10)
    wkt_prevnt(-1);
  for (int i = 1; i <= 10; ++i)
    if (w.ipowgc(i) > 0) w.hswght(0) *= w.hswght(i);
  if (w.ivwght(1) == 1) {
    es.wg = w.hswght(0);
    if (es.wg > 1.01) {
      if (w.evwght(1) < 1.01 && talk()) {
        rt::write(lo, "(1X,A,2I10,1PE12.3)", "WKT_EVENT: cross section weight > 1", d.kevent,
                  d.kaccep, es.wg);
        rt::write(lo, "(1X,A,1P3E12.3)", "SIGCUR,SIGMAX,EVWGHT(1):", w.siggen(3), w.siggen(4),
                  w.evwght(1));
      }
      w.evwght(1) = es.wg;
      w.hswght(0) = 1.0;
    } else {
      w.evwght(1) = 1.0;
    }
  }
  w.siggen(3) *= w.hswght(0);
  es.ecmsum += pogcms.ecm;
  w.siggen(2) = d.kaccep * w.siggen(4) / d.kevent;
}

void one_event(int nev, double* p1, double* p2, double* fac, int& irej) {
  auto& d = podebg;
  auto& w = powght;
  auto& pr = poprcs;
  const auto& g = pogcms;
  const int lo = poinou.lo;
  // E1
  pomdls.ipamdl(13) = nev == 3 ? 1 : 0;
  d.kevent += 1;
  wkt_trace(0, 0, 0);
  if (d.ideb(68) > 1 && (d.kevent % 50 == 0 || (d.ideb(68) != 2 && talk()))) progress_line();
  // E2
  wkt_eveini(0, p1, p2, es.jm1, es.jm2);
  *fac = w.siggen(3);
  // E3
  if (nev == 1) {
    if (!(w.siggen(4) > 0.0)) {
      if (talk())
        rt::write(lo, "(1X,A)", "WKT_EVENT:ERROR: no maximum cross section, initialise first");
      wkt_fatal("WKT_EVENT: no maximum cross section (NEV -1 must come first)");
    }
    double s = w.siggen(3);
    if (w.ivwght(1) == 1) s *= w.evwght(1);
    es.wg = s / w.siggen(4);
    if (dt_rndm(0.0) > es.wg) {
      irej = 1;
      if (d.ideb(68) >= 6) {
        if (talk())
          rt::write(lo, "(1X,A,A,/1X,2I10,1P3E12.3)", "WKT_EVENT: rejection due to cross section",
                    " (CALL/ACC/EVWGHT(1)/SIG/SIGMAX)", d.kevent, d.kaccep, w.evwght(1),
                    w.siggen(3), w.siggen(4));
        wkt_prevnt(-1);
      }
      return;
    }
  }
  // E4
  es.kevgen += 1;
  es.itry1 = 1;
  w.hswght(0) = es.wg > 1.0 ? es.wg : 1.0;
  w.siggen(1) = es.kevgen * w.siggen(4) / d.kevent;
  int check_restarts = 0;
  for (;;) {
    // E5: process choice.
    pr.iproce = 0;
    wkt_sampro(1, g.ifpap(1), g.ifpap(2), g.ecm, g.pvirt(1), g.pvirt(2), 1.0, pr.iproce);
    if (pr.iproce == 0) {
      if (talk() && d.ideb(68) > 3)
        rt::write(lo, "(1X,A,A,I10,1PE12.4)", "WKT_EVENT: ", "rejection by WKT_SAMPRO (call,Ecm)",
                  d.kevent, g.ecm);
      irej = 50;
      return;
    }
    es.iprsam(pr.iproce) += 1;
    es.itry2 = 1;
    bool restart = false;
    while (!restart) {
      // E6: parton level.
      wkt_parton(pr.iproce, es.jm1, es.jm2, p1, p2, irej);
      add_graphs(es.isps, es.ihps, es.isrs, es.ists, es.isls, es.idps);
      if (pr.idifr1 + pr.idifr2 + pr.iddpom == 0 && d.khdir > 0) es.idns(d.khdir) += 1;
      // E7: check and accept.
      if (irej == 0) {
        if (d.ideb(68) >= -5) wkt_check(-1, irej);
        if (irej == 0) {
          accept_event();
          return;
        }
        if (++check_restarts > kMaxCheckRestarts) {
          if (talk())
            rt::write(lo, "(1X,A,I6)",
                      "WKT_EVENT:ERROR: conservation check failed on every attempt, restarts",
                      check_restarts - 1);
          wkt_fatal("WKT_EVENT: conservation check failed on every attempt of the event");
        }
        es.itry1 += 1;
        wkt_eveini(2, p1, p2, es.jm1, es.jm2);
        break;
      }
      // E8: rejection rules.
      if (d.ideb(68) > 3) {
        if (talk())
          rt::write(lo, "(/1X,A,2I5)", "WKT_EVENT: rejection by WKT_PARTON", es.itry2, irej);
        wkt_prevnt(-1);
      }
      if (irej == 50) {
        if (nev == 1) return;
        poloop.ifail(1) += 1;
        if (es.itry1 > 5 || pomdls.iswmdl(2) == 0) return;
        restart = true;
      } else {
        poloop.ifail(1) += 1;
        if (es.itry1 > 5) return;
        if (irej <= 4) {
          if (es.itry2 > 4) {
            restart = true;
          } else {
            es.itry2 += 1;
            wkt_eveini(2, p1, p2, es.jm1, es.jm2);
          }
        } else {
          if (pomdls.iswmdl(2) == 0) return;
          restart = true;
        }
      }
      if (restart) {
        // R1: a new process type is drawn.
        es.itry1 += 1;
        wkt_eveini(2, p1, p2, es.jm1, es.jm2);
      }
    }
  }
}

void summary(double* p1, double* p2, double* fac) {
  const auto& d = podebg;
  const auto& w = powght;
  const auto& g = pogcms;
  const int lo = poinou.lo;
  const bool out = talk();
  if (out) {
    rt::write(lo, "(/1X,A,/1X,A,/1X,A,/)", std::string(52, '='),
              "  --------- summary of event generation ----------", std::string(52, '='));
    rt::write(lo, "(1X,A,3I12)", "called,generated,accepted events:", d.kevent, es.kevgen,
              d.kaccep);
    rt::write(lo, "(1X,A,F12.1)", "average CMS energy:", es.ecmsum / (d.kaccep > 1 ? d.kaccep : 1));
  }
  auto closing = [&] {
    if (out)
      rt::write(lo, "(/1X,A,/1X,A,/1X,A,/)", std::string(54, '='),
                "   ------- end of event generation summary --------", std::string(54, '='));
  };
  if (d.kaccep < 1) {
    if (out) rt::write(lo, "(/1X,A,I4,/)", "no output of statistics", d.kevent);
    closing();
    return;
  }
  es.fac1 = w.siggen(4) / d.kevent;
  es.fac2 = *fac / d.kaccep;
  const double f1 = es.fac1, f2 = es.fac2;
  if (out) {
    rt::write(lo, "(/1X,A,/1X,A)", "WKT_EVENT: generated and accepted events",
              std::string(40, '-'));
    rt::write(lo, "(1X,A)", "process, sampled, accepted, cross section (internal/external)");
    struct Row {
      const char* label;
      int s, a;
    };
    const Row rows[17] = {{"non.diff.", es.iprsam(1), es.ipracc(1)},
                          {"elas sca.", es.iprsam(2), es.ipracc(2)},
                          {"qela sca.", es.iprsam(3), es.ipracc(3)},
                          {"doub.pom.", es.iprsam(4), es.ipracc(4)},
                          {"diff.par1", es.iprsam(5), es.ipracc(5)},
                          {"diff.par2", es.iprsam(6), es.ipracc(6)},
                          {"doub.dif.", es.iprsam(7), es.ipracc(7)},
                          {"dir all  ", es.iprsam(8), es.ipracc(8)},
                          {"dir X res", es.idns(1), es.idna(1)},
                          {"res X dir", es.idns(2), es.idna(2)},
                          {"dir X dir", es.idns(3), es.idna(3)},
                          {"soft pom.", es.isps, es.ispa},
                          {"hard pom.", es.ihps, es.ihpa},
                          {"soft reg.", es.isrs, es.isra},
                          {"enh. trg.", es.ists, es.ista},
                          {"enh. log.", es.isls, es.isla},
                          {"doub.pom.", es.idps, es.idpa}};
    for (const Row& r : rows)
      rt::write(lo, "(3X,A9,2I12,1P2E12.3)", r.label, r.s, r.a, r.a * f1, r.a * f2);
    if (pomdls.iswmdl(14) > 0) {
      rt::write(lo, "(/1X,A,I3)", "recursive pomeron splitting:", pomdls.iswmdl(14));
      rt::write(lo, "(5X,A,I12)", "1->2pom-cut :", es.ienacc(8));
      rt::write(lo, "(5X,A,I12)", "1->doub-pom :", es.ienacc(4));
      rt::write(lo, "(5X,A,I12)", "1->diff-dis1:", es.ienacc(5));
      rt::write(lo, "(5X,A,I12)", "1->diff-dis2:", es.ienacc(6));
      rt::write(lo, "(5X,A,I12)", "1->doub-diff:", es.ienacc(7));
    }
    rt::write(lo, "(/1X,A,1PE12.3)", " sampled cross section (mb)", w.siggen(1));
    rt::write(lo, "(/1X,A,1PE12.3,/)", "accepted cross section (mb)", w.siggen(2));
  }
  wkt_rejsta(-2);
  int iproc = -2, irej = 0;
  wkt_sampro(1, g.ifpap(1), g.ifpap(2), g.ecm, g.pvirt(1), g.pvirt(2), 0.0, iproc);
  wkt_parton(-2, 0, 0, p1, p2, irej);
  if (out) {
    rt::write(lo, "(/1X,A,//1X,A)", "WKT_EVENT: statistics of hard scattering processes",
              std::string(50, '-'));
    const auto& h = pohrcs;
    for (int k = 1; k <= 4; ++k) {
      if (h.mh_tried(0, k) <= 0) continue;
      rt::write(lo, "(/5X,A,I3)", "process (accepted,x-section internal/external) for IP:", k);
      for (int m = 0; m <= 16; ++m)
        rt::write(lo, "(1X,I3,1X,A,2I12,1P2E12.3)", m, pohpro.proc(m), h.mh_tried(m, k),
                  h.mh_acc_1(m, k), h.mh_acc_1(m, k) * f1, h.mh_acc_2(m, k) * f2);
    }
  }
  closing();
}

bool has_nan(const double* p) {
  for (int i = 0; i < 4; ++i)
    if (std::isnan(p[i])) return true;
  return false;
}
} // namespace

void wkt_event(int nev, double* p1, double* p2, double* fac, int& irej) {
  irej = 0;
  if (nev == 0 || nev < -2) {
    if (talk()) rt::write(poinou.lo, "(1X,A,I7)", "WKT_EVENT:ERROR: unsupported NEV", nev);
    return;
  }
  if (nev == -2) {
    summary(p1, p2, fac);
    return;
  }
  if (has_nan(p1) || has_nan(p2)) {
    if (talk())
      rt::write(poinou.lo, "(1X,A,I7)",
                "WKT_EVENT:ERROR: momentum of a colliding particle is NaN, NEV", nev);
    wkt_fatal("WKT_EVENT: momentum of a colliding particle is not a number");
  }
  if (nev == -1)
    initialise(p1, p2, fac, irej);
  else
    one_event(nev, p1, p2, fac, irej);
}

} // namespace voran
