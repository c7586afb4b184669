// The records of the master-equation model, kept when a test starts and put back when it ends:
// a test that sets the pre-equilibrium particle table, the entrance channel or the emission
// state for a single routine leaves a later event test the records it found (a particle table
// whose neutron has no nucleons gives its emissions no energy and no spin coupling).
#pragma once
#include "records/bme.hpp"
#include "support/saved.hpp"

namespace voran::test {

struct BmeRecordsKept {
  Saved<Ionpbm> ionpbm_{ionpbm};
  Saved<Outmer> outmer_{outmer};
  Saved<Denove> denove_{denove};
  Saved<Kawixs> kawixs_{kawixs};
  Saved<Predee> predee_{predee};
  Saved<Nufede> nufede_{nufede};
  Saved<Prepar> prepar_{prepar};
  Saved<Excsha> excsha_{excsha};
  Saved<Mecman> mecman_{mecman};
  Saved<Mulpro> mulpro_{mulpro};
  Saved<Anensa> anensa_{anensa};
  Saved<Aesch2> aesch2_{aesch2};
};

} // namespace voran::test
