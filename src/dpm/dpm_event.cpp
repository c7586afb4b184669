// One event of the dual-parton-model generator, up to four attempts. The event entry dt_kkinc
// (dt_kkinc.cpp) calls it.
#include <cmath>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxAttempts = 4;
// The residual-nucleus step is repeated when the de-excitation asks for it; a nucleus that
// never settles fails the attempt after this many repetitions.
constexpr int kMaxResidualRepeats = 100;

// Final particles (status +-1, not nuclei) above 0.6 of the c.m. energy fail the attempt with a
// probability rising from zero to one over 0.2 eproj; above 0.7 always.
bool energy_check_fails() {
  const Dtevt1& r = dtevt1;
  const double u = dtltra.umo;
  bool failed = false;
  for (int i = 1; i <= r.nhkk; ++i) {
    if (std::abs(r.isthkk(i)) != 1 || r.idhkk(i) == 80000) continue;
    const double e = r.phkk(4, i);
    if (std::abs(e) > 0.7 * u) {
      failed = true;
    } else if (std::abs(e) > 0.6 * u) {
      if (dt_rndm(e) < 5.0 * (e - 0.6 * u) / dtltra.eproj) failed = true;
    }
  }
  return failed;
}

void rejection_line(const char* what) {
  if (dtqvza.lpri > 4 && dtflg1.ioulev(1) > 0) rt::write_l(dtqvza.lout, what);
}

} // namespace

void dpm_event(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
               int& irej) {
  static int nloop = 0;
  irej = 0;
  for (int attempt = 1;; ++attempt) {
    if (dtvare.varehi != 0.0 || dtglgp.ioglb == 100) {
      double e = epn, p = 0.0, ecm = 0.0;
      dt_ltini(idp, 1, e, p, ecm, 1);
    }
    if (epn > dtltra.eproj) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(A,E9.3,2A,E9.3,A)", " Requested energy (", epn, "GeV) exceeds",
                  " initialization energy (", dtltra.eproj, "GeV) !");
      flabrt("DT_KKINC", "REQUESTED ENERGY EXCEEDS THE INITIALIZATION ENERGY");
    }
    Dtprta& s = dtprta;
    s.ip = npmass;
    s.ipz = npchar;
    s.it = ntmass;
    s.itz = ntchar;
    s.ijproj = idp;
    s.ibproj = dtpart.iibar(idp);
    dt_nclpot(s.ipz, s.ip, s.itz, s.it, 0.0, 0.0, 0);
    dt_resncl(epn, nloop, 1);
    int irej1 = 0;
    dt_kkevnt(kkmat, irej1);
    if (irej1 >= 1) {
      rejection_line("rejected 1 in KKINC");
      irej = 1;
      return;
    }
    bool failed = false;
    if (npmass > 1 || ntmass > 1) {
      bool lfzc = false;
      dt_fozoca(lfzc, irej1);
      if (irej1 >= 1) {
        rejection_line("rejected 2 in KKINC");
        irej = 1;
        return;
      }
      dt_scn4ba();
      if (dtimpa.icentr != -100) {
        // Inside the transport the residual nuclei are always completed, so that their
        // masses and excitations reach the transport rather than a global closure.
        const bool complete = lfzc || dtflg1.itrspt == 1;
        for (int repeat = 0;; ++repeat) {
          dt_resncl(epn, nloop, 2);
          if (!complete) break;
          dt_ficonf(s.ijproj, s.ip, s.ipz, s.it, s.itz, nloop, irej1);
          if (irej1 == 1 || (irej1 > 1 && repeat + 1 >= kMaxResidualRepeats)) {
            failed = true;
            break;
          }
          if (irej1 <= 0) break;
        }
      }
    }
    if (!failed) failed = energy_check_fails();
    if (!failed) {
      double plab = 0.0;
      int iflag = 2;
      const double what[6] = {};
      dt_beampr(what, plab, iflag);
      if (dtflg1.iframe == 1 && iflag == -1) dt_lt2lab();
      // Inside the transport the neutral pions are left to it: their photons would follow the
      // residual nuclei in the record.
      if (dtfrpa.ipi0 == 1 && dtflg1.itrspt != 1) dt_decpi0();
      return;
    }
    if (attempt >= kMaxAttempts) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,'KKINC: event ',I8,' rejected!')", dtevt1.nevhkk);
      irej = 1;
      return;
    }
  }
}

} // namespace voran
