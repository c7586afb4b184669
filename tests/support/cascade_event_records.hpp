// The records one cascade event on a tabulated nucleus writes, from the entry to the
// de-excitation of the residual nucleus, saved for a test and restored after it.
#pragma once
#include "cascade/tesmur_state.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/currpt.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/higfis.hpp"
#include "records/isotop.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "support/saved.hpp"

namespace voran::test {

struct CascadeEventRecords {
  Saved<Resnuc> rn_{resnuc};
  Saved<Genstk> gs_{genstk};
  Saved<Fheavy> fh_{fheavy};
  Saved<Fheavc> fc_{fheavc};
  Saved<Higfis> hf_{higfis};
  Saved<Nucdat> nd_{nucdat};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucflg> nf_{nucflg};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Genthr> gt_{genthr};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Isotop> is_{isotop};
  Saved<Evaprd> ep_{evaprd};
  Saved<Evapix> ex_{evapix};
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Qvzmat> qm_{qvzmat};
  Saved<Addrcm> ad_{addrcm};
  Saved<Parnuc> pn_{parnuc};
  Saved<Nucge2> g2_{nucge2};
  Saved<Nucge3> g3_{nucge3};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Nucgii> ni_{nucgii};
  Saved<Currpt> cp_{currpt};
  Saved<TesmurState> ts_{tesmur_state};
  Saved<Lbrctr> lb_{lbrctr};
};

} // namespace voran::test
