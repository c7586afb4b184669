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
#include "records/cphsps.hpp"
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

// The records load_chain_models sets, kept while a test runs and put back after it; the
// low-mass-chain and resonance-mass tables built from the test's hadron table are forgotten, so
// that the next user builds them from its own (as a process does at its start).
struct ChainModelRecords {
  struct Forget {
    ~Forget() {
      lmchin_reset();
      ampart_reset();
    }
  } forget_;
  Saved<Cphsps> cphsps_{cphsps};
  Saved<Inpdat> inpdat_{inpdat};
  Saved<Hrsccm> hrsccm_{hrsccm};
  Saved<Chncmm> chncmm_{chncmm};
  Saved<Difsct> difsct_{difsct};
  Saved<Decayc> decayc_{decayc};
};

} // namespace voran::test
