// Scripted doubles of the stages a dual-parton-model event passes through (Glauber sampling,
// nucleons, partons, chains, low-energy collision, cascade and residual nuclei), so that the
// event driver's loops, checks and frames can be run on events of known content.
#pragma once
#include <vector>

namespace voran::test {

struct GlauberDraw {
  int nn = 1, np = 1, nt = 1;
  double b = 1.0;
};

// What the chain stage leaves as final particles: the two nucleons of the collision as they
// came in (the c.m. copies, statuses 9 and 10, become status 1), optionally with a pion that
// carries 0.8 (hot) or 0.65 (warm) of the c.m. energy.
enum class FinalState { nucleons, hot_pion, warm_pion, nothing };

struct StageScript {
  std::vector<GlauberDraw> draws{GlauberDraw{}}; // one per sampling; the last one repeats
  std::vector<int> chain_irej;                   // irej of the chain stage per call; 0 once used up
  bool chain_always_fails = false;
  FinalState final_state = FinalState::nucleons;
  int hadcol_irej = 0;
  bool lfzc = true;
  int fozoca_irej = 0;
  std::vector<int> ficonf_irej; // per call; 0 once used up
  // Calls seen.
  int glaube = 0, chains = 0, eventa = 0, eventd = 0, hadcol = 0, fozoca = 0, scn4ba = 0;
  int ficonf = 0, nclpot = 0, decpi0 = 0, splptn = 0, getptn = 0;
  std::vector<int> resncl_modes, ininuc_modes;
  int last_nidx = 0, last_splptn_nn = 0, hadcol_idxtar = 0;
  double hadcol_ppn = 0;
};

// The script of the current test (reset it in SetUp).
StageScript& stage_script();

} // namespace voran::test
