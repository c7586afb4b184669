// Transfers between the chain hadron list (finpar) and the auxiliary list of the event
// generator (auxpar): boost and append, decay in place, and the single-hadron chain.
#include "decay/hadron_decay.hpp"
#include "hadronic/chain_steps.hpp"
#include "hadronic/particle_lists.hpp"
#include "numerics/lorentz.hpp"
#include "records/auxpar.hpp"
#include "records/finpar.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

// Copies the identity of an entry (mass, charge, baryon number, code, name, chain words).
void copy_to_aux(int from, int to) {
  const Finpar& f = finpar;
  Auxpar& a = auxpar;
  a.ama(to) = f.amf(from);
  a.icha(to) = f.ichf(from);
  a.ibara(to) = f.ibarf(from);
  a.nrea(to) = f.nref(from);
  for (int w = 1; w <= 3; ++w) a.ichnfa(w, to) = f.ichnf(w, from);
  chaxpr.ana(to) = chfnpr.anf(from);
}

} // namespace

void lortra(int n, int naux, double gamcm, double etax, double etay, double etaz) {
  if (n < 1) return;
  chklst("LORTRA", "auxpar", naux + n - 1, Auxpar::mxaux);
  const Finpar& f = finpar;
  Auxpar& a = auxpar;
  for (int k = 1; k <= n; ++k) {
    const int t = naux + k - 1;
    copy_to_aux(k, t);
    double po = 0.0;
    lorntz(gamcm, etax, etay, etaz, f.pxf(k), f.pyf(k), f.pzf(k), f.hef(k), po, a.pxa(t), a.pya(t),
           a.pza(t), a.hepa(t), true);
  }
}

void decaux(int& nhad, int numu) {
  chklst("DECAUX", "finpar", nhad, Finpar::mxfinp);
  Finpar& f = finpar;
  Auxpar& a = auxpar;
  for (int k = 1; k <= nhad; ++k) {
    f.pxf(k) = a.pxa(k);
    f.pyf(k) = a.pya(k);
    f.pzf(k) = a.pza(k);
    f.hef(k) = a.hepa(k);
    f.amf(k) = a.ama(k);
    f.ichf(k) = a.icha(k);
    f.ibarf(k) = a.ibara(k);
    f.nref(k) = a.nrea(k);
    for (int w = 1; w <= 3; ++w) f.ichnf(w, k) = a.ichnfa(w, k);
    chfnpr.anf(k) = chaxpr.ana(k);
  }
  // An empty list has nothing to decay (the decay refuses a list without entries).
  if (nhad < 1) return;
  decay(nhad, numu);
  chklst("DECAUX", "auxpar", nhad, Auxpar::mxaux);
  for (int k = 1; k <= nhad; ++k) {
    copy_to_aux(k, k);
    a.pxa(k) = f.pxf(k);
    a.pya(k) = f.pyf(k);
    a.pza(k) = f.pzf(k);
    a.hepa(k) = f.hef(k);
  }
}

void parjet(int& ihad, int i, double amchn) {
  Finpar& f = finpar;
  ihad = 1;
  f.pxf(1) = f.pyf(1) = f.pzf(1) = 0.0;
  f.hef(1) = amchn;
  f.amf(1) = amchn;
  f.nref(1) = i;
  f.ichf(1) = part.ich(i);
  f.ibarf(1) = part.ibar(i);
  chfnpr.anf(1) = chpart.aname(i);
  // Two quarks for a meson, three for a baryon or antibaryon.
  const int nq = part.ibar(i) == 0 ? 2 : 3;
  f.ichnf(1, 1) = -10;
  f.ichnf(2, 1) = nq;
  f.ichnf(3, 1) = 0;
  f.noqrk(1) = nq;
}

} // namespace voran
