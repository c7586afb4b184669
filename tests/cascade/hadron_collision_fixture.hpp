// A cascade fixture for the handlers that call the hadron-nucleon event generator: the
// resonance and chain-model tables loaded, the records the generator and the handler write
// saved and restored, and the handler's argument list.
#pragma once
#include "cascade/cascade_fixture.hpp"
#include "records/cmblnc.hpp"
#include "records/incpot.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"

namespace voran::test {

class HadronCollisionFixture : public CascadeFixture {
protected:
  Saved<Rm64cm> rn_{rm64cm};
  ChainModelRecords chains_;
  Saved<Abltis> ab_{abltis};
  Saved<Spltcm> sp_{spltcm};
  Saved<Namsdc> nm_{namsdc};
  Saved<Reac> re_{reac};
  Saved<Redver> rv_{redver};
  Saved<Hadflg> hf_{hadflg};
  Saved<Addhn> an_{addhn};
  Saved<Addhp> ap_{addhp};
  Saved<Incpot> ip_{incpot};
  Saved<Nucflg> nf_{nucflg};
  Saved<Cmblnc> cb_{cmblnc};
  void SetUp() override {
    CascadeFixture::SetUp();
    load_resonance_tables();
    load_chain_models();
  }
  // The handler's arguments.
  struct Call {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
  };
};

} // namespace voran::test
