// Scripted doubles of the stages of a dual-parton-model event (see stage_doubles.hpp).
#include "stage_doubles.hpp"

#include <algorithm>
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace test {

StageScript& stage_script() {
  static StageScript s;
  return s;
}

namespace {

int next_of(std::vector<int>& v) {
  if (v.empty()) return 0;
  const int r = v.front();
  v.erase(v.begin());
  return r;
}

void chain_stage_output(int& irej) {
  StageScript& s = stage_script();
  ++s.chains;
  irej = s.chain_always_fails ? 1 : next_of(s.chain_irej);
  if (irej != 0) return;
  Dtevt1& r = dtevt1;
  dtevt2.npoint(4) = r.nhkk + 1;
  if (s.final_state == FinalState::nothing) return;
  const int n0 = r.nhkk;
  for (int i = 1; i <= n0; ++i)
    if (r.isthkk(i) == 9 || r.isthkk(i) == 10)
      dt_evtput(1, r.idhkk(i), i, 0, r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i), 0, 0,
                0);
  if (s.final_state == FinalState::hot_pion || s.final_state == FinalState::warm_pion) {
    const double e = (s.final_state == FinalState::hot_pion ? 0.8 : 0.65) * dtltra.umo;
    dt_evtput(1, 211, 0, 0, 0.0, 0.0, std::sqrt(e * e - 0.0195), e, 0, 0, 0);
  }
}

} // namespace
} // namespace test

void dt_glaube(int /*na*/, int /*nb*/, int /*ijproj*/, double& b, int& intt, int& inta, int& intb,
               int* js, int* jt, int nidx) {
  test::StageScript& s = test::stage_script();
  const test::GlauberDraw d = s.draws[std::min<std::size_t>(s.glaube, s.draws.size() - 1)];
  ++s.glaube;
  s.last_nidx = nidx;
  b = d.b;
  intt = d.nn;
  inta = d.np;
  intb = d.nt;
  for (int n = 0; n < 260; ++n) {
    js[n] = n < d.np ? 1 : 0;
    jt[n] = n < d.nt ? 1 : 0;
  }
}

// Nucleons at rest in their nucleus' frame: wounded ones (11, 12) first, then spectators.
void dt_ininuc(int id, int nmass, int /*nch*/, double* /*coord*/, int* js, int imode) {
  test::stage_script().ininuc_modes.push_back(imode);
  const int pdg = nmass == 1 ? idt_ipdgha(id) : 2212;
  const double m = dtpart.aam(nmass == 1 ? id : 1);
  for (int n = 0; n < nmass; ++n) {
    const int wounded = imode == 1 ? 11 : 12;
    dt_evtput(js[n] > 0 ? wounded : wounded + 2, pdg, 0, 0, 0.0, 0.0, 0.0, m, 0, 0, 0);
  }
}

void dt_splptn(int nn) {
  ++test::stage_script().splptn;
  test::stage_script().last_splptn_nn = nn;
}

void dt_getptn(int /*ip*/, int nn, int& ncsy, int& irej) {
  ++test::stage_script().getptn;
  ncsy = nn;
  irej = 0;
}

void dt_eventa(int /*id*/, int /*ip*/, int /*it*/, int /*ncsy*/, int& irej) {
  ++test::stage_script().eventa;
  test::chain_stage_output(irej);
}

void dt_eventb(int /*ncsy*/, int& irej) { test::chain_stage_output(irej); }

void dt_eventd(int& irej) {
  ++test::stage_script().eventd;
  test::chain_stage_output(irej);
}

void dt_decpi0() { ++test::stage_script().decpi0; }

void dt_nclpot(int, int, int, int, double, double, int) { ++test::stage_script().nclpot; }

void dt_resncl(double /*epn*/, int& nloop, int mode) {
  test::stage_script().resncl_modes.push_back(mode);
  nloop = 1;
}

void dt_scn4ba() { ++test::stage_script().scn4ba; }

void dt_fozoca(bool& lfzc, int& irej) {
  test::StageScript& s = test::stage_script();
  ++s.fozoca;
  lfzc = s.lfzc;
  irej = s.fozoca_irej;
}

void dt_ficonf(int, int, int, int, int, int, int& irej) {
  test::StageScript& s = test::stage_script();
  ++s.ficonf;
  irej = test::next_of(s.ficonf_irej);
}

void dt_hadcol(int /*idproj*/, double ppn, int idxtar, int& irej) {
  test::StageScript& s = test::stage_script();
  ++s.hadcol;
  s.hadcol_ppn = ppn;
  s.hadcol_idxtar = idxtar;
  irej = s.hadcol_irej;
}

} // namespace voran
