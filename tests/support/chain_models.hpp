// The start-up set-up that the chain models of the hadron-nucleon events need, as the model
// initialisation does it: the chain and fragmentation parameters at their defaults, the
// low-mass-chain tables (built again, from the hadron table of the test) and the cumulative
// decay-channel weights.
#pragma once
#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "run/ampart.hpp"
#include "run/chanwt.hpp"

namespace voran::test {

inline void load_chain_models() {
  heegdf();
  hdrini();
  chnini();
  // The tables are built from the hadron table as it stands now, with its Breit-Wigner bounds.
  ampart_reset();
  lmchin_reset();
  lmchin();
  chanwt();
}

} // namespace voran::test
