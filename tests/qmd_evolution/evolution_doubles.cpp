#include "evolution_doubles.hpp"

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran {

test::CollisionScript& test::collision_script() {
  static CollisionScript s;
  return s;
}

void coload() {
  test::CollisionScript& s = test::collision_script();
  ++s.loads;
  Cbk& c = cbk;
  const Bl1& b = bl1;
  c.nument = 0;
  if (s.step == 0 || b.kdt != s.step || b.itripl != 1) return;
  const int id2 = s.ident2 != 0 ? s.ident2 : nlist2.n1 + 1;
  // The named partners, or else the first projectile and target nucleons of the cluster.
  int r1 = 0, r2 = 0, f1 = 0, f2 = 0;
  const int n1 = nlist2.n1;
  for (int l = b.iofset + 1; l <= b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst); ++l) {
    const int id = b.issn(l);
    if (id == s.ident1) r1 = l;
    if (id == id2) r2 = l;
    if (f1 == 0 && id >= 1 && id <= n1) f1 = l;
    if (f2 == 0 && id > n1 && id <= n1 + nlist2.n2) f2 = l;
  }
  if (r1 == 0 || r2 == 0) {
    r1 = f1;
    r2 = f2;
  }
  if (r1 == 0 || r2 == 0) return;
  c.nument = 1;
  c.i1c(1) = r1;
  c.i2c(1) = r2;
  c.ctime(1) = timbl.time + 0.5f * nlist3.dt;
  c.csig(1) = 4.0f;
  s.pending = true;
}

void fndnxt(int& ind, int& iwhat) {
  const Cbk& c = cbk;
  ind = 0;
  iwhat = 0;
  // The scripted entry is handed out once; entries that the collision's repair of the list
  // adds are not part of the script.
  test::CollisionScript& s = test::collision_script();
  if (s.pending && c.nument >= 1 && c.i1c(1) > 0 && c.ctime(1) <= timbl.timmax) {
    s.pending = false;
    ind = 1;
    iwhat = 1;
    ++s.executed;
  }
}

} // namespace voran
