// A low-energy hadron-nucleus event as one hadron-nucleon collision of the low-energy model on
// one target nucleon: final states that would leave a nucleon below the target's Fermi momentum
// or a meson inside its potential are drawn again; an accepted one is written into the event
// record in the nucleon-nucleon c.m. frame.
#include <cmath>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtcapa.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxFinalStates = 100;
bool first_call = true; // the first-call messages, once per run

// A particle of index id and total energy e (target rest frame) may leave the target: nucleons
// above their mass plus the Fermi momentum, mesons and antibaryons above the potential.
bool escapes(int id, double e, double m) {
  const Dtnpot& np = dtnpot;
  if (id == 1 && !(e > m + np.pfermp(2))) return false;
  if (id == 8 && !(e > m + np.pfermn(2))) return false;
  if (dtpart.iibar(id) != 1 && !(e > m + np.epot(2, id))) return false;
  return true;
}

} // namespace

void dt_hadcol_new_run() { first_call = true; }

void dt_hadcol(int idproj, double ppn, int idxtar, int& irej) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  const Dtpart& d = dtpart;
  const Dtcapa& c = dtcapa;
  irej = 0;
  r2.npoint(1) = r.nhkk + 1;
  if (first_call) {
    if (dtqvza.lpri > 4) {
      rt::write(dtqvza.lout, "(/,1X,A)", "HADCOL:  Scattering handled by TOSKUN");
      rt::write(dtqvza.lout, "(/,1X,A,F5.1,A)", "HADCOL:  Formation zone parameter set to ",
                dtfoti.taufor, " fm/c");
    }
    first_call = false;
  }
  const int idnuc = r2.idbam(idxtar);
  int iproc = hnthre.inthad;
  if (iproc != 1 && iproc != 2) {
    double stot = 0, sela = 0;
    dt_xshn(idt_mchad(idproj), idt_mchad(idnuc), ppn, 0.0, stot, sela);
    iproc = stot > 0.0 && dt_rndm(0.0) < sela / stot ? 2 : 1;
  }
  double pproj[5] = {0.0, 0.0, ppn, std::sqrt(d.aam(idproj) * d.aam(idproj) + ppn * ppn),
                     d.aam(idproj)};
  double pnuc[5];
  for (int j = 0; j < 5; ++j) pnuc[j] = r.phkk(j + 1, idxtar);
  for (int attempt = 1; attempt <= kMaxFinalStates; ++attempt) {
    int irej1 = 0;
    dt_toskun(idproj, pproj, idnuc, pnuc, iproc, irej1);
    if (irej1 == 1) {
      irej = 1;
      return;
    }
    if (irej1 >= 2) {
      // No interaction: the projectile goes on alone when it can leave the target.
      if (!escapes(idproj, pproj[3], pproj[4])) continue;
      double pz = 0, e = 0;
      dt_ltnuc(pproj[2], pproj[3], pz, e, 3);
      dt_evtput(1, idt_ipdgha(idproj), 1, 0, pproj[0], pproj[1], pz, e, 0, 0, 0);
      r2.npoint(4) = r.nhkk;
      return;
    }
    bool accepted = true;
    for (int i = 1; i <= c.nfsp && accepted; ++i)
      accepted = escapes(c.idfsp(i), c.pfsp(4, i), d.aam(c.idfsp(i)));
    if (!accepted) continue;
    for (int i = 1; i <= c.nfsp; ++i) {
      const int id = c.idfsp(i);
      const bool bound = d.iibar(id) == 1 && c.pfsp(4, i) <= d.aam(id) + dtnpot.epot(2, id);
      double pz = 0, e = 0;
      dt_ltnuc(c.pfsp(3, i), c.pfsp(4, i), pz, e, 3);
      dt_evtput(bound ? 16 : 1, idt_ipdgha(id), 1, idxtar, c.pfsp(1, i), c.pfsp(2, i), pz, e, 0, 0,
                0);
      const int n = r.nhkk;
      if (i == 1) r2.npoint(4) = n;
      for (int j = 1; j <= 2; ++j) {
        r.vhkk(j, n) = 0.5 * (r.vhkk(j, 1) + r.vhkk(j, idxtar));
        r.whkk(j, n) = 0.5 * (r.whkk(j, 1) + r.whkk(j, idxtar));
      }
      for (int j = 3; j <= 4; ++j) {
        r.vhkk(j, n) = r.vhkk(j, idxtar);
        r.whkk(j, n) = r.whkk(j, 1);
      }
    }
    return;
  }
  irej = 1;
}

} // namespace voran
