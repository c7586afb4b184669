// Driver of the formation-zone intranuclear cascade of one event: the hadrons the chains
// produced, and then those the cascade itself produces, generation after generation, are
// followed through the nucleus chosen first and, when they pass it without an accepted
// collision, through the other one.  The hole stacks of the Pauli test start from the wounded
// nucleons of the primary collisions and the nuclear potentials from what is left of each
// nucleus.
#include <algorithm>
#include <cstdlib>

#include "dpm/cascade.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_stages.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpaul.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

bool banner = true; // the first-call banner, once per run

void write_banner() {
  const Dtfoti& f = dtfoti;
  if (dtqvza.lpri > 4) {
    rt::write(dtqvza.lout, "(/,1X,2A,I4,A,/,10X,2A,F5.1,A,9X,A,I2)",
              "FOZOCA:  intranuclear cascade treated for a ", "maximum of", f.ktauge,
              " generations", "formation time ", "parameter:", f.taufor, "  fm/c",
              "modus:", f.incmod);
    if (f.itauve == 1)
      rt::write(dtqvza.lout, "(10X,A,/)", "p_t dependent formation zone");
    else if (f.itauve == 2)
      rt::write(dtqvza.lout, "(10X,A,/)", "constant formation zone");
  }
  banner = false;
}

// Nucleus (1 projectile, -1 target) in which hadron i is followed first.
int first_nucleus(int i, int ip, int it) {
  const Dtfoti& f = dtfoti;
  int ncas = 1;
  auto random_side = [] { return dt_rndm(0.0) > 0.5 ? -1 : 1; };
  if (f.incmod == 1 || dtevt2.idch(i) > 0) {
    ncas = random_side();
  } else if (f.incmod == 2) {
    ncas = ip > it ? -1 : ip < it ? 1 : random_side();
  } else if (f.incmod == 3) {
    ncas = dtevt1.phkk(3, i) < 0.0 ? -1 : 1;
  }
  if ((ncas == 1 && ip <= 1) || (ncas == -1 && it <= 1)) ncas = -ncas;
  return ncas;
}

} // namespace

void dt_fozoca_new_run() { banner = true; }

void dt_fozoca(bool& lfzc, int& irej) {
  const Dtfoti& f = dtfoti;
  const Dtprta& pr = dtprta;
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Dtpaul& pl = dtpaul;
  lfzc = true;
  irej = 0;
  if ((pr.ip == 1 && pr.it == 1) || f.ktauge < 1) {
    lfzc = false;
    return;
  }
  for (int k = 1; k <= 8; ++k) {
    if (!dtflg1.lhadro(k)) {
      lfzc = false;
      return;
    }
  }
  if (banner) write_banner();
  // Candidates: every nucleon entry of the event; holes: the wounded nucleons.
  pl.noinc = 0;
  const int nnuc = std::min(r2.npoint(1) - 1, kMaxCandidates);
  for (int k = 1; k <= nnuc; ++k) {
    pl.idxinc(k) = k;
    pl.noinc = k;
  }
  pl.nwound(1) = pl.nwound(2) = 0;
  int wounded_protons[3] = {0, 0, 0};
  for (int j = 1; j <= r2.npoint(1); ++j) {
    const int ist = r.isthkk(j);
    if (ist != 11 && ist != 12) continue;
    const int k = ist - 10;
    if (pl.nwound(k) < kMaxHoles) {
      ++pl.nwound(k);
      pl.ewound(k, pl.nwound(k)) = r.phkk(4, j);
    }
    if (r.idhkk(j) == 2212) ++wounded_protons[k];
  }
  dt_nclpot(pr.ipz - wounded_protons[1], pr.ip - pl.nwound(1), pr.itz - wounded_protons[2],
            pr.it - pl.nwound(2), 0.0, 0.0, 1);
  // Generations: each pass visits the entries written before it; the products of a pass carry
  // the next generation and are visited by the next one.
  int start = std::max(r2.npoint(4), 1);
  while (start <= r.nhkk) {
    const int end = r.nhkk;
    for (int i = start; i <= end; ++i) {
      if (std::abs(r.isthkk(i)) != 1 || r2.idch(i) >= f.ktauge) continue;
      int ncas = first_nucleus(i, pr.ip, pr.it);
      bool lcas = false;
      int irej1 = 0;
      dt_inucas(pr.it, pr.ip, i, lcas, ncas, irej1);
      if (irej1 == 0) {
        ncas = -ncas;
        const bool nucleus = ncas == 1 ? pr.ip > 1 : pr.it > 1;
        if (nucleus && lcas) dt_inucas(pr.it, pr.ip, i, lcas, ncas, irej1);
      }
      if (irej1 != 0) {
        ++dtrejc.irinc;
        irej = 1;
        lfzc = false;
        return;
      }
    }
    start = end + 1;
  }
}

} // namespace voran
