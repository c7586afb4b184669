// The set-up the cascade benchmarks share: the particle tables, the hadron-nucleon generator's
// tables, and a target nucleus tabulated as isotope 1 and restored into the target slot.
#pragma once
#include "cascade/entry.hpp"
#include "cascade/entry_standins.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nucsft.hpp"
#include "records/pnldcm.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"

namespace voran::bench {

// Particle tables and the pion grid.
inline void cascade_particles() {
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
}

// The tables of the hadron-nucleon event generator: resonances, channels and chain models.
inline void hadron_generator_tables() {
  reac = Reac();
  redver = Redver();
  hadden();
  rchanv();
  chanwt();
  heegdf();
  hdrini();
  chnini();
  ampart_reset();
  lmchin_reset();
  lmchin();
  chanwt();
}

// Nucleus (ia, iz) tabulated as isotope 1 and restored into the target slot, entered once with
// no projectile so that the nucleus and its binding energies are set.
inline void cascade_target(int ia, int iz) {
  const int iaiso[] = {ia}, iziso[] = {iz}, iiiso[] = {1};
  bool lrdhlp = false;
  wstoap(0, iaiso, iziso, iiiso, false, lrdhlp, true, -15);
  wstoap(1, iaiso, iziso, iiiso, false, lrdhlp, true, -15);
  ncsfta.icriso(2) = 1;
  resnuc.ibtar = ia;
  resnuc.ichtar = iz;
  pnldcm.ibtold = 0;
  nucflg.lpnprj() = true;
  nucflg.lftcur = true;
  bool lblwbr = false;
  bimsel(0, 0, 0, 1, false, lblwbr);
  for (int k = 1; k <= 2; ++k) nucgeo.bnenrg(k, 2) = nucsft.bnvpsf(k, 2);
  nucgeo.bnenrg(3, 2) = 0.5 * (nucsft.bnvpsf(1, 2) + nucsft.bnvpsf(2, 2));
}

} // namespace voran::bench
