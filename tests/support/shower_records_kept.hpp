// The records the shower's start-up defaults (zerwyd) set, kept when a test starts and put back
// when it ends: a later test finds the shower records as it left them, not half set up (region
// and material defaults without the sampling tables that a run builds after them).
#pragma once
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/isotop.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran::test {

struct ShowerRecordsKept {
  Saved<Atffac> atffac_{atffac};
  Saved<Eleinp> eleinp_{eleinp};
  Saved<Fluoxr> fluoxr_{fluoxr};
  Saved<Isotop> isotop_{isotop}; // the metal flags of the elements
  Saved<Phoinp> phoinp_{phoinp};
  Saved<Wydaux> wydaux_{wydaux};
  Saved<Wydbcm> wydbcm_{wydbcm};
  Saved<Wydbrm> wydbrm_{wydbrm};
  Saved<Wydmat> wydmat_{wydmat};
  Saved<Wydrgn> wydrgn_{wydrgn};
  Saved<Wydstk> wydstk_{wydstk};
  Saved<Wydswt> wydswt_{wydswt};
  Saved<Wydthr> wydthr_{wydthr};
  Saved<Wydtrn> wydtrn_{wydtrn};
};

} // namespace voran::test
