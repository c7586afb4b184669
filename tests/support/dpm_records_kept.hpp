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

namespace voran::test {

template <typename R>
struct Keep {
  explicit Keep(R& r) : ref(r), copy(std::make_unique<R>(r)) {}
  ~Keep() { ref = *copy; }
  Keep(const Keep&) = delete;
  Keep& operator=(const Keep&) = delete;
  R& ref;
  std::unique_ptr<R> copy;
};

struct DpmRecordsKept {
  Keep<Rm64cm> k0{rm64cm};
  Keep<Dtevt1> k1{dtevt1};
  Keep<Dtevt2> k2{dtevt2};
  Keep<Dtevno> k3{dtevno};
  Keep<Dtprta> k4{dtprta};
  Keep<Dtltra> k5{dtltra};
  Keep<Dtgpro> k6{dtgpro};
  Keep<Dtglxs> k7{dtglxs};
  Keep<Dtglam> k8{dtglam};
  Keep<Dtglgp> k9{dtglgp};
  Keep<Dtmodl> k10{dtmodl};
  Keep<Dtglif> k11{dtglif};
  Keep<Dtglcp> k12{dtglcp};
  Keep<Dtnuco> k13{dtnuco};
  Keep<Dtsta3> k14{dtsta3};
  Keep<Dtsta1> k15{dtsta1};
  Keep<Dtnpot> k16{dtnpot};
  Keep<Hnthre> k17{hnthre};
  Keep<Dtflg1> k18{dtflg1};
  Keep<Dtflg3> k19{dtflg3};
  Keep<Dtdpmx> k20{dtdpmx};
  Keep<Dtdpm0> k21{dtdpm0};
  Keep<Dtdpmi> k22{dtdpmi};
  Keep<Dtdpmf> k23{dtdpmf};
  Keep<Dtchsy> k24{dtchsy};
  Keep<Dtsta2> k25{dtsta2};
  Keep<Dtrejc> k26{dtrejc};
  Keep<Dtpaul> k27{dtpaul};
  Keep<Dtwoun> k28{dtwoun};
  Keep<Dtrnu1> k29{dtrnu1};
  Keep<Dtrnu2> k30{dtrnu2};
};

} // namespace voran::test
