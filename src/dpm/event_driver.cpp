// The hadronic part of a dual-parton-model event and its small steps: the attempt loop over
// Glauber configuration, nucleons, partons and chains, the centrality test, the copy of the
// interacting nucleons into the nucleon-nucleon c.m. frame and the final boost into the
// laboratory.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dpm/dpm_events.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglif.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Every ninth failed attempt ends the event.
constexpr int kAttemptsPerEvent = 10;
// New configurations drawn for one attempt because the centrality test or a diffraction
// request (one collision) refused the last one; past this the request cannot be met.
constexpr int kMaxResamplings = 100000;

// The configuration of the last Glauber sampling, reused by the attempts of the same event.
struct LastSampling {
  int nevent = 0, ip = 0, it = 0, index = 0;
  double energy = 0;
};
LastSampling last;

void rejection_line(const char* what) {
  if (dtqvza.lpri > 4 && dtflg1.ioulev(1) > 0) rt::write_l(dtqvza.lout, what);
}

// The low-energy treatment as one hadron-nucleon collision: below ehadth when it is given, else
// with a probability falling linearly from one at ehadlo to zero at ehadhi.
bool low_energy_treatment() {
  const Hnthre& h = hnthre;
  const double e = dtltra.eproj;
  if (e > h.ehadhi) return false;
  if (h.ehadth >= 0.0) return e <= h.ehadth;
  const double width = h.ehadhi - h.ehadlo;
  // A band of no width is a sharp threshold at ehadlo.
  const double frac = width > 0.0 ? (e - h.ehadlo) / width : (e < h.ehadlo ? 0.0 : 1.0);
  return dt_rndm(frac) > frac;
}

} // namespace

void dt_kkevnt(int kkmat, int& irej) {
  irej = 0;
  Dtprta& s = dtprta;
  Dtglcp& g = dtglcp;
  ++dtsta1.icrequ;
  for (int nc = 1;; ++nc) {
    ++dtsta1.icsamp;
    if (nc % kAttemptsPerEvent == 0) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,'KKEVNT: event ',I8,' rejected!')", dtevt1.nevhkk);
      irej = 1;
      return;
    }
    dt_evtini();
    const int index = dtmodl.mcgene == 4 ? 1 : s.ijproj;
    int nn = g.nwtsam, np = g.nwasam, nt = g.nwbsam;
    for (int resample = 0;; ++resample) {
      if (resample > kMaxResamplings)
        flabrt("DT_KKEVNT", "NO GLAUBER CONFIGURATION MEETS THE CENTRALITY OR DIFFRACTION REQUEST");
      if (dtevt1.nevhkk != last.nevent || dtimpa.icentr > 0 || s.ip != last.ip || s.it != last.it ||
          index != last.index || std::abs(dtltra.eproj - last.energy) > 1.0e-10) {
        dt_glaube(s.ip, s.it, index, g.bimpac, nn, np, nt, dtglif.jssh.data(), dtglif.jtsh.data(),
                  kkmat);
        g.nwtsam = nn;
        g.nwasam = np;
        g.nwbsam = nt;
        last = {dtevt1.nevhkk, s.ip, s.it, index, dtltra.eproj};
      }
      // The diffractive channels need exactly one collision of a hadron projectile.
      if ((std::abs(dtflg3.isingd) > 1 || std::abs(dtflg3.idoubd) > 1) && s.ip == 1 && nn != 1) {
        last.nevent = 0;
        continue;
      }
      if (dtimpa.icentr > 0) {
        int iback = 0;
        dt_chkcen(s.ip, s.it, np, nt, iback);
        if (iback > 0) continue;
      }
      break;
    }
    dt_ininuc(s.ijproj, s.ip, s.ipz, dtnuco.pkoo.data(), dtglif.jssh.data(), 1);
    dt_ininuc(s.ijtarg, s.it, s.itz, dtnuco.tkoo.data(), dtglif.jtsh.data(),
              hnthre.ehadth >= dtltra.eproj ? 3 : 2);
    const int mc = dtmodl.mcgene;
    int irej1 = 0;
    if (mc != 3 && mc != 4) {
      if (low_energy_treatment()) {
        if (s.ip == 1) {
          dt_hadcol(s.ijproj, dtltra.pproj, hnthre.idxta, irej1);
          if (irej1 > 0) continue;
          return;
        }
        if (dtqvza.lpri > 4)
          rt::write(dtqvza.lout, "(1X,A,I3,A,I3,A,/,11X,A,F5.1,A,F3.1,A)",
                    "KKEVNT:   warning! interaction of proj. (m=", s.ip, ") with target (m=", s.it,
                    ")", "at E_lab=", dtltra.eproj, "GeV (threshold-energy: ", hnthre.ehadth,
                    "GeV) cannot be handled");
      }
      dt_splptn(nn);
      dt_nuc2cm();
      dt_getptn(s.ip, nn, dtsta3.ncsy, irej1);
      if (irej1 != 0) continue;
    }
    switch (mc) {
    case 1:
      dt_eventa(s.ijproj, s.ip, s.it, dtsta3.ncsy, irej1);
      if (irej1 != 0) {
        rejection_line("rejected 1 in KKEVNT");
        continue;
      }
      break;
    case 2:
      dt_eventb(dtsta3.ncsy, irej1);
      if (irej1 != 0) {
        rejection_line("rejected 2 in KKEVNT");
        continue;
      }
      break;
    case 3: flabrt("DT_KKEVNT", " This version does not contain LEPTO !");
    case 4:
      dt_eventd(irej1);
      if (irej1 != 0) {
        rejection_line("rejected 4 in KKEVNT");
        continue;
      }
      break;
    default:
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,I4,A)", "KKEVNT:   warning! event-generator", mc,
                  " not available - program stopped");
      flabrt("DT_KKEVNT", "EVENT GENERATOR OF MCGENE NOT AVAILABLE");
    }
    return;
  }
}

