// The records one cascade event on a tabulated nucleus writes, from the entry to the
// de-excitation of the residual nucleus, saved for a test and restored after it.
#pragma once
#include "cascade/tesmur_state.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "records/blnkcm.hpp"
#include "records/chnglb.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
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
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/lbrctr.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/pnldcm.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/tmpnuc.hpp"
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
  // The nuclear-model options and the tabulated nuclei that incini and the tabulation of the
  // cascade nuclei set up (potentials, shells, levels, Coulomb table, slot records).
  Saved<Incpot> ip_{incpot};
  Saved<Nucpot> np_{nucpot};
  Saved<Nucsft> sf_{nucsft};
  Saved<Nucsfx> sx_{nucsfx};
  Saved<Nuclev> nl_{nuclev};
  Saved<Nucgid> gd_{nucgid};
  Saved<Pnldcm> pl_{pnldcm};
  Saved<Ncdnvp> nv_{ncdnvp};
  Saved<IsotopeTables> it_{isotope_tables};
  Saved<WstoapState> ws_{wstoap_state};
  Saved<CoulombTable> ct_{coulomb_table};
  Saved<Potart> pa_{potart};
  Saved<Nucpwi> pw_{nucpwi};
  Saved<Chnglb> cg_{chnglb};
  Saved<Pntflg> pf_{pntflg};
  Saved<Tmpnuc> tm_{tmpnuc};
  Saved<Cmpisg> ci_{cmpisg};
};

} // namespace voran::test
