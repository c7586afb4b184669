// The start-up set-up that the chain models of the hadron-nucleon events need, as the model
// initialisation does it: the chain and fragmentation parameters at their defaults, the
// low-mass-chain tables (built again, from the hadron table of the test) and the cumulative
// decay-channel weights; and a guard that gives the records back as the test found them.
#pragma once
#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "records/chncmm.hpp"
#include "records/decayc.hpp"
#include "records/difsct.hpp"
#include "records/inpdat.hpp"
#include "support/saved.hpp"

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

// The records load_chain_models sets, kept while a test runs and put back after it.
struct ChainModelRecords {
  Saved<Inpdat> inpdat_{inpdat};
  Saved<Hrsccm> hrsccm_{hrsccm};
  Saved<Chncmm> chncmm_{chncmm};
  Saved<Difsct> difsct_{difsct};
  Saved<Decayc> decayc_{decayc};
};

} // namespace voran::test