void dt_kkevnt_reset() { last = LastSampling(); }

void dt_chkcen(int ip, int it, int np, int nt, int& iback) {
  ++dtsta1.iccpro;
  const bool second = dtimpa.icentr == 2;
  bool reject = false;
  if (ip < it) {
    if (ip <= 8)
      reject = np < ip - 1;
    else if (ip <= 16)
      reject = np < ip - 2;
    else if (ip <= 31)
      reject = np < ip - 3;
    else if (second)
      reject = np < (ip == 32 ? ip - 3 : ip - 5);
    else
      reject = it <= 150 ? np < ip - 1 : np < ip;
  } else if (ip == it) {
    if (ip == 32)
      reject = np <= 21 || nt <= 21;
    else
      reject = np < ip - (second ? ip / 8 : ip / 4);
  } else if (ip - it <= 2) {
    reject = np < ip - ip / 8;
  }
  iback = reject ? 1 : 0;
}

void dt_nuc2cm() {
  Dtevt1& r = dtevt1;
  Dtglcp& g = dtglcp;
  Dtsta3& c = dtsta3;
  g.nwtacc = g.nwaacc = g.nwbacc = 0;
  c.icwp = c.icwt = 0;
  dtevt2.npoint(1) = r.nhkk + 1;
  const int n0 = r.nhkk;
  for (int i = 1; i <= n0; ++i) {
    const int st = r.isthkk(i);
    if (st != 11 && st != 12) continue;
    if (st == 11)
      ++g.nwaacc;
    else
      ++g.nwbacc;
    double px = 0, py = 0, pz = 0, pe = 0;
    if (r.phkk(4, i) > 0.0) {
      dt_ltrans(r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i), px, py, pz, pe,
                dtevt2.idbam(i), st - 9);
    } else {
      // A photon projectile has no energy of its own in its rest frame.
      px = dtgpro.pgamm(1);
      py = dtgpro.pgamm(2);
      pz = dtgpro.pgamm(3);
      pe = dtgpro.pgamm(4);
    }
    dt_evtput(st - 2, r.idhkk(i), i, 0, px, py, pz, pe, 0, 0, 0);
    if (st == 11)
      ++c.icwp;
    else
      ++c.icwt;
  }
  dtsta1.icdpr += c.icwp;
  dtsta1.icdta += c.icwt;
  g.nwtacc = std::max(g.nwaacc, g.nwbacc);
  if (c.icwp == 0 || c.icwt == 0) {
    dt_evtout(4);
    flabrt("DT_NUC2CM", "NO INTERACTING PROJECTILE OR TARGET NUCLEON IN THE EVENT");
  }
}

void dt_lt2lab() {
  Dtevt1& r = dtevt1;
  const int first = dtevt2.npoint(4);
  if (first == 0) return;
  for (int i = first; i <= r.nhkk; ++i) {
    const int st = r.isthkk(i);
    if (std::abs(st) != 1 && st != 1000 && st != 1001) continue;
    double pz = 0, pe = 0;
    dt_ltnuc(r.phkk(3, i), r.phkk(4, i), pz, pe, -3);
    r.phkk(3, i) = pz;
    r.phkk(4, i) = pe;
  }
}

} // namespace voran
