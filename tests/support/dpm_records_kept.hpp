// The dual-parton-model generator's records and the random-number state, copied at construction
// and put back at destruction: run checks that generate events of their own at the first event
// of a run leave the run going on as it would.
#pragma once
#include <memory>

#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglif.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpaul.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "records/rm64cm.hpp"
#include "saved.hpp"

namespace voran::test {

struct DpmRecordsKept {
  Saved<Rm64cm> k0{rm64cm};
  Saved<Dtevt1> k1{dtevt1};
  Saved<Dtevt2> k2{dtevt2};
  Saved<Dtevno> k3{dtevno};
  Saved<Dtprta> k4{dtprta};
  Saved<Dtltra> k5{dtltra};
  Saved<Dtgpro> k6{dtgpro};
  Saved<Dtglxs> k7{dtglxs};
  Saved<Dtglam> k8{dtglam};
  Saved<Dtglgp> k9{dtglgp};
  Saved<Dtmodl> k10{dtmodl};
  Saved<Dtglif> k11{dtglif};
  Saved<Dtglcp> k12{dtglcp};
  Saved<Dtnuco> k13{dtnuco};
  Saved<Dtsta3> k14{dtsta3};
  Saved<Dtsta1> k15{dtsta1};
  Saved<Dtnpot> k16{dtnpot};
  Saved<Hnthre> k17{hnthre};
  Saved<Dtflg1> k18{dtflg1};
  Saved<Dtflg3> k19{dtflg3};
  Saved<Dtdpmx> k20{dtdpmx};
  Saved<Dtdpm0> k21{dtdpm0};
  Saved<Dtdpmi> k22{dtdpmi};
  Saved<Dtdpmf> k23{dtdpmf};
  Saved<Dtchsy> k24{dtchsy};
  Saved<Dtsta2> k25{dtsta2};
  Saved<Dtrejc> k26{dtrejc};
  Saved<Dtpaul> k27{dtpaul};
  Saved<Dtwoun> k28{dtwoun};
  Saved<Dtrnu1> k29{dtrnu1};
  Saved<Dtrnu2> k30{dtrnu2};
};

} // namespace voran::test
