// Point-like share of photon interactions: the direct and anomalous (perturbative) parts of
// the photon-nucleon cross section, which the vector-meson form factor does not suppress, and
// the decision per nucleon or per nucleus whether the photon interacts point-like. Alone in
// its object file so that a test program can link a scripted version instead.
#include "dpm/glauber.hpp"
#include "dpm/photon_xs.hpp"
#include "photohadron/cross_sections.hpp"
#include "records/dtglxs.hpp"
#include "records/dtvdmp.hpp"
#include "records/potabl.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
// The values of the previous call's energy and virtuality.
struct PoilikState {
  bool set = false;
  double w = 0, q2 = 0;
  int i1 = 1, i2 = 1;
  double w1 = 0, w2 = 0, ff = 1, sigan = 0;
};
PoilikState st;
} // namespace

void dt_poilik_forget() { st = PoilikState(); }

void dt_poilik(int nb, int ntarg, double ecm, double virt, int& ipnt, double& rpnt, int mode) {
  if (!st.set || ecm != st.w || virt != st.q2) {
    vdm_table_points(ecm, "POILIK:", st.i1, st.i2, st.w1, st.w2);
    st.sigan = dt_sano(ecm);
    st.ff = vdm_form_factor(virt);
    st.w1 *= st.ff;
    st.w2 *= st.ff;
    st.w = ecm;
    st.q2 = virt;
    st.set = true;
  }
  double stot = 0, sine = 0, sdir0 = 0;
  dt_siggp(0.0, virt, ecm, 0.0, stot, sine, sdir0);
  double sdir = 0.0;
  if (dtvdmp.ishad(1) == 1)
    sdir = st.w1 * potabl.sigtab(1, 29, st.i1) + st.w2 * potabl.sigtab(1, 29, st.i2);
  stot = stot - sdir - st.ff * st.sigan + sdir / st.ff + st.sigan;
  sdir /= st.ff;
  if (!(stot > 0.0)) rt::stop_error(" POILIK: photon-nucleon cross section not positive");
  double r = dt_rndm(0.0);
  ipnt = r < sdir / stot ? 1 : (r < (sdir + st.sigan) / stot ? 2 : 0);
  rpnt = (sdir + st.sigan) / stot;
  if (mode == 1) return;
  const double siga = dtglxs.xspro(1, 1, ntarg);
  if (!(siga > 0.0))
    rt::stop_error(" POILIK: photon-nucleus production cross section not positive");
  const double sd = nb * sdir, sa = nb * st.sigan;
  r = dt_rndm(0.0);
  ipnt = r < sd / siga ? 1 : (r < (sd + sa) / siga ? 2 : 0);
  rpnt = (sd + sa) / siga;
}

} // namespace voran
