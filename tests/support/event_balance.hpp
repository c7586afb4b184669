// Baryon number, charge, energy and momentum of what an inelastic event leaves: the entries of
// genstk, the heavy fragments of fheavy and the residual nucleus (or, without one, the
// excitation energy left in tvcms). GeV, GeV/c. The event must start from an empty genstk: its
// entries 1..np0 are the projectile itself when it leaves without interaction (the transport
// carries it on as the same particle), np0+1..np the new products.
#pragma once
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran::test {

struct Balance {
  int a = 0, z = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

inline Balance event_balance() {
  Balance b;
  const Genstk& g = genstk;
  for (int k = 1; k <= g.np; ++k) {
    const int h = part.iptokp(g.kpart(k));
    b.a += part.ibar(h);
    b.z += part.ich(h);
    b.e += g.tki(k) + part.am(h);
    b.px += g.plr(k) * g.cxr(k);
    b.py += g.plr(k) * g.cyr(k);
    b.pz += g.plr(k) * g.czr(k);
  }
  const Fheavy& f = fheavy;
  for (int k = 1; k <= f.npheav; ++k) {
    const int t = f.kheavy(k);
    b.a += f.ibheav(t);
    b.z += f.icheav(t);
    b.e += f.tkheav(k) + f.amnhea(t);
    b.px += f.pheavy(k) * f.cxheav(k);
    b.py += f.pheavy(k) * f.cyheav(k);
    b.pz += f.pheavy(k) * f.czheav(k);
  }
  const Resnuc& r = resnuc;
  if (r.ibres > 0) {
    b.a += r.ibres;
    b.z += r.icres;
    b.e += r.eres;
    b.px += r.pxres;
    b.py += r.pyres;
    b.pz += r.pzres;
  } else {
    b.e += genstk.tvcms;
  }
  return b;
}

} // namespace voran::test
