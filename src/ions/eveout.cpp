// End-of-run output of the nucleus-nucleus generators: the normalisation and the five
// histograms that the dual-parton-model generator booked at start when its verbosity asked
// for them.
#include "ions/eveout.hpp"

#include "dpm/dpm_events.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtqvza.hpp"
#include "records/nlist.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void dpmout(int ieve) {
  const Dtqvza& q = dtqvza;
  if (q.lpri < 3 || dtsta1.icrequ <= 0) return;
  if (ieve == 5) dt_gvuout();
  dt_evthis(0);
  const Dtflhx& h = dtflhx;
  rt::write_l(q.lout, " DPMOUT: Normalization factor = ", h.idpmev);
  struct Hist {
    int id;
    const char* title;
    int inorm;
  };
  const Hist hists[5] = {{h.ihmapr, " A_projectile", 0},
                         {h.ihmata, " A_target", 0},
                         {h.ihijpr, " Id_projectile", 0},
                         {h.ihenuc, " dN/dE (nuclei)", 1},
                         {h.ihehad, " dN/dE (hadrons)", 1}};
  for (const Hist& x : hists) {
    const rt::FixedString<72> title(x.title);
    dt_outhgr(x.id, 0, 0, 0, 0, 0, title.view(), 0, h.idpmev, 1.0, 0, x.inorm, -1);
  }
}

// The hook hands on the selector of the complete output: the generator's own histograms and
// run statistics follow the interface's. The QMD generator's final information follows when it
// prints and accepted events, its count of runs being those events.
void eveout() {
  dpmout(5);
  if (iounits.ioflag && bl1.idifr > 0) {
    nlist2.nruns = bl1.idifr;
    orqmd();
  }
}

} // namespace voran
